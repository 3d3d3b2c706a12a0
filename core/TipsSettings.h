#pragma once
#include <string>
#include <vector>

#include "core/ISettings.h"

namespace core {

struct Tip {
    std::string text;
    const std::string& ToString() const { return text; }
};

class TipsSettings : public SettingsAsset, public ISettings {
public:
    // A uniformly random entry's text; std::out_of_range when the list is empty.
    std::string GetRandomTip() const;

    std::vector<Tip> tipsList;
};

}  // namespace core
