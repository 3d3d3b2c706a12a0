/*
 * Turns view, alert and blocking notifications into live UI. Showing a view builds it from its
 * template, puts it and its shroud under the root for its type, subscribes to its closing events
 * and adds it to a stack whose back is the newest view. Those events later hide the shroud and
 * clear the records. The stack, the id map and the shroud pairs describe the same set of views, so
 * opening, closing and the per-frame sweep of destroyed views must keep them in step. Blocking
 * operations are counted separately and hold one locker on screen while the count is above zero.
 */
#include "ui/DialogsService.h"

#include <algorithm>
#include <stdexcept>

#include "core/DisplaySubsystem.h"
#include "core/NotificationParams.h"
#include "core/ServiceCatalogue.h"
#include "engine/base/Log.h"
#include "engine/platform/ads/AdMediation.h"
#include "engine/render/PlatformEvents.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "services/ads/IAdsService.h"
#include "services/localization/ILocaleService.h"
#include "ui/AlertView.h"
#include "ui/BaseViewController.h"
#include "ui/Shroud.h"
#include "ui/ShownViews.h"
#include "ui/UILocker.h"

namespace ui {

namespace {

// Matches the cases of OnNotification one for one; a new type needs an entry here as well as a
// case there.
const std::vector<core::NotificationType> OBSERVED = {
    core::NotificationType::ShowView,
    core::NotificationType::CloseView,
    core::NotificationType::ShowAlert,
    core::NotificationType::UiBlockingOperationStart,
    core::NotificationType::UiBlockingOperationEnd,
};

// Gives null when the view does not derive from BaseViewController, as well as for a null pointer,
// so callers must check the result.
BaseViewController* ControllerOf(const engine::Ref<IDialogController>& view) {
    return dynamic_cast<BaseViewController*>(view.Get());
}

// A dynamic_cast of a null pointer is null, so a notification without a payload and one with
// another payload type both come out as UNKNOWN_OPERATION. The text is used for log lines only: a
// start and its end are not matched by description.
std::string OperationDescription(const core::NotificationParamsPtr& params) {
    auto* blocking = dynamic_cast<const core::UiBlockingNotificationParams*>(params.get());
    return blocking ? blocking->OperationDescription : DialogsService::UNKNOWN_OPERATION;
}

// The payload as the notification type requires it; null, with the fault logged, otherwise.
template <class Payload>
const Payload* RequirePayload(const DialogsService& service, const core::NotificationParamsPtr& params,
                              core::NotificationType type) {
    // A missing payload and one of the wrong type take the same path, since casting null gives
    // null. The pointer returned is owned by params and must not be kept beyond it.
    auto* payload = dynamic_cast<const Payload*>(params.get());
    if (!payload)
        service.LogError("{0} without a {1} payload is ignored", core::NotificationTypeName(type),
                         engine::TypeName<Payload>());
    return payload;
}

}  // namespace

const std::vector<core::NotificationType>* DialogsService::ObservedNotifications() const {
    return &OBSERVED;
}

// The ids are keys for the locale service, not text to show. The switch has no default, which lets
// a compiler warn when an enumerator is added without an id; a value outside the listed ones falls
// through to the empty string.
const char* DialogsService::AdTextId(engine::AdText text) {
    switch (text) {
        case engine::AdText::Label:
            return "ad_label";
        case engine::AdText::Headline:
            return "ad_headline";
        case engine::AdText::InterstitialTagline:
            return "ad_tagline";
        case engine::AdText::RewardedTagline:
            return "ad_tagline_rewarded";
        case engine::AdText::CloseCountdown:
            return "ad_close_in";
        case engine::AdText::RewardCountdown:
            return "ad_reward_in";
        case engine::AdText::RewardEarned:
            return "ad_reward_earned";
        case engine::AdText::BannerTag:
            return "ad_banner_tag";
        case engine::AdText::BannerLine:
            return "ad_banner_line";
    }
    return "";
}

void DialogsService::Run() {
    Service::Run();
    if (_adsService) _adsService->OnAdNotReady().Add({this, &DialogsService::AdNotReadyHandler});
    // The ad network that draws its own card and banner (the desktop's) says what the game's tables say, in the
    // player's language. Looked up, not made: the ads service has made the mediation it uses, or uses none.
    if (auto* mediation = engine::Engine::Current().FindExtension<engine::AdMediation>()) {
        // The mediation keeps the callback, so it captures a Ref rather than a bare this. The Ref
        // is tested at each call, and a service or locale service that is gone yields an empty
        // string. The text is looked up on every call, not stored here.
        engine::Ref<DialogsService> self(this);
        mediation->SetTextSource([self](engine::AdText text) {
            return self && self->_localeService ? self->_localeService->GetString(AdTextId(text)) : std::string();
        });
    }
}

void DialogsService::OnNotification(core::NotificationType notificationType,
                                    const core::NotificationParamsPtr& notificationParams) {
    switch (notificationType) {
        case core::NotificationType::ShowView:
            ShowView(notificationParams);
            break;
        case core::NotificationType::CloseView:
            CloseView(notificationParams);
            break;
        case core::NotificationType::ShowAlert:
            ShowAlert(notificationParams);
            break;
        case core::NotificationType::UiBlockingOperationStart:
            AddBlockingOperation(OperationDescription(notificationParams));
            break;
        case core::NotificationType::UiBlockingOperationEnd:
            RemoveBlockingOperation(OperationDescription(notificationParams));
            break;
        default:
            break;
    }
}

void DialogsService::ShowView(const core::NotificationParamsPtr& params) {
    auto* show = RequirePayload<core::ShowViewNotificationParams>(*this, params, core::NotificationType::ShowView);
    // CreateDialog throws rather than return null, so its result is used unchecked. The data is
    // handed over after the initialisation and opening routines have been started, so neither
    // should count on having it from its first step.
    if (show) CreateDialog(show->ViewName, show->Options)->InitWithData(show->Data);
}

void DialogsService::CloseView(const core::NotificationParamsPtr& params) {
    auto* close = RequirePayload<core::CloseViewNotificationParams>(*this, params, core::NotificationType::CloseView);
    if (close) CloseDialogByName(close->ViewName, close->Instant);
}

void DialogsService::ShowAlert(const core::NotificationParamsPtr& params) {
    auto* payload = RequirePayload<core::ShowAlertNotificationParams>(*this, params, core::NotificationType::ShowAlert);
    if (!payload) return;
    const auto& alert = *payload;
    Log("Show alert: {0}", alert.ToString());
    // With no options set, an alert gets a shroud and opens with its animation. The cast is needed
    // for the AlertView setters, which CreateDialog's interface does not offer.
    auto* view = dynamic_cast<AlertView*>(CreateDialog(core::ViewName::Alert, core::ViewCreationOptions::None));
    if (!view) throw std::runtime_error("Could not create Alert dialog");
    view->SetType(alert.AlertType)
        .SetTitle(alert.Title)
        .SetTitleAlignment(alert.TitleAlignment)
        .SetBody(alert.Body)
        .SetBodyAlignment(alert.BodyAlignment)
        .SetPayload(alert.Payload)
        .SetCloseDelegate(alert.CloseDelegate)
        .SetButtonsText(alert.PositiveButtonText, alert.NegativeButtonText);
}

// Records nothing, unlike CreateDialog: the object gets no id, shroud or stack entry, so lookups
// by name and the back key do not see it.
engine::GameObject* DialogsService::AddViewFromPrefab(const std::shared_ptr<engine::Template>& viewPrefab) {
    return viewPrefab ? engine::Instantiate(*viewPrefab, _dialogsRoot.Get(), false) : nullptr;
}

// Builds a view, registers it and starts its opening. It never returns null: missing settings, a
// missing template, a failed build or a root without a BaseViewController all end in an exception
// before the view is recorded anywhere.
IDialogController* DialogsService::CreateDialog(core::ViewName viewName, core::ViewCreationOptions options) {
    std::shared_ptr<engine::Template> prefab =
        _uiSystemSettings ? _uiSystemSettings->GetDialogPrefabForName(viewName) : nullptr;
    if (!prefab)
        throw std::runtime_error(
            engine::Format("The dialog {0} has no template linked in UiSystemSettings", core::ViewNameText(viewName)));

    // The counter is never turned back, so ids are not reused: at 7 this view gets "7" and the
    // next one "8", even if the creation fails below.
    std::string id = std::to_string(_viewIdsCounter++);
    engine::GameObject* object = engine::Instantiate(*prefab);
    // A template whose root cannot be built (its errors are logged) gives no object.
    if (!object)
        throw std::runtime_error(engine::Format("The dialog {0} could not be built from its template {1}",
                                                core::ViewNameText(viewName), prefab->SourceName()));
    object->SetActive(true);
    object->SetName(engine::Format("{0}_id:{1}", core::ViewNameText(viewName), id));
    auto* view = object->GetComponent<BaseViewController>();
    if (!view) {
        engine::Destroy(object);  // not a view: nothing may keep it
        throw std::runtime_error(
            engine::Format("The dialog {0} does not have BaseDialogController attached", core::ViewNameText(viewName)));
    }
    view->SetViewUID(id);
    view->SetViewName(viewName);
    // Set before the routines start, so GetLastDialog already answers with this view if its
    // initialisation asks.
    _lastDialog = view;
    StartCoroutine(view->InitializeDialog());
    // Has to precede the SetParent below. Both objects go under the same root, and a shroud added
    // second would be drawn over the view.
    if (!core::HasOption(options, core::ViewCreationOptions::NoShroud)) AddShroud(*view);
    _dialogsById[id] = view;
    // Last child of its area: drawn above its own shroud and every view opened there before.
    object->GetTransform()->SetParent(RootFor(view->ViewType), false);
    // Both handlers are attached before the opening starts, so a close requested while the view is
    // still opening reaches them.
    view->AddOnClosingBegin({this, &DialogsService::DialogClosingBeginHandler});
    view->AddOnClosed({this, &DialogsService::DialogClosedHandler});
    StartCoroutine(view->Open(core::HasOption(options, core::ViewCreationOptions::DisplayWithoutAnimation)));
    _dialogStack.emplace_back(view);
    _isDisplayingDialog = true;
    return view;
}

// Dereferences _uiSystemSettings unchecked, because CreateDialog comes here only after the
// settings have yielded a template. Failing to make a shroud is logged but does not stop the view
// from opening.
void DialogsService::AddShroud(BaseViewController& view) {
    const auto& prefab = _uiSystemSettings->shroudPrefab;
    engine::GameObject* object = prefab ? engine::Instantiate(*prefab, RootFor(view.ViewType), false) : nullptr;
    Shroud* shroud = object ? object->GetComponent<Shroud>() : nullptr;
    if (!shroud) {
        if (object) engine::Destroy(object);
        LogError("The shroud template of UiSystemSettings is missing or has no ui::Shroud; {0} opens without one",
                 view.GetGameObject()->Name());
        return;
    }
    // Builds on the name CreateDialog gave the view, so the view must be named first.
    object->SetName("Shroud_" + view.GetGameObject()->Name());
    shroud->Initialize(&view);
    // The same fallback as InDuration(), so the shroud fades in over the time the view's opening
    // curve takes: 0.33 stays 0.33, while 0 or a negative value becomes 0.01.
    StartCoroutine(shroud->Show(view.inDuration > 0 ? view.inDuration : BaseViewController::MINIMUM_DURATION));
    _shroudsByDialog.emplace_back(&view, shroud);
}

// Null also for an area whose root has not been set.
engine::Transform* DialogsService::RootFor(core::ViewType viewType) const {
    switch (viewType) {
        case core::ViewType::Screen:
            return _screensRoot.Get();
        case core::ViewType::Widget:
            return _widgetsRoot.Get();
        case core::ViewType::Dialog:
            return _dialogsRoot.Get();
        case core::ViewType::Loader:
            return _loaderRoot.Get();
        case core::ViewType::Locker:
            return _lockerRoot.Get();
    }
    return nullptr;
}

// May be a view that is already closing, since a view stays on the stack until it reports its end;
// null when none is open.
IDialogController* DialogsService::GetLastDialog() {
    return _lastDialog.Get();
}

// A view that has begun closing is not counted: it takes no input and is about
// to go, so a caller asking whether one is open (to show it when it is not) must
// show a new one, or the player is left with none.
IDialogController* DialogsService::GetOpenedDialogByName(core::ViewName viewName) {
    // Searches from the newest view. With ids 3 and 8 open under one name, 8 is returned; once 8
    // is closing, 3 is.
    for (auto it = _dialogStack.rbegin(); it != _dialogStack.rend(); ++it)
        if (*it && (*it)->ViewName() == viewName && !(*it)->IsClosing()) return it->Get();
    return nullptr;
}

// Oldest first, and views that are closing are included, unlike in GetOpenedDialogByName. The
// vector is a copy, so closing views while walking it does not disturb the stack.
std::vector<IDialogController*> DialogsService::OpenDialogs() const {
    std::vector<IDialogController*> open;
    for (const auto& view : _dialogStack)
        if (view) open.push_back(view.Get());
    return open;
}

Shroud* DialogsService::ShroudOf(const IDialogController* view) const {
    // Testing dialog first keeps a null argument from matching an entry whose view has been
    // destroyed. A view opened with NoShroud has no entry and gives null.
    for (const auto& [dialog, shroud] : _shroudsByDialog)
        if (dialog && dialog.Get() == view) return shroud.Get();
    return nullptr;
}

UILocker* DialogsService::Locker() const {
    return _uiLocker.Get();
}

// Strict, unlike closing by name: an unknown id, or one whose view is gone, throws. The close is
// always animated, and the view may still ignore it when it does not accept closing.
void DialogsService::CloseDialog(const std::string& id) {
    Log("Closing dialog: {0}", id);
    auto found = _dialogsById.find(id);
    if (found == _dialogsById.end() || !found->second)
        throw std::runtime_error(engine::Format("Can't find dialog {0} to close", id));
    found->second->CloseDialog(false);
}

void DialogsService::CloseDialogByName(core::ViewName viewName, bool instant) {
    Log("Closing dialog: {0}", core::ViewNameText(viewName));
    // Views already closing are skipped, so repeating the request while the only match closes ends
    // in the log line below.
    IDialogController* view = GetOpenedDialogByName(viewName);
    if (!view) {
        engine::Log::Info("Can't find dialog {0} to close", core::ViewNameText(viewName));
        return;
    }
    view->CloseDialog(instant);
}

void DialogsService::DialogClosingBeginHandler(IDialogController& view) {
    Log("Dialog {0} started to close", view.ViewUID());
    // Uses the view's own closing time, so shroud and view fade together.
    if (Shroud* shroud = ShroudOf(&view)) StartCoroutine(shroud->Hide(view.OutDuration()));
}

void DialogsService::DialogClosedHandler(IDialogController& view) {
    Log("Dialog closed: {0}. Id = {1}", core::ViewNameText(view.ViewName()), view.ViewUID());
    view.RemoveOnClosingBegin({this, &DialogsService::DialogClosingBeginHandler});
    view.RemoveOnClosed({this, &DialogsService::DialogClosedHandler});
    _dialogsById.erase(view.ViewUID());
    // The shroud is left alone: it is already fading out and removes itself.
    std::erase_if(_shroudsByDialog, [&](const auto& entry) { return !entry.first || entry.first.Get() == &view; });
    std::erase_if(_dialogStack, [&](const auto& open) { return !open || open.Get() == &view; });
    // Must follow the erase, as it reads the back of the stack. With 3, 5 and 8 open, closing 5
    // leaves 8 as the last dialog; closing 8 next makes it 3.
    RefreshLastDialog();
}

void DialogsService::RefreshLastDialog() {
    if (_dialogStack.empty()) {
        _isDisplayingDialog = false;
        _lastDialog.Reset();
    } else {
        _lastDialog = _dialogStack.back();
    }
}

// Covers views destroyed without reporting their end, for which DialogClosedHandler never ran.
// Their shrouds would otherwise stay on screen.
void DialogsService::DropDestroyedViews() {
    // Runs before the erase below, which drops the pairs that lead to these shrouds. One that is
    // already hiding is left to finish.
    for (auto& [view, shroud] : _shroudsByDialog)
        if (!view && shroud && !shroud->IsHiding()) StartCoroutine(shroud->Hide(BaseViewController::MINIMUM_DURATION));
    std::erase_if(_shroudsByDialog, [](const auto& entry) { return !entry.first; });
    std::erase_if(_dialogsById, [](const auto& entry) { return !entry.second; });
    if (std::erase_if(_dialogStack, [](const auto& view) { return !view; }) > 0) RefreshLastDialog();
}

// Operations nest by count: two starts and one end leave the count at 1 and the locker up, and the
// second end removes it.
void DialogsService::AddBlockingOperation(const std::string& description) {
    ++_blockingOperationsCount;
    Log("Added operation. Description: {0}. Blocking operations count: {1}", description, _blockingOperationsCount);
    // One locker serves all operations. If it could not be made, the reference stays empty and the
    // next start tries again.
    if (_uiLocker) return;
    const auto& prefab = _uiSystemSettings ? _uiSystemSettings->uiLockerPrefab : nullptr;
    engine::GameObject* object = prefab ? engine::Instantiate(*prefab, _lockerRoot.Get(), false) : nullptr;
    _uiLocker = object ? object->GetComponent<UILocker>() : nullptr;
    if (!_uiLocker) LogError("The locker template of UiSystemSettings is missing or has no ui::UILocker");
    // The locker made just now stays where it is; later ones go under this root.
    if (!_lockerRoot) _lockerRoot = engine::GameObject::Create(DEFAULT_LOCKER_ROOT)->GetTransform();
}

void DialogsService::RemoveBlockingOperation(const std::string& description) {
    // Stops at 0, so a surplus end does not swallow the next start.
    if (_blockingOperationsCount > 0) --_blockingOperationsCount;
    Log("Removed operation. Description: {0}. Blocking operations count: {1}", description, _blockingOperationsCount);
    if (_blockingOperationsCount > 0 || !_uiLocker) return;
    _uiLocker->Destroy();
    // Cleared at once, so a start that follows immediately makes a new locker instead of relying
    // on the one being destroyed.
    _uiLocker.Reset();
}

// Like the other root setters, it may be called with views already open: MoveRoot carries them to
// the new root. Returning the service lets the calls be chained.
IDialogsService& DialogsService::SetScreensRootTransform(engine::Transform* root) {
    MoveRoot(_screensRoot, root);
    return *this;
}

IDialogsService& DialogsService::SetWidgetsRootTransform(engine::Transform* root) {
    MoveRoot(_widgetsRoot, root);
    return *this;
}

IDialogsService& DialogsService::SetDialogsRootTransform(engine::Transform* root) {
    MoveRoot(_dialogsRoot, root);
    return *this;
}

IDialogsService& DialogsService::SetLoaderRootTransform(engine::Transform* root) {
    MoveRoot(_loaderRoot, root);
    return *this;
}

IDialogsService& DialogsService::SetLockerRootTransform(engine::Transform* root) {
    MoveRoot(_lockerRoot, root);
    return *this;
}

void DialogsService::MoveRoot(engine::Ref<engine::Transform>& current, engine::Transform* root) {
    if (current && current.Get() != root) {
        // Walks a copy, because SetParent takes each child out of the old root's list. Moving them
        // in order keeps their drawing order.
        std::vector<engine::Transform*> children = current->Children();
        for (engine::Transform* child : children) child->SetParent(root, false);
    }
    current = root;
}

void DialogsService::Update() {
    // Comes first, so the back key is judged against views that still exist.
    DropDestroyedViews();
    auto* events = engine::Engine::Current().FindExtension<engine::PlatformEvents>();
    if (events && events->KeyPressedThisFrame(engine::Key::Back)) BackKeyPressed();
}

// The top-most open dialog decides what the back key does; screens, widgets
// and loaders ignore it, and nothing reacts while input is locked. A dialog
// that refuses closing or is already closing keeps the key from the ones below
// and hears nothing of it, so no view plays a sound or asks for an ad for a
// close that cannot happen.
void DialogsService::BackKeyPressed() {
    if (_uiLocker) return;
    // With a screen, a dialog and then a widget on the stack, the widget is passed over and the
    // dialog gets the key. The return after it holds whether or not the dialog reacted.
    for (auto it = _dialogStack.rbegin(); it != _dialogStack.rend(); ++it) {
        BaseViewController* view = ControllerOf(*it);
        if (!view || view->ViewType != core::ViewType::Dialog) continue;
        if (view->IsCloseEnable() && !view->IsClosing()) view->OnBackPressed();
        return;
    }
}

// Goes out as a notification, so the alert takes the same path through ShowAlert as one requested
// elsewhere.
void DialogsService::AdNotReadyHandler() {
    Dispatch(core::NotificationType::ShowAlert,
             AlertView::Message(_localeService.Get(), AD_NOT_READY_TITLE_ID, AD_NOT_READY_BODY_ID));
}

}  // namespace ui

// The alias lets classes that inject IDialogsService, such as BaseViewController, receive this
// service.
FABULA_INJECTION(ui::DialogsService, {
    inject.Base<core::Service>();
    inject.Alias<ui::IDialogsService>();
    inject.Private("_uiSystemSettings", &ui::DialogsService::_uiSystemSettings);
    inject.Private("_localeService", &ui::DialogsService::_localeService);
    inject.Private("_adsService", &ui::DialogsService::_adsService);
});

// Created by its subsystem in place 2 of its services, between the scene loader and the locale service.
FABULA_SERVICE(core::DisplaySubsystem, 2, ui::DialogsService);

// The service opens the alert itself, on ShowAlert.
FABULA_SHOWS_VIEW(core::ViewName::Alert, ui::DialogsService);
