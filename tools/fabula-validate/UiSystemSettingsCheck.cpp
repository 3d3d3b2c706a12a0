// The validator's check of the view templates: every UiSystemSettings asset
// must pair each view name with a template (names and prefabs of the same
// length), each template must carry a view controller at its root whose
// curves reach 1 (a curve that stops short never ends its animation), the
// shroud and locker templates must carry their components, and every view
// the code shows must be listed. Game content (a scene of the build list
// holds the settings container, so it starts the game) must have such an
// asset. A template that lacks what its view needs is reported once, at the
// template, with every entry that uses it.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/SettingsContainer.h"
#include "core/UiSystemSettings.h"
#include "engine/base/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "tools/fabula-validate/ContentValidator.h"
#include "tools/fabula-validate/SettingsPlaces.h"
#include "tools/fabula-validate/TemplateChecks.h"
#include "ui/BaseViewController.h"
#include "ui/Shroud.h"
#include "ui/ShownViews.h"
#include "ui/UILocker.h"

namespace tools {

namespace {

int g_assetsSeen = 0;

bool IsUiSystemSettings(const std::string&, const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) return false;
    std::string type = j["type"].get<std::string>();
    return type == engine::TypeName<core::UiSystemSettingsAsset>() || type == "UiSystemSettingsAsset";
}

bool ReachesOne(const engine::AnimationCurve& curve) {
    if (curve.Empty()) return false;
    for (const auto& key : curve.Keys())
        if (key.value >= 1) return true;
    constexpr int SAMPLES = 256;
    for (int i = 0; i <= SAMPLES; ++i)
        if (curve.Evaluate(curve.StartTime() + curve.Length() * static_cast<float>(i) / SAMPLES) >= 1) return true;
    return false;
}

// A view's template: the cause is in the template, the place is the entry of the asset that uses it.
void CheckView(ValidationCollector& collector, const std::string& place, const engine::Template& tmpl) {
    const engine::TypeId controllerType = engine::TypeId::Of<ui::BaseViewController>();
    WithInstance(tmpl, [&](engine::GameObject& root) {
        auto* view = root.GetComponent<ui::BaseViewController>();
        if (!view) {
            collector.ErrorAt(RootPlace(tmpl) + ": no view controller (" + engine::TypeName<ui::BaseViewController>() +
                                  ") at the template's root",
                              place);
            return;
        }
        if (!(view->dialogAnimation && view->showClip) && !ReachesOne(view->inCurve))
            collector.ErrorAt(ComponentPlace(tmpl, controllerType, "inCurve") +
                                  ": inCurve never reaches 1, so the view would never finish opening",
                              place);
        if (!(view->dialogAnimation && view->hideClip) && !ReachesOne(view->outCurve))
            collector.ErrorAt(ComponentPlace(tmpl, controllerType, "outCurve") +
                                  ": outCurve never reaches 1, so the view would never finish closing",
                              place);
    });
}

void CheckUiSystemSettings(const std::filesystem::path& file, const std::string& resourcePath,
                           ValidationCollector& collector) {
    ++g_assetsSeen;
    auto asset = engine::Resources::Load<core::UiSystemSettingsAsset>(resourcePath);
    if (!asset) return;
    const core::UiSystemSettings& settings = asset->data;
    const SettingsPlaces places(file);
    const size_t errorsBefore = collector.ErrorsSeen();

    RequireRootComponent<ui::Shroud>(collector, places.Place("/data/shroudPrefab", "data.shroudPrefab"),
                                     places.Sets("/data/shroudPrefab"), settings.shroudPrefab);
    RequireRootComponent<ui::UILocker>(collector, places.Place("/data/uiLockerPrefab", "data.uiLockerPrefab"),
                                       places.Sets("/data/uiLockerPrefab"), settings.uiLockerPrefab);
    if (settings.names.size() != settings.prefabs.size())
        engine::Log::Error("{0}: data.names has {1} entries and data.prefabs {2}: they must be the same length",
                           places.Where("/data/names"), settings.names.size(), settings.prefabs.size());
    for (size_t i = 0; i < settings.names.size() && i < settings.prefabs.size(); ++i) {
        std::string viewName(core::ViewNameText(settings.names[i]));
        const std::string pointer = engine::Format("/data/prefabs/{0}", i);
        const std::string place =
            engine::Format("{0}: data.prefabs[{1}] (the view {2})", places.Where(pointer), i, viewName);
        if (settings.prefabs[i])
            CheckView(collector, place, *settings.prefabs[i]);
        else if (!places.Sets(pointer))
            engine::Log::Error("{0}: no template", place);
    }
    for (const auto& shown : ui::ShownViews::All())
        if (std::find(settings.names.begin(), settings.names.end(), shown.name) == settings.names.end())
            engine::Log::Error("{0}: data.names: the view {1} is shown by {2} but not listed",
                               places.Where("/data/names"), core::ViewNameText(shown.name), shown.shownBy);
    if (collector.ErrorsSeen() == errorsBefore)
        collector.Note(engine::Format("{0}: view templates, {1} view(s) listed, every shown view among them",
                                      resourcePath, settings.names.size()));
}

// The component of type `type` in a scene's objects (their children included), or null.
const nlohmann::json* FindComponent(const nlohmann::json& objects, const std::string& type, int depth = 0) {
    if (!objects.is_array() || depth > engine::Template::MAX_HIERARCHY_DEPTH) return nullptr;
    for (const nlohmann::json& object : objects) {
        if (!object.is_object()) continue;
        if (auto components = object.find("components"); components != object.end() && components->is_array())
            for (const nlohmann::json& component : *components)
                if (component.is_object() && component.value("type", nlohmann::json()) == type) return &component;
        if (auto children = object.find("children"); children != object.end())
            if (const nlohmann::json* found = FindComponent(*children, type, depth + 1)) return found;
    }
    return nullptr;
}

// Where a scene of the build list holds the game's settings container ("file:line:column"), or
// nothing: content whose scenes hold none never starts the game, so it shows no view.
std::optional<std::string> SettingsContainerPlace(const std::filesystem::path& contentDir) {
    engine::ContentError error;  // a broken build list was reported with the list
    auto list = engine::JsonDocument::Load(contentDir / "scenes.json", error);
    if (!list || !list->Root().is_object() || !list->Root().contains("scenes") || !list->Root()["scenes"].is_array())
        return std::nullopt;
    const std::string type = engine::TypeName<core::SettingsContainer>();
    for (const nlohmann::json& entry : list->Root()["scenes"]) {
        if (!entry.is_string() || !engine::Resources::IsContentPath(entry.get<std::string>())) continue;
        auto scene = engine::Resources::Load<engine::Template>(entry.get<std::string>());
        if (!scene || !scene->IsScene()) continue;
        if (const nlohmann::json* container = FindComponent(scene->Json()["objects"], type))
            return scene->Document() ? scene->Document()->Where(container) : scene->SourceName();
    }
    return std::nullopt;
}

void RequireUiSystemSettings(const std::filesystem::path& contentDir, ValidationCollector&) {
    int seen = g_assetsSeen;
    g_assetsSeen = 0;
    if (seen > 0) return;
    if (auto place = SettingsContainerPlace(contentDir))
        engine::Log::Error("{0}: {1}: no settings asset of type {2} in the content folder, so no view can be shown",
                           *place, engine::TypeName<core::SettingsContainer>(),
                           engine::TypeName<core::UiSystemSettingsAsset>());
}

const bool g_registered = (ContentValidator::RegisterCheck(
                               {"view templates", IsUiSystemSettings, CheckUiSystemSettings, RequireUiSystemSettings}),
                           true);

}  // namespace

}  // namespace tools
