#pragma once
// A handle to an engine object that reads as null once the object is
// destroyed. Copying a Ref is cheap; it never keeps the object alive.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/scene/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _ptr(object) {
        if (object) _control = ControlOf(object);
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : _ptr(other.Get()) {
        if (_ptr) _control = ControlOf(_ptr);
    }

    T* Get() const { return _control && _control->object ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    // True when this handle was set to an object at some point, dead or alive.
    bool WasAssigned() const { return _control != nullptr; }
    void Reset() {
        _ptr = nullptr;
        _control.reset();
    }

    // The same object seen as another type, or null when it is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    const std::shared_ptr<ObjectControl>& Control() const { return _control; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    static std::shared_ptr<ObjectControl> ControlOf(T* object) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return object->Control();
        } else {
            // Interfaces implemented by objects: find the object through the dynamic type.
            auto* asObject = dynamic_cast<Object*>(object);
            return asObject ? asObject->Control() : nullptr;
        }
    }

    T* _ptr = nullptr;
    std::shared_ptr<ObjectControl> _control;
};

}  // namespace engine
