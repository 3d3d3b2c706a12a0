/*
 * Builds object trees from JSON templates and checks what the components end up holding, and when.
 * Two test components, a record and an enum are registered with the names that the JSON uses; the
 * tests then make a template from inline text and instantiate it. Instantiation creates the
 * objects and fills fields and references before Awake runs on active ones, and it collects errors
 * in a report instead of giving up. A static list of Awake calls is shared by all probes and
 * cleared before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace templatetest {

enum class Mood { Calm, Angry };

struct Reward {
    int coins = 0;
    std::string label;
};

class Panel : public engine::Component {};

// Records what it saw when its creation hook ran, to prove fields and references come first.
class Probe : public engine::Component {
public:
    // These fields span scalars, text, an enum, math types, a list of records, references into the
    // tree and another template, so one JSON object can exercise all those conversions.
    int count = 0;
    float speed = 0;
    std::string title;
    Mood mood = Mood::Calm;
    engine::Vector3 offset;
    engine::Color tint;
    std::vector<Reward> rewards;
    engine::Ref<Panel> panel;
    engine::Ref<engine::GameObject> target;
    // Looked up by resource path, unlike the two references above, which are paths inside the
    // template's own tree.
    std::shared_ptr<engine::Template> spawn;

    bool panelSetAtAwake = false;
    // Static so that one list shows the order across several probes.
    static inline std::vector<std::string> awakeOrder;

protected:
    void Awake() override {
        // Has to be sampled inside the hook: once Instantiate has returned, a test could no longer
        // tell whether the reference was set before or after Awake.
        panelSetAtAwake = static_cast<bool>(panel);
        awakeOrder.push_back(Name());
    }
};

}  // namespace templatetest

// The strings are the spellings JSON may use; another one is reported along with this list of
// known names.
FABULA_ENUM(templatetest::Mood, {{"Calm", templatetest::Mood::Calm}, {"Angry", templatetest::Mood::Angry}});
FABULA_RECORD(templatetest::Reward, {
    field("coins", &templatetest::Reward::coins);
    field("label", &templatetest::Reward::label);
});
// Has no fields, but still needs registering so that "type": "Panel" can be found.
FABULA_COMPONENT(templatetest::Panel, {});
// The keys listed here are the ones a template may set; one that is not listed, such as "bogus"
// below, is reported as an unknown field. JSON names the type "Probe", while error messages print
// it with its namespace.
FABULA_COMPONENT(templatetest::Probe, {
    field("count", &templatetest::Probe::count);
    field("speed", &templatetest::Probe::speed);
    field("title", &templatetest::Probe::title);
    field("mood", &templatetest::Probe::mood);
    field("offset", &templatetest::Probe::offset);
    field("tint", &templatetest::Probe::tint);
    field("rewards", &templatetest::Probe::rewards);
    field("panel", &templatetest::Probe::panel);
    field("target", &templatetest::Probe::target);
    field("spawn", &templatetest::Probe::spawn);
});

namespace templatetest {
namespace {

using engine::GameObject;
using nlohmann::json;

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override { Probe::awakeOrder.clear(); }
    // The name passed here becomes the prefix of error messages. The JSON is already parsed when
    // the template receives it, so these errors carry no line or column, unlike those from
    // FromText.
    std::shared_ptr<engine::Template> Make(const char* text) {
        return engine::Template::FromJson(json::parse(text), "test.json");
    }
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
};

TEST_F(TemplateTest, FieldsAndReferencesAreSetBeforeAnyCreationHook) {
    // The probe sits on the root and points at "Body" and "Body/Panel", objects further down the
    // tree, so its references can be filled only once those children exist, yet still before its
    // Awake.
    auto tmpl = Make(R"({
      "name": "Root",
      "components": [ { "type": "Probe", "count": 3, "speed": 1.5, "title": "Привет", "mood": "Angry",
                        "offset": [1, 2], "tint": "FF000080",
                        "rewards": [ { "coins": 5, "label": "a" }, { "coins": 7 } ],
                        "panel": "Body/Panel", "target": "Body" } ],
      "children": [ { "name": "Body", "children": [ { "name": "Panel", "components": [ { "type": "Panel" } ] } ] } ]
    })");
    GameObject* root = engine::Instantiate(*tmpl);
    ASSERT_NE(root, nullptr);
    auto* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 3);
    EXPECT_FLOAT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->title, "Привет");
    EXPECT_EQ(probe->mood, Mood::Angry);
    // Two numbers were given, so z stays 0.
    EXPECT_EQ(probe->offset, engine::Vector3(1, 2, 0));
    // The last two hex digits are alpha: 80 is 128, giving 128 / 255, about 0.502.
    EXPECT_NEAR(probe->tint.a, 128 / 255.0f, 1e-6);
    ASSERT_EQ(probe->rewards.size(), 2u);
    // The second record leaves out its label, which does not stop it from being read.
    EXPECT_EQ(probe->rewards[1].coins, 7);
    EXPECT_TRUE(probe->panelSetAtAwake);
    EXPECT_EQ(probe->target.Get(), root->GetTransform()->Find("Body")->GetGameObject());
}

TEST_F(TemplateTest, EachInstanceIsIndependent) {
    auto tmpl = Make(R"({ "name": "Root", "components": [ { "type": "Probe", "panel": "P" } ],
                          "children": [ { "name": "P", "components": [ { "type": "Panel" } ] } ] })");
    GameObject* a = engine::Instantiate(*tmpl);
    GameObject* b = engine::Instantiate(*tmpl);
    ASSERT_NE(a, b);
    // The panel sits on "P", so the parent of that object must be this instance's own root. A
    // reference shared between copies would fail one of the two checks.
    EXPECT_EQ(a->GetComponent<Probe>()->panel->GetGameObject()->GetTransform()->Parent(), a->GetTransform());
    EXPECT_EQ(b->GetComponent<Probe>()->panel->GetGameObject()->GetTransform()->Parent(), b->GetTransform());
}

TEST_F(TemplateTest, InactiveObjectsGetNoHooksUntilActivated) {
    auto tmpl = Make(R"({ "name": "Root", "components": [ { "type": "Probe" } ],
                          "children": [ { "name": "Hidden", "active": false, "components": [ { "type": "Probe" } ] } ] })");
    GameObject* root = engine::Instantiate(*tmpl);
    // Hidden has been built along with the root, but its Awake waits for activation.
    EXPECT_EQ(Probe::awakeOrder, std::vector<std::string>{"Root"});
    root->GetTransform()->Find("Hidden")->GetGameObject()->SetActive(true);
    EXPECT_EQ(Probe::awakeOrder, (std::vector<std::string>{"Root", "Hidden"}));
}

TEST_F(TemplateTest, ParentAndWorldPositionStays) {
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetLocalPosition({10, 0, 0});
    auto tmpl = Make(R"({ "name": "Child", "transform": { "position": [1, 0, 0] } })");
    GameObject* local = engine::Instantiate(*tmpl, parent->GetTransform(), false);
    GameObject* world = engine::Instantiate(*tmpl, parent->GetTransform(), true);
    // With false, the template's position is taken as local, 10 + 1 = 11; with true, it is kept as
    // the world position, 1.
    EXPECT_TRUE(engine::ApproximatelyEqual(local->GetTransform()->Position(), {11, 0, 0}));
    EXPECT_TRUE(engine::ApproximatelyEqual(world->GetTransform()->Position(), {1, 0, 0}));
}

TEST_F(TemplateTest, ErrorsNameFileObjectPathAndFieldAndTheRestIsBuilt) {
    engine::ScopedLogCapture capture;
    auto tmpl = Make(R"({ "name": "Root", "children": [ { "name": "A", "components": [
        { "type": "Probe", "count": "many", "mood": "Sleepy", "panel": "Nowhere", "bogus": 1, "spawn": "No/Such" },
        { "type": "Missing" } ] } ] })");
    auto result = engine::InstantiateWithReport(*tmpl);
    ASSERT_NE(result.root, nullptr);
    // The probe is created although several of its fields could not be filled.
    EXPECT_NE(result.root->GetTransform()->Find("A")->GetGameObject()->GetComponent<Probe>(), nullptr);
    std::vector<std::string> expected = {
        "test.json: Root/A: templatetest::Probe.count: expected a whole number, got string \"many\"",
        "test.json: Root/A: templatetest::Probe.mood: unknown templatetest::Mood value \"Sleepy\" (known: Calm, Angry)",
        "test.json: Root/A: templatetest::Probe.bogus: unknown field 'bogus' on templatetest::Probe",
        "test.json: Root/A: templatetest::Probe.spawn: unresolved reference: no engine::Template at resource path "
        "'No/Such'",
        "test.json: Root/A: type: unknown component type 'Missing'",
        "test.json: Root/A: templatetest::Probe.panel: unresolved reference: no object at path 'Nowhere' in this "
        "template",
    };
    std::vector<std::string> got;
    for (const auto& e : result.errors) got.push_back(e.ToString());
    // Looks each text up anywhere in the report, so the order of errors does not matter here.
    for (const auto& e : expected) EXPECT_NE(std::find(got.begin(), got.end(), e), got.end()) << e;
    // Also bounds the report: each entry must have been logged as an error, with no further errors
    // in the log.
    EXPECT_EQ(capture->Count(engine::LogLevel::Error), got.size());
}

TEST_F(TemplateTest, ContentErrorsFromAFileGiveLineAndColumn) {
    engine::ScopedLogCapture capture;
    // Line and column count from 1. On the third line six spaces put "count" at column 7, and the
    // 17 characters of that entry, with its comma and space, put "bogus" at column 24.
    auto tmpl = engine::Template::FromText(
        "{ \"name\": \"Root\",\n  \"components\": [ { \"type\": \"Probe\",\n      \"count\": \"many\", \"bogus\": 1 } "
        "] }",
        "f.json");
    ASSERT_NE(tmpl, nullptr);
    auto result = engine::InstantiateWithReport(*tmpl);
    std::vector<std::string> got;
    for (const auto& e : result.errors) got.push_back(e.ToString());
    // Compares the order too: the unknown field comes before the bad value, although it stands
    // later in the text.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "f.json:3:24: Root: templatetest::Probe.bogus: unknown field 'bogus' on templatetest::Probe",
                       "f.json:3:7: Root: templatetest::Probe.count: expected a whole number, got string \"many\""}));
}

// Nesting is bounded where the objects are built, so no walk over the tree can
// run out of stack, whether the JSON came from a file or was built in code.
TEST_F(TemplateTest, ObjectsNestedBeyondTheLimitAreLeftOutWithAnError) {
    json node = {{"name", "Leaf"}};
    // Each pass wraps the tree so far as the only child of a new node, which makes 5001 levels
    // with the leaf.
    for (int i = 0; i < 5000; ++i) node = json{{"name", "L"}, {"children", json::array({std::move(node)})}};
    engine::ScopedLogCapture capture;
    auto result = engine::InstantiateWithReport(*engine::Template::FromJson(std::move(node), "deep.json"));
    ASSERT_NE(result.root, nullptr);
    // Starts at 1 for the root, then follows the single chain of children.
    int levels = 1;
    for (engine::Transform* t = result.root->GetTransform(); t->ChildCount() > 0; t = t->GetChild(0)) ++levels;
    EXPECT_EQ(levels, engine::Template::MAX_HIERARCHY_DEPTH);
    // One error stands for the whole cut-off branch, not one for each object left out.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].message.find("objects nest more than 64 levels deep"), std::string::npos);
    engine::DestroyImmediate(result.root);
}

}  // namespace
}  // namespace templatetest
