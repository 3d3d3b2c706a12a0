/*
 * Reads the numbered scene list and swaps the active scene on request. Load requests share one
 * slot, `_pending`, so the latest wins; ProcessPending empties it, runs LoadImmediately and then
 * completes the request's operation. Asset unloads queue separately, and ProcessPendingUnloads
 * answers the whole queue with one release.
 */
#include "engine/runtime/SceneManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/resources/ContentError.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/World.h"

namespace engine {

std::vector<std::string> SceneManager::ReadBuildList() {
    std::vector<std::string> scenes;
    auto asset = Resources::Load<TextAsset>(BUILD_LIST);
    if (!asset) {
        Log::Error("{0}: no scene build list (scenes.json) in the content folder", Resources::Root().string());
        return scenes;
    }
    ContentError error;
    auto document = JsonDocument::Parse(asset->text, asset->file.string(), error);
    if (!document) {
        Log::Error("{0}; no scenes", error.ToString());
        return scenes;
    }
    const nlohmann::json& root = document->Root();
    // A root that is not an object yields end() as well, so the test below stops before it
    // dereferences `list`.
    auto list = root.is_object() ? root.find("scenes") : root.end();
    if (list == root.end() || !list->is_array() || list->empty()) {
        Log::Error("{0}: the build list must be {{\"scenes\": [\"scenes/Name\", ...]}} with at least one scene",
                   document->Where(list == root.end() ? &root : &*list));
        return scenes;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        std::string where = document->Where(&entry);
        if (!entry.is_string() || !Resources::IsContentPath(entry.get_ref<const std::string&>())) {
            Log::Error("{0}: scenes[{1}]: expected a resource path inside the content folder, got {2}", where, i,
                       DescribeJson(entry));
            // With ["scenes/A", 5, "scenes/B"] the 5 becomes an empty path and scenes/B stays
            // number 2.
            scenes.emplace_back();
            continue;
        }
        const std::string& path = entry.get_ref<const std::string&>();
        // A missing file is only logged: the path stays in the list, and loading it later sets
        // `_lastLoadFailed`.
        if (!Resources::FindFile(Resources::Root() / path, {".json"}))
            Log::Error("{0}: scenes[{1}]: no scene file '{2}.json' in the content folder", where, i, path);
        scenes.push_back(path);
    }
    return scenes;
}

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
        // Completed at once so that a caller waiting on it does not hang; a request already
        // pending is left alone.
        op->Complete();
        return op;
    }
    // A newer request replaces one not yet carried out; its operation still completes.
    if (_pending) {
        auto superseded = _pending->operation;
        // The capture keeps the replaced operation alive and chains: if B replaced A and C
        // replaces B, completing C completes B, which completes A.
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
    // Ids start at 1 and are not reused after a removal.
    _listeners.emplace_back(++_nextListenerId, std::move(listener));
    return _nextListenerId;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [id](auto& l) { return l.first == id; }),
                     _listeners.end());
}

void SceneManager::ProcessPendingUnloads() {
    if (_pendingUnloads.empty()) return;
    // Taken out first, because a completion callback may call UnloadUnusedAssets and grow the
    // member during the loop; its new operation waits for the next call.
    auto unloads = std::move(_pendingUnloads);
    _pendingUnloads.clear();
    Resources::UnloadUnused();
    for (auto& op : unloads) op->Complete();
}

void SceneManager::ProcessPending() {
    if (!_pending) return;
    if (_pending->async && _pending->framesWaited == 0) {
        // An asynchronous load shows progress for one frame before it lands.
        _pending->framesWaited = 1;
        _pending->operation->SetProgress(0.9f);
        return;
    }
    // The slot is emptied before the load, so a request made by a listener or completion callback
    // survives until the next call.
    Request request = std::move(*_pending);
    _pending.reset();
    LoadImmediately(request.index);
    request.operation->Complete();
}

void SceneManager::LoadImmediately(int index) {
    std::string path = index >= 0 && index < SceneCount() ? _buildList[static_cast<size_t>(index)] : std::string();
    // "scenes/Main" has its slash at 6, so the name starts at 7: "Main". Without a slash the whole
    // path is the name.
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    _world.ReplaceActiveScene(index, name);
    // Set before instantiation, so code run by the new scene already reads its own index. An empty
    // path leaves the scene empty without counting as failed.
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
    // Iterates over a copy because a listener may add or remove listeners; one removed during this
    // round is still called.
    auto listeners = _listeners;
    for (auto& [id, listener] : listeners) listener(index);
}

}  // namespace engine
