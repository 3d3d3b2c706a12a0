#pragma once
// The numbered build list of scenes, each a template file under the content
// root, and the loading of one in place of the active scene. Loads happen at
// the end of the frame in which they were asked for (so a component may ask
// for a load from its own Update without being destroyed under its feet); an
// asynchronous load reports progress for a frame and completes a frame later.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/AsyncOperation.h"

namespace engine {

class World;

class SceneManager {
public:
    // The build list of a content folder: <content>/scenes.json,
    //   { "scenes": ["scenes/Main", "scenes/Level"] }
    static constexpr const char* BUILD_LIST = "scenes";

    explicit SceneManager(World& world) : _world(world) {}

    // Reads the build list of the content root. A missing file, another
    // shape, an empty list and an entry that names no scene file are errors
    // naming the file, the place and the entry; an entry that is not a
    // resource path inside the content folder keeps its place as an empty
    // path (nothing loads for it), so the other scenes keep their numbers.
    static std::vector<std::string> ReadBuildList();

    // Resource paths (without extension) of the scenes, in build order.
    void SetBuildList(std::vector<std::string> scenePaths) { _buildList = std::move(scenePaths); }
    const std::vector<std::string>& BuildList() const { return _buildList; }
    int SceneCount() const { return static_cast<int>(_buildList.size()); }

    int ActiveSceneIndex() const { return _activeIndex; }
    // Sets the active index before anything is loaded (start-up only).
    void SetInitialScene(int index) { _activeIndex = index; }
    bool HasPendingLoad() const { return _pending.has_value(); }
    // True when the latest load found no template for its scene (missing or
    // unreadable); the scene is then empty.
    bool LastLoadFailed() const { return _lastLoadFailed; }

    void LoadScene(int index);
    AsyncOperationPtr LoadSceneAsync(int index);
    // Drops cached resources nothing else holds; done at the end of this
    // frame, once it is drawn, so what the frame before drew and nothing
    // else holds any more goes too.
    AsyncOperationPtr UnloadUnusedAssets();

    // Called with the build index after every load.
    int AddSceneLoadedListener(std::function<void(int)> listener);
    void RemoveSceneLoadedListener(int id);

    // Engine side: performs due loads at the end of a frame, and the
    // releases once it is drawn.
    void ProcessPending();
    void ProcessPendingUnloads();
    // Loads now; only safe when no scene component is running (start-up).
    void LoadImmediately(int index);

private:
    struct Request {
        int index;
        AsyncOperationPtr operation;
        bool async;
        int framesWaited = 0;
    };

    World& _world;
    std::vector<std::string> _buildList;
    int _activeIndex = 0;
    bool _lastLoadFailed = false;
    std::optional<Request> _pending;
    std::vector<AsyncOperationPtr> _pendingUnloads;
    std::vector<std::pair<int, std::function<void(int)>>> _listeners;
    int _nextListenerId = 0;
};

}  // namespace engine
