/*
 * Holds two process-wide maps from name to seed: presets steer what Take returns, and used seeds
 * collect for Used to copy out. Nothing is locked, so calls must not overlap between threads.
 */
#include "engine/base/RunSeeds.h"

#include <random>

namespace engine {

namespace {
struct Seeds {
    std::map<std::string, uint32_t> preset;
    std::map<std::string, uint32_t> used;
};
Seeds& State() {
    static Seeds seeds;
    return seeds;
}
}  // namespace

uint32_t RunSeeds::Take(const std::string& name) {
    Seeds& seeds = State();
    auto preset = seeds.preset.find(name);
    const uint32_t seed = preset != seeds.preset.end() ? preset->second : std::random_device{}();
    // A repeated name overwrites its entry, so the last seed is the one reported.
    seeds.used[name] = seed;
    return seed;
}

void RunSeeds::Remember(const std::string& name, uint32_t seed) {
    State().used[name] = seed;
}

void RunSeeds::Preset(const std::string& name, uint32_t seed) {
    State().preset[name] = seed;
}

std::map<std::string, uint32_t> RunSeeds::Used() {
    return State().used;
}

void RunSeeds::Reset() {
    State() = {};
}

}  // namespace engine
