// End to end: two games started on one data folder. The second must not run
// (both would hold the coin balance in memory and overwrite each other's
// progress); it exits at once, naming the folder and the game that holds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/base/DataDirectoryLock.h"
#include "tests/support/TempDirectory.h"

namespace {

const std::filesystem::path GAME = std::filesystem::path(FABULA_BINARY_DIR) / "app" / "fabula";
const std::string CONTENT = FABULA_SOURCE_DIR "/content";

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts a game that runs until killed, its output discarded.
pid_t StartGame(const std::filesystem::path& data) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execl(GAME.c_str(), "fabula", "--headless", "--fixed-dt", "0.033", "--content", CONTENT.c_str(), "--data",
                data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

struct GameRun {
    int status;
    std::string output;
};

GameRun RunGameBriefly(const std::filesystem::path& data) {
    const std::string command = GAME.string() + " --headless --frames 1 --fixed-dt 0.033 --content '" + CONTENT +
                                "' --data '" + data.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    GameRun run{-1, {}};
    if (pipe == nullptr) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    run.status = ::pclose(pipe);
    return run;
}

// Waits until the game has taken the folder: it writes its number into the lock file once it holds the lock.
void WaitUntilItHoldsTheFolder(pid_t game, const std::filesystem::path& data) {
    const std::string pid = std::to_string(game) + "\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadText(data / engine::DataDirectoryLock::FILE_NAME) != pid &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(SecondInstanceTest, ASecondGameOnTheSameFolderExitsNamingTheFolder) {
    if (!std::filesystem::exists(GAME)) {
        GTEST_SKIP() << GAME << " is not built";
    }
    testsupport::TempDirectory data;
    const pid_t first = StartGame(data.Path());
    ASSERT_GT(first, 0);
    WaitUntilItHoldsTheFolder(first, data.Path());

    const GameRun second = RunGameBriefly(data.Path());

    ::kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the first game stopped on its own";
    ASSERT_TRUE(WIFEXITED(second.status)) << second.output;
    EXPECT_EQ(WEXITSTATUS(second.status), 1) << second.output;
    EXPECT_NE(second.output.find("Fabula cannot start: the data folder '" + data.Path().string() +
                                 "' is in use by another Fabula process (pid " + std::to_string(first) + ")"),
              std::string::npos)
        << second.output;
    EXPECT_EQ(second.output.find("Fabula starting"), std::string::npos) << second.output;

    // With the first one gone the folder is free again.
    const GameRun third = RunGameBriefly(data.Path());
    ASSERT_TRUE(WIFEXITED(third.status)) << third.output;
    EXPECT_EQ(WEXITSTATUS(third.status), 0) << third.output;
}

struct LockFileChangeCase {
    const char* name;
    void (*change)(const std::filesystem::path& file);
};

// The lock belongs to the folder, not to the file beside the store: nothing
// done to that file while a game runs lets a second one in.
TEST(SecondInstanceTest, NothingDoneToTheLockFileLetsASecondGameIn) {
    if (!std::filesystem::exists(GAME)) {
        GTEST_SKIP() << GAME << " is not built";
    }
    const LockFileChangeCase cases[] = {
        {"the lock file deleted", [](const auto& file) { std::filesystem::remove(file); }},
        {"a directory in its place",
         [](const auto& file) {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
    };
    for (const LockFileChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDirectory data;
        const pid_t first = StartGame(data.Path());
        ASSERT_GT(first, 0);
        WaitUntilItHoldsTheFolder(first, data.Path());
        c.change(data.Path() / engine::DataDirectoryLock::FILE_NAME);

        const GameRun second = RunGameBriefly(data.Path());

        ::kill(first, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(first, &status, 0), first);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the first game stopped on its own";
        ASSERT_TRUE(WIFEXITED(second.status)) << second.output;
        EXPECT_EQ(WEXITSTATUS(second.status), 1) << second.output;
        EXPECT_NE(second.output.find("Fabula cannot start: the data folder '" + data.Path().string() +
                                     "' is in use by another Fabula process"),
                  std::string::npos)
            << second.output;
        EXPECT_EQ(second.output.find("Fabula starting"), std::string::npos) << second.output;
    }
}

// Without the lock two games could share the store; only a folder where
// nothing can be written (where no store can be either) is played without it.
TEST(SecondInstanceTest, AGameDoesNotStartOnAFolderItCannotLock) {
    if (!std::filesystem::exists(GAME)) {
        GTEST_SKIP() << GAME << " is not built";
    }
    testsupport::TempDirectory dir;
    std::ofstream(dir.Path() / "file") << "not a folder";
    const std::filesystem::path data = dir.Path() / "file" / "data";

    const GameRun run = RunGameBriefly(data);

    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
    EXPECT_NE(run.output.find("Fabula cannot start: the data folder '" + data.string() +
                              "' cannot be locked (Not a directory)"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Fabula starting"), std::string::npos) << run.output;
}

}  // namespace
