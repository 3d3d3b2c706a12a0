#pragma once
// Runs every started routine: resumes each once a frame (after Update) when
// its wait is over, and a second pass at the end of the frame for
// WaitForEndOfFrame. Routines belong to a component and end with it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : _time(time) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOwnedBy(Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const { return _liveCount; }

    // Frame phases, called by the engine.
    void ResumeFrame();
    void ResumeEndOfFrame();
    void Clear();

private:
    friend struct Routine::promise_type::ChildAwaiter;

    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::shared_ptr<ObjectControl> ownerControl;
        uint64_t id = 0;
        bool stopRequested = false;
        bool finished = false;
    };

    bool IsWaitOver(const WaitState& wait, bool endOfFrame) const;
    // Resumes one slot; returns false when the routine has ended.
    void Resume(size_t index);
    void Finish(size_t index);
    void Compact();
    size_t IndexOf(uint64_t id) const;

    const Time& _time;
    std::vector<Slot> _slots;
    uint64_t _nextId = 0;
    size_t _liveCount = 0;
    int _resumeDepth = 0;
    bool _needsCompact = false;
    Component* _currentOwner = nullptr;
};

}  // namespace engine
