/*
 * Passes typed reads and writes to the engine's PlayerPrefs and turns refused writes into a log
 * line and an event. The setters end in Written, where a failure is reported and OnWriteFailed
 * handlers run before the caller gets false. The engine holds the access mode and the failure
 * count; this service adds only the handlers and a flag that limits the warning to one.
 */
#include "services/player/PlayerPrefsService.h"

#include <stdexcept>

#include "core/Inject.h"
#include "core/NativeSubsystem.h"
#include "core/ServiceCatalogue.h"
#include "engine/prefs/PlayerPrefs.h"

namespace services::player {

using engine::PlayerPrefs;
using engine::PrefsAccess;

// Reports at once, so a read-only or in-memory store is logged even if nothing is ever written.
void PlayerPrefsService::Run() {
    core::Service::Run();
    ReportSaveProblem();
}

bool PlayerPrefsService::HasKey(std::string_view key) {
    return PlayerPrefs::HasKey(key);
}

std::vector<std::string> PlayerPrefsService::KeysStartingWith(std::string_view prefix) {
    return PlayerPrefs::KeysStartingWith(prefix);
}

bool PlayerPrefsService::Save() {
    return PlayerPrefs::Save();
}

// Relies on a typed read returning its default when the key holds another kind. For a stored int 1
// both string probes return their defaults, GetInt(key, 1) proves nothing, but GetInt(key, 2)
// gives 1, so the value is an int. Booleans come back as int32_t 1 or 0. The HasKey test must stay
// first, since an absent key would fail all probes and reach the throw.
PrefObject PlayerPrefsService::GetValue(std::string_view key, PrefObject defaultValue) {
    if (!HasKey(key)) return defaultValue;
    // Two probes per kind: a stored value may equal one of the defaults.
    if (GetString(key, "a") != "a" || GetString(key, "b") != "b") return GetString(key, "");
    if (GetInt(key, 1) != 1 || GetInt(key, 2) != 2) return GetInt(key, 0);
    if (GetFloat(key, 1.0f) != 1.0f || GetFloat(key, 2.0f) != 2.0f) return GetFloat(key, 0.0f);
    throw std::runtime_error("Unknown object type.");
}

float PlayerPrefsService::GetFloat(std::string_view key, float defaultValue) {
    return PlayerPrefs::GetFloat(key, defaultValue);
}

int32_t PlayerPrefsService::GetInt(std::string_view key, int32_t defaultValue) {
    return PlayerPrefs::GetInt(key, defaultValue);
}

std::string PlayerPrefsService::GetString(std::string_view key, std::string_view defaultValue) {
    return PlayerPrefs::GetString(key, defaultValue);
}

bool PlayerPrefsService::SetFloat(std::string_view key, float value) {
    return Written(PlayerPrefs::SetFloat(key, value));
}

bool PlayerPrefsService::SetInt(std::string_view key, int32_t value) {
    return Written(PlayerPrefs::SetInt(key, value));
}

bool PlayerPrefsService::SetString(std::string_view key, std::string_view value) {
    return Written(PlayerPrefs::SetString(key, value));
}

bool PlayerPrefsService::GetBool(std::string_view key, bool defaultValue) {
    return GetInt(key, defaultValue ? 1 : 0) != 0;
}

// Goes through SetInt, which already calls Written; wrapping it again would raise OnWriteFailed
// twice for one failure.
bool PlayerPrefsService::SetBool(std::string_view key, bool value) {
    return SetInt(key, value ? 1 : 0);
}

bool PlayerPrefsService::SetField(std::string_view key, bool& field, bool value) {
    // False means either unchanged or refused. With field 3, a value of 3 writes nothing, and a
    // refused 5 leaves 3 in place; comparing field with value afterwards tells the two apart.
    if (field == value || !SetBool(key, value)) return false;
    field = value;
    return true;
}

bool PlayerPrefsService::SetField(std::string_view key, int32_t& field, int32_t value) {
    if (field == value || !SetInt(key, value)) return false;
    field = value;
    return true;
}

bool PlayerPrefsService::SetField(std::string_view key, float& field, float value) {
    // The comparison is exact, and NaN never equals itself, so a NaN value is written on every
    // call.
    if (field == value || !SetFloat(key, value)) return false;
    field = value;
    return true;
}

bool PlayerPrefsService::SetField(std::string_view key, std::string& field, std::string_view value) {
    if (field == value || !SetString(key, value)) return false;
    field = value;
    return true;
}

// The access mode is checked before the failure count, so a store that cannot be written is named
// as the cause rather than as a failed write. The count is cumulative: a later write that lands
// does not bring the answer back to None.
SaveProblem PlayerPrefsService::GetSaveProblem() {
    switch (PlayerPrefs::Access()) {
        case PrefsAccess::ReadOnly:
            return SaveProblem::ReadOnly;
        case PrefsAccess::Memory:
            return SaveProblem::InMemory;
        case PrefsAccess::ReadWrite:
            break;
    }
    return PlayerPrefs::FailedWrites() > 0 ? SaveProblem::WriteFailed : SaveProblem::None;
}

int32_t PlayerPrefsService::FailedWrites() {
    return PlayerPrefs::FailedWrites();
}

bool PlayerPrefsService::Written(bool landed) {
    if (landed) return true;
    ReportSaveProblem();
    // Handlers run before SetField or its caller sees the failure, so fields still hold their old
    // values. A handler that writes a preference here re-enters Written if that write fails too.
    _onWriteFailed.Invoke();
    return false;
}

void PlayerPrefsService::ReportSaveProblem() {
    const SaveProblem problem = GetSaveProblem();
    // Returning on None before the flag is set keeps the single warning available for a failure
    // later in the run.
    if (problem == SaveProblem::None || _saveProblemReported) return;
    _saveProblemReported = true;
    switch (problem) {
        case SaveProblem::ReadOnly:
            LogWarning(
                "Progress cannot be saved: the saved progress can only be read, so this run's changes will be lost");
            break;
        case SaveProblem::InMemory:
            LogWarning(
                "Progress cannot be saved: no preference store could be opened, so nothing of this run will be kept");
            break;
        case SaveProblem::WriteFailed:
            LogWarning("Progress cannot be saved: a change could not be written to the preference store");
            break;
        case SaveProblem::None:
            break;
    }
}

// Does not pass through Written, so no failure is reported from here. PlayerDataService reads the
// balance only in Run and keeps its copy after the store is emptied.
void PlayerPrefsService::DeleteAll() {
    PlayerPrefs::DeleteAll();
}

void PlayerPrefsService::DeleteKey(std::string_view key) {
    PlayerPrefs::DeleteKey(key);
}

}  // namespace services::player

FABULA_INJECTION(services::player::PlayerPrefsService, {
    inject.Base<core::Service>();
    inject.Alias<services::player::IPlayerPrefsService>();
});

// Created by its subsystem in place 2 of its services.
FABULA_SERVICE(core::NativeSubsystem, 2, services::player::PlayerPrefsService);
