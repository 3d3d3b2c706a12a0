#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/ISettings.h"
#include "engine/math/Color.h"

namespace core {

enum class LocalNotificationType : int32_t {
    None = 0,
};

struct LocalNotificationInfo {
    LocalNotificationType type = LocalNotificationType::None;
    std::string title;    // text id of the locale service
    std::string message;  // text id of the locale service
    engine::Color color;  // the small icon's colour
};

class LocalNotificationSettings : public SettingsAsset, public ISettings {
public:
    std::vector<LocalNotificationInfo> localNotifications;
};

}  // namespace core
