// Opens a real SDL audio device through SDL's dummy driver, which needs no
// sound hardware and keeps a developer's speakers quiet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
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
    // The old value is copied before setenv, which may invalidate the pointer that getenv
    // returned. The name is kept as a pointer and must outlive the object; the tests pass
    // literals.
    ScopedEnvironment(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _previous = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        // A variable that was not set before is removed again, which is not the same as leaving it
        // set to an empty value.
        if (_previous)
            ::setenv(_name, _previous->c_str(), 1);
        else
            ::unsetenv(_name);
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* _name;
    std::optional<std::string> _previous;
};

// What the process writes to its standard error while the object lives.
class CapturedStandardError {
public:
    // Keeps a duplicate of the real standard error and points the descriptor itself at a temporary
    // file. Working on the descriptor also catches what C libraries print directly, past the
    // engine's log.
    CapturedStandardError() : _file(std::tmpfile()), _saved(::dup(STDERR_FILENO)) {
        // Sends anything still buffered to the old destination, so that it does not turn up in the
        // capture.
        std::fflush(stderr);
        ::dup2(::fileno(_file), STDERR_FILENO);
    }
    ~CapturedStandardError() {
        Restore();
        std::fclose(_file);
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // Ends the capture before reading, so later output goes to the real standard error again. A
    // second call returns the same text.
    std::string Text() {
        Restore();
        std::string text;
        // The redirected writes moved the file offset that both descriptors share, so reading has
        // to start over from the beginning.
        std::rewind(_file);
        // The int tells EOF apart from a byte of value 0xFF.
        for (int c; (c = std::fgetc(_file)) != EOF;) text += static_cast<char>(c);
        return text;
    }

private:
    // Called by both Text() and the destructor; a negative _saved marks that the descriptor has
    // already been put back, so the second call does nothing.
    void Restore() {
        if (_saved < 0) return;
        // Buffered text must reach the temporary file before the descriptor is switched back, or
        // it would be missing from the capture.
        std::fflush(stderr);
        ::dup2(_saved, STDERR_FILENO);
        ::close(_saved);
        _saved = -1;
    }

    std::FILE* _file;
    int _saved;
};

class AudioDeviceTest : public ::testing::Test {
protected:
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
};

TEST_F(AudioDeviceTest, TheDevicePullsSamplesFromTheMixer) {
    // Set before the device opens, because SDL reads the variable when it starts its audio.
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    AudioSystem& audio = engine.Extension<AudioSystem>();
    ASSERT_TRUE(audio.Open(AudioMode::Device));
    EXPECT_EQ(audio.Mode(), AudioMode::Device);
    EXPECT_GT(audio.SampleRate(), 0);

    auto* source = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::testing::ConstantClip(1.0f, 0.1f));
    // Looping keeps the voice alive however slowly the machine gets round to reading it; a clip
    // that ended would also break the IsPlaying check after Close().
    source->loop = true;
    source->Play();
    // Frames do not move the voice on here: only the device's callback does.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline only stops a dead device from hanging the test. The loop ends as soon as the
    // voice has moved.
    while (source->Time() == 0.0f && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(source->Time(), 0.0f);

    audio.Close();
    EXPECT_EQ(audio.Mode(), AudioMode::Null);
    EXPECT_TRUE(source->IsPlaying()) << "voices carry over to the null output";
}

TEST_F(AudioDeviceTest, TheSystemsOutputOpensInTheBackgroundToo) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    AudioSystem& audio = engine.Extension<AudioSystem>();
    audio.OpenInBackground();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio.IsOpening() && std::chrono::steady_clock::now() < deadline) {
        // A frame of zero length lets the system take up the opened device without advancing game
        // time.
        engine.StepFrames(1, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(audio.Mode(), AudioMode::Device);

    auto* source = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::testing::ConstantClip(1.0f, 0.1f));
    source->loop = true;
    source->Play();
    // A fresh deadline, since opening the device may have used up most of the first one.
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source->Time() == 0.0f && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(source->Time(), 0.0f) << "the device renders the mixer";
    audio.Close();
}

// Waits (without judging how long it took) until the device's callback has
// moved `source` past `seconds`.
bool WaitUntilPast(const engine::AudioSource& source, float seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source.Time() <= seconds && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Reads the time again, so the result tells arrival from a timeout. The source has to be
    // playing on the device: no frames are stepped here, and a paused voice would use up the whole
    // ten seconds.
    return source.Time() > seconds;
}

TEST_F(AudioDeviceTest, PitchAndPauseHoldOnTheDevice) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    AudioSystem& audio = engine.Extension<AudioSystem>();
    ASSERT_TRUE(audio.Open(AudioMode::Device));

    // A pitch-1 voice is the clock: the device renders both in the same
    // callbacks, so the pitch-2 voice must be exactly twice as far. Starting and
    // reading both inside one hold of the mixer keeps the callback out between
    // them (the device lock is re-entrant).
    auto makeSource = [](const char* name, float pitch) {
        auto* source = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
        // Long enough that neither voice ends during the test: even at pitch 2 the clip takes 15 s
        // to play through.
        source->SetClip(engine::testing::ConstantClip(30.0f, 0.1f));
        source->pitch = pitch;
        return source;
    };
    engine::AudioSource* reference = makeSource("Reference", 1);
    engine::AudioSource* fast = makeSource("Fast", 2);
    auto times = [&] {
        // Both times are read inside one hold; read separately, a callback in between would move
        // one and not the other.
        return audio.WithMixer([&](engine::audio::Mixer&) { return std::pair{reference->Time(), fast->Time()}; });
    };
    audio.WithMixer([&](engine::audio::Mixer&) {
        reference->Play();
        fast->Play();
    });
    ASSERT_TRUE(WaitUntilPast(*reference, 0.02f));
    auto [ref1, fast1] = times();
    // If the reference stands at 0.02 s, the fast voice stands at 0.04 s.
    EXPECT_FLOAT_EQ(fast1, 2 * ref1);

    fast->Pause();
    EXPECT_FALSE(fast->IsPlaying());
    EXPECT_TRUE(fast->IsPaused());
    // It fades out over a few milliseconds, then holds.
    ASSERT_TRUE(WaitUntilPast(*reference, ref1 + 0.03f));
    // Read only after the fade, during which the voice may still move.
    const float pausedAt = fast->Time();
    ASSERT_TRUE(WaitUntilPast(*reference, ref1 + 0.05f)) << "the device keeps rendering the other voice";
    EXPECT_EQ(fast->Time(), pausedAt) << "a paused voice stands still";
    EXPECT_TRUE(fast->IsPaused());

    // Unpausing and reading in the same hold leaves no room for a callback, which is why fast2 can
    // be compared with pausedAt exactly.
    auto [ref2, fast2] = audio.WithMixer([&](engine::audio::Mixer&) {
        fast->UnPause();
        return std::pair{reference->Time(), fast->Time()};
    });
    EXPECT_TRUE(fast->IsPlaying());
    EXPECT_EQ(fast2, pausedAt) << "unpausing resumes where the voice stopped";
    ASSERT_TRUE(WaitUntilPast(*reference, ref2 + 0.05f));
    auto [ref3, fast3] = times();
    // Compares distances covered since the unpause, as the pause has broken the 2 to 1 ratio of
    // the totals. When the reference moves on by 0.05 s, the fast voice should move on by 0.10 s.
    EXPECT_NEAR(fast3 - fast2, 2 * (ref3 - ref2), 1e-4) << "pitch 2 still runs twice as fast after the pause";
    EXPECT_TRUE(reference->IsPlaying());
}

// An output that renders when asked, can be unplugged and remembers what the
// audio system did with it: what a test needs of a sound card, which SDL's
// dummy driver never loses.
class TestOutput final : public engine::audio::IAudioDevice {
public:
    // Kept outside the device so that a test can still read it once the device is destroyed. The
    // test owns it, and it has to outlive the device.
    struct Record {
        bool lost = false;
        bool paused = true;  // a device starts paused
        bool closed = false;
    };
    TestOutput(engine::audio::Mixer& mixer, Record& record, int rate = engine::audio::Mixer::DEFAULT_SAMPLE_RATE)
        : _mixer(mixer), _record(record), _rate(rate) {}
    // Destroying the device is what counts as closing it.
    ~TestOutput() override { _record.closed = true; }
    // Locking can be empty because no callback thread exists: the mixer is rendered only when a
    // test calls Pull().
    void Lock() override {}
    void Unlock() override {}
    void SetPaused(bool paused) override { _record.paused = paused; }
    int SampleRate() const override { return _rate; }
    bool IsLost() const override { return _record.lost; }
    std::string Describe() const override { return "a test output"; }
    // Plays the part of the device's callback and throws the sound away. The buffer holds two
    // floats per frame, so 4410 frames need 8820 floats and move a pitch-1 voice by 0.1 s at 44100
    // Hz.
    void Pull(int frames) {
        std::vector<float> out(2 * static_cast<size_t>(frames));
        _mixer.Render(out.data(), frames);
    }

private:
    engine::audio::Mixer& _mixer;
    Record& _record;
    int _rate;
};

TEST_F(AudioDeviceTest, ALostDeviceFallsBackToKeepingTimeAndIsOpenedAgain) {
    AudioSystem& audio = engine.Extension<AudioSystem>();
    TestOutput::Record record;
    bool available = true;
    int opened = 0;
    TestOutput* device = nullptr;
    // Stands in for opening real hardware. A null device together with an error text means
    // failure, and the flag captured by reference lets the test unplug and replug the output
    // later.
    audio.SetDeviceOpener([&](engine::audio::Mixer& mixer, std::string& error) {
        std::unique_ptr<engine::audio::IAudioDevice> made;
        if (!available) {
            error = "unplugged";
            return made;
        }
        ++opened;
        auto fresh = std::make_unique<TestOutput>(mixer, record);
        // Ownership goes to the audio system; this plain pointer is kept only to call Pull() and
        // is valid while that device stays open.
        device = fresh.get();
        made = std::move(fresh);
        return made;
    });
    ASSERT_TRUE(audio.Open(AudioMode::Device));
    auto* source = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::testing::ConstantClip(1.0f, 0.1f));
    source->Play();
    // 4800 frames are 0.1 s at the default rate, as the next check confirms.
    device->Pull(4800);
    EXPECT_NEAR(source->Time(), 0.1f, 1e-4);

    // Unplugged: nothing renders any more, yet the clip must still end.
    engine::ScopedLogCapture log;
    record.lost = true;
    // With the opener failing as well, attempts to reopen cannot bring the device back before the
    // voice has ended.
    available = false;
    engine.StepFrames(1, 0.1);
    EXPECT_EQ(audio.Mode(), AudioMode::Null);
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1u);
    // The voice stood at 0.1 s of a 1 s clip that does not loop. Ten frames of 0.1 s take it to at
    // least 1.1 s, past the end.
    engine.StepFrames(10, 0.1);
    EXPECT_FALSE(source->IsPlaying()) << "voices keep time without the device and end";

    // Plugged back in: picked up at the next attempt, within a few seconds.
    record.lost = false;
    available = true;
    // Steps through one whole retry interval wherever the last attempt fell in it; the extra frame
    // makes up for the cast rounding down.
    engine.StepFrames(static_cast<int>(AudioSystem::REOPEN_SECONDS / 0.1) + 1, 0.1);
    EXPECT_EQ(audio.Mode(), AudioMode::Device);
    // The counter skips failed attempts, so two means the first opening and the one after
    // replugging.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1u) << "failed attempts in between are quiet";
    // The engine outlives the local record, and the device writes to the record when destroyed, so
    // the device has to go first.
    audio.Close();
}

// The audio system opening its output in the background, through an opener
// that waits until the test lets it return (as a slow sound server would keep
// it waiting).
class BackgroundOpenTest : public AudioDeviceTest {
protected:
    // The opener returns a device at `rate`, or none when `failWith` is set,
    // once Release() is called.
    void UseSlowOpener(int rate, std::string failWith = "") {
        // The rate and message are captured by value because the opener runs after this function
        // has returned. It also uses the fixture's members from its own thread, so an opening must
        // be finished before the fixture goes away.
        audio().SetDeviceOpener([this, rate, failWith](engine::audio::Mixer& mixer, std::string& error) {
            openerThread = std::this_thread::get_id();
            // Holds the opening thread here until Release(), which lets a test look at the state
            // in between without relying on timing.
            released.wait();
            std::unique_ptr<engine::audio::IAudioDevice> made;
            if (!failWith.empty()) {
                error = failWith;
                return made;
            }
            auto device = std::make_unique<TestOutput>(mixer, record, rate);
            opened = device.get();
            made = std::move(device);
            return made;
        });
    }
    // May be called once per test, since a promise accepts only one value. Without it the opener
    // never returns.
    void Release() { release.set_value(); }
    // Steps frames that take no time until a frame has taken up what the opener gave.
    bool StepUntilOpened() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (audio().IsOpening() && std::chrono::steady_clock::now() < deadline) {
            engine.StepFrames(1, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // False means the deadline passed with the opening still under way.
        return !audio().IsOpening();
    }
    AudioSystem& audio() { return engine.Extension<AudioSystem>(); }

    std::promise<void> release;
    // Must stay declared after the promise, because its initializer takes the future from it.
    std::shared_future<void> released = release.get_future().share();
    std::thread::id openerThread;
    TestOutput::Record record;
    TestOutput* opened = nullptr;
};

// Whether the application is paused when the device arrives.
class BackgroundOpenPauseTest : public BackgroundOpenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BackgroundOpenPauseTest, VoicesKeepTimeWhileTheDeviceOpensAndItTakesOverAtTheNextFrame) {
    const bool applicationPaused = GetParam();
    // A rate other than the default makes it visible that the mixer switched to the device's rate.
    UseSlowOpener(44100);
    engine::ScopedLogCapture log;
    audio().OpenInBackground();
    EXPECT_TRUE(audio().IsOpening());
    EXPECT_EQ(audio().Mode(), AudioMode::Null);

    auto* source = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::testing::ConstantClip(5.0f, 0.1f));
    source->Play();
    // The opener is still blocked here, so these three frames of 0.1 s would hang if stepping
    // waited for the device.
    engine.StepFrames(3, 0.1);
    EXPECT_NEAR(source->Time(), 0.3f, 1e-3) << "the frames do not wait for the device, and the voice keeps time";
    EXPECT_EQ(audio().Mode(), AudioMode::Null);

    // Set before the release, so that the device arrives while the application is already paused.
    if (applicationPaused) engine.SetApplicationPaused(true);
    Release();
    ASSERT_TRUE(StepUntilOpened());
    EXPECT_NE(openerThread, std::this_thread::get_id()) << "the device opens on a thread of its own";
    EXPECT_EQ(audio().Mode(), AudioMode::Device);
    EXPECT_EQ(audio().SampleRate(), 44100) << "the mixer follows the device's rate";
    // The record starts out as paused, so the running case passes only if the system has started
    // the device itself.
    EXPECT_EQ(record.paused, applicationPaused) << "the device plays unless the application is paused";
    EXPECT_TRUE(log->Contains("Audio: playing through a test output"));
    if (applicationPaused) {
        engine.SetApplicationPaused(false);
        EXPECT_FALSE(record.paused);
    }

    const float before = source->Time();
    // 4410 frames at 44100 Hz are 0.1 s. No frame is stepped in between, so the movement comes
    // from the device alone.
    opened->Pull(4410);
    EXPECT_NEAR(source->Time() - before, 0.1f, 1e-3) << "from now on the device moves the voice";
    // Also needed before teardown: the record is destroyed ahead of the engine in the base
    // fixture, and the device still writes to it when it closes.
    audio().Close();
    EXPECT_TRUE(record.closed);
}

INSTANTIATE_TEST_SUITE_P(AudioDeviceTest, BackgroundOpenPauseTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Gives the two cases readable names in the test output instead of
                             // bare indices.
                             return info.param ? "ApplicationPaused" : "ApplicationRunning";
                         });

TEST_F(BackgroundOpenTest, AFailedOpenGivesTheOneWarningAtTheNextFrameAndTheGameKeepsTime) {
    UseSlowOpener(44100, "no sound card here");
    engine::ScopedLogCapture log;
    audio().OpenInBackground();
    Release();
    ASSERT_TRUE(StepUntilOpened());
    EXPECT_EQ(audio().Mode(), AudioMode::Null);
    EXPECT_EQ(audio().SampleRate(), engine::audio::Mixer::DEFAULT_SAMPLE_RATE);
    // An assertion rather than an expectation, because the next line indexes the first warning.
    ASSERT_EQ(log->Messages(engine::LogLevel::Warning).size(), 1u);
    EXPECT_NE(log->Messages(engine::LogLevel::Warning)[0].find("no sound card here"), std::string::npos);

    auto* source = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::testing::ConstantClip(1.0f));
    source->Play();
    engine.StepFrames(2, 0.1);
    EXPECT_NEAR(source->Time(), 0.2f, 1e-3);
}

TEST_F(BackgroundOpenTest, ClosingWhileTheDeviceOpensWaitsForItAndClosesIt) {
    UseSlowOpener(44100);
    audio().OpenInBackground();
    audio().OpenInBackground();  // a second ask while one is under way starts nothing
    // Has to come before Close(), which waits for the opener; the other way round this thread
    // would wait for a release that only it can give.
    Release();
    audio().Close();
    EXPECT_FALSE(audio().IsOpening());
    EXPECT_EQ(audio().Mode(), AudioMode::Null);
    EXPECT_TRUE(record.closed) << "the device the opener gave is not left open";
    EXPECT_EQ(audio().SampleRate(), engine::audio::Mixer::DEFAULT_SAMPLE_RATE);
}

TEST_F(AudioDeviceTest, AnUnusableDeviceLeavesTheGameSilentWithOneWarning) {
    AudioSystem& audio = engine.Extension<AudioSystem>();
    engine::ScopedLogCapture log;
    {
        // The inner scope restores the variable right after the attempt, so the bad driver name
        // applies to this one opening.
        ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
        EXPECT_FALSE(audio.Open(AudioMode::Device));
    }
    EXPECT_EQ(audio.Mode(), AudioMode::Null);
    // Counts entries of all levels, so an extra information or error line would fail as well.
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(log->Entries()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log->Entries()[0].message.find("cannot open the audio device"), std::string::npos);
    EXPECT_NE(log->Entries()[0].message.find("no-such-driver"), std::string::npos) << log->Entries()[0].message;

    auto* source = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::testing::ConstantClip(0.5f));
    source->Play();
    // Four frames of 0.05 s make 0.2 s, well inside the 0.5 s clip, so the voice is still running
    // when its time is read.
    engine.StepFrames(4, 0.05);
    EXPECT_NEAR(source->Time(), 0.2, 1e-3) << "the silent game still keeps time";
}

TEST_F(AudioDeviceTest, NoSoundCardGivesTheOneWarningWithoutTheSoundLibrarysNoise) {
    // SDL's ALSA driver on a machine without a sound card (the test machines
    // have none; where one exists the device simply opens).
    AudioSystem& audio = engine.Extension<AudioSystem>();
    // Captures the real standard error and not just the engine's log, because the ALSA library
    // prints its messages there directly.
    CapturedStandardError output;
    bool opened = false;
    {
        ScopedEnvironment driver("SDL_AUDIODRIVER", "alsa");
        opened = audio.Open(AudioMode::Device);
    }
    audio.Close();
    // Read after Close(), so that anything printed while closing is covered too.
    const std::string text = output.Text();
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    // The warning is expected only when opening failed; the check for ALSA's own messages holds in
    // both cases.
    if (!opened) {
        EXPECT_NE(text.find("cannot open the audio device"), std::string::npos) << text;
    }
}

}  // namespace
