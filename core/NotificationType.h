#pragma once
// Every message the notification bus carries. The numbers are part of the
// vocabulary: logs and tests refer to them.
#include <cstdint>
#include <string_view>

namespace core {

enum class NotificationType : int32_t {
    Null = 0,
    ShowAlert = 1,
    UiBlockingOperationStart = 2,
    UiBlockingOperationEnd = 3,
    ShowView = 4,
    CloseView = 5,
    LanguageChanged = 6,
    StartGameFromMainMenu = 7,
    GameShowLevelStages = 8,
    GameShowAnswers = 9,
    GameBlockAnswers = 10,
    GameShowSelectedAnswer = 11,
    GameHideAnswers = 12,
    GameOnAnswer = 13,
    GameStageComplete = 14,
    GameNextLevel = 15,
    GameReplayLevel = 16,
    GameRepeatLevel = 17,
    GameShowMainMenu = 18,
    GameContinueLevel = 19,
    GameStartLevelAtIndex = 20,
};

// "ShowView", "GameOnAnswer", ...; the number as text for a value outside the list.
std::string_view NotificationTypeName(NotificationType type);

}  // namespace core
