#pragma once
// The device the game runs on: its language, a unique identifier and the
// safe area of its screen.
//
// The identifier is 128 random bits as 32 lowercase hex digits, made on first
// use and kept in the file "device_id" of the data directory, so it stays the
// same from run to run. A file that cannot be read or does not hold such an
// identifier is replaced by a new one (and logged). The launcher sets the
// data directory; without one the engine's default data directory is used.
//
// The safe area is what a notch, rounded corners or a system bar leave of the
// screen, given as insets of the four edges in screen pixels. A desktop window
// has none (all 0); the launcher's --safe-area option sets them, so a phone's
// cut-outs can be tried on the desktop.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct SafeAreaInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const SafeAreaInsets&) const = default;
};

class Device {
public:
    static constexpr const char* ID_FILE = "device_id";

    // See DeviceLanguage.h: "English", "Russian", ...; "English" when unknown.
    static std::string Language();

    static const std::string& UniqueIdentifier();
    // Where the identifier file lives; the next UniqueIdentifier() reads it afresh.
    static void SetDataDirectory(std::filesystem::path directory);
    static std::filesystem::path DataDirectory();

    static SafeAreaInsets SafeArea();
    // Insets below 0 count as 0.
    static void SetSafeArea(SafeAreaInsets insets);

    // True for exactly 32 lowercase hex digits.
    static bool IsValidIdentifier(std::string_view text);
    static std::string NewIdentifier();
};

}  // namespace engine
