#pragma once

namespace core {

// The component on the root of the loader template that App starts once every
// subsystem runs.
class IGameLoader {
public:
    virtual ~IGameLoader() = default;
    virtual void Load() = 0;
};

}  // namespace core
