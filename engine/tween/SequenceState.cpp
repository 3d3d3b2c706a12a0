/*
 * Plays a list of tweens as one timeline. The base class keeps the clock, delay and loops and
 * calls Apply with a progress from 0 to 1, which is turned into seconds and dealt out to the
 * entries that have been reached. Add keeps the list sorted by start time, and Apply and Rewind
 * both rely on that order.
 */
#include "engine/tween/SequenceState.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

SequenceState::SequenceState(std::shared_ptr<ObjectControl> target, uint64_t createdFrame)
    : TweenState(std::move(target), 0, createdFrame) {
    // The timeline itself runs evenly; its entries ease as they were told.
    SetEase(Ease::Linear, DEFAULT_OVERSHOOT);
}

bool SequenceState::Add(float at, std::shared_ptr<TweenState> entry) {
    if (!entry) {
        Log::Error("TweenSequence: an empty tween cannot be added");
        return false;
    }
    if (entry.get() == this || entry->IsNested()) {
        Log::Error("TweenSequence: a tween can belong to one sequence only, once");
        return false;
    }
    if (entry->Loops() < 0) Log::Warning("TweenSequence: an entry that loops forever plays once inside a sequence");
    at = std::max(0.0f, at);
    // From here on the manager skips the entry in its pass and drops it from its list, so only the
    // sequence advances it.
    entry->SetNested();
    // upper_bound places an equal start after those already there, so callbacks put at the same
    // time run in the order they were added.
    auto place =
        std::upper_bound(_entries.begin(), _entries.end(), at, [](float t, const Entry& e) { return t < e.start; });
    _entries.insert(place, Entry{at, entry, false});
    _lastStart = at;
    // The length is read once, here: a 0.2 s tween with a 0.1 s delay and two loops, added at 0.4,
    // ends at 0.9. Loops or delay set on the entry later do not widen its slot.
    ExtendTo(at + entry->TotalDuration());
    return true;
}

void SequenceState::ExtendTo(float seconds) {
    _end = std::max(_end, seconds);
    SetDuration(_end);
}

void SequenceState::Apply(float progress) {
    const float to = progress * Duration();
    // Going backwards means that a new loop has begun.
    if (to < _time) Rewind();
    for (Entry& entry : _entries) {
        if (to < entry.start) break;
        TweenState& state = *entry.state;
        if (!state.IsActive()) continue;
        // An entry gets only the part of the step that lies past its start: a step from 0.25 to
        // 0.4 gives an entry starting at 0.3 just 0.1 s.
        const float from = entry.begun ? std::max(_time, entry.start) : entry.start;
        entry.begun = true;
        state.Advance(to - from);
    }
    _time = to;
    // At the end every entry has ended, even one whose own loops a long frame left behind.
    if (to >= Duration())
        for (Entry& entry : _entries)
            if (entry.begun && entry.state->IsActive()) entry.state->Kill(true);
}

void SequenceState::Kill(bool complete) {
    if (!IsActive()) return;
    // Completing runs the timeline to its end (entries and callbacks in order).
    TweenState::Kill(complete);
    // Entries still active after the base call end here; if the sequence's target is gone, they
    // stop without completing.
    for (Entry& entry : _entries) entry.state->Kill(complete && IsTargetAlive());
}

void SequenceState::Rewind() {
    // Latest first, so that the earliest entry of each value puts back the value it started from.
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
        if (it->begun) it->state->Rewind();
        it->begun = false;
    }
    _time = 0;
}

int SequenceState::KillNested(const ObjectControl* control, bool complete) {
    int killed = 0;
    for (Entry& entry : _entries) {
        if (!entry.state->IsActive()) continue;
        if (entry.state->TargetIs(control)) {
            entry.state->Kill(complete);
            ++killed;
        } else {
            // The entry may itself be a sequence, so the search goes down into it. One that
            // matches counts as a single kill.
            killed += entry.state->KillNested(control, complete);
        }
    }
    return killed;
}

bool SequenceState::IsTweeningNested(const ObjectControl* control) const {
    for (const Entry& entry : _entries) {
        if (!entry.state->IsActive()) continue;
        if ((entry.state->TargetIs(control) && entry.state->IsTargetAlive()) || entry.state->IsTweeningNested(control))
            return true;
    }
    return false;
}

void SequenceState::ReleaseFunctions() {
    // The manager releases nothing for nested tweens, so the sequence has to do it for its entries
    // before letting them go.
    for (Entry& entry : _entries) entry.state->ReleaseFunctions();
    _entries.clear();
    TweenState::ReleaseFunctions();
}

}  // namespace engine
