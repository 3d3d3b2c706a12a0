// The start-up loader on the real App: the logo's progress, when the game
// controller wakes, what is left behind, and the main music.
#include "game/GameLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/LoadingLogo.h"
#include "services/audio/MusicService.h"
#include "tests/game/GameTestSupport.h"
#include "ui/IDialogsService.h"

namespace game::testing {
namespace {

class GameLoaderTest : public GameTest {};

struct Sample {
    int percent;
    float target;
    bool controllerActive;
};

TEST_F(GameLoaderTest, TheBarFillsToHalfThenToFullAndOnlyThenTheGameControllerWakes) {
    Launch({});
    std::vector<Sample> samples;
    float speed = 0;
    // StepUntil runs this check before every step, so neighbouring samples are one frame apart.
    // Frames where the logo or Game can't be found yet add nothing. The sample is stored before
    // the result is returned, so only the last one can have controllerActive set, and the logo
    // must still exist in that frame or the wait goes on.
    ASSERT_TRUE(StepUntil([&] {
        engine::GameObject* logo = engine::GameObject::Find("LoadingLogo");
        engine::GameObject* game = engine::GameObject::Find("Game", true);
        if (!logo || !game) return false;
        const LoadingLogo* loading = logo->GetComponent<LoadingLogo>();
        const std::string& text = loading->loadingPercentage->GetText();
        speed = loading->loadingProgressBarSpeed;
        // The last character of the text is cut off before parsing, so "50%" gives 50. An empty
        // text would make std::stoi throw.
        samples.push_back({std::stoi(text.substr(0, text.size() - 1)), loading->LoadingProgress(), game->ActiveSelf()});
        return game->ActiveSelf();
    }));
    ASSERT_GT(samples.size(), 10u);
    int frames0To100 = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        // The shown number may lag behind the target but not lead it: at a target of 0.5 it can be
        // 50 at most.
        EXPECT_LE(s.percent, s.target * 100) << "frame " << i;
        if (s.percent > 0 && s.percent < 100) ++frames0To100;
        if (i == 0) continue;
        EXPECT_GE(s.percent, samples[i - 1].percent) << "frame " << i;
        // An active controller needs 100 in the sample one frame earlier, so reaching 100 in the
        // same frame is not enough.
        EXPECT_TRUE(!s.controllerActive || samples[i - 1].percent == 100) << "frame " << i;
    }
    // The shipped logo fills at its speed in percent a second: 100 / speed seconds from 0 % to 100 %.
    ASSERT_GT(speed, 0);
    // Only frames strictly between 0 and 100 are counted, hence the two-frame tolerance. At a
    // speed of 50 they must add up to about 2 seconds.
    EXPECT_NEAR(frames0To100 * FRAME, 100 / speed, 2 * FRAME);
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](const Sample& s) { return s.percent == 50; }));
}

TEST_F(GameLoaderTest, WhenDoneTheLogoAndTheLoaderAreGoneTheViewsAreUpAndTheMainMusicPlays) {
    Start();
    // Start returns as soon as GameController::instance is set, so two more frames pass before the
    // clean-up is checked.
    Step(2);
    EXPECT_EQ(engine::GameObject::Find("LoadingLogo"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("GameLoader"), nullptr);
    engine::GameObject* views = engine::GameObject::Find("GameContainer/ViewsContainer");
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->GetComponent<engine::ui::CanvasGroup>()->alpha, 1);
    auto* dialogs = core::App::Get<ui::IDialogsService>();
    EXPECT_EQ(dialogs->GetScreensRootTransform(), views->GetTransform()->Find("Screens"));
    EXPECT_EQ(dialogs->GetLockerRootTransform(), views->GetTransform()->Find("Locker"));
    EXPECT_GT(dialogs->DialogsRootSize().x, 0);

    auto& music = dynamic_cast<services::audio::MusicService&>(*core::App::Get<services::audio::IMusicService>());
    ASSERT_NE(music.MainSource(), nullptr);
    ASSERT_NE(music.MainSource()->Clip(), nullptr);
    EXPECT_EQ(music.MainSource()->Clip()->Name(), "click");
    EXPECT_TRUE(music.MainSource()->loop);
}

}  // namespace
}  // namespace game::testing
