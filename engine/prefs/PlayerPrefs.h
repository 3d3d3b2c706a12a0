#pragma once
// The game's gate to the preference store: one process-wide store behind
// static calls. Calls made before Open (or after Close) go to an in-memory
// store created on first use, so early code never crashes; a warning says
// that nothing of it will be kept.
//
// Every write answers whether the store took it: false on a read-only store,
// a full disk or an I/O error (see PrefsStore), never silently.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefsStore.h"

namespace engine {

class PlayerPrefs {
public:
    // Opens the store in directory, replacing whatever store was in use
    // (values written to the temporary in-memory store are not carried over),
    // and says what it can do with writes.
    static PrefsAccess Open(const std::filesystem::path& directory);
    static void Close();
    static bool IsOpen();

    // True when the store took the value.
    static bool SetInt(std::string_view key, int32_t value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);

    static int32_t GetInt(std::string_view key, int32_t defaultValue);
    static int32_t GetInt(std::string_view key) { return GetInt(key, 0); }
    static float GetFloat(std::string_view key, float defaultValue);
    static float GetFloat(std::string_view key) { return GetFloat(key, 0.0f); }
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static std::string GetString(std::string_view key) { return GetString(key, ""); }

    static bool HasKey(std::string_view key);
    // Every stored key that begins with prefix, sorted.
    static std::vector<std::string> KeysStartingWith(std::string_view prefix);
    // True when the key was there and is now gone.
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    // True when everything written so far is on the disk.
    static bool Save();

    // What the store in use can do with writes, and how many did not land.
    static PrefsAccess Access();
    static int32_t FailedWrites();

    // The store in use, for tools and tests; creates the in-memory one if needed.
    static PrefsStore& Store();
};

}  // namespace engine
