// Progress that will not be kept is told to the player once a run, in an alert
// over the game's views: at start for a store that can only be read or lives
// in memory, and after the first write that fails during play; in the
// player's language, never under the loading logo, never twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "services/localization/ILocaleService.h"
#include "services/player/IPlayerPrefsService.h"
#include "tests/screens/ScreensTestSupport.h"
#include "tests/support/FaultyVfs.h"
#include "ui/AlertView.h"

namespace screens {
namespace {

using core::ViewName;
using services::player::SaveProblem;

class SaveProblemAlertTest : public testing::ScreensTest {
protected:
    ui::AlertView* Alert() { return Open<ui::AlertView>(ViewName::Alert); }
    // The text of an id in the game's language, from the shipped tables.
    std::string Text(const char* id) { return core::App::Get<services::localization::ILocaleService>()->GetString(id); }
    SaveProblem Problem() { return core::App::Get<services::player::IPlayerPrefsService>()->GetSaveProblem(); }
    // Steps until an alert is open; false when none opens or one opened while the loading logo was up.
    bool StepUntilAlertAfterTheLogo() {
        bool underTheLogo = false;
        const bool open = StepUntil(
            [&] {
                if (!Alert()) return false;
                underTheLogo = engine::GameObject::Find("LoadingLogo") != nullptr;
                return true;
            },
            5);
        return open && !underTheLogo;
    }
    // The alert's button pressed as a person would, and the alert gone.
    void Dismiss() {
        ASSERT_NE(StepUntilOpen(ViewName::Alert), nullptr);
        Tap(Alert()->singleOkButton.Get());
        EXPECT_TRUE(StepUntilClosed(ViewName::Alert));
    }
};

struct StartCase {
    const char* name;
    // Opens the store again in the data folder the way the fault leaves it.
    std::function<void(testsupport::FaultyVfs&, const std::filesystem::path&)> reopen;
    engine::PrefsAccess access;
    SaveProblem problem;
    const char* language;
    const char* title;
    const char* bodyId;
};

void ReadOnlyAfterAFullDisk(testsupport::FaultyVfs& vfs, const std::filesystem::path& data) {
    engine::PlayerPrefs::Close();
    vfs.FailWrites(SQLITE_FULL);
    engine::PlayerPrefs::Open(data);
}

void InMemoryAfterAFileThatWillNotOpen(const char* language, testsupport::FaultyVfs& vfs,
                                       const std::filesystem::path& data) {
    engine::PlayerPrefs::Close();
    vfs.FailOpens(SQLITE_CANTOPEN);
    engine::PlayerPrefs::Open(data);
    engine::PlayerPrefs::SetString("Language", language);  // a store in memory takes writes
}

TEST_F(SaveProblemAlertTest, AStoreThatCannotKeepProgressIsToldOnceTheViewsAreUp) {
    const StartCase cases[] = {
        {"read-only", ReadOnlyAfterAFullDisk, engine::PrefsAccess::ReadOnly, SaveProblem::ReadOnly, "English",
         "Progress is not being saved", "progress_read_only"},
        {"read-only, in Russian", ReadOnlyAfterAFullDisk, engine::PrefsAccess::ReadOnly, SaveProblem::ReadOnly,
         "Russian", "Прогресс не сохраняется", "progress_read_only"},
        {"in memory",
         [](testsupport::FaultyVfs& vfs, const std::filesystem::path& data) {
             InMemoryAfterAFileThatWillNotOpen("English", vfs, data);
         },
         engine::PrefsAccess::Memory, SaveProblem::InMemory, "English", "Progress is not being saved",
         "progress_in_memory"},
        {"in memory, in Russian",
         [](testsupport::FaultyVfs& vfs, const std::filesystem::path& data) {
             InMemoryAfterAFileThatWillNotOpen("Russian", vfs, data);
         },
         engine::PrefsAccess::Memory, SaveProblem::InMemory, "Russian", "Прогресс не сохраняется",
         "progress_in_memory"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FaultyVfs vfs;
        game::testing::Boot boot = testing::ScreensBoot();
        boot.language = c.language;
        boot.reopenStore = [&](const std::filesystem::path& data) {
            c.reopen(vfs, data);
            ASSERT_EQ(engine::PlayerPrefs::Access(), c.access);
        };
        StartAtFirstAnswers(boot);
        EXPECT_EQ(Problem(), c.problem);
        ASSERT_TRUE(StepUntilAlertAfterTheLogo());
        EXPECT_EQ(Notifications().Count("ShowAlert"), 1u);
        EXPECT_EQ(Alert()->Type(), core::AlertDialogType::Ok);
        EXPECT_EQ(Alert()->Title(), c.title);
        EXPECT_EQ(Alert()->Body(), Text(c.bodyId));
        EXPECT_FALSE(Alert()->Body().empty());
        Dismiss();

        // Playing on writes the stage counters, the coins and the progress, and none of it lands: no second alert.
        WinFirstLevel();
        Wait(1);
        EXPECT_EQ(Notifications().Count("ShowAlert"), 1u);
        Stop();  // before the file system the store used goes
    }
}

TEST_F(SaveProblemAlertTest, TheFirstWriteThatFailsDuringPlayIsToldOnce) {
    testsupport::FaultyVfs vfs;
    StartAtFirstAnswers(testing::ScreensBoot());
    Wait(1);
    EXPECT_EQ(Problem(), SaveProblem::None);
    EXPECT_EQ(Notifications().Count("ShowAlert"), 0u) << "progress that is kept is not talked about";

    vfs.FailWrites(SQLITE_FULL);
    TapAnswer(0);  // the answer counts the stage play, which the disk refuses
    ASSERT_TRUE(StepUntilAlertAfterTheLogo());
    EXPECT_EQ(Problem(), SaveProblem::WriteFailed);
    EXPECT_EQ(Alert()->Title(), "Progress is not being saved");
    EXPECT_EQ(Alert()->Body(), Text("progress_write_failed"));
    Dismiss();

    ASSERT_TRUE(StepUntilNotified("GameShowAnswers(3 answers)"));
    TapAnswer(1);
    ASSERT_TRUE(StepUntilOpen(ViewName::WinDialog));
    Wait(1);
    EXPECT_EQ(Notifications().Count("ShowAlert"), 1u);
    EXPECT_GT(core::App::Get<services::player::IPlayerPrefsService>()->FailedWrites(), 2);
    Stop();
}

}  // namespace
}  // namespace screens
