/*
 * Turns parsed JSON into C++ values: scalars, enums, vectors, colours, rectangles, curves, and, by
 * handing over to the type registry and to Resources, records and assets. Readers return true on
 * success; otherwise they report to the ReadContext what was expected and what was found, and
 * return false. The compound readers are built on the scalar ones and on ReadFloats, which checks
 * the element count and the float range before anything is narrowed. A caller should use the
 * output only after a true result.
 */
#include "engine/resources/Serializer.h"

#include <cmath>
#include <limits>

#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Strict about the kind: 0, 1 and "true" are refused.
bool ReadValue(const json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.Error("expected true or false, got " + ctx.Describe(j));
        return false;
    }
    out = j.get<bool>();
    return true;
}

// Accepts integers as well as fractions; an integer beyond 2^53 may be rounded to the nearest
// double.
bool ReadValue(const json& j, double& out, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.Error("expected a number, got " + ctx.Describe(j));
        return false;
    }
    out = j.get<double>();
    return true;
}

namespace {
// Also false for anything that is not a number, so callers need no separate kind check. Must come
// before narrowing, because converting a double beyond the float range is undefined: 1e39 is
// refused, -3e38 passes.
bool FitsFloat(const json& j) {
    return j.is_number() && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}
}  // namespace

bool ReadValue(const json& j, float& out, ReadContext& ctx) {
    double v = 0;
    if (!ReadValue(j, v, ctx)) return false;
    if (!FitsFloat(j)) {
        ctx.Error(ctx.Describe(j) + " is beyond the range of a float");
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool ReadValue(const json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected a string, got " + ctx.Describe(j));
        return false;
    }
    out = j.get<std::string>();
    return true;
}

// The JSON library stores a number as floating, unsigned or signed, and each form needs its own
// route to int64_t. A whole number written as 3.0 is accepted as 3, while 2.5 is refused.
bool ReadInteger(const json& j, int64_t& out, int64_t min, int64_t max, ReadContext& ctx) {
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (std::floor(d) != d) {
            ctx.Error("expected a whole number, got " + ctx.Describe(j));
            return false;
        }
        // 2^63 is the first double past every int64_t.
        if (d < static_cast<double>(min) || d > static_cast<double>(max) || d >= 9223372036854775808.0) {
            ctx.Error(ctx.Describe(j) + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
            return false;
        }
        // Defined only because `d` is now below 2^63. With `max` at the top of int64_t, its
        // conversion to double rounds up to 2^63, so the comparison with `max` alone would let
        // 2^63 through.
        out = static_cast<int64_t>(d);
    } else if (j.is_number_unsigned()) {
        // Has to be tested before is_number_integer, which is true for unsigned numbers too: read
        // as int64_t, 18446744073709551615 would turn into -1.
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(max)) {
            ctx.Error("number " + std::to_string(u) + " is out of range");
            return false;
        }
        out = static_cast<int64_t>(u);
    } else if (j.is_number_integer()) {
        out = j.get<int64_t>();
    } else {
        ctx.Error("expected a whole number, got " + ctx.Describe(j));
        return false;
    }
    // Repeats the bounds exactly, in integers, since the floating test compares with rounded ones:
    // a `max` of 9007199254740995 becomes 9007199254740996 as a double, and that number is caught
    // only here.
    if (out < min || out > max) {
        ctx.Error("number " + std::to_string(out) + " is out of range " + std::to_string(min) + ".." +
                  std::to_string(max));
        return false;
    }
    return true;
}

bool ReadEnum(const json& j, int64_t& out, TypeId enumType, ReadContext& ctx) {
    const auto* values = TypeRegistry::Instance().EnumValues(enumType);
    std::string enumName = TypeRegistry::Instance().EnumName(enumType);
    if (j.is_string()) {
        std::string name = j.get<std::string>();
        // Names must match exactly, including case. Without registered values no name can be
        // accepted, and the message leaves out the list of known ones.
        if (values)
            for (auto& [n, v] : *values)
                if (n == name) {
                    out = v;
                    return true;
                }
        std::string known;
        if (values)
            for (auto& [n, v] : *values) known += (known.empty() ? "" : ", ") + n;
        ctx.Error("unknown " + enumName + " value \"" + name + "\"" + (known.empty() ? "" : " (known: " + known + ")"));
        return false;
    }
    // Unlike ReadInteger, this takes no floating form, so 1.0 falls through to the last error. A
    // number must equal a registered value, unless the enum has none registered, in which case it
    // is taken as it stands.
    if (j.is_number_integer() || j.is_number_unsigned()) {
        out = j.get<int64_t>();
        if (values) {
            for (auto& [n, v] : *values)
                if (v == out) return true;
            ctx.Error("number " + std::to_string(out) + " is not a value of " + enumName);
            return false;
        }
        return true;
    }
    ctx.Error("expected a name or number of " + enumName + ", got " + ctx.Describe(j));
    return false;
}

namespace {
// `out` needs room for `maxCount` floats. Entries past the array's size are not touched, so
// callers fill in their defaults first.
bool ReadFloats(const json& j, float* out, size_t minCount, size_t maxCount, const char* what, ReadContext& ctx) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.Error(std::string("expected ") + what + ", got " + ctx.Describe(j));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!FitsFloat(j[i])) {
            ctx.Error(std::string("expected ") + what + " (each within the range of a float), got " + ctx.Describe(j));
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

std::optional<Color> ParseHexColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 255 and is replaced only by an eight-digit text. "#FF8000" gives 255, 128,
    // 0, 255.
    uint32_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        uint32_t v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char c = text[i * 2 + k];
            // The first digit of a pair moves up four bits before the second is added: "80" is 8,
            // then 8 * 16 + 0 = 128.
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        bytes[i] = v;
    }
    return Color::FromBytes(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                            static_cast<uint8_t>(bytes[2]), static_cast<uint8_t>(bytes[3]));
}
}  // namespace

bool ReadValue(const json& j, Vector2& out, ReadContext& ctx) {
    float v[2] = {0, 0};
    // The object form is recognised by "x" alone; a missing "y" counts as 0, so {"x": 3} reads as
    // (3, 0), whereas {"y": 3} is refused as not being an array.
    if (j.is_object() && j.contains("x"))
        return ReadValue(j.value("x", json(0)), out.x, ctx) && ReadValue(j.value("y", json(0)), out.y, ctx);
    if (!ReadFloats(j, v, 2, 2, "an array of 2 numbers", ctx)) return false;
    out = {v[0], v[1]};
    return true;
}

bool ReadValue(const json& j, Vector3& out, ReadContext& ctx) {
    float v[3] = {0, 0, 0};
    // Two numbers leave z at its 0, so [1, 2] reads as (1, 2, 0).
    if (!ReadFloats(j, v, 2, 3, "an array of 2 or 3 numbers", ctx)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool ReadValue(const json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
        // The temporary string outlives the call, and the parsed colour keeps no view into it.
        auto parsed = ParseHexColor(j.get<std::string>());
        if (!parsed) {
            ctx.Error("expected a colour \"RRGGBB\" or \"RRGGBBAA\", got " + ctx.Describe(j));
            return false;
        }
        out = *parsed;
        return true;
    }
    // Three numbers keep alpha at 1. Components are checked against the range of a float, not
    // against 0..1.
    float v[4] = {1, 1, 1, 1};
    if (!ReadFloats(j, v, 3, 4, "a colour: an array of 3 or 4 numbers or a hex string", ctx)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool ReadValue(const json& j, Rect& out, ReadContext& ctx) {
    float v[4] = {0, 0, 0, 0};
    if (!ReadFloats(j, v, 4, 4, "a rectangle: [x, y, width, height]", ctx)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool ReadValue(const json& j, AnimationCurve& out, ReadContext& ctx) {
    // A curve is either the bare array of keys or an object holding it under "keys". The contains
    // test must come first, as operator[] on a const object requires the key to exist.
    const json& keys = j.is_object() && j.contains("keys") ? j["keys"] : j;
    if (!keys.is_array()) {
        ctx.Error("expected a curve: an array of keys [time, value] or [time, value, inTangent, outTangent], got " +
                  ctx.Describe(j));
        return false;
    }
    struct RawKey {
        float t, v, in, out;
        bool hasTangents;
    };
    // Keys are gathered before the curve is built, because a slope needs the key that follows as
    // well as the one before.
    std::vector<RawKey> raw;
    for (const auto& k : keys) {
        float f[4] = {0, 0, 0, 0};
        if (k.is_object()) {
            if (!k.contains("time") || !k.contains("value")) {
                ctx.Error("a curve key needs \"time\" and \"value\", got " + ctx.Describe(k));
                return false;
            }
            // Tangents count only as a pair; with one of them missing, both are computed from the
            // neighbours.
            bool tangents = k.contains("inTangent") && k.contains("outTangent");
            if (!ReadValue(k["time"], f[0], ctx) || !ReadValue(k["value"], f[1], ctx) ||
                (tangents && (!ReadValue(k["inTangent"], f[2], ctx) || !ReadValue(k["outTangent"], f[3], ctx))))
                return false;
            raw.push_back({f[0], f[1], f[2], f[3], tangents});
            continue;
        }
        if (!ReadFloats(k, f, 2, 4, "a curve key [time, value] or [time, value, inTangent, outTangent]", ctx))
            return false;
        // Only a key of four numbers carries its own tangents.
        raw.push_back({f[0], f[1], f[2], f[3], k.size() == 4});
    }
    // Keys without tangents get linear slopes, so a curve is linear unless told otherwise.
    AnimationCurve curve;
    for (size_t i = 0; i < raw.size(); ++i) {
        RawKey k = raw[i];
        if (!k.hasTangents) {
            auto slope = [&](size_t a, size_t b) {
                float dt = raw[b].t - raw[a].t;
                // Two keys at the same time get a slope of 0 instead of a division by zero.
                return dt != 0 ? (raw[b].v - raw[a].v) / dt : 0.0f;
            };
            // The first key has no predecessor and borrows the slope ahead; the last reuses its
            // incoming one; a lone key gets 0. Keys [0, 0], [1, 2], [3, 2] get in/out tangents
            // 2/2, 2/0 and 0/0.
            k.in = i > 0 ? slope(i - 1, i) : (raw.size() > 1 ? slope(0, 1) : 0);
            k.out = i + 1 < raw.size() ? slope(i, i + 1) : k.in;
        }
        curve.AddKey(Keyframe{k.t, k.v, k.in, k.out});
    }
    // Assigned only once every key has been read, so a bad key leaves the caller's curve as it
    // was.
    out = std::move(curve);
    return true;
}

const TypeInfo* FindRecordType(TypeId id) {
    return TypeRegistry::Instance().Find(id);
}

// `object` must point to an instance of the type `info` describes; the void pointer leaves nothing
// here to check that.
bool ReadRecord(const json& j, void* object, const TypeInfo& info, ReadContext& ctx) {
    return ReadRecordFields(info, object, j, ctx);
}

GameObject* ResolveObjectPath(const json& j, ReadContext& ctx,
                              const std::function<GameObject*(std::string_view)>& resolve, std::string& pathOut) {
    // Takes a string or an object with "path"; value() throws on any other kind, so the caller
    // must have ruled those out. `pathOut` is set before the lookup, so the caller has the path
    // even when null comes back.
    pathOut = j.is_string() ? j.get<std::string>() : j.value("path", std::string());
    // Calling an empty std::function would throw; without a resolver the reference is reported as
    // unresolved instead.
    GameObject* target = resolve ? resolve(pathOut) : nullptr;
    if (!target) ctx.Error("unresolved reference: no object at path '" + pathOut + "' in this template");
    return target;
}

// Has no ReadContext, so a null result is not reported to one here; DescribeAssetFailure, given
// the same type and path, supplies the reason.
std::shared_ptr<void> LoadAssetForField(TypeId type, const std::string& typeName, const std::string& path) {
    return Resources::LoadUntyped(type, typeName, path);
}

std::string DescribeAssetFailure(TypeId type, const std::string& typeName, const std::string& path) {
    return Resources::DescribeFailure(type, typeName, path);
}

}  // namespace engine
