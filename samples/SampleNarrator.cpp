/*
 * Logs when its object awakes and is destroyed and, in between, a number of timed reports. Start
 * launches Narrate, which waits before each report, so with the defaults the first comes after
 * about one second and the third after about three.
 */
#include "samples/SampleNarrator.h"

#include "engine/base/Log.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"

namespace sample {

void SampleNarrator::Awake() {
    engine::Log::Info("Sample: '{0}' awake", Name());
}

void SampleNarrator::Start() {
    StartCoroutine(Narrate());
}

void SampleNarrator::OnDestroy() {
    engine::Log::Info("Sample: '{0}' destroyed", Name());
}

engine::Routine SampleNarrator::Narrate() {
    auto& time = engine::Engine::Current().GetTime();
    // With reports at 0 only the closing line is logged.
    for (int i = 1; i <= reports; ++i) {
        co_await engine::WaitForSeconds(reportEverySeconds);
        engine::Log::Info("Sample: report {0}: frame {1}, game time {2:F2} s", i, time.FrameCount(), time.GameTime());
    }
    engine::Log::Info("Sample: done narrating");
}

}  // namespace sample

FABULA_COMPONENT(sample::SampleNarrator, {
    field("reportEverySeconds", &sample::SampleNarrator::reportEverySeconds).Range(0, 3600);
    field("reports", &sample::SampleNarrator::reports).Range(0, 1000);
});
