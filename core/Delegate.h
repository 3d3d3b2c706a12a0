#pragma once
// A callable with identity: two delegates are equal when they call the same
// operation on the same object, so a subscription or a queued call can be
// removed by passing an equal delegate again.
//
//   Delegate<void()>(this, &Level::OnIdleStarted)        // member function: (object, method)
//   Delegate<void()>(this, "hideAnswers", [this] {...})  // lambda: (owner, id)
//   Delegate<void()>([] {...})                           // lambda: equal only to its own copies
//
// Copying a delegate never allocates (member calls are stored as raw bytes,
// a lambda and its id share one block behind a shared pointer), so handler
// snapshots stay cheap. The id is copied into that block, so any string the
// caller builds, a temporary included, is safe.
//
// When the owner is an engine object, the delegate follows its liveness:
// once the owner is destroyed the delegate can no longer be invoked, whatever
// the callable is, because a method or a lambda of a destroyed object would
// run on freed memory. An owner that is not an engine object only gives the
// delegate its identity; keeping it alive is the caller's business.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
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

    // A callable owned by `owner` (may be null), identified by `id` (copied).
    template <class T, class F>
    requires std::is_invocable_r_v<R, F&, Args...> Delegate(T* owner, std::string_view id, F&& function)
        : _target(const_cast<void*>(static_cast<const void*>(owner))),
          _function(std::make_shared<const Callable>(Callable{std::string(id), std::forward<F>(function)})),
          _control(detail::ControlOf(owner)),
          _hasOwner(owner != nullptr) {
        _invoke = &InvokeFunction;
    }

    // A callable without owner; it equals only its own copies.
    template <class F>
    requires(std::is_invocable_r_v<R, F&, Args...> && !std::is_same_v<std::decay_t<F>, Delegate>)
        Delegate(F&& function)  // NOLINT: implicit on purpose, so call sites can pass lambdas
        : _anonymousId(detail::NextAnonymousDelegateId()),
          _function(std::make_shared<const Callable>(Callable{{}, std::forward<F>(function)})) {
        _invoke = &InvokeFunction;
    }

    explicit operator bool() const { return _invoke != nullptr; }

    // Whether the object the delegate belongs to is there: false without an
    // owner, and false once an owning engine object has been destroyed.
    bool OwnerAlive() const { return _hasOwner && OwnerNotDestroyed(); }
    // Whether calling is safe: there is a callable and no owning engine
    // object of it has been destroyed (member functions and lambdas alike).
    bool CanInvoke() const { return _invoke != nullptr && OwnerNotDestroyed(); }

    R operator()(Args... args) const { return _invoke(*this, std::forward<Args>(args)...); }

    const void* Target() const { return _target; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (a._invoke != b._invoke || a._target != b._target || a._anonymousId != b._anonymousId) return false;
        if (a._isMember) return a._method == b._method;
        if (a._anonymousId != 0) return true;
        return a.Id() == b.Id();
    }

    // The id given with a lambda; empty for member functions and ownerless lambdas.
    std::string_view Id() const { return _function ? std::string_view(_function->id) : std::string_view(); }

private:
    static constexpr size_t METHOD_BYTES = 2 * sizeof(void*);

    struct Callable {
        std::string id;
        std::function<R(Args...)> function;
    };

    bool OwnerNotDestroyed() const { return !_control || engine::IsAlive(_control); }

    template <class C, class M>
    static R InvokeMember(const Delegate& self, Args... args) {
        M m;
        std::memcpy(&m, self._method.data(), sizeof(M));
        return (static_cast<C*>(self._target)->*m)(std::forward<Args>(args)...);
    }
    static R InvokeFunction(const Delegate& self, Args... args) {
        return self._function->function(std::forward<Args>(args)...);
    }

    using Invoker = R (*)(const Delegate&, Args...);
    Invoker _invoke = nullptr;
    void* _target = nullptr;
    std::array<unsigned char, METHOD_BYTES> _method{};
    uint64_t _anonymousId = 0;
    std::shared_ptr<const Callable> _function;
    std::shared_ptr<engine::ObjectControl> _control;
    bool _hasOwner = false;
    bool _isMember = false;
};

}  // namespace core
