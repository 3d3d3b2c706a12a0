/*
 * Collects per-frame timings and counters into histograms and prints them as one JSON summary.
 * OnFramePhase arms the recorder at the first Input phase, and each FrameEnd after that adds one
 * sample; ToJson only reads. Allocations are differences between successive readings of a running
 * counter, so the baseline set on arming must be renewed by each sample.
 */
#include "engine/launch/RunStatistics.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/AllocationCounter.h"
#include "engine/base/ProcessInfo.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Milliseconds to a tenth of a microsecond: enough, and easy on the eye.
double Milliseconds(double seconds) {
    // For example 0.01666667 s scales to 166666.7, rounds to 166667 and comes out as 16.6667 ms.
    return std::round(seconds * 1e7) / 1e4;
}

nlohmann::ordered_json Percentiles(const TimeHistogram& h) {
    nlohmann::ordered_json out;
    out["p50"] = Milliseconds(h.Percentile(0.50));
    out["p95"] = Milliseconds(h.Percentile(0.95));
    out["p99"] = Milliseconds(h.Percentile(0.99));
    out["max"] = Milliseconds(h.Max());
    return out;
}

}  // namespace

RunStatistics::RunStatistics(std::string program, std::string mode)
    : _program(std::move(program)), _mode(std::move(mode)) {}

void RunStatistics::OnFramePhase(FramePhase phase) {
    if (phase == FramePhase::Input && !_started) {
        // Allocations count from the first frame on; start-up is its own figure.
        _started = true;
        _lastAllocations = AllocationCounter::Count();
    }
    // A FrameEnd before the first Input has no allocation baseline and is skipped.
    if (phase == FramePhase::FrameEnd && _started) Sample();
}

void RunStatistics::Sample() {
    Engine& engine = Engine::Current();
    const FrameTimings& timings = engine.LastFrameTimings();
    double present = 0;
    if (auto* renderer = engine.FindExtension<Renderer>()) {
        const RenderStats& stats = renderer->Stats();
        // Present time is taken out of render below, so the cap keeps that difference from going
        // negative. With render 5 ms and present 3 ms, the histograms get 2 and 3, and the total
        // counts the 5 once.
        present = std::min(stats.presentSeconds, timings.render);
        _drawCalls.Add(stats.drawCalls);
        _quads.Add(stats.commands);
        // Overwritten, not summed: the summary shows the latest reading.
        _textureUploads = stats.textureUploads;
    } else {
        // Zeros keep one entry per frame, so these percentiles cover the same frames as the
        // timings.
        _drawCalls.Add(0);
        _quads.Add(0);
    }
    _update.Add(timings.update);
    _layout.Add(timings.layout);
    _render.Add(timings.render - present);
    _present.Add(present);
    _total.Add(timings.update + timings.layout + timings.render);
    const uint64_t allocations = AllocationCounter::Count();
    _allocations.Add(allocations - _lastAllocations);
    _lastAllocations = allocations;
    // A negative value means not yet set, so only the first sample writes it.
    if (_firstFrameSeconds < 0) _firstFrameSeconds = ProcessInfo::SecondsSinceStart();
}

std::string RunStatistics::ToJson() const {
    using Json = nlohmann::ordered_json;
    Json summary;
    summary["program"] = _program;
    summary["mode"] = _mode;
    summary["frames"] = Frames();
    summary["launch_to_first_frame_ms"] = _firstFrameSeconds < 0 ? Json() : Json(Milliseconds(_firstFrameSeconds));
    // ordered_json keeps its members in a vector, so a new key in the summary may move them.
    // Finish using this reference before adding the next key.
    Json& frame = summary["frame_ms"];
    frame["update"] = Percentiles(_update);
    frame["layout"] = Percentiles(_layout);
    frame["render"] = Percentiles(_render);
    frame["present"] = Percentiles(_present);
    frame["total"] = Percentiles(_total);
    summary["draw_calls_per_frame"]["p50"] = _drawCalls.Percentile(0.5);
    summary["draw_calls_per_frame"]["max"] = _drawCalls.Max();
    summary["quads_per_frame"]["p50"] = _quads.Percentile(0.5);
    summary["quads_per_frame"]["max"] = _quads.Max();
    summary["texture_uploads"] = _textureUploads;
    // Looking up the key creates it as null, and it stays null when the counter is inactive.
    Json& allocations = summary["heap_allocations_per_frame"];
    if (AllocationCounter::Active()) {
        allocations["mean"] = std::round(_allocations.Mean() * 100) / 100;
        allocations["p50"] = _allocations.Percentile(0.5);
        allocations["max"] = _allocations.Max();
    }
    summary["peak_rss_mb"] =
        std::round(static_cast<double>(ProcessInfo::PeakResidentBytes()) / (1024 * 1024) * 10) / 10;
    return summary.dump(2);
}

}  // namespace engine
