#pragma once
// A named set of timelines and keyed events. Its duration is the time of its
// last key, of any timeline or event.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/skeleton/Event.h"
#include "engine/skeleton/Timeline.h"

namespace engine::skeleton {

class Animation {
public:
    explicit Animation(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    float Duration() const { return _duration; }

    void AddTimeline(std::unique_ptr<Timeline> timeline);
    // Events may be added in any order; Finish sorts them by time.
    void AddEvent(Event event);
    // Sorts what needs sorting and works out the duration; call once all is added.
    void Finish();

    const std::vector<std::unique_ptr<Timeline>>& Timelines() const { return _timelines; }
    // By time; events at the same time keep their file order.
    const std::vector<Event>& Events() const { return _events; }
    // Every property any timeline changes, sorted.
    const std::vector<PropertyId>& Properties() const { return _properties; }
    bool HasProperty(PropertyId property) const;

    // Poses the skeleton at `time` (clamped by the caller to 0..Duration):
    // alpha 1 replaces the keyed properties, less blends towards them.
    // `cursors` holds one cursor per timeline, kept by the caller from one
    // frame to the next (see TimelineCursor).
    void Apply(Skeleton& skeleton, float time, float alpha, std::span<TimelineCursor> cursors) const;
    // The same with nothing remembered between calls.
    void Apply(Skeleton& skeleton, float time, float alpha) const;

private:
    std::string _name;
    float _duration = 0;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    std::vector<Event> _events;
    std::vector<PropertyId> _properties;
};

}  // namespace engine::skeleton
