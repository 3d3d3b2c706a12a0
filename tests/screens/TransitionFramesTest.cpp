// What a player sees between pictures: every frame of the launch (the
// loading logo handing over to the first level), of a restart after a loss
// and of a change to the next level after a win, drawn offscreen, is a
// picture: none is mostly a dark cover or a clear screen.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

using core::ViewName;

constexpr int WIDTH = 640, HEIGHT = 288;
// A pixel darker than this (perceived brightness, 0..255) counts as dark: the old navy cover was 55, the
// camera's clear colour is 69; the test levels' scenes are light, but for their outlines.
constexpr double DARK = 80;
// The most of a frame that may be dark.
constexpr double MOSTLY = 0.5;

class TransitionFramesTest : public testing::ScreensTest {
protected:
    // The share of dark pixels of the frame just drawn.
    static double DarkShare() {
        const std::vector<uint8_t> pixels = engine::Renderer::Current().ReadPixels();
        size_t dark = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            if (0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2] < DARK) ++dark;
        return pixels.empty() ? 1 : static_cast<double>(dark) / static_cast<double>(pixels.size() / 4);
    }
    // Steps a frame at a time until `done` holds (false if not within `maxSeconds`), noting the darkest frame.
    bool Watch(const char* transition, const std::function<bool()>& done, double maxSeconds = 20) {
        Darkest& darkest = _darkest[transition];
        for (int frame = 1; frame * game::testing::FRAME < maxSeconds; ++frame) {
            Step();
            darkest.frames = frame;
            if (const double share = DarkShare(); share > darkest.share) darkest.share = share, darkest.frame = frame;
            if (done()) return true;
        }
        return false;
    }
    // Until the bus carries a notification starting with `entry` (counting from now).
    bool WatchUntilNotified(const char* transition, const std::string& entry) {
        const size_t from = Notifications().entries.size();
        return Watch(transition, [&] {
            const auto& entries = Notifications().entries;
            for (size_t i = from; i < entries.size(); ++i)
                if (entries[i].starts_with(entry)) return true;
            return false;
        });
    }

    struct Darkest {
        double share = 0;
        int frame = 0;   // counting from the first watched
        int frames = 0;  // watched
    };
    std::map<std::string, Darkest> _darkest;
};

TEST_F(TransitionFramesTest, ALaunchARestartAndALevelChangeGoFromPictureToPicture) {
    game::testing::Boot boot = testing::ScreensBoot();
    boot.width = WIDTH;
    boot.height = HEIGHT;
    boot.adNetwork.fillRate = 0;  // no interstitial comes between the transitions
    Launch(std::move(boot));
    ASSERT_TRUE(WatchUntilNotified("launch", "GameShowAnswers("));

    // Lost in the second stage, then given up: the level starts again behind the cover.
    Wait(0.7);
    LoseInTheSecondStage();
    ui::BaseViewController* lose = Open(ViewName::LoseDialog);
    ASSERT_NE(lose, nullptr);
    Tap(Find(lose, "SafeArea/Panel/GiveUp"));
    ASSERT_TRUE(WatchUntilNotified("restart", "GameShowAnswers("));

    // Won, then on to the next level.
    Wait(0.7);
    WinFirstLevel();
    ui::BaseViewController* win = Open(ViewName::WinDialog);
    ASSERT_NE(win, nullptr);
    Wait(3.6);  // until its buttons can be pressed
    Tap(Find(win, "SafeArea/Panel/Next"));
    ASSERT_TRUE(WatchUntilNotified("level change", "GameShowAnswers("));

    for (const auto& [transition, darkest] : _darkest) {
        EXPECT_GE(darkest.frames, 20) << transition;
        EXPECT_LT(darkest.share, MOSTLY) << transition << ": frame " << darkest.frame << " of " << darkest.frames
                                         << " is " << darkest.share * 100 << "% dark";
    }
}

}  // namespace
}  // namespace screens
