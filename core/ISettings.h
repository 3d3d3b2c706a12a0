#pragma once
// Settings records. ISettings marks a record that can be active (injected
// under its own class); SettingsAsset marks a record that ships as its own
// settings asset file, so a SettingsContainer can list it by resource path.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace core {

class ISettings {
public:
    virtual ~ISettings() = default;
};

class SettingsAsset {
public:
    virtual ~SettingsAsset() = default;
};

// Settings asset classes by name, so a list of assets of mixed classes can be
// loaded from resource paths: each file's "type" picks the class.
class SettingsAssetTypes {
public:
    using Load = std::function<std::shared_ptr<SettingsAsset>(std::string_view resourcePath)>;
    static void Register(const std::string& fullName, Load load);
    // By full or short class name; null when none.
    static const Load* Find(std::string_view name);
};

template <class T>
struct SettingsAssetRegistrar {
    explicit SettingsAssetRegistrar(const std::string& fullName);
};

}  // namespace core

#define FABULA_SETTINGS_CONCAT2(a, b) a##b
#define FABULA_SETTINGS_CONCAT(a, b) FABULA_SETTINGS_CONCAT2(a, b)
// Next to a record's FABULA_RECORD: lets SettingsContainer.allSettings name files of this class.
// clang-format off
#define FABULA_SETTINGS_ASSET(Type)                                                                   \
    namespace {                                                                                       \
    const ::core::SettingsAssetRegistrar<Type> FABULA_SETTINGS_CONCAT(fabulaSettingsAsset_, __LINE__)( \
        ::engine::TypeName<Type>());                                                                  \
    }
// clang-format on

#include "engine/base/TypeName.h"
#include "engine/resources/Resources.h"

template <class T>
core::SettingsAssetRegistrar<T>::SettingsAssetRegistrar(const std::string& fullName) {
    static_assert(std::is_base_of_v<SettingsAsset, T>);
    SettingsAssetTypes::Register(fullName, [](std::string_view path) -> std::shared_ptr<SettingsAsset> {
        return engine::Resources::Load<T>(path);
    });
}
