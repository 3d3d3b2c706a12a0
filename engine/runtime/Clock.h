#pragma once
// Where the engine reads the time. The real clock is monotonic; the manual
// one moves only when told, for deterministic tests and headless runs.
#include <chrono>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double NowSeconds() = 0;
};

class SteadyClock final : public Clock {
public:
    double NowSeconds() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public Clock {
public:
    double NowSeconds() override { return _now; }
    void Advance(double seconds) { _now += seconds; }
    void Set(double seconds) { _now = seconds; }

private:
    double _now = 0;
};

}  // namespace engine
