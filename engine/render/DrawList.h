#pragma once
// The contract between what is drawn and how: scene renderers (sprites,
// canvases, skeletons, particles) fill a DrawList with textured quads in
// screen pixels (origin top-left, y down); the active back-end executes it.
// Textures are engine objects owned by the back-end's texture cache.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class Texture;

enum class BlendMode : uint8_t { Normal, Additive };

struct DrawVertex {
    Vector2 position;  // screen pixels
    Vector2 uv;        // 0..1 over the texture
    Color color;       // multiplied with the texel (alpha included)
};

struct DrawCommand {
    std::shared_ptr<Texture> texture;  // null draws the colour alone
    std::array<DrawVertex, 4> quad;    // top-left, top-right, bottom-right, bottom-left
    BlendMode blend = BlendMode::Normal;
    bool grayscale = false;  // draw the texture's grey copy
    bool clipped = false;
    Rect clip;  // screen pixels, when clipped
};

class DrawList {
public:
    void Clear() {
        _commands.clear();
        _clips.clear();
    }
    void Add(DrawCommand command) {
        if (!_clips.empty()) {
            command.clipped = true;
            command.clip = _clips.back();
        }
        _commands.push_back(std::move(command));
    }
    // Clips nest: a new clip is the intersection with the current one.
    void PushClip(Rect r) {
        if (!_clips.empty()) {
            const Rect& c = _clips.back();
            float x0 = r.x > c.x ? r.x : c.x, y0 = r.y > c.y ? r.y : c.y;
            float x1 = r.x + r.width < c.x + c.width ? r.x + r.width : c.x + c.width;
            float y1 = r.y + r.height < c.y + c.height ? r.y + r.height : c.y + c.height;
            r = Rect(x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0);
        }
        _clips.push_back(r);
    }
    void PopClip() {
        if (!_clips.empty()) _clips.pop_back();
    }
    const std::vector<DrawCommand>& Commands() const { return _commands; }
    // The last command that hides everything before it on a width x height
    // target: unclipped, normal blend, fully opaque colour and texture, and
    // an axis-aligned quad covering the whole target. Drawing can start
    // there, without the clear. Commands().size() when there is none.
    size_t OpaqueCoverStart(int width, int height) const;

private:
    std::vector<DrawCommand> _commands;
    std::vector<Rect> _clips;
};

}  // namespace engine
