#pragma once
// How a picture is shaded: normal or grey, and its blend. A material is a
// small asset, Resources::Load<Material>("materials/Grayscale") reading
// materials/Grayscale.json: { "grayscale": true, "blend": "Normal" }.
// The two built-in looks need no file: "materials/Default" and
// "materials/Grayscale" always resolve.
#include <memory>
#include <string>

#include "engine/render/DrawList.h"

namespace engine {

struct Material {
    std::string name;
    bool grayscale = false;
    BlendMode blend = BlendMode::Normal;

    static std::shared_ptr<Material> Default();
    static std::shared_ptr<Material> Grayscale();

    // Applies this look to a command (a null material leaves it as it is).
    static void Apply(const Material* material, DrawCommand& command) {
        if (!material) return;
        command.grayscale = material->grayscale;
        command.blend = material->blend;
    }
};

}  // namespace engine
