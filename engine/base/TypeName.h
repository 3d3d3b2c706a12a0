#pragma once
// Stable type keys and readable full type names ("core::App",
// "services::audio::SoundService") for any C++ type, without RTTI lookups at
// the call site. A TypeId is the address of a per-type static, so it is unique
// per type within the process and cheap to compare and hash.
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

class TypeId {
public:
    constexpr TypeId() = default;
    template <class T>
    static TypeId Of() {
        static const char tag = 0;
        return TypeId(&tag);
    }
    constexpr bool operator==(const TypeId&) const = default;
    constexpr auto operator<=>(const TypeId&) const = default;
    constexpr explicit operator bool() const { return _key != nullptr; }
    size_t Hash() const { return reinterpret_cast<size_t>(_key); }

private:
    constexpr explicit TypeId(const void* key) : _key(key) {}
    const void* _key = nullptr;
};

struct TypeIdHash {
    size_t operator()(const TypeId& id) const { return id.Hash(); }
};

// Demangled name of a std::type_info ("engine::GameObject").
std::string DemangleTypeName(const std::type_info& info);

// Full name of T, computed once per type.
template <class T>
const std::string& TypeName() {
    static const std::string name = DemangleTypeName(typeid(T));
    return name;
}

// Full name of the dynamic type of an object.
template <class T>
std::string DynamicTypeName(const T& object) {
    return DemangleTypeName(typeid(object));
}

}  // namespace engine
