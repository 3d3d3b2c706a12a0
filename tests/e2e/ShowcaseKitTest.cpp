// End to end: the showcase's kit page on the offscreen renderer, as a person
// opening `fabula-showcase --page kit` would see it — every picture found,
// every character posed, nothing logged as wrong, the same page at 2x.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/TrackEntry.h"
#include "engine/ui/Image.h"

namespace {

constexpr double DT = 1.0 / 60;

struct KitPage {
    explicit KitPage(int width, int height) {
        engine::Resources::SetRoot(FABULA_SOURCE_DIR "/content");
        opened = renderer.Open(engine::RenderMode::Offscreen, width, height);
        engine.Scenes().SetBuildList({"scenes/ShowcaseKit"});
        engine.Boot(0);
        engine.StepFrames(30, DT);
    }
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::Renderer& renderer = engine.Extension<engine::Renderer>();
    bool opened = false;
};

bool Greenish(engine::Color c) {
    return c.g > c.r + 0.1f && c.g > c.b + 0.1f;
}

TEST(ShowcaseKitTest, EveryPictureAndPoseIsThereAndNothingComplains) {
    engine::ScopedLogCapture log;
    KitPage page(1280, 576);
    ASSERT_TRUE(page.opened);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u) << log->Messages(engine::LogLevel::Error).front();
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 0u) << log->Messages(engine::LogLevel::Warning).front();

    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    auto images = canvas->GetComponentsInChildren<engine::ui::Image>();
    EXPECT_GT(images.size(), 40u);
    for (auto* image : images) EXPECT_TRUE(image->sprite) << image->GetGameObject()->Name() << " has no picture";

    // One actor of each character, holding the pose or playing the loop it was given.
    int actors = 0;
    for (const char* name : {"Kid waving", "Mum carrying", "Grandpa sit", "Cat walking"}) {
        engine::GameObject* actor = engine::GameObject::Find(name);
        ASSERT_NE(actor, nullptr) << name;
        auto* animation = actor->GetComponent<engine::skeleton::SkeletonAnimation>();
        ASSERT_NE(animation, nullptr);
        ASSERT_NE(animation->State()->GetCurrent(0), nullptr) << name;
        EXPECT_EQ(std::string(name).substr(std::string(name).find(' ') + 1),
                  animation->State()->GetCurrent(0)->GetAnimation().Name());
        ++actors;
    }
    EXPECT_EQ(actors, 4);
}

TEST(ShowcaseKitTest, TheLayoutIsTheSameAtTwiceTheReference) {
    // The primary button's face (left of its label) is green at the reference and at 2x.
    engine::Color small, big;
    {
        KitPage reference(1280, 576);
        ASSERT_TRUE(reference.opened);
        small = reference.renderer.ReadPixel(40, 114);
    }
    {
        KitPage doubled(2560, 1152);
        ASSERT_TRUE(doubled.opened);
        big = doubled.renderer.ReadPixel(80, 228);
    }
    EXPECT_TRUE(Greenish(small));
    EXPECT_TRUE(Greenish(big));
    EXPECT_NEAR(big.g, small.g, 0.08f);
}

}  // namespace
