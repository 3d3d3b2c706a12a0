#pragma once
// The one gate to the preference store. Encodings: ints, floats and strings
// as themselves; booleans as the integers 1 / 0 (any non-zero reads true).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace services::player {

// What GetValue hands back: nothing (a null default), or the stored value in its own kind.
using PrefObject = std::variant<std::monostate, int32_t, float, std::string>;

class IPlayerPrefsService {
public:
    virtual ~IPlayerPrefsService() = default;

    virtual bool HasKey(std::string_view key) = 0;
    virtual void Save() = 0;
    // The stored value in whichever kind it has, found by typed reads only;
    // defaultValue unchanged when the key is absent. Throws std::runtime_error
    // "Unknown object type." for a key that answers none of the probes.
    virtual PrefObject GetValue(std::string_view key, PrefObject defaultValue) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) = 0;
    virtual void SetBool(std::string_view key, bool value) = 0;
    // Compare-and-write: false (and no store access at all) when value equals
    // field; otherwise field = value, the key is written, and true.
    virtual bool SetField(std::string_view key, bool& field, bool value) = 0;
    virtual bool SetField(std::string_view key, int32_t& field, int32_t value) = 0;
    virtual bool SetField(std::string_view key, float& field, float value) = 0;
    virtual bool SetField(std::string_view key, std::string& field, std::string_view value) = 0;
};

}  // namespace services::player
