/*
 * Passes the container's layer areas to the view manager and, while enabled, re-points the canvas
 * at the main camera through a scene-loaded listener that OnEnable adds and OnDisable removes.
 */
#include "ui/ViewsContainer.h"

#include "engine/render/Camera.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/IDialogsService.h"

namespace ui {

void ViewsContainer::AttachTo(IDialogsService& dialogsService) const {
    // The size is passed on only when the container's own transform is a RectTransform; the layers
    // are handed over either way.
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(GetTransform()))
        dialogsService.SetDialogsRootSize(rect->Size());
    dialogsService.SetScreensRootTransform(ScreensLayer.Get())
        .SetWidgetsRootTransform(WidgetsLayer.Get())
        .SetDialogsRootTransform(DialogsLayer.Get())
        .SetLoaderRootTransform(LoaderLayer.Get())
        .SetLockerRootTransform(LockerLayer.Get());
}

void ViewsContainer::OnEnable() {
    // The listener holds a Ref rather than a bare this, so a call that comes after the container
    // is gone does nothing.
    engine::Ref<ViewsContainer> self(this);
    _sceneLoadedListener = engine::Engine::Current().Scenes().AddSceneLoadedListener([self](int) {
        if (self) self->PointCanvasAtMainCamera();
    });
    // The listener only hears later loads, so the camera of the current scene is set here.
    PointCanvasAtMainCamera();
}

void ViewsContainer::OnDisable() {
    // Zero means no listener is registered; the engine itself may already be gone at shutdown.
    if (_sceneLoadedListener == 0 || !engine::Engine::HasCurrent()) return;
    engine::Engine::Current().Scenes().RemoveSceneLoadedListener(_sceneLoadedListener);
    _sceneLoadedListener = 0;
}

void ViewsContainer::PointCanvasAtMainCamera() {
    if (canvas) canvas->worldCamera = engine::Camera::Main();
}

}  // namespace ui

FABULA_COMPONENT(ui::ViewsContainer, {
    field("canvas", &ui::ViewsContainer::canvas);
    field("ScreensLayer", &ui::ViewsContainer::ScreensLayer);
    field("WidgetsLayer", &ui::ViewsContainer::WidgetsLayer);
    field("DialogsLayer", &ui::ViewsContainer::DialogsLayer);
    field("LoaderLayer", &ui::ViewsContainer::LoaderLayer);
    field("LockerLayer", &ui::ViewsContainer::LockerLayer);
});
