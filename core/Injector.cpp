/*
 * Fills an object's injected members by type: Lookup collects the member descriptions from the
 * registry's tables, the resolver supplies a pointer for each declared type, and Fill stores it.
 * The collected lists are cached by exact class and point into those tables, so a table has to be
 * complete before its class is first looked up and unchanged afterwards.
 */
#include "core/Injector.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace core {

std::string InjectionException::InnerMessage() const {
    if (!_inner) return {};
    try {
        // An exception_ptr can be read only by rethrowing it.
        std::rethrow_exception(_inner);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

namespace {
const std::string RESOLVE_FAILED = "Could not resolve value for type: ";

std::string CantInject(const InjectableMember& member, const engine::Object& instance) {
    return engine::Format("Injection Error: Can't inject '{0}' into '{1}'", member.typeName,
                          engine::DynamicTypeName(instance));
}
}  // namespace

Injector::Injector(MappingResolverDelegate mappingResolver) : _mappingResolver(std::move(mappingResolver)) {}

const Injector::MemberList* Injector::Lookup(const engine::Object& instance, Cache& cache, bool properties) {
    std::type_index type = typeid(instance);
    auto it = cache.find(type);
    if (it == cache.end()) {
        ++_examined;
        MemberList list;
        auto& registry = InjectionRegistry::Instance();
        const InjectionClassInfo* info = registry.ClassOf(instance);
        // For a subclass without its own table ClassOf gives an ancestor's, so nothing counts as
        // exact and that ancestor's private members stay hidden.
        bool exact = info && info->type == type;
        for (const InjectionClassInfo* at = info; at; at = at->base ? registry.Find(*at->base) : nullptr) {
            // Private members of a class are seen only on objects of exactly that class.
            bool seesPrivate = exact && at == info;
            for (const InjectableMember& m : properties ? at->properties : at->fields)
                if (!m.isPrivate || seesPrivate) list.push_back(&m);
        }
        // An empty list is cached as nullopt, so a class without members is not walked again.
        std::optional<MemberList> entry;
        if (!list.empty()) entry = std::move(list);
        it = cache.emplace(type, std::move(entry)).first;
    }
    // Elements of an unordered_map stay put on rehashing, so this pointer remains good while other
    // classes are added.
    return it->second ? &*it->second : nullptr;
}

const Injector::MemberList* Injector::GetInjectableFields(const engine::Object& instance) {
    return Lookup(instance, _cachedFieldsForType, false);
}

const Injector::MemberList* Injector::GetInjectableProps(const engine::Object& instance) {
    return Lookup(instance, _cachedPropertiesForType, true);
}

void Injector::Fill(engine::Object& instance, const InjectableMember& member, void* value) {
    // store casts the raw pointer straight to the declaring class, so it must receive that
    // subobject's address, which can differ from the engine object's.
    void* owner = member.ownerFromObject(&instance);
    member.store(owner, value, member.memberData);
}

void Injector::InjectFields(engine::Object& instance, bool shouldThrowException) {
    const MemberList* fields = GetInjectableFields(instance);
    if (!fields) return;
    for (const InjectableMember* field : *fields) {
        try {
            void* value = _mappingResolver(field->type);
            if (!value) {
                // An unresolved field keeps its value and the loop goes on, even with
                // shouldThrowException set.
                engine::Log::Error(RESOLVE_FAILED + field->typeName);
                continue;
            }
            Fill(instance, *field, value);
        } catch (...) {
            if (shouldThrowException) throw InjectionException(CantInject(*field, instance), std::current_exception());
        }
    }
}

void Injector::InjectProperties(engine::Object& instance, bool shouldThrowException) {
    const MemberList* props = GetInjectableProps(instance);
    if (!props) return;
    for (const InjectableMember* prop : *props) {
        try {
            void* value = _mappingResolver(prop->type);
            // Unlike a field, an unresolved property counts as a failure: this becomes the inner
            // error of the exception below, or is dropped when shouldThrowException is false.
            if (!value) throw InjectionException(RESOLVE_FAILED + prop->typeName);
            Fill(instance, *prop, value);
        } catch (...) {
            if (shouldThrowException) throw InjectionException(CantInject(*prop, instance), std::current_exception());
        }
    }
}

void Injector::Inject(engine::Object& instance, bool shouldThrowException) {
    InjectProperties(instance, shouldThrowException);
    InjectFields(instance, shouldThrowException);
}

void Injector::Inject(engine::Object& instance, const std::vector<InjectableObject>& args) {
    const MemberList* fields = GetInjectableFields(instance);
    const MemberList* props = GetInjectableProps(instance);
    if (!fields && !props) return;
    // Types must match exactly and aliases play no part, so an argument does not fill a member
    // declared as its interface. Of two arguments of one class, the later wins; members without a
    // match keep their value.
    for (const InjectableObject& arg : args) {
        if (props)
            for (const InjectableMember* prop : *props)
                if (prop->type == arg.type) Fill(instance, *prop, arg.pointer);
        if (fields)
            for (const InjectableMember* field : *fields)
                if (field->type == arg.type) Fill(instance, *field, arg.pointer);
    }
}

}  // namespace core
