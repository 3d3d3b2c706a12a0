#pragma once
// The canvas that holds every view, with its five layer areas. The start-up
// loader creates it from its template and hands the layers to the view
// manager. While active it keeps its canvas pointed at the main camera,
// again after every scene load.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Canvas;
class RectTransform;
}  // namespace engine::ui

namespace ui {

class IDialogsService;

class ViewsContainer : public engine::Component {
public:
    // Set by the template.
    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<engine::ui::RectTransform> ScreensLayer;
    engine::Ref<engine::ui::RectTransform> WidgetsLayer;
    engine::Ref<engine::ui::RectTransform> DialogsLayer;
    engine::Ref<engine::ui::RectTransform> LoaderLayer;
    engine::Ref<engine::ui::RectTransform> LockerLayer;

    // What the start-up loader does with a new container: stores its size and
    // hands the view manager the five layers, screens to locker.
    void AttachTo(IDialogsService& dialogsService) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    void PointCanvasAtMainCamera();

    int _sceneLoadedListener = 0;
};

}  // namespace ui
