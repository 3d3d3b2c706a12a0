#pragma once
// The game's gate to the preference store: one process-wide store behind
// static calls. Calls made before Open (or after Close) go to an in-memory
// store created on first use, so early code never crashes; a warning says
// that nothing of it will be kept.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore;

class PlayerPrefs {
public:
    // Opens the store in directory, replacing whatever store was in use
    // (values written to the temporary in-memory store are not carried over).
    // False when the store could only be kept in memory.
    static bool Open(const std::filesystem::path& directory);
    static void Close();
    static bool IsOpen();

    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static int32_t GetInt(std::string_view key, int32_t defaultValue);
    static int32_t GetInt(std::string_view key) { return GetInt(key, 0); }
    static float GetFloat(std::string_view key, float defaultValue);
    static float GetFloat(std::string_view key) { return GetFloat(key, 0.0f); }
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static std::string GetString(std::string_view key) { return GetString(key, ""); }

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();

    // The store in use, for tools and tests; creates the in-memory one if needed.
    static PrefsStore& Store();
};

}  // namespace engine
