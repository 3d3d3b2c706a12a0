#pragma once
// Subscribers to what an animation state reports. A listener may remove
// itself or others, or add new ones, while a notification is being handed
// out: removed listeners are skipped at once, added ones hear from the next
// notification on. A handler may even destroy the object that owns the list.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::skeleton {

class TrackEntry;
struct Event;

// Start: the entry became current. Interrupt: another entry replaced it (it may
// still be fading out). End: the state is done with it; the entry pointer must
// not be used afterwards. Complete: it reached the end of its animation, once
// per pass when looping. Event: it crossed a keyed event.
enum class AnimationEventType { Start, Interrupt, End, Complete, Event };

using ListenerId = uint32_t;
using TrackEntryHandler = std::function<void(TrackEntry&)>;
using AnimationEventHandler = std::function<void(TrackEntry&, const Event&)>;

class AnimationListeners {
public:
    ListenerId Add(AnimationEventType type, TrackEntryHandler handler);
    ListenerId AddEvent(AnimationEventHandler handler);
    // False when no listener has that id (already removed, or never added).
    bool Remove(ListenerId id);
    void Clear();
    bool Empty() const;

    void Notify(AnimationEventType type, TrackEntry& entry, const Event* event);

private:
    struct Listener {
        ListenerId id;
        AnimationEventType type;
        TrackEntryHandler entryHandler;
        AnimationEventHandler eventHandler;
        bool removed = false;
    };

    ListenerId _nextId = 1;
    std::vector<Listener> _listeners;
    int _notifying = 0;
    bool _needsCompaction = false;
    // A handler may destroy the owner of this list (a level torn down from a
    // completion handler); Notify checks this before touching members again.
    std::shared_ptr<char> _life = std::make_shared<char>();
};

}  // namespace engine::skeleton
