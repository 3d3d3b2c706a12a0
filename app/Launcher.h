#pragma once
// Sets up everything a run needs from the launch options (log, content root,
// preference store, back-ends, build list) and runs the frame loop until the
// window is closed, a stop signal (Ctrl-C, SIGTERM) arrives or --frames are
// done; the store is saved either way.
namespace app {

int RunGame(int argc, const char* const* argv);

}  // namespace app
