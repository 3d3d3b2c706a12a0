#pragma once
// The shipped game's screens on the real App: the shipped views, texts, art and
// sounds, with the test levels of tests/screens/data (the kid in three
// backgrounds: Level0001 of two stages, of two and three answers; Level0002 of
// one stage; Level0003 of two stages) and a catalogue from there. A person's
// taps reach the views as platform pointer events at the centre of what is
// tapped, one frame down and one up.
#include <filesystem>
#include <string>
#include <vector>

#include "core/ViewName.h"
#include "engine/math/Vector.h"
#include "engine/platform/Device.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TempDirectory.h"
#include "ui/BaseViewController.h"
#include "ui/DialogsService.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace screens::testing {

inline const std::filesystem::path SCREENS_DATA = FABULA_SOURCE_DIR "/tests/screens/data";

// The content folder: everything shipped but the levels and the catalogue.
game::testing::ContentLinks ScreensContent(const std::string& catalogue = "settings/GameSettings.json");

// Boot options for a game on the shipped screens; the built-in network's rewarded videos last a second.
game::testing::Boot ScreensBoot(const std::string& catalogue = "settings/GameSettings.json");
// The same with the shipped levels and catalogue.
game::testing::Boot ShippedCatalogueBoot();

// The screen shapes the game is laid out for; the tall phone has its notch and rounded corners as insets.
struct ScreenShape {
    const char* name;
    int width;
    int height;
    engine::SafeAreaInsets safeArea;
};
inline constexpr ScreenShape SCREEN_SHAPES[] = {{"20:9", 1280, 576, {}},
                                                {"16:9", 1280, 720, {}},
                                                {"4:3", 1024, 768, {}},
                                                {"tall phone", 2340, 1080, {132, 0, 132, 63}}};

// A stand-in for the desktop's link opener, found before any other while this lives: it notes each link
// it is asked to open instead of opening it.
class LinkOpener {
public:
    LinkOpener();
    ~LinkOpener();
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;
    // The links opened so far, one a line.
    std::string Opened() const;
    void Clear();

private:
    std::filesystem::path Record() const { return _bin.Path() / "opened.txt"; }
    testsupport::TempDirectory _bin{"fabula-opener"};
};

class ScreensTest : public game::testing::GameTest {
protected:
    // Starts with the player's furthest level at `lastLevel` (the main menu shows unless it is 0).
    void StartAt(int lastLevel, game::testing::Boot boot = ScreensBoot());

    ui::DialogsService& Dialogs();
    // The open view of that name (the most recent), or null; a view counts until it has closed.
    ui::BaseViewController* Open(core::ViewName name);
    template <class View>
    View* Open(core::ViewName name) {
        return dynamic_cast<View*>(Open(name));
    }
    // Steps until the view is open, fully shown (its opening over) and not under the level shroud.
    ui::BaseViewController* StepUntilOpen(core::ViewName name, double maxSeconds = 20);
    template <class View>
    View* StepUntilOpen(core::ViewName name, double maxSeconds = 20) {
        return dynamic_cast<View*>(StepUntilOpen(name, maxSeconds));
    }
    bool StepUntilClosed(core::ViewName name, double maxSeconds = 20);

    // A finger down and up at the centre of the object, as a person taps it (two frames).
    void Tap(const engine::GameObject* object);
    void Tap(const engine::Component* component);
    // A finger drawn from `from` to `to` (screen pixels) over `frames` frames, then lifted.
    void Swipe(engine::Vector2 from, engine::Vector2 to, int frames);
    // The object at a path below a view's object ("SafeArea/Play"), or null.
    engine::GameObject* Find(const ui::BaseViewController* view, const std::string& path);
    // The text shown by the Text at a path below a view ("" when there is none).
    std::string TextOf(const ui::BaseViewController* view, const std::string& path);

    // The blocks of the open game screen's stage bar, filled or not.
    std::vector<bool> StageBlocks();
    // Steps until the game screen offers the first stage's answers and they stand still.
    void ToFirstAnswers();
    // Taps a button of the main menu ("SafeArea/Levels") and steps until the view it opens is shown.
    void OpenFromMenu(const char* button, core::ViewName view);
    // From the first answers: the right one, then a wrong one in the second stage, until the lose dialog shows
    // its offers and its give-up button has faded in.
    void LoseInTheSecondStage();
    // Plays the current stage's answer at `index` with a tap, once its buttons are offered.
    void TapAnswer(int index);
    // The rewarded video the built-in network is showing, watched to its end and closed (its reward paid).
    void WatchVideo();
    // The video the built-in network is showing, closed at once (a rewarded one pays nothing).
    void CloseVideo();

    // Plays Level0001 from its first answers to the win dialog with the right taps.
    void WinFirstLevel();
    int32_t Coins();
    // The clips of the sound effects playing now ("tap", "answer" ...), in the order they were started.
    std::vector<std::string> Sounds();
    // A view's canvas group lets it be pressed (its opening is over and it is not closing).
    static bool Pressable(const engine::ui::Button* button);
};

}  // namespace screens::testing
