#pragma once
// What the built-in ad network draws: a full-screen card for interstitials
// and rewarded videos (a label marking it as an ad, a house ad for the game, a
// caption line for countdowns, a close button) and a 320x50 banner at the
// bottom centre. Everything sits on one canvas of its own above every other
// (SORTING_ORDER), scaled with the screen from the 1280x576 reference, on an
// object that survives scene loads. The look is engine images and texts, kept
// in this one class so it can be restyled without touching the network: when
// the content carries the game's UI kit (its face, backdrop, word mark and
// round close button, found by resource path) the card wears it, otherwise
// plain colours and the default face.
//
// The words come from `textOf` (the game's text tables through the
// mediation's text source); the engine has none of its own. The card's
// backdrop fills the screen, but what is on it (the words, the close button)
// and the banner keep inside the device's safe area, clear of a notch,
// rounded corners and the system bars; Update follows the insets and the
// screen's size.
#include <functional>
#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/ads/AdTexts.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
namespace ui {
class Canvas;
class RectTransform;
class Text;
}  // namespace ui

class BuiltInAdViews {
public:
    static constexpr int SORTING_ORDER = 30000;
    static constexpr float BANNER_WIDTH = 320;
    static constexpr float BANNER_HEIGHT = 50;
    static constexpr float CLOSE_BUTTON_SIZE = 72;
    // The game's look when its content has the UI kit (loaded by resource path); plain colours and the
    // default face otherwise, so the network draws the same without any content.
    static constexpr const char* KIT_FONT = "fonts/Comfortaa-Bold";
    static constexpr const char* KIT_BACKDROP = "images/ui/shroud";
    static constexpr const char* KIT_LOGO = "images/ui/logo";
    static constexpr const char* KIT_CLOSE = "images/ui/button_round_coral";
    static constexpr const char* KIT_CLOSE_ICON = "images/icons/close";

    BuiltInAdViews() = default;
    ~BuiltInAdViews();
    BuiltInAdViews(const BuiltInAdViews&) = delete;
    BuiltInAdViews& operator=(const BuiltInAdViews&) = delete;

    std::function<void()> onCardClicked;
    std::function<void()> onCloseClicked;
    std::function<void()> onBannerClicked;
    // The words of a text ("" leaves it blank); asked when a view is built.
    std::function<std::string(AdText)> textOf;

    // `rewarded` picks the rewarded video's tagline.
    void ShowCard(bool rewarded);
    void HideCard();
    void SetCaption(const std::string& text);
    void SetCloseVisible(bool visible);
    void SetBannerVisible(bool visible);
    // Once a frame, before layout: the card's contents and the banner follow the safe area.
    void Update();

    // The on-screen parts (null when not shown).
    ui::RectTransform* Card() const;
    ui::RectTransform* CloseButton() const;
    ui::RectTransform* Banner() const;
    ui::Canvas* Canvas() const;
    const std::string& Caption() const { return _captionText; }

private:
    ui::RectTransform* EnsureCanvas();
    ui::RectTransform* BuildBanner(ui::RectTransform* root);
    std::string TextOf(AdText text) const;
    // Places the card and the banner for the current insets and scale.
    void ApplySafeArea();

    SafeAreaInsets _appliedInsets;
    float _appliedScale = 0;
    Ref<GameObject> _canvasObject;
    Ref<GameObject> _card;
    Ref<GameObject> _backdrop;
    Ref<GameObject> _close;
    Ref<GameObject> _banner;
    Ref<ui::Text> _caption;
    std::string _captionText;
};

}  // namespace engine
