#pragma once
// Small skeletons written inline, and a recorder of what an animation state
// reports, shared by the skeleton tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonLoader.h"

namespace engine::skeleton::testing {

// Parses JSON text (single quotes allowed, turned into double quotes) and
// fails the test on any load error.
inline std::shared_ptr<SkeletonData> ParseOrFail(std::string json, const std::string& file = "test/fixture.json") {
    for (char& c : json)
        if (c == '\'') c = '"';
    SkeletonLoadResult result = SkeletonLoader::Parse(json, file);
    for (const auto& e : result.errors) ADD_FAILURE() << e.ToString();
    return result.data;
}

// Three bones in a chain, two slots with regions, three events and a few
// animations of one second:
//   events      events at 0, 0.5 and 1
//   rotate      root 0 -> 90 degrees, linear
//   hold0/hold90  root held at 0 / 90 degrees; hold0 also holds arm x at +100
//   silent      root rotate keys, no events
inline const char* STATE_FIXTURE = R"({
  'skeleton': {},
  'bones': [
    {'name': 'root'},
    {'name': 'arm', 'parent': 'root', 'x': 10},
    {'name': 'hand', 'parent': 'arm', 'x': 5}
  ],
  'slots': [
    {'name': 'body', 'bone': 'root', 'attachment': 'body'},
    {'name': 'fist', 'bone': 'hand', 'attachment': 'fist', 'color': 'FF000080'}
  ],
  'skins': [{'name': 'default', 'attachments': {
    'body': {'body': {'width': 10, 'height': 20}},
    'fist': {'fist': {'width': 4, 'height': 4}, 'open': {'width': 6, 'height': 6}}
  }}],
  'events': {'e0': {}, 'mid': {'int': 7, 'float': 0.5, 'string': 'hi'}, 'end': {}},
  'animations': {
    'events': {
      'bones': {'root': {'rotate': [{'time': 0, 'value': 0}, {'time': 1, 'value': 10}]}},
      'events': [{'time': 0, 'name': 'e0'}, {'time': 0.5, 'name': 'mid'}, {'time': 1, 'name': 'end'}]
    },
    'rotate': {'bones': {'root': {'rotate': [{'time': 0, 'value': 0}, {'time': 1, 'value': 90}]}}},
    'hold0': {'bones': {
      'root': {'rotate': [{'time': 0, 'value': 0}, {'time': 1, 'value': 0}]},
      'arm': {'translate': [{'time': 0, 'x': 100}, {'time': 1, 'x': 100}]}
    }},
    'hold90': {'bones': {'root': {'rotate': [{'time': 0, 'value': 90}, {'time': 1, 'value': 90}]}}},
    'silent': {'bones': {'root': {'rotate': [{'time': 0, 'value': 0}, {'time': 1, 'value': 20}]}}}
  }
})";

// Writes every notification as a short line: "start:events", "event:mid",
// "complete:events", "interrupt:...", "end:...".
class Recorder {
public:
    explicit Recorder(AnimationState& state) {
        state.AddStartListener([this](TrackEntry& e) { lines.push_back("start:" + e.AnimationName()); });
        state.AddInterruptListener([this](TrackEntry& e) { lines.push_back("interrupt:" + e.AnimationName()); });
        state.AddEndListener([this](TrackEntry& e) { lines.push_back("end:" + e.AnimationName()); });
        state.AddCompleteListener([this](TrackEntry& e) { lines.push_back("complete:" + e.AnimationName()); });
        state.AddEventListener([this](TrackEntry&, const Event& ev) { lines.push_back("event:" + ev.Name()); });
    }

    // Only the lines of one kind ("event", "complete"), in order.
    std::vector<std::string> Only(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind(kind + ":", 0) == 0) out.push_back(l);
        return out;
    }
    // Events and completions only: the timing the game depends on.
    std::vector<std::string> Timing() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("event:", 0) == 0 || l.rfind("complete:", 0) == 0) out.push_back(l);
        return out;
    }

    std::vector<std::string> lines;
};

}  // namespace engine::skeleton::testing
