#pragma once
// Frame time as the game reads it. Game time is scaled by TimeScale and
// clamped per frame (a suspended app must not see a ten-minute frame);
// unscaled time ignores the scale but is clamped the same way; real time
// since start-up is the raw clock and jumps with a suspension.
#include <cstdint>

namespace engine {

class Time {
public:
    double GameTime() const { return _time; }
    double UnscaledTime() const { return _unscaledTime; }
    double RealtimeSinceStartup() const { return _realtime; }
    float DeltaTime() const { return _deltaTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    uint64_t FrameCount() const { return _frameCount; }

    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    float MaximumDeltaTime() const { return _maximumDeltaTime; }
    void SetMaximumDeltaTime(float seconds) { _maximumDeltaTime = seconds; }

    // Advances one frame given the real seconds since the previous frame.
    void BeginFrame(double realDelta) {
        _realtime += realDelta;
        float clamped = static_cast<float>(realDelta > _maximumDeltaTime ? _maximumDeltaTime : realDelta);
        if (clamped < 0) clamped = 0;
        _unscaledDeltaTime = clamped;
        _deltaTime = clamped * _timeScale;
        _unscaledTime += _unscaledDeltaTime;
        _time += _deltaTime;
        ++_frameCount;
    }

private:
    double _time = 0;
    double _unscaledTime = 0;
    double _realtime = 0;
    float _deltaTime = 0;
    float _unscaledDeltaTime = 0;
    float _timeScale = 1;
    float _maximumDeltaTime = 0.1f;
    uint64_t _frameCount = 0;
};

}  // namespace engine
