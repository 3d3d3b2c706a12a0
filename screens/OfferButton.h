#pragma once
// An offer of a dialog that the player may be unable to take (going on for
// coins without enough of them, a video that is not ready or was closed too
// soon, a bonus already taken). Unavailable, it looks so: the grey face, its
// pictures in grey, its labels in ink on the grey. It still takes taps, so
// that the dialog can answer one with ShowReason: a short shake and a line
// above the button saying why, for a moment. The dialog decides what a tap
// does; this component is the look.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
struct Sprite;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace services::localization {
class LocalizedItem;
}

namespace screens {

class OfferButton : public engine::Component {
public:
    static constexpr float SHAKE_DURATION = 0.35f;
    static constexpr float SHAKE_DISTANCE = 10;
    static constexpr float REASON_POP_DURATION = 0.15f;
    static constexpr float REASON_DURATION = 2.5f;
    static constexpr float REASON_FADE_DURATION = 0.25f;
    // Why a rewarded video is not offered again: the player closed it before its end.
    static constexpr const char* VIDEO_CLOSED_TEXT_ID = "offer_video_closed";

    // Set by the template.
    engine::Ref<engine::ui::Image> face;                   // takes unavailableSprite
    std::shared_ptr<engine::Sprite> unavailableSprite;     // the grey face
    std::vector<engine::Ref<engine::ui::Image>> pictures;  // turn grey
    std::vector<engine::Ref<engine::ui::Text>> labels;     // take unavailableTextColor
    engine::Color unavailableTextColor{0.18f, 0.21f, 0.31f, 1};
    engine::Ref<engine::GameObject> reason;  // the line saying why, hidden until asked for
    engine::Ref<services::localization::LocalizedItem> reasonText;

    void SetAvailable(bool available);
    bool IsAvailable() const { return _available; }
    // Shakes the button and shows the text of `textId` above it for REASON_DURATION seconds.
    void ShowReason(const std::string& textId);
    // Whether the line saying why is on screen.
    bool IsReasonShown() const;
    // The text id of the reason shown last ("" before any).
    const std::string& ReasonId() const { return _reasonId; }

protected:
    void Awake() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    void RememberLook();
    void Shake();
    void HideReason();

    bool _available = true;
    bool _lookRemembered = false;
    std::shared_ptr<engine::Sprite> _availableSprite;
    std::vector<engine::Color> _labelColors;
    std::string _reasonId;
    bool _shaking = false;
    engine::Vector2 _home;
    float _shake = 0;
    engine::Tween _shakeTween;
    engine::Tween _reasonTween;
};

}  // namespace screens
