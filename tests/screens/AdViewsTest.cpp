// The built-in ad network's card and banner over the shipped game: their
// words are the game's texts, in the player's language, also after the
// language is switched; and on a tall phone they keep clear of its notch,
// corners and system bar.
#include <gtest/gtest.h>

#include <string>

#include "core/App.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/localization/ILocaleService.h"
#include "tests/screens/ScreensTestSupport.h"

namespace screens {
namespace {

// Boots the game to its first answers, brings the banner and then the video card up, and reads the
// words from the named children of each view. An ASSERT that fails inside a helper leaves only
// that helper, so the test body still runs on. That is why the word readers have to cope with a
// view that never appeared.
class AdViewsTest : public testing::ScreensTest {
protected:
    // The first answers, then the banner and a rewarded video the player asked for.
    void ShowTheBannerAndAVideo(game::testing::Boot boot) {
        StartAtFirstAnswers(std::move(boot));
        ASSERT_TRUE(StepUntilAdsLoaded());
        Settings().levelCountBannerAdDelay = 0;
        Ads().ShowBanner();
        ASSERT_TRUE(StepUntil([this] { return AdNetwork().Views().Banner() != nullptr; }));
        ShowAVideo();
    }
    void ShowAVideo() {
        // Waited for on every call, since a test may ask for a second video after the first was
        // watched.
        ASSERT_TRUE(StepUntil([this] { return Ads().IsRewardVideoReady(); }));
        ASSERT_TRUE(Ads().ShowVideo(true, "add_coins_after_level", {}, false));
        ASSERT_TRUE(StepUntil([this] { return AdNetwork().IsShowingAd(); }));
    }
    std::string CardWords(const char* part) { return WordsOf(AdNetwork().Views().Card(), part); }
    std::string BannerWords(const char* part) { return WordsOf(AdNetwork().Views().Banner(), part); }

private:
    // A null root, a missing child and a child without a Text all give an empty string, so the
    // comparison with the expected words fails instead of a null pointer being followed.
    static std::string WordsOf(const engine::ui::RectTransform* root, const char* part) {
        const engine::Transform* found = root ? root->Find(part) : nullptr;
        const auto* text = found ? found->GetGameObject()->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->GetText() : std::string();
    }
};

TEST_F(AdViewsTest, TheCardAndTheBannerSayTheGamesTextsInThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* label;
        const char* tagline;
        const char* caption;
        const char* bannerTag;
        const char* bannerLine;
    };
    // Each language gets a game of its own, stopped at the end of the pass before the next one
    // boots.
    for (const Case& c : {Case{"English", "Advertisement", "Watch to the end for your reward.", "Reward in 1", "Ad",
                               "Fabula: new stories weekly"},
                          Case{"Russian", "Реклама", "Досмотрите до конца, чтобы получить награду.", "Награда через 1",
                               "Реклама", "Fabula: истории каждую неделю"}}) {
        game::testing::Boot boot = testing::ScreensBoot();
        boot.language = c.language;
        ShowTheBannerAndAVideo(std::move(boot));
        EXPECT_EQ(CardWords("Label"), c.label) << c.language;
        EXPECT_EQ(CardWords("Tagline"), c.tagline) << c.language;
        // The caption carries a number, so it is read without stepping the game again once the ad
        // shows.
        EXPECT_EQ(AdNetwork().Views().Caption(), c.caption) << c.language;
        EXPECT_EQ(BannerWords("Tag"), c.bannerTag) << c.language;
        EXPECT_EQ(BannerWords("Line"), c.bannerLine) << c.language;
        Stop();
    }
}

TEST_F(AdViewsTest, TheNextAdSpeaksTheLanguageSwitchedTo) {
    ShowTheBannerAndAVideo(testing::ScreensBoot());
    WatchVideo();
    // With the first card gone, the words read further down can only come from the card of the
    // next video.
    EXPECT_EQ(AdNetwork().Views().Card(), nullptr);
    bool switched = false;
    // The switch reports its end through the callback, and the next video is asked for only after
    // that.
    core::App::Get<services::localization::ILocaleService>()->SetLanguage("Russian", [&] { switched = true; });
    ASSERT_TRUE(StepUntil([&] { return switched; }));
    ShowAVideo();
    EXPECT_EQ(CardWords("Label"), "Реклама");
    EXPECT_EQ(AdNetwork().Views().Caption(), "Награда через 1");
}

// 2340x1080 with a notch and rounded corners of 132 pixels each side and a system bar of 63 at the bottom.
TEST_F(AdViewsTest, OnATallPhoneTheCloseButtonAndTheBannerKeepClearOfTheInsets) {
    game::testing::Boot boot = testing::ScreensBoot();
    boot.width = 2340;
    boot.height = 1080;
    boot.draw = false;
    boot.safeArea = {132, 0, 132, 63};
    ShowTheBannerAndAVideo(std::move(boot));
    engine::ui::Canvas* canvas = AdNetwork().Views().Canvas();
    // Brings the layout up to date before any corner is measured.
    canvas->RefreshLayout();
    auto onScreen = [canvas](const engine::ui::RectTransform* rect) {
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so the two of them span the whole rectangle in
        // screen pixels.
        return engine::Rect::MinMax(canvas->WorldToScreen(corners[0]), canvas->WorldToScreen(corners[2]));
    };
    const engine::Rect close = onScreen(AdNetwork().Views().CloseButton());
    // The right edge may reach 2340 - 132 = 2208, with half a pixel allowed for rounding.
    EXPECT_LE(close.Max().x, 2340 - 132 + 0.5f);
    const engine::Rect banner = onScreen(AdNetwork().Views().Banner());
    EXPECT_GE(banner.y, 63 - 0.5f);
    // The side insets are equal, so the middle of the clear area, (132 + 2208) / 2 = 1170, is also
    // the middle of the screen.
    EXPECT_NEAR(banner.x + banner.width / 2, 2340 / 2.0f, 0.5f);
    Tap(AdNetwork().Views().CloseButton()->GetGameObject());
    EXPECT_FALSE(AdNetwork().IsShowingAd());
}

}  // namespace
}  // namespace screens
