/*
 * Checks how the default data folder is chosen from XDG_DATA_HOME and HOME. Each case sets both
 * variables, asks for the folder and lets the scope objects restore the environment before the
 * next case.
 */
#include "engine/base/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace engine {
namespace {

// Sets or unsets one environment variable for the scope, then restores it.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the string
    // literals used here do.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, since the setenv below may invalidate what getenv returned.
            _old = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { _old ? ::setenv(_name, _old->c_str(), 1) : ::unsetenv(_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DataDirectoryTest, FollowsXdgThenHomeThenCurrentDirectory) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute XDG folder wins. Unset, empty and relative values are passed over in favour of
    // HOME, so "relative/xdg" with "/home/player" gives "/home/player/.local/share/fabula". With
    // neither usable, the result is relative to the current directory.
    const Case cases[] = {
        {"/data/xdg", "/home/player", "/data/xdg/fabula"},
        {nullptr, "/home/player", "/home/player/.local/share/fabula"},
        {"", "/home/player", "/home/player/.local/share/fabula"},
        {"relative/xdg", "/home/player", "/home/player/.local/share/fabula"},
        {"/data/xdg", nullptr, "/data/xdg/fabula"},
        {nullptr, nullptr, "./fabula-data"},
        {"", "", "./fabula-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultDataDirectory(), std::filesystem::path(c.expected));
    }
}

}  // namespace
}  // namespace engine
