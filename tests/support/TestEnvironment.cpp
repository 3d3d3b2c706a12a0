// Every test program runs without a display or sound card: SDL gets its
// dummy drivers unless the caller chose others. And offline: no web request
// leaves the machine (local test servers still answer), in the test and in
// every program it starts, which inherit the environment.
#include <cstdlib>

namespace {
const bool g_testDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("FABULA_OFFLINE", "1", 1);
    return true;
}();
}  // namespace
