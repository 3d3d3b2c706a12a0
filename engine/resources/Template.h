#pragma once
// An object template ("prefab"): a JSON description of a tree of objects,
// loaded as a resource and instantiated any number of times. Format:
//
//   { "name": "Dialog", "active": true,
//     "transform": { "position": [0, 0, 0], "rotation": 0, "scale": [1, 1, 1] },
//     "components": [ { "type": "game::LevelShroud", "image": "Panel" } ],
//     "children": [
//       { "name": "Panel", ... },
//       { "template": "UI/Button", "name": "Ok",
//         "overrides": [ { "path": "Label", "type": "Text", "fields": { "text": "OK" } } ] } ] }
//
// A scene is a template file holding { "objects": [ node, node, ... ] }.
// Component fields sit next to "type" (and "enabled"). References to objects
// of the same template are paths from its root ("" is the root itself; in a
// scene, the first name is a root object's).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/ContentError.h"

namespace engine {

class GameObject;
class Transform;

class Template {
public:
    // Parses a template file; null (with the error logged) when the JSON is malformed.
    static std::shared_ptr<Template> FromFile(const std::filesystem::path& file,
                                              std::vector<ContentError>* errors = nullptr);
    static std::shared_ptr<Template> FromJson(nlohmann::json root, std::string sourceName);

    const nlohmann::json& Json() const { return _json; }
    const std::string& SourceName() const { return _source; }
    bool IsScene() const { return _json.is_object() && _json.contains("objects"); }

private:
    nlohmann::json _json;
    std::string _source;
};

struct InstantiateResult {
    GameObject* root = nullptr;  // for scenes: the first root object
    std::vector<GameObject*> roots;
    std::vector<ContentError> errors;
};

// Builds a fresh, independent copy of the template. Every object and component
// exists and every field is set before any creation hook runs; then the hooks
// run for the active objects. Errors are logged and the rest is built anyway.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr, bool worldPositionStays = false);
InstantiateResult InstantiateWithReport(const Template& tmpl, Transform* parent = nullptr,
                                        bool worldPositionStays = false);

}  // namespace engine
