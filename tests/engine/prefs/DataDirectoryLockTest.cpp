/*
 * Checks who gets the lock on a data folder and what the one turned away is told. A lock is taken
 * in the constructor and let go in the destructor, so the tests use scopes and temporaries to
 * decide when a folder is free again. The outcome is read from the state, and the problem text
 * must name the folder and, where another holder is known, its pid. Rivals come from the same
 * process or from a forked child; other tests tamper with the lock file or choose folders that
 * cannot be made.
 */
#include "engine/base/DataDirectoryLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <utility>

#include "tests/support/FilePermissions.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

using State = DataDirectoryLock::State;

TEST(DataDirectoryLockTest, ASecondHolderIsTurnedAwayUntilTheFirstLetsGo) {
    testsupport::TempDirectory dir;
    // Not there yet, so the first lock has to make it.
    const std::filesystem::path folder = dir.Path() / "new folder";
    {
        DataDirectoryLock first(folder);
        ASSERT_EQ(first.GetState(), State::Held) << first.Problem();
        // Both objects live in one process, so the lock must also conflict within a process; POSIX
        // record locks, which belong to the process as a whole, would let the second one in.
        DataDirectoryLock second(folder);
        EXPECT_EQ(second.GetState(), State::Taken);
        EXPECT_NE(second.Problem().find("'" + folder.string() + "'"), std::string::npos) << second.Problem();
        EXPECT_NE(second.Problem().find("(pid " + std::to_string(::getpid()) + ")"), std::string::npos)
            << second.Problem();
    }
    // The first holder went at the closing brace. This temporary lets go again at the end of the
    // statement.
    EXPECT_EQ(DataDirectoryLock(folder).GetState(), State::Held);
}

// The real case: another process holds the folder, and its lock goes with it
// however it ends.
TEST(DataDirectoryLockTest, AnotherProcessHoldsTheFolderUntilItIsKilled) {
    testsupport::TempDirectory dir;
    // The child sends one byte once its attempt to lock is over. Without that the parent could try
    // the folder first and take it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child must not return into gtest. It waits with the lock held until it is killed, and
    // _exit would leave without running the destructor of dir, which the parent still uses.
    if (child == 0) {
        ::close(ready[0]);
        DataDirectoryLock lock(dir.Path());
        const char state = lock.IsHeld() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &state, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char state = 0;
    // The parent has closed its own write end, so a child that dies early makes this read return 0
    // and fail instead of blocking for good.
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(state, 'y');

    {
        DataDirectoryLock second(dir.Path());
        EXPECT_EQ(second.GetState(), State::Taken);
        EXPECT_NE(second.Problem().find("(pid " + std::to_string(child) + ")"), std::string::npos) << second.Problem();
    }
    ::kill(child, SIGKILL);
    int status = 0;
    // A kill is only a request until the process is gone. Once the child has been reaped its
    // descriptors are closed, and since SIGKILL runs no destructor, it is the system that has
    // freed the lock.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(DataDirectoryLock(dir.Path()).GetState(), State::Held);
}

struct FileChangeCase {
    const char* name;
    // The lambdas below capture nothing, so each converts to this plain function pointer.
    void (*change)(const std::filesystem::path& file);
};

// Whatever is done to the files in the folder, the lock stays with the game that holds it.
TEST(DataDirectoryLockTest, NothingDoneToTheLockFileFreesTheFolder) {
    const FileChangeCase cases[] = {
        {"the file deleted", [](const auto& file) { std::filesystem::remove(file); }},
        {"a directory in its place",
         [](const auto& file) {
             // The name has to be free before a directory or a link can take it.
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
        {"a link to a missing file in its place",
         [](const auto& file) {
             std::filesystem::remove(file);
             std::filesystem::create_symlink(file.parent_path() / "nowhere", file);
         }},
    };
    for (const FileChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDirectory dir;
        DataDirectoryLock first(dir.Path());
        ASSERT_TRUE(first.IsHeld()) << first.Problem();
        c.change(dir.Path() / DataDirectoryLock::FILE_NAME);

        // A lock that rested on the file alone would fail here: the second holder would find or
        // make a different file and lock that without conflict.
        DataDirectoryLock second(dir.Path());
        EXPECT_EQ(second.GetState(), State::Taken);
        // No pid is expected in the text, as the file that held it has been deleted or replaced.
        EXPECT_NE(second.Problem().find("the data folder '" + dir.Path().string() + "' is in use"), std::string::npos)
            << second.Problem();
    }
}

// The holder's number goes only into a plain file of the folder's own: never
// through a link or a second name onto a file somewhere else.
TEST(DataDirectoryLockTest, TheHoldersNumberIsNeverWrittenThroughALink) {
    using Link = void (*)(const std::filesystem::path& target, const std::filesystem::path& link);
    // A hard link looks like a plain file when opened, so turning away symbolic links would not be
    // enough to pass both cases.
    const std::pair<const char*, Link> cases[] = {
        {"a symbolic link",
         [](const auto& target, const auto& link) { std::filesystem::create_symlink(target, link); }},
        {"a hard link", [](const auto& target, const auto& link) { std::filesystem::create_hard_link(target, link); }},
    };
    for (const auto& [name, link] : cases) {
        SCOPED_TRACE(name);
        testsupport::TempDirectory dir;
        const std::filesystem::path other = dir.Path() / "other.txt";
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the lock is taken.
        std::ofstream(other) << "the player's notes";
        std::filesystem::create_directory(dir.Path() / "data");
        link(other, dir.Path() / "data" / DataDirectoryLock::FILE_NAME);

        DataDirectoryLock lock(dir.Path() / "data");
        // Having nowhere to write the number does not cost the holder the lock.
        EXPECT_TRUE(lock.IsHeld()) << lock.Problem();
        std::ifstream in(other);
        // The whole content is compared, which also catches a file that was emptied but not
        // written to.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's notes");
    }
}

struct UnlockableCase {
    const char* name;
    const char* folder;  // inside the test's directory, which holds a file "file"
};

// Nothing can be locked there, yet the folder is not read-only: a game must not start on it.
TEST(DataDirectoryLockTest, AFolderThatCannotBeMadeOrOpenedFailsToLock) {
    // Both paths end in the same system error: "file/data" has a file as its parent, and "file"
    // exists but is no directory.
    const UnlockableCase cases[] = {
        {"a file on the way to the folder", "file/data"},
        {"a file in the folder's place", "file"},
    };
    for (const UnlockableCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDirectory dir;
        std::ofstream(dir.Path() / "file") << "not a folder";
        const std::filesystem::path folder = dir.Path() / c.folder;
        DataDirectoryLock lock(folder);
        // Failed and not ReadOnly, because the obstacle is the kind of file in the way, not a
        // missing permission.
        EXPECT_EQ(lock.GetState(), State::Failed);
        EXPECT_NE(lock.Problem().find("the data folder '" + folder.string() + "' cannot be locked (Not a directory)"),
                  std::string::npos)
            << lock.Problem();
    }
}

// A folder that cannot be made where nothing may be written holds no store to
// protect; one that is already there still locks, since locking writes nothing.
TEST(DataDirectoryLockTest, OnlyAFolderThatCannotBeMadeWhereNothingMayBeWrittenIsLeftUnlocked) {
    using std::filesystem::perms;
    testsupport::TempDirectory dir;
    const std::filesystem::path existing = dir.Path() / "existing", absent = dir.Path() / "new";
    std::filesystem::create_directory(existing);
    // Read and search for everyone but write for no one: folders can be opened and entered, yet
    // nothing can be made in them.
    const perms readOnly = perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                           perms::others_read | perms::others_exec;
    std::filesystem::permissions(existing, readOnly);
    std::filesystem::permissions(dir.Path(), readOnly);
    // Mode bits do not stop root, so the checks run through a helper that reports whether it could
    // run them at all.
    const bool ran = testsupport::RunWhereFilePermissionsBind([&] {
        const DataDirectoryLock notMade(absent);
        EXPECT_EQ(notMade.GetState(), State::ReadOnly);
        EXPECT_NE(
            notMade.Problem().find("the data folder '" + absent.string() + "' cannot be made (Permission denied)"),
            std::string::npos)
            << notMade.Problem();
        // Its parent and the folder itself are both unwritable, and the lock is still had because
        // the folder only needs to be opened.
        const DataDirectoryLock there(existing);
        EXPECT_EQ(there.GetState(), State::Held) << there.Problem();
    });
    // Removing entries from a directory needs write permission on it, so both get theirs back
    // before dir goes out of scope. This stands ahead of the skip because GTEST_SKIP returns from
    // the test.
    std::filesystem::permissions(dir.Path(), perms::all);
    std::filesystem::permissions(existing, perms::all);
    if (!ran) {
        GTEST_SKIP() << "running as root without the right to become another user, and chmod does not stop root "
                        "from writing: a place that cannot be written cannot be made here";
    }
}

}  // namespace
}  // namespace engine
