// The main menu and the level list as a player uses them: play, the tiles of
// the catalogue with the pictures of the levels reached, a picked level, the
// way out, a list that opens where the player is, its bar and fades, and a
// list a finger flings to its end.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "core/GameSettings.h"
#include "engine/render/PlatformEvents.h"
#include "screens/GameLevelsList.h"
#include "screens/LevelListItem.h"
#include "tests/screens/ScreensTestSupport.h"
#include "ui/ScrollIndicator.h"

namespace screens {
namespace {

using core::ViewName;

// Drives the main menu and the level list through taps, swipes and the back key, then reads back
// views, sounds, log lines, notifications and ad requests. A test boots a game with StartAt,
// usually goes through the menu with OpenList, picks tiles by position with Tiles, and steps
// frames until the expected view opens or closes. Level indexes count from zero here, while tile
// labels, thumbnail paths and level_complete keys count from one. The view pointers belong to the
// running game, so they must not be used after Stop or once their view has closed.
class MainMenuAndLevelListTest : public testing::ScreensTest {
protected:
    // Works only for a start that shows the main menu, so with a level above 0. StartAt(0) goes
    // straight into the first level, and tests of that start open the list from the game screen
    // instead. Returns null when the menu never opens, which callers assert on before touching the
    // list.
    GameLevelsList* OpenList() {
        ui::BaseViewController* menu = StepUntilOpen(ViewName::MainMenuDialog);
        if (!menu) return nullptr;
        Tap(Find(menu, "SafeArea/Levels"));
        return StepUntilOpen<GameLevelsList>(ViewName::LevelsListDialog);
    }
    // Keeps the order of the container's children, which the tests rely on: index i is the level
    // with index i, and the last entry is the coming soon tile.
    std::vector<LevelListItem*> Tiles(GameLevelsList* list) {
        std::vector<LevelListItem*> tiles;
        for (engine::Transform* child : list->levelsListContainer->Children())
            tiles.push_back(child->GetGameObject()->GetComponent<LevelListItem>());
        return tiles;
    }
    static ui::ScrollIndicator* Indicator(GameLevelsList* list) {
        return list->GetGameObject()->GetComponentInChildren<ui::ScrollIndicator>();
    }
    static engine::ui::ScrollRect* Scroll(GameLevelsList* list) {
        return list->GetGameObject()->GetComponentInChildren<engine::ui::ScrollRect>();
    }
    // Whether the whole tile shows in the list's view, none of it cut by the view's edge.
    static bool WhollyInView(GameLevelsList* list, LevelListItem* tile) {
        // Corner 0 is a bottom corner and corner 1 a top one. Only heights are compared, as the
        // list scrolls vertically.
        engine::Vector3 view[4], corners[4];
        Scroll(list)->viewport->GetWorldCorners(view);
        static_cast<engine::ui::RectTransform*>(tile->GetTransform())->GetWorldCorners(corners);
        // Absorbs rounding in the layout: a tile 0.005 below the view's edge still counts as
        // inside, one 0.02 below it does not.
        constexpr float TOLERANCE = 0.01f;
        return corners[0].y >= view[0].y - TOLERANCE && corners[1].y <= view[1].y + TOLERANCE;
    }
    // Takes the number counted from one. Comparing the result with a tile's sprite compares
    // pointers, so it holds only while both loads of a path yield the same object.
    static std::shared_ptr<engine::Sprite> Thumbnail(int levelNumber) {
        return engine::Resources::Load<engine::Sprite>(core::GameSettings::GetLevelThumbnailPath(levelNumber));
    }
};

TEST_F(MainMenuAndLevelListTest, PlayStartsTheLevelBehindTheMenuAndClosesIt) {
    StartAt(1);
    ui::BaseViewController* menu = StepUntilOpen(ViewName::MainMenuDialog);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(TextOf(menu, "SafeArea/Play/Label"), "Play");
    Tap(Find(menu, "SafeArea/Play"));
    EXPECT_EQ(Sounds().front(), "tap");
    EXPECT_TRUE(Notifications().Contains("StartGameFromMainMenu"));
    EXPECT_TRUE(Log().Contains("Start type new_game"));
    EXPECT_TRUE(StepUntilClosed(ViewName::MainMenuDialog));
    EXPECT_NE(StepUntilOpen(ViewName::GameScreen), nullptr);
    EXPECT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    EXPECT_EQ(Controller().LevelIndex(), 1);
}

// The player's level (Level0007) is missing, and so is the fallback: behind the menu there is nothing, and
// play cannot build it either. The level shroud fades in over 0.1 s, quicker than the menu fades out.
TEST_F(MainMenuAndLevelListTest, PlayOverALevelThatCannotBeBuiltLeavesTheMenuUp) {
    StartAt(1, testing::ScreensBoot("settings/MissingLevel.json"));
    ui::BaseViewController* menu = StepUntilOpen(ViewName::MainMenuDialog);
    ASSERT_NE(menu, nullptr);
    const char* missing = "Level0007: there is no level template at Levels/Level0007 (nor at Levels/Level0000)";
    // This first report comes from the start itself, before any tap, so the count of 2 awaited
    // below can only be reached through play.
    ASSERT_EQ(Log().CountContaining(missing), 1u);
    // The old menu is destroyed once it has faded out. The Ref then tests false, where the raw
    // pointer would dangle.
    engine::Ref<ui::BaseViewController> first(menu);
    Tap(Find(menu, "SafeArea/Play"));
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "Level not loaded"));
    ASSERT_TRUE(StepUntil([&] { return Log().CountContaining(missing) == 2; }, 2));
    ASSERT_TRUE(first && first->IsClosing());  // the second failure came while it still faded out

    // A menu the player can use again, over nothing else.
    ui::BaseViewController* again = StepUntilOpen(ViewName::MainMenuDialog, 3);
    ASSERT_NE(again, nullptr);
    // Shows that the open menu is a new one and not the first one caught before it finished
    // closing.
    EXPECT_FALSE(first);
    EXPECT_TRUE(Pressable(Find(again, "SafeArea/Play")->GetComponent<engine::ui::Button>()));
    EXPECT_EQ(Open(ViewName::GameScreen), nullptr);
    EXPECT_EQ(CurrentLevel(), nullptr);
    EXPECT_FALSE(Controller().levelShroud->IsUp());
}

TEST_F(MainMenuAndLevelListTest, TheListOpensUpToTheFurthestLevelTicksTheCompletedAndEndsWithComingSoon) {
    game::testing::Boot boot = testing::ScreensBoot("settings/FiveLevels.json");
    boot.seed = [] {
        // The keys count from one: level 1 is tile 0, within reach, while level 4 is tile 3,
        // beyond the furthest index 2. That makes one completed tile open and one locked.
        engine::PlayerPrefs::SetInt("level_complete_1", 1);
        engine::PlayerPrefs::SetInt("level_complete_4", 1);
    };
    StartAt(2, boot);
    GameLevelsList* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Controller().IsGamePaused());
    std::vector<LevelListItem*> tiles = Tiles(list);
    // Five levels and the coming soon tile.
    ASSERT_EQ(tiles.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        const bool open = i <= 2;
        LevelListItem* tile = tiles[static_cast<size_t>(i)];
        EXPECT_EQ(tile->levelNumberText->GetText(), std::to_string(i + 1));
        EXPECT_EQ(tile->levelNumberGameObject->ActiveSelf(), open) << i;
        EXPECT_EQ(tile->lockIcon->ActiveSelf(), !open) << i;
        EXPECT_EQ(tile->itemButton->interactable, open) << i;
        EXPECT_EQ(tile->bgImage->Grayscale(), !open) << i;
        // Only an open tile shows its tick: level 4 is complete but locked.
        EXPECT_EQ(tile->checkMark->ActiveSelf(), i == 0) << i;
        // The levels reached and not completed yet are the ones to play.
        EXPECT_EQ(tile->currentMark->ActiveSelf(), i == 1 || i == 2) << i;
        // A reached level shows the picture of its scene; a locked one gives nothing of it away.
        EXPECT_EQ(tile->thumbnailImage->GetGameObject()->ActiveSelf(), open) << i;
        // For a locked tile the sprite itself must be null, not merely hidden.
        EXPECT_EQ(tile->thumbnailImage->sprite, open ? Thumbnail(i + 1) : nullptr) << i;
        EXPECT_FALSE(tile->comingSoonGameObject->ActiveSelf()) << i;
    }
    // Without this, a thumbnail that failed to load would compare equal to a tile's missing
    // sprite, null against null, and the loop would pass.
    ASSERT_NE(Thumbnail(1), nullptr);
    LevelListItem* soon = tiles.back();
    EXPECT_TRUE(soon->comingSoonGameObject->ActiveSelf());
    EXPECT_FALSE(soon->levelNumberGameObject->ActiveSelf() || soon->lockIcon->ActiveSelf() ||
                 soon->checkMark->ActiveSelf() || soon->currentMark->ActiveSelf() ||
                 soon->thumbnailImage->GetGameObject()->ActiveSelf());
    EXPECT_EQ(soon->bgImage->sprite, soon->bgSpriteDisabled);
    EXPECT_FALSE(Log().Contains("no picture"));
}

TEST_F(MainMenuAndLevelListTest, AReachedLevelWithoutItsPictureShowsItsNumberAndTheLogSaysWhatIsMissing) {
    StartAt(2, testing::ScreensBoot("settings/UnpicturedLevel.json"));
    GameLevelsList* list = OpenList();
    ASSERT_NE(list, nullptr);
    // The second place in this catalogue holds level 99, whose picture is missing. The tile still
    // reads "2", because the label follows the place in the list and not the level's own number.
    LevelListItem* tile = Tiles(list)[1];
    EXPECT_FALSE(tile->thumbnailImage->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(tile->levelNumberGameObject->ActiveSelf());
    EXPECT_EQ(tile->levelNumberText->GetText(), "2");
    EXPECT_TRUE(tile->itemButton->interactable);
    EXPECT_TRUE(Log().Contains("no picture at images/thumbnails/Level0099 for level 99"));
    // One missing picture does not cost the next tile its own.
    EXPECT_TRUE(Tiles(list)[2]->thumbnailImage->GetGameObject()->ActiveSelf());
}

// The list opens where the player is: the furthest level reached in view, the list's bar and fades telling
// what lies beyond the view's edges.
TEST_F(MainMenuAndLevelListTest, TheListOpensWithTheFurthestLevelReachedInView) {
    // With 30 levels, index 29 is the last one. Index 5 still fits the view of an unscrolled list,
    // 17 lies in the middle with more on both sides, and 29 brings the list to its end.
    const struct {
        int reached;
        bool atTop;
        bool atBottom;
    } cases[] = {{0, true, false}, {5, true, false}, {17, false, false}, {29, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reached);
        StartAt(c.reached, testing::ScreensBoot("settings/LongCatalogue.json"));
        GameLevelsList* list = c.reached == 0 ? nullptr : OpenList();
        // Level 0 starts without a menu, so the list is reached through the game screen's button,
        // once the first answers are shown.
        if (c.reached == 0) {
            ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
            Tap(Find(Open(ViewName::GameScreen), "SafeArea/Levels"));
            list = StepUntilOpen<GameLevelsList>(ViewName::LevelsListDialog);
        }
        ASSERT_NE(list, nullptr);
        std::vector<LevelListItem*> tiles = Tiles(list);
        ASSERT_EQ(tiles.size(), 31u);
        EXPECT_TRUE(WhollyInView(list, tiles[static_cast<size_t>(c.reached)]));
        // The container's y is 0 at the top of the list and grows as the list scrolls towards its
        // end.
        EXPECT_EQ(list->levelsListContainer->AnchoredPosition().y == 0, c.atTop);
        ui::ScrollIndicator* indicator = Indicator(list);
        EXPECT_TRUE(indicator->Scrolls());
        EXPECT_TRUE(indicator->bar->GetGameObject()->ActiveSelf());
        EXPECT_EQ(indicator->fadeTop->ActiveSelf(), !c.atTop);
        EXPECT_EQ(indicator->fadeBottom->ActiveSelf(), !c.atBottom);
        // The handle's edges run from 1 at the top of the bar to 0 at its bottom, so a list at its
        // start has its handle's top at about 1 and a list at its end has its bottom at about 0.
        EXPECT_EQ(indicator->HandleTop() > 0.999f, c.atTop);
        EXPECT_EQ(indicator->HandleBottom() < 0.001f, c.atBottom);
        // Ends this row's game, so that the next row boots with its own progress.
        Stop();
    }
}

TEST_F(MainMenuAndLevelListTest, AListThatFitsItsViewShowsNoBarAndNoFades) {
    StartAt(1, testing::ScreensBoot("settings/FourLevels.json"));
    GameLevelsList* list = OpenList();
    ASSERT_NE(list, nullptr);
    for (LevelListItem* tile : Tiles(list)) EXPECT_TRUE(WhollyInView(list, tile));
    ui::ScrollIndicator* indicator = Indicator(list);
    EXPECT_FALSE(indicator->Scrolls());
    EXPECT_FALSE(indicator->bar->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(indicator->fadeTop->ActiveSelf());
    EXPECT_FALSE(indicator->fadeBottom->ActiveSelf());
}

TEST_F(MainMenuAndLevelListTest, SwipingUpTheListReachesTheComingSoonTileAtItsEnd) {
    StartAt(1, testing::ScreensBoot("settings/LongCatalogue.json"));
    GameLevelsList* list = OpenList();
    ASSERT_NE(list, nullptr);
    LevelListItem* soon = Tiles(list).back();
    // If the tile were in view already, the loop below would not swipe at all and the test would
    // prove nothing.
    ASSERT_FALSE(WhollyInView(list, soon));
    ui::ScrollIndicator* indicator = Indicator(list);
    const float handle = indicator->HandleBottom();
    const engine::Vector2 centre =
        engine::ui::RectCenterOnScreen(static_cast<engine::ui::RectTransform*>(Scroll(list)->GetTransform()));
    // The limit of 20 makes a list that does not move fail the check below instead of looping
    // forever.
    for (int swipes = 0; swipes < 20 && !WhollyInView(list, soon); ++swipes) {
        // The finger travels 120 upwards through the centre of the list. The wait then lets the
        // list coast before the tile is measured again.
        Swipe(centre - engine::Vector2{0, 60}, centre + engine::Vector2{0, 60}, 6);
        Wait(0.5);
    }
    EXPECT_TRUE(WhollyInView(list, soon));
    EXPECT_LT(indicator->HandleBottom(), handle);
    EXPECT_FALSE(indicator->fadeBottom->ActiveSelf());
    EXPECT_TRUE(indicator->fadeTop->ActiveSelf());
    EXPECT_TRUE(soon->comingSoonGameObject->ActiveSelf());
}

TEST_F(MainMenuAndLevelListTest, ALockedTileStartsNothing) {
    StartAt(0);
    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(2 answers)"));
    Tap(Find(Open(ViewName::GameScreen), "SafeArea/Levels"));
    auto* list = StepUntilOpen<GameLevelsList>(ViewName::LevelsListDialog);
    ASSERT_NE(list, nullptr);
    // With progress at index 0, the tile at index 2 is locked.
    Tap(Tiles(list)[2]);
    // Leaves time for a wrongly started level to show itself before its absence is checked.
    Wait(0.5);
    EXPECT_FALSE(Notifications().Contains("GameStartLevelAtIndex(2)"));
    EXPECT_NE(Open(ViewName::LevelsListDialog), nullptr);
}

TEST_F(MainMenuAndLevelListTest, APickedTileClosesTheListAndTheMenuAndStartsItsLevel) {
    StartAt(2);
    GameLevelsList* list = OpenList();
    ASSERT_NE(list, nullptr);
    // Index 1 is reached but is not the furthest level, 2, so the checks at the end tell the
    // picked level from the one the player's progress would give.
    Tap(Tiles(list)[1]);
    // The same pick under both counts: the log and the level's name say 2, the notification and
    // LevelIndex say 1.
    EXPECT_TRUE(Log().Contains("Level 2 clicked"));
    EXPECT_EQ(AdsAsked(), std::vector<std::string>{"start_from_level_list"});
    EXPECT_FALSE(Controller().IsGamePaused());
    EXPECT_TRUE(Notifications().Contains("GameStartLevelAtIndex(1)"));
    EXPECT_TRUE(StepUntilClosed(ViewName::LevelsListDialog));
    EXPECT_TRUE(StepUntilClosed(ViewName::MainMenuDialog));
    // The level is read only after its start is logged, as the closing views and the start take
    // several frames.
    ASSERT_TRUE(StepUntilLogged("Start type new_game"));
    EXPECT_EQ(Controller().LevelIndex(), 1);
    EXPECT_EQ(CurrentLevel()->GetGameObject()->Name(), "Level0002");
}

TEST_F(MainMenuAndLevelListTest, ClosingTheListTapsAsksForItsInterstitialAndResumesTheGame) {
    StartAt(1);
    GameLevelsList* list = OpenList();
    ASSERT_NE(list, nullptr);
    // Makes the resumed game below a real change and not a state that held all along.
    ASSERT_TRUE(Controller().IsGamePaused());
    Tap(list->buttonClose.Get());
    // The latest sound is the one to read, since the tap that opened the list came before it.
    EXPECT_EQ(Sounds().back(), "tap");
    EXPECT_EQ(AdsAsked(), std::vector<std::string>{"hide_level_list"});
    EXPECT_FALSE(Controller().IsGamePaused());
    EXPECT_TRUE(StepUntilClosed(ViewName::LevelsListDialog));
}

TEST_F(MainMenuAndLevelListTest, TheBackKeyLeavesTheListAsItsCloseButtonDoes) {
    StartAt(1);
    ASSERT_NE(OpenList(), nullptr);
    engine::PlatformEvents::Current().Inject(engine::PlatformEvent::KeyDown(engine::Key::Back));
    // The injected key takes effect only as frames are stepped.
    Step(2);
    EXPECT_EQ(AdsAsked(), std::vector<std::string>{"hide_level_list"});
    EXPECT_FALSE(Controller().IsGamePaused());
    EXPECT_TRUE(StepUntilClosed(ViewName::LevelsListDialog));
}

TEST_F(MainMenuAndLevelListTest, AFlungListGoesOnMovingAfterTheFingerLifts) {
    StartAt(29, testing::ScreensBoot("settings/LongCatalogue.json"));
    GameLevelsList* list = OpenList();
    ASSERT_NE(list, nullptr);
    auto* scroll = list->GetGameObject()->GetComponentInChildren<engine::ui::ScrollRect>();
    // Every tile is open, and the list opens at its end, where the player is: flung back towards its start.
    const float end = list->levelsListContainer->AnchoredPosition().y;
    const engine::Vector2 centre =
        engine::ui::RectCenterOnScreen(static_cast<engine::ui::RectTransform*>(scroll->GetTransform()));
    // The finger moves down by 160, which pulls the list back towards its start, so the
    // container's y falls.
    Swipe(centre + engine::Vector2{0, 80}, centre - engine::Vector2{0, 80}, 4);
    const float lifted = list->levelsListContainer->AnchoredPosition().y;
    EXPECT_LT(lifted, end);
    Wait(0.3);
    // Movement after the lift alone: with y at 900 when the finger left, it must be below 890
    // after 0.3 s.
    EXPECT_LT(list->levelsListContainer->AnchoredPosition().y, lifted - 10);
    // A tile that the fling carried past is not clicked by it.
    EXPECT_FALSE(Log().Contains("clicked"));
}

}  // namespace
}  // namespace screens
