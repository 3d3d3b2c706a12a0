// Player progress writes (each one committed by the durable store) and text
// lookups, each beside a baseline measured in the same run: a bare store
// write, and a plain hash map lookup.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/App.h"
#include "engine/base/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "services/localization/ILocaleService.h"
#include "services/player/IPlayerDataService.h"
#include "testing/AppHarness.h"

namespace {

constexpr int TABLE_SIZE = 500;

// One running App on a store in a temporary folder, shared by every benchmark.
class BenchApp {
public:
    BenchApp() {
        _folder = std::filesystem::temp_directory_path() / ("fabula-bench-services-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_folder);
        engine::PlayerPrefs::Open(_folder);
        engine::Log::ClearSinks();  // the App's start-up lines would drown the figures
        _harness = std::make_unique<fabula_testing::AppHarness>();
        _harness->StepUntilRunning();
        auto* locale = core::App::Get<services::localization::ILocaleService>();
        for (int i = 0; i < TABLE_SIZE; ++i) locale->SetString(Id(i), "Text number " + std::to_string(i));
    }
    ~BenchApp() {
        _harness.reset();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(_folder);
        engine::Log::ResetToDefault();
    }
    static std::string Id(int i) { return "text_id_" + std::to_string(i); }

private:
    std::filesystem::path _folder;
    std::unique_ptr<fabula_testing::AppHarness> _harness;
};

BenchApp& App() {
    static BenchApp app;
    return app;
}

void BM_Baseline_StoreSetInt(benchmark::State& state) {
    App();
    int32_t value = 0;
    for (auto _ : state) engine::PlayerPrefs::SetInt("bench_baseline", ++value);
}
BENCHMARK(BM_Baseline_StoreSetInt)->Unit(benchmark::kMicrosecond);

void BM_AddCoins(benchmark::State& state) {
    App();
    auto* data = core::App::Get<services::player::IPlayerDataService>();
    for (auto _ : state) data->AddCoins(1);
}
BENCHMARK(BM_AddCoins)->Unit(benchmark::kMicrosecond);

// A read and a write of the counter.
void BM_IncStagePlayAmount(benchmark::State& state) {
    App();
    auto* data = core::App::Get<services::player::IPlayerDataService>();
    int stage = 0;
    for (auto _ : state) data->IncStagePlayAmount(3, (stage++) % 8);
}
BENCHMARK(BM_IncStagePlayAmount)->Unit(benchmark::kMicrosecond);

std::vector<std::string> LookupIds() {
    std::vector<std::string> ids;
    for (int i = 0; i < TABLE_SIZE; ++i) ids.push_back(BenchApp::Id((i * 7919) % TABLE_SIZE));
    return ids;
}

void BM_Baseline_UnorderedMapFind(benchmark::State& state) {
    std::unordered_map<std::string, std::string> table;
    for (int i = 0; i < TABLE_SIZE; ++i) table[BenchApp::Id(i)] = "Text number " + std::to_string(i);
    std::vector<std::string> ids = LookupIds();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.find(ids[i++ % ids.size()]));
    }
}
BENCHMARK(BM_Baseline_UnorderedMapFind);

void BM_GetString(benchmark::State& state) {
    App();
    auto* locale = core::App::Get<services::localization::ILocaleService>();
    std::vector<std::string> ids = LookupIds();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(locale->GetString(ids[i++ % ids.size()]).size());
    }
}
BENCHMARK(BM_GetString);

}  // namespace

BENCHMARK_MAIN();
