// A launch driver brought by a library: its options are understood beside
// the common ones, it checks them (and may settle launch options), it runs in
// the engine from the first frame and its word ends the run. Also what a
// session does for a recording and its replay.
#include "engine/runtime/LaunchDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RunSeeds.h"
#include "engine/launch/LaunchSession.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/WallClock.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

// Counts its frames and ends the run with the exit code it was given.
class CountingDriver final : public LaunchDriver {
public:
    explicit CountingDriver(int exitCode) : _exitCode(exitCode) {}
    void OnFramePhase(FramePhase phase) override {
        // Counting one phase gives one count per frame, however many phases a frame reports.
        if (phase == FramePhase::FrameEnd) ++frames;
    }
    int Finish() override {
        // Keeps the count at the moment of the call, so a test can tell that the run had done all
        // its frames before Finish.
        finishedAfter = frames;
        return _exitCode;
    }
    // Static because the factory hands the driver over to the session, leaving the tests no
    // pointer to it. The counts therefore outlast a run, and a test resets `frames` before each
    // one.
    static inline int frames = 0;
    static inline int finishedAfter = -1;

private:
    int _exitCode;
};

// Declared during static initialisation, so the options are known before any test parses a command
// line. The comma expression only gives the call a value to initialise the constant with. The
// declaration holds a name, the options with their placeholder and help text, a check and a
// factory.
const bool g_declared =
    (LaunchDrivers::Declare({"counting",
                             {{"--count-exit", "CODE", "end the run with CODE"}, {"--count-note", "TEXT", "a note"}},
                             [](const LaunchOptions::DriverArguments& arguments, LaunchOptions& options) {
                                 // The check answers with an error message, or with an empty
                                 // string to accept. A refusal makes parsing fail with exit code
                                 // 2.
                                 for (const auto& [option, value] : arguments)
                                     if (option == "--count-exit" && value != "0" && value != "3")
                                         return std::string("--count-exit takes 0 or 3, got '") + value + "'";
                                 // A step of 0 means that none was given, so only then does the
                                 // driver choose one; an explicit --fixed-dt 0.01 stays.
                                 if (options.fixedDt == 0) options.fixedDt = 0.05;
                                 return std::string();
                             },
                             [](const LaunchOptions::DriverArguments& arguments, const LaunchOptions&) {
                                 int code = 0;
                                 for (const auto& [option, value] : arguments)
                                     if (option == "--count-exit") code = std::stoi(value);
                                 return std::unique_ptr<LaunchDriver>(std::make_unique<CountingDriver>(code));
                             }}),
     true);

// Parses arguments as main would receive them. Gives no options when they are refused, with the
// reason in `exitCode`.
std::optional<LaunchOptions> CommandLine(std::vector<std::string> args, int& exitCode) {
    // Has to come before the pointers are taken: they point into the strings of `args`, and an
    // insertion may move those.
    args.insert(args.begin(), "program");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return LaunchSession::ParseCommandLine("program", static_cast<int>(argv.size()), argv.data(), exitCode);
}

TEST(LaunchDriverTest, ItsOptionsAreParsedAndCheckedByIt) {
    int exitCode = -1;
    auto options = CommandLine({"--headless", "--count-exit", "3", "--count-note", "hello"}, exitCode);
    ASSERT_TRUE(options);
    // The arguments are filed under the driver's name, as pairs of option and value.
    EXPECT_EQ(options->drivers.at("counting"),
              (LaunchOptions::DriverArguments{{"--count-exit", "3"}, {"--count-note", "hello"}}));
    EXPECT_DOUBLE_EQ(options->fixedDt, 0.05);  // settled by the driver
    EXPECT_DOUBLE_EQ(CommandLine({"--count-exit", "0", "--fixed-dt", "0.01"}, exitCode)->fixedDt, 0.01);

    // Two kinds of refusal with the same exit code: here the driver's check rejects the value,
    // below the value is absent.
    EXPECT_FALSE(CommandLine({"--count-exit", "7"}, exitCode));
    EXPECT_EQ(exitCode, 2);
    EXPECT_FALSE(CommandLine({"--count-exit"}, exitCode));
    EXPECT_EQ(exitCode, 2);
    // Usage text is built from the declaration, with the placeholder after the option and then the
    // help.
    EXPECT_NE(LaunchSession::Usage().find("--count-exit CODE  end the run with CODE"), std::string::npos);
}

// A content folder with one empty scene, and a data folder.
class SessionTest : public ::testing::Test {
protected:
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before a session reads them. The scenes folder must exist before a file can be opened in it.
    SessionTest() {
        std::ofstream(_content.Path() / "scenes.json") << R"({"scenes": ["scenes/Empty"]})";
        std::filesystem::create_directories(_content.Path() / "scenes");
        std::ofstream(_content.Path() / "scenes" / "Empty.json") << R"({"objects": [{"name": "Root"}]})";
        // Seeds are shared by the whole process. They are cleared here and again in the
        // destructor, so that none passes from one test to another.
        RunSeeds::Reset();
    }
    ~SessionTest() override { RunSeeds::Reset(); }

    // Runs a session as a program would; its exit code.
    int Run(std::vector<std::string> args) {
        // The shared options go in last, so a test names only what it is about.
        args.insert(args.end(), {"--headless", "--content", _content.Path().string(), "--data", _data.Path().string()});
        int exitCode = 0;
        auto options = CommandLine(args, exitCode);
        if (!options) return exitCode;
        LaunchSession session("program", *options);
        if (!session.OpenFolders()) return session.ExitCode();
        Engine engine(std::make_unique<ManualClock>());
        // Reading the build list takes no path, so it relies on the folders the session opened
        // above.
        engine.Scenes().SetBuildList(SceneManager::ReadBuildList());
        // The order matters: Start is reached only if the backends opened, and a failure of either
        // ends the run with the session's exit code before a frame is stepped.
        if (!session.OpenBackends(engine, "test") || !session.Start(engine)) return session.ExitCode();
        // Noted while the session is running, because the system clock is back in use once it is
        // over.
        wallClockFollowed = WallClock::Following();
        engine.Run(session.Options().frames, session.Options().fixedDt);
        // A driver's non-zero code comes out here: Finish then returns false and ExitCode holds,
        // for example, the 3 from --count-exit.
        return session.Finish(engine) ? 0 : session.ExitCode();
    }

    testsupport::TempDirectory _content{"fabula-driver-content"};
    testsupport::TempDirectory _data{"fabula-driver-data"};
    bool wallClockFollowed = false;
};

TEST_F(SessionTest, TheDriverRunsFromTheFirstFrameAndItsExitCodeEndsTheRun) {
    CountingDriver::frames = 0;
    EXPECT_EQ(Run({"--count-exit", "3", "--frames", "12"}), 3);
    EXPECT_EQ(CountingDriver::finishedAfter, 12);
    EXPECT_TRUE(wallClockFollowed);  // the driver made it a fixed-step run
    // The run must not leave the process on its clock, or later code would read a wall time that
    // stands still.
    EXPECT_FALSE(WallClock::Following());
    CountingDriver::frames = 0;
    // A second session in the same process, showing that the first one's exit code does not stick.
    EXPECT_EQ(Run({"--count-exit", "0", "--frames", "5"}), 0);
    EXPECT_EQ(CountingDriver::finishedAfter, 5);
}

TEST_F(SessionTest, AReplayTakesTheRecordedStepLengthSeedsAndWallClockAndSaysWhatDiffers) {
    const auto script = _data.Path() / "recorded.json";
    // A recording with no input steps, so that only its header matters. Its size differs from the
    // default of this run on purpose.
    std::ofstream(script) << R"({"recording": {"program": "program", "options": ["--size", "640x288"],
        "fixedDt": 0.05, "frames": 7, "seeds": {"adNetwork": 31337}, "wallClock": "2025-03-01T09:30:12.345Z"},
        "steps": []})";
    {
        // The block ends this capture before the second run. Without it, warnings of the first run
        // would break the checks that a warning is absent.
        ScopedLogCapture log;
        // With no --fixed-dt or --frames given, the recorded 0.05 s and 7 frames are used and no
        // step warning appears. The size is not taken over, only reported as different.
        EXPECT_EQ(Run({"--input-script", script.string()}), 0);
        EXPECT_EQ(RunSeeds::Take("adNetwork"), 31337u);
        EXPECT_TRUE(log->Contains(LogLevel::Info, "at 0.05 s a frame for 7 frames"));
        EXPECT_TRUE(log->Contains(LogLevel::Info, "starts at 2025-03-01T09:30:12.345Z (as recorded)"));
        EXPECT_TRUE(log->Contains(LogLevel::Warning, "recorded at --size 640x288; this run is 1280x576"));
        EXPECT_FALSE(log->Contains(LogLevel::Warning, "--fixed-dt"));
    }
    ScopedLogCapture log;
    // Now the step is given and wins over the recorded one, at the price of a warning, while the
    // matching size is no longer mentioned.
    EXPECT_EQ(Run({"--input-script", script.string(), "--fixed-dt", "0.1", "--size", "640x288"}), 0);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "recorded at --fixed-dt 0.05; this run's step is 0.1"));
    EXPECT_FALSE(log->Contains(LogLevel::Warning, "--size"));
}

TEST_F(SessionTest, ARecordingFileThatCannotBeWrittenIsRefusedBeforeTheRun) {
    // The folder does not exist, so the file cannot be created. The exit code is the same 2 as for
    // a bad command line.
    EXPECT_EQ(Run({"--record", (_data.Path() / "no-such-folder" / "r.json").string(), "--frames", "2"}), 2);
}

TEST_F(SessionTest, AnAdFaultTheNetworkDoesNotKnowIsRefusedNamingTheChoices) {
    ScopedLogCapture log;
    // An underscore in place of the hyphen is enough to be refused; names are not matched loosely.
    EXPECT_EQ(Run({"--ad-fault", "no_fill", "--frames", "2"}), 2);
    EXPECT_TRUE(
        log->Contains(LogLevel::Error, "--ad-fault needs no-fill, failed-loads or failed-displays, got 'no_fill'"));
    EXPECT_EQ(Run({"--ad-fault", "failed-displays", "--frames", "2"}), 0);
}

}  // namespace
}  // namespace engine
