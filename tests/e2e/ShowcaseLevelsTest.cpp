// End to end: the showcase's levels page on the offscreen renderer, as a person
// opening `fabula-showcase --page levels` would see it — every level of
// content-src/levels playing its intro in the first of its tiles, with its
// pictures found and nothing logged as wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/TrackEntry.h"

namespace {

constexpr double DT = 1.0 / 60;

std::vector<std::string> LevelSources() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FABULA_SOURCE_DIR "/content-src/levels"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ShowcaseLevelsTest, EveryLevelPlaysItsIntroWithItsPicturesAndNothingComplains) {
    engine::ScopedLogCapture log;
    engine::Resources::SetRoot(FABULA_SOURCE_DIR "/content");
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::Renderer& renderer = engine.Extension<engine::Renderer>();
    ASSERT_TRUE(renderer.Open(engine::RenderMode::Offscreen, 1280, 576));
    engine.Scenes().SetBuildList({"scenes/ShowcaseLevels"});
    engine.Boot(0);
    engine.StepFrames(60, DT);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u) << log->Messages(engine::LogLevel::Error).front();
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 0u) << log->Messages(engine::LogLevel::Warning).front();

    const std::vector<std::string> levels = LevelSources();
    ASSERT_GE(levels.size(), 2u);
    const engine::Color page{0x2E / 255.0f, 0x36 / 255.0f, 0x50 / 255.0f, 1};
    for (size_t row = 0; row < levels.size(); ++row) {
        SCOPED_TRACE(levels[row]);
        engine::GameObject* tile = engine::GameObject::Find(levels[row] + " stage1Intro");
        ASSERT_NE(tile, nullptr);
        auto* animation = tile->GetComponent<engine::skeleton::SkeletonAnimation>();
        ASSERT_NE(animation, nullptr);
        const engine::skeleton::TrackEntry* entry = animation->State()->GetCurrent(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetAnimation().Name(), "stage1Intro");
        EXPECT_GT(entry->TrackTime(), 0.9) << "a second in, the intro is playing";
        // A quarter of the way down the tile, the level's background shows, not the page behind it. The
        // tile's object stands on the floor line of its shrunk 20:9 scene; the camera is 10 units high.
        const engine::Vector3 at = tile->GetTransform()->Position();
        const float scale = tile->GetTransform()->LocalScale().y;
        const float pixelsPerUnit = 576.0f / 10;
        const float floorLine = -5 + 146 / pixelsPerUnit;
        const float tileTop = at.y - floorLine * scale + 5 * scale;
        const int x = static_cast<int>(std::lround(1280 / 2 + at.x * pixelsPerUnit));
        const int y = static_cast<int>(std::lround(576 / 2 - (tileTop - 2.5f * scale) * pixelsPerUnit));
        engine::Color c = renderer.ReadPixel(x, y);
        EXPECT_GT(std::abs(c.r - page.r) + std::abs(c.g - page.g) + std::abs(c.b - page.b), 0.2f);
    }
}

}  // namespace
