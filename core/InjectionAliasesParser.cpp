/*
 * Turns a list of objects into a map from type to pointer. Each object is looked up in the
 * injection registry; one with an alias is cast to it and stored under the alias, the others under
 * their exact class if the caller wants that. Two objects claiming one key are an error.
 */
#include "core/InjectionAliasesParser.h"

#include <stdexcept>

#include "core/Inject.h"
#include "engine/base/Format.h"

namespace core {

namespace {
const InjectionAliasInfo* AliasFor(const InjectableObject& object) {
    // Only engine objects can have an alias, as the registry works on them.
    if (!object.object) return nullptr;
    auto& registry = InjectionRegistry::Instance();
    const InjectionClassInfo* info = registry.ClassOf(*object.object);
    return info ? registry.AliasOf(*info) : nullptr;
}
}  // namespace

void InjectionAliasesParser::AppendInjectionMap(const std::vector<InjectableObject>& objects, InjectionMap& map,
                                                bool useObjectsTypeAsDefault) {
    for (const InjectableObject& object : objects) {
        if (const InjectionAliasInfo* alias = AliasFor(object)) {
            // The cast pointer is stored, not object.pointer: readers cast it straight back to the
            // key type, and an interface subobject may lie at a different address.
            void* asAlias = alias->cast(object.object);
            if (!asAlias)
                throw std::runtime_error(
                    engine::Format("Alias type '{0}' is not assignable from '{1}'", alias->typeName, object.typeName));
            // The search also covers entries the map held before this call. On a throw, entries
            // added so far remain.
            auto existing = map.find(alias->type);
            if (existing != map.end())
                throw std::runtime_error(engine::Format("Alias type '{0}' is duplicated in classes '{1}' and '{2}'",
                                                        alias->typeName, existing->second.className, object.typeName));
            map.emplace(alias->type, InjectionBinding{asAlias, object.typeName});
            continue;
        }
        if (!useObjectsTypeAsDefault) continue;
        if (map.count(object.type))
            throw std::runtime_error(
                engine::Format("An item with the same key has already been added. Key: {0}", object.typeName));
        map.emplace(object.type, InjectionBinding{object.pointer, object.typeName});
    }
}

InjectionMap InjectionAliasesParser::GenerateInjectionMap(const std::vector<InjectableObject>& objects,
                                                          bool useObjectsTypeAsDefault) {
    InjectionMap map;
    AppendInjectionMap(objects, map, useObjectsTypeAsDefault);
    return map;
}

}  // namespace core
