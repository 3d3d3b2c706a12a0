#pragma once
// A callable with identity: two delegates are equal when they call the same
// operation on the same object, so a subscription or a queued call can be
// removed by passing an equal delegate again.
//
//   Delegate<void()>(this, &Level::OnIdleStarted)        // member function: (object, method)
//   Delegate<void()>(this, "hideAnswers", [this] {...})  // lambda: (owner, explicit id)
//   Delegate<void()>([] {...})                           // lambda: equal only to its own copies
//
// Copying a delegate never allocates (member calls are stored as raw bytes,
// lambdas behind a shared pointer), so handler snapshots stay cheap.
// When the owner is an engine object, the delegate remembers its liveness:
// a member call on a destroyed object is never made, since it would run on
// freed memory.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/scene/Object.h"

namespace core {

namespace detail {
template <class M>
struct MemberClass;
template <class R, class C, class... A>
struct MemberClass<R (C::*)(A...)> {
    using Type = C;
};
template <class R, class C, class... A>
struct MemberClass<R (C::*)(A...) const> {
    using Type = const C;
};

template <class T>
std::shared_ptr<engine::ObjectControl> ControlOf(T* object) {
    if (!object) return nullptr;
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<engine::Object, Plain>) {
        return const_cast<Plain*>(object)->Control();
    } else if constexpr (std::is_polymorphic_v<Plain>) {
        auto* asObject = dynamic_cast<const engine::Object*>(object);
        return asObject ? asObject->Control() : nullptr;
    } else {
        return nullptr;
    }
}

inline uint64_t NextAnonymousDelegateId() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}
}  // namespace detail

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;

    // A member function of an object; equal to every delegate of the same method on the same object.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> Delegate(T* object, M method) {
        using C = typename detail::MemberClass<M>::Type;
        static_assert(std::is_convertible_v<T*, C*>, "the method must belong to the object's class");
        static_assert(sizeof(M) <= METHOD_BYTES, "member function pointer too large");
        C* target = object;
        _target = const_cast<void*>(static_cast<const void*>(target));
        std::memcpy(_method.data(), &method, sizeof(M));
        _invoke = &InvokeMember<C, M>;
        _control = detail::ControlOf(target);
        _hasOwner = target != nullptr;
        _isMember = true;
    }

    // A callable owned by `owner` (may be null), identified by `id` (a string that outlives the delegate).
    template <class T, class F>
    requires std::is_invocable_r_v<R, F&, Args...> Delegate(T* owner, std::string_view id, F&& function)
        : _target(const_cast<void*>(static_cast<const void*>(owner))),
          _id(id),
          _function(std::make_shared<const std::function<R(Args...)>>(std::forward<F>(function))),
          _control(detail::ControlOf(owner)),
          _hasOwner(owner != nullptr) {
        _invoke = &InvokeFunction;
    }

    // A callable without owner; it equals only its own copies.
    template <class F>
    requires(std::is_invocable_r_v<R, F&, Args...> && !std::is_same_v<std::decay_t<F>, Delegate>)
        Delegate(F&& function)  // NOLINT: implicit on purpose, so call sites can pass lambdas
        : _anonymousId(detail::NextAnonymousDelegateId()),
          _function(std::make_shared<const std::function<R(Args...)>>(std::forward<F>(function))) {
        _invoke = &InvokeFunction;
    }

    explicit operator bool() const { return _invoke != nullptr; }

    // Whether the object the delegate belongs to is there: false without an
    // owner, and false once an owning engine object has been destroyed.
    bool OwnerAlive() const {
        if (!_hasOwner) return false;
        if (_control) return engine::IsAlive(_control);
        return true;
    }
    // A member call whose object was destroyed can no longer be made.
    bool CanInvoke() const {
        if (!_invoke) return false;
        if (_isMember && _control) return engine::IsAlive(_control);
        return true;
    }

    R operator()(Args... args) const { return _invoke(*this, std::forward<Args>(args)...); }

    const void* Target() const { return _target; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (a._invoke != b._invoke || a._target != b._target || a._anonymousId != b._anonymousId) return false;
        if (a._isMember) return a._method == b._method;
        if (a._anonymousId != 0) return true;
        return a._id == b._id;
    }

private:
    static constexpr size_t METHOD_BYTES = 2 * sizeof(void*);

    template <class C, class M>
    static R InvokeMember(const Delegate& self, Args... args) {
        M m;
        std::memcpy(&m, self._method.data(), sizeof(M));
        return (static_cast<C*>(self._target)->*m)(std::forward<Args>(args)...);
    }
    static R InvokeFunction(const Delegate& self, Args... args) {
        return (*self._function)(std::forward<Args>(args)...);
    }

    using Invoker = R (*)(const Delegate&, Args...);
    Invoker _invoke = nullptr;
    void* _target = nullptr;
    std::array<unsigned char, METHOD_BYTES> _method{};
    std::string_view _id;
    uint64_t _anonymousId = 0;
    std::shared_ptr<const std::function<R(Args...)>> _function;
    std::shared_ptr<engine::ObjectControl> _control;
    bool _hasOwner = false;
    bool _isMember = false;
};

}  // namespace core
