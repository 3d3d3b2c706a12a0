// Per-frame cost of a skeleton (Update + Apply + world transforms) and the
// cost of loading one, on a generated 60-bone skeleton with rotate, translate
// and scale keys on every bone. The world-transform-only figure is the
// baseline the full frame is compared with.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Format.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonLoader.h"

namespace {

using namespace engine::skeleton;

constexpr int BONES = 60;

// A tree of bones (each parented to bone (i - 1) / 3), one slot with a
// region per bone, and `animations` animations keying every bone with
// Bézier rotate, translate and scale curves over 2 s.
std::string GenerateSkeleton(int animations) {
    std::string json = "{\"bones\":[{\"name\":\"b0\"}";
    for (int i = 1; i < BONES; ++i)
        json += engine::Format(",{{\"name\":\"b{0}\",\"parent\":\"b{1}\",\"x\":10,\"rotation\":{2}}}", i, (i - 1) / 3,
                               i % 7 * 5);
    json += "],\"slots\":[";
    for (int i = 0; i < BONES; ++i)
        json += engine::Format("{0}{{\"name\":\"s{1}\",\"bone\":\"b{1}\",\"attachment\":\"r\"}}", i ? "," : "", i);
    json += "],\"skins\":[{\"name\":\"default\",\"attachments\":{";
    for (int i = 0; i < BONES; ++i)
        json += engine::Format("{0}\"s{1}\":{{\"r\":{{\"width\":20,\"height\":8}}}}", i ? "," : "", i);
    json += "}}],\"events\":{\"tick\":{}},\"animations\":{";
    for (int a = 0; a < animations; ++a) {
        json += engine::Format("{0}\"anim{1}\":{{\"events\":[{{\"time\":1,\"name\":\"tick\"}}],\"bones\":{{",
                               a ? "," : "", a);
        for (int i = 0; i < BONES; ++i) {
            json += engine::Format(
                "{0}\"b{1}\":{{"
                "\"rotate\":[{{\"value\":0,\"curve\":[0.3,0,0.7,{2}]}},{{\"time\":1,\"value\":{2},\"curve\":[1.3,{2},1."
                "7,0]}},{{\"time\":2,\"value\":0}}],"
                "\"translate\":[{{\"x\":0,\"y\":0}},{{\"time\":1,\"x\":3,\"y\":-2}},{{\"time\":2,\"x\":0,\"y\":0}}],"
                "\"scale\":[{{\"x\":1,\"y\":1,\"curve\":\"stepped\"}},{{\"time\":1,\"x\":1.1,\"y\":0.9}},{{\"time\":2,"
                "\"x\":1,\"y\":1}}]}}",
                i ? "," : "", i, 10 + (i + a) % 20);
        }
        json += "}}";
    }
    json += "}}";
    return json;
}

std::shared_ptr<SkeletonData> Generated(int animations) {
    return SkeletonLoader::Parse(GenerateSkeleton(animations), "bench/generated.json").data;
}

void BM_WorldTransformOnly(benchmark::State& st) {
    auto data = Generated(1);
    Skeleton skeleton(data);
    for (auto _ : st) {
        skeleton.UpdateWorldTransform();
        benchmark::DoNotOptimize(skeleton.Bones()[BONES - 1].WorldX());
    }
    st.counters["ns_per_bone"] = benchmark::Counter(static_cast<double>(st.iterations()) * BONES,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldTransformOnly)->Unit(benchmark::kNanosecond);

// One frame: advance, pose and world transforms, at 60 fps.
void BM_Frame(benchmark::State& st) {
    auto data = Generated(2);
    Skeleton skeleton(data);
    AnimationState state(data);
    state.SetAnimation(0, "anim0", true);
    const bool mixing = st.range(0) != 0;
    int frame = 0;
    for (auto _ : st) {
        // Every 2 s switch animation; with mixing on, the first 0.2 s of each
        // span is a cross-fade (two poses per frame).
        if (mixing && ++frame % 120 == 0)
            state.SetAnimation(0, frame / 120 % 2 ? "anim1" : "anim0", true)->SetMixDuration(0.2f);
        state.Update(1.0f / 60);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
        benchmark::DoNotOptimize(skeleton.Bones()[BONES - 1].WorldX());
    }
    st.counters["ns_per_bone"] = benchmark::Counter(static_cast<double>(st.iterations()) * BONES,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->ArgName("mixing")->Unit(benchmark::kNanosecond);

// Collecting the draw list (corners, colours) after a frame.
void BM_CollectRegions(benchmark::State& st) {
    auto data = Generated(1);
    Skeleton skeleton(data);
    skeleton.UpdateWorldTransform();
    std::vector<RegionQuad> quads;
    for (auto _ : st) {
        skeleton.CollectRegions(quads);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_CollectRegions)->Unit(benchmark::kNanosecond);

// Parsing a 60-bone skeleton with 10 animations from text.
void BM_Load(benchmark::State& st) {
    std::string json = GenerateSkeleton(10);
    for (auto _ : st) {
        auto result = SkeletonLoader::Parse(json, "bench/generated.json");
        if (!result.data) st.SkipWithError("generated skeleton failed to load");
        benchmark::DoNotOptimize(result.data.get());
    }
    st.counters["json_kb"] = static_cast<double>(json.size()) / 1024.0;
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
