/*
 * Sizes canvases to the screen, converts points between screen, world and canvas space, and draws
 * canvas trees. Enabling registers a canvas with the renderer and the event system; Draw then has
 * the topmost canvas fit its rectangle and run layout before the tree is flattened into clip and
 * element items, which are handled in order. That sequence matters, since later steps read the
 * rectangles the earlier ones set. When a nested canvas draws, scale, camera and conversions come
 * from the root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {
// Counts up at each enable and is never reset, so a canvas enabled again gets a later number than
// before.
uint64_t g_canvasSequence = 0;
}

RectTransform* Canvas::Rect() const {
    return RectTransform::Of(GetTransform());
}

// Disabled canvases above are passed over, so switching an outer canvas off can make an inner one
// a root.
bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        for (Canvas* c : t->GetGameObject()->GetComponents<Canvas>())
            if (c->Enabled()) return false;
    return true;
}

// The walk does not stop at the first hit: an enabled canvas higher up replaces the one found
// before, so the topmost remains.
Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>(); c && c->Enabled()) root = c;
    return root;
}

const Canvas* Canvas::RootCanvas() const {
    return const_cast<Canvas*>(this)->RootCanvas();
}

bool Canvas::DrawsOwnTree() const {
    return IsRootCanvas() || overrideSorting;
}

// Non-positive sizes are handled first because the logarithm needs positive ratios. With a 1280 x
// 576 reference and a 2560 x 576 screen the logs are 1 and 0: match 0 gives 2, match 1 gives 1 and
// match 0.5 gives 2^0.5, about 1.41.
float Canvas::ScaleFactorFor(Vector2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return scaleFactor > 0 ? scaleFactor : 1;
    if (screen.x <= 0 || screen.y <= 0) return 1;
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

const Camera* Canvas::ConversionCamera() const {
    if (renderMode != CanvasRenderMode::ScreenSpaceCamera) return nullptr;
    if (Camera* c = worldCamera.Get()) return c;
    return Camera::Main();
}

// Works out the placement in world space, then expresses it in the parent's. A parentless overlay
// on a 2560 x 1152 screen at scale 2 gets a size of 1280 x 576, its centre at (1280, 576) and a
// local scale of 2.
void Canvas::ApplyScreenSize(Vector2 screen) {
    RectTransform* rect = Rect();
    if (!rect || !IsRootCanvas()) return;
    float scale = ScaleFactorFor(screen);
    Vector2 size = screen / scale;
    Vector3 worldPosition{screen.x / 2, screen.y / 2, 0};
    float worldScale = scale;
    if (const Camera* camera = ConversionCamera()) {
        // World units per screen pixel on the camera's plane.
        float unitsPerPixel = screen.y > 0 ? camera->HalfExtents().y * 2 / screen.y : 1;
        // With a half height of 5 and a screen 1000 pixels high, a pixel is 0.01 units, so a scale
        // of 2 becomes 0.02.
        Vector3 c = camera->GetTransform()->Position();
        worldPosition = {c.x, c.y, c.z + planeDistance};
        worldScale = scale * unitsPerPixel;
    }
    // A canvas may sit under a plain object (a container): place it in world space through it.
    Vector3 position = worldPosition;
    Vector3 localScale{worldScale, worldScale, 1};
    if (const Transform* parent = rect->Parent()) {
        position = parent->InverseTransformPoint(worldPosition);
        // Cancels the parent's scale: a world scale of 2 under a parent scaled 0.5 needs 4
        // locally. A parent scale of zero cannot be divided out and is ignored.
        Vector3 parentScale = parent->LossyScale();
        auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale = {divide(worldScale, parentScale.x), divide(worldScale, parentScale.y), 1};
    }
    // The rectangle itself is compared too, so a size, scale or position changed from elsewhere is
    // put back even if the screen stayed the same.
    bool unchanged = screen == _appliedScreen && rect->SizeDelta() == size && rect->LocalScale() == localScale &&
                     rect->LocalPosition() == position;
    if (unchanged) return;
    _appliedScreen = screen;
    _appliedScale = scale;
    rect->SetLocalScale(localScale);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Only z is new here; the anchored position set next carries x and y.
    rect->SetLocalPosition({rect->LocalPosition().x, rect->LocalPosition().y, position.z});
    rect->SetAnchoredPosition({position.x, position.y});
    rect->SetSizeDelta(size);
}

void Canvas::RefreshLayout() {
    Vector2 screen = Renderer::Current().ScreenSize();
    ApplyScreenSize(screen);
    RunLayout();
}

void Canvas::RunLayout() {
    // The canvas at the top lays out everything below it, nested canvases included.
    if (IsRootCanvas()) _layout.Rebuild(Rect());
}

Vector3 Canvas::ScreenToWorld(Vector2 screen) const {
    if (const Camera* camera = ConversionCamera())
        return camera->ScreenToWorldPoint({screen.x, screen.y, planeDistance});
    return {screen.x, screen.y, 0};
}

Vector2 Canvas::WorldToScreen(Vector3 world) const {
    if (const Camera* camera = ConversionCamera()) return camera->WorldToScreenPoint(world).xy();
    return world.xy();
}

// The rectangle's x and y are its bottom-left corner measured from the pivot. At 1280 x 576 with a
// centred pivot that is (-640, -288), so canvas point (640, 288) is local (0, 0).
Vector2 Canvas::CanvasPointToScreen(Vector2 canvasPoint) const {
    const RectTransform* rect = Rect();
    if (!rect) return canvasPoint;
    engine::Rect r = rect->GetRect();
    return WorldToScreen(rect->TransformPoint({canvasPoint.x + r.x, canvasPoint.y + r.y, 0}));
}

Vector2 Canvas::ScreenToCanvasPoint(Vector2 screen) const {
    const RectTransform* rect = Rect();
    if (!rect) return screen;
    Vector3 local = rect->InverseTransformPoint(ScreenToWorld(screen));
    engine::Rect r = rect->GetRect();
    return {local.x - r.x, local.y - r.y};
}

void Canvas::Draw(DrawList& list, const RenderTarget& target) {
    if (!IsActiveAndEnabled() || !DrawsOwnTree()) return;
    // Nested canvases convert and scale through the canvas at the top.
    Canvas& root = *RootCanvas();
    root.ApplyScreenSize(target.Size());
    root.RunLayout();
    _items.clear();
    FlattenCanvas(*this, _items);
    for (const CanvasTreeItem& item : _items) {
        switch (item.kind) {
            case CanvasTreeItem::Kind::PushClip: {
                // Clip rectangles have y up, so the top edge is y + height: one at y 200 and 50
                // high has its top at 250 before conversion to draw space.
                Vector2 topLeft = target.ScreenToDraw({item.clip.x, item.clip.y + item.clip.height});
                list.PushClip(engine::Rect(topLeft.x, topLeft.y, item.clip.width, item.clip.height));
                break;
            }
            case CanvasTreeItem::Kind::PopClip:
                list.PopClip();
                break;
            case CanvasTreeItem::Kind::Element: {
                if (item.clipped && root.IsClippedAway(item)) break;  // a list row scrolled out of view
                CanvasDrawContext context{list, target, root, item.alpha};
                item.element->PopulateCanvas(context);
                break;
            }
        }
    }
}

// Compares the screen box around the four projected corners with the clip. Items that are not
// graphics, or have no rectangle, are never skipped. Touching edges count as outside: with a clip
// from y 100 to 300, an element spanning 40 to 100 is skipped, while one spanning 40 to 101 passes
// the vertical test.
bool Canvas::IsClippedAway(const CanvasTreeItem& item) const {
    auto* graphic = dynamic_cast<const Graphic*>(item.component);
    const RectTransform* rect = graphic ? graphic->Rect() : nullptr;
    if (!rect) return false;
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    Vector2 lo = WorldToScreen(corners[0]), hi = lo;
    for (const Vector3& c : corners) {
        Vector2 p = WorldToScreen(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const engine::Rect& clip = item.clip;
    return hi.x <= clip.x || lo.x >= clip.x + clip.width || hi.y <= clip.y || lo.y >= clip.y + clip.height;
}

void Canvas::OnEnable() {
    if (!Rect()) {
        Log::Error("Canvas on '{0}' needs an engine::ui::RectTransform; it will not draw", GetTransform()->Path());
        return;
    }
    _sequence = ++g_canvasSequence;
    Renderer::Current().Register(this);
    EventSystem::Current().RegisterCanvas(this);
    // Stays false when the rectangle is missing, so OnDisable does not unregister what was never
    // registered.
    _registered = true;
    RefreshLayout();
}

void Canvas::OnDisable() {
    if (!_registered) return;
    _registered = false;
    Renderer::Current().Unregister(this);
    if (auto* events = Engine::Current().FindExtension<EventSystem>()) events->UnregisterCanvas(this);
}

Vector2 CanvasDrawContext::ToDraw(Vector3 world) const {
    return target.ScreenToDraw(canvas.WorldToScreen(world));
}

void CanvasDrawContext::AddQuad(const Matrix4x4& localToWorld, const std::array<Vector2, 4>& local,
                                const std::array<Vector2, 4>& uv, Color color, std::shared_ptr<Texture> texture,
                                bool grayscale, BlendMode blend) const {
    DrawCommand command;
    command.texture = std::move(texture);
    command.blend = blend;
    command.grayscale = grayscale;
    // `color` is a copy, so the context's alpha is multiplied in once for all four corners: 0.5
    // under a context alpha of 0.5 gives 0.25.
    color.a *= alpha;
    for (int i = 0; i < 4; ++i) {
        command.quad[i].position = ToDraw(localToWorld.MultiplyPoint3x4({local[i].x, local[i].y, 0}));
        command.quad[i].uv = uv[i];
        command.quad[i].color = color;
    }
    list.Add(std::move(command));
}

// `localPoint` is left alone on false. With no camera given, the one of the rectangle's root
// canvas is used; for an overlay that is null too, and screen pixels serve as world units.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint) {
    if (!rect) return false;
    Vector3 world{screenPoint.x, screenPoint.y, 0};
    if (!camera) {
        if (Canvas* canvas = FindCanvas(rect)) camera = canvas->RootCanvas()->ConversionCamera();
    }
    if (camera) {
        Canvas* canvas = FindCanvas(rect);
        float distance = canvas ? canvas->RootCanvas()->planeDistance : 0;
        world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, distance});
    }
    Matrix4x4 toLocal = rect->WorldToLocalMatrix();
    if (toLocal == Matrix4x4{}) return false;  // a zero scale somewhere above
    localPoint = toLocal.MultiplyPoint3x4(world).xy();
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    engine::Rect r = rect->GetRect();
    // The local point and r are both measured from the pivot, so they compare directly; points on
    // the edges count as inside.
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

Vector2 RectCenterOnScreen(const RectTransform* rect) {
    engine::Rect r = rect->GetRect();
    Vector3 world = rect->TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
    Canvas* canvas = FindCanvas(rect);
    return canvas ? canvas->RootCanvas()->WorldToScreen(world) : world.xy();
}

// Unlike RootCanvas, this starts at the transform itself and stops at the first enabled canvas.
Canvas* FindCanvas(const Transform* transform) {
    for (const Transform* t = transform; t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>(); c && c->Enabled()) return c;
    return nullptr;
}

}  // namespace engine::ui

FABULA_ENUM(engine::ui::CanvasRenderMode, {{"ScreenSpaceOverlay", engine::ui::CanvasRenderMode::ScreenSpaceOverlay},
                                           {"ScreenSpaceCamera", engine::ui::CanvasRenderMode::ScreenSpaceCamera}});
FABULA_ENUM(engine::ui::CanvasScaleMode, {{"ConstantPixelSize", engine::ui::CanvasScaleMode::ConstantPixelSize},
                                          {"ScaleWithScreenSize", engine::ui::CanvasScaleMode::ScaleWithScreenSize}});

// The lower limits are above zero for the values the scaler divides by or returns; ScaleFactorFor
// still checks, since code can write these public fields directly.
FABULA_COMPONENT(engine::ui::Canvas, {
    field("renderMode", &engine::ui::Canvas::renderMode);
    field("sortingOrder", &engine::ui::Canvas::sortingOrder);
    field("overrideSorting", &engine::ui::Canvas::overrideSorting);
    field("scaleMode", &engine::ui::Canvas::scaleMode);
    field("referenceResolution", &engine::ui::Canvas::referenceResolution).Range(1, 100000);
    field("matchWidthOrHeight", &engine::ui::Canvas::matchWidthOrHeight).Range(0, 1);
    field("scaleFactor", &engine::ui::Canvas::scaleFactor).Range(0.001, 1000);
    field("worldCamera", &engine::ui::Canvas::worldCamera);
    field("planeDistance", &engine::ui::Canvas::planeDistance).Range(0.001, 100000);
});
