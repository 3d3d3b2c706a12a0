#pragma once
// Stepped routines on C++20 coroutines. A function returning Routine is
// started on a component (Component::StartCoroutine); its first step runs at
// once, inside that call, and each `co_await` suspends it until its wait is
// over, checked once a frame after Update:
//
//   engine::Routine Blink() {
//       co_await engine::WaitForSeconds(0.5f);    // game time
//       co_await engine::WaitUntil([this] { return _ready; });
//       co_await engine::NextFrame();
//   }
//
// Waits live in the coroutine frame, so waiting allocates nothing per frame.
// A routine made from a capturing lambda reads its captures through the
// lambda object: keep that lambda alive (name it) for as long as the routine
// runs, or prefer member functions and parameters, which the frame copies.
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/base/StandardLibrary.h"

namespace engine {

class RoutineScheduler;

// Identifies a started routine; stays valid (and reads as finished) after the routine ends.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// A wait checked once a frame; the routine resumes at the first check that
// returns false. Subclass it for waits the built-in ones do not cover.
class CustomYieldInstruction {
public:
    virtual ~CustomYieldInstruction() = default;
    virtual bool KeepWaiting() = 0;
};

struct WaitState {
    enum class Kind : uint8_t { None, NextFrame, EndOfFrame, GameTime, RealTime, Predicate, Instruction, Routine };
    Kind kind = Kind::None;
    bool whileTrue = false;  // Predicate: keep waiting while it returns true
    double until = 0;
    const std::function<bool()>* predicate = nullptr;
    CustomYieldInstruction* instruction = nullptr;
    RoutineHandle routine;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        // `co_await childRoutine;` starts the child on the same component and waits for it.
        struct ChildAwaiter;
        ChildAwaiter await_transform(Routine child);
        template <class A>
        A&& await_transform(A&& awaitable) {
            return std::forward<A>(awaitable);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle h) : _handle(h) {}
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

struct Routine::promise_type::ChildAwaiter {
    Routine child;
    RoutineHandle started;
    bool await_ready();
    void await_suspend(std::coroutine_handle<promise_type> h);
    void await_resume() {}
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    return ChildAwaiter{std::move(child), {}};
}

namespace detail {
// Fills the suspending routine's wait; every awaiter below goes through this.
template <class Fill>
struct WaitAwaiter {
    Fill fill;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { fill(h.promise().wait); }
    void await_resume() const noexcept {}
};
double CurrentGameTime();
double CurrentRealTime();
}  // namespace detail

// Resumes next frame.
inline auto NextFrame() {
    auto fill = [](WaitState& w) {
        w = {};
        w.kind = WaitState::Kind::NextFrame;
    };
    return detail::WaitAwaiter<decltype(fill)>{fill};
}

// Resumes at the end of this frame, after LateUpdate.
inline auto WaitForEndOfFrame() {
    auto fill = [](WaitState& w) {
        w = {};
        w.kind = WaitState::Kind::EndOfFrame;
    };
    return detail::WaitAwaiter<decltype(fill)>{fill};
}

// Waits this many seconds of scaled game time (stands still while time scale is 0).
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& w = h.promise().wait;
        w = {};
        w.kind = WaitState::Kind::GameTime;
        w.until = detail::CurrentGameTime() + seconds;
    }
    void await_resume() const noexcept {}
};

// Waits this many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& w = h.promise().wait;
        w = {};
        w.kind = WaitState::Kind::RealTime;
        w.until = detail::CurrentRealTime() + seconds;
    }
    void await_resume() const noexcept {}
};

// Waits until the predicate returns true (checked once a frame, first next frame).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& w = h.promise().wait;
        w = {};
        w.kind = WaitState::Kind::Predicate;
        w.predicate = &predicate;
    }
    void await_resume() const noexcept {}
};

// Waits while the predicate returns true.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& w = h.promise().wait;
        w = {};
        w.kind = WaitState::Kind::Predicate;
        w.whileTrue = true;
        w.predicate = &predicate;
    }
    void await_resume() const noexcept {}
};

// Waits for a custom instruction held by reference; it must outlive the wait
// (a local in the routine does).
struct WaitFor {
    explicit WaitFor(CustomYieldInstruction& i) : instruction(&i) {}
    CustomYieldInstruction* instruction;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& w = h.promise().wait;
        w = {};
        w.kind = WaitState::Kind::Instruction;
        w.instruction = instruction;
    }
    void await_resume() const noexcept {}
};

// `co_await handle;` waits until another started routine has finished.
struct WaitForRoutine {
    explicit WaitForRoutine(RoutineHandle r) : routine(r) {}
    RoutineHandle routine;
    bool await_ready() const;
    void await_suspend(Routine::Handle h) {
        auto& w = h.promise().wait;
        w = {};
        w.kind = WaitState::Kind::Routine;
        w.routine = routine;
    }
    void await_resume() const noexcept {}
};
inline WaitForRoutine operator co_await(RoutineHandle handle) {
    return WaitForRoutine(handle);
}

// `co_await instruction;` for a custom wait held by the caller.
inline WaitFor operator co_await(CustomYieldInstruction& instruction) {
    return WaitFor(instruction);
}

// `co_await SomeWait(...);` for a temporary custom wait: it moves into the
// routine's frame and lives there for the wait.
template <class T>
struct OwnedWait {
    T instruction;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& w = h.promise().wait;
        w = {};
        w.kind = WaitState::Kind::Instruction;
        w.instruction = &instruction;
    }
    void await_resume() const noexcept {}
};
template <class T>
requires(std::is_base_of_v<CustomYieldInstruction, T> && !std::is_lvalue_reference_v<T>) OwnedWait<T>
operator co_await(T&& instruction) {
    return OwnedWait<T>{std::move(instruction)};
}

}  // namespace engine
