#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: the root objects that belong to it. Children belong to the
// scene of their root. The persistent scene (build index -1) holds the
// objects marked to survive scene loads.
class Scene {
public:
    Scene(int buildIndex, std::string name) : _buildIndex(buildIndex), _name(std::move(name)) {}

    int BuildIndex() const { return _buildIndex; }
    const std::string& Name() const { return _name; }
    const std::vector<GameObject*>& RootObjects() const { return _roots; }
    bool IsPersistent() const { return _buildIndex < 0; }

private:
    friend class World;
    int _buildIndex;
    std::string _name;
    std::vector<GameObject*> _roots;
};

}  // namespace engine
