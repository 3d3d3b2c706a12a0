#pragma once
// The view manager: the one place where views are created, stacked,
// shrouded and closed (see DialogsService).
#include <memory>
#include <string>

#include "core/ViewName.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine

namespace ui {

class IDialogController;

class IDialogsService {
public:
    virtual ~IDialogsService() = default;

    // The views container's size, stored by the start-up loader.
    virtual engine::Vector2 DialogsRootSize() const = 0;
    virtual void SetDialogsRootSize(engine::Vector2 size) = 0;
    // True from the first view created until no view is open any more.
    virtual bool IsDisplayingDialog() const = 0;
    virtual void SetIsDisplayingDialog(bool displaying) = 0;

    // Instantiates the template under the dialogs root; the object is not a registered view.
    virtual engine::GameObject* AddViewFromPrefab(const std::shared_ptr<engine::Template>& viewPrefab) = 0;
    // Closes the open view with this id (animated); raises when there is none.
    virtual void CloseDialog(const std::string& id) = 0;
    // Closes the most recently opened view of this name that is not closing yet; only logs when there is none.
    virtual void CloseDialogByName(core::ViewName viewName, bool instant) = 0;
    // Creates and opens a view; raises on a configuration error.
    virtual IDialogController* CreateDialog(core::ViewName viewName, core::ViewCreationOptions options) = 0;
    virtual IDialogController* GetLastDialog() = 0;
    // The most recently opened view of that name that is still open and has not begun closing, or null.
    virtual IDialogController* GetOpenedDialogByName(core::ViewName viewName) = 0;

    // The five root areas, null while absent.
    virtual engine::Transform* GetScreensRootTransform() const = 0;
    virtual engine::Transform* GetWidgetsRootTransform() const = 0;
    virtual engine::Transform* GetDialogsRootTransform() const = 0;
    virtual engine::Transform* GetLoaderRootTransform() const = 0;
    virtual engine::Transform* GetLockerRootTransform() const = 0;
    // Each moves the old root's children (in order, keeping their local layout)
    // under the new root, makes it current, and returns the service for chaining.
    virtual IDialogsService& SetScreensRootTransform(engine::Transform* root) = 0;
    virtual IDialogsService& SetWidgetsRootTransform(engine::Transform* root) = 0;
    virtual IDialogsService& SetDialogsRootTransform(engine::Transform* root) = 0;
    virtual IDialogsService& SetLoaderRootTransform(engine::Transform* root) = 0;
    virtual IDialogsService& SetLockerRootTransform(engine::Transform* root) = 0;
};

}  // namespace ui
