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
#include "engine/resources/JsonDocument.h"

namespace engine {

class GameObject;
class Transform;

class Template {
public:
    // Objects nested deeper than this in one instantiation (nested templates
    // included) are not built; the engine's walks over the hierarchy stay shallow.
    static constexpr int MAX_HIERARCHY_DEPTH = 64;
    // A template including templates more than this deep (most likely itself).
    static constexpr int MAX_TEMPLATE_NESTING = 16;

    // Parses a template file; null (with the error logged) when the JSON is
    // malformed or beyond the limits of JsonDocument.
    static std::shared_ptr<Template> FromFile(const std::filesystem::path& file,
                                              std::vector<ContentError>* errors = nullptr);
    // Parses template text as if read from `sourceName`.
    static std::shared_ptr<Template> FromText(std::string_view text, std::string sourceName,
                                              std::vector<ContentError>* errors = nullptr);
    // A template built in code (no positions for messages).
    static std::shared_ptr<Template> FromJson(nlohmann::json root, std::string sourceName);
    static std::shared_ptr<Template> FromDocument(std::shared_ptr<const JsonDocument> document);

    const nlohmann::json& Json() const { return _document ? _document->Root() : _json; }
    const std::string& SourceName() const { return _source; }
    // The parsed file, when the template came from one.
    const std::shared_ptr<const JsonDocument>& Document() const { return _document; }
    bool IsScene() const { return Json().is_object() && Json().contains("objects"); }

private:
    nlohmann::json _json;
    std::shared_ptr<const JsonDocument> _document;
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
