#pragma once
// The prompt for a star rating after a won level. The player picks a number
// of stars and confirms, or leaves; a confirmed rating is reported and ends
// the prompts for good, and the top ratings also open the game's store page.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Inject.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Ref.h"
#include "ui/BaseViewController.h"

namespace engine::ui {
class Button;
}
namespace services::analytics {
class IAnalyticsService;
}
namespace services::player {
class IPlayerDataService;
}

namespace screens {

class RateUsDialog : public ui::BaseViewController {
public:
    static constexpr const char* STORE_LINK = "market://details?id=";
    static constexpr const char* SHOW_REASON = "after_{0}_levels";
    // A rating above this star index (0-based) sends the player to the store.
    static constexpr int32_t STORE_RATE_ABOVE = 3;

    // Set by the template.
    std::vector<engine::Ref<engine::GameObject>> stars;  // the filled marks, in order
    std::vector<engine::Ref<engine::ui::Button>> starButtons;
    engine::Ref<engine::GameObject> buttonRate;  // the confirm button's object
    engine::Ref<engine::ui::Button> buttonExit;

    // Index of the selected star, -1 for none.
    int32_t currentRate = 4;

    void OnStarClick(int32_t starIndex);
    void OnRateUsClick();
    void OnExitClick();
    void RedirectToStore();
    // Leaving by the back key counts as leaving without a rating.
    void OnBackPressed() override;

    std::string ShowReason();

protected:
    void OnEnable() override;
    void SetButtonListeners() override;

private:
    FABULA_INJECTABLE(screens::RateUsDialog);

    engine::Routine RedirectRoutine();

    core::Inject<services::analytics::IAnalyticsService> _analyticsService;
    core::Inject<services::player::IPlayerDataService> _playerDataService;
};

}  // namespace screens
