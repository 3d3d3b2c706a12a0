#pragma once
// One analytics event as an analytics SDK receives it: a name and its
// parameters in the order they were given, each a string, an integer or a
// boolean. Stand-ins stamp it with the wall-clock time and the run's session.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::string, int64_t, bool>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    int64_t unixMs = 0;   // UTC, milliseconds since the Unix epoch
    std::string session;  // the same for every event of one run
    std::string name;
    AnalyticsParameters parameters;

    bool operator==(const AnalyticsEvent&) const = default;
};

}  // namespace engine
