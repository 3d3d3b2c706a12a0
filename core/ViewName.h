#pragma once
// The view vocabulary shared by the bus payloads, the settings records and the
// view manager: which view, which root area it lives under, how it is shown.
#include <cstdint>
#include <string_view>

namespace core {

enum class ViewName : int32_t {
    Alert = 0,
    MainMenuDialog = 1,
    GameScreen = 2,
    LoseDialog = 3,
    WinDialog = 4,
    SettingsDialog = 5,
    LevelsListDialog = 6,
    RateUsDialog = 7,
};

enum class ViewType : int32_t {
    Screen = 0,
    Widget = 1,
    Dialog = 2,
    Loader = 3,
    Locker = 4,
};

// A bit set; values combine with |.
enum class ViewCreationOptions : int32_t {
    None = 0,
    CreateWithoutDisplaying = 1,
    DisplayWithoutAnimation = 2,
    NoShroud = 4,
    DontRemoveOnSceneChange = 8,
};

constexpr ViewCreationOptions operator|(ViewCreationOptions a, ViewCreationOptions b) {
    return static_cast<ViewCreationOptions>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr ViewCreationOptions operator&(ViewCreationOptions a, ViewCreationOptions b) {
    return static_cast<ViewCreationOptions>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasOption(ViewCreationOptions set, ViewCreationOptions option) {
    return (set & option) == option && option != ViewCreationOptions::None;
}

std::string_view ViewNameText(ViewName name);

}  // namespace core
