#pragma once
// Tells the player, once a run and through an alert, that progress is not
// being kept. The start-up loader adds it once the game's first views are up:
// a store that could only be opened for reading or in memory, or a write that
// failed during start-up, is told at once; otherwise the first write that
// fails later is told a frame after it, so the alert opens above whatever the
// write's caller opened meanwhile (the win dialog after the coins).
#include "core/DIBehaviour.h"
#include "core/Inject.h"
#include "engine/runtime/Routine.h"

namespace services::localization {
class ILocaleService;
}
namespace services::player {
class IPlayerPrefsService;
enum class SaveProblem;
}  // namespace services::player

namespace ui {

class SaveProblemAlert : public core::DIBehaviour {
public:
    // The text ids of the alert: one title, a body per problem.
    static constexpr const char* TITLE_ID = "progress_not_saved";
    static const char* BodyId(services::player::SaveProblem problem);

    // True once the alert has been asked for.
    bool HasTold() const { return _told; }

protected:
    void OnAppInitialized() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(ui::SaveProblemAlert);

    void WriteFailedHandler();
    engine::Routine TellNextFrame();
    void Tell();

    core::Inject<services::player::IPlayerPrefsService> _playerPrefsService;
    core::Inject<services::localization::ILocaleService> _localeService;
    bool _told = false;
};

}  // namespace ui
