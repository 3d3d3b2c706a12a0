/*
 * Gives enum values their text form in two separate ways. The switch functions turn a value into
 * text, for instance in the ToString methods of the notification payloads, while the FABULA_ENUM
 * tables at the end tie names to values for templates and settings assets. ViewName appears in
 * both, so a new view needs a case in ViewNameText and an entry in its table. The switches return
 * views of string literals, which stay valid for the whole run.
 */
#include "core/NotificationType.h"

#include <string>

#include "core/AlertTypes.h"
#include "core/ViewName.h"
#include "engine/resources/TypeRegistry.h"

namespace core {

// Each enumerator has its own case and there is no default, so a compiler that checks switches
// over enums can report a newly added type that lacks one. The value 13 gives "GameOnAnswer"; 21,
// one past the last enumerator, leaves the switch and gives "?".
std::string_view NotificationTypeName(NotificationType type) {
    switch (type) {
        case NotificationType::Null:
            return "Null";
        case NotificationType::ShowAlert:
            return "ShowAlert";
        case NotificationType::UiBlockingOperationStart:
            return "UiBlockingOperationStart";
        case NotificationType::UiBlockingOperationEnd:
            return "UiBlockingOperationEnd";
        case NotificationType::ShowView:
            return "ShowView";
        case NotificationType::CloseView:
            return "CloseView";
        case NotificationType::LanguageChanged:
            return "LanguageChanged";
        case NotificationType::StartGameFromMainMenu:
            return "StartGameFromMainMenu";
        case NotificationType::GameShowLevelStages:
            return "GameShowLevelStages";
        case NotificationType::GameShowAnswers:
            return "GameShowAnswers";
        case NotificationType::GameBlockAnswers:
            return "GameBlockAnswers";
        case NotificationType::GameShowSelectedAnswer:
            return "GameShowSelectedAnswer";
        case NotificationType::GameHideAnswers:
            return "GameHideAnswers";
        case NotificationType::GameOnAnswer:
            return "GameOnAnswer";
        case NotificationType::GameStageComplete:
            return "GameStageComplete";
        case NotificationType::GameNextLevel:
            return "GameNextLevel";
        case NotificationType::GameReplayLevel:
            return "GameReplayLevel";
        case NotificationType::GameRepeatLevel:
            return "GameRepeatLevel";
        case NotificationType::GameShowMainMenu:
            return "GameShowMainMenu";
        case NotificationType::GameContinueLevel:
            return "GameContinueLevel";
        case NotificationType::GameStartLevelAtIndex:
            return "GameStartLevelAtIndex";
    }
    return "?";
}

// The texts match the names in the ViewName table below; keep the two in step, or a log would show
// a view under another name than the assets use. A value that matches no case gives "?", so a
// payload with a bad view name can still be logged.
std::string_view ViewNameText(ViewName name) {
    switch (name) {
        case ViewName::Alert:
            return "Alert";
        case ViewName::MainMenuDialog:
            return "MainMenuDialog";
        case ViewName::GameScreen:
            return "GameScreen";
        case ViewName::LoseDialog:
            return "LoseDialog";
        case ViewName::WinDialog:
            return "WinDialog";
        case ViewName::SettingsDialog:
            return "SettingsDialog";
        case ViewName::LevelsListDialog:
            return "LevelsListDialog";
        case ViewName::RateUsDialog:
            return "RateUsDialog";
    }
    return "?";
}

// None is an enumerator of its own and prints as "None"; "?" is left for values that match no
// case.
std::string_view AlertDialogTypeName(AlertDialogType type) {
    switch (type) {
        case AlertDialogType::Ok:
            return "Ok";
        case AlertDialogType::YesNo:
            return "YesNo";
        case AlertDialogType::None:
            return "None";
    }
    return "?";
}

}  // namespace core

// Templates and settings assets name these values.
FABULA_ENUM(core::ViewName, {{"Alert", core::ViewName::Alert},
                             {"MainMenuDialog", core::ViewName::MainMenuDialog},
                             {"GameScreen", core::ViewName::GameScreen},
                             {"LoseDialog", core::ViewName::LoseDialog},
                             {"WinDialog", core::ViewName::WinDialog},
                             {"SettingsDialog", core::ViewName::SettingsDialog},
                             {"LevelsListDialog", core::ViewName::LevelsListDialog},
                             {"RateUsDialog", core::ViewName::RateUsDialog}});
// ViewType has only this table and no switch function here. Renaming an entry breaks the assets
// that already use the old name.
FABULA_ENUM(core::ViewType, {{"Screen", core::ViewType::Screen},
                             {"Widget", core::ViewType::Widget},
                             {"Dialog", core::ViewType::Dialog},
                             {"Loader", core::ViewType::Loader},
                             {"Locker", core::ViewType::Locker}});
