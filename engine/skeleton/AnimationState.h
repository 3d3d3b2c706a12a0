#pragma once
// Plays animations of one SkeletonData on numbered tracks and poses a
// Skeleton with them. Each frame:
//
//   state.Update(dt);           // advances clocks, raises notifications
//   state.Apply(skeleton);      // setup pose, then every track in order
//   skeleton.UpdateWorldTransform();
//
// Timing of notifications. Update collects what happened in the time it
// covers, in time order, and hands it to the listeners after every track has
// advanced. An event keyed at time t fires once per pass when the clock moves
// past t: an event at 0 on the first update that moves the clock, one at the
// very end together with the pass's Complete, and when one update spans
// several passes of a loop, every pass in order with Complete between
// passes. Only the current entry of a track raises events: an entry fading
// out is silent. Handlers may call SetAnimation, AddAnimation, ClearTrack
// and the listener functions; an entry set from a handler starts on the next
// update (Apply shows its first pose meanwhile) and raises its time-0 events
// on that update, once. Notifications queued before the handler ran are still
// delivered, except the events and completions of later loop passes of an
// entry the handler replaced or cleared: those passes never play (a loop
// replaced from its own Complete handler does not raise the next pass's
// time-0 events as well as the new entry's). SetAnimation and ClearTrack called outside Update deliver their
// Start/Interrupt/End notifications before returning.
//
// TimeScale 0 freezes every clock: no pose change, no events, no fades; 1
// resumes from the same time.
//
// Apply starts from the setup pose each frame, so a property that no playing
// animation keys shows its setup value. A cross-fade blends the outgoing pose
// (setup pose plus its keys) into the incoming one; attachments and the draw
// order switch half way through the fade. Higher tracks are laid over lower
// ones and replace what they key.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/skeleton/AnimationListeners.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/TrackEntry.h"

namespace engine::skeleton {

class Skeleton;

class AnimationState {
public:
    // A loop pass count per update beyond which passes are skipped (with a
    // warning) rather than raising thousands of notifications.
    static constexpr int MAX_PASSES_PER_UPDATE = 1000;
    // Longer updates are clamped to this and non-finite ones ignored, with
    // one warning per state: no frame is ever that long.
    static constexpr double MAX_UPDATE_SECONDS = 3600;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData& Data() const { return *_data; }

    // Advances every track by `deltaSeconds` times the time scale. A
    // negative delta counts as 0; see MAX_UPDATE_SECONDS for absurd ones.
    void Update(float deltaSeconds);
    // Poses `skeleton`, which must be made from the same SkeletonData.
    void Apply(Skeleton& skeleton) const;

    // Replaces what plays on the track. An unknown animation name is logged
    // as an error and nothing changes (nullptr).
    TrackEntry* SetAnimation(int track, std::string_view animationName, bool loop);
    TrackEntry* SetAnimation(int track, const Animation& animation, bool loop);
    // Queues an animation after the last one on the track. It starts `delay`
    // seconds after that one starts; a delay <= 0 counts from that one's
    // duration (0: right at its end). On an empty track it starts at once.
    TrackEntry* AddAnimation(int track, std::string_view animationName, bool loop, float delay);
    TrackEntry* AddAnimation(int track, const Animation& animation, bool loop, float delay);
    // Stops the track; its entries end. The skeleton goes back to the setup
    // pose for what they keyed.
    void ClearTrack(int track);
    void ClearTracks();
    // The current entry of a track, or null.
    TrackEntry* GetCurrent(int track) const;
    int TrackCount() const { return static_cast<int>(_tracks.size()); }

    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    // The mix duration new entries start with.
    float DefaultMix() const { return _defaultMix; }
    void SetDefaultMix(float seconds) { _defaultMix = seconds < 0 ? 0 : seconds; }

    // Listeners for every entry of every track.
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
    struct Notification {
        AnimationEventType type;
        TrackEntry* entry;
        const Event* event;
        double pass;  // the loop pass an Event or Complete belongs to
    };

    const Animation* FindAnimationOrLog(std::string_view name) const;
    TrackEntry* NewEntry(int track, const Animation& animation, bool loop);
    void ReleaseEntry(TrackEntry* entry);
    void MakeCurrent(int track, TrackEntry* entry);
    void AdvanceEntry(int track, TrackEntry* entry, double delta);
    void AdvanceFading(TrackEntry* entry, double delta);
    void EndFinishedFades(TrackEntry* entry);
    void CollectEvents(TrackEntry& entry, double newTime);
    void EndEntry(TrackEntry* entry);
    void EndChain(TrackEntry* entry);
    void EndQueued(TrackEntry* entry);
    void Queue(AnimationEventType type, TrackEntry* entry, const Event* event = nullptr, double pass = 0);
    void CutLaterPasses(TrackEntry* entry);
    void Drain();
    void ApplyEntry(const TrackEntry& entry, Skeleton& skeleton, float weight) const;

    std::shared_ptr<const SkeletonData> _data;
    std::vector<TrackEntry*> _tracks;
    std::vector<std::unique_ptr<TrackEntry>> _entries;  // every entry ever made
    std::vector<TrackEntry*> _free;
    std::vector<TrackEntry*> _toRelease;
    std::vector<Notification> _queue;
    AnimationListeners _listeners;
    float _timeScale = 1;
    float _defaultMix = 0;
    bool _updating = false;
    bool _draining = false;
    bool _warnedBadDelta = false;
    // Lets Drain notice a handler destroying the state.
    std::shared_ptr<char> _life = std::make_shared<char>();
};

}  // namespace engine::skeleton
