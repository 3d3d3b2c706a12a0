#pragma once
// An object as the injection map sees it: its exact class, a pointer usable as
// that class, and the engine object behind it when it is one (aliases are
// looked up there).
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/base/TypeName.h"
#include "engine/scene/Object.h"

namespace core {

struct InjectableObject {
    std::type_index type = typeid(void);
    std::string typeName;
    void* pointer = nullptr;  // the object as its exact class
    engine::Object* object = nullptr;

    template <class T>
    static InjectableObject Of(T& value) {
        InjectableObject o;
        o.type = typeid(value);
        o.typeName = engine::DemangleTypeName(typeid(value));
        if constexpr (std::is_polymorphic_v<T>) {
            o.pointer = dynamic_cast<void*>(&value);
            o.object = dynamic_cast<engine::Object*>(&value);
        } else {
            o.pointer = &value;
        }
        return o;
    }
};

struct InjectionBinding {
    void* pointer = nullptr;  // usable as the key type
    std::string className;    // full name of the stored object's class
};

using InjectionMap = std::unordered_map<std::type_index, InjectionBinding>;

}  // namespace core
