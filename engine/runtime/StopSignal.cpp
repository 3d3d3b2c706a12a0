/*
 * Records the latest stop signal in one process-wide flag, with handlers installed for the
 * object's lifetime and the previous ones put back afterwards.
 */
#include "engine/runtime/StopSignal.h"

#include <csignal>

namespace engine {

namespace {

// A handler can interrupt any instruction; this type makes its write indivisible, and volatile
// makes readers load it afresh.
volatile std::sig_atomic_t g_received = 0;

void OnStopSignal(int signal) {
    g_received = signal;
}

// The reset applies per signal: SIGTERM after SIGINT is still caught and overwrites the number.
void Install(int signal, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep file and store writes whole; the default
    // action comes back for a second signal.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(signal, &action, &previous);
}

}  // namespace

StopSignal::StopSignal() {
    // Cleared before installing, so a signal arriving during construction is kept.
    g_received = 0;
    Install(SIGINT, _previousInterrupt);
    Install(SIGTERM, _previousTerminate);
    Install(SIGHUP, _previousHangUp);
}

StopSignal::~StopSignal() {
    sigaction(SIGINT, &_previousInterrupt, nullptr);
    sigaction(SIGTERM, &_previousTerminate, nullptr);
    sigaction(SIGHUP, &_previousHangUp, nullptr);
    g_received = 0;
}

int StopSignal::Received() {
    return g_received;
}

const char* StopSignal::Name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a stop signal";
    }
}

}  // namespace engine
