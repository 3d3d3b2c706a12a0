#pragma once
// Sets up everything a run needs from the launch options (log, content root,
// preference store, back-ends, build list) and runs the frame loop.
namespace app {

int RunGame(int argc, const char* const* argv);

}  // namespace app
