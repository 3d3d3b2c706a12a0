/*
 * Checks that a data folder has one holder at a time, within a process and between processes. A
 * refused lock object reports Taken with the holder's pid, while a folder that cannot be used at
 * all reports Unavailable. The lock ends with its object or with the process that owns it.
 */
#include "engine/base/DataDirectoryLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

using State = DataDirectoryLock::State;

TEST(DataDirectoryLockTest, ASecondHolderIsTurnedAwayUntilTheFirstLetsGo) {
    testsupport::TempDirectory dir;
    // The folder does not exist yet, so the lock has to create it.
    const std::filesystem::path folder = dir.Path() / "new folder";
    {
        DataDirectoryLock first(folder);
        ASSERT_EQ(first.GetState(), State::Held) << first.Problem();
        // Both holders live in one process. A lock that never conflicts with its own process, as
        // with POSIX record locks, would let the second one in.
        DataDirectoryLock second(folder);
        EXPECT_EQ(second.GetState(), State::Taken);
        EXPECT_NE(second.Problem().find("'" + folder.string() + "'"), std::string::npos) << second.Problem();
        EXPECT_NE(second.Problem().find("(pid " + std::to_string(::getpid()) + ")"), std::string::npos)
            << second.Problem();
    }
    EXPECT_EQ(DataDirectoryLock(folder).GetState(), State::Held);
}

// The real case: another process holds the folder, and its lock goes with it
// however it ends.
TEST(DataDirectoryLockTest, AnotherProcessHoldsTheFolderUntilItIsKilled) {
    testsupport::TempDirectory dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(ready[0]);
        // Taken after the fork, so that the child alone owns it.
        DataDirectoryLock lock(dir.Path());
        const char state = lock.IsHeld() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &state, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char state = 0;
    // Blocks until the child has tried to take the lock. With the parent's write end closed, a
    // child that dies early makes this read return 0 instead of hanging.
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
    // kill only sends the signal; waiting makes sure the process is gone, and its lock with it,
    // before the folder is tried again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(DataDirectoryLock(dir.Path()).GetState(), State::Held);
}

TEST(DataDirectoryLockTest, AFolderThatCannotHoldTheLockFileIsUnavailableNotTaken) {
    testsupport::TempDirectory dir;
    std::ofstream(dir.Path() / "file") << "not a folder";
    // A plain file stands where a parent folder is needed, so there is nothing to lock and no
    // other holder to blame.
    DataDirectoryLock lock(dir.Path() / "file" / "data");
    EXPECT_EQ(lock.GetState(), State::Unavailable);
    EXPECT_NE(lock.Problem().find("cannot be locked"), std::string::npos) << lock.Problem();
}

}  // namespace
}  // namespace engine
