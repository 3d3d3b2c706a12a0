#include "engine/runtime/SceneManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/World.h"

namespace engine {

void SceneManager::LoadScene(int index) {
    if (index < 0 || index >= SceneCount()) {
        Log::Error("Scene {0} is not in the build list ({1} scenes)", index, SceneCount());
        return;
    }
    _pending = Request{index, std::make_shared<AsyncOperation>(), false};
}

AsyncOperationPtr SceneManager::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    if (index < 0 || index >= SceneCount()) {
        Log::Error("Scene {0} is not in the build list ({1} scenes)", index, SceneCount());
        op->Complete();
        return op;
    }
    // A newer request replaces one not yet carried out; its operation still completes.
    if (_pending) {
        auto superseded = _pending->operation;
        op->OnCompleted([superseded] { superseded->Complete(); });
    }
    _pending = Request{index, op, true};
    return op;
}

AsyncOperationPtr SceneManager::UnloadUnusedAssets() {
    auto op = std::make_shared<AsyncOperation>();
    op->SetProgress(0.5f);
    _pendingUnloads.push_back(op);
    return op;
}

int SceneManager::AddSceneLoadedListener(std::function<void(int)> listener) {
    _listeners.emplace_back(++_nextListenerId, std::move(listener));
    return _nextListenerId;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [id](auto& l) { return l.first == id; }),
                     _listeners.end());
}

void SceneManager::ProcessPending() {
    if (!_pendingUnloads.empty()) {
        auto unloads = std::move(_pendingUnloads);
        _pendingUnloads.clear();
        Resources::UnloadUnused();
        for (auto& op : unloads) op->Complete();
    }
    if (!_pending) return;
    if (_pending->async && _pending->framesWaited == 0) {
        // An asynchronous load shows progress for one frame before it lands.
        _pending->framesWaited = 1;
        _pending->operation->SetProgress(0.9f);
        return;
    }
    Request request = std::move(*_pending);
    _pending.reset();
    LoadImmediately(request.index);
    request.operation->Complete();
}

void SceneManager::LoadImmediately(int index) {
    std::string path = index >= 0 && index < SceneCount() ? _buildList[static_cast<size_t>(index)] : std::string();
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    _world.ReplaceActiveScene(index, name);
    _activeIndex = index;
    _lastLoadFailed = false;
    if (!path.empty()) {
        if (auto tmpl = Resources::Load<Template>(path)) {
            InstantiateWithReport(*tmpl);
        } else {
            _lastLoadFailed = true;
            Log::Error("Scene {0} ('{1}') could not be loaded from the content folder", index, path);
        }
    }
    auto listeners = _listeners;
    for (auto& [id, listener] : listeners) listener(index);
}

}  // namespace engine
