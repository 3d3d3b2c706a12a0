#pragma once
// A running App with the real view manager, the shipped views container,
// shroud, locker and alert templates, and small view templates for the
// names the tests show. Texts come from the shipped text tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/App.h"
#include "core/NotificationParams.h"
#include "core/UiSystemSettings.h"
#include "engine/platform/ads/BuiltInAdNetwork.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "testing/AppHarness.h"
#include "ui/BaseViewController.h"
#include "ui/DialogsService.h"
#include "ui/ViewsContainer.h"

namespace ui::testing {

constexpr double FRAME = 1.0 / 30;

inline void UseShippedContent() {
    engine::Resources::SetRoot(FABULA_SOURCE_DIR "/content");
}

// The built-in ad network of the engine about to boot never finds an ad, so
// every rewarded request is refused and reported to the ads service's
// OnAdNotReady handlers (the view manager's among them).
inline void AdNetworkWithoutAds(engine::Engine&) {
    dynamic_cast<engine::BuiltInAdNetwork&>(engine::AdMediation::Current()).Configure({.fillRate = 0, .seed = 1});
}

// A view template: a full-screen rectangle with a canvas group and a view controller.
inline std::shared_ptr<engine::Template> ViewTemplate(const std::string& name, nlohmann::json controller) {
    controller["canvasGroup"] = "";
    if (!controller.contains("type")) controller["type"] = "ui::BaseViewController";
    nlohmann::json root = {
        {"name", name},
        {"transform",
         {{"type", "engine::ui::RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
        {"components", {{{"type", "engine::ui::CanvasGroup"}}, controller}},
    };
    return engine::Template::FromJson(std::move(root), "test:" + name);
}

// Views by name: a screen, two dialogs (one that opens in no time), the shipped
// alert, a template without a view controller and one that builds no object.
inline std::shared_ptr<core::UiSystemSettingsAsset> TestViews() {
    UseShippedContent();
    auto asset = std::make_shared<core::UiSystemSettingsAsset>();
    core::UiSystemSettings& views = asset->data;
    views.shroudPrefab = engine::Resources::Load<engine::Template>("ui/Shroud");
    views.uiLockerPrefab = engine::Resources::Load<engine::Template>("ui/UILocker");
    auto add = [&](core::ViewName name, std::shared_ptr<engine::Template> prefab) {
        views.names.push_back(name);
        views.prefabs.push_back(std::move(prefab));
    };
    add(core::ViewName::Alert, engine::Resources::Load<engine::Template>("ui/Alert"));
    add(core::ViewName::GameScreen, ViewTemplate("Screen", {{"ViewType", "Screen"}}));
    add(core::ViewName::SettingsDialog,
        ViewTemplate("Settings", {{"ViewType", "Dialog"}, {"inDuration", 0.3}, {"outDuration", 0.3}}));
    add(core::ViewName::LevelsListDialog, ViewTemplate("Levels", {{"ViewType", "Dialog"}, {"inDuration", 0}}));
    add(core::ViewName::WinDialog,
        engine::Template::FromJson(
            nlohmann::json{{"name", "NoController"}, {"transform", {{"type", "engine::ui::RectTransform"}}}},
            "test:NoController"));
    add(core::ViewName::LoseDialog,
        engine::Template::FromJson(nlohmann::json{{"template", "ui/NoSuchView"}}, "test:NoObject"));
    return asset;
}

class ViewsTest : public ::testing::Test {
protected:
    // Boots with the given options (the settings assets TestViews() when none
    // are given), in English, and hands the shipped views container to the
    // view manager.
    void Boot(fabula_testing::AppHarness::Options options = {}) {
        UseShippedContent();
        engine::PlayerPrefs::SetString("Language", "English");
        if (options.settings.empty()) options.settings.push_back(TestViews());
        _harness = std::make_unique<fabula_testing::AppHarness>(std::move(options));
        _harness->StepUntilRunning();
        _container = engine::Instantiate(*engine::Resources::Load<engine::Template>("ui/ViewsContainer"));
        _container->SetName("ViewsContainer");
        _container->GetComponent<ViewsContainer>()->AttachTo(Dialogs());
    }

    DialogsService& Dialogs() { return *core::App::Get<DialogsService>(); }
    fabula_testing::AppHarness& Harness() { return *_harness; }
    engine::MemoryLogSink& Log() { return _harness->Log(); }
    void Step(int frames = 1) { _harness->Step(frames); }
    // Steps past `seconds` of frames.
    void Wait(double seconds) { Step(static_cast<int>(seconds / FRAME) + 2); }

    void Dispatch(core::NotificationType type, const core::NotificationParamsPtr& params = nullptr) {
        core::App::Instance()->Dispatch(type, params);
    }
    void Show(core::ViewName name, core::ViewCreationOptions options = core::ViewCreationOptions::None) {
        Dispatch(core::NotificationType::ShowView, core::ShowViewNotificationParams::Get(name, options));
    }
    void Close(core::ViewName name, bool instant = false) {
        Dispatch(core::NotificationType::CloseView, core::CloseViewNotificationParams::Get(name, instant));
    }

    // The most recent view of that name still registered (a closing one too), or null.
    BaseViewController* Open(core::ViewName name) {
        const std::vector<IDialogController*> open = Dialogs().OpenDialogs();
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if ((*it)->ViewName() == name) return dynamic_cast<BaseViewController*>(*it);
        return nullptr;
    }
    // Names of the children of a layer of the views container, in drawing order.
    std::vector<std::string> Layer(const std::string& layer) const {
        std::vector<std::string> names;
        for (engine::Transform* child : _container->GetTransform()->Find(layer)->Children())
            names.push_back(child->GetGameObject()->Name());
        return names;
    }
    engine::GameObject* Container() const { return _container; }

    // Fully open: opaque, at scale one, taking input.
    static bool FullyOpen(const BaseViewController* view) {
        const engine::ui::CanvasGroup* group = view->canvasGroup.Get();
        return group->alpha == 1 && group->interactable && group->blocksRaycasts &&
               view->GetTransform()->LocalScale() == engine::Vector3::One();
    }

private:
    std::unique_ptr<fabula_testing::AppHarness> _harness;
    engine::GameObject* _container = nullptr;
};

}  // namespace ui::testing
