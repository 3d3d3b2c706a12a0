// Cost of a durable preference write through PrefsStore, beside the same
// write done with a bare prepared SQLite statement under the same pragmas, so
// the store's own overhead (kind column, checks, logging paths) shows as the
// gap between the two. Reads are measured the same way.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/PlainSqlite.h"
#include "engine/prefs/PrefsStore.h"

namespace {

// The benchmarks cycle through this many keys, so the data stops growing after one round:
// iteration 70 writes key 6 again (70 % 64), and from then on a write replaces an existing value.
constexpr int KEY_COUNT = 64;

// Owns one scratch folder for the length of a benchmark. Declare it before the store or database
// that lives inside it: locals are destroyed in reverse order, so the database closes before its
// files are deleted.
class BenchDirectory {
public:
    explicit BenchDirectory(const std::string& name)
        : _path(std::filesystem::temp_directory_path() /
                ("fabula-bench-prefs-" + std::to_string(::getpid()) + "-" + name)) {
        // An interrupted run can leave its folder behind, and process ids are reused; clearing
        // first guarantees an empty database.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~BenchDirectory() {
        // The error_code overload keeps a failed removal from throwing, which inside a destructor
        // would end the process.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    BenchDirectory(const BenchDirectory&) = delete;
    BenchDirectory& operator=(const BenchDirectory&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < KEY_COUNT; ++i) {
        keys.push_back("stage_play_amount_" + std::to_string(i));
    }
    return keys;
}

using benchsupport::PlainSqlite;

void BM_PrefsStoreSetInt(benchmark::State& state) {
    BenchDirectory dir("store-write");
    // Opening the store and building the keys happen ahead of the loop, so neither is timed.
    auto store = engine::PrefsStore::Open(dir.Path());
    const std::vector<std::string> keys = Keys();
    int i = 0;
    for (auto _ : state) {
        // The value keeps rising while the keys repeat, so a rewrite always changes the data: key
        // 0 receives 0, then 64, then 128.
        benchmark::DoNotOptimize(store->SetInt(keys[i % KEY_COUNT], i));
        ++i;
    }
}
BENCHMARK(BM_PrefsStoreSetInt)->Unit(benchmark::kMicrosecond);

void BM_PlainSqliteInsert(benchmark::State& state) {
    BenchDirectory dir("plain-write");
    PlainSqlite db(dir.Path() / "plain.sqlite3");
    const std::vector<std::string> keys = Keys();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.Insert(keys[i % KEY_COUNT], i));
        ++i;
    }
}
BENCHMARK(BM_PlainSqliteInsert)->Unit(benchmark::kMicrosecond);

void BM_PrefsStoreGetInt(benchmark::State& state) {
    BenchDirectory dir("store-read");
    auto store = engine::PrefsStore::Open(dir.Path());
    const std::vector<std::string> keys = Keys();
    // Filled before timing starts, so the loop measures lookups of written keys and not the
    // fallback to -1.
    for (int k = 0; k < KEY_COUNT; ++k) {
        store->SetInt(keys[k], k);
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(keys[i++ % KEY_COUNT], -1));
    }
}
BENCHMARK(BM_PrefsStoreGetInt)->Unit(benchmark::kMicrosecond);

void BM_PlainSqliteSelect(benchmark::State& state) {
    BenchDirectory dir("plain-read");
    PlainSqlite db(dir.Path() / "plain.sqlite3");
    const std::vector<std::string> keys = Keys();
    for (int k = 0; k < KEY_COUNT; ++k) {
        db.Insert(keys[k], k);
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.Select(keys[i++ % KEY_COUNT]));
    }
}
BENCHMARK(BM_PlainSqliteSelect)->Unit(benchmark::kMicrosecond);

// A write followed by Save: what the options screen pays, fsyncs included.
void BM_PrefsStoreSetIntAndSave(benchmark::State& state) {
    BenchDirectory dir("store-save");
    auto store = engine::PrefsStore::Open(dir.Path());
    const std::vector<std::string> keys = Keys();
    int i = 0;
    for (auto _ : state) {
        store->SetInt(keys[i % KEY_COUNT], i);
        // Saving once per write keeps the cost from being spread over a batch; the gap to
        // BM_PrefsStoreSetInt is the price of the save.
        benchmark::DoNotOptimize(store->Save());
        ++i;
    }
}
BENCHMARK(BM_PrefsStoreSetIntAndSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
