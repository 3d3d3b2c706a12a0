#pragma once
// Fills the injected members of an object from a mapping resolver (App's
// injection map). The members of each class are listed once and cached,
// also when a class has none.
#include <functional>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/Inject.h"
#include "core/InjectableObject.h"
#include "core/InjectionException.h"

namespace core {

// The object bound to a type key, as a pointer usable as that type; null for nothing.
using MappingResolverDelegate = std::function<void*(std::type_index type)>;

class Injector {
public:
    explicit Injector(MappingResolverDelegate mappingResolver);

    void InjectFields(engine::Object& instance, bool shouldThrowException);
    void InjectProperties(engine::Object& instance, bool shouldThrowException);
    // Properties, then fields.
    void Inject(engine::Object& instance, bool shouldThrowException);
    // Fills each member whose declared type is exactly an argument's class with that argument.
    void Inject(engine::Object& instance, const std::vector<InjectableObject>& args);

    using MemberList = std::vector<const InjectableMember*>;
    // The cached lists for the class of `instance`; null when the class has none.
    const MemberList* GetInjectableFields(const engine::Object& instance);
    const MemberList* GetInjectableProps(const engine::Object& instance);

    // How many classes have been examined so far (each once).
    size_t ExaminedClassCount() const { return _examined; }

private:
    using Cache = std::unordered_map<std::type_index, std::optional<MemberList>>;
    const MemberList* Lookup(const engine::Object& instance, Cache& cache, bool properties);
    void Fill(engine::Object& instance, const InjectableMember& member, void* value);

    MappingResolverDelegate _mappingResolver;
    Cache _cachedFieldsForType;
    Cache _cachedPropertiesForType;
    size_t _examined = 0;
};

}  // namespace core
