/*
 * Drives the built-in ad network through the life of its ads, on an engine whose clock moves only
 * as frames are stepped, and checks the events raised and the views shown. AdNetworkRig owns the
 * engine, configures the network found as the current mediation and writes its events down as
 * text. A test then initialises, loads, waits out the latency, shows and taps. Views change at
 * once on a show, while events wait for the next frame, so a step comes before events are checked.
 * Forced faults, run seeds and the safe area outlive a rig and have to be put back.
 */
#include "engine/platform/ads/BuiltInAdNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/RunSeeds.h"
#include "engine/platform/Device.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/ScopedContentRoot.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

// The step of each frame; Seconds turns durations into a number of these.
constexpr double FRAME = 1.0 / 30.0;
// Each format has an id of its own, so a recorded unit tells which ad it belongs to, and the log
// test at the end can search for all three.
const std::string INTERSTITIAL = "0123456789abcdef";
const std::string REWARDED = "fedcba9876543210";
const std::string BANNER = "00112233445566ff";

// Words a game could give the network, in English.
std::string EnglishWords(AdText text) {
    // There is no default, so a compiler that warns about unhandled enumerators points here when
    // AdText gains one.
    switch (text) {
        case AdText::Label:
            return "Advertisement";
        case AdText::Headline:
            return "Fabula";
        case AdText::InterstitialTagline:
            return "A story in every choice.";
        case AdText::RewardedTagline:
            return "Watch to the end for your reward.";
        case AdText::CloseCountdown:
            // The network puts the whole seconds left in place of {0}, as in "You can close this
            // in 3".
            return "You can close this in {0}";
        case AdText::RewardCountdown:
            return "Reward in {0}";
        case AdText::RewardEarned:
            return "Reward earned";
        case AdText::BannerTag:
            return "Ad";
        case AdText::BannerLine:
            return "Fabula: new stories weekly";
    }
    return "";
}

// The words on a shown part of the views ("" when it is not there).
std::string WordsOf(const ui::RectTransform* root, const std::string& path) {
    // Each link of the chain may be null: no root, no such part, or a part without a Text
    // component all give the empty string.
    const Transform* found = root ? root->Find(path) : nullptr;
    const ui::Text* text = found ? found->GetGameObject()->GetComponent<ui::Text>() : nullptr;
    return text ? text->GetText() : std::string();
}

// One engine with the built-in network, every event it raises written down
// as "format kind" (or "initialised"); its words are EnglishWords unless told otherwise.
class AdNetworkRig {
public:
    explicit AdNetworkRig(BuiltInAdNetworkSettings settings = {}, AdTextSource words = EnglishWords) {
        // The engine member is already built when this body runs, so a current mediation exists.
        // The pointer form of the cast gives null for another kind of network, and the lines below
        // rely on it being the built-in one.
        _network = dynamic_cast<BuiltInAdNetwork*>(&AdMediation::Current());
        _network->Configure(settings);
        _network->SetTextSource(std::move(words));
        _network->onSdkInitialized.AddListener([this] { events.push_back("initialised"); });
        // Subscribes to 3 formats times 7 kinds, 21 listeners in all, so an event a test does not
        // expect lands in the list too and breaks the comparison.
        for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
            for (AdEventKind kind :
                 {AdEventKind::Loaded, AdEventKind::LoadFailed, AdEventKind::Displayed, AdEventKind::DisplayFailed,
                  AdEventKind::Hidden, AdEventKind::Clicked, AdEventKind::RewardReceived})
                _network->EventsOf(format).For(kind).AddListener([this, format, kind](const std::string& unit) {
                    // "initialised" goes into events alone, so the two lists do not share indexes;
                    // a test reads the latest unit with back().
                    events.push_back(std::string(AdFormatName(format)) + " " + AdEventKindName(kind));
                    units.push_back(unit);
                });
    }

    BuiltInAdNetwork& Network() { return *_network; }
    void Step(int frames = 1) { _engine.StepFrames(frames, FRAME); }
    // Rounds up and adds a spare frame, so that at least the asked time passes despite rounding:
    // 0.6 s is about 18 frames and steps at least 19.
    void Seconds(double seconds) { Step(static_cast<int>(std::ceil(seconds / FRAME)) + 1); }
    // The step lets the initialisation event arrive, so tests that clear the list afterwards do
    // not meet it later.
    void Initialise() {
        _network->InitializeSdk();
        Step();
    }
    // Presses and releases at one point with no frame between, then steps so the tap's effects
    // arrive. A null rect fails the test but returns only from here, and the caller goes on.
    void Tap(const ui::RectTransform* rect) {
        ASSERT_NE(rect, nullptr);
        Vector2 at = ui::RectCenterOnScreen(rect);
        ui::EventSystem::Current().PointerDown(at);
        ui::EventSystem::Current().PointerUp(at);
        Step();
    }
    Engine& GetEngine() { return _engine; }

    // Declared before the engine and therefore destroyed after it: a listener called while the
    // engine shuts down would still find both lists alive.
    std::vector<std::string> events;
    std::vector<std::string> units;

private:
    // Members are built in this order, before the constructor's body looks the network up. The
    // manual clock keeps the tests free of real waiting.
    Engine _engine{std::make_unique<ManualClock>()};
    BuiltInAdNetwork* _network = nullptr;
};

using Events = std::vector<std::string>;

TEST(BuiltInAdNetworkTest, AnInterstitialLoadsShowsAndClosesOnceItsCloseButtonIsThere) {
    AdNetworkRig rig;
    BuiltInAdNetwork& network = rig.Network();
    rig.Initialise();
    EXPECT_TRUE(network.IsInitialized());
    network.LoadInterstitial(INTERSTITIAL);
    // The default load latency is 0.5 s: 0.4 s and the spare frame still fall short of it, and the
    // further 0.2 s passes it.
    rig.Seconds(0.4);
    EXPECT_FALSE(network.IsInterstitialReady(INTERSTITIAL));
    rig.Seconds(0.2);
    EXPECT_TRUE(network.IsInterstitialReady(INTERSTITIAL));

    network.ShowInterstitial(INTERSTITIAL);
    EXPECT_EQ(rig.events, (Events{"initialised", "interstitial loaded"}));  // events wait for the next frame
    rig.Step();
    EXPECT_EQ(rig.events.back(), "interstitial displayed");
    // An ad is used up by being shown; the next show needs a new load.
    EXPECT_FALSE(network.IsInterstitialReady(INTERSTITIAL));
    ASSERT_NE(network.Views().Card(), nullptr);
    EXPECT_EQ(network.Views().CloseButton(), nullptr);
    EXPECT_EQ(network.Views().Caption(), "You can close this in 3");

    network.Close();  // too early: nothing to press yet
    // Counting the spare frames, about 2.6 s have passed since the show and the button is still
    // missing; the next half second brings the total to about 3.1 s, past the delay of 3.
    rig.Seconds(2.5);
    EXPECT_EQ(network.Views().CloseButton(), nullptr);
    rig.Seconds(0.5);
    rig.Tap(network.Views().CloseButton());
    rig.Step();
    EXPECT_EQ(rig.events,
              (Events{"initialised", "interstitial loaded", "interstitial displayed", "interstitial hidden"}));
    EXPECT_EQ(rig.units.back(), INTERSTITIAL);
    EXPECT_FALSE(network.IsShowingAd());
    EXPECT_EQ(network.Views().Card(), nullptr);
}

TEST(BuiltInAdNetworkTest, TappingTheCardIsAClickAndTheAdStaysUntilClosed) {
    // Without a delay the close button is there from the start, so the test can tap the card and
    // then the button with no wait between.
    AdNetworkRig rig({.interstitialCloseDelay = 0});
    rig.Initialise();
    rig.Network().LoadInterstitial(INTERSTITIAL);
    rig.Seconds(0.6);
    rig.Network().ShowInterstitial(INTERSTITIAL);
    rig.Step();
    rig.Tap(rig.Network().Views().Card());
    rig.Step();
    EXPECT_EQ(rig.events.back(), "interstitial clicked");
    EXPECT_TRUE(rig.Network().IsShowingAd());
    rig.Tap(rig.Network().Views().CloseButton());
    rig.Step();
    EXPECT_EQ(rig.events.back(), "interstitial hidden");
}

TEST(BuiltInAdNetworkTest, ARewardedVideoPaysOnlyWhenItsCountdownEnds) {
    // Both cases run the same 5-second video and differ in when it is closed: after 2 s there is
    // no reward, and after 6 s the reward comes before the hidden event.
    struct Case {
        double closeAfter;
        Events events;
    };
    const Case cases[] = {
        {2.0, {"rewarded displayed", "rewarded hidden"}},
        {6.0, {"rewarded displayed", "rewarded reward received", "rewarded hidden"}},
    };
    for (const Case& c : cases) {
        AdNetworkRig rig({.rewardedDuration = 5});
        rig.Initialise();
        rig.Network().LoadRewardedAd(REWARDED);
        rig.Seconds(0.6);
        ASSERT_TRUE(rig.Network().IsRewardedAdReady(REWARDED));
        // Drops the initialisation and load events, so the expected lists begin with the show.
        rig.events.clear();
        rig.Network().ShowRewardedAd(REWARDED);
        // Read without a step: the card and its caption are built by the show call itself, though
        // the displayed event is still waiting.
        EXPECT_EQ(rig.Network().Views().Caption(), "Reward in 5");
        EXPECT_NE(rig.Network().Views().CloseButton(), nullptr);  // it can be closed at any time
        rig.Seconds(c.closeAfter);
        rig.Tap(rig.Network().Views().CloseButton());
        rig.Step();
        EXPECT_EQ(rig.events, c.events) << c.closeAfter;
    }
}

// The engine has no words of its own: every one on the card and the banner comes from the source the game
// sets, asked when the view is built, so a language switched meanwhile shows on the next ad.
TEST(BuiltInAdNetworkTest, TheWordsOnTheCardAndTheBannerComeFromTheGamesTextSource) {
    // Leaves the words the test does not look at empty through the default branch.
    auto russian = [](AdText text) -> std::string {
        switch (text) {
            case AdText::Label:
                return "Реклама";
            case AdText::RewardedTagline:
                return "Досмотрите до конца, чтобы получить награду.";
            case AdText::RewardCountdown:
                return "Награда через {0}";
            case AdText::BannerTag:
                return "Реклама";
            case AdText::BannerLine:
                return "Фабула: новые истории каждую неделю";
            default:
                return "";
        }
    };
    struct Case {
        const char* name;
        AdTextSource words;
        const char* label;
        const char* tagline;
        const char* caption;
        const char* bannerLine;
    };
    // A null source is allowed: the card and the banner are still built, with no words on them.
    const Case cases[] = {
        {"no source", nullptr, "", "", "", ""},
        {"Russian", russian, "Реклама", "Досмотрите до конца, чтобы получить награду.", "Награда через 5",
         "Фабула: новые истории каждую неделю"},
    };
    for (const Case& c : cases) {
        AdNetworkRig rig({.rewardedDuration = 5}, c.words);
        rig.Initialise();
        rig.Network().LoadRewardedAd(REWARDED);
        rig.Network().CreateBanner(BANNER, BannerPosition::BottomCenter);
        rig.Network().ShowBanner(BANNER);
        rig.Seconds(0.6);
        rig.Network().ShowRewardedAd(REWARDED);
        const ui::RectTransform* card = rig.Network().Views().Card();
        ASSERT_NE(card, nullptr) << c.name;
        EXPECT_EQ(WordsOf(card, "Label"), c.label) << c.name;
        EXPECT_EQ(WordsOf(card, "Tagline"), c.tagline) << c.name;
        EXPECT_EQ(rig.Network().Views().Caption(), c.caption) << c.name;
        EXPECT_EQ(WordsOf(rig.Network().Views().Banner(), "Line"), c.bannerLine) << c.name;
    }

    // The source is replaced after the ad has loaded and before it is shown, so the new caption
    // proves that the words are not fetched with the load.
    AdNetworkRig rig({.interstitialCloseDelay = 3});
    rig.Initialise();
    rig.Network().LoadInterstitial(INTERSTITIAL);
    rig.Seconds(0.6);
    rig.Network().SetTextSource([](AdText text) { return text == AdText::CloseCountdown ? "Закрыть через {0}" : ""; });
    rig.Network().ShowInterstitial(INTERSTITIAL);
    EXPECT_EQ(rig.Network().Views().Caption(), "Закрыть через 3");
}

// At 2340x1080 with a notch and rounded corners (132 pixels each side) and a system bar (63 at the bottom):
// the backdrop fills the screen, while the card's words and close button and the whole banner keep clear of
// the insets, at the same sizes as without them; the insets are followed as they change.
TEST(BuiltInAdNetworkTest, TheCardsContentsAndTheBannerKeepInsideTheSafeArea) {
    // One case has insets at the sides and the bottom, one at the top and the bottom, and one has
    // none, so the last shows the plain layout.
    struct Case {
        int width, height;
        SafeAreaInsets insets;
    };
    // Corners 0 and 2 are opposite ones, which is enough to span the rectangle on the screen.
    auto onScreen = [](const ui::Canvas* canvas, const ui::RectTransform* rect) {
        Vector3 corners[4];
        rect->GetWorldCorners(corners);
        return Rect::MinMax(canvas->WorldToScreen(corners[0]), canvas->WorldToScreen(corners[2]));
    };
    // Allows half a pixel on each side, so scaled positions that are not whole pixels do not fail
    // the test.
    auto inside = [](const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.Max().x <= outer.Max().x + 0.5f &&
               inner.Max().y <= outer.Max().y + 0.5f;
    };
    for (const Case& c : {Case{2340, 1080, {132, 0, 132, 63}}, Case{1280, 576, {0, 40, 0, 20}}, Case{1280, 720, {}}}) {
        const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height);
        AdNetworkRig rig({.interstitialCloseDelay = 0});
        // The size and the insets are set before the views exist; the second half of the loop
        // covers insets that change while they are shown.
        Renderer::Current().Resize(c.width, c.height);
        Device::SetSafeArea(c.insets);
        rig.Initialise();
        rig.Network().LoadInterstitial(INTERSTITIAL);
        rig.Network().CreateBanner(BANNER, BannerPosition::BottomCenter);
        rig.Network().ShowBanner(BANNER);
        rig.Seconds(0.6);
        rig.Network().ShowInterstitial(INTERSTITIAL);
        rig.Step();
        const BuiltInAdViews& views = rig.Network().Views();
        ui::Canvas* canvas = views.Canvas();
        // Positions and the scale are read after this, so they belong to the new screen size.
        canvas->RefreshLayout();
        const float scale = canvas->CurrentScaleFactor();
        const Rect screen(0, 0, static_cast<float>(c.width), static_cast<float>(c.height));
        // Screen y grows upwards, so the bottom inset gives the lower edge. At 2340x1080 the safe
        // area starts at (132, 63) and measures 2076 by 1017.
        const Rect safe(static_cast<float>(c.insets.left), static_cast<float>(c.insets.bottom),
                        static_cast<float>(c.width - c.insets.left - c.insets.right),
                        static_cast<float>(c.height - c.insets.top - c.insets.bottom));
        const Rect backdrop = onScreen(canvas, static_cast<const ui::RectTransform*>(views.Card()->Find("Backdrop")));
        // The arguments are the other way round from the checks below: the screen has to lie
        // within the backdrop, which may be larger.
        EXPECT_TRUE(inside(screen, backdrop)) << where << ": the backdrop leaves part of the screen uncovered";
        for (const char* part : {"Label", "Tagline", "Caption"})
            EXPECT_TRUE(inside(onScreen(canvas, static_cast<const ui::RectTransform*>(views.Card()->Find(part))), safe))
                << where << ": " << part;
        const Rect close = onScreen(canvas, views.CloseButton());
        EXPECT_TRUE(inside(close, safe)) << where << ": the close button";
        // The gap to the safe area's right edge is 16 canvas units, so it grows with the canvas
        // scale as the button does.
        EXPECT_NEAR(safe.Max().x - close.Max().x, 16 * scale, 0.5f) << where;
        EXPECT_NEAR(close.width, BuiltInAdViews::CLOSE_BUTTON_SIZE * scale, 0.5f) << where;
        const Rect banner = onScreen(canvas, views.Banner());
        EXPECT_TRUE(inside(banner, safe)) << where << ": the banner";
        EXPECT_NEAR(banner.y, c.insets.bottom, 0.5f) << where << ": the banner stands on the system bar";
        EXPECT_NEAR(banner.width, BuiltInAdViews::BANNER_WIDTH * scale, 0.5f) << where;
        EXPECT_NEAR(banner.x + banner.width / 2, safe.x + safe.width / 2, 0.5f) << where;

        // The insets go (the phone turned, the bar hidden): the banner comes down to the screen's edge.
        Device::SetSafeArea({});
        // The changed insets are picked up during a frame; without the step the views would be
        // measured where they stood before.
        rig.Step();
        canvas->RefreshLayout();
        EXPECT_NEAR(onScreen(canvas, views.Banner()).y, 0, 0.5f) << where;
        EXPECT_NEAR(onScreen(canvas, views.CloseButton()).Max().x, c.width - 16 * scale, 0.5f) << where;
    }
    Device::SetSafeArea({});
}

TEST(BuiltInAdNetworkTest, FaultsComeFromTheSettings) {
    struct Case {
        const char* name;
        BuiltInAdNetworkSettings settings;
        bool initialise;
        Events events;
    };
    // Rates of 0 and 1 leave nothing to chance, so the seed does not matter here. Showing an ad
    // that did not load raises a failed display of its own, which is why three cases end in the
    // same two events.
    const Case cases[] = {
        {"no fill", {.fillRate = 0}, true, {"interstitial load failed", "interstitial failed to display"}},
        {"loads failing", {.loadFailureRate = 1}, true, {"interstitial load failed", "interstitial failed to display"}},
        {"shows failing", {.displayFailureRate = 1}, true, {"interstitial loaded", "interstitial failed to display"}},
        {"load before initialisation", {}, false, {"interstitial load failed", "interstitial failed to display"}},
    };
    for (const Case& c : cases) {
        AdNetworkRig rig(c.settings);
        if (c.initialise) rig.Initialise();
        // Removes "initialised", which just some of the cases have, so the lists compare alike.
        rig.events.clear();
        rig.Network().LoadInterstitial(INTERSTITIAL);
        rig.Seconds(0.6);
        rig.Network().ShowInterstitial(INTERSTITIAL);
        rig.Step(2);
        EXPECT_EQ(rig.events, c.events) << c.name;
        EXPECT_FALSE(rig.Network().IsShowingAd()) << c.name;
        EXPECT_EQ(rig.Network().Views().Card(), nullptr) << c.name;
    }
}

// The launch option's fault wins over whatever the settings say, and ends with the run.
TEST(BuiltInAdNetworkTest, AForcedFaultOverridesTheSettings) {
    struct Case {
        const char* name;
        AdFault fault;
        float fillRate, loadFailureRate, displayFailureRate;
    };
    // A forced fault replaces one rate, with 0 for the fill and 1 for a failure, and leaves the
    // other two as the settings gave them.
    const Case cases[] = {
        {"none", AdFault::None, 0.5f, 0.25f, 0.125f},
        {"no-fill", AdFault::NoFill, 0, 0.25f, 0.125f},
        {"failed-loads", AdFault::FailedLoads, 0.5f, 1, 0.125f},
        {"failed-displays", AdFault::FailedDisplays, 0.5f, 0.25f, 1},
    };
    // These fractions are exact in binary, so the rates can be compared with EXPECT_EQ.
    const BuiltInAdNetworkSettings given{.fillRate = 0.5f, .loadFailureRate = 0.25f, .displayFailureRate = 0.125f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseAdFault(c.name), c.fault);
        EXPECT_EQ(AdFaultName(c.fault), c.name);
        // Has to come before the rig, whose constructor configures the network and so applies the
        // fault. It is taken back right after: the rig keeps the rates it got, and later tests
        // start without a fault.
        BuiltInAdNetwork::ForceFault(c.fault);
        AdNetworkRig rig(given);
        BuiltInAdNetwork::ForceFault(AdFault::None);
        EXPECT_EQ(rig.Network().Settings().fillRate, c.fillRate);
        EXPECT_EQ(rig.Network().Settings().loadFailureRate, c.loadFailureRate);
        EXPECT_EQ(rig.Network().Settings().displayFailureRate, c.displayFailureRate);
    }
    // The names are spelt with hyphens; an unknown spelling gives no value rather than
    // AdFault::None.
    EXPECT_EQ(ParseAdFault("no_fill"), std::nullopt);
}

TEST(BuiltInAdNetworkTest, ASecondAdWhileOneIsOnScreenFailsToDisplay) {
    AdNetworkRig rig;
    rig.Initialise();
    rig.Network().LoadInterstitial(INTERSTITIAL);
    rig.Network().LoadRewardedAd(REWARDED);
    rig.Seconds(0.6);
    rig.Network().ShowInterstitial(INTERSTITIAL);
    // Both ads are loaded, so the failure can come only from the screen being taken; the first ad
    // stays up.
    rig.Network().ShowRewardedAd(REWARDED);
    rig.Step();
    EXPECT_EQ(rig.events.back(), "rewarded failed to display");
    EXPECT_TRUE(rig.Network().IsShowingAd());
}

// Loads and shows a few rounds with partial rates; every event in order.
Events SeededRun(int seed) {
    // With these rates a load can find no fill or fail, and a loaded ad can still fail to display.
    // The zero close delay lets a round close its ad one frame after showing it.
    AdNetworkRig rig({.fillRate = 0.5f,
                      .loadFailureRate = 0.2f,
                      .displayFailureRate = 0.3f,
                      .interstitialCloseDelay = 0,
                      .seed = seed});
    rig.Initialise();
    for (int round = 0; round < 16; ++round) {
        rig.Network().LoadInterstitial(INTERSTITIAL);
        rig.Seconds(0.6);
        rig.Network().ShowInterstitial(INTERSTITIAL);
        rig.Step();
        // Called in every round, even when nothing was displayed; it clears the screen so that the
        // next round's show is not refused for an ad still up.
        rig.Network().Close();
        rig.Step();
    }
    return rig.events;
}

TEST(BuiltInAdNetworkTest, TheSameSeedGivesTheSameEvents) {
    Events first = SeededRun(7);
    EXPECT_EQ(SeededRun(7), first);
    // Two seeds could by chance give equal runs, so 7 and 8 are values known to differ here. A
    // change in how the network draws its random numbers may call for other seeds.
    EXPECT_NE(SeededRun(8), first);
    // Makes sure the comparison above covers each of the five outcomes and not just a uniform run,
    // such as one where all loads fail.
    for (const char* outcome : {"interstitial loaded", "interstitial load failed", "interstitial displayed",
                                "interstitial failed to display", "interstitial hidden"})
        EXPECT_NE(std::find(first.begin(), first.end(), outcome), first.end()) << outcome;
}

// A replay presets the run's seed: settings that leave it to the run (0) take it, and a
// seed fixed by the settings is kept and written down for the recording.
TEST(BuiltInAdNetworkTest, WithoutASeedOfItsOwnItTakesTheRunsSeed) {
    // Seeds written down by earlier tests in the process would otherwise still be there.
    RunSeeds::Reset();
    RunSeeds::Preset(BuiltInAdNetwork::SEED_NAME, 7);
    // The left run has no seed of its own and takes the preset 7, so it has to match a run whose
    // settings say 7.
    EXPECT_EQ(SeededRun(0), SeededRun(7));
    {
        AdNetworkRig rig({.seed = 0});
        EXPECT_EQ(rig.Network().Seed(), 7u);
    }
    {
        AdNetworkRig rig({.seed = 99});
        EXPECT_EQ(rig.Network().Seed(), 99u);
        // The recorded seed is now 99 and no longer the preset 7, so a recording holds what the
        // network really used.
        EXPECT_EQ(RunSeeds::Used().at(BuiltInAdNetwork::SEED_NAME), 99u);
    }
    // Without this the next network with seed 0 would pick up a seed left by this test.
    RunSeeds::Reset();
}

TEST(BuiltInAdNetworkTest, TheBannerSitsAtTheBottomCentreAt320By50PointsScaledToTheScreen) {
    struct Case {
        int width, height;
        float scale;  // the canvas's: log-space halfway between fitting the width and the height
    };
    // The canvas is designed for 1280x576. At 1920x1080 the width fits at 1.5 and the height at
    // 1.875, and the square root of their product, about 1.677, makes the 320-point banner some
    // 537 pixels wide.
    for (Case c : {Case{1280, 576, 1}, Case{2560, 1152, 2}, Case{1920, 1080, std::sqrt(1.5f * 1.875f)},
                   Case{1024, 768, std::sqrt(0.8f * (768.0f / 576))}}) {
        AdNetworkRig rig;
        Renderer::Current().Resize(c.width, c.height);
        rig.Initialise();
        rig.Network().CreateBanner(BANNER, BannerPosition::BottomCenter);
        rig.Network().ShowBanner(BANNER);  // shown before it is loaded: it appears once it is
        // Asking for the banner does not make a view yet; the later lookup, after the latency,
        // finds it without a second show.
        EXPECT_EQ(rig.Network().Views().Banner(), nullptr);
        rig.Seconds(0.6);
        const ui::RectTransform* banner = rig.Network().Views().Banner();
        ASSERT_NE(banner, nullptr);
        Vector3 corners[4];
        banner->GetWorldCorners(corners);
        const ui::Canvas* canvas = rig.Network().Views().Canvas();
        Vector2 low = canvas->WorldToScreen(corners[0]), high = canvas->WorldToScreen(corners[2]);
        EXPECT_NEAR(high.x - low.x, 320 * c.scale, 0.01f) << c.width;
        EXPECT_NEAR(high.y - low.y, 50 * c.scale, 0.01f) << c.width;
        EXPECT_NEAR((low.x + high.x) / 2, c.width / 2.0f, 0.01f) << c.width;
        EXPECT_NEAR(low.y, 0, 0.01f) << c.width;

        rig.Tap(banner);
        EXPECT_EQ(rig.events.back(), "banner clicked");
        // Hiding takes the view away at once, with no step, and raises no event: the final list
        // ends with the click.
        rig.Network().HideBanner(BANNER);
        EXPECT_EQ(rig.Network().Views().Banner(), nullptr);
        EXPECT_EQ(rig.events, (Events{"initialised", "banner loaded", "banner clicked"}));
    }
}

TEST(BuiltInAdNetworkTest, TheCardCoversEveryOtherCanvasAndTakesItsTaps) {
    AdNetworkRig rig({.interstitialCloseDelay = 0});
    auto* gameObject = GameObject::CreateWith<ui::RectTransform>("GameCanvas");
    // A high order for the game's own canvas, so the card has to be placed above even this one to
    // get the tap.
    gameObject->AddComponent<ui::Canvas>()->sortingOrder = 1000;
    auto* full = static_cast<ui::RectTransform*>(
        GameObject::CreateWith<ui::RectTransform>("Play", gameObject->GetTransform())->GetTransform());
    // Anchors at opposite corners with no extra size stretch the button over its whole canvas, so
    // its centre lies under the card.
    full->SetAnchors({0, 0}, {1, 1});
    full->SetSizeDelta({0, 0});
    full->GetGameObject()->AddComponent<ui::Image>();
    int gameTaps = 0;
    full->GetGameObject()->AddComponent<ui::Button>()->onClick.AddListener([&] { ++gameTaps; });

    rig.Initialise();
    rig.Network().LoadInterstitial(INTERSTITIAL);
    rig.Seconds(0.6);
    rig.Network().ShowInterstitial(INTERSTITIAL);
    rig.Step();
    // Aims at the game's button, but the card on top receives the tap and counts it as a click on
    // the ad.
    rig.Tap(full);
    EXPECT_EQ(gameTaps, 0);
    EXPECT_EQ(rig.events.back(), "interstitial clicked");
    rig.Network().Close();
    rig.Step();
    // The same tap gets through once the ad is closed, which proves the button works and that the
    // earlier zero was the card's doing.
    rig.Tap(full);
    EXPECT_EQ(gameTaps, 1);
}

TEST(BuiltInAdNetworkTest, AdsRunOnUnscaledTime) {
    AdNetworkRig rig({.rewardedDuration = 2});
    // Stops scaled time before anything starts, so both the load latency and the reward countdown
    // have to run on unscaled time to finish.
    rig.GetEngine().GetTime().SetTimeScale(0);
    rig.Initialise();
    rig.Network().LoadRewardedAd(REWARDED);
    rig.Seconds(0.6);
    rig.Network().ShowRewardedAd(REWARDED);
    rig.Seconds(2.1);
    EXPECT_EQ(rig.events.back(), "rewarded reward received");
}

TEST(BuiltInAdNetworkTest, ItsSettingsAssetIsReadAndOutOfRangeValuesAreNamed) {
    testsupport::TempDirectory content;
    // The settings file is written before the engine is built, as the network reads it on the way
    // up. AdNetworkRig is not used here, because it would configure the network over what was
    // read.
    std::filesystem::create_directories(content.Path() / "settings");
    std::ofstream(content.Path() / "settings" / "AdNetwork.json")
        << R"({"type": "engine::BuiltInAdNetworkSettings", "fillRate": 0.25, "loadLatency": -1, "seed": 99})";
    ScopedLogCapture log;
    {
        // Declared before the engine, so the content root stays in place until the engine is gone.
        testsupport::ScopedContentRoot root(content.Path());
        Engine engine(std::make_unique<ManualClock>());
        auto* network = dynamic_cast<BuiltInAdNetwork*>(&AdMediation::Current());
        ASSERT_NE(network, nullptr);
        EXPECT_FLOAT_EQ(network->Settings().fillRate, 0.25f);
        // A value out of range is replaced by its default alone; the fill rate and the seed from
        // the same file are kept.
        EXPECT_FLOAT_EQ(network->Settings().loadLatency, BuiltInAdNetworkSettings{}.loadLatency);
        EXPECT_EQ(network->Seed(), 99u);
    }
    EXPECT_TRUE(log->Contains(
        LogLevel::Error, "settings/AdNetwork.json: loadLatency must be at least 0, not -1; the default 0.5 is used"))
        << ::testing::PrintToString(log->Messages());
}

TEST(BuiltInAdNetworkTest, PlacementIdsNeverReachTheLog) {
    // Starts before the rig and outlives it, so messages from setting up and shutting down are
    // searched too.
    ScopedLogCapture log;
    {
        AdNetworkRig rig({.fillRate = 0.5f, .seed = 3});
        rig.Network().SetSdkKey(std::string(86, 'k'));
        // Loading before initialisation fails, which takes the ids through the messages of that
        // path as well.
        rig.Network().LoadInterstitial(INTERSTITIAL);
        rig.Initialise();
        for (const std::string& unit : {INTERSTITIAL, REWARDED}) {
            // Both ids are loaded in both formats, at a fill rate of one half, to give successes
            // and failures alike a chance to write a message.
            rig.Network().LoadInterstitial(unit);
            rig.Network().LoadRewardedAd(unit);
        }
        rig.Network().CreateBanner(BANNER, BannerPosition::BottomCenter);
        rig.Seconds(0.6);
        rig.Network().ShowInterstitial(INTERSTITIAL);
        rig.Network().ShowRewardedAd(REWARDED);
        rig.Step();
    }
    // With no messages the loop below would have nothing to check and would pass without proving
    // anything.
    ASSERT_FALSE(log->Messages().empty());
    for (const std::string& message : log->Messages())
        for (const std::string& secret : {INTERSTITIAL, REWARDED, BANNER, std::string(86, 'k')})
            EXPECT_EQ(message.find(secret), std::string::npos) << message;
}

}  // namespace
}  // namespace engine
