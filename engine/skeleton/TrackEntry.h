#pragma once
// One animation playing (or queued, or fading out) on a track of an
// AnimationState. Entries are owned and pooled by the state: a pointer stays
// valid from SetAnimation/AddAnimation until the entry's End notification has
// been handed out, and must not be kept past it.
#include <limits>
#include <string>
#include <vector>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationListeners.h"

namespace engine::skeleton {

class TrackEntry {
public:
    TrackEntry() = default;
    TrackEntry(const TrackEntry&) = delete;
    TrackEntry& operator=(const TrackEntry&) = delete;

    const Animation& GetAnimation() const { return *_animation; }
    const std::string& AnimationName() const { return _animation->Name(); }
    int TrackIndex() const { return _trackIndex; }

    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }

    // Seconds over which this entry's pose replaces the previous entry's on
    // the same track; 0 cuts at once. Read on every update, so it may be set
    // right after SetAnimation.
    float MixDuration() const { return _mixDuration; }
    void SetMixDuration(float seconds) { _mixDuration = seconds < 0 ? 0 : seconds; }
    // Seconds of the cross-fade done so far.
    float MixTime() const { return _mixTime; }

    // Seconds played since the entry started, across loops.
    double TrackTime() const { return _trackTime; }
    // The time inside the animation that is posed: wraps when looping, holds
    // at the end of a one-shot.
    float AnimationTime() const;
    float Duration() const { return _animation->Duration(); }
    // For a queued entry: seconds after the previous entry's start at which it begins.
    float Delay() const { return _delay; }

    // Passes that reached the end (at most 1 for a one-shot).
    int CompletedPasses() const { return _completedPasses; }
    bool IsComplete() const { return _completedPasses > 0; }

    // The entry this one is fading in over, if the fade is not done.
    TrackEntry* MixingFrom() const { return _mixingFrom; }
    // The entry queued to follow this one, if any.
    TrackEntry* Next() const { return _next; }

    // Listeners for this entry alone; they hear before the state's listeners
    // and are dropped with the entry.
    ListenerId AddStartListener(TrackEntryHandler h) { return _listeners.Add(AnimationEventType::Start, std::move(h)); }
    ListenerId AddInterruptListener(TrackEntryHandler h) {
        return _listeners.Add(AnimationEventType::Interrupt, std::move(h));
    }
    ListenerId AddEndListener(TrackEntryHandler h) { return _listeners.Add(AnimationEventType::End, std::move(h)); }
    ListenerId AddCompleteListener(TrackEntryHandler h) {
        return _listeners.Add(AnimationEventType::Complete, std::move(h));
    }
    ListenerId AddEventListener(AnimationEventHandler h) { return _listeners.AddEvent(std::move(h)); }
    bool RemoveListener(ListenerId id) { return _listeners.Remove(id); }

private:
    friend class AnimationState;

    const Animation* _animation = nullptr;
    int _trackIndex = 0;
    bool _loop = false;
    float _mixDuration = 0;
    float _mixTime = 0;
    double _trackTime = 0;
    double _lastTime = -1;  // negative until the clock first moves: events at 0 still fire
    float _delay = 0;
    int _completedPasses = 0;
    // Loop passes, for an entry replaced while its notifications are handed out.
    double _updatePass = 0;     // the pass its clock stood in when the last update began
    double _deliveredPass = 0;  // the pass of the last event or completion handed out
    double _cutAfterPass = std::numeric_limits<double>::infinity();  // later passes are dropped
    bool _ended = false;
    TrackEntry* _mixingFrom = nullptr;
    TrackEntry* _next = nullptr;
    AnimationListeners _listeners;
    // One per timeline of the animation: what sampling remembers between
    // frames. Posing does not change what the entry plays, hence mutable.
    mutable std::vector<TimelineCursor> _cursors;
    // While fading in over another entry: the properties only that entry's
    // animation keys, worked out once for the pair of animations.
    mutable const Animation* _outgoingAnimation = nullptr;
    mutable std::vector<PropertyId> _onlyOutgoing;
};

}  // namespace engine::skeleton
