#pragma once
// The registration tables: for every component and plain record type that
// content may name, its full name and the fields content may set. Each class
// declares its table once, next to it:
//
//   FABULA_COMPONENT(game::LevelShroud, {
//       field.Base<core::DIBehaviour>();
//       field("canvasGroup", &game::LevelShroud::canvasGroup);
//       field("image", &game::LevelShroud::image);
//   });
//
// Records (nested plain structs, settings assets) use FABULA_RECORD the same
// way; enums readable by name use FABULA_ENUM.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/TypeName.h"
#include "engine/resources/ContentError.h"
#include "engine/resources/JsonDocument.h"

namespace engine {

class Component;
class Transform;

struct FieldInfo {
    std::string name;
    // Reads JSON into the field of the object (a pointer to exactly the owning type).
    std::function<void(void* object, const nlohmann::json& value, ReadContext& ctx)> read;
    // A key or an account id: no message ever quotes its value (see FieldRule::Secret).
    bool secret = false;
};

struct TypeInfo {
    std::string name;       // full name, "game::LevelShroud"
    std::string shortName;  // last part, "LevelShroud"
    TypeId id;
    bool isComponent = false;
    bool isTransform = false;
    std::vector<FieldInfo> fields;
    TypeId baseId;                     // registered base whose fields are inherited
    void* (*toBase)(void*) = nullptr;  // pointer to this type -> pointer to the base
    // Components: a new instance and the pointer to it as this exact type.
    std::function<std::pair<std::unique_ptr<Component>, void*>()> createComponent;
    // Records: a new default instance.
    std::function<std::shared_ptr<void>()> createRecord;

    // Finds a field here or in the registered bases; `object` is adjusted to the owner.
    const FieldInfo* FindField(std::string_view fieldName, void*& object) const;
    std::vector<std::string> AllFieldNames() const;
    // Whether a field here or in the registered bases is secret.
    bool HoldsSecrets() const;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    TypeInfo& Add(TypeInfo info);
    const TypeInfo* Find(TypeId id) const;
    // By full name, or by short name when exactly one registered type has it.
    // `ambiguous` is set when several share the short name.
    const TypeInfo* FindByName(std::string_view name, bool* ambiguous = nullptr) const;
    std::vector<const TypeInfo*> All() const;

    // Enums: names to values.
    void AddEnum(TypeId id, std::string name, std::vector<std::pair<std::string, int64_t>> values);
    const std::vector<std::pair<std::string, int64_t>>* EnumValues(TypeId id) const;
    std::string EnumName(TypeId id) const;

private:
    std::unordered_map<TypeId, std::unique_ptr<TypeInfo>, TypeIdHash> _types;
    std::vector<TypeInfo*> _order;
    struct EnumInfo {
        std::string name;
        std::vector<std::pair<std::string, int64_t>> values;
    };
    std::unordered_map<TypeId, EnumInfo, TypeIdHash> _enums;
};

// Reads a whole record (all fields present in `value`, which must be an object).
bool ReadRecordFields(const TypeInfo& info, void* object, const nlohmann::json& value, ReadContext& ctx,
                      std::initializer_list<std::string_view> reservedKeys = {});

}  // namespace engine

#include "engine/resources/Serializer.h"

namespace engine {

// The range a number read from content must fall in (every component, for a
// vector); a value outside it is an error naming the field, and the field
// keeps the value it had.
inline bool InRange(double value, double min, double max) {
    return value >= min && value <= max;
}
inline bool InRange(const Vector2& v, double min, double max) {
    return InRange(v.x, min, max) && InRange(v.y, min, max);
}
inline bool InRange(const Vector3& v, double min, double max) {
    return InRange(v.x, min, max) && InRange(v.y, min, max) && InRange(v.z, min, max);
}
std::string DescribeRange(double min, double max);

// What a field table entry may add to a field:
//   field("fontSize", &engine::ui::Text::fontSize).Range(1, 500);
//   field("sdkKey", &services::ads::AdsSettings::sdkKey).Secret();
template <class T, class M>
class FieldRule {
public:
    FieldRule(TypeInfo& info, size_t index, M T::*member) : _info(info), _index(index), _member(member) {}

    FieldRule& Range(double min, double max) {
        _info.fields[_index].read = [member = _member, min, max](void* object, const nlohmann::json& value,
                                                                 ReadContext& ctx) {
            M read = static_cast<T*>(object)->*member;
            if (!ReadValue(value, read, ctx)) return;
            if (!InRange(read, min, max)) {
                ctx.Error(ctx.Describe(value) + " is outside " + DescribeRange(min, max));
                return;
            }
            static_cast<T*>(object)->*member = std::move(read);
        };
        return *this;
    }

    // The field holds a key or an account id: every error about it, and about
    // any value of a settings asset holding it, names the file, line, column,
    // field and the kind of the value, never the value itself.
    FieldRule& Secret() {
        static_assert(std::is_same_v<M, std::string>, "a secret is text, whose readers quote it only through Describe");
        _info.fields[_index].secret = true;
        return *this;
    }

private:
    TypeInfo& _info;
    size_t _index;
    M T::*_member;
};

template <class T>
class FieldTable {
public:
    explicit FieldTable(TypeInfo& info) : _info(info) {}

    template <class M>
    FieldRule<T, M> operator()(const char* name, M T::*member) {
        _info.fields.push_back({name, [member](void* object, const nlohmann::json& value, ReadContext& ctx) {
                                    ReadValue(value, static_cast<T*>(object)->*member, ctx);
                                }});
        return FieldRule<T, M>(_info, _info.fields.size() - 1, member);
    }

    // A field read through a setter (for values kept private behind one).
    template <class V>
    void Property(const char* name, void (T::*setter)(V)) {
        using Value = std::remove_cvref_t<V>;
        _info.fields.push_back({name, [setter](void* object, const nlohmann::json& value, ReadContext& ctx) {
                                    Value v{};
                                    if (ReadValue(value, v, ctx)) (static_cast<T*>(object)->*setter)(v);
                                }});
    }

    // Inherit the fields of a registered base class.
    template <class B>
    void Base() {
        static_assert(std::is_base_of_v<B, T>);
        _info.baseId = TypeId::Of<B>();
        _info.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    }

private:
    TypeInfo& _info;
};

template <class T>
TypeInfo MakeTypeInfo() {
    TypeInfo info;
    info.name = TypeName<T>();
    auto pos = info.name.rfind("::");
    info.shortName = pos == std::string::npos ? info.name : info.name.substr(pos + 2);
    info.id = TypeId::Of<T>();
    return info;
}

void RegisterRecordLoader(const TypeInfo& info);
// Reads a settings asset that must hold a record of exactly `info`'s type;
// null (logged) when it does not. The loader RegisterRecordLoader installs.
std::shared_ptr<void> ReadSettingsAsset(const TypeInfo& info, const std::shared_ptr<const JsonDocument>& document);

template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(void (*describe)(FieldTable<T>&)) {
        TypeInfo info = MakeTypeInfo<T>();
        info.isComponent = true;
        info.isTransform = std::is_base_of_v<Transform, T>;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.createComponent = []() -> std::pair<std::unique_ptr<Component>, void*> {
                auto created = std::make_unique<T>();
                void* exact = created.get();
                return {std::unique_ptr<Component>(std::move(created)), exact};
            };
        }
        TypeInfo& stored = TypeRegistry::Instance().Add(std::move(info));
        FieldTable<T> table(stored);
        describe(table);
    }
};

template <class T>
struct RecordRegistrar {
    explicit RecordRegistrar(void (*describe)(FieldTable<T>&)) {
        TypeInfo info = MakeTypeInfo<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.createRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        TypeInfo& stored = TypeRegistry::Instance().Add(std::move(info));
        FieldTable<T> table(stored);
        describe(table);
        if (stored.createRecord) RegisterRecordLoader(stored);
    }
};

template <class E>
struct EnumRegistrar {
    explicit EnumRegistrar(std::vector<std::pair<std::string, E>> values) {
        std::vector<std::pair<std::string, int64_t>> raw;
        for (auto& [name, v] : values) raw.emplace_back(name, static_cast<int64_t>(v));
        TypeRegistry::Instance().AddEnum(TypeId::Of<E>(), TypeName<E>(), std::move(raw));
    }
};

}  // namespace engine

#define FABULA_REG_CONCAT2(a, b) a##b
#define FABULA_REG_CONCAT(a, b) FABULA_REG_CONCAT2(a, b)

// clang-format off
#define FABULA_COMPONENT(Type, ...)                                                                  \
    namespace {                                                                                      \
    const ::engine::ComponentRegistrar<Type> FABULA_REG_CONCAT(fabulaComponent_, __LINE__)(          \
        []([[maybe_unused]] ::engine::FieldTable<Type>& field) __VA_ARGS__);                         \
    }
// clang-format on

// clang-format off
#define FABULA_RECORD(Type, ...)                                                                     \
    namespace {                                                                                      \
    const ::engine::RecordRegistrar<Type> FABULA_REG_CONCAT(fabulaRecord_, __LINE__)(                \
        []([[maybe_unused]] ::engine::FieldTable<Type>& field) __VA_ARGS__);                         \
    }
// clang-format on

// clang-format off
#define FABULA_ENUM(Type, ...)                                                                       \
    namespace {                                                                                      \
    const ::engine::EnumRegistrar<Type> FABULA_REG_CONCAT(fabulaEnum_, __LINE__)(                    \
        std::vector<std::pair<std::string, Type>> __VA_ARGS__);                                      \
    }
// clang-format on
