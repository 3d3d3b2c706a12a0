#pragma once
#include <string>

namespace services::localization {

// One text of a language table.
struct LocaleData {
    std::string LocaleId;
    std::string Text;
};

}  // namespace services::localization
