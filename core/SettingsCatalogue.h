#pragma once
// Which settings record classes the container chooses, and in which place of
// its ActiveSettings. A record class declares its line once, next to its field
// table, so the core never needs to know the records built on top of it:
//
//   FABULA_ACTIVE_SETTINGS(core::GameSettings, 2);
//
// By default a record is the first listed asset of exactly its class (an
// asset of a subclass does not count); a record that lives inside another
// asset says how to find it. Places must be unique.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/ISettings.h"
#include "engine/base/TypeName.h"

namespace core {

class SettingsCatalogue {
public:
    using Assets = std::vector<std::shared_ptr<SettingsAsset>>;
    // The record found among the listed assets, or null.
    using Pick = std::shared_ptr<ISettings> (*)(const Assets& assets);

    struct Entry {
        std::type_index type;
        std::string name;
        int place;
        Pick pick;
        std::shared_ptr<ISettings> (*makeDefault)();
    };

    static void Add(Entry entry);
    // Every declared record class, in place order.
    static std::vector<Entry> All();
};

// The first listed asset whose class is exactly T, or null.
template <class T>
std::shared_ptr<T> FirstAssetOfExactly(const SettingsCatalogue::Assets& assets) {
    for (const auto& asset : assets)
        if (asset && typeid(*asset) == typeid(T)) return std::static_pointer_cast<T>(asset);
    return nullptr;
}

template <class T>
std::shared_ptr<ISettings> PickAssetOfExactly(const SettingsCatalogue::Assets& assets) {
    return FirstAssetOfExactly<T>(assets);
}

template <class T>
struct ActiveSettingsRegistrar {
    explicit ActiveSettingsRegistrar(int place, SettingsCatalogue::Pick pick = nullptr) {
        static_assert(std::is_base_of_v<ISettings, T>);
        if (!pick) {
            if constexpr (std::is_base_of_v<SettingsAsset, T>) pick = &PickAssetOfExactly<T>;
        }
        SettingsCatalogue::Add({std::type_index(typeid(T)), engine::TypeName<T>(), place, pick,
                                []() -> std::shared_ptr<ISettings> { return std::make_shared<T>(); }});
    }
};

}  // namespace core

#define FABULA_ACTIVE_SETTINGS_CONCAT2(a, b) a##b
#define FABULA_ACTIVE_SETTINGS_CONCAT(a, b) FABULA_ACTIVE_SETTINGS_CONCAT2(a, b)
// FABULA_ACTIVE_SETTINGS(Type, place) or FABULA_ACTIVE_SETTINGS(Type, place, pickFunction).
// clang-format off
#define FABULA_ACTIVE_SETTINGS(Type, ...)                                                                  \
    namespace {                                                                                           \
    const ::core::ActiveSettingsRegistrar<Type> FABULA_ACTIVE_SETTINGS_CONCAT(fabulaActiveSettings_,      \
                                                                              __LINE__)(__VA_ARGS__);     \
    }
// clang-format on
