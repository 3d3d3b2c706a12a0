/*
 * Tests vibration requests from the call to the device: each one is recorded, then played, logged
 * or refused. A fake device stands in for real hardware and keeps what it was asked to play.
 * Haptics holds its device and record in static state, so the fixture clears the record around
 * each test and returns to the system device at the end.
 */
#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

class FakeHapticDevice final : public IHapticDevice {
public:
    struct Rumbled {
        float strength;
        int64_t ms;
    };
    bool Rumble(float strength, std::chrono::milliseconds duration) override {
        rumbles.push_back({strength, duration.count()});
        return accepts;
    }
    std::string Name() const override { return "fake pad"; }

    std::vector<Rumbled> rumbles;
    // Set to false to play a device that refuses; the request is still added to rumbles.
    bool accepts = true;
};

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override { Haptics::ResetRecord(); }
    void TearDown() override {
        Haptics::ResetRecord();
        // Drops the fake device, which would otherwise keep receiving requests from later tests.
        Haptics::UseSystemDevice();
    }

    ScopedLogCapture _log;
};

TEST_F(HapticsTest, WithoutADeviceEachRequestIsLoggedAndRecorded) {
    Haptics::SetDevice(nullptr);
    Haptics::Vibrate(100, 1);
    ASSERT_TRUE(Haptics::LastCall());
    EXPECT_EQ(Haptics::LastCall()->kind, HapticKind::Vibration);
    EXPECT_EQ(Haptics::LastCall()->durationMs, 100);
    // The record keeps the amplitude as it was passed in, not the strength derived from it.
    EXPECT_EQ(Haptics::LastCall()->amplitude, 1);
    Haptics::LightImpact();
    EXPECT_EQ(Haptics::LastCall()->kind, HapticKind::LightImpact);
    EXPECT_EQ(Haptics::CallCount(), 2);
    EXPECT_EQ(_log->Messages(LogLevel::Info),
              (std::vector<std::string>{"Haptics: no vibration device; vibrate 100 ms at amplitude 1",
                                        "Haptics: no vibration device; light impact"}));
}

TEST_F(HapticsTest, ADeviceRumblesForTheDurationAtTheAmplitudesStrength) {
    auto device = std::make_shared<FakeHapticDevice>();
    Haptics::SetDevice(device);
    Haptics::Vibrate(250, 255);
    Haptics::LightImpact();
    ASSERT_EQ(device->rumbles.size(), 2u);
    EXPECT_FLOAT_EQ(device->rumbles[0].strength, 1.0f);
    EXPECT_EQ(device->rumbles[0].ms, 250);
    EXPECT_FLOAT_EQ(device->rumbles[1].strength, Haptics::LIGHT_IMPACT_STRENGTH);
    EXPECT_EQ(device->rumbles[1].ms, Haptics::LIGHT_IMPACT_MS);
    // A request that the device accepts leaves no log entry; logging is for a missing or refusing
    // device.
    EXPECT_TRUE(_log->Entries().empty());
}

TEST_F(HapticsTest, ANonPositiveDurationIsRecordedButNotPlayed) {
    auto device = std::make_shared<FakeHapticDevice>();
    Haptics::SetDevice(device);
    // Zero and negative durations never reach the device, but both still count as calls.
    Haptics::Vibrate(0, 100);
    Haptics::Vibrate(-5, 100);
    EXPECT_TRUE(device->rumbles.empty());
    EXPECT_EQ(Haptics::CallCount(), 2);
}

TEST_F(HapticsTest, ARefusingDeviceIsAWarning) {
    auto device = std::make_shared<FakeHapticDevice>();
    device->accepts = false;
    Haptics::SetDevice(device);
    Haptics::Vibrate(50, 128);
    EXPECT_TRUE(_log->Contains(LogLevel::Warning, "fake pad refused to vibrate 50 ms at amplitude 128"));
}

TEST(HapticsStrength, PhoneAmplitudesMapOntoZeroToOne) {
    struct Case {
        int amplitude;
        float strength;
    };
    // Amplitudes from 1 to 255 are divided by 255, so 128 gives about 0.502. Values outside that
    // range, 0 included, mean full strength and not silence.
    for (Case c : {Case{1, 1.0f / 255}, Case{128, 128.0f / 255}, Case{255, 1.0f}, Case{0, 1.0f}, Case{-1, 1.0f},
                   Case{256, 1.0f}}) {
        EXPECT_FLOAT_EQ(Haptics::StrengthOf(c.amplitude), c.strength) << c.amplitude;
    }
}

}  // namespace
}  // namespace engine
