#pragma once
// A running App with the real subsystems on a fresh preference store in a
// temporary folder, and small helpers the service tests share.
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "engine/audio/AudioClip.h"
#include "engine/prefs/PlayerPrefs.h"
#include "testing/AppHarness.h"
#include "tests/support/TempDirectory.h"

namespace services::testing {

using testsupport::TempDirectory;

// Silence of the given length, named: enough for the null audio device.
inline std::shared_ptr<engine::AudioClip> SilentClip(const std::string& name, float seconds, int rate = 8000) {
    auto frames = static_cast<size_t>(std::lround(seconds * static_cast<float>(rate)));
    return engine::AudioClip::FromSamples(name, std::vector<float>(frames, 0.0f), 1, rate);
}

// The preference store open in its own folder for the lifetime of the object.
class PrefsFolder {
public:
    PrefsFolder() { engine::PlayerPrefs::Open(_directory.Path()); }
    ~PrefsFolder() { engine::PlayerPrefs::Close(); }
    PrefsFolder(const PrefsFolder&) = delete;
    PrefsFolder& operator=(const PrefsFolder&) = delete;
    const std::filesystem::path& Path() const { return _directory.Path(); }

private:
    TempDirectory _directory;
};

// Boots the App with the given settings assets and steps it until every
// subsystem runs, without the declared services named in `leaveOut`.
class RunningApp {
public:
    explicit RunningApp(std::vector<std::shared_ptr<core::SettingsAsset>> settings = {},
                        std::vector<std::string> leaveOut = {}) {
        fabula_testing::AppHarness::Options options;
        options.settings = std::move(settings);
        options.settingsObject = true;
        options.leaveOut = std::move(leaveOut);
        _harness = std::make_unique<fabula_testing::AppHarness>(std::move(options));
        _harness->StepUntilRunning();
    }

    template <class T>
    T& Get() {
        T* found = core::App::Get<T>();
        if (!found) throw std::runtime_error("no service of the asked type");
        return *found;
    }
    fabula_testing::AppHarness& Harness() { return *_harness; }
    void Step(int frames = 1) { _harness->Step(frames); }

private:
    std::unique_ptr<fabula_testing::AppHarness> _harness;
};

}  // namespace services::testing
