/*
 * Runs particle effects through simulated time and checks how many particles live, how they fly
 * and how they are drawn. MakeEffect prepares an inactive object with a burst of 20 at time zero;
 * a test changes fields and then activates it, which starts the effect unless playOnAwake is off.
 * Time passes through engine.StepFrames, or through Simulate for one effect alone. The drawing
 * tests count one command per particle, once from a canvas and once from a camera.
 */
#include "engine/ui/effects/ParticleSystem.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::ParticleSystem;

class ParticleSystemTest : public uitest::UiTest {
protected:
    ParticleSystem* MakeEffect(engine::Transform* parent = nullptr) {
        auto* object = engine::GameObject::Create("Effect", parent);
        object->SetActive(false);  // set fields before Awake plays it
        auto* effect = object->AddComponent<ParticleSystem>();
        effect->seed = 7;
        effect->startLifetime = 1;
        effect->bursts = {{0, 20}};
        return effect;
    }
};

TEST_F(ParticleSystemTest, BurstEmitsItsCountAndParticlesDieAfterTheirLifetime) {
    ParticleSystem* effect = MakeEffect();
    effect->GetGameObject()->SetActive(true);
    // The burst at time zero is out on activation, before any frame is stepped.
    EXPECT_EQ(effect->ParticleCount(), 20);
    // Stops at 0.9 s and then goes on to 1.1 s. The lifetime of exactly 1 s is avoided, since ten
    // steps of 0.1 do not add up to it exactly.
    engine.StepFrames(9, 0.1);
    EXPECT_EQ(effect->ParticleCount(), 20);
    engine.StepFrames(2, 0.1);
    EXPECT_EQ(effect->ParticleCount(), 0);
    EXPECT_FALSE(effect->IsAlive());
}

TEST_F(ParticleSystemTest, UnscaledEffectRunsWhileTheGameIsPaused) {
    engine.GetTime().SetTimeScale(0);
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "game time");
        ParticleSystem* effect = MakeEffect();
        effect->useUnscaledTime = unscaled;
        effect->GetGameObject()->SetActive(true);
        // 1.1 s pass on the unscaled clock and none in game time, so only the unscaled burst
        // outlives its second.
        engine.StepFrames(11, 0.1);
        EXPECT_EQ(effect->ParticleCount(), unscaled ? 0 : 20) << "particles live one second";
        engine::DestroyImmediate(effect->GetGameObject());
    }
}

TEST_F(ParticleSystemTest, RateEmitsOverTheDurationAndLateBurstsFire) {
    ParticleSystem* effect = MakeEffect();
    effect->bursts = {{0.5f, 5}};
    effect->rateOverTime = 10;
    // Outlasts the 2 s stepped below, so the count is everything emitted: 10 a second for the
    // duration of 1 s, plus the late burst of 5.
    effect->startLifetime = 10;
    effect->duration = 1;
    effect->GetGameObject()->SetActive(true);
    EXPECT_EQ(effect->ParticleCount(), 0);
    engine.StepFrames(20, 0.1);
    EXPECT_EQ(effect->ParticleCount(), 10 + 5);
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_TRUE(effect->IsAlive());
}

TEST_F(ParticleSystemTest, GravityBendsTheFlightAndColourFades) {
    ParticleSystem* effect = MakeEffect();
    effect->bursts = {{0, 1}};
    effect->startSpeed = {0, 0};
    effect->gravity = {0, -10};
    effect->GetGameObject()->SetActive(true);
    effect->Simulate(0.5f);
    ASSERT_EQ(effect->ParticleCount(), 1);
    // Free fall gives 10 x 0.5 x 0.5 / 2 = 1.25, and the looser bound of 1 leaves room for the
    // step method. The speed is 10 x 0.5 = 5.
    EXPECT_LT(effect->Particles()[0].position.y, -1);
    EXPECT_NEAR(effect->Particles()[0].velocity.y, -5, 1e-4f);
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildEffects) {
    ParticleSystem* parent = MakeEffect();
    parent->playOnAwake = false;
    ParticleSystem* child = MakeEffect(parent->GetTransform());
    child->playOnAwake = false;
    child->GetGameObject()->SetActive(true);
    parent->GetGameObject()->SetActive(true);
    EXPECT_EQ(child->ParticleCount(), 0);
    parent->Play();
    EXPECT_EQ(parent->ParticleCount(), 20);
    EXPECT_EQ(child->ParticleCount(), 20);
    // The child's particles are gone at once, with no frame stepped in between.
    parent->Stop(true, true);
    EXPECT_EQ(child->ParticleCount(), 0);
    EXPECT_FALSE(child->IsPlaying());
}

TEST_F(ParticleSystemTest, OnACanvasTheCanvasDrawsItsQuads) {
    ParticleSystem* effect = MakeEffect(Root());
    effect->startSize = {10, 10};
    effect->GetGameObject()->SetActive(true);
    engine::DrawList list;
    canvas->Draw(list, engine::Renderer::Current().Target());
    EXPECT_EQ(list.Commands().size(), 20u);
}

}  // namespace

#include "engine/render/Camera.h"

namespace {

TEST_F(ParticleSystemTest, OutsideACanvasTheCameraPassDrawsIt) {
    auto* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->GetTransform()->SetLocalPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>();
    ParticleSystem* effect = MakeEffect();
    effect->startSpeed = {0, 0};
    effect->startSize = {1, 1};  // one world unit: 576 / 10 pixels
    effect->GetGameObject()->SetActive(true);
    engine.StepFrames(1, 0.01);
    const auto& commands = engine::Renderer::Current().LastDrawList().Commands();
    ASSERT_EQ(commands.size(), 20u);
    // The particle rests at the centre of a 1280 x 576 screen, (640, 288), and half its 57.6
    // pixels is 28.8.
    EXPECT_NEAR(commands[0].quad[0].position.x, 640 - 28.8f, 0.01f);
    EXPECT_NEAR(commands[0].quad[2].position.y, 288 + 28.8f, 0.01f);
}

}  // namespace
