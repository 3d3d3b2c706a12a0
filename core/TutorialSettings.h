#pragma once
// Tutorial steps and their texts; no part of the game shows a tutorial yet.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ISettings.h"
#include "engine/math/Vector.h"
#include "engine/ui/TextAnchor.h"

namespace core {

enum class TutorialType : int32_t {
    None = 0,
    FirstAnswer = 1,
    FirstWin = 2,
    FirstLose = 3,
};

struct TutorialInfo {
    TutorialType type = TutorialType::None;
    std::string name = "Default";
    std::string title;
    std::string description;
    engine::ui::TextAnchor descriptionAlign = engine::ui::TextAnchor::MiddleCenter;
    engine::Vector2 descriptionPosition;
    bool isCustomDescriptionPosition = false;
    bool showHandCursor = false;
};

class TutorialSettings : public SettingsAsset, public ISettings {
public:
    // The first entry of that type; std::out_of_range when there is none.
    const TutorialInfo& GetTutorialInfoByType(TutorialType type) const;

    std::vector<TutorialInfo> tutorialInfoList;
    // Tuning values nothing reads yet.
    float handCursorMoveDuration = 1.0f;
    float highlightFadeDuration = 0.3f;
    float delayBeforeShow = 0.5f;
};

}  // namespace core
