#include "services/player/PlayerPrefsService.h"

#include <stdexcept>

#include "core/Inject.h"
#include "core/NativeSubsystem.h"
#include "core/ServiceCatalogue.h"
#include "engine/prefs/PlayerPrefs.h"

namespace services::player {

using engine::PlayerPrefs;

bool PlayerPrefsService::HasKey(std::string_view key) {
    return PlayerPrefs::HasKey(key);
}

void PlayerPrefsService::Save() {
    PlayerPrefs::Save();
}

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

void PlayerPrefsService::SetFloat(std::string_view key, float value) {
    PlayerPrefs::SetFloat(key, value);
}

void PlayerPrefsService::SetInt(std::string_view key, int32_t value) {
    PlayerPrefs::SetInt(key, value);
}

void PlayerPrefsService::SetString(std::string_view key, std::string_view value) {
    PlayerPrefs::SetString(key, value);
}

bool PlayerPrefsService::GetBool(std::string_view key, bool defaultValue) {
    return GetInt(key, defaultValue ? 1 : 0) != 0;
}

void PlayerPrefsService::SetBool(std::string_view key, bool value) {
    SetInt(key, value ? 1 : 0);
}

bool PlayerPrefsService::SetField(std::string_view key, bool& field, bool value) {
    if (field == value) return false;
    field = value;
    SetBool(key, value);
    return true;
}

bool PlayerPrefsService::SetField(std::string_view key, int32_t& field, int32_t value) {
    if (field == value) return false;
    field = value;
    SetInt(key, value);
    return true;
}

bool PlayerPrefsService::SetField(std::string_view key, float& field, float value) {
    if (field == value) return false;
    field = value;
    SetFloat(key, value);
    return true;
}

bool PlayerPrefsService::SetField(std::string_view key, std::string& field, std::string_view value) {
    if (field == value) return false;
    field = value;
    SetString(key, value);
    return true;
}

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
