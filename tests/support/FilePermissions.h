#pragma once
// Tests of what happens where files may not be written: chmod does not stop
// root, so a test run as root makes its check as "nobody" instead.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace testsupport {

// Runs check in a child process for which file permissions bind: a test run
// as root first becomes "nobody" there. Returns false when that is not
// possible; a failure in the child fails the test.
inline bool RunWhereFilePermissionsBind(const std::function<void()>& check) {
    constexpr int CANNOT_DROP_ROOT = 77;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(CANNOT_DROP_ROOT);
        }
        check();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == CANNOT_DROP_ROOT) {
        return false;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the check failed in the child (see above)";
    return true;
}

}  // namespace testsupport
