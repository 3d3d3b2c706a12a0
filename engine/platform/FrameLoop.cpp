/*
 * Runs the engine's frames to the end, then returns the result of `finished`.
 */
#include "engine/platform/FrameLoop.h"

#include "engine/runtime/Engine.h"

namespace engine {

int FrameLoop::Run(Engine& engine, int maxFrames, double fixedStep, std::function<int()> finished) {
    engine.Run(maxFrames, fixedStep);
    return finished();
}

}  // namespace engine
