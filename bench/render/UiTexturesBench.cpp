// Start-up cost of the UI kit: decoding every UI texture (panels, buttons,
// bubbles, bars, icons, answer pictures) from its PNG, beside a baseline that
// only reads the same files' bytes. The gap is what decoding adds to start-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> UiPictures() {
    std::vector<fs::path> files;
    for (const char* folder : {"ui", "icons", "answers"})
        for (const auto& entry : fs::directory_iterator(fs::path(FABULA_SOURCE_DIR) / "content/images" / folder))
            if (entry.path().extension() == ".png") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void Report(benchmark::State& state, const std::vector<fs::path>& files) {
    uintmax_t bytes = 0;
    for (const auto& f : files) bytes += fs::file_size(f);
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

void BM_DecodeUiTextures(benchmark::State& state) {
    const auto files = UiPictures();
    double pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const auto& f : files) {
            auto texture = engine::Texture::LoadFile(f);
            if (!texture) {
                state.SkipWithError(("cannot decode " + f.string()).c_str());
                return;
            }
            pixels += static_cast<double>(texture->Width()) * texture->Height();
        }
    }
    Report(state, files);
    state.counters["megapixels"] = pixels / 1e6;
}
BENCHMARK(BM_DecodeUiTextures)->Unit(benchmark::kMillisecond);

// Baseline: the same files read into memory, not decoded.
void BM_ReadUiTextureFiles(benchmark::State& state) {
    const auto files = UiPictures();
    for (auto _ : state) {
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(data.data());
        }
    }
    Report(state, files);
}
BENCHMARK(BM_ReadUiTextureFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
