#pragma once
// Work that finishes over several frames (scene loads, resource release).
// Routines wait on it with `co_await WaitUntil([op] { return op->IsDone(); })`
// or the game's own wait instruction.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    bool IsDone() const { return _done; }
    float Progress() const { return _progress; }

    // Called by whoever does the work.
    void SetProgress(float p) { _progress = p; }
    void Complete() {
        _progress = 1;
        _done = true;
        for (auto& cb : _completed) cb();
        _completed.clear();
    }
    void OnCompleted(std::function<void()> callback) {
        if (_done)
            callback();
        else
            _completed.push_back(std::move(callback));
    }

private:
    bool _done = false;
    float _progress = 0;
    std::vector<std::function<void()>> _completed;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
