/*
 * Keeps one process-wide record of the data directory, the cached identifier and the safe-area
 * insets, which the Device methods read and change. UniqueIdentifier() fills the cache on demand:
 * it tries the stored file, and when that gives nothing usable it makes an identifier and writes
 * it out. SetDataDirectory() empties the cache, so the next request goes through the file again.
 * No lock guards the record, so callers on several threads must order their calls themselves.
 */
#include "engine/platform/Device.h"

#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "engine/base/DataDirectory.h"
#include "engine/base/Log.h"
#include "engine/platform/DeviceLanguage.h"

namespace engine {

namespace {

struct State {
    std::filesystem::path directory;
    // Empty until UniqueIdentifier() first runs, and again after SetDataDirectory().
    std::optional<std::string> identifier;
    SafeAreaInsets safeArea;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
State& GetState() {
    static State state;
    return state;
}

std::string Trimmed(std::string text) {
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    // Blank text must leave here: below, both searches are sure to find a character.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The stored identifier, or empty when there is none to trust (logged unless simply absent).
std::optional<std::string> ReadIdentifier(const std::filesystem::path& file) {
    std::error_code ec;
    // With an error code this does not throw; a check that fails counts as absent and is not
    // logged.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("Device: identifier file {0} cannot be read; making a new identifier", file.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Trimming drops the newline that WriteIdentifier() appends, which would otherwise break the
    // 32-character check.
    std::string identifier = Trimmed(text.str());
    if (!Device::IsValidIdentifier(identifier)) {
        Log::Warning("Device: identifier file {0} does not hold a 32-digit hex identifier; making a new identifier",
                     file.string());
        return std::nullopt;
    }
    return identifier;
}

void WriteIdentifier(const std::filesystem::path& file, const std::string& identifier) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside and renamed over, so an interrupted write leaves no half identifier.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << identifier << '\n';
        if (!out) {
            Log::Error("Device: identifier file {0} cannot be written; the identifier lasts this run only",
                       temporary.string());
            return;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        Log::Error("Device: identifier file {0} cannot be replaced ({1}); the identifier lasts this run only",
                   file.string(), ec.message());
        return;
    }
    PersistDataDirectory();
}

}  // namespace

std::string Device::Language() {
    return DeviceLanguageName();
}

// The reference points into the shared state, and SetDataDirectory() destroys that string, so copy
// the value to keep it longer.
const std::string& Device::UniqueIdentifier() {
    State& state = GetState();
    if (!state.identifier) {
        std::filesystem::path file = DataDirectory() / ID_FILE;
        state.identifier = ReadIdentifier(file);
        if (!state.identifier) {
            state.identifier = NewIdentifier();
            // A failed write is only logged; the cached identifier still serves this run.
            WriteIdentifier(file, *state.identifier);
            Log::Info("Device: made identifier {0} in {1}", *state.identifier, file.string());
        }
    }
    return *state.identifier;
}

void Device::SetDataDirectory(std::filesystem::path directory) {
    State& state = GetState();
    state.directory = std::move(directory);
    state.identifier.reset();
}

std::filesystem::path Device::DataDirectory() {
    const State& state = GetState();
    return state.directory.empty() ? DefaultDataDirectory() : state.directory;
}

SafeAreaInsets Device::SafeArea() {
    return GetState().safeArea;
}

void Device::SetSafeArea(SafeAreaInsets insets) {
    auto clamp = [](int inset) { return inset < 0 ? 0 : inset; };
    GetState().safeArea = {clamp(insets.left), clamp(insets.top), clamp(insets.right), clamp(insets.bottom)};
}

bool Device::IsValidIdentifier(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string Device::NewIdentifier() {
    // random_device draws from the system's entropy source; four 32-bit draws make the 128 bits.
    std::random_device source;
    constexpr const char* HEX = "0123456789abcdef";
    std::string identifier;
    for (int word = 0; word < 4; ++word) {
        uint32_t bits = source();
        // Takes the highest digit first: bits 0x0A2B3C4D gives "0a2b3c4d". Leading zeros are kept,
        // so each word adds exactly 8 digits and the total is 32.
        for (int shift = 28; shift >= 0; shift -= 4) identifier += HEX[(bits >> shift) & 0xF];
    }
    return identifier;
}

}  // namespace engine
