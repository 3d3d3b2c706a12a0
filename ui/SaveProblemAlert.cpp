/*
 * Once the app is initialised, an existing save problem goes straight to Tell; otherwise a handler
 * waits for the first failed write and reaches Tell through a one-frame coroutine. Tell reads the
 * problem afresh, picks the body text and dispatches the alert, with _told limiting it to one
 * attempt.
 */
#include "ui/SaveProblemAlert.h"

#include <exception>

#include "core/NotificationType.h"
#include "engine/base/Log.h"
#include "engine/resources/TypeRegistry.h"
#include "services/localization/ILocaleService.h"
#include "services/player/IPlayerPrefsService.h"
#include "ui/AlertView.h"

namespace ui {

using services::player::SaveProblem;

const char* SaveProblemAlert::BodyId(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::ReadOnly:
            return "progress_read_only";
        case SaveProblem::InMemory:
            return "progress_in_memory";
        // None shares the write-failed text, so Tell still has a body if the problem has cleared
        // during the frame's wait.
        case SaveProblem::WriteFailed:
        case SaveProblem::None:
            break;
    }
    return "progress_write_failed";
}

void SaveProblemAlert::OnAppInitialized() {
    core::DIBehaviour::OnAppInitialized();
    if (!_playerPrefsService) return;
    if (_playerPrefsService->GetSaveProblem() != SaveProblem::None)
        Tell();
    else
        _playerPrefsService->OnWriteFailed().Add({this, &SaveProblemAlert::WriteFailedHandler});
}

void SaveProblemAlert::WriteFailedHandler() {
    // Unsubscribing first keeps further failures from starting more coroutines.
    _playerPrefsService->OnWriteFailed().Remove({this, &SaveProblemAlert::WriteFailedHandler});
    StartCoroutine(TellNextFrame());
}

engine::Routine SaveProblemAlert::TellNextFrame() {
    co_await engine::NextFrame();
    Tell();
}

void SaveProblemAlert::Tell() {
    if (_told) return;
    // Set before the dispatch, so an alert that raises is logged and not tried again.
    _told = true;
    const SaveProblem problem = _playerPrefsService->GetSaveProblem();
    // Configuration errors in the view manager come back through the dispatch; catching them here
    // keeps a missing alert from interrupting start-up or the coroutine.
    try {
        Dispatch(core::NotificationType::ShowAlert,
                 AlertView::Message(_localeService.Get(), TITLE_ID, BodyId(problem)));
    } catch (const std::exception& error) {
        engine::Log::Error("ui::SaveProblemAlert: the alert could not be shown: {0}", error.what());
    }
}

}  // namespace ui

FABULA_COMPONENT(ui::SaveProblemAlert, {});
FABULA_INJECTION(ui::SaveProblemAlert, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_playerPrefsService", &ui::SaveProblemAlert::_playerPrefsService);
    inject.Private("_localeService", &ui::SaveProblemAlert::_localeService);
});
