// Opens a real SDL audio device through SDL's dummy driver, which needs no
// sound hardware and keeps a developer's speakers quiet.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using engine::AudioMode;
using engine::AudioSystem;

// Sets an environment variable for the test's lifetime.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _previous = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (_previous)
            ::setenv(_name, _previous->c_str(), 1);
        else
            ::unsetenv(_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* _name;
    std::optional<std::string> _previous;
};

class AudioDeviceTest : public ::testing::Test {
protected:
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
};

TEST_F(AudioDeviceTest, TheDevicePullsSamplesFromTheMixer) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    AudioSystem& audio = engine.Extension<AudioSystem>();
    ASSERT_TRUE(audio.Open(AudioMode::Device));
    EXPECT_EQ(audio.Mode(), AudioMode::Device);
    EXPECT_GT(audio.SampleRate(), 0);

    auto* source = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::testing::ConstantClip(1.0f, 0.1f));
    source->loop = true;
    source->Play();
    // Frames do not move the voice on here: only the device's callback does.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source->Time() == 0.0f && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(source->Time(), 0.0f);

    audio.Close();
    EXPECT_EQ(audio.Mode(), AudioMode::Null);
    EXPECT_TRUE(source->IsPlaying()) << "voices carry over to the null output";
}

TEST_F(AudioDeviceTest, AnUnusableDeviceLeavesTheGameSilentWithOneWarning) {
    AudioSystem& audio = engine.Extension<AudioSystem>();
    engine::ScopedLogCapture log;
    {
        ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
        EXPECT_FALSE(audio.Open(AudioMode::Device));
    }
    EXPECT_EQ(audio.Mode(), AudioMode::Null);
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(log->Entries()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log->Entries()[0].message.find("cannot open the audio device"), std::string::npos);
    EXPECT_NE(log->Entries()[0].message.find("no-such-driver"), std::string::npos) << log->Entries()[0].message;

    auto* source = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::testing::ConstantClip(0.5f));
    source->Play();
    engine.StepFrames(4, 0.05);
    EXPECT_NEAR(source->Time(), 0.2, 1e-3) << "the silent game still keeps time";
}

}  // namespace
