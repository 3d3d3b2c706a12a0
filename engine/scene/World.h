#pragma once
// Owner of every GameObject: the active scene, the persistent scene, and the
// queue of objects to destroy at the end of the frame.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

class GameObject;
class Transform;
class Component;

class World {
public:
    World();
    ~World();

    Scene& ActiveScene() { return *_activeScene; }
    Scene& PersistentScene() { return *_persistentScene; }
    // Replaces the active scene with an empty one; every object of the old one is destroyed now.
    void ReplaceActiveScene(int buildIndex, std::string name);

    GameObject* Adopt(std::unique_ptr<GameObject> object, Transform* parent);
    void QueueDestroy(Object* object, double atGameTime);
    void DestroyNow(Object* object);
    // Runs the destruction that is due: everything queued this frame, and
    // delayed destroys whose time has come.
    void FlushDestroyQueue(double gameTime);
    void MoveToPersistent(GameObject* object);
    void DestroyAll();

    // Roots of the active scene, then of the persistent scene.
    template <class F>
    void ForEachRoot(F&& f) const {
        for (auto* r : _activeScene->_roots) f(r);
        for (auto* r : _persistentScene->_roots) f(r);
    }
    GameObject* Find(std::string_view nameOrPath, bool includeInactive) const;
    size_t ObjectCount() const { return _objects.size(); }

    // Root list bookkeeping, used by Transform when parents change.
    void AddRoot(GameObject* object, Scene* scene);
    void RemoveRoot(GameObject* object);

private:
    struct PendingDestroy {
        Ref<Object> target;
        double atGameTime;
    };

    void DestroyObjectTree(GameObject* object);
    void Release(GameObject* object);

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::unique_ptr<Scene> _activeScene;
    std::unique_ptr<Scene> _persistentScene;
    std::vector<PendingDestroy> _pending;
    std::vector<PendingDestroy> _flushing;
};

}  // namespace engine
