// The game's executable asked for a window where there is no display, as on
// a server or in a container: it does not run an invisible window, it exits
// with the window's own code and says how to play instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

using testsupport::ChildProcess;
using namespace std::chrono_literals;

const std::filesystem::path GAME = FABULA_BINARY_DIR "/app/fabula";
const std::string CONTENT = FABULA_SOURCE_DIR "/content";
constexpr int NO_WINDOW = 4;

// Sets (or, given nothing, removes) environment variables for what the test
// starts, and puts them back when it goes.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : _saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> _saved;
};

struct NoDisplayCase {
    const char* name;
    std::optional<std::string> display;
    const char* reason;
};

TEST(NoDisplayTest, AWindowWithoutADisplayExitsSayingHowToPlay) {
    const NoDisplayCase cases[] = {
        {"neither DISPLAY nor WAYLAND_DISPLAY", std::nullopt,
         "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        // No X server answers there, and no Wayland socket is found: SDL would fall back to a driver that
        // shows nothing.
        {"a display that does not answer", ":987", "no display could be opened"},
    };
    for (const auto& c : cases) {
        testsupport::TempDirectory dir;
        const auto runtime = dir.Path() / "runtime", suppressions = dir.Path() / "lsan.supp";
        std::filesystem::create_directories(runtime);
        // Starting SDL's video talks to the session bus, whose library keeps a buffer to the end (not ours).
        std::ofstream(suppressions) << "leak:libdbus-1.so\n";
        // Not the tests' dummy driver: the one SDL picks for itself, as for a player.
        ScopedEnvironment environment({{"SDL_VIDEODRIVER", std::nullopt},
                                       {"DISPLAY", c.display},
                                       {"WAYLAND_DISPLAY", std::nullopt},
                                       {"XDG_RUNTIME_DIR", runtime.string()},
                                       {"LSAN_OPTIONS", "suppressions=" + suppressions.string()}});
        const auto output = dir.Path() / "output.txt";
        // Without --frames a window that opened would run until closed: the limit would end it.
        EXPECT_EQ(
            ChildProcess::Run(GAME, {"--content", CONTENT, "--data", (dir.Path() / "data").string()}, output, 60s),
            NO_WINDOW)
            << c.name << "\n"
            << ChildProcess::ReadText(output);
        const std::string text = ChildProcess::ReadText(output);
        for (const std::string& expected : {std::string(c.reason), std::string("xvfb-run ./scripts/play"),
                                            std::string("--headless"), std::string("--offscreen")})
            EXPECT_NE(text.find(expected), std::string::npos) << c.name << ": no '" << expected << "' in\n" << text;
        EXPECT_EQ(text.find("Fabula starting"), std::string::npos) << c.name << "\n" << text;
    }
}

}  // namespace
