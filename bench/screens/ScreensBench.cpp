// The game's screens, each figure beside a baseline measured in the same run,
// on the real App running the shipped game scene headless (the draw list is
// still built) over a content folder made at start: the shipped views, texts,
// art and sounds with the screens tests' levels. The ads service is left out,
// so no ad covers what is measured.
//   - opening a view: the ShowView notification (the template built, injected,
//     initialised, shrouded and put on its layer) and the first frame with it,
//     in ms, for every view of the game, against a frame that opens nothing;
//   - a frame of the game screen over a stage idling with its answers offered:
//     update+layout (the frame less the renderer's work) in µs and heap
//     allocations (calls of operator new) per frame, against the same stage
//     with the game screen closed;
//   - a frame of the win dialog while its confetti falls, its rays glow and the
//     balance counts up (from 950 to 1000), the same way; it opens again every
//     30 frames, each time after the last one and its shroud have been freed,
//     so that their destruction is not counted as the dialog's (what is left
//     is the first round drawing each number's line for the first time).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameSplit.h"
#include "core/App.h"
#include "core/NotificationParams.h"
#include "engine/base/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "game/GameController.h"
#include "testing/AppHarness.h"
#include "tests/support/LinkedCopy.h"
#include "ui/DialogsService.h"
#include "ui/Shroud.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::Clock;
using benchsupport::Median;
using benchsupport::Milliseconds;
using core::NotificationType;
using core::ViewName;

constexpr double DT = 1.0 / 30;
constexpr int32_t COINS = 1000;
const fs::path SHIPPED = FABULA_SOURCE_DIR "/content";
const fs::path SCREENS_DATA = FABULA_SOURCE_DIR "/tests/screens/data";

class BenchContent {
public:
    BenchContent() {
        fs::remove_all(_root);
        fs::create_directories(_root / "settings");
        for (const char* shipped : {"ui", "scenes", "images", "fonts", "audio", "music", "animations", "localization",
                                    "skeletons", "scenes.json"})
            testsupport::LinkedCopy(SHIPPED / shipped, _root / shipped);
        testsupport::LinkedCopy(SCREENS_DATA / "Levels", _root / "Levels");
        for (const char* settings : {"UiSystemSettings.json", "GameAudioSettings.json", "TutorialSettings.json"})
            testsupport::LinkedCopy(SHIPPED / "settings" / settings, _root / "settings" / settings);
        testsupport::LinkedCopy(SCREENS_DATA / "settings/GameSettings.json", _root / "settings/GameSettings.json");
    }
    ~BenchContent() { fs::remove_all(_root); }
    const fs::path& Path() const { return _root; }

private:
    fs::path _root = fs::temp_directory_path() / ("fabula-bench-screens-" + std::to_string(::getpid()));
};

// The game running headless in its first level, on the second stage's answers (the game screen shows its
// stage bar half filled and three answer cards).
class ScreensApp {
public:
    ScreensApp() {
        engine::Log::ClearSinks();
        fs::create_directories(_data);
        engine::PlayerPrefs::Open(_data);
        // A balance that holds the level's reward, so the win dialog counts up to it from 50 less.
        engine::PlayerPrefs::SetInt("player_coins", COINS);
        fabula_testing::AppHarness::Options options;
        options.frameSeconds = DT;
        options.leaveOut = {"services::ads::AdsService"};
        options.beforeBoot = [this](engine::Engine& engine) {
            engine::Resources::SetRoot(_content.Path());
            engine.Scenes().SetBuildList({"scenes/Main"});
            engine.Extension<benchsupport::RenderStart>();
            engine.Extension<engine::Renderer>().Open(engine::RenderMode::Headless);
            engine.Extension<benchsupport::RenderEnd>();
        };
        _harness = std::make_unique<fabula_testing::AppHarness>(std::move(options));
        while (!game::GameController::instance) Step();
        Step(120);
        Dispatch(NotificationType::GameOnAnswer, core::NotificationParams::Get(0));
        Step(240);  // the right answer, the next stage's intro, its answers bounced in
    }
    ~ScreensApp() {
        _harness.reset();
        engine::PlayerPrefs::Close();
        fs::remove_all(_data);
        engine::Log::ResetToDefault();
    }
    void Step(int frames = 1) { _harness->Step(frames); }
    void Dispatch(NotificationType type, const core::NotificationParamsPtr& params = nullptr) {
        core::App::Instance()->Dispatch(type, params);
    }
    void Show(ViewName name) {
        Dispatch(NotificationType::ShowView,
                 core::ShowViewNotificationParams::Get(name, core::ViewCreationOptions::None));
    }
    // Closes the view at once and steps until what it leaves behind is freed: the view goes at the end of
    // the frame, its shroud once it has faded out.
    void CloseInstantly(ViewName name) {
        Dispatch(NotificationType::CloseView, core::CloseViewNotificationParams::Get(name, true));
        Step();
        for (int frame = 0; frame < 150 && ShroudsLeft(); ++frame) Step();
    }
    ui::DialogsService& Dialogs() { return *core::App::Get<ui::DialogsService>(); }
    bool ShroudsLeft() {
        for (engine::Transform* layer : {Dialogs().GetScreensRootTransform(), Dialogs().GetDialogsRootTransform()})
            for (engine::Transform* child : layer->Children())
                if (child->GetGameObject()->GetComponent<ui::Shroud>()) return true;
        return false;
    }
    engine::Engine& Engine() { return _harness->Engine(); }

private:
    BenchContent _content;
    fs::path _data = fs::temp_directory_path() / ("fabula-bench-screens-data-" + std::to_string(::getpid()));
    std::unique_ptr<fabula_testing::AppHarness> _harness;
};

// Opens the view, steps its first frame, then closes it at once; open_ms is the median of the first two.
void Opens(benchmark::State& state, std::optional<ViewName> view) {
    ScreensApp app;
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (view) app.Show(*view);
        app.Step();
        times.push_back(Milliseconds(Clock::now() - start));
        state.PauseTiming();
        if (view)
            app.CloseInstantly(*view);
        else
            app.Step();
        state.ResumeTiming();
    }
    state.counters["open_ms"] = Median(times);
}

void BM_Baseline_AFrameOpeningNothing(benchmark::State& state) {
    Opens(state, std::nullopt);
}
BENCHMARK(BM_Baseline_AFrameOpeningNothing)->Unit(benchmark::kMillisecond);

struct NamedView {
    const char* name;
    ViewName view;
};
const NamedView VIEWS[] = {
    {"GameScreen", ViewName::GameScreen},
    {"MainMenuDialog", ViewName::MainMenuDialog},
    {"LevelsListDialog", ViewName::LevelsListDialog},
    {"SettingsDialog", ViewName::SettingsDialog},
    {"WinDialog", ViewName::WinDialog},
    {"LoseDialog", ViewName::LoseDialog},
    {"RateUsDialog", ViewName::RateUsDialog},
};

void RegisterOpens() {
    for (const NamedView& v : VIEWS)
        benchmark::RegisterBenchmark((std::string("BM_Open_") + v.name).c_str(), [view =
                                                                                      v.view](benchmark::State& state) {
            Opens(state, view);
        })->Unit(benchmark::kMillisecond);
}

enum class Scene { StageWithoutScreen, GameScreen, WinDialog };

// Frames: update+layout (the frame less the renderer) and the renderer's part in µs, allocations of each per frame.
void Frames(benchmark::State& state, Scene scene) {
    ScreensApp app;
    if (scene == Scene::StageWithoutScreen) app.CloseInstantly(ViewName::GameScreen);
    if (scene == Scene::WinDialog) {
        app.Show(ViewName::WinDialog);
        app.Step(5);  // mid-opening: the confetti falls and the balance counts for a second more
    }
    app.Step();
    auto& before = app.Engine().Extension<benchsupport::RenderStart>();
    auto& after = app.Engine().Extension<benchsupport::RenderEnd>();
    benchsupport::FrameSamples samples;
    for (auto _ : state) {
        samples.Measure([&app] { app.Step(); }, before, after);
        // The win dialog is measured while it celebrates: every 30 frames it opens again.
        if (scene == Scene::WinDialog && samples.frames % 30 == 0) {
            state.PauseTiming();
            app.CloseInstantly(ViewName::WinDialog);
            app.Show(ViewName::WinDialog);
            app.Step(5);
            state.ResumeTiming();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["update_layout_us"] = Median(samples.update);
    state.counters["render_us"] = Median(samples.render);
    state.counters["update_layout_allocs_per_frame"] = static_cast<double>(samples.updateAllocations) / n;
    state.counters["render_allocs_per_frame"] = static_cast<double>(samples.renderAllocations) / n;
    state.counters["draw_commands"] = static_cast<double>(app.Engine().Extension<engine::Renderer>().Stats().commands);
}

void BM_Baseline_StageIdlingWithoutTheGameScreen(benchmark::State& state) {
    Frames(state, Scene::StageWithoutScreen);
}
BENCHMARK(BM_Baseline_StageIdlingWithoutTheGameScreen)->Unit(benchmark::kMicrosecond);

void BM_Frame_GameScreenOverARunningStage(benchmark::State& state) {
    Frames(state, Scene::GameScreen);
}
BENCHMARK(BM_Frame_GameScreenOverARunningStage)->Unit(benchmark::kMicrosecond);

// Baseline: BM_Frame_GameScreenOverARunningStage (the win dialog opens over it).
void BM_Frame_WinDialogCelebrating(benchmark::State& state) {
    Frames(state, Scene::WinDialog);
}
BENCHMARK(BM_Frame_WinDialogCelebrating)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    RegisterOpens();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
