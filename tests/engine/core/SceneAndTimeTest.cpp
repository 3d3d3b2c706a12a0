/*
 * Exercises scene loading, time values and parenting on an engine stepped by hand. The scene tests
 * set the resource root and a two-entry build list before Boot, because scenes are chosen by their
 * index in that list; loads asked for after Boot finish as frames are stepped. Startup hooks are
 * registered on the Engine class rather than on one engine, so the scene fixture clears them on
 * teardown to keep them out of the next test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

using namespace engine;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(std::filesystem::path(FABULA_SOURCE_DIR) / "tests/engine/core/data");
        // The position in this list is the index that Boot and LoadScene take: 0 is First, 1 is
        // Second.
        engine.Scenes().SetBuildList({"scenes/First", "scenes/Second"});
    }
    void TearDown() override { Engine::ClearBeforeSceneLoadHooks(); }
    Engine engine{std::make_unique<ManualClock>()};
};

TEST_F(SceneTest, StartupHooksRunBeforeTheFirstSceneAndPersistentObjectsSurviveLoads) {
    std::vector<std::string> seen;
    Engine::RegisterBeforeSceneLoad([&] {
        seen.push_back(GameObject::Find("FirstRoot") ? "scene already there" : "before scene");
        GameObject* app = GameObject::Create("App");
        DontDestroyOnLoad(app);
    });
    engine.Boot(0);
    EXPECT_EQ(seen, std::vector<std::string>{"before scene"});
    EXPECT_NE(GameObject::Find("FirstRoot/Child"), nullptr);

    // Both references are taken before the load, so afterwards they show which object outlived it:
    // App was marked persistent, FirstRoot was not.
    Ref<GameObject> app(GameObject::Find("App"));
    Ref<GameObject> first(GameObject::Find("FirstRoot"));
    int loadedIndex = -1;
    engine.Scenes().AddSceneLoadedListener([&](int index) { loadedIndex = index; });
    engine.Scenes().LoadScene(1);
    EXPECT_TRUE(first);  // the load waits for the end of the frame
    engine.StepFrames(1, 0.1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(app);
    EXPECT_EQ(loadedIndex, 1);
    EXPECT_EQ(engine.Scenes().ActiveSceneIndex(), 1);
    EXPECT_NE(GameObject::Find("Other"), nullptr);
}

TEST_F(SceneTest, AsyncLoadReportsProgressThenCompletes) {
    engine.Boot(0);
    auto op = engine.Scenes().LoadSceneAsync(1);
    EXPECT_FALSE(op->IsDone());
    engine.StepFrames(1, 0.1);
    EXPECT_FALSE(op->IsDone());
    // The load spans two frames: past half after the first, done after the second.
    EXPECT_GT(op->Progress(), 0.5f);
    engine.StepFrames(1, 0.1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(engine.Scenes().ActiveSceneIndex(), 1);
    auto release = engine.Scenes().UnloadUnusedAssets();
    engine.StepFrames(1, 0.1);
    EXPECT_TRUE(release->IsDone());
}

TEST_F(SceneTest, AHookMayAskForAnotherStartScene) {
    Engine::RegisterBeforeSceneLoad([] { Engine::Current().Scenes().LoadScene(0); });
    engine.Boot(1);
    // The hook's request wins over the index given to Boot.
    EXPECT_EQ(engine.Scenes().ActiveSceneIndex(), 0);
    EXPECT_NE(GameObject::Find("FirstRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("SecondRoot"), nullptr);
}

TEST(TimeTest, ScaledClampedAndRealTime) {
    Engine engine(std::make_unique<ManualClock>());
    auto& time = engine.GetTime();
    engine.StepFrames(1, 0.05);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.05f);
    time.SetTimeScale(0);
    engine.StepFrames(1, 0.05);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 0.05f);
    time.SetTimeScale(1);
    engine.StepFrames(1, 600);  // the app was suspended for ten minutes
    // The delta is capped at 0.1, while real time counts the whole gap: 0.05 + 0.05 + 600 = 600.1.
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.1f);
    EXPECT_NEAR(time.RealtimeSinceStartup(), 600.1, 1e-6);
    // Game time sums the scaled, capped deltas: 0.05 + 0 + 0.1.
    EXPECT_NEAR(time.GameTime(), 0.15, 1e-6);
    EXPECT_EQ(time.FrameCount(), 3u);
}

TEST(HierarchyTest, SetParentKeepsWorldPositionAndFindSeesInactiveOnlyWhenAsked) {
    Engine engine(std::make_unique<ManualClock>());
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->GetTransform()->SetLocalPosition({5, 0, 0});
    a->GetTransform()->SetLocalRotation(90);
    b->GetTransform()->SetLocalPosition({5, 3, 0});
    b->GetTransform()->SetParent(a->GetTransform(), true);
    EXPECT_TRUE(ApproximatelyEqual(b->GetTransform()->Position(), {5, 3, 0}, 1e-4f));
    // B lies (0, 3, 0) from A in the world; A is turned by 90 degrees, so that offset runs along
    // A's own x axis.
    EXPECT_TRUE(ApproximatelyEqual(b->GetTransform()->LocalPosition(), {3, 0, 0}, 1e-4f));
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(GameObject::Find("B", true), b);
    EXPECT_EQ(GameObject::Find("A/B", true), b);
    a->SetActive(false);
    b->SetActive(true);
    // B's own flag is on again, but its inactive parent keeps it inactive.
    EXPECT_FALSE(b->ActiveInHierarchy());
    // Parenting under one's own child is refused.
    ScopedLogCapture capture;
    a->GetTransform()->SetParent(b->GetTransform());
    EXPECT_EQ(a->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "own descendant"));
}

}  // namespace
