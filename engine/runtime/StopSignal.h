#pragma once
// SIGINT (Ctrl-C), SIGTERM (a desktop session or service manager closing
// the program) and SIGHUP (the terminal or launcher that started it going
// away) as a request to stop. While a StopSignal lives, the first of those
// signals only sets a flag, which Engine::Run reads before every frame: the
// run ends as it does when the window is closed, so the program saves and
// says goodbye. A second signal takes the default action again (a run stuck
// in shutdown can still be killed with another Ctrl-C).
#include <signal.h>

namespace engine {

class StopSignal {
public:
    // Installs the handlers; the previous ones come back when the object
    // goes. A signal received outside the object's life is forgotten.
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // The stop signal received while a StopSignal lives, or 0.
    static int Received();
    // "SIGINT", "SIGTERM" or "SIGHUP".
    static const char* Name(int signal);

private:
    struct sigaction _previousInterrupt {};
    struct sigaction _previousTerminate {};
    struct sigaction _previousHangUp {};
};

}  // namespace engine
