/*
 * Plays animations on numbered tracks, with cross-fades and a queue of followers per track. Update
 * moves the clocks and records notifications, Drain then delivers them to the entry's own
 * listeners and after those to the state's, and Apply turns the current entries into a pose.
 * Handlers may set, add or clear animations, but a nested Update is refused. Ended entries stay
 * valid until the whole queue is delivered, and only then return to the pool.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

namespace {

// Fades deeper than this are cut short: each level costs a full pose per frame.
constexpr int MAX_FADE_DEPTH = 8;

// No pass number is greater than infinity, so nothing is dropped until CutLaterPasses lowers the
// limit.
constexpr double NO_CUT = std::numeric_limits<double>::infinity();

// These two belong to a certain pass and can be dropped by a cut; Start, Interrupt and End are
// delivered regardless.
bool IsPassBound(AnimationEventType type) {
    return type == AnimationEventType::Event || type == AnimationEventType::Complete;
}

}  // namespace

// At track time 5 with a duration of 2, a loop shows time 1 and a single play holds at 2. A loop
// of zero duration takes the second branch, which avoids fmod by zero.
float TrackEntry::AnimationTime() const {
    double duration = _animation->Duration();
    if (_loop && duration > 0) return static_cast<float>(std::fmod(_trackTime, duration));
    return static_cast<float>(std::min(_trackTime, duration));
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

AnimationState::~AnimationState() = default;

const Animation* AnimationState::FindAnimationOrLog(std::string_view name) const {
    const Animation* animation = _data->FindAnimation(name);
    if (!animation) Log::Error("Skeleton '{0}' has no animation '{1}'; nothing plays", _data->Name(), name);
    return animation;
}

// Sets only what depends on the request; a pooled entry relies on ReleaseEntry for the rest.
// _entries owns the entries through unique_ptr, so their addresses hold when it grows.
TrackEntry* AnimationState::NewEntry(int track, const Animation& animation, bool loop) {
    TrackEntry* entry;
    if (!_free.empty()) {
        entry = _free.back();
        _free.pop_back();
    } else {
        entry = _entries.emplace_back(std::make_unique<TrackEntry>()).get();
    }
    entry->_animation = &animation;
    entry->_trackIndex = track;
    entry->_loop = loop;
    entry->_mixDuration = _defaultMix;
    // A pooled entry keeps its capacity: no allocation once the pool is warm.
    entry->_cursors.assign(animation.Timelines().size(), TimelineCursor{});
    // The cached property list also depends on this entry's own animation, so it must not carry
    // over from an earlier use.
    entry->_outgoingAnimation = nullptr;
    return entry;
}

void AnimationState::ReleaseEntry(TrackEntry* entry) {
    entry->_listeners.Clear();
    entry->_animation = nullptr;
    entry->_trackIndex = 0;
    entry->_loop = false;
    entry->_mixDuration = entry->_mixTime = 0;
    entry->_trackTime = 0;
    // Below zero, so that a key at time 0 still counts as crossed on the first update.
    entry->_lastTime = -1;
    entry->_delay = 0;
    entry->_completedPasses = 0;
    entry->_updatePass = entry->_deliveredPass = 0;
    entry->_cutAfterPass = NO_CUT;
    entry->_ended = false;
    entry->_mixingFrom = entry->_next = nullptr;
    _free.push_back(entry);
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view animationName, bool loop) {
    const Animation* animation = FindAnimationOrLog(animationName);
    return animation ? SetAnimation(track, *animation, loop) : nullptr;
}

// Whatever was queued on the track ends without playing, while the current entry becomes the
// fade's source. Outside handlers, Drain delivers Start before the return, so a listener put on
// the returned entry afterwards does not hear it.
TrackEntry* AnimationState::SetAnimation(int track, const Animation& animation, bool loop) {
    if (track < 0) {
        Log::Error("Skeleton '{0}': track {1} is negative; animation '{2}' not set", _data->Name(), track,
                   animation.Name());
        return nullptr;
    }
    if (static_cast<size_t>(track) >= _tracks.size()) _tracks.resize(static_cast<size_t>(track) + 1, nullptr);
    TrackEntry* entry = NewEntry(track, animation, loop);
    if (TrackEntry* current = _tracks[static_cast<size_t>(track)]) {
        EndQueued(current->_next);
        current->_next = nullptr;
    }
    MakeCurrent(track, entry);
    Drain();
    return entry;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view animationName, bool loop, float delay) {
    const Animation* animation = FindAnimationOrLog(animationName);
    return animation ? AddAnimation(track, *animation, loop, delay) : nullptr;
}

// On an empty track the animation starts at once and the delay is ignored.
TrackEntry* AnimationState::AddAnimation(int track, const Animation& animation, bool loop, float delay) {
    TrackEntry* last = GetCurrent(track);
    if (!last) return SetAnimation(track, animation, loop);
    while (last->_next) last = last->_next;
    TrackEntry* entry = NewEntry(track, animation, loop);
    // The delay is measured on the track time of the entry before it. Zero or less counts back
    // from that entry's duration: with a duration of 2, 0 gives 2, -0.5 gives 1.5 and -3 is held
    // at 0.
    entry->_delay = delay > 0 ? delay : std::max(0.0f, last->Duration() + delay);
    last->_next = entry;
    return entry;
}

// Ends the track without a fade; the next Apply starts from the setup pose and no longer includes
// it. The slot is emptied first, so handlers already find no current entry.
void AnimationState::ClearTrack(int track) {
    TrackEntry* current = GetCurrent(track);
    if (!current) return;
    _tracks[static_cast<size_t>(track)] = nullptr;
    EndQueued(current->_next);
    current->_next = nullptr;
    EndChain(current);
    Drain();
}

void AnimationState::ClearTracks() {
    for (int t = 0; t < TrackCount(); ++t) ClearTrack(t);
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<size_t>(track)];
}

// The replaced entry is not ended here. It hangs on as _mixingFrom and gets its End when the fade
// is over or the chain is cut.
void AnimationState::MakeCurrent(int track, TrackEntry* entry) {
    TrackEntry*& slot = _tracks[static_cast<size_t>(track)];
    TrackEntry* previous = slot;
    slot = entry;
    if (previous) {
        // While draining, the queue may still hold later passes of the replaced entry; at other
        // times there is nothing to cut.
        if (_draining) CutLaterPasses(previous);
        Queue(AnimationEventType::Interrupt, previous);
        entry->_mixingFrom = previous;
        // A long chain of interrupted fades only costs poses nobody can see.
        TrackEntry* tail = entry;
        // Walks from the new entry towards older ones. Up to 8 outgoing entries survive below it;
        // a ninth is ended together with all behind it.
        for (int depth = 0; tail->_mixingFrom; ++depth) {
            if (depth >= MAX_FADE_DEPTH) {
                EndChain(tail->_mixingFrom);
                tail->_mixingFrom = nullptr;
                break;
            }
            tail = tail->_mixingFrom;
        }
    }
    Queue(AnimationEventType::Start, entry);
}

void AnimationState::Update(float deltaSeconds) {
    if (_updating || _draining) {
        Log::Error("Skeleton '{0}': AnimationState.Update called from one of its own handlers; ignored", _data->Name());
        return;
    }
    double delta = static_cast<double>(deltaSeconds) * _timeScale;
    if (!std::isfinite(delta) || delta > MAX_UPDATE_SECONDS) {
        // A broken clock upstream; the loop pass counts must stay in range.
        if (!_warnedBadDelta)
            Log::Warning("Skeleton '{0}': AnimationState.Update given {1} seconds; {2} (reported once)", _data->Name(),
                         deltaSeconds, std::isfinite(delta) ? "clamped to an hour" : "ignored");
        _warnedBadDelta = true;
        delta = std::isfinite(delta) ? MAX_UPDATE_SECONDS : 0;
    }
    // Negative time counts as none: track clocks never run backwards.
    delta = std::max(0.0, delta);
    _updating = true;
    for (size_t t = 0; t < _tracks.size(); ++t) {
        TrackEntry* entry = _tracks[t];
        if (!entry) continue;
        if (delta > 0) {
            // Fades go first, because AdvanceEntry may switch to a new entry, whose fade would
            // otherwise be charged the full delta.
            AdvanceFading(entry, delta);
            AdvanceEntry(static_cast<int>(t), entry, delta);
        } else {
            // With no time passing, a mix of zero length must still end its outgoing entry.
            EndFinishedFades(entry);
        }
    }
    _updating = false;
    Drain();
}

// Goes to the oldest fade first, so an inner fade that finishes is ended before the one around it
// moves on.
void AnimationState::AdvanceFading(TrackEntry* entry, double delta) {
    TrackEntry* from = entry->_mixingFrom;
    if (!from) return;
    AdvanceFading(from, delta);
    // The outgoing pose keeps moving while it fades, but raises nothing.
    from->_trackTime += delta;
    from->_lastTime = from->_trackTime;
    entry->_mixTime = static_cast<float>(entry->_mixTime + delta);
    EndFinishedFades(entry);
}

void AnimationState::EndFinishedFades(TrackEntry* entry) {
    if (entry->_mixingFrom && entry->_mixTime >= entry->_mixDuration) {
        EndChain(entry->_mixingFrom);
        entry->_mixingFrom = nullptr;
    }
}

// With track time 1.8, a delta of 0.5 and a follower due at 2, this entry plays up to 2 and the
// follower gets the remaining 0.3. The call repeats itself, so one long update can pass through
// several short queued entries.
void AnimationState::AdvanceEntry(int track, TrackEntry* entry, double delta) {
    double start = entry->_trackTime;
    double end = start + delta;
    TrackEntry* next = entry->_next;
    if (!next || end < next->_delay) {
        CollectEvents(*entry, end);
        return;
    }
    // The queued entry takes over part way through this update; the time
    // left over is played on it.
    double switchAt = std::max(start, static_cast<double>(next->_delay));
    // Must come before MakeCurrent, so that the last events of this entry are heard before its
    // Interrupt and the follower's Start.
    CollectEvents(*entry, switchAt);
    entry->_next = nullptr;
    MakeCurrent(track, next);
    // The follower's mix time is still 0 here, so this ends the old entry at once when its mix
    // duration is 0.
    EndFinishedFades(next);
    AdvanceEntry(track, next, end - switchAt);
}

// Raises what lies after the last time and up to and including the new one, so adjoining updates
// neither repeat nor miss a key.
void AnimationState::CollectEvents(TrackEntry& entry, double newTime) {
    const Animation& animation = *entry._animation;
    const auto& events = animation.Events();
    double last = entry._lastTime;
    double duration = animation.Duration();

    if (!entry._loop || duration <= 0) {
        for (const Event& e : events)
            if (e.time > last && e.time <= newTime) Queue(AnimationEventType::Event, &entry, &e);
        // Completes once, in the update that reaches the end. As the last time starts at -1, an
        // animation of zero duration completes too.
        if (last < duration && newTime >= duration && entry._completedPasses == 0) {
            entry._completedPasses = 1;
            Queue(AnimationEventType::Complete, &entry);
        }
    } else {
        // Every pass k covers (k * duration + t) for each key time t; one pass
        // either side of the obvious range guards against rounding, the
        // window test keeps each key to exactly one update. Pass numbers stay
        // doubles: a very short loop over a long time has more passes than
        // any integer holds.
        entry._updatePass = std::floor(std::max(last, 0.0) / duration);
        double firstPass = last < 0 ? 0 : std::max(0.0, entry._updatePass - 1);
        double lastPass = std::floor(newTime / duration) + 1;
        if (lastPass - firstPass > MAX_PASSES_PER_UPDATE) {
            Log::Warning("Skeleton '{0}': animation '{1}' looped more than {2} times in one update; passes skipped",
                         _data->Name(), animation.Name(), MAX_PASSES_PER_UPDATE);
            firstPass = lastPass - MAX_PASSES_PER_UPDATE;
            // Raising the start of the window keeps the skipped passes from firing through the
            // first pass examined.
            last = std::max(last, firstPass * duration);
        }
        const int passes = static_cast<int>(lastPass - firstPass);
        // With duration 2, moving from 3.5 to 4.5 tries passes 0 to 3. The end of pass 1 and a key
        // at time 0 in pass 2 both fall on 4; going pass by pass puts the Complete of pass 1
        // before that event.
        for (int i = 0; i <= passes; ++i) {
            double pass = firstPass + i;
            double base = pass * duration;
            for (const Event& e : events) {
                double at = base + e.time;
                if (at > last && at <= newTime) Queue(AnimationEventType::Event, &entry, &e, pass);
            }
            double passEnd = base + duration;
            if (passEnd > last && passEnd <= newTime) {
                if (entry._completedPasses < std::numeric_limits<int>::max()) ++entry._completedPasses;
                Queue(AnimationEventType::Complete, &entry, nullptr, pass);
            }
        }
    }
    entry._trackTime = newTime;
    entry._lastTime = newTime;
}

void AnimationState::EndEntry(TrackEntry* entry) {
    // An entry released twice would sit in the pool twice and could then be handed out for two
    // plays at once.
    if (entry->_ended) return;
    entry->_ended = true;
    if (_draining) CutLaterPasses(entry);
    Queue(AnimationEventType::End, entry);
    _toRelease.push_back(entry);
}

void AnimationState::EndChain(TrackEntry* entry) {
    while (entry) {
        TrackEntry* from = entry->_mixingFrom;
        entry->_mixingFrom = nullptr;
        EndEntry(entry);
        entry = from;
    }
}

// These entries never became current, so their listeners hear End without a Start.
void AnimationState::EndQueued(TrackEntry* entry) {
    while (entry) {
        TrackEntry* next = entry->_next;
        entry->_next = nullptr;
        EndEntry(entry);
        entry = next;
    }
}

void AnimationState::Queue(AnimationEventType type, TrackEntry* entry, const Event* event, double pass) {
    _queue.push_back({type, entry, event, pass});
}

// Only the first cut counts. If Complete of pass 1 and an event of pass 2 are queued and the
// Complete handler replaces the entry, the limit becomes 1 and the event is dropped.
void AnimationState::CutLaterPasses(TrackEntry* entry) {
    // The pass being delivered (or, if none yet, the one the update began in)
    // is the last one the entry plays; an idle loop replaced from its Complete
    // handler must not also raise the next pass's time-0 events.
    if (entry->_cutAfterPass == NO_CUT) entry->_cutAfterPass = std::max(entry->_updatePass, entry->_deliveredPass);
}

void AnimationState::Drain() {
    // During an update the queue is left for the Drain at its end, and a call from a handler
    // leaves its additions to the loop already running.
    if (_updating || _draining) return;
    _draining = true;
    std::weak_ptr<char> life = _life;
    // Handlers may queue more (an entry set from a Complete handler); those
    // are delivered in this same loop, after what was already queued.
    for (size_t i = 0; i < _queue.size(); ++i) {
        // A copy, because handlers can make the queue grow and move its storage.
        Notification n = _queue[i];
        if (IsPassBound(n.type)) {
            if (n.pass > n.entry->_cutAfterPass) continue;
            n.entry->_deliveredPass = n.pass;
        }
        n.entry->_listeners.Notify(n.type, *n.entry, n.event);
        // A handler may have destroyed this state, and the queue and flags with it.
        if (life.expired()) return;
        _listeners.Notify(n.type, *n.entry, n.event);
        if (life.expired()) return;
    }
    _queue.clear();
    _draining = false;
    auto released = std::move(_toRelease);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    _toRelease.clear();
    for (TrackEntry* entry : released) ReleaseEntry(entry);
}

void AnimationState::Apply(Skeleton& skeleton) const {
    // Compares addresses, so a second load of the same skeleton data does not match.
    if (&skeleton.Data() != _data.get()) {
        Log::Error("AnimationState of skeleton '{0}' applied to a skeleton of '{1}'; ignored", _data->Name(),
                   skeleton.Data().Name());
        return;
    }
    skeleton.SetToSetupPose();
    // Tracks go in ascending order at full weight, so a higher track replaces the properties it
    // shares with lower ones.
    for (const TrackEntry* entry : _tracks)
        if (entry) ApplyEntry(*entry, skeleton, 1.0f);
}

// Lays down the outgoing pose first, itself possibly a fade, and blends the incoming one over it.
// A mix time of 0.1 out of 0.4 gives an alpha of 0.25.
void AnimationState::ApplyEntry(const TrackEntry& entry, Skeleton& skeleton, float weight) const {
    const Animation& animation = *entry._animation;
    const TrackEntry* from = entry._mixingFrom;
    if (!from || entry._mixDuration <= 0 || entry._mixTime >= entry._mixDuration) {
        animation.Apply(skeleton, entry.AnimationTime(), weight, entry._cursors);
        return;
    }
    ApplyEntry(*from, skeleton, weight);
    float alpha = weight * (entry._mixTime / entry._mixDuration);
    animation.Apply(skeleton, entry.AnimationTime(), alpha, entry._cursors);
    // What only the outgoing animation keys fades back to the setup pose.
    if (entry._outgoingAnimation != from->_animation) {
        // set_difference needs both lists sorted, as Animation::Finish leaves them. The result is
        // kept until the outgoing animation changes, which spares the comparison on later frames
        // of the fade.
        const auto& mine = animation.Properties();
        const auto& theirs = from->_animation->Properties();
        entry._onlyOutgoing.clear();
        std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(),
                            std::back_inserter(entry._onlyOutgoing));
        entry._outgoingAnimation = from->_animation;
    }
    for (PropertyId p : entry._onlyOutgoing) BlendPropertyToSetup(skeleton, p, alpha);
}

}  // namespace engine::skeleton
