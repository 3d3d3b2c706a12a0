#pragma once
#include <string>
#include <vector>

#include "core/ISettings.h"

namespace core {

class RandomNamesSettings : public SettingsAsset, public ISettings {
public:
    // A uniformly random entry; std::out_of_range when the array is empty.
    std::string GetRandomBotName() const;
    std::string GetRandomPlayerName() const;

    std::vector<std::string> randomBotNamesList;
    std::vector<std::string> randomPlayerNamesList;
};

}  // namespace core
