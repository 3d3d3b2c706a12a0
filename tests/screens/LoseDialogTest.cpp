// The lose dialog after a wrong answer: the countdown, going on from the lost
// stage for coins or for a video, giving up, and the first-stage loss that
// only counts down.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/GameLoseDialog.h"
#include "screens/OfferButton.h"
#include "services/audio/IMusicService.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

using core::ViewName;

// Loses a level on purpose and follows the dialog to one of its two ends: the lost stage goes on,
// or the level is replayed from its start. The two ends send GameContinueLevel and
// GameReplayLevel, so many tests expect one and rule out the other. The helpers hand over the
// dialog as soon as it has been asked for, early enough to read the full countdown; a test that
// taps an offer first waits until the dialog is open. Timer() gives the exact time left, which
// shows whether the countdown runs or is held.
class LoseDialogTest : public testing::ScreensTest {
protected:
    // Loses in the second stage: the first answered right, the second wrong.
    GameLoseDialog* LoseInTheSecondStage(int coins = 0, std::optional<engine::BuiltInAdNetworkSettings> network = {}) {
        game::testing::Boot boot = testing::ScreensBoot();
        // The balance goes into the saved preferences through the boot's seed, so the game starts
        // with it and the dialog sees it from the beginning.
        boot.seed = [coins] { engine::PlayerPrefs::SetInt("player_coins", coins); };
        // A given network replaces the whole of the boot's ad settings, not single fields; without
        // one the boot's own stay.
        if (network) boot.adNetwork = *network;
        StartAtFirstAnswers(std::move(boot));
        TapAnswer(0);
        // The first stage has two answers and the second has three, so this text tells them apart.
        // Tapping earlier would hit the first stage's blocked buttons.
        EXPECT_TRUE(StepUntilNotified("GameShowAnswers(3 answers)"));
        // In the second stage index 0 is a wrong answer, unlike in the first.
        TapAnswer(0);
        return OpenLoseDialog();
    }
    GameLoseDialog* LoseInTheFirstStage() {
        StartAtFirstAnswers(testing::ScreensBoot());
        TapAnswer(1);
        return OpenLoseDialog();
    }
    GameLoseDialog* OpenLoseDialog() {
        // A failed EXPECT lets the function go on to its return, which ASSERT cannot do in a
        // function with a result; so callers check the dialog for null.
        EXPECT_TRUE(StepUntilNotified("ShowView(LoseDialog)"));
        return Open<GameLoseDialog>(ViewName::LoseDialog);
    }
    static std::string Seconds(const GameLoseDialog* dialog) { return dialog->timerText->GetText(); }
    static bool Offered(const engine::Ref<engine::ui::Button>& button) { return Pressable(button.Get()); }
    // The grey face of an offer that cannot be taken.
    static bool LooksUnavailable(const OfferButton* offer) {
        // The state and the picture must agree: an unavailable offer that still has its normal
        // face fails, and so does a null one.
        return offer && !offer->IsAvailable() && offer->face &&
               offer->face->sprite == engine::Resources::Load<engine::Sprite>("images/ui/button_disabled");
    }
};

TEST_F(LoseDialogTest, ASecondStageLossOffersToGoOnUnderATenSecondCountdown) {
    GameLoseDialog* lose = LoseInTheSecondStage();
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(Seconds(lose), "10");
    EXPECT_FLOAT_EQ(lose->ringImage->fillAmount, 1);
    EXPECT_TRUE(lose->header->ActiveSelf());
    EXPECT_FALSE(lose->singleHeader->ActiveSelf());
    EXPECT_TRUE(lose->playerCoins->ActiveSelf());
    // The buttons can be pressed once the dialog has finished opening, so they are checked after
    // this wait, unlike the texts above.
    ASSERT_NE(StepUntilOpen(ViewName::LoseDialog), nullptr);
    EXPECT_TRUE(Offered(lose->buttonContinue) && Offered(lose->buttonViewAds));
    EXPECT_FALSE(Offered(lose->buttonLoseIt));
    // Giving up is offered late: its button starts to fade in after three seconds and can be
    // pressed when the fade is over.
    Wait(3.0 + GameLoseDialog::LOSE_IT_FADE_DURATION);
    EXPECT_TRUE(Offered(lose->buttonLoseIt));
    // More than three of the ten seconds are gone, so the ring must be below 7/10.
    EXPECT_LT(lose->ringImage->fillAmount, 0.7f);
    ASSERT_TRUE(StepUntil([&] { return lose->Timer() <= 1; }));
    // One more frame lets the text follow the timer. With at most a second left it still reads
    // "1", not "0".
    Step();
    EXPECT_EQ(Seconds(lose), "1");
    ASSERT_TRUE(StepUntilNotified("GameReplayLevel"));
    EXPECT_EQ(AdsAsked().back(), "lose_dialog_restart");
    EXPECT_TRUE(StepUntilLogged("Start type replay_game"));
    // The loss was in stage index 1, but a countdown that runs out starts the level again at index
    // 0.
    EXPECT_EQ(CurrentLevel()->currentStageIndex, 0);
}

TEST_F(LoseDialogTest, AFirstStageLossOnlyCountsThreeSecondsAndRestarts) {
    GameLoseDialog* lose = LoseInTheFirstStage();
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(Seconds(lose), "3");
    EXPECT_FALSE(lose->playerCoins->ActiveSelf());
    // The three buttons are still part of the dialog but fully transparent, since this loss has
    // nothing to offer.
    for (const auto* group :
         {&lose->buttonContinueCanvasGroup, &lose->buttonViewAdsCanvasGroup, &lose->buttonLoseItCanvasGroup})
        EXPECT_EQ((*group)->alpha, 0);
    // The two waits enclose the three seconds: no replay after 2.5, then one within a further
    // second.
    Wait(2.5);
    EXPECT_FALSE(Notifications().Contains("GameReplayLevel"));
    EXPECT_FALSE(Offered(lose->buttonLoseIt));
    ASSERT_TRUE(StepUntilNotified("GameReplayLevel", 1.0));
    EXPECT_EQ(AdsAsked().back(), "lose_dialog_restart");
    EXPECT_TRUE(StepUntilClosed(ViewName::LoseDialog));
}

// A starting balance, whether it buys the continue, and the coins that must be left.
struct CoinsCase {
    int balance;
    bool continues;
    int left;
};

TEST_F(LoseDialogTest, GoingOnForCoinsNeedsThePriceAndSpendsIt) {
    // The price is 200: a balance of 199 is refused and kept, 200 is just enough and leaves 0, and
    // 450 leaves 250.
    for (CoinsCase c : {CoinsCase{199, false, 199}, CoinsCase{200, true, 0}, CoinsCase{450, true, 250}}) {
        GameLoseDialog* lose = LoseInTheSecondStage(c.balance);
        ASSERT_NE(lose, nullptr);
        ASSERT_NE(StepUntilOpen(ViewName::LoseDialog), nullptr);
        Tap(lose->buttonContinue.Get());
        EXPECT_EQ(Coins(), c.left) << c.balance;
        EXPECT_EQ(Notifications().Contains("GameContinueLevel"), c.continues) << c.balance;
        EXPECT_EQ(Analytics().CallsOf("LoseDialogContinueCoins").size(), c.continues ? 1u : 0u) << c.balance;
        // After a refusal the dialog stays open, so the checks of going on do not apply.
        if (!c.continues) continue;
        EXPECT_EQ(lose->playerCoinsText->GetText(), std::to_string(c.left));
        EXPECT_TRUE(StepUntilClosed(ViewName::LoseDialog));
        // The lost stage is played again from its intro.
        EXPECT_TRUE(StepUntilNotified("GameShowAnswers(3 answers)"));
        // Index 1 is the second stage: paying keeps the progress that a replay would lose.
        EXPECT_EQ(CurrentLevel()->currentStageIndex, 1);
    }
}

TEST_F(LoseDialogTest, GoingOnForAVideoHoldsTheCountdownWhileItPlays) {
    GameLoseDialog* lose = LoseInTheSecondStage();
    ASSERT_NE(lose, nullptr);
    ASSERT_NE(StepUntilOpen(ViewName::LoseDialog), nullptr);
    // Without a loaded video the tap would bring an alert instead of an ad.
    ASSERT_TRUE(StepUntilAdsLoaded());
    Tap(lose->buttonViewAds.Get());
    EXPECT_EQ(Analytics().CallsOf("AddContinueLevelFree"), std::vector<std::string>{"AddContinueLevelFree()"});
    EXPECT_EQ(AdsAsked().back(), "add_continue_level_free");
    // The offer is locked while its video plays, so it cannot be taken twice.
    EXPECT_FALSE(lose->buttonViewAds->interactable);
    EXPECT_TRUE(Ads().IsVideoPlaying());
    const float timer = lose->Timer();
    Wait(0.8);
    // The countdown must stand still for the whole 0.8 seconds, or it could replay the level
    // behind the video.
    EXPECT_FLOAT_EQ(lose->Timer(), timer);
    WatchVideo();
    EXPECT_TRUE(Notifications().Contains("GameContinueLevel"));
    EXPECT_FALSE(Notifications().Contains("GameReplayLevel"));
    EXPECT_TRUE(StepUntilClosed(ViewName::LoseDialog));
    EXPECT_TRUE(StepUntilNotified("GameShowAnswers(3 answers)"));
}

// A tap on the video opens the advertiser's page; the video still covers the game, so the countdown and the
// music wait for its close, and the continue it pays for still comes.
TEST_F(LoseDialogTest, AVideoTappedOnTheWayStillHoldsTheCountdownAndTheMusicAndPaysTheContinue) {
    GameLoseDialog* lose = LoseInTheSecondStage();
    ASSERT_NE(lose, nullptr);
    ASSERT_NE(StepUntilOpen(ViewName::LoseDialog), nullptr);
    ASSERT_TRUE(StepUntilAdsLoaded());
    Tap(lose->buttonViewAds.Get());
    ASSERT_TRUE(AdNetwork().IsShowingAd());
    Tap(AdNetwork().Views().Card());
    EXPECT_TRUE(Log().Contains("BuiltInAdNetwork: rewarded clicked"));
    // The time is read after the tap on the ad, so the check covers the stretch in which the
    // advertiser's page has been opened.
    const float timer = lose->Timer();
    Wait(0.8);
    EXPECT_FLOAT_EQ(lose->Timer(), timer);
    EXPECT_TRUE(Ads().IsVideoPlaying());
    EXPECT_TRUE(Controller().IsGamePaused());
    EXPECT_FALSE(core::App::Get<services::audio::IMusicService>()->IsEnabled());
    WatchVideo();
    EXPECT_TRUE(Notifications().Contains("GameContinueLevel"));
    EXPECT_FALSE(Notifications().Contains("GameReplayLevel"));
    EXPECT_TRUE(StepUntilClosed(ViewName::LoseDialog));
    EXPECT_TRUE(StepUntilNotified("GameShowAnswers(3 answers)"));
    EXPECT_TRUE(core::App::Get<services::audio::IMusicService>()->IsEnabled());
    // The whole watch is reported once, with "clicked" as its result, although the video was also
    // seen to its end.
    EXPECT_EQ(Analytics().CallsOf("VideoAdsWatch"),
              std::vector<std::string>{"VideoAdsWatch(add_continue_level_free, rewarded, clicked, False)"});
}

TEST_F(LoseDialogTest, WithoutAVideoTheOfferStaysAndTheCountdownGoesOn) {
    // A fill rate of 0 means the network never has a video to give.
    GameLoseDialog* lose = LoseInTheSecondStage(0, engine::BuiltInAdNetworkSettings{.fillRate = 0, .seed = 7});
    ASSERT_NE(lose, nullptr);
    ASSERT_NE(StepUntilOpen(ViewName::LoseDialog), nullptr);
    EXPECT_TRUE(LooksUnavailable(lose->viewAdsOffer.Get()));
    Tap(lose->buttonViewAds.Get());
    // An offer without a video looks grey but still takes taps, since the tap is what brings up
    // the explanation.
    EXPECT_TRUE(lose->buttonViewAds->interactable);
    EXPECT_NE(Open(ViewName::Alert), nullptr);  // the player is told the video is not ready
    const float timer = lose->Timer();
    Wait(1);
    // A second has passed; the tenth of slack allows for the length of the steps.
    EXPECT_LT(lose->Timer(), timer - 0.9f);
}

TEST_F(LoseDialogTest, AVideoClosedWithoutItsRewardLetsTheCountdownRunOn) {
    GameLoseDialog* lose = LoseInTheSecondStage();
    ASSERT_NE(lose, nullptr);
    ASSERT_NE(StepUntilOpen(ViewName::LoseDialog), nullptr);
    ASSERT_TRUE(StepUntilAdsLoaded());
    Tap(lose->buttonViewAds.Get());
    // Half a second is too short to earn the reward, so closing here counts as closed early.
    Wait(0.5);
    CloseVideo();
    Step();
    EXPECT_EQ(lose->VideoStage(), RewardedVideoOffer::Stage::ClosedEarly);
    EXPECT_TRUE(LooksUnavailable(lose->viewAdsOffer.Get()));
    // Twelve seconds are more than the full countdown of ten, so the replay must come within them
    // if the timer runs again.
    ASSERT_TRUE(StepUntilNotified("GameReplayLevel", 12));
    EXPECT_FALSE(Notifications().Contains("GameContinueLevel"));
}

struct RefusedCase {
    const char* name;
    int coins;
    bool closeAVideoFirst;
    const char* offer;  // the path of the offer tapped, below the panel
    const char* reason;
};

// An offer the player cannot take looks so, and a tap on it says why, in a line above it for a moment, with
// the error sound: the level does not go on, no video is asked for, and the countdown runs on.
TEST_F(LoseDialogTest, AnOfferThePlayerCannotTakeLooksUnavailableAndSaysWhyWhenTapped) {
    // One coin short of the price refuses the first case. The second has 500, so its coin offer
    // stays good and the closed video is the one reason for a refusal.
    for (const RefusedCase& c :
         {RefusedCase{"too few coins", 199, false, "ContinueCoins", "Not enough coins"},
          RefusedCase{"a video closed too soon", 500, true, "ContinueVideo", "The video was closed too soon"}}) {
        SCOPED_TRACE(c.name);
        GameLoseDialog* lose = LoseInTheSecondStage(c.coins);
        ASSERT_NE(lose, nullptr);
        ASSERT_NE(StepUntilOpen(ViewName::LoseDialog), nullptr);
        ASSERT_TRUE(StepUntilAdsLoaded());
        Step();
        if (c.closeAVideoFirst) {
            Tap(lose->buttonViewAds.Get());
            CloseVideo();
            Step();
        }
        const std::string path = std::string("SafeArea/Panel/") + c.offer;
        auto* offer = Find(lose, path)->GetComponent<OfferButton>();
        // The offer not under test must keep its normal face, which shows that a refusal greys its
        // own button and not both.
        OfferButton* other =
            offer == lose->viewAdsOffer.Get() ? lose->continueCoinsOffer.Get() : lose->viewAdsOffer.Get();
        EXPECT_TRUE(LooksUnavailable(offer));
        EXPECT_FALSE(LooksUnavailable(other));
        EXPECT_FALSE(offer->IsReasonShown());
        // The second case has already asked for a video, so the number of requests is compared
        // before and after the tap, not with zero.
        const size_t asked = AdsAsked().size();
        Tap(offer);
        EXPECT_TRUE(offer->IsReasonShown());
        EXPECT_EQ(TextOf(lose, path + "/Reason/Text"), c.reason);
        const std::vector<std::string> sounds = Sounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), "error"), sounds.end());
        EXPECT_EQ(AdsAsked().size(), asked);
        EXPECT_FALSE(Ads().IsVideoPlaying());
        EXPECT_EQ(Coins(), c.coins);
        const float timer = lose->Timer();
        Wait(OfferButton::REASON_DURATION + OfferButton::REASON_FADE_DURATION);
        EXPECT_FALSE(offer->IsReasonShown());
        // The reason is on view for more than two seconds with its fade, and the countdown has to
        // run through all of it.
        EXPECT_LT(lose->Timer(), timer - 2);
        EXPECT_FALSE(Notifications().Contains("GameContinueLevel"));
    }
}

// A video the network cannot display is told about by the ads service's alert and offered again.
TEST_F(LoseDialogTest, AVideoThatFailsToDisplayIsOfferedAgain) {
    GameLoseDialog* lose =
        LoseInTheSecondStage(0, engine::BuiltInAdNetworkSettings{.displayFailureRate = 1, .seed = 7});
    ASSERT_NE(lose, nullptr);
    ASSERT_NE(StepUntilOpen(ViewName::LoseDialog), nullptr);
    ASSERT_TRUE(StepUntilAdsLoaded());
    Tap(lose->buttonViewAds.Get());
    ASSERT_NE(StepUntilOpen(ViewName::Alert, 2), nullptr);
    // A failed display is not the player's doing, so the stage goes back to Offered and not to
    // ClosedEarly, which would close the offer.
    EXPECT_EQ(lose->VideoStage(), RewardedVideoOffer::Stage::Offered);
    EXPECT_TRUE(lose->buttonViewAds->interactable);
    ASSERT_TRUE(StepUntil([&] { return lose->viewAdsOffer->IsAvailable(); }, 5));
    EXPECT_FALSE(lose->viewAdsOffer->IsReasonShown());
}

TEST_F(LoseDialogTest, GivingUpAsksForItsInterstitialAndReplaysTheLevel) {
    GameLoseDialog* lose = LoseInTheSecondStage();
    ASSERT_NE(lose, nullptr);
    // The tenth of a second on top makes sure the fade is over, since the button takes no tap
    // before that.
    Wait(3.0 + GameLoseDialog::LOSE_IT_FADE_DURATION + 0.1);
    Tap(lose->buttonLoseIt.Get());
    EXPECT_EQ(AdsAsked().back(), "lose_dialog_lose_it");
    EXPECT_TRUE(Notifications().Contains("GameReplayLevel"));
    EXPECT_NE(Analytics().CallsOf("LevelFinish").back().find("lose"), std::string::npos);
    EXPECT_TRUE(StepUntilClosed(ViewName::LoseDialog));
    // The wait outlasts the ten-second countdown: after giving up it must not run out as well and
    // replay the level a second time.
    Wait(12);
    EXPECT_EQ(Notifications().Count("GameReplayLevel"), 1u);
}

}  // namespace
}  // namespace screens
