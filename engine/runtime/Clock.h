#pragma once
// Where the engine reads the time and waits for it. The real clock is
// monotonic; the manual one moves only when told (or waited on), for
// deterministic tests and headless runs.
#include <chrono>
#include <thread>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double NowSeconds() = 0;
    // Returns once NowSeconds() has reached `seconds` (at once if it has).
    virtual void WaitUntil(double seconds) = 0;
};

class SteadyClock final : public Clock {
public:
    double NowSeconds() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    void WaitUntil(double seconds) override {
        using namespace std::chrono;
        std::this_thread::sleep_until(
            steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(seconds))));
    }
};

class ManualClock final : public Clock {
public:
    double NowSeconds() override { return _now; }
    // Waiting moves the clock on, as the time passing would.
    void WaitUntil(double seconds) override { _now = seconds > _now ? seconds : _now; }
    void Advance(double seconds) { _now += seconds; }
    void Set(double seconds) { _now = seconds; }

private:
    double _now = 0;
};

}  // namespace engine
