/*
 * Keeps the injection tables and answers which one describes an object and which alias applies to
 * it. Tables are linked by base type, and a link whose base is not registered ends the walk.
 */
#include "core/Inject.h"

namespace core {

InjectionRegistry& InjectionRegistry::Instance() {
    static InjectionRegistry registry;
    return registry;
}

InjectionClassInfo& InjectionRegistry::Add(InjectionClassInfo info) {
    for (auto& existing : _classes)
        if (existing->type == info.type) {
            *existing = std::move(info);
            // Replaced in place, so the address handed out earlier still holds the current table.
            return *existing;
        }
    // Each table has its own allocation, so references to it survive the vector's growth.
    _classes.push_back(std::make_unique<InjectionClassInfo>(std::move(info)));
    return *_classes.back();
}

const InjectionClassInfo* InjectionRegistry::Find(std::type_index type) const {
    for (auto& info : _classes)
        if (info->type == type) return info.get();
    return nullptr;
}

int InjectionRegistry::Depth(const InjectionClassInfo& info) const {
    int depth = 0;
    for (const InjectionClassInfo* at = &info; at && at->base; at = Find(*at->base)) ++depth;
    return depth;
}

const InjectionClassInfo* InjectionRegistry::ClassOf(const engine::Object& object) const {
    if (auto* exact = Find(typeid(object))) return exact;
    const InjectionClassInfo* best = nullptr;
    int bestDepth = -1;
    for (auto& info : _classes) {
        if (!info->isInstance(&object)) continue;
        int depth = Depth(*info);
        // The deepest match is the nearest ancestor; among equals the first registered wins.
        if (depth > bestDepth) {
            best = info.get();
            bestDepth = depth;
        }
    }
    return best;
}

const InjectionAliasInfo* InjectionRegistry::AliasOf(const InjectionClassInfo& info) const {
    for (const InjectionClassInfo* at = &info; at; at = at->base ? Find(*at->base) : nullptr)
        if (at->alias) return &*at->alias;
    return nullptr;
}

}  // namespace core
