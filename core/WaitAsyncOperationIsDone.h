#pragma once
#include "engine/runtime/AsyncOperation.h"
#include "engine/runtime/Routine.h"

namespace core {

// Waits until an engine asynchronous operation reports done.
class WaitAsyncOperationIsDone final : public engine::CustomYieldInstruction {
public:
    explicit WaitAsyncOperationIsDone(engine::AsyncOperationPtr asyncOperation)
        : _asyncOperation(std::move(asyncOperation)) {}
    bool KeepWaiting() override { return _asyncOperation && !_asyncOperation->IsDone(); }

private:
    engine::AsyncOperationPtr _asyncOperation;
};

}  // namespace core
