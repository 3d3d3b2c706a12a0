#include "engine/base/ProcessInfo.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace engine {

namespace {

double ClockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

#ifdef CLOCK_BOOTTIME
constexpr clockid_t SINCE_BOOT = CLOCK_BOOTTIME;
#else
constexpr clockid_t SINCE_BOOT = CLOCK_MONOTONIC;
#endif

// The kernel's start time of this process in seconds since boot, rounded
// down to its clock tick; negative when it cannot be read.
double KernelStartSeconds(double& tick) {
    tick = 0;
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (!file) return -1;
    char buffer[1024];
    size_t read = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    std::string stat(buffer, read);
    // The command name may hold spaces and brackets: fields count from the last ')'.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    size_t position = close + 1;
    // After the name come the state (field 3) ... the start time (field 22).
    for (int field = 3; field < 22; ++field) {
        position = stat.find(' ', position + 1);
        if (position == std::string::npos) return -1;
    }
    unsigned long long ticks = 0;
    if (std::sscanf(stat.c_str() + position, " %llu", &ticks) != 1) return -1;
    long perSecond = sysconf(_SC_CLK_TCK);
    if (perSecond <= 0) return -1;
    tick = 1.0 / static_cast<double>(perSecond);
    return static_cast<double>(ticks) * tick;
}

double EstimateStart() {
    double initialised = ClockSeconds(SINCE_BOOT);
    double estimate = initialised - ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    double tick = 0;
    double kernel = KernelStartSeconds(tick);
    if (kernel < 0) return estimate;
    return std::clamp(estimate, kernel, std::max(kernel, std::min(kernel + tick, initialised)));
}

// Taken while the libraries are being initialised, before main.
const double g_start = EstimateStart();

}  // namespace

double ProcessInfo::SecondsSinceStart() {
    return ClockSeconds(SINCE_BOOT) - g_start;
}

uint64_t ProcessInfo::PeakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<uint64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

}  // namespace engine
