/*
 * Keeps the flat list that owns each GameObject, the root lists of the two scenes, and the
 * teardown of objects and components. Adopt puts a new object into that list and links it under a
 * parent or among the roots. Queued destruction waits in _pending until FlushDestroyQueue hands it
 * to DestroyNow, which takes down a whole tree or a single component. Hooks run during teardown
 * may destroy, create or re-parent objects, so loops that call them work on Ref snapshots and test
 * each Ref before use. An object's _worldIndex must match its slot in _objects, and turns -1 once
 * it has left.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneVersion.h"
#include "engine/scene/Transform.h"

namespace engine {

World::World()
    : _activeScene(std::make_unique<Scene>(0, "")), _persistentScene(std::make_unique<Scene>(-1, "Persistent")) {}

// Runs while both scenes still exist, since the destroy hooks and Release use them.
World::~World() {
    DestroyAll();
}

// The child branch links both sides by hand instead of going through SetParent, and leaves _scene
// alone: only roots carry a scene pointer here.
GameObject* World::Adopt(std::unique_ptr<GameObject> object, Transform* parent) {
    GameObject* raw = object.get();
    raw->_worldIndex = static_cast<int>(_objects.size());
    _objects.push_back(std::move(object));
    SceneVersion::Advance();
    if (parent) {
        raw->_transform->_parent = parent;
        parent->_children.push_back(raw->_transform);
    } else {
        AddRoot(raw, _activeScene.get());
    }
    return raw;
}

// Does not look for an earlier entry, so an object that is still a root elsewhere must go through
// RemoveRoot first.
void World::AddRoot(GameObject* object, Scene* scene) {
    object->_scene = scene;
    scene->_roots.push_back(object);
}

// A null _scene means the object is not listed as a root, which makes a second call harmless. The
// other roots keep their order.
void World::RemoveRoot(GameObject* object) {
    if (!object->_scene) return;
    auto& roots = object->_scene->_roots;
    roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
    object->_scene = nullptr;
}

void World::MoveToPersistent(GameObject* object) {
    Transform* root = object->GetTransform()->Root();
    GameObject* rootObject = root->GetGameObject();
    if (rootObject != object) {
        Log::Warning("Only root objects survive scene loads; '{0}' keeps its parent", object->GetTransform()->Path());
        return;
    }
    if (object->_scene == _persistentScene.get()) return;
    RemoveRoot(object);
    AddRoot(object, _persistentScene.get());
}

// The destroyQueued mark is set at once only when the time has already come; an object with a
// delayed destroy stays unmarked while it waits. The queue holds a Ref, so a target that dies
// sooner is dropped by the flush.
void World::QueueDestroy(Object* object, double atGameTime) {
    if (!object->Control()->object) return;
    if (atGameTime <= Engine::Current().GetTime().GameTime()) object->Control()->destroyQueued = true;
    _pending.push_back({Ref<Object>(object), atGameTime});
}

void World::FlushDestroyQueue(double gameTime) {
    // Destroy hooks may queue more destruction; keep going until nothing due is left.
    for (int round = 0; round < 16 && !_pending.empty(); ++round) {
        // Swapping lets hooks append to _pending while _flushing is being walked, and both vectors
        // keep their storage for the next flush.
        _flushing.clear();
        std::swap(_flushing, _pending);
        bool any = false;
        for (auto& item : _flushing) {
            if (!item.target) continue;
            if (item.atGameTime > gameTime) {
                _pending.push_back(item);
                continue;
            }
            any = true;
            DestroyNow(item.target.Get());
        }
        // Without this, a queue holding only future items would be shuffled back and forth for all
        // 16 rounds. With gameTime 4 and one item due at 5, the first round puts it back and stops
        // here.
        if (!any) break;
    }
}

void World::DestroyNow(Object* object) {
    if (!object || !object->Control()->object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyObjectTree(go);
        return;
    }
    auto* component = dynamic_cast<Component*>(object);
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("A Transform cannot be destroyed on its own; destroy the object '{0}' instead",
                   component->GetTransform()->Path());
        return;
    }
    // OnDisable and OnDestroy hooks may destroy this very component, so the Ref is tested again
    // before each later step. OnDestroy runs only for a component whose Awake was called.
    Ref<Component> ref(component);
    component->Control()->destroyQueued = true;
    if (component->_activeAndEnabled) component->RefreshActiveAndEnabled();
    if (ref && component->_routineCount > 0) Engine::Current().Routines().StopAllOwnedBy(component);
    if (ref && component->_awakeCalled) component->OnDestroy();
    if (ref) component->GetGameObject()->RemoveComponent(component);
}

// Works in a fixed order: disable the whole tree, destroy the children, then stop routines and
// call OnDestroy on the object's own components, and finally release the memory. Children
// therefore get OnDestroy before their parent does.
void World::DestroyObjectTree(GameObject* object) {
    Ref<GameObject> self(object);
    if (object->_worldIndex < 0) return;
    bool alreadyGoing = object->Control()->destroyQueued && object->_dormant;
    if (alreadyGoing) return;
    object->Control()->destroyQueued = true;
    object->_dormant = true;  // marks "being destroyed" for re-entrant calls
    SceneVersion::Advance();

    // Disable first (OnDisable runs everywhere before any OnDestroy), children included.
    object->SetActiveInHierarchy(false);
    if (!self) return;

    // Each destroyed child takes itself out of the parent's list in Release, which would upset a
    // loop over the live list.
    std::vector<Ref<Transform>> children(object->_transform->Children().begin(), object->_transform->Children().end());
    for (auto& child : children)
        if (child) DestroyObjectTree(child->GetGameObject());
    if (!self) return;

    std::vector<Ref<Component>> components;
    for (auto& c : object->_components) components.emplace_back(c.get());
    for (auto& ref : components) {
        Component* c = ref.Get();
        if (!c) continue;
        if (c->_routineCount > 0) Engine::Current().Routines().StopAllOwnedBy(c);
        if (c->_awakeCalled) c->OnDestroy();
    }
    if (self) Release(object);
}

// Runs no destroy hooks itself; DestroyObjectTree has called them by now.
void World::Release(GameObject* object) {
    object->_transform->DetachFromParent();
    // Children that survived (re-parented elsewhere by a hook) are already gone from the list;
    // any left are orphaned to the root so nothing points at freed memory.
    std::vector<Transform*> orphans = object->_transform->_children;
    for (Transform* child : orphans) {
        child->_parent = nullptr;
        AddRoot(child->GetGameObject(), _activeScene.get());
    }
    object->_transform->_children.clear();

    // The last object fills the gap, so removal costs the same at any index but does not keep the
    // list's order. Releasing index 1 of 4 moves the object at 3 into slot 1 and sets its
    // _worldIndex to 1. The object is freed last, when the list is consistent again.
    int index = object->_worldIndex;
    object->_worldIndex = -1;
    auto owned = std::move(_objects[static_cast<size_t>(index)]);
    if (static_cast<size_t>(index) != _objects.size() - 1) {
        _objects[static_cast<size_t>(index)] = std::move(_objects.back());
        _objects[static_cast<size_t>(index)]->_worldIndex = index;
    }
    _objects.pop_back();
    owned.reset();
}

// Persistent roots are not touched. The old scene stays active while its objects are destroyed,
// and the Refs skip a root that another root's hook has already taken down.
void World::ReplaceActiveScene(int buildIndex, std::string name) {
    std::vector<Ref<GameObject>> roots(_activeScene->_roots.begin(), _activeScene->_roots.end());
    for (auto& root : roots)
        if (root) DestroyObjectTree(root.Get());
    auto old = std::move(_activeScene);
    _activeScene = std::make_unique<Scene>(buildIndex, std::move(name));
    // Objects a destroy hook created meanwhile land in the new scene rather than a dead one.
    for (GameObject* leftover : old->_roots) {
        leftover->_scene = _activeScene.get();
        _activeScene->_roots.push_back(leftover);
    }
}

void World::DestroyAll() {
    // Hooks may create new objects, so the roots are gathered afresh each round; the limit stops
    // hooks that create objects endlessly from blocking shutdown.
    for (int round = 0; round < 4 && !_objects.empty(); ++round) {
        std::vector<Ref<GameObject>> roots;
        ForEachRoot([&](GameObject* r) { roots.emplace_back(r); });
        for (auto& root : roots)
            if (root) DestroyObjectTree(root.Get());
    }
    // Anything still here was created by a destroy hook during shutdown: free it without hooks.
    if (!_objects.empty()) SceneVersion::Advance();
    while (!_objects.empty()) {
        auto owned = std::move(_objects.back());
        _objects.pop_back();
        owned->_worldIndex = -1;
    }
    _pending.clear();
}

// A slash selects lookup by path from a root, otherwise the first match of a depth-first search
// wins, parents before children. The path form tests only the target's own active state, while the
// name form skips an inactive object together with everything below it.
GameObject* World::Find(std::string_view nameOrPath, bool includeInactive) const {
    auto visible = [&](GameObject* o) { return includeInactive || o->ActiveInHierarchy(); };
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        // "/A/B" and "A/B" both give root name "A" and rest "B"; a path without a further slash,
        // such as "/A", yields the root itself.
        if (path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        GameObject* found = nullptr;
        ForEachRoot([&](GameObject* root) {
            // ForEachRoot cannot be stopped early, so later roots fall through here. If several
            // roots share the name, each is tried until one has the rest of the path.
            if (found || root->Name() != rootName) return;
            Transform* t = rest.empty() ? root->GetTransform() : root->GetTransform()->Find(rest);
            if (t && visible(t->GetGameObject())) found = t->GetGameObject();
        });
        return found;
    }
    GameObject* found = nullptr;
    auto search = [&](auto& self, GameObject* o) -> void {
        if (found) return;
        if (!includeInactive && !o->ActiveInHierarchy()) return;
        if (o->Name() == nameOrPath) {
            found = o;
            return;
        }
        for (Transform* child : o->GetTransform()->Children()) self(self, child->GetGameObject());
    };
    ForEachRoot([&](GameObject* root) { search(search, root); });
    return found;
}

}  // namespace engine
