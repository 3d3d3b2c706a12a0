#pragma once
#include "core/Service.h"
#include "services/player/IPlayerPrefsService.h"

namespace services::player {

// Over the engine's durable store (engine::PlayerPrefs); keeps no cache, so
// every read sees the last write.
class PlayerPrefsService : public core::Service, public IPlayerPrefsService {
public:
    bool HasKey(std::string_view key) override;
    void Save() override;
    PrefObject GetValue(std::string_view key, PrefObject defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    int32_t GetInt(std::string_view key, int32_t defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    void SetFloat(std::string_view key, float value) override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool GetBool(std::string_view key, bool defaultValue) override;
    void SetBool(std::string_view key, bool value) override;
    bool SetField(std::string_view key, bool& field, bool value) override;
    bool SetField(std::string_view key, int32_t& field, int32_t value) override;
    bool SetField(std::string_view key, float& field, float value) override;
    bool SetField(std::string_view key, std::string& field, std::string_view value) override;

    // Not on the interface; nothing in the game calls them.
    void DeleteAll();
    void DeleteKey(std::string_view key);

protected:
    bool WantsFrameUpdates() const override { return false; }
};

}  // namespace services::player
