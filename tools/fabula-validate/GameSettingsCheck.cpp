// The validator's check of the game's settings: the loader template must
// carry a GameLoader with a logo and a views container, the bubble templates a
// Bubble, showRateUsAfterLevel must be positive, and every level of the
// catalogue must have a template that can be played (the level checks of
// game::LevelCheck, with an answer without an animation an error here) and
// should have the picture the level list shows of it (a warning). A level's
// problems are causes at its game::Level component, each with the catalogue
// entries that name the level as its places. Where the right answers stand is
// warned about when a player could learn it instead of the story: a level of
// three or more stages with the right answer always at one place, or one
// place holding it in more than half the catalogue's stages.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/IGameLoader.h"
#include "core/StageData.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "game/Bubble.h"
#include "game/GameLoader.h"
#include "game/Level.h"
#include "game/LevelCheck.h"
#include "game/LoadingLogo.h"
#include "tools/fabula-validate/ContentValidator.h"
#include "tools/fabula-validate/SettingsPlaces.h"
#include "tools/fabula-validate/TemplateChecks.h"
#include "ui/ViewsContainer.h"

namespace tools {

namespace {

// Matches the asset by its "type" string, given either as the registered type name or as the short
// "GameSettings". The object, presence and string tests come first because j is const: operator[]
// must not be used for a missing key, and get throws on a value that is no string.
bool IsGameSettings(const std::string&, const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) return false;
    std::string type = j["type"].get<std::string>();
    return type == engine::TypeName<core::GameSettings>() || type == "GameSettings";
}

void CheckLoader(ValidationCollector& collector, const SettingsPlaces& places, const core::GameSettings& settings) {
    const std::string place = places.Place("/loader", "loader");
    if (!settings.loader) {
        // A null loader has two causes. When the file does name a template, the reference failed
        // to resolve, so only an unset field is logged here.
        if (!places.Sets("/loader"))
            engine::Log::Error("{0}: no template, so the game stops at \"Failed to find GameLoader\"", place);
        return;
    }
    const engine::Template& tmpl = *settings.loader;
    // The root and every component pointer taken from it live only inside this callback, since
    // WithInstance destroys the instance afterwards. A return in the lambda leaves just the
    // lambda, so that cleanup still runs.
    WithInstance(tmpl, [&](engine::GameObject& root) {
        auto* loader = root.GetComponent<game::GameLoader>();
        if (!loader) {
            collector.ErrorAt(
                RootPlace(tmpl) + ": no " + engine::TypeName<game::GameLoader>() + " at the template's root", place);
            return;
        }
        // The loader's own fields are places in the loader's template.
        const engine::TypeId type = engine::TypeId::Of<game::GameLoader>();
        // Points into the template's own JSON and may be null even though the instance has the
        // component, which is why sets tests it first.
        const nlohmann::json* component = RootComponentJson(tmpl, type);
        // ComponentPlace falls back to the component or the root when the field is not written, so
        // the field's name is appended to keep the message clear.
        auto placeOf = [&](const std::string& field) {
            return ComponentPlace(tmpl, type, field) + ": " + engine::TypeName<game::GameLoader>() + "." + field;
        };
        auto sets = [&](const char* field) {
            return component && component->contains(field) && SetsReference(&(*component)[field]);
        };
        RequireRootComponent<game::LoadingLogo>(collector, placeOf("loadingLogoPrefab"), sets("loadingLogoPrefab"),
                                                loader->loadingLogoPrefab);
        RequireRootComponent<ui::ViewsContainer>(collector, placeOf("viewsContainerPrefab"),
                                                 sets("viewsContainerPrefab"), loader->viewsContainerPrefab);
    });
}

// The fewest stages a level has before one place of its right answers is a pattern a player learns.
constexpr size_t STAGES_FOR_A_PATTERN = 3;

// The place of each stage's first right answer among its buttons (0 the first), -1 for a stage with none.
std::vector<int> RightAnswerPlaces(const game::Level& level) {
    std::vector<int> places;
    for (const core::StageData& stage : level.stages) {
        auto right =
            std::find_if(stage.answers.begin(), stage.answers.end(), [](const auto& a) { return a.isCorrect; });
        places.push_back(right == stage.answers.end() ? -1 : static_cast<int>(right - stage.answers.begin()));
    }
    return places;
}

void CheckRightAnswerPlaces(ValidationCollector& collector, const std::string& levelPlace,
                            const std::vector<int>& places) {
    if (places.size() < STAGES_FOR_A_PATTERN || places.front() < 0) return;
    if (std::all_of(places.begin(), places.end(), [&](int p) { return p == places.front(); }))
        collector.Warning(engine::Format(
            "{0}: the right answer is the button at place {1} in all {2} stages, so a player learns to tap it there "
            "instead of following the story; put it where each stage's story wants it",
            levelPlace, places.front() + 1, places.size()));
}

// Across the catalogue no place may hold the right answer in more than half the stages.
void CheckCatalogueRightAnswerPlaces(ValidationCollector& collector, const SettingsPlaces& places,
                                     const std::vector<int>& rightPlaces) {
    std::map<int, size_t> counts;
    for (int place : rightPlaces)
        if (place >= 0) ++counts[place];
    for (const auto& [place, count] : counts)
        if (count * 2 > rightPlaces.size())
            collector.Warning(engine::Format(
                "{0}: the right answer is the button at place {1} in {2} of the catalogue's {3} stages, more than "
                "half, so a player learns to tap it there; move some of them",
                places.Place("/levels", "levels"), place + 1, count, rightPlaces.size()));
}

// A level that cannot be played is a cause in its template; the catalogue entry is its place. The places of
// its right answers join `rightPlaces`.
void CheckLevel(ValidationCollector& collector, const SettingsPlaces& places, size_t index, int32_t number,
                std::vector<int>& rightPlaces) {
    const std::string path = core::GameSettings::GetLevelPath(number);
    const std::string place =
        places.Place(engine::Format("/levels/{0}", index), engine::Format("levels[{0}] = {1}", index, number));
    auto tmpl = engine::Resources::Load<engine::Template>(path);
    if (!tmpl) {
        collector.ErrorAt(engine::Resources::DescribeFailure(engine::TypeId::Of<engine::Template>(),
                                                             engine::TypeName<engine::Template>(), path),
                          engine::Format("{0}: no level template at {1} (the game would show {2} instead)", place, path,
                                         core::GameSettings::GetLevelPath(0)));
        return;
    }
    WithInstance(*tmpl, [&](engine::GameObject& root) {
        auto* level = root.GetComponent<game::Level>();
        if (!level) {
            collector.ErrorAt(RootPlace(*tmpl) + ": no " + engine::TypeName<game::Level>() + " at the template's root",
                              place);
            return;
        }
        const std::string levelPlace = ComponentPlace(*tmpl, engine::TypeId::Of<game::Level>());
        for (const game::LevelProblem& problem : game::LevelCheck::Inspect(*level, levelPlace))
            if (problem.kind == game::LevelProblem::Kind::Warning)
                collector.Warning(problem.message);
            else
                collector.ErrorAt(problem.message, place);
        const std::vector<int> right = RightAnswerPlaces(*level);
        CheckRightAnswerPlaces(collector, levelPlace, right);
        rightPlaces.insert(rightPlaces.end(), right.begin(), right.end());
    });
}

// The level list shows each level it opens with the picture of its scene; without one the tile is bare.
void CheckThumbnail(ValidationCollector& collector, const SettingsPlaces& places, size_t index, int32_t number) {
    const std::string path = core::GameSettings::GetLevelThumbnailPath(number);
    if (engine::Resources::Load<engine::Sprite>(path)) return;
    collector.Warning(engine::Format(
        "{0}: {1}, so the level list shows the level without its picture (scripts/assets "
        "draws it from the compiled level)",
        places.Place(engine::Format("/levels/{0}", index), engine::Format("levels[{0}] = {1}", index, number)),
        engine::Resources::DescribeFailure(engine::TypeId::Of<engine::Sprite>(), engine::TypeName<engine::Sprite>(),
                                           path)));
}

void CheckGameSettings(const std::filesystem::path& file, const std::string& resourcePath,
                       ValidationCollector& collector) {
    auto settings = engine::Resources::Load<core::GameSettings>(resourcePath);
    if (!settings) return;
    const SettingsPlaces places(file);
    const size_t errorsBefore = collector.ErrorsSeen();
    CheckLoader(collector, places, *settings);
    const char* bubbleFields[] = {"speechBubblePrefab", "thoughtsBubblePrefab", "actionBubblePrefab"};
    const core::BubbleType bubbleTypes[] = {core::BubbleType::Speech, core::BubbleType::Thoughts,
                                            core::BubbleType::Action};
    for (size_t i = 0; i < 3; ++i) {
        const std::string pointer = std::string("/") + bubbleFields[i];
        RequireRootComponent<game::Bubble>(collector, places.Place(pointer, bubbleFields[i]), places.Sets(pointer),
                                           settings->GetBubblePrefab(bubbleTypes[i]));
    }
    if (settings->showRateUsAfterLevel <= 0)
        engine::Log::Error("{0}: showRateUsAfterLevel is {1}; it must be positive",
                           places.Where("/showRateUsAfterLevel"), settings->showRateUsAfterLevel);
    if (settings->levels.empty())
        engine::Log::Error("{0}: the catalogue holds no level", places.Place("/levels", "levels"));
    std::vector<int> rightPlaces;
    for (size_t i = 0; i < settings->levels.size(); ++i) {
        CheckLevel(collector, places, i, settings->levels[i], rightPlaces);
        CheckThumbnail(collector, places, i, settings->levels[i]);
    }
    CheckCatalogueRightAnswerPlaces(collector, places, rightPlaces);
    if (collector.ErrorsSeen() == errorsBefore)
        collector.Note(engine::Format("{0}: game settings, {1} level(s), every one playable", resourcePath,
                                      settings->levels.size()));
}

// The comma expression runs RegisterCheck for its effect and then yields true, so the check
// registers itself during static initialisation, with no call from elsewhere in this file.
const bool g_registered = (ContentValidator::RegisterCheck({"game settings", IsGameSettings, CheckGameSettings}), true);

}  // namespace

}  // namespace tools
