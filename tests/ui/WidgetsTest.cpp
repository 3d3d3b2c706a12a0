/*
 * Exercises a two-position switch and a component that hides other objects while it is active. The
 * switch fixture boots an app with a single sound, builds the switch from the JSON template, gives
 * it sprites and records every state it raises. The tests then drive it through its owner's call,
 * its button or its activation, and read back the knob, the sprites, the recorded states and the
 * busy sound sources. The toggle test needs no app, only an engine on a manual clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/GameAudioSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "services/audio/SoundService.h"
#include "tests/ui/ViewsTestSupport.h"
#include "ui/ObjectsToggle.h"
#include "ui/Switcher.h"

namespace ui {
namespace {

// A switch 120 wide with its knob (40 wide) and the two knob positions.
const char* SWITCH = R"({
  "name": "Switch",
  "transform": { "type": "engine::ui::RectTransform", "sizeDelta": [120, 48] },
  "components": [
    { "type": "engine::ui::Image", "color": "808080" },
    { "type": "engine::ui::Button" },
    { "type": "ui::Switcher", "leftTransform": "Left", "rightTransform": "Right", "buttonTransform": "Knob",
      "buttonImage": "Knob", "bgImage": "Track", "leftColor": "FF0000", "rightColor": "00FF00" }
  ],
  "children": [
    { "name": "Track", "transform": { "type": "engine::ui::RectTransform", "sizeDelta": [100, 20] },
      "components": [ { "type": "engine::ui::Image" } ] },
    { "name": "Left", "transform": { "type": "engine::ui::RectTransform", "anchoredPosition": [-36, 0] } },
    { "name": "Right", "transform": { "type": "engine::ui::RectTransform", "anchoredPosition": [36, 0] } },
    { "name": "Knob", "transform": { "type": "engine::ui::RectTransform", "sizeDelta": [40, 30] },
      "components": [ { "type": "engine::ui::Image" } ] }
  ]
})";

// A plain square in one grey shade; the fixture gives each of the four sprite roles its own
// sprite, so a mixed-up role shows in a comparison.
std::shared_ptr<engine::Sprite> Solid(uint8_t shade) {
    return engine::Sprite::Create(engine::Texture::Solid(4, 4, shade, shade, shade));
}

class SwitcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto audio = std::make_shared<core::GameAudioSettings>();
        // The clip holds only silence; its name is what matters, since the press test looks for
        // "swipe" among the busy sources.
        audio->soundsList.push_back({core::SoundType::SwipeWindow,
                                     engine::AudioClip::FromSamples("swipe", std::vector<float>(800, 0.f), 1, 8000)});
        harness =
            std::make_unique<fabula_testing::AppHarness>(fabula_testing::AppHarness::Options{.settings = {audio}});
        // The sound service is fetched from the app, so the app has to be running first.
        harness->StepUntilRunning();
        sound = dynamic_cast<services::audio::SoundService*>(core::App::Get<services::audio::ISoundService>());
        object = engine::Instantiate(*engine::Template::FromJson(nlohmann::json::parse(SWITCH), "test:Switch"));
        switcher = object->GetComponent<Switcher>();
        // The template names the transforms, images and colours but no sprites, so these are
        // assigned once the component exists.
        switcher->onSprite = onSprite;
        switcher->offSprite = offSprite;
        switcher->handlerOnSprite = knobOn;
        switcher->handlerOffSprite = knobOff;
        // The vector shows both how often the event was raised and with which states, so an empty
        // one proves silence.
        switcher->onChangeState.AddListener([this](bool state) { raised.push_back(state); });
    }

    engine::ui::RectTransform* Rect(const char* path) const {
        return dynamic_cast<engine::ui::RectTransform*>(object->GetTransform()->Find(path));
    }
    // The path must lead to a child that carries an image, which in this template means Knob or
    // Track.
    engine::ui::Image* ImageAt(const char* path) const {
        return Rect(path)->GetGameObject()->GetComponent<engine::ui::Image>();
    }
    size_t SoundsPlaying() const { return sound->BusySources().size(); }

    std::unique_ptr<fabula_testing::AppHarness> harness;
    // This and the two pointers below are borrowed from the app and its scene, and hold only while
    // the harness lives.
    services::audio::SoundService* sound = nullptr;
    engine::GameObject* object = nullptr;
    Switcher* switcher = nullptr;
    std::vector<bool> raised;
    std::shared_ptr<engine::Sprite> onSprite = Solid(200), offSprite = Solid(50), knobOn = Solid(255),
                                    knobOff = Solid(0);
};

// SetState moves the knob and swaps the sprites but raises no event and plays no sound; a press
// does the same visual work and adds exactly one event and one sound.
TEST_F(SwitcherTest, AnOwnerSetsTheStateSilentlyAndAPressFlipsItAloud) {
    switcher->SetState(true);
    EXPECT_TRUE(switcher->State());
    EXPECT_EQ(Rect("Knob")->LocalPosition(), Rect("Right")->LocalPosition());
    EXPECT_EQ(ImageAt("Knob")->sprite, knobOn);
    EXPECT_EQ(ImageAt("Track")->sprite, onSprite);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(SoundsPlaying(), 0u);

    // The button sits on the same object as the switch, so this takes the route of a real press
    // instead of calling the switch directly.
    object->GetComponent<engine::ui::Button>()->Press();
    EXPECT_FALSE(switcher->State());
    EXPECT_EQ(raised, std::vector<bool>{false});
    EXPECT_EQ(Rect("Knob")->LocalPosition(), Rect("Left")->LocalPosition());
    EXPECT_EQ(ImageAt("Knob")->sprite, knobOff);
    EXPECT_EQ(ImageAt("Track")->sprite, offSprite);
    ASSERT_EQ(SoundsPlaying(), 1u);
    EXPECT_EQ(sound->BusySources().front()->Clip()->Name(), "swipe");
    EXPECT_EQ(sound->BusySources().front()->pitch, 1.0f);
    // The knob is square, as wide as the template made it.
    EXPECT_EQ(Rect("Knob")->Size(), engine::Vector2(40, 40));
}

// Off takes leftColor (red) and on takes rightColor (green), but only while useColor is set;
// otherwise the image on the switch itself stays grey.
TEST_F(SwitcherTest, TheOwnImageTakesTheStateColourOnlyWithUseColor) {
    struct Case {
        bool useColor;
        bool state;
        engine::Color expected;
    } cases[] = {
        {false, false, engine::Color::Gray()},
        {false, true, engine::Color::Gray()},
        {true, false, engine::Color::Red()},
        {true, true, engine::Color::Green()},
    };
    auto* own = object->GetComponent<engine::ui::Image>();
    for (const auto& c : cases) {
        // Back to grey before each case, so a colour left by the previous one cannot pass for a
        // result.
        own->color = engine::Color::Gray();
        switcher->useColor = c.useColor;
        switcher->SetState(c.state);
        // Red and green channels are enough to tell the three expected colours apart.
        EXPECT_NEAR(own->color.r, c.expected.r, 0.01f) << c.useColor << c.state;
        EXPECT_NEAR(own->color.g, c.expected.g, 0.01f) << c.useColor << c.state;
    }
}

TEST_F(SwitcherTest, BecomingActiveStartsOffAndForgetsTheExternalKnob) {
    auto* outside = engine::GameObject::CreateWith<engine::ui::RectTransform>("Outside", object->GetTransform());
    auto* outsideImage = outside->AddComponent<engine::ui::Image>();
    outsideImage->sprite = Solid(128);
    dynamic_cast<engine::ui::RectTransform*>(outside->GetTransform())->SetSizeDelta({64, 24});
    switcher->SetExternal(dynamic_cast<engine::ui::RectTransform*>(outside->GetTransform()), outsideImage);
    EXPECT_EQ(ImageAt("Knob")->sprite, outsideImage->sprite);
    // An external knob lends its exact size, 64 by 24, and is not squared like the switch's own
    // knob.
    EXPECT_EQ(Rect("Knob")->Size(), engine::Vector2(64, 24));

    switcher->SetState(true);
    // Going inactive and active again is what triggers the return to the default state.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FALSE(switcher->State());
    // The outside image still exists here, so an empty reference means that the switch let go of
    // it.
    EXPECT_FALSE(switcher->externalImage);
    EXPECT_EQ(ImageAt("Knob")->sprite, knobOff);

    // With this flag the same round trip keeps the state that was set, and still raises nothing.
    switcher->notUseDefaultState = true;
    switcher->SetState(true);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(switcher->State());
    EXPECT_TRUE(raised.empty());
}

// The destroyed object stands between two living ones, so hiding B proves that the loop passes
// over the gap and does not stop there.
TEST(ObjectsToggleTest, HidesItsObjectsWhileActiveAndSkipsAbsentOnes) {
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    auto* a = engine::GameObject::Create("A");
    auto* gone = engine::GameObject::Create("Gone");
    auto* b = engine::GameObject::Create("B");
    auto* owner = engine::GameObject::Create("Toggle");
    // Inactive before the component is added, so that the toggle does not act until its list is
    // filled and the test activates it.
    owner->SetActive(false);
    auto* toggle = owner->AddComponent<ObjectsToggle>();
    toggle->ToggleObjects = {a, gone, b};
    engine::DestroyImmediate(gone);

    owner->SetActive(true);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    owner->SetActive(false);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
}

}  // namespace
}  // namespace ui
