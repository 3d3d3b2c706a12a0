/*
 * Stores handlers under ids and calls those that match a notification's type, in the order they
 * were added. While any Notify is running, removal only marks a listener, so the indexes in use
 * stay valid; the outermost Notify erases the marked ones.
 */
#include "engine/skeleton/AnimationListeners.h"

#include <algorithm>

namespace engine::skeleton {

ListenerId AnimationListeners::Add(AnimationEventType type, TrackEntryHandler handler) {
    ListenerId id = _nextId++;
    _listeners.push_back({id, type, std::move(handler), {}});
    return id;
}

ListenerId AnimationListeners::AddEvent(AnimationEventHandler handler) {
    ListenerId id = _nextId++;
    _listeners.push_back({id, AnimationEventType::Event, {}, std::move(handler)});
    return id;
}

bool AnimationListeners::Remove(ListenerId id) {
    for (auto& l : _listeners) {
        if (l.id != id || l.removed) continue;
        l.removed = true;
        if (_notifying > 0) {
            _needsCompaction = true;
        } else {
            // Erasing invalidates the loop's iterators, which is fine only because the function
            // returns right after.
            std::erase_if(_listeners, [](const Listener& x) { return x.removed; });
        }
        return true;
    }
    return false;
}

void AnimationListeners::Clear() {
    if (_notifying > 0) {
        for (auto& l : _listeners) l.removed = true;
        _needsCompaction = true;
    } else {
        _listeners.clear();
    }
}

bool AnimationListeners::Empty() const {
    return std::none_of(_listeners.begin(), _listeners.end(), [](const Listener& l) { return !l.removed; });
}

// Calls may nest when a handler triggers another notification, so _notifying is a depth and not a
// flag.
void AnimationListeners::Notify(AnimationEventType type, TrackEntry& entry, const Event* event) {
    std::weak_ptr<char> life = _life;
    ++_notifying;
    // Only the listeners present now hear this one; indexes stay valid while
    // handlers append.
    size_t count = _listeners.size();
    for (size_t i = 0; i < count; ++i) {
        if (_listeners[i].removed || _listeners[i].type != type) continue;
        if (type == AnimationEventType::Event) {
            // The copy also keeps the callable alive while it runs.
            auto handler = _listeners[i].eventHandler;  // the vector may grow under us
            if (handler && event) handler(entry, *event);
        } else {
            auto handler = _listeners[i].entryHandler;
            if (handler) handler(entry);
        }
        // The owner is gone, and this list with it: not even the depth count may be touched.
        if (life.expired()) return;
    }
    if (--_notifying == 0 && _needsCompaction) {
        _needsCompaction = false;
        std::erase_if(_listeners, [](const Listener& x) { return x.removed; });
    }
}

}  // namespace engine::skeleton
