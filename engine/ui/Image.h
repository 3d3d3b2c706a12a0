#pragma once
// A sprite (or a plain colour) drawn in the rectangle: whole (Simple),
// nine-sliced by the sprite's border (Sliced: the corners keep their size,
// the edges and centre stretch), or partly (Filled: a horizontal, vertical or
// radial share given by fillAmount). A sprite's pixelsPerUnit sets its density
// on the canvas: 100 (the default) is one canvas unit a texture pixel, 200 is
// a 2x picture whose borders and native size are half its pixel counts.
//
// As a layout element it asks for the sprite's native size (Simple, Filled),
// or for just its borders (Sliced: it stretches well).
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic, public ILayoutElement {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Where a fill starts: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Makes the rectangle the sprite's size in pixels.
    void SetNativeSize();
    // Uses the grey look (the built-in grayscale material) or the normal one.
    void SetGrayscale(bool gray);

    void PopulateCanvas(CanvasDrawContext& context) override;

    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    float FlexibleSize(int) const override { return -1; }
    void CalculateLayoutInput(int axis) override;
    bool LayoutFieldsChanged() const override;

private:
    void DrawSimple(CanvasDrawContext& context, engine::Rect r, Color c);
    void DrawSliced(CanvasDrawContext& context, engine::Rect r, Color c);
    void DrawFilled(CanvasDrawContext& context, engine::Rect r, Color c);
    void DrawRadial(CanvasDrawContext& context, engine::Rect r, Color c);
    engine::Rect AspectRect(engine::Rect r) const;
    float CanvasUnitsPerPixel() const;
    engine::Rect SpriteUV() const;
    void Quad(CanvasDrawContext& context, engine::Rect local, engine::Rect uv, Color c);

    // The sizes the last layout pass read (they follow the sprite and the type).
    float _seenMin[2] = {-1, -1};
    float _seenPreferred[2] = {-1, -1};
};

}  // namespace engine::ui
