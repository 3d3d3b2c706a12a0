#pragma once
// Declaring what the injector fills. A class lists its injected members and
// its alias once, in a table next to it (in its .cpp):
//
//   // DelayedCallService.h, inside the class (only needed for non-public members):
//   FABULA_INJECTABLE(core::DelayedCallService);
//
//   // DelayedCallService.cpp
//   FABULA_INJECTION(core::DelayedCallService, {
//       inject.Base<core::Service>();                 // inherit the base's visible members
//       inject.Alias<core::IDelayedCallService>();    // registered under this interface
//       inject("_gameSettings", &core::DelayedCallService::_gameSettings);
//   });
//
// Visibility follows the class's own declarations: members marked with
// inject.Private(...) are seen only when an object of exactly that class is
// injected; the others are also seen by every subclass (through Base<>()).
// A subclass without a table gets the members of its nearest registered
// ancestor and inherits its alias.
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/scene/Object.h"

namespace core {

// An injected field: filled by the injector with the object registered under exactly T.
// The objects injected (services, subsystems, settings records) live for the whole run.
template <class T>
class Inject {
public:
    using ValueType = T;
    T* Get() const { return _value; }
    T* operator->() const { return _value; }
    T& operator*() const { return *_value; }
    explicit operator bool() const { return _value != nullptr; }
    void Set(T* value) { _value = value; }

private:
    T* _value = nullptr;
};

// One injectable field or property of a class.
struct InjectableMember {
    std::string name;
    std::type_index type = typeid(void);  // the declared type: the key asked of the injection map
    std::string typeName;                 // its full name, for messages
    bool isPrivate = false;
    bool isProperty = false;
    void* (*ownerFromObject)(engine::Object*) = nullptr;  // the object as the declaring class
    void (*store)(void* owner, void* value, const void* memberData) = nullptr;
    // The member pointer or setter, as raw bytes read back by `store`.
    alignas(void*) unsigned char memberData[2 * sizeof(void*)] = {};
};

struct InjectionAliasInfo {
    std::type_index type = typeid(void);
    std::string typeName;
    void* (*cast)(engine::Object*) = nullptr;  // the object as the alias type, or null when it is not one
};

struct InjectionClassInfo {
    std::type_index type = typeid(void);
    std::string name;
    std::optional<std::type_index> base;
    std::optional<InjectionAliasInfo> alias;
    std::vector<InjectableMember> fields;
    std::vector<InjectableMember> properties;
    bool (*isInstance)(const engine::Object*) = nullptr;
};

class InjectionRegistry {
public:
    static InjectionRegistry& Instance();
    InjectionClassInfo& Add(InjectionClassInfo info);
    const InjectionClassInfo* Find(std::type_index type) const;
    // The table that describes an object: its class's own, else its nearest registered ancestor's.
    const InjectionClassInfo* ClassOf(const engine::Object& object) const;
    // The alias of a class or of its nearest ancestor that has one.
    const InjectionAliasInfo* AliasOf(const InjectionClassInfo& info) const;
    // Number of registered ancestors above a class.
    int Depth(const InjectionClassInfo& info) const;

private:
    std::vector<std::unique_ptr<InjectionClassInfo>> _classes;
};

template <class T>
class InjectionTable {
public:
    explicit InjectionTable(InjectionClassInfo& info) : _info(info) {}

    // A field visible to subclasses (public or protected).
    template <class F>
    void operator()(const char* name, Inject<F> T::*member) {
        _info.fields.push_back(MakeField(name, member, false));
    }
    // A field that only this exact class sees.
    template <class F>
    void Private(const char* name, Inject<F> T::*member) {
        _info.fields.push_back(MakeField(name, member, true));
    }
    // A property: the value is stored through a setter taking the declared type.
    template <class F>
    void Property(const char* name, void (T::*setter)(F*), bool isPrivate = false) {
        InjectableMember m = Common<F>(name, isPrivate);
        m.isProperty = true;
        using Setter = void (T::*)(F*);
        static_assert(sizeof(Setter) <= sizeof(m.memberData));
        std::memcpy(m.memberData, &setter, sizeof(Setter));
        m.store = [](void* owner, void* value, const void* data) {
            Setter s;
            std::memcpy(&s, data, sizeof(Setter));
            (static_cast<T*>(owner)->*s)(static_cast<F*>(value));
        };
        _info.properties.push_back(m);
    }
    template <class B>
    void Base() {
        static_assert(std::is_base_of_v<B, T>);
        _info.base = std::type_index(typeid(B));
    }
    // Registers objects of this class (and of subclasses without their own alias) under A.
    template <class A>
    void Alias() {
        InjectionAliasInfo alias;
        alias.type = typeid(A);
        alias.typeName = engine::TypeName<A>();
        alias.cast = [](engine::Object* o) -> void* { return dynamic_cast<A*>(o); };
        _info.alias = alias;
    }

private:
    template <class F>
    InjectableMember Common(const char* name, bool isPrivate) {
        InjectableMember m;
        m.name = name;
        m.type = typeid(F);
        m.typeName = engine::TypeName<F>();
        m.isPrivate = isPrivate;
        m.ownerFromObject = [](engine::Object* o) -> void* { return dynamic_cast<T*>(o); };
        return m;
    }
    template <class F>
    InjectableMember MakeField(const char* name, Inject<F> T::*member, bool isPrivate) {
        InjectableMember m = Common<F>(name, isPrivate);
        using Member = Inject<F> T::*;
        static_assert(sizeof(Member) <= sizeof(m.memberData));
        std::memcpy(m.memberData, &member, sizeof(Member));
        m.store = [](void* owner, void* value, const void* data) {
            Member mp;
            std::memcpy(&mp, data, sizeof(Member));
            (static_cast<T*>(owner)->*mp).Set(static_cast<F*>(value));
        };
        return m;
    }

    InjectionClassInfo& _info;
};

// Specialised by FABULA_INJECTION with the class's table.
template <class T>
struct InjectionDescriber;

template <class T>
struct InjectionRegistrar {
    InjectionRegistrar() {
        static_assert(std::is_base_of_v<engine::Object, T>, "injected classes are engine objects");
        InjectionClassInfo info;
        info.type = typeid(T);
        info.name = engine::TypeName<T>();
        info.isInstance = [](const engine::Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
        InjectionClassInfo& stored = InjectionRegistry::Instance().Add(std::move(info));
        InjectionTable<T> table(stored);
        InjectionDescriber<T>::Describe(table);
    }
};

}  // namespace core

#define FABULA_INJECTION_CONCAT2(a, b) a##b
#define FABULA_INJECTION_CONCAT(a, b) FABULA_INJECTION_CONCAT2(a, b)

// Inside a class whose injected members are not public: lets its table name them.
#define FABULA_INJECTABLE(Type) friend struct ::core::InjectionDescriber<Type>

// At namespace scope in the class's .cpp: the class's injection table.
// clang-format off
#define FABULA_INJECTION(Type, ...)                                                                   \
    template <>                                                                                       \
    struct core::InjectionDescriber<Type> {                                                           \
        static void Describe([[maybe_unused]] ::core::InjectionTable<Type>& inject) __VA_ARGS__       \
    };                                                                                                \
    namespace {                                                                                       \
    const ::core::InjectionRegistrar<Type> FABULA_INJECTION_CONCAT(fabulaInjection_, __LINE__){};     \
    }
// clang-format on
