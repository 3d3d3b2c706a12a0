// Numbers content gives components are checked against the range the
// component can work with when the template is read: a camera of size 0 made
// the renderer ask for terabytes, a font size of 2e9 the rasteriser.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/effects/ParticleSystem.h"

namespace {

// One component written with a single bad field, and the piece of the error message expected for
// it. The message is searched for this piece, so a case may leave out the limits and name only the
// field and the number.
struct RangeCase {
    const char* component;  // a component with one bad field, as in a template
    const char* error;
};

TEST(FieldRange, ANumberOutsideItsRangeIsAnErrorAndTheFieldKeepsItsValue) {
    // A number is reported in the form it was parsed: 2e9 is a floating value and comes back as
    // 2000000000.0, while 2000000000 is an integer and keeps its digits. For an array the message
    // shows the whole of it, [0,576], though only the 0 is out of range.
    const RangeCase cases[] = {
        {R"({"type": "engine::Camera", "orthographicSize": 0})",
         "engine::Camera.orthographicSize: number 0 is outside the range 0.001 to 100000"},
        {R"({"type": "engine::Camera", "size": -5})", "engine::Camera.size: number -5 is outside"},
        {R"({"type": "engine::ui::Canvas", "referenceResolution": [0, 576]})",
         "engine::ui::Canvas.referenceResolution: array [0,576] is outside the range 1 to 100000"},
        {R"({"type": "engine::ui::Canvas", "matchWidthOrHeight": 2})", "matchWidthOrHeight: number 2 is outside"},
        {R"({"type": "engine::ui::Text", "fontSize": 2e9})",
         "engine::ui::Text.fontSize: number 2000000000.0 is outside the range 1 to 500"},
        {R"({"type": "engine::ui::Text", "fontSize": -16})",
         "engine::ui::Text.fontSize: number -16 is outside the range 1 to 500"},
        {R"({"type": "engine::ParticleSystem", "maxParticles": -1})", "engine::ParticleSystem.maxParticles: number -1"},
        {R"({"type": "engine::ParticleSystem", "maxParticles": 2000000000})",
         "maxParticles: number 2000000000 is outside"},
        {R"({"type": "engine::ParticleSystem", "bursts": [{"time": 0, "count": -3}]})", "bursts[0].count: number -3"},
        {R"({"type": "engine::ParticleSystem", "duration": 1e30})", "engine::ParticleSystem.duration: number 1e+30"},
        {R"({"type": "engine::ui::GridLayoutGroup", "constraintCount": 0})",
         "engine::ui::GridLayoutGroup.constraintCount: number 0 is outside the range 1 to 1000"},
    };
    for (const RangeCase& c : cases) {
        // A new engine for each case, on a clock that moves only by hand. The log capture opens
        // after it, so the errors counted below come from reading and instantiating the template
        // and not from starting the engine.
        engine::Engine engine{std::make_unique<engine::ManualClock>()};
        engine::ScopedLogCapture log;
        auto node = nlohmann::json::parse(R"({"name": "Thing", "transform": {"type": "engine::ui::RectTransform"}})");
        node["components"] = nlohmann::json::array({nlohmann::json::parse(c.component)});
        engine::GameObject* object = engine::Instantiate(*engine::Template::FromJson(node, "thing.json"));
        ASSERT_NE(object, nullptr) << c.component;
        auto errors = log->Messages(engine::LogLevel::Error);
        // Exactly one error: the bad field must be neither passed over nor reported twice, and the
        // rest of the node must raise nothing. The index below also relies on this count.
        ASSERT_EQ(errors.size(), 1u) << c.component << "\n" << testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // Only the branch of the component the case added runs. The object must still be made,
        // with the field at the value it has when a template says nothing: 5 here. A
        // GridLayoutGroup matches no branch and is judged by its message alone.
        if (auto* camera = object->GetComponent<engine::Camera>()) {
            EXPECT_FLOAT_EQ(camera->orthographicSize, 5);
        }
        if (auto* canvas = object->GetComponent<engine::ui::Canvas>()) {
            EXPECT_EQ(canvas->referenceResolution, engine::Vector2(1280, 576));
        }
        if (auto* text = object->GetComponent<engine::ui::Text>()) {
            EXPECT_EQ(text->fontSize, 24);
        }
        // The cases with a bad burst count or duration come here too, and show that another
        // field's error leaves maxParticles at 1000.
        if (auto* particles = object->GetComponent<engine::ParticleSystem>()) {
            EXPECT_EQ(particles->maxParticles, 1000);
        }
    }
}

}  // namespace
