// The validator's check of the view templates: every UiSystemSettings asset
// must pair each view name with a template (names and prefabs of the same
// length), each template must carry a view controller at its root whose
// curves reach 1 (a curve that stops short never ends its animation), the
// shroud and locker templates must carry their components, and every view
// the code shows must be listed. Game content (a folder with a scene build
// list) must have such an asset.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/UiSystemSettings.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "tools/fabula-validate/ContentValidator.h"
#include "tools/fabula-validate/TemplateChecks.h"
#include "ui/BaseViewController.h"
#include "ui/Shroud.h"
#include "ui/ShownViews.h"
#include "ui/UILocker.h"

namespace tools {

namespace {

int g_assetsSeen = 0;

bool IsUiSystemSettings(const nlohmann::json& j) {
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

void CheckView(const std::string& where, const std::string& viewName, const engine::Template& tmpl) {
    WithInstance(tmpl, [&](engine::GameObject& root) {
        auto* view = root.GetComponent<ui::BaseViewController>();
        if (!view) {
            engine::Log::Error("{0} ({1}): the template of the view {2} has no view controller ({3}) at its root",
                               where, tmpl.SourceName(), viewName, engine::TypeName<ui::BaseViewController>());
            return;
        }
        if (!(view->dialogAnimation && view->showClip) && !ReachesOne(view->inCurve))
            engine::Log::Error("{0} ({1}): inCurve never reaches 1, so the view {2} would never finish opening", where,
                               tmpl.SourceName(), viewName);
        if (!(view->dialogAnimation && view->hideClip) && !ReachesOne(view->outCurve))
            engine::Log::Error("{0} ({1}): outCurve never reaches 1, so the view {2} would never finish closing", where,
                               tmpl.SourceName(), viewName);
    });
}

void CheckUiSystemSettings(const std::filesystem::path& file, const std::string& resourcePath,
                           std::vector<std::string>& notes) {
    ++g_assetsSeen;
    auto asset = engine::Resources::Load<core::UiSystemSettingsAsset>(resourcePath);
    if (!asset) return;
    const core::UiSystemSettings& settings = asset->data;
    const std::string name = file.generic_string();
    size_t errors = 0;
    auto counting = [&](auto&& check) {
        engine::ScopedLogCapture capture;
        check();
        errors += capture->Count(engine::LogLevel::Error);
    };

    counting([&] {
        RequireRootComponent<ui::Shroud>(name + ": data.shroudPrefab", settings.shroudPrefab);
        RequireRootComponent<ui::UILocker>(name + ": data.uiLockerPrefab", settings.uiLockerPrefab);
        if (settings.names.size() != settings.prefabs.size())
            engine::Log::Error("{0}: data.names has {1} entries and data.prefabs {2}: they must be the same length",
                               name, settings.names.size(), settings.prefabs.size());
        for (size_t i = 0; i < settings.names.size() && i < settings.prefabs.size(); ++i) {
            std::string viewName(core::ViewNameText(settings.names[i]));
            std::string where = engine::Format("{0}: data.prefabs[{1}]", name, i);
            if (!settings.prefabs[i])
                engine::Log::Error("{0}: the view {1} has no template", where, viewName);
            else
                CheckView(where, viewName, *settings.prefabs[i]);
        }
        for (const auto& shown : ui::ShownViews::All())
            if (std::find(settings.names.begin(), settings.names.end(), shown.name) == settings.names.end())
                engine::Log::Error("{0}: data.names: the view {1} is shown by {2} but not listed", name,
                                   core::ViewNameText(shown.name), shown.shownBy);
    });
    if (errors == 0)
        notes.push_back(engine::Format("{0}: view templates, {1} view(s) listed, every shown view among them",
                                       resourcePath, settings.names.size()));
}

void RequireUiSystemSettings(const std::filesystem::path& contentDir, std::vector<std::string>&) {
    int seen = g_assetsSeen;
    g_assetsSeen = 0;
    std::error_code ec;
    if (seen > 0 || !std::filesystem::exists(contentDir / "scenes.json", ec)) return;
    engine::Log::Error("{0}: no settings asset of type {1}, so no view can be shown", contentDir.generic_string(),
                       engine::TypeName<core::UiSystemSettingsAsset>());
}

const bool g_registered = (ContentValidator::RegisterCheck(
                               {"view templates", IsUiSystemSettings, CheckUiSystemSettings, RequireUiSystemSettings}),
                           true);

}  // namespace

}  // namespace tools
