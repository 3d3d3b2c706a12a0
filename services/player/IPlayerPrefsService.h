#pragma once
// The one gate to the preference store. Encodings: ints, floats and strings
// as themselves; booleans as the integers 1 / 0 (any non-zero reads true).
//
// Every write answers whether the store took it, and the service keeps the
// state the player is told about: whether progress can be saved at all this
// run, and how many changes did not land; it raises OnWriteFailed after each
// write that did not.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/MulticastDelegate.h"

namespace services::player {

// What GetValue hands back: nothing (a null default), or the stored value in its own kind.
using PrefObject = std::variant<std::monostate, int32_t, float, std::string>;

// Why the player's progress may not outlive this run.
enum class SaveProblem {
    None,         // every write so far is in the file
    ReadOnly,     // the saved progress could only be opened for reading
    InMemory,     // no store file could be used: nothing of this run is kept
    WriteFailed,  // the file is writable, but at least one change did not land
};

using WriteFailedHandlers = core::MulticastDelegate<void()>;

class IPlayerPrefsService {
public:
    virtual ~IPlayerPrefsService() = default;

    virtual bool HasKey(std::string_view key) = 0;
    // Every stored key that begins with prefix, sorted: for the keys a family
    // of values is spread over ("stage_play_amount_" + level + "_" + stage).
    virtual std::vector<std::string> KeysStartingWith(std::string_view prefix) = 0;
    // True when everything written so far is on the disk.
    virtual bool Save() = 0;
    // The stored value in whichever kind it has, found by typed reads only;
    // defaultValue unchanged when the key is absent. Throws std::runtime_error
    // "Unknown object type." for a key that answers none of the probes.
    virtual PrefObject GetValue(std::string_view key, PrefObject defaultValue) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
    // Typed writes: true when the store took the value.
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetInt(std::string_view key, int32_t value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) = 0;
    virtual bool SetBool(std::string_view key, bool value) = 0;
    // Compare-and-write: false (and no store access at all) when value equals
    // field; otherwise the key is written and, when the store took it,
    // field = value and true. A write that fails leaves field as it was, so
    // it never holds more than the store does.
    virtual bool SetField(std::string_view key, bool& field, bool value) = 0;
    virtual bool SetField(std::string_view key, int32_t& field, int32_t value) = 0;
    virtual bool SetField(std::string_view key, float& field, float value) = 0;
    virtual bool SetField(std::string_view key, std::string& field, std::string_view value) = 0;

    // None while progress is being saved; the first problem is also logged once.
    virtual SaveProblem GetSaveProblem() = 0;
    // Writes that did not land since the store was opened.
    virtual int32_t FailedWrites() = 0;
    // Raised by every write that does not land, just before it answers false.
    virtual WriteFailedHandlers& OnWriteFailed() = 0;
};

}  // namespace services::player
