#pragma once
// Waits while a condition holds (not until it holds), giving up after a
// number of seconds of scaled game time; the time-out is reported only
// through the optional result ("Operation timed out").
#include <functional>

#include "core/OperationResult.h"
#include "engine/runtime/Routine.h"

namespace core {

class WaitUntilWithTimeout final : public engine::CustomYieldInstruction {
public:
    // `result` (may be null) is reset at once and must outlive the wait.
    WaitUntilWithTimeout(std::function<bool()> predicate, float timeOutS, IOperationResult* result = nullptr);
    bool KeepWaiting() override;

private:
    std::function<bool()> _predicate;
    IOperationResult* _result = nullptr;
    double _timeOutTime = 0;
};

}  // namespace core
