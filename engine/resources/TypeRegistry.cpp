/*
 * Keeps the process-wide tables of registered types and enums, and uses them to apply a JSON
 * object to a C++ object. Registration stores each TypeInfo by id and remembers the order; lookups
 * then go by id or by name. ReadRecordFields takes the JSON keys one by one, lets FindField locate
 * the field in the type or its bases, and calls that field's read function on the adjusted
 * pointer. Failures are collected in the ReadContext, and reading goes on with the next key.
 */
#include "engine/resources/TypeRegistry.h"

#include "engine/base/Format.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

// Searches the type itself before its bases, so a derived field hides a base field of the same
// name. `object` changes only on a match.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName, void*& object) const {
    const TypeInfo* info = this;
    void* current = object;
    while (info) {
        for (const auto& f : info->fields)
            if (f.name == fieldName) {
                object = current;
                return &f;
            }
        if (!info->baseId || !info->toBase) break;
        // A base part may lie at a different address than the whole object, so the pointer has to
        // be converted at each step up.
        current = info->toBase(current);
        info = TypeRegistry::Instance().Find(info->baseId);
    }
    return nullptr;
}

// Own names come first, then those of each base; a name declared at two levels appears twice.
std::vector<std::string> TypeInfo::AllFieldNames() const {
    std::vector<std::string> names;
    for (const TypeInfo* info = this; info; info = info->baseId ? TypeRegistry::Instance().Find(info->baseId) : nullptr)
        for (const auto& f : info->fields) names.push_back(f.name);
    return names;
}

bool TypeInfo::HoldsSecrets() const {
    for (const TypeInfo* info = this; info; info = info->baseId ? TypeRegistry::Instance().Find(info->baseId) : nullptr)
        for (const auto& f : info->fields)
            if (f.secret) return true;
    return false;
}

// Registrars run during static initialization, in no fixed order across source files, so the
// registry is created on first use.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

// Registering an id again overwrites the TypeInfo in place. Its address must not change, because
// `_order`, the field tables and the settings loaders hold on to it.
TypeInfo& TypeRegistry::Add(TypeInfo info) {
    auto id = info.id;
    auto& slot = _types[id];
    if (!slot) {
        slot = std::make_unique<TypeInfo>(std::move(info));
        _order.push_back(slot.get());
    } else {
        *slot = std::move(info);
    }
    return *slot;
}

const TypeInfo* TypeRegistry::Find(TypeId id) const {
    auto it = _types.find(id);
    return it == _types.end() ? nullptr : it->second.get();
}

// A full name wins at once, even after short matches. With game::Panel and ui::Panel registered,
// "Panel" gives null and sets `ambiguous`; an unknown name gives null with it false.
const TypeInfo* TypeRegistry::FindByName(std::string_view name, bool* ambiguous) const {
    if (ambiguous) *ambiguous = false;
    const TypeInfo* byShort = nullptr;
    int shortMatches = 0;
    for (const TypeInfo* info : _order) {
        if (info->name == name) return info;
        if (info->shortName == name) {
            byShort = info;
            ++shortMatches;
        }
    }
    if (shortMatches > 1) {
        if (ambiguous) *ambiguous = true;
        return nullptr;
    }
    return byShort;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    return {_order.begin(), _order.end()};
}

void TypeRegistry::AddEnum(TypeId id, std::string name, std::vector<std::pair<std::string, int64_t>> values) {
    _enums[id] = EnumInfo{std::move(name), std::move(values)};
}

// Null means the enum was never registered, as opposed to an empty list.
const std::vector<std::pair<std::string, int64_t>>* TypeRegistry::EnumValues(TypeId id) const {
    auto it = _enums.find(id);
    return it == _enums.end() ? nullptr : &it->second.values;
}

std::string TypeRegistry::EnumName(TypeId id) const {
    auto it = _enums.find(id);
    return it == _enums.end() ? std::string("enum") : it->second.name;
}

std::string DescribeRange(double min, double max) {
    auto text = [](double v) {
        // Whole numbers print without decimals, as in "the range 1 to 500". The 1e15 bound keeps
        // the cast within long long and sends infinities to FloatToString.
        return std::floor(v) == v && std::fabs(v) < 1e15 ? std::to_string(static_cast<long long>(v)) : FloatToString(v);
    };
    return "the range " + text(min) + " to " + text(max);
}

// Goes by the keys present in the JSON, so fields it does not mention keep their values.
bool ReadRecordFields(const TypeInfo& info, void* object, const nlohmann::json& value, ReadContext& ctx,
                      std::initializer_list<std::string_view> reservedKeys) {
    if (!value.is_object()) {
        ctx.value = &value;
        ctx.Error("expected an object for " + info.name + ", got " + ctx.Describe(value));
        return false;
    }
    bool ok = true;
    std::string outerField = ctx.field;
    const nlohmann::json* outerValue = ctx.value;
    const bool outerWithhold = ctx.withholdValues;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end()) continue;
        // Starts again from the whole object for each key, since FindField may have moved the
        // pointer to a base.
        void* owner = object;
        const FieldInfo* field = info.FindField(key, owner);
        // Gives "core::AudioSettings.musicVolume" at the top level and "waves[1].count" inside a
        // nested record.
        ctx.field = outerField.empty() ? info.name + "." + key : outerField + "." + key;
        ctx.value = &it.value();
        if (!field) {
            ctx.Error("unknown field '" + key + "' on " + info.name);
            ok = false;
            continue;
        }
        // `read` returns nothing, so failure is detected by a grown error count. Errors from
        // deferred references come later and are not counted here.
        size_t errorsBefore = ctx.Errors().size();
        // Once an outer level withholds values, a field that is not secret cannot lift that.
        ctx.withholdValues = outerWithhold || field->secret;
        // Nested readers restore the context only on a normal return, so after a throw the handler
        // sets field and value again before reporting.
        try {
            field->read(owner, it.value(), ctx);
        } catch (const nlohmann::json::exception& e) {
            // A reader met a shape it did not check for: the field keeps its value.
            ctx.field = outerField.empty() ? info.name + "." + key : outerField + "." + key;
            ctx.value = &it.value();
            ctx.Error(std::string("unreadable value ") + ctx.Describe(it.value()) + ": " + e.what());
        }
        ok = ok && ctx.Errors().size() == errorsBefore;
        ctx.withholdValues = outerWithhold;
    }
    ctx.field = outerField;
    ctx.value = outerValue;
    return ok;
}

}  // namespace engine
