/*
 * Keeps started coroutines in one vector of slots and steps them from the frame passes. Start
 * appends a slot and runs the first step through Resume, which the passes also use once IsWaitOver
 * says a wait has ended. A step can itself start or stop routines, so code running after it finds
 * its slot again by id. Finish destroys the coroutine but leaves its slot in place, and Compact
 * removes such slots once a pass is over, so indexes hold during it.
 */
#include "engine/runtime/RoutineScheduler.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace detail {
double CurrentGameTime() {
    return Engine::HasCurrent() ? Engine::Current().GetTime().GameTime() : 0.0;
}
double CurrentRealTime() {
    return Engine::HasCurrent() ? Engine::Current().GetTime().RealtimeSinceStartup() : 0.0;
}
}  // namespace detail

// Without an engine, or once the routine has ended or been asked to stop, the await does not
// suspend at all.
bool WaitForRoutine::await_ready() const {
    return !Engine::HasCurrent() || !Engine::Current().Routines().IsRunning(routine);
}

bool Routine::promise_type::ChildAwaiter::await_ready() {
    if (!Engine::HasCurrent()) return true;
    RoutineScheduler& scheduler = Engine::Current().Routines();
    if (!scheduler._currentOwner) return true;
    // The child's first step runs here, inside the parent's step. If it ends without suspending,
    // the parent goes straight on and loses no frame.
    started = scheduler.Start(scheduler._currentOwner, std::move(child));
    return !scheduler.IsRunning(started);
}

void Routine::promise_type::ChildAwaiter::await_suspend(std::coroutine_handle<promise_type> h) {
    auto& w = h.promise().wait;
    w = {};
    w.kind = WaitState::Kind::Routine;
    w.routine = started;
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

// Destroys the frames directly, leaving the owners' routine counts as they are. _nextId keeps
// counting, so a handle from before cannot match a later routine.
void RoutineScheduler::Clear() {
    for (auto& slot : _slots)
        if (slot.handle) slot.handle.destroy();
    _slots.clear();
    _liveCount = 0;
}

// An empty routine or a null owner gives the zero handle, which reads as not running because ids
// begin at 1.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid() || !owner) return {};
    Slot slot;
    slot.handle = routine.Release();
    slot.owner = owner;
    // The control block is held beside the raw owner pointer, so IsAlive can be asked before the
    // pointer is followed.
    slot.ownerControl = owner->Control();
    slot.id = ++_nextId;
    _slots.push_back(std::move(slot));
    ++_liveCount;
    ++owner->_routineCount;
    // Copied before the first step, which may start more routines and advance _nextId: if routine
    // 5 starts routine 6, the caller must still get 5.
    uint64_t id = _nextId;
    Resume(_slots.size() - 1);
    return RoutineHandle{id};
}

// Lower-bound search; an absent id gives _slots.size(). With ids 3, 5, 9, looking for 5 gives
// index 1, while looking for 4 also stops at 1, sees 5 there and returns 3.
size_t RoutineScheduler::IndexOf(uint64_t id) const {
    // Slots stay sorted by id (appended in order, compaction keeps order).
    size_t lo = 0, hi = _slots.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (_slots[mid].id < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < _slots.size() && _slots[lo].id == id ? lo : _slots.size();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    size_t i = IndexOf(handle.id);
    return i < _slots.size() && !_slots[i].finished && !_slots[i].stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    size_t i = IndexOf(handle.id);
    if (i >= _slots.size() || _slots[i].finished) return;
    _slots[i].stopRequested = true;
    // During a step, wait kind None marks a routine that is still executing, whose frame cannot be
    // destroyed yet. The request then stands until Resume sees it after the step.
    if (_resumeDepth == 0 || _slots[i].handle.promise().wait.kind != WaitState::Kind::None) Finish(i);
}

void RoutineScheduler::StopAllOwnedBy(Component* owner) {
    for (size_t i = 0; i < _slots.size() && owner->_routineCount > 0; ++i) {
        if (_slots[i].owner != owner || _slots[i].finished) continue;
        _slots[i].stopRequested = true;
        // A routine cannot be destroyed while it is running; it ends when it next suspends.
        if (_slots[i].handle.promise().wait.kind != WaitState::Kind::None) Finish(i);
    }
}

void RoutineScheduler::Finish(size_t index) {
    Slot& slot = _slots[index];
    if (slot.finished) return;
    // Set before the frame is destroyed, because destructors of the routine's locals run there and
    // may call Stop on this same routine.
    slot.finished = true;
    if (slot.handle) slot.handle.destroy();
    slot.handle = {};
    if (IsAlive(slot.ownerControl)) --slot.owner->_routineCount;
    --_liveCount;
    _needsCompact = true;
}

bool RoutineScheduler::IsWaitOver(const WaitState& wait, bool endOfFrame) const {
    using Kind = WaitState::Kind;
    if (endOfFrame) return wait.kind == Kind::EndOfFrame;
    switch (wait.kind) {
        case Kind::None:
        // A routine suspended by an awaitable that fills in no wait has kind None and so resumes
        // in the next pass.
        case Kind::NextFrame:
            return true;
        case Kind::EndOfFrame:
            return false;
        case Kind::GameTime:
            return _time.GameTime() >= wait.until;
        case Kind::RealTime:
            return _time.RealtimeSinceStartup() >= wait.until;
        case Kind::Predicate:
            // WaitUntil leaves whileTrue false, so a true predicate ends the wait; WaitWhile sets
            // it, so a false one does.
            return (*wait.predicate)() != wait.whileTrue;
        case Kind::Instruction:
            return !wait.instruction->KeepWaiting();
        case Kind::Routine:
            // A child has a higher id than its parent and is visited after it, so the parent sees
            // the child's end in the next frame's pass, not the same one.
            return !IsRunning(wait.routine);
    }
    return true;
}

void RoutineScheduler::Resume(size_t index) {
    Routine::Handle handle = _slots[index].handle;
    uint64_t id = _slots[index].id;
    Component* previousOwner = _currentOwner;
    _currentOwner = _slots[index].owner;
    // Clearing the wait marks the routine as executing for Stop and StopAllOwnedBy; the next
    // co_await that suspends fills it again.
    handle.promise().wait = {};
    ++_resumeDepth;
    handle.resume();
    --_resumeDepth;
    // Steps nest when a routine starts another, so the outer owner is put back for children the
    // outer routine awaits later.
    _currentOwner = previousOwner;

    // The resume may have started routines (the vector may have grown): find the slot again.
    index = IndexOf(id);
    Slot& slot = _slots[index];
    if (auto ex = slot.handle.promise().exception) {
        try {
            std::rethrow_exception(ex);
        } catch (const std::exception& e) {
            Log::Error("Routine on '{0}' ended with an exception: {1}",
                       IsAlive(slot.ownerControl) ? slot.owner->Name() : std::string("(destroyed)"), e.what());
        } catch (...) {
            Log::Error("Routine ended with an unknown exception");
        }
        Finish(index);
        return;
    }
    // Stops requested during the step, and an owner that died in it, take effect here, now that
    // the coroutine is suspended.
    if (slot.handle.done() || slot.stopRequested || !IsAlive(slot.ownerControl)) Finish(index);
}

void RoutineScheduler::ResumeFrame() {
    // Routines started during this pass ran their first step already; they wait for next frame.
    size_t count = _slots.size();
    for (size_t i = 0; i < count && i < _slots.size(); ++i) {
        Slot& slot = _slots[i];
        if (slot.finished) continue;
        // An owner on an inactive object ends the routine for good; activating the object again
        // does not bring it back.
        if (!IsAlive(slot.ownerControl) || !slot.owner->GetGameObject()->ActiveInHierarchy()) {
            Finish(i);
            continue;
        }
        if (slot.handle.promise().wait.kind == WaitState::Kind::EndOfFrame) continue;
        if (!IsWaitOver(slot.handle.promise().wait, false)) continue;
        uint64_t id = slot.id;
        Resume(i);
        i = IndexOf(id);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    size_t count = _slots.size();
    for (size_t i = 0; i < count && i < _slots.size(); ++i) {
        Slot& slot = _slots[i];
        if (slot.finished || slot.handle.promise().wait.kind != WaitState::Kind::EndOfFrame) continue;
        if (!IsAlive(slot.ownerControl)) {
            Finish(i);
            continue;
        }
        uint64_t id = slot.id;
        Resume(i);
        i = IndexOf(id);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    // Outer Resume calls and passes still hold indexes while a step is running, so slots may not
    // move then.
    if (!_needsCompact || _resumeDepth > 0) return;
    size_t out = 0;
    for (size_t i = 0; i < _slots.size(); ++i)
        if (!_slots[i].finished) _slots[out++] = std::move(_slots[i]);
    _slots.resize(out);
    _needsCompact = false;
}

}  // namespace engine
