#pragma once
// The view manager. Every screen, dialog, alert and loader is a view: an
// object made from the template UiSystemSettings links to its ViewName,
// carrying a view controller. Other parts never create views; they dispatch
// ShowView, CloseView and ShowAlert, and this service answers. It places each
// view (and the shroud behind it) under the root area of its ViewType, keeps
// the open views by id and in opening order, and shows a full-screen locker
// while UI-blocking operations run.
//
// Configuration errors (no template for a name, a template that builds no
// object or one without a view controller, an alert template whose controller
// is no AlertView, closing an id that is not open) are raised as
// std::runtime_error; the bus catches nothing, so they reach whoever
// dispatched the notification.
//
// A view that has begun closing takes no more input and no longer counts as
// open when asked for by name.
//
// The back key (Escape on a desktop) is offered to the top-most open dialog
// (a view of ViewType Dialog), unless input is locked. A view destroyed
// without closing (by code that cleared its layer) is dropped at the next
// frame, and its shroud fades out with it.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Inject.h"
#include "engine/platform/ads/AdTexts.h"
#include "core/Service.h"
#include "core/UiSystemSettings.h"
#include "engine/scene/Ref.h"
#include "ui/IDialogController.h"
#include "ui/IDialogsService.h"

namespace services::ads {
class IAdsService;
}
namespace services::localization {
class ILocaleService;
}

namespace ui {

class BaseViewController;
class Shroud;
class UILocker;

class DialogsService : public core::Service, public IDialogsService {
public:
    static constexpr const char* UNKNOWN_OPERATION = "UNKNOWN";
    static constexpr const char* DEFAULT_LOCKER_ROOT = "Default Locker Root";
    // The texts of the alert shown when a rewarded video is not ready.
    static constexpr const char* AD_NOT_READY_TITLE_ID = "sorry";
    static constexpr const char* AD_NOT_READY_BODY_ID = "ad_not_ready";
    // The text id of each word the built-in ad network draws on its card and banner.
    static const char* AdTextId(engine::AdText text);

    engine::Vector2 DialogsRootSize() const override { return _dialogsRootSize; }
    void SetDialogsRootSize(engine::Vector2 size) override { _dialogsRootSize = size; }
    bool IsDisplayingDialog() const override { return _isDisplayingDialog; }
    void SetIsDisplayingDialog(bool displaying) override { _isDisplayingDialog = displaying; }

    engine::GameObject* AddViewFromPrefab(const std::shared_ptr<engine::Template>& viewPrefab) override;
    void CloseDialog(const std::string& id) override;
    void CloseDialogByName(core::ViewName viewName, bool instant) override;
    IDialogController* CreateDialog(core::ViewName viewName, core::ViewCreationOptions options) override;
    IDialogController* GetLastDialog() override;
    IDialogController* GetOpenedDialogByName(core::ViewName viewName) override;

    engine::Transform* GetScreensRootTransform() const override { return _screensRoot.Get(); }
    engine::Transform* GetWidgetsRootTransform() const override { return _widgetsRoot.Get(); }
    engine::Transform* GetDialogsRootTransform() const override { return _dialogsRoot.Get(); }
    engine::Transform* GetLoaderRootTransform() const override { return _loaderRoot.Get(); }
    engine::Transform* GetLockerRootTransform() const override { return _lockerRoot.Get(); }
    IDialogsService& SetScreensRootTransform(engine::Transform* root) override;
    IDialogsService& SetWidgetsRootTransform(engine::Transform* root) override;
    IDialogsService& SetDialogsRootTransform(engine::Transform* root) override;
    IDialogsService& SetLoaderRootTransform(engine::Transform* root) override;
    IDialogsService& SetLockerRootTransform(engine::Transform* root) override;

    const std::vector<core::NotificationType>* ObservedNotifications() const override;
    void Run() override;
    void OnNotification(core::NotificationType notificationType,
                        const core::NotificationParamsPtr& notificationParams) override;

    uint32_t BlockingOperationsCount() const { return _blockingOperationsCount; }
    // The locker shown while blocking operations run, or null.
    UILocker* Locker() const;
    // The shroud behind an open view, or null.
    Shroud* ShroudOf(const IDialogController* view) const;
    // The open views in opening order (destroyed ones left out).
    std::vector<IDialogController*> OpenDialogs() const;

protected:
    void Update() override;

private:
    FABULA_INJECTABLE(ui::DialogsService);

    void ShowView(const core::NotificationParamsPtr& params);
    void CloseView(const core::NotificationParamsPtr& params);
    void ShowAlert(const core::NotificationParamsPtr& params);
    void AddBlockingOperation(const std::string& description);
    void RemoveBlockingOperation(const std::string& description);
    void AddShroud(BaseViewController& view);
    engine::Transform* RootFor(core::ViewType viewType) const;
    void MoveRoot(engine::Ref<engine::Transform>& current, engine::Transform* root);
    void BackKeyPressed();
    void DropDestroyedViews();
    void RefreshLastDialog();

    void DialogClosingBeginHandler(IDialogController& view);
    void DialogClosedHandler(IDialogController& view);
    void AdNotReadyHandler();

    std::unordered_map<std::string, engine::Ref<IDialogController>> _dialogsById;
    std::vector<engine::Ref<IDialogController>> _dialogStack;
    // Only views opened with a shroud have an entry; a handle, not an address,
    // says which view, so a destroyed one can never be mistaken for a new one.
    std::vector<std::pair<engine::Ref<IDialogController>, engine::Ref<Shroud>>> _shroudsByDialog;
    uint32_t _blockingOperationsCount = 0;
    engine::Ref<engine::Transform> _screensRoot;
    engine::Ref<engine::Transform> _widgetsRoot;
    engine::Ref<engine::Transform> _dialogsRoot;
    engine::Ref<engine::Transform> _loaderRoot;
    engine::Ref<engine::Transform> _lockerRoot;
    engine::Ref<IDialogController> _lastDialog;
    engine::Ref<UILocker> _uiLocker;
    core::Inject<core::UiSystemSettings> _uiSystemSettings;
    core::Inject<services::localization::ILocaleService> _localeService;
    core::Inject<services::ads::IAdsService> _adsService;
    int32_t _viewIdsCounter = 0;
    engine::Vector2 _dialogsRootSize;
    bool _isDisplayingDialog = false;
};

}  // namespace ui
