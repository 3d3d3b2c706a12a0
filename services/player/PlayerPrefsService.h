#pragma once
#include "core/Service.h"
#include "services/player/IPlayerPrefsService.h"

namespace services::player {

// Over the engine's durable store (engine::PlayerPrefs); keeps no cache, so
// every read sees the last write. The log says once when progress cannot be
// saved: at start for a store that cannot write, else at the first failed
// write (the player hears of it from ui::SaveProblemAlert once the views are up).
class PlayerPrefsService : public core::Service, public IPlayerPrefsService {
public:
    void Run() override;

    bool HasKey(std::string_view key) override;
    std::vector<std::string> KeysStartingWith(std::string_view prefix) override;
    bool Save() override;
    PrefObject GetValue(std::string_view key, PrefObject defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    int32_t GetInt(std::string_view key, int32_t defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetInt(std::string_view key, int32_t value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool GetBool(std::string_view key, bool defaultValue) override;
    bool SetBool(std::string_view key, bool value) override;
    bool SetField(std::string_view key, bool& field, bool value) override;
    bool SetField(std::string_view key, int32_t& field, int32_t value) override;
    bool SetField(std::string_view key, float& field, float value) override;
    bool SetField(std::string_view key, std::string& field, std::string_view value) override;
    SaveProblem GetSaveProblem() override;
    int32_t FailedWrites() override;
    WriteFailedHandlers& OnWriteFailed() override { return _onWriteFailed; }

    // Not on the interface; nothing in the game calls them.
    void DeleteAll();
    void DeleteKey(std::string_view key);

protected:
    bool WantsFrameUpdates() const override { return false; }

private:
    // Passes the write's result on, telling the player about the first problem.
    bool Written(bool landed);
    void ReportSaveProblem();

    bool _saveProblemReported = false;
    WriteFailedHandlers _onWriteFailed;
};

}  // namespace services::player
