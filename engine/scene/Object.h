#pragma once
// Base of everything the engine owns in a scene (game objects, components).
// Each object has a small shared control block that outlives it; handles
// (Ref<T>) and delayed work hold that block, so they can tell a live object
// from a destroyed one without ever touching freed memory.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

struct ObjectControl {
    Object* object = nullptr;    // cleared the moment the object is destroyed
    bool destroyQueued = false;  // Destroy() was called; it goes at the end of the frame
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return _instanceId; }
    const std::shared_ptr<ObjectControl>& Control() const { return _control; }
    bool IsDestroyQueued() const { return _control->destroyQueued; }

private:
    std::shared_ptr<ObjectControl> _control;
    uint64_t _instanceId;
};

// Whether a control block still points at a live object: the answer callbacks
// and delayed calls use to decide whether their target still exists.
inline bool IsAlive(const std::shared_ptr<ObjectControl>& control) {
    return control && control->object != nullptr;
}
inline bool IsAlive(const std::weak_ptr<ObjectControl>& control) {
    auto locked = control.lock();
    return IsAlive(locked);
}

}  // namespace engine
