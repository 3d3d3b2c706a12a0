// The validator's check of the game's settings: the loader template must
// carry a GameLoader with a logo and a views container, the bubble templates a
// Bubble, showRateUsAfterLevel must be positive, and every level of the
// catalogue must have a template that can be played (the level checks of
// game::LevelCheck, with an answer without an animation an error here).
#include <filesystem>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/IGameLoader.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "game/Bubble.h"
#include "game/GameLoader.h"
#include "game/Level.h"
#include "game/LevelCheck.h"
#include "game/LoadingLogo.h"
#include "tools/fabula-validate/ContentValidator.h"
#include "tools/fabula-validate/TemplateChecks.h"
#include "ui/ViewsContainer.h"

namespace tools {

namespace {

bool IsGameSettings(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) return false;
    std::string type = j["type"].get<std::string>();
    return type == engine::TypeName<core::GameSettings>() || type == "GameSettings";
}

void CheckLoader(const std::string& name, const core::GameSettings& settings) {
    if (!settings.loader) {
        engine::Log::Error("{0}: loader: no template, so the game stops at \"Failed to find GameLoader\"", name);
        return;
    }
    WithInstance(*settings.loader, [&](engine::GameObject& root) {
        auto* loader = root.GetComponent<game::GameLoader>();
        if (!loader) {
            engine::Log::Error("{0}: loader ({1}): no {2} at the template's root", name, settings.loader->SourceName(),
                               engine::TypeName<game::GameLoader>());
            return;
        }
        RequireRootComponent<game::LoadingLogo>(name + ": loader: loadingLogoPrefab", loader->loadingLogoPrefab);
        RequireRootComponent<ui::ViewsContainer>(name + ": loader: viewsContainerPrefab", loader->viewsContainerPrefab);
    });
}

void CheckLevel(const std::string& name, size_t index, int32_t number) {
    const std::string path = core::GameSettings::GetLevelPath(number);
    const std::string where = engine::Format("{0}: levels[{1}] = {2}", name, index, number);
    auto tmpl = engine::Resources::Load<engine::Template>(path);
    if (!tmpl) {
        engine::Log::Error("{0}: no level template at {1} (the game would show {2} instead)", where, path,
                           core::GameSettings::GetLevelPath(0));
        return;
    }
    WithInstance(*tmpl, [&](engine::GameObject& root) {
        auto* level = root.GetComponent<game::Level>();
        if (!level) {
            engine::Log::Error("{0} ({1}): no {2} at the template's root", where, tmpl->SourceName(),
                               engine::TypeName<game::Level>());
            return;
        }
        for (const game::LevelProblem& problem : game::LevelCheck::Inspect(*level, path))
            if (problem.kind == game::LevelProblem::Kind::Warning)
                engine::Log::Warning(problem.message);
            else
                engine::Log::Error(problem.message);
    });
}

void CheckGameSettings(const std::filesystem::path& file, const std::string& resourcePath,
                       std::vector<std::string>& notes) {
    auto settings = engine::Resources::Load<core::GameSettings>(resourcePath);
    if (!settings) return;
    const std::string name = file.generic_string();
    size_t errors = 0;
    {
        engine::ScopedLogCapture capture;
        CheckLoader(name, *settings);
        const char* bubbleFields[] = {"speechBubblePrefab", "thoughtsBubblePrefab", "actionBubblePrefab"};
        const core::BubbleType bubbleTypes[] = {core::BubbleType::Speech, core::BubbleType::Thoughts,
                                                core::BubbleType::Action};
        for (size_t i = 0; i < 3; ++i)
            RequireRootComponent<game::Bubble>(name + ": " + bubbleFields[i],
                                               settings->GetBubblePrefab(bubbleTypes[i]));
        if (settings->showRateUsAfterLevel <= 0)
            engine::Log::Error("{0}: showRateUsAfterLevel is {1}; it must be positive", name,
                               settings->showRateUsAfterLevel);
        if (settings->levels.empty()) engine::Log::Error("{0}: levels: the catalogue holds no level", name);
        for (size_t i = 0; i < settings->levels.size(); ++i) CheckLevel(name, i, settings->levels[i]);
        errors = capture->Count(engine::LogLevel::Error);
    }
    if (errors == 0)
        notes.push_back(engine::Format("{0}: game settings, {1} level(s), every one playable", resourcePath,
                                       settings->levels.size()));
}

const bool g_registered = (ContentValidator::RegisterCheck({"game settings", IsGameSettings, CheckGameSettings}), true);

}  // namespace

}  // namespace tools
