// Skeletons: parse, then play each of the first few animations (looping and
// mixed into the next) for a second and a half, posing and collecting the
// drawn regions every step, as a level does.
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonLoader.h"
#include "tests/fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto result = engine::skeleton::SkeletonLoader::Parse(fuzz::AsText(data, size), "fuzz/skeleton/skeleton.json");
    if (!result.data) return 0;
    engine::skeleton::Skeleton skeleton(result.data);
    // A skin other than the default, when there is one, as a level may pick.
    if (result.data->skins.size() > 1) skeleton.SetSkin(result.data->skins.back()->Name());
    engine::skeleton::AnimationState state(result.data);
    int events = 0;
    state.AddEventListener([&events](auto&, const engine::skeleton::Event&) { ++events; });
    std::vector<engine::skeleton::RegionQuad> quads;
    size_t played = 0;
    for (const auto& animation : result.data->animations) {
        if (played++ == 3) break;
        if (auto* entry = state.SetAnimation(0, animation->Name(), played % 2 == 0)) entry->SetMixDuration(0.2f);
        for (int step = 0; step < 15; ++step) {
            state.Update(0.1f);
            state.Apply(skeleton);
            skeleton.UpdateWorldTransform();
            quads.clear();
            skeleton.CollectRegions(quads);
        }
    }
    return 0;
}
