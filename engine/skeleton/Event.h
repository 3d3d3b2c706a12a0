#pragma once
// Named events: the definition with its default values, and one keyed
// occurrence inside an animation (which may override the values).
#include <string>

namespace engine::skeleton {

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Event {
    const EventData* data = nullptr;
    float time = 0;  // seconds into the animation
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    const std::string& Name() const { return data->name; }
};

}  // namespace engine::skeleton
