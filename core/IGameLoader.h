#pragma once
#include <memory>

#include "engine/resources/Template.h"

namespace core {

// The component on the root of the loader template that App starts once every
// subsystem runs.
class IGameLoader {
public:
    virtual ~IGameLoader() = default;
    virtual void Load() = 0;
};

// The settings record that names the loader template (the game's settings,
// whose class the core does not know). App takes the first active record that
// is one.
class ILoaderSettings {
public:
    virtual ~ILoaderSettings() = default;
    virtual std::shared_ptr<engine::Template> LoaderTemplate() const = 0;
};

}  // namespace core
