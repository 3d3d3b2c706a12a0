#pragma once
// Figures about the running process for start-up and memory measurements.
//
// SecondsSinceStart counts from the moment the kernel started the process,
// so it includes loading the program's shared libraries. Linux records that
// moment only in clock ticks (10 ms); the engine narrows it with what it sees
// when its own library is initialised: by then the process has spent its CPU
// time so far on loading, so "now minus CPU time used" is a close estimate,
// kept inside the kernel's tick. Elsewhere it counts from that
// initialisation.
#include <cstdint>

namespace engine {

class ProcessInfo {
public:
    static double SecondsSinceStart();
    // The most memory the process has had resident, in bytes (0 when the
    // system does not say).
    static uint64_t PeakResidentBytes();
};

}  // namespace engine
