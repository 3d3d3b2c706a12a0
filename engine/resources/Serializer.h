/*
 * Chooses a reader for a field by its C++ type and fills the field from JSON. Single values go to
 * the plain functions declared first or to the integer and enum templates, the vector and optional
 * readers call ReadValue again for what they contain, and other classes go through their field
 * table to ReadRecord. The readers share one ReadContext, whose current field and value locate a
 * message, so a reader that moves them puts them back. References between objects are only queued
 * while reading and are resolved when the context runs its deferred work.
 */
#pragma once
// Reading field values from JSON, one overload family per kind of value.
// Each reader checks the JSON type and reports a precise error through the
// context instead of throwing; it returns whether the value was set.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/TypeName.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/resources/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Component;
class Transform;
// Only pointers and references to TypeInfo appear below, because TypeRegistry.h defines the type
// and then includes this header.
struct TypeInfo;

using json = nlohmann::json;

// For the same type these plain functions win overload resolution over the templates below, so a
// Vector2 or a Color is not looked up in the record tables.
bool ReadValue(const json& j, bool& out, ReadContext& ctx);
bool ReadValue(const json& j, float& out, ReadContext& ctx);
bool ReadValue(const json& j, double& out, ReadContext& ctx);
bool ReadValue(const json& j, std::string& out, ReadContext& ctx);
bool ReadValue(const json& j, Vector2& out, ReadContext& ctx);
bool ReadValue(const json& j, Vector3& out, ReadContext& ctx);
bool ReadValue(const json& j, Color& out, ReadContext& ctx);
bool ReadValue(const json& j, Rect& out, ReadContext& ctx);
bool ReadValue(const json& j, AnimationCurve& out, ReadContext& ctx);

bool ReadInteger(const json& j, int64_t& out, int64_t min, int64_t max, ReadContext& ctx);
bool ReadEnum(const json& j, int64_t& out, TypeId enumType, ReadContext& ctx);
// Records: every registered plain type.
const TypeInfo* FindRecordType(TypeId id);
// `object` must point to exactly the type `info` describes; a void pointer leaves nothing to check
// that against.
bool ReadRecord(const json& j, void* object, const TypeInfo& info, ReadContext& ctx);
// Object references inside the same template.
GameObject* ResolveObjectPath(const json& j, ReadContext& ctx,
                              const std::function<GameObject*(std::string_view)>& resolve, std::string& pathOut);
// Assets by resource path (templates, settings, images ...).
std::shared_ptr<void> LoadAssetForField(TypeId type, const std::string& typeName, const std::string& path);
// Why an asset did not load (see Resources::DescribeFailure).
std::string DescribeAssetFailure(TypeId type, const std::string& typeName, const std::string& path);

// The limits of T go to ReadInteger, and the narrowing cast relies on it to keep the number within
// them. A failed read leaves `out` as it was.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) bool ReadValue(const json& j, T& out, ReadContext& ctx) {
    int64_t v = 0;
    constexpr int64_t lo = static_cast<int64_t>(std::numeric_limits<T>::min());
    // int64_t cannot hold the upper half of uint64_t, so the limit is capped: uint8_t gets 0 to
    // 255, uint64_t gets 0 to 9223372036854775807.
    constexpr int64_t hi = std::numeric_limits<T>::max() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                               ? std::numeric_limits<int64_t>::max()
                               : static_cast<int64_t>(std::numeric_limits<T>::max());
    if (!ReadInteger(j, v, lo, hi, ctx)) return false;
    out = static_cast<T>(v);
    return true;
}

// ReadEnum is not a template, so the enum type travels as a TypeId and the value comes back as an
// int64_t.
template <class E>
requires std::is_enum_v<E>
bool ReadValue(const json& j, E& out, ReadContext& ctx) {
    int64_t v = 0;
    if (!ReadEnum(j, v, TypeId::Of<E>(), ctx)) return false;
    out = static_cast<E>(v);
    return true;
}

template <class T>
bool ReadValue(const json& j, std::vector<T>& out, ReadContext& ctx);

// Null is a valid value and clears the optional. Anything else is read into a local first, so a
// failed read keeps the previous content.
template <class T>
bool ReadValue(const json& j, std::optional<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    T value{};
    if (!ReadValue(j, value, ctx)) return false;
    out = std::move(value);
    return true;
}

// A reference to an object or component of the same template, by path ("" is the root).
template <class T>
bool ReadValue(const json& j, Ref<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
        out.Reset();
        return true;
    }
    // Objects pass this check as well as strings; ResolveObjectPath deals with both forms.
    if (!j.is_string() && !j.is_object()) {
        ctx.Error("expected an object path (string), got " + ctx.Describe(j));
        return false;
    }
    // Resolution waits until every object of the template exists. `at` only
    // locates the value for messages; it is never read.
    std::string field = ctx.field, objectPath = ctx.objectPath;
    const json* at = ctx.value;
    auto resolve = ctx.resolvePath;
    // `out` is captured by reference, so the field must stay at the same address until the
    // deferred work runs, while `j` is copied into the closure. Returning true therefore means
    // only that the value had an acceptable shape; a path that leads nowhere shows up later as an
    // error in the context.
    ctx.Defer([&out, j, &ctx, field, objectPath, at, resolve] {
        // By now the context may describe another place, so the one seen while reading is put in
        // for the messages and the present one restored at the end.
        std::string savedField = ctx.field, savedPath = ctx.objectPath;
        const json* savedValue = ctx.value;
        ctx.field = field;
        ctx.objectPath = objectPath;
        ctx.value = at;
        std::string path;
        GameObject* target = ResolveObjectPath(j, ctx, resolve, path);
        if (target) {
            if constexpr (std::is_same_v<T, GameObject>) {
                out = Ref<T>(target);
            } else if constexpr (std::is_base_of_v<Component, T>) {
                T* component = target->template GetComponent<T>();
                if (component)
                    out = Ref<T>(component);
                else
                    ctx.Error("unresolved reference: object '" + path + "' has no " + TypeName<T>());
            } else {
                // T is not a Component here, for instance an interface that components implement,
                // so the first component that casts to it is taken.
                T* found = nullptr;
                for (auto& c : target->Components())
                    if ((found = dynamic_cast<T*>(c.get()))) break;
                if (found)
                    out = Ref<T>(found);
                else
                    ctx.Error("unresolved reference: object '" + path + "' has no " + TypeName<T>());
            }
        }
        ctx.field = savedField;
        ctx.objectPath = savedPath;
        ctx.value = savedValue;
    });
    return true;
}

// An asset or another template, by resource path without extension.
template <class T>
bool ReadValue(const json& j, std::shared_ptr<T>& out, ReadContext& ctx) {
    // An empty string counts as "no asset", like null, and clears the pointer without an error.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        out.reset();
        return true;
    }
    if (!j.is_string()) {
        ctx.Error("expected a resource path (string), got " + ctx.Describe(j));
        return false;
    }
    std::string path = j.get<std::string>();
    auto loaded = LoadAssetForField(TypeId::Of<T>(), TypeName<T>(), path);
    if (!loaded) {
        ctx.Error("unresolved reference: no " + TypeName<T>() + " at resource path '" + path + "'",
                  DescribeAssetFailure(TypeId::Of<T>(), TypeName<T>(), path));
        return false;
    }
    // The cast from void is unchecked and relies on LoadAssetForField returning an object of the
    // type whose id it was given.
    out = std::static_pointer_cast<T>(loaded);
    return true;
}

// Plain records registered with FABULA_RECORD (and anything else with a table).
template <class T>
requires(std::is_class_v<T> && !std::is_same_v<T, std::string>) bool ReadValue(const json& j, T& out,
                                                                               ReadContext& ctx) {
    // Overloads for vector, optional, Ref and shared_ptr are more specialized and win over this
    // one, which takes the remaining classes.
    const TypeInfo* info = FindRecordType(TypeId::Of<T>());
    if (!info) {
        ctx.Error("no reader for values of type " + TypeName<T>());
        return false;
    }
    return ReadRecord(j, &out, *info, ctx);
}

template <class T>
bool ReadValue(const json& j, std::vector<T>& out, ReadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("expected an array, got " + ctx.Describe(j));
        return false;
    }
    out.clear();
    // Reserving the full size keeps elements from moving while later ones are added. A deferred
    // Ref read holds the address of its element, which a reallocation would leave dangling.
    out.reserve(j.size());
    std::string field = ctx.field;
    const json* value = ctx.value;
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        // Built from the saved name, so indexes do not pile up: "waves[0]" is followed by
        // "waves[1]".
        ctx.field = field + "[" + std::to_string(i) + "]";
        ctx.value = &j[i];
        out.emplace_back();
        // ReadValue stands before `ok` so that elements after a bad one are still read and
        // reported. A bad element keeps its slot, and the vector ends up as long as the array.
        ok = ReadValue(j[i], out.back(), ctx) && ok;
    }
    ctx.field = field;
    ctx.value = value;
    return ok;
}

}  // namespace engine
