#pragma once
// The random seeds of a run, by name ("adNetwork", "autoplay" ...), so that a
// recording of the run can carry them and its replay can draw the same
// numbers again. A part that draws at random asks for its seed here instead
// of the system's entropy source:
//
//   _random.seed(RunSeeds::Take("adNetwork"));
//
// Take gives the seed preset for the run (a replay presets the recorded ones)
// or, when there is none, a fresh one from the system; either way the seed is
// remembered for the recording. A seed fixed by content is remembered with
// Remember, so the recording shows it too.
#include <cstdint>
#include <map>
#include <string>

namespace engine {

class RunSeeds {
public:
    static uint32_t Take(const std::string& name);
    static void Remember(const std::string& name, uint32_t seed);
    // The seed Take gives for `name` from now on.
    static void Preset(const std::string& name, uint32_t seed);
    // Every seed taken or remembered in this run, by name.
    static std::map<std::string, uint32_t> Used();
    // Forgets every preset and used seed (a new run in the same process).
    static void Reset();
};

}  // namespace engine
