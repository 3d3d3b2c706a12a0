// Gameplay costs, each beside a baseline measured in the same run, on the
// real App running the shipped game scene headless over a content folder
// made at start (the shipped ui, images, fonts and sounds; the test levels;
// and a level of two kids on one skeleton, 40 bones and 44 slots, the shape a
// level compiler gives a two-actor level):
//   - loading a level: its template and skeleton read from disk, built under
//     the level container, Init, and the first frame drawn into the draw
//     list (region images loaded), for the four-bone test level and the
//     40-bone level, against an empty template built and stepped the same way;
//   - a frame of a stage idling in the 40-bone level, and the same frame with a
//     bubble following a bone: time and heap allocations (calls of operator
//     new) per frame, against the frame with no level at all;
//   - the idling frame with the ads service running over the built-in ad
//     network (its SDK started, an interstitial and a rewarded video loaded,
//     the banner on screen), against the same frame without the ads service
//     (the other frames leave it out).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameSplit.h"
#include "core/App.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/platform/ads/BuiltInAdNetwork.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/Bubble.h"
#include "game/GameController.h"
#include "game/Level.h"
#include "services/ads/AdsService.h"
#include "testing/AppHarness.h"
#include "tests/support/LinkedCopy.h"
#include "utils/TransformExtensions.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::Clock;
using benchsupport::Median;
using benchsupport::Microseconds;
using benchsupport::Milliseconds;
using nlohmann::json;

constexpr double DT = 1.0 / 30;
const fs::path SHIPPED = FABULA_SOURCE_DIR "/content";
const fs::path TEST_DATA = FABULA_SOURCE_DIR "/tests/game/data";

// "kid" + "Head" -> "kidHead": an actor's bones and slots in a level's skeleton.
std::string Prefixed(const std::string& actor, const std::string& name) {
    std::string suffix = name;
    suffix[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(suffix[0])));
    return actor + suffix;
}

template <class F>
json RenameKeys(const json& object, F&& rename) {
    json out = json::object();
    for (auto it = object.begin(); it != object.end(); ++it) out[rename(it.key())] = it.value();
    return out;
}

// Two copies of the kid on one skeleton under a scene root, their bones and slots prefixed.
json TwoKids(const json& kid) {
    // The scene's root and a prop's hinge, then the actors.
    json level = {
        {"skeleton", json::object()},
        {"bones", json::array({{{"name", "root"}}, {{"name", "doorHinge"}, {"parent", "root"}, {"x", 400}}})}};
    level["slots"] = json::array();
    json attachments = json::object();
    json animations = json::object();
    const std::pair<std::string, double> actors[] = {{"kid", -240}, {"twin", 240}};
    for (const auto& [actor, x] : actors) {
        auto name = [&actor](const std::string& n) { return Prefixed(actor, n); };
        for (json bone : kid["bones"]) {
            const std::string own = bone["name"];
            bone["name"] = name(own);
            if (bone.contains("parent")) {
                bone["parent"] = name(bone["parent"]);
            } else {
                bone["parent"] = "root";
                bone["x"] = x;
            }
            level["bones"].push_back(bone);
        }
        for (json slot : kid["slots"]) {
            slot["name"] = name(slot["name"]);
            slot["bone"] = name(slot["bone"]);
            level["slots"].push_back(slot);
        }
        for (auto it = kid["skins"][0]["attachments"].begin(); it != kid["skins"][0]["attachments"].end(); ++it)
            attachments[name(it.key())] = it.value();
        for (auto it = kid["animations"].begin(); it != kid["animations"].end(); ++it) {
            json& animation = animations[it.key()];
            if (it.value().contains("bones")) animation["bones"].update(RenameKeys(it.value()["bones"], name));
            if (it.value().contains("slots")) animation["slots"].update(RenameKeys(it.value()["slots"], name));
        }
    }
    animations["wave"]["events"] = json::array({{{"time", 0.1}, {"name", "s_pop"}},
                                                {{"time", 0.3}, {"name", "b_kidHead_hello"}},
                                                {{"time", 0.5}, {"name", "fx_sparkle"}}});
    level["events"] = {{"s_pop", json::object()}, {"b_kidHead_hello", json::object()}, {"fx_sparkle", json::object()}};
    level["skins"] = json::array({{{"name", "default"}, {"attachments", attachments}}});
    level["animations"] = animations;
    return level;
}

json TwoKidsLevel() {
    json stage = {{"introAnimation", "wave"},
                  {"idleAnimation", "idle"},
                  {"answers", json::array({{{"isCorrect", true}, {"animationName", "laugh"}},
                                           {{"isCorrect", false}, {"animationName", "cry"}}})}};
    return {{"name", "Level0040"},
            {"components",
             json::array({{{"type", "engine::skeleton::SkeletonAnimation"},
                           {"skeletonData", "skeletons/twins/twins"},
                           {"pixelsPerUnit", 100}},
                          {{"type", "game::Level"},
                           {"stages", json::array({stage, stage})},
                           {"soundEvents", json::array({{{"name", "pop"}, {"clip", "audio/level/pop"}}})},
                           {"bubbleEvents", json::array({{{"boneName", "kidHead"}, {"textId", "hello"}}})}}})}};
}

// The content folder: links to what is shipped and to the test levels, and the two-kid level written out;
// with ads, the shipped ad account values and a built-in ad network that always fills.
class BenchContent {
public:
    explicit BenchContent(bool ads) {
        fs::remove_all(_root);
        fs::create_directories(_root / "Levels");
        fs::create_directories(_root / "skeletons/twins");
        fs::create_directories(_root / "settings");
        for (const char* shipped : {"ui", "scenes", "images", "fonts", "audio", "music", "scenes.json"})
            testsupport::LinkedCopy(SHIPPED / shipped, _root / shipped);
        for (const char* own : {"views", "localization"}) testsupport::LinkedCopy(TEST_DATA / own, _root / own);
        testsupport::LinkedCopy(TEST_DATA / "skeletons/stage", _root / "skeletons/stage");
        testsupport::LinkedCopy(SHIPPED / "skeletons/kid/images", _root / "skeletons/twins/images");
        for (const char* level : {"Level0001.json", "Level0002.json", "Level0003.json"})
            testsupport::LinkedCopy(TEST_DATA / "Levels" / level, _root / "Levels" / level);
        for (const char* settings : {"UiSystemSettings.json", "GameAudioSettings.json"})
            testsupport::LinkedCopy(TEST_DATA / "settings" / settings, _root / "settings" / settings);
        testsupport::LinkedCopy(SHIPPED / "settings/TutorialSettings.json", _root / "settings/TutorialSettings.json");
        std::ifstream kidFile(SHIPPED / "skeletons/kid/kid.json");
        std::ofstream(_root / "skeletons/twins/twins.json") << TwoKids(json::parse(kidFile));
        std::ofstream(_root / "Levels/Level0040.json") << TwoKidsLevel();
        std::ofstream(_root / "settings/GameSettings.json") << json{{"type", "core::GameSettings"},
                                                                    {"loader", "ui/GameLoader"},
                                                                    {"levels", {1, 40}},
                                                                    {"speechBubblePrefab", "ui/SpeechBubble"},
                                                                    {"thoughtsBubblePrefab", "ui/ThoughtsBubble"},
                                                                    {"actionBubblePrefab", "ui/ActionBubble"}};
        std::ofstream(_root / "empty.json") << json{{"name", "Empty"}};
        if (!ads) return;
        testsupport::LinkedCopy(SHIPPED / "settings/AdsSettings.json", _root / "settings/AdsSettings.json");
        std::ofstream(_root / "settings/AdNetwork.json")
            << json{{"type", "engine::BuiltInAdNetworkSettings"}, {"fillRate", 1}, {"loadLatency", 0.2}, {"seed", 7}};
    }
    ~BenchContent() { fs::remove_all(_root); }
    const fs::path& Path() const { return _root; }

private:
    fs::path _root = fs::temp_directory_path() / ("fabula-bench-game-" + std::to_string(::getpid()));
};

// The game running headless on its first level, started and idling; with or without the ads service.
class GameApp {
public:
    explicit GameApp(bool ads = false) : _content(ads) {
        engine::Log::ClearSinks();
        fs::create_directories(_data);
        engine::PlayerPrefs::Open(_data);
        fabula_testing::AppHarness::Options options;
        options.frameSeconds = DT;
        if (!ads) options.leaveOut = {"services::ads::AdsService"};
        options.beforeBoot = [this](engine::Engine& engine) {
            engine::Resources::SetRoot(_content.Path());
            engine.Scenes().SetBuildList({"scenes/Main"});
            engine.Extension<engine::Renderer>().Open(engine::RenderMode::Headless);
        };
        _harness = std::make_unique<fabula_testing::AppHarness>(std::move(options));
        while (!game::GameController::instance) Step();
        Step(120);
    }
    ~GameApp() {
        _harness.reset();
        engine::PlayerPrefs::Close();
        fs::remove_all(_data);
        engine::Log::ResetToDefault();
    }
    void Step(int frames = 1) { _harness->Step(frames); }
    game::GameController& Controller() { return *game::GameController::instance; }
    core::GameSettings& Settings() { return *core::App::GetSettings()->Get<core::GameSettings>(); }

private:
    BenchContent _content;
    fs::path _data = fs::temp_directory_path() / ("fabula-bench-game-data-" + std::to_string(::getpid()));
    std::unique_ptr<fabula_testing::AppHarness> _harness;
};

// Builds the template under the level container (Init for a level), steps one frame and takes it down;
// `build` says how many milliseconds that took, the template read from disk each time.
template <class Template>
void Loads(benchmark::State& state, Template&& load) {
    GameApp app;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Resources::ClearCache();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        std::shared_ptr<engine::Template> tmpl = load(app);
        engine::GameObject* object = engine::Instantiate(*tmpl, app.Controller().levelContainer.Get(), false);
        if (auto* level = object->GetComponent<game::Level>()) level->Init();
        app.Step();
        times.push_back(Milliseconds(Clock::now() - start));
        state.PauseTiming();
        engine::DestroyImmediate(object);
        state.ResumeTiming();
    }
    state.counters["load_ms"] = Median(times);
}

void BM_Baseline_EmptyTemplateAndAFrame(benchmark::State& state) {
    Loads(state, [](GameApp&) { return engine::Resources::Load<engine::Template>("empty"); });
}
BENCHMARK(BM_Baseline_EmptyTemplateAndAFrame)->Unit(benchmark::kMillisecond);

void BM_LoadLevel_TestLevel4Bones(benchmark::State& state) {
    Loads(state, [](GameApp& app) { return app.Settings().GetLevelPrefabByIndex(0); });
}
BENCHMARK(BM_LoadLevel_TestLevel4Bones)->Unit(benchmark::kMillisecond);

void BM_LoadLevel_TwoKids40Bones(benchmark::State& state) {
    Loads(state, [](GameApp& app) { return app.Settings().GetLevelPrefabByIndex(1); });
}
BENCHMARK(BM_LoadLevel_TwoKids40Bones)->Unit(benchmark::kMillisecond);

enum class Scene { NoLevel, Idle, IdleWithBubble, IdleWithAds };

// Frames of the running game: time (median) and allocations per frame.
void Frames(benchmark::State& state, Scene scene) {
    GameApp app(scene == Scene::IdleWithAds);
    if (scene == Scene::NoLevel) {
        engine::DestroyImmediate(app.Controller().CurrentLevel()->GetGameObject());
    } else {
        core::App::Instance()->Dispatch(core::NotificationType::GameStartLevelAtIndex,
                                        core::NotificationParams::Get(1));
        app.Step(150);  // shroud, the intro (its bubble has come and gone), into the idle loop
    }
    // The intro's bubble has hidden but stays until the next stage; start from none.
    utils::TransformExtensions::ClearChilds(app.Controller().bubbleContainer.Get());
    if (scene == Scene::IdleWithBubble) {
        core::BubbleData record;
        record.boneName = "twinHead";
        record.textId = "hello";
        record.duration = 1e9f;
        app.Controller().CurrentLevel()->CreateBubble(record);
    }
    app.Step(30);  // the bubble's show animation over, its text rasterised
    if (scene == Scene::IdleWithAds) {
        auto& network = dynamic_cast<engine::BuiltInAdNetwork&>(engine::AdMediation::Current());
        auto* ads = dynamic_cast<services::ads::AdsService*>(core::App::Get<services::ads::IAdsService>());
        if (!ads || !ads->IsInterstitialReady() || !ads->IsRewardVideoReady() || !network.Views().Banner()) {
            state.SkipWithError("the ads did not load or the banner is not on screen");
            return;
        }
    }
    std::vector<double> times;
    times.reserve(1 << 16);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = benchsupport::AllocationCount();
        const Clock::time_point start = Clock::now();
        app.Step();
        const Clock::time_point end = Clock::now();
        allocations += benchsupport::AllocationCount() - before;
        if (times.size() < times.capacity()) times.push_back(Microseconds(end - start));
    }
    state.counters["frame_us"] = Median(times);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["bubbles"] = app.Controller().bubbleContainer->ChildCount();
    state.counters["draw_commands"] =
        static_cast<double>(engine::Engine::Current().Extension<engine::Renderer>().Stats().commands);
}

void BM_Baseline_FrameWithoutALevel(benchmark::State& state) {
    Frames(state, Scene::NoLevel);
}
BENCHMARK(BM_Baseline_FrameWithoutALevel)->Unit(benchmark::kMicrosecond);

void BM_Frame_StageIdling40Bones(benchmark::State& state) {
    Frames(state, Scene::Idle);
}
BENCHMARK(BM_Frame_StageIdling40Bones)->Unit(benchmark::kMicrosecond);

void BM_Frame_StageIdlingWithABubbleOnItsBone(benchmark::State& state) {
    Frames(state, Scene::IdleWithBubble);
}
BENCHMARK(BM_Frame_StageIdlingWithABubbleOnItsBone)->Unit(benchmark::kMicrosecond);

// Baseline: BM_Frame_StageIdling40Bones.
void BM_Frame_StageIdlingWithTheAdsServiceRunning(benchmark::State& state) {
    Frames(state, Scene::IdleWithAds);
}
BENCHMARK(BM_Frame_StageIdlingWithTheAdsServiceRunning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
