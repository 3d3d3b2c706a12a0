/*
 * Fixes a game-time deadline at construction, then polls the condition until it fails or the
 * deadline comes.
 */
#include "core/WaitUntilWithTimeout.h"

#include "engine/runtime/Engine.h"

namespace core {

namespace {
double GameTimeNow() {
    return engine::Engine::Current().GetTime().GameTime();
}
}  // namespace

WaitUntilWithTimeout::WaitUntilWithTimeout(std::function<bool()> predicate, float timeOutS, IOperationResult* result)
    : _predicate(std::move(predicate)), _result(result), _timeOutTime(GameTimeNow() + timeOutS) {
    if (_result) _result->Reset();
}

bool WaitUntilWithTimeout::KeepWaiting() {
    // Tested before the predicate, so a condition that clears only at the deadline still counts as
    // a time-out.
    if (GameTimeNow() >= _timeOutTime) {
        if (_result) _result->SetError(OperationError{"Operation timed out"});
        return false;
    }
    return _predicate();
}

}  // namespace core
