/*
 * Tests desktop notifications at three levels: the scheduler that keeps pending ones in a file,
 * the search for a program on PATH, and the command that shows one. Scheduler tests use a clock
 * and a display callback owned by the fixture, so time moves only when a test changes it and
 * nothing appears on the desktop. Command tests replace PATH and put a script, or nothing, in the
 * place of notify-send.
 */
#include "engine/platform/DesktopNotificationScheduler.h"
#include "engine/platform/ExternalCommand.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

using TempFolder = testsupport::TempDirectory;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteExecutable(const std::filesystem::path& file, const std::string& text, mode_t mode = 0755) {
    // The temporary stream closes here, before the mode is set and the file is run; Linux refuses
    // to execute a file that is still open for writing. Setting the mode explicitly also makes it
    // independent of the umask.
    std::ofstream(file) << text;
    ::chmod(file.c_str(), mode);
}

class ScopedPath {
public:
    explicit ScopedPath(const std::string& value) {
        // Copied into a string, because the pointer from getenv may no longer be valid after
        // setenv.
        if (const char* old = std::getenv("PATH")) _old = old;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", _old.c_str(), 1); }

private:
    std::string _old;
};

class DesktopNotificationSchedulerTest : public ::testing::Test {
protected:
    // The scheduler reads _now through the callback on each use, so a test can move time after
    // creating it. Schedulers made in one test share the folder, the clock and the list of shown
    // titles, and the fixture must outlive them.
    std::unique_ptr<DesktopNotificationScheduler> Make() {
        return std::make_unique<DesktopNotificationScheduler>(
            _folder.Path(), [this] { return _now; },
            [this](const PendingNotification& n) {
                _shown.push_back(n.title);
                return true;
            });
    }

    TempFolder _folder;
    int64_t _now = 1'000'000;
    std::vector<std::string> _shown;
};

TEST_F(DesktopNotificationSchedulerTest, SchedulingAnIdAgainReplacesIt) {
    auto scheduler = Make();
    scheduler->Send(2, 10s, "first", "one", Color{1, 0, 0, 1});
    // Due times are absolute milliseconds: 1,000,000 plus 60 s gives 1,060,000. Nothing of the
    // first send with the same id survives.
    scheduler->Send(2, 60s, "second", "two", Color{0, 1, 0, 1});
    auto pending = scheduler->Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].title, "second");
    EXPECT_EQ(pending[0].message, "two");
    EXPECT_EQ(pending[0].dueUnixMs, _now + 60'000);
    EXPECT_EQ(pending[0].icon, NotificationScheduler::DEFAULT_ICON);
}

TEST_F(DesktopNotificationSchedulerTest, CancelAllThenTwoSendsLeavesExactlyThoseTwo) {
    auto scheduler = Make();
    scheduler->Send(5, 1s, "five", "", Color{});
    scheduler->CancelAll();
    scheduler->Send(2, 1s, "two", "", Color{});
    scheduler->Send(1, 1s, "one", "", Color{});
    scheduler->Cancel(9);  // not pending: nothing happens
    auto pending = scheduler->Pending();
    ASSERT_EQ(pending.size(), 2u);
    // Both are due at the same moment, and id 1 is listed first although it was sent last.
    EXPECT_EQ(pending[0].id, 1);
    EXPECT_EQ(pending[1].id, 2);
}

TEST_F(DesktopNotificationSchedulerTest, PendingNotificationsOutliveTheScheduler) {
    // This scheduler is destroyed at the end of the statement, so the next one can know the
    // notification only from the file.
    Make()->Send(3, 90s, "Come back", "The story goes on", Color{0.25f, 0.5f, 1, 1});
    auto reopened = Make();
    auto pending = reopened->Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, 3);
    EXPECT_EQ(pending[0].dueUnixMs, _now + 90'000);
    EXPECT_EQ(pending[0].title, "Come back");
    EXPECT_EQ(pending[0].message, "The story goes on");
    EXPECT_EQ(pending[0].color.ToHex(), (Color{0.25f, 0.5f, 1, 1}.ToHex()));
}

TEST_F(DesktopNotificationSchedulerTest, ShowDueShowsOnlyTheDueOnesInDueOrderAndOnce) {
    auto scheduler = Make();
    scheduler->Send(1, 30s, "later", "", Color{});
    scheduler->Send(2, 20s, "second", "", Color{});
    scheduler->Send(3, 10s, "first", "", Color{});
    // The notifications are due after 10, 20 and 30 s. At 25 s the first two are shown, earliest
    // first, and the one titled "later" stays pending.
    _now += 25'000;
    EXPECT_EQ(scheduler->ShowDue(), 2);
    EXPECT_EQ(_shown, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(scheduler->ShowDue(), 0);
    ASSERT_EQ(Make()->Pending().size(), 1u);  // the file no longer holds the shown ones
}

TEST_F(DesktopNotificationSchedulerTest, AnUnreadableFileIsSetAsideAndTheSchedulerStartsEmpty) {
    std::ofstream(_folder.Path() / DesktopNotificationScheduler::FILE_NAME) << "{not json";
    ScopedLogCapture log;
    auto scheduler = Make();
    EXPECT_TRUE(scheduler->Pending().empty());
    // The bad file is renamed, not deleted, so its content can still be looked at.
    EXPECT_TRUE(std::filesystem::exists(_folder.Path() / "notifications.json.corrupt"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "cannot be read"));
}

TEST(ExternalCommandLookup, FindsOnlyAnExecutableFileInANamedPathFolder) {
    TempFolder a;
    TempFolder b;
    WriteExecutable(a.Path() / "notify-send", "#!/bin/sh\n", 0644);  // not executable
    WriteExecutable(b.Path() / "notify-send", "#!/bin/sh\n");
    // The leading colon and the double colon make empty entries, which a shell would take as the
    // current folder; the lookup passes over them. The file in the first folder lacks the execute
    // bit, so the search goes on to the second.
    std::string path = ":" + a.Path().string() + "::" + b.Path().string();
    EXPECT_EQ(ExternalCommand::FindOnPath("notify-send", path), b.Path() / "notify-send");
    EXPECT_EQ(ExternalCommand::FindOnPath("notify-send", a.Path().string()), std::nullopt);
    EXPECT_EQ(ExternalCommand::FindOnPath("notify-send", ""), std::nullopt);
    // A name with a path in it is refused, since joining it to a PATH folder could lead outside
    // that folder.
    EXPECT_EQ(ExternalCommand::FindOnPath("../notify-send", path), std::nullopt);
}

// Relative entries name whatever folder the game was started in: a planted program there is never run.
TEST(ExternalCommandLookup, SkipsRelativePathEntries) {
    TempFolder work;
    std::filesystem::create_directories(work.Path() / "bin");
    WriteExecutable(work.Path() / "notify-send", "#!/bin/sh\n");
    WriteExecutable(work.Path() / "bin" / "notify-send", "#!/bin/sh\n");
    // The current folder belongs to the whole process, so it is saved here and restored before the
    // temporary one is deleted.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(work.Path());
    for (const char* relative : {".", "bin", "./bin", "bin/../bin"})
        EXPECT_EQ(ExternalCommand::FindOnPath("notify-send", relative), std::nullopt) << relative;
    // The same bin folder is skipped as a relative entry and accepted as an absolute one, so it is
    // the form of the entry that decides.
    EXPECT_EQ(ExternalCommand::FindOnPath("notify-send", ".:bin:" + (work.Path() / "bin").string()),
              work.Path() / "bin" / "notify-send");
    std::filesystem::current_path(previous);
}

// Titles are data: quotes, `$(...)` and a leading dash reach the command unchanged, one argument each.
TEST(NotificationCommand, GetsTitleAndMessageAsSeparateUninterpretedArguments) {
    TempFolder bin;
    std::filesystem::path record = bin.Path() / "arguments.txt";
    // The script writes one line for each argument it gets. A title split at its spaces, or joined
    // with the message, would therefore change the recorded lines.
    WriteExecutable(bin.Path() / "notify-send",
                    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record.string() + "'; done\n");
    // The folder with the script comes first, so it is found before a notify-send installed on the
    // system.
    ScopedPath path(bin.Path().string() + ":/usr/bin:/bin");
    PendingNotification notification;
    notification.id = 4;
    notification.title = "-t \"quoted\" $(touch pwned)";
    notification.message = "it's; rm -rf nothing";
    EXPECT_TRUE(DesktopNotificationScheduler::ShowWithCommand(notification));
    // The record is read right after the call, which relies on the command having finished by
    // then. The "--" ends the options, so a title that begins with "-t" is taken as text.
    EXPECT_EQ(ReadFile(record), "--app-name=Fabula\n--\n" + notification.title + "\n" + notification.message + "\n");
    // Had a shell expanded the title, its touch command would have left this file in the current
    // folder.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(NotificationCommand, WithoutTheCommandTheNotificationIsLogged) {
    TempFolder empty;
    // PATH holds a single empty folder, so even an installed notify-send can't be found. Writing
    // to the log then counts as shown, hence the true result.
    ScopedPath path(empty.Path().string());
    ScopedLogCapture log;
    PendingNotification notification{7, 0, "Title", "Message", Color{}, "bell"};
    EXPECT_TRUE(DesktopNotificationScheduler::ShowWithCommand(notification));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Notification 7: Title - Message"));
}

// A title is data: its newline must not start a forged line of its own.
TEST(NotificationCommand, ALoggedTitleCannotForgeALogLine) {
    TempFolder empty;
    ScopedPath path(empty.Path().string());
    ScopedLogCapture log;
    PendingNotification notification{7, 0, "Title\n[E] Preference store lost", "Message\r", Color{}, "bell"};
    EXPECT_TRUE(DesktopNotificationScheduler::ShowWithCommand(notification));
    // A single entry, in which the newline and the carriage return appear as a backslash and a
    // letter, shows that the text stayed on one line.
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(log->Entries()[0].message, "Notification 7: Title\\n[E] Preference store lost - Message\\r");
}

}  // namespace
}  // namespace engine
