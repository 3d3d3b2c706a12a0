/*
 * Finds the root component of a type in a template's JSON and turns it into a position for
 * messages. ComponentPlace builds on RootComponentJson and falls back to RootPlace. Type names are
 * resolved through the TypeRegistry, so derived components match too.
 */
#include "tools/fabula-validate/TemplateChecks.h"

#include "engine/resources/TypeRegistry.h"

namespace tools {

namespace {

bool IsOrDerives(const engine::TypeInfo* info, engine::TypeId type) {
    const auto& registry = engine::TypeRegistry::Instance();
    // The depth limit ends the walk even if base ids form a cycle; an unregistered type arrives as
    // null and gives false.
    for (int depth = 0; info && depth < 32; ++depth) {
        if (info->id == type) return true;
        info = info->baseId == engine::TypeId() ? nullptr : registry.Find(info->baseId);
    }
    return false;
}

}  // namespace

std::string RootPlace(const engine::Template& tmpl) {
    const auto& document = tmpl.Document();
    return document ? document->Where(&document->Root()) : tmpl.SourceName();
}

const nlohmann::json* RootComponentJson(const engine::Template& tmpl, engine::TypeId type) {
    const nlohmann::json& root = tmpl.Json();
    // A root that is no object takes the end iterator, so it returns null below like one without
    // components.
    auto components = root.is_object() ? root.find("components") : root.end();
    if (components == root.end() || !components->is_array()) return nullptr;
    for (const nlohmann::json& component : *components) {
        if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) continue;
        if (IsOrDerives(engine::TypeRegistry::Instance().FindByName(component["type"].get<std::string>()), type))
            return &component;
    }
    return nullptr;
}

std::string ComponentPlace(const engine::Template& tmpl, engine::TypeId type, const std::string& field) {
    const auto& document = tmpl.Document();
    const nlohmann::json* component = RootComponentJson(tmpl, type);
    if (!document || !component) return RootPlace(tmpl);
    // Without a field, or with one the template leaves unset, the component's own position is
    // used.
    if (!field.empty() && component->contains(field)) return document->Where(&(*component)[field]);
    return document->Where(component);
}

bool SetsReference(const nlohmann::json* value) {
    return value && !value->is_null() && !(value->is_string() && value->get_ref<const std::string&>().empty());
}

}  // namespace tools
