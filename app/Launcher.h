#pragma once
// Sets up everything a run needs from the launch options (log, content root,
// preference store, back-ends, build list) and runs the frame loop until the
// window is closed, a stop signal (Ctrl-C, SIGTERM, SIGHUP) arrives or
// --frames are done; the store is saved either way. It refuses to start, exit code 1, when
// a service of `expected` is not declared in the program.
#include <vector>

#include "core/ServiceCatalogue.h"

namespace app {

int RunGame(int argc, const char* const* argv, const std::vector<core::ServiceCatalogue::Expectation>& expected);

}  // namespace app
