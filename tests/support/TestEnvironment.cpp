// Every test program runs without a display or sound card: SDL gets its
// dummy drivers unless the caller chose others.
#include <cstdlib>

namespace {
const bool g_testDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
