/*
 * Checks the order of a component's hooks by having a recording component append tagged lines to
 * one shared list, which the tests compare with the expected sequence. Each test builds objects
 * under an engine on a manual clock and steps frames by hand, so hooks fire at known points. The
 * list outlives a single test, so the fixture empties it before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;
using engine::ManualClock;

std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    std::string tag = "r";

protected:
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Engine engine{std::make_unique<ManualClock>()};
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossFrames) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    engine.StepFrames(2, 0.1);
    // Start runs once, ahead of the first Update; the second frame adds only Update and
    // LateUpdate.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate",
                                                 "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefsReadNull) {
    GameObject* go = GameObject::Create("A");
    engine::Ref<Recorder> rec(go->AddComponent<Recorder>());
    engine::Ref<GameObject> ref(go);
    engine::Destroy(go);
    // Destroy has been called, but the frame has not ended, so the reference still reads as set.
    EXPECT_TRUE(ref);
    engine.StepFrames(1, 0.1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rec);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_EQ(g_calls.back(), "r.OnDestroy");
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    // Adding a component to an inactive object runs no hook.
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

}  // namespace
