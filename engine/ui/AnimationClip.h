#pragma once
// A clip of keyframed property curves for the clip-animation component.
// Loaded from JSON by resource path (Resources::Load<AnimationClip>("animations/PopIn")):
//
//   { "length": 0.3, "loop": false,
//     "curves": [ { "path": "", "property": "scale.x", "keys": [[0, 0.8], [0.3, 1]] },
//                 { "path": "Panel", "property": "alpha", "keys": [[0, 0], [0.2, 1]] } ] }
//
// "path" is below the animated object ("" is the object itself). Properties:
// position.x/y/z, scale.x/y/z, rotation, anchoredPosition.x/y, sizeDelta.x/y
// (rectangles), alpha (canvas group), color.r/g/b/a (image, text). Keys are
// curve keys: [time, value] or [time, value, inTangent, outTangent]. Without
// "length" the clip lasts until its last key.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/AnimationCurve.h"

namespace engine {
class JsonDocument;
}

namespace engine::ui {

enum class AnimatedProperty {
    PositionX,
    PositionY,
    PositionZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Rotation,
    AnchoredPositionX,
    AnchoredPositionY,
    SizeDeltaX,
    SizeDeltaY,
    Alpha,
    ColorR,
    ColorG,
    ColorB,
    ColorA
};

struct CurveBinding {
    std::string path;
    AnimatedProperty property = AnimatedProperty::ScaleX;
    AnimationCurve curve;
};

class AnimationClip {
public:
    static constexpr float MAX_SECONDS = 3600;

    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<CurveBinding> curves;

    // Null, with the source and the bad entry logged, on bad data; `document`
    // (the file `json` was read from) gives the errors their line and column.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json, const std::string& sourceName,
                                                   std::shared_ptr<const JsonDocument> document = nullptr);
    static bool ParseProperty(std::string_view name, AnimatedProperty& out);
};

}  // namespace engine::ui
