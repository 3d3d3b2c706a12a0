#pragma once
// The figures of one run, gathered frame by frame and written as one JSON
// object when the run is over (--stats). A sample is taken at FrameEnd of
// every frame:
//
//   "launch_to_first_frame_ms"   process start (libraries loaded included) to
//                                the first frame drawn and presented
//   "frame_ms"                   "update", "layout", "render" (the draw list
//                                and its execution), "present" and "total"
//                                (their sum: the work, without the pacing
//                                wait), each {"p50", "p95", "p99", "max"}
//   "draw_calls_per_frame", "quads_per_frame"    {"p50", "max"}
//   "texture_uploads"            textures made or refreshed on the back-end
//   "heap_allocations_per_frame" {"mean", "p50", "max"}; null unless the
//                                program counts allocations
//   "peak_rss_mb"                the most memory resident at any time
//
// Samples go into fixed histograms: recording allocates nothing, and a long
// run costs no more memory than a short one.
#include <cstdint>
#include <string>

#include "engine/launch/CountHistogram.h"
#include "engine/launch/TimeHistogram.h"
#include "engine/runtime/Engine.h"

namespace engine {

class RunStatistics final : public EngineExtension {
public:
    // `program` and `mode` ("window", "offscreen", "headless") head the summary.
    RunStatistics(std::string program, std::string mode);

    void OnFramePhase(FramePhase phase) override;

    uint64_t Frames() const { return _total.Count(); }
    // The summary as pretty-printed JSON.
    std::string ToJson() const;

private:
    void Sample();

    std::string _program;
    std::string _mode;
    bool _started = false;
    double _firstFrameSeconds = -1;
    uint64_t _lastAllocations = 0;
    uint64_t _textureUploads = 0;
    TimeHistogram _update, _layout, _render, _present, _total;
    CountHistogram _drawCalls, _quads, _allocations;
};

}  // namespace engine
