/*
 * Collects timelines and events, then applies every timeline in the order added to pose a
 * skeleton. Finish must run after the last addition, because the duration, event order and
 * property lookup all come from it.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>

namespace engine::skeleton {

void Animation::AddTimeline(std::unique_ptr<Timeline> timeline) {
    _timelines.push_back(std::move(timeline));
}

void Animation::AddEvent(Event event) {
    _events.push_back(std::move(event));
}

void Animation::Finish() {
    std::stable_sort(_events.begin(), _events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    _properties.clear();
    _duration = 0;
    for (const auto& t : _timelines) {
        _duration = std::max(_duration, t->Duration());
        _properties.insert(_properties.end(), t->Properties().begin(), t->Properties().end());
    }
    if (!_events.empty()) _duration = std::max(_duration, _events.back().time);
    // HasProperty's binary search needs this order, and removing duplicates leaves one entry for a
    // property keyed by several timelines.
    std::sort(_properties.begin(), _properties.end());
    _properties.erase(std::unique(_properties.begin(), _properties.end()), _properties.end());
}

bool Animation::HasProperty(PropertyId property) const {
    return std::binary_search(_properties.begin(), _properties.end(), property);
}

void Animation::Apply(Skeleton& skeleton, float time, float alpha, std::span<TimelineCursor> cursors) const {
    // Too few cursors, for instance from before a timeline was added, would be read past their
    // end; the pose is then worked out without them.
    if (cursors.size() < _timelines.size()) {
        Apply(skeleton, time, alpha);
        return;
    }
    for (size_t i = 0; i < _timelines.size(); ++i) _timelines[i]->Apply(skeleton, time, alpha, cursors[i]);
}

void Animation::Apply(Skeleton& skeleton, float time, float alpha) const {
    for (const auto& t : _timelines) t->Apply(skeleton, time, alpha);
}

}  // namespace engine::skeleton
