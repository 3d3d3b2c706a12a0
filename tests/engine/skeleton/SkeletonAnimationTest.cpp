/*
 * Runs SkeletonAnimation inside a whole engine, from template JSON through stepped frames to the
 * list of draw commands. A test spawns the object "Kid" from a template, optionally attaches
 * listeners, steps frames of fixed length on a manual clock, then checks track time, notifications
 * tagged with their frame number, bone positions or what was drawn. Listeners can be attached only
 * once the object exists, when its first animation has already started, so that start is missing
 * from the recorded lines. The resource root and cache are shared by the whole process, so they
 * are set before each test and reset after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/support/TempDirectory.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::skeleton::Event;
using engine::skeleton::SkeletonAnimation;
using engine::skeleton::TrackEntry;
using nlohmann::json;

// Exact in binary (and under the engine's longest frame), so the sample's keys
// at 0.5 s fall on a frame.
constexpr double FRAME = 0.0625;

// The sample's head bone in setup pose: body at y 48, head 80 above it.
constexpr float HEAD_Y = 1.28f;

// Reads a bone's world position after every frame's updates, as a follower would.
class BoneProbe : public engine::Component {
public:
    // Not owned. It has to be set before the first frame, since LateUpdate uses it directly.
    SkeletonAnimation* target = nullptr;
    // One value per frame, so index i belongs to frame i + 1.
    std::vector<float> heights;

protected:
    void LateUpdate() override {
        auto p = target->BoneWorldPosition("head");
        // NaN fails the height comparisons in the test, so a bone that is not found cannot pass
        // for one at height 0.
        heights.push_back(p ? p->y : NAN);
    }
};

::testing::AssertionResult Near(Vector3 actual, Vector3 expected) {
    const float tolerance = 1e-4f;
    // Written as "within tolerance" on each axis, so a NaN coordinate counts as a failure:
    // comparisons with NaN are false.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

// The engine is a member, so it exists before SetUp opens the renderer and creates the camera in
// it, and it lives until after TearDown.
class SkeletonAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(FABULA_SOURCE_DIR "/content");
        // Cleared once the root is set, so a resource cached by an earlier test under another root
        // cannot be served here.
        engine::Resources::ClearCache();
        // Headless mode still produces a draw list, which is what the drawing tests read, without
        // needing a window.
        ASSERT_TRUE(engine.Extension<engine::Renderer>().Open(engine::RenderMode::Headless));
        auto* camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        // Placed back along z so that objects at z 0 lie in front of it. The drawing test later
        // finds this camera through Camera::Main().
        camera->GetTransform()->SetPosition({0, 0, -10});
    }
    void TearDown() override {
        // These calls change static state that would outlast the fixture. One test points the root
        // at a temporary folder, which must not remain in force for the next test.
        engine::Resources::ClearCache();
        engine::Resources::SetRoot("content");
    }

    // The sample skeleton playing "wave" once, with extra component fields and object keys.
    engine::InstantiateResult SpawnWithReport(json fields = json::object(), json node = json::object()) {
        json component = {{"type", "engine::skeleton::SkeletonAnimation"},
                          {"skeletonData", "skeletons/sample/sample"},
                          {"initialAnimation", "wave"},
                          {"loop", false}};
        // Replaces the defaults key by key: passing only initialAnimation swaps "wave" for another
        // name and keeps the skeleton and the loop flag.
        component.update(fields);
        // Name and components are written last, so a caller can add keys such as a transform but
        // cannot change these two.
        node["name"] = "Kid";
        node["components"] = json::array({component});
        // The path given here is not read from disk. It is the source name that content errors
        // begin with, as the test of bad references expects.
        auto tmpl = engine::Template::FromJson(node, "tests/Kid.json");
        return engine::InstantiateWithReport(*tmpl);
    }
    SkeletonAnimation* Spawn(json fields = json::object(), json node = json::object()) {
        auto result = SpawnWithReport(std::move(fields), std::move(node));
        // Turns each reported content error into a test failure. Tests that expect errors call
        // SpawnWithReport instead. The result is null if no object or component was made, so
        // callers assert on it first.
        for (const auto& e : result.errors) ADD_FAILURE() << e.ToString();
        return result.root ? result.root->GetComponent<SkeletonAnimation>() : nullptr;
    }

    // Every notification as "<frame> <kind>:<name>".
    void Record(SkeletonAnimation& kid) {
        auto* state = kid.State();
        // Each listener keeps its own copy of this lambda, because they all outlive Record. The
        // frame number is read when the notification arrives, not when the listener is added.
        auto line = [this](const std::string& kind, const std::string& name) {
            lines.push_back(engine::Format("{0} {1}:{2}", engine.GetTime().FrameCount(), kind, name));
        };
        state->AddStartListener([line](TrackEntry& e) { line("start", e.AnimationName()); });
        state->AddInterruptListener([line](TrackEntry& e) { line("interrupt", e.AnimationName()); });
        state->AddEndListener([line](TrackEntry& e) { line("end", e.AnimationName()); });
        state->AddCompleteListener([line](TrackEntry& e) { line("complete", e.AnimationName()); });
        state->AddEventListener([line](TrackEntry&, const Event& ev) { line("event", ev.Name()); });
    }

    // Needs an entry on track 0, which the spawned object has from its initial animation.
    double TrackTime(SkeletonAnimation& kid) { return kid.State()->GetCurrent(0)->TrackTime(); }
    float ArmRotation(SkeletonAnimation& kid) { return kid.GetSkeleton()->FindBone("arm")->Local().rotation; }
    const engine::DrawList& Drawn() { return engine.Extension<engine::Renderer>().LastDrawList(); }

    // With a manual clock, time passes only through StepFrames, so results do not depend on how
    // fast the machine is.
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    std::vector<std::string> lines;
};

TEST_F(SkeletonAnimationTest, AdvancesWithGameTimeAndRaisesEventsOnTheirFrames) {
    SkeletonAnimation* kid = Spawn();
    ASSERT_TRUE(kid && kid->IsValid());
    Record(*kid);
    // Times are multiples of 0.0625 s. The key at 0.5 s falls on frame 8 (8 * 0.0625), and the 1.2
    // s animation ends within frame 20, as 1.2 / 0.0625 = 19.2. Stepping to frame 25 also shows
    // that nothing follows the completion.
    engine.StepFrames(3, FRAME);
    EXPECT_DOUBLE_EQ(TrackTime(*kid), 3 * FRAME);
    engine.StepFrames(22, FRAME);
    // s_pop at 0 on the first frame, b_head_hello at 0.5 s, the 1.2 s one-shot done on frame 20.
    EXPECT_EQ(lines, (std::vector<std::string>{"1 event:s_pop", "8 event:b_head_hello", "20 complete:wave"}));
}

// The three scales form a product: 2 * 0.5 * 1 plays at normal speed, and a single 0 stops
// everything. The factors are powers of two or zero, so the times can be compared exactly.
TEST_F(SkeletonAnimationTest, TimeScalesMultiplyAndZeroFreezes) {
    struct Case {
        const char* name;
        float field, state, game;
        double expected;  // track time after 4 frames
    } cases[] = {
        {"all 1", 1, 1, 1, 4 * FRAME},
        {"field 0.5", 0.5f, 1, 1, 2 * FRAME},
        {"state 0.5", 1, 0.5f, 1, 2 * FRAME},
        {"game 0.5", 1, 1, 0.5f, 2 * FRAME},
        {"field and state", 2, 0.5f, 1, 4 * FRAME},
        {"field 0", 0, 1, 1, 0},
        {"state 0", 1, 0, 1, 0},
        {"game 0", 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        // The game's scale belongs to the engine and not to the spawned object, so it has to be
        // put back to 1 at the end of each case.
        engine.GetTime().SetTimeScale(c.game);
        SkeletonAnimation* kid = Spawn({{"timeScale", c.field}});
        ASSERT_TRUE(kid && kid->IsValid());
        kid->State()->SetTimeScale(c.state);
        Record(*kid);
        // Taken before any frame has run. At scale 0 the arm must still be at this angle after
        // four frames, and it must leave it once time moves.
        float armBefore = ArmRotation(*kid);
        engine.StepFrames(4, FRAME);
        EXPECT_DOUBLE_EQ(TrackTime(*kid), c.expected);
        if (c.expected == 0) {
            // The message is evaluated only if the check fails. At that point there is at least
            // one line, so front() is valid.
            EXPECT_TRUE(lines.empty()) << lines.front();
            EXPECT_FLOAT_EQ(ArmRotation(*kid), armBefore);
            // Back to normal speed: the clock resumes where it stood and the time-0 event comes once.
            kid->timeScale = 1;
            // The case may have stopped time through any one of the three scales, so all of them
            // are set back to 1.
            kid->State()->SetTimeScale(1);
            engine.GetTime().SetTimeScale(1);
            engine.StepFrames(1, FRAME);
            EXPECT_DOUBLE_EQ(TrackTime(*kid), FRAME);
            EXPECT_EQ(lines.size(), 1u);
            EXPECT_NE(ArmRotation(*kid), armBefore);
        }
        // Removed before the next case. Otherwise the old object would go on playing and write
        // into the same list of lines.
        engine::DestroyImmediate(kid->GetGameObject());
        engine.GetTime().SetTimeScale(1);
    }
}

TEST_F(SkeletonAnimationTest, DisabledItNeitherAdvancesNorRaisesEventsNorDraws) {
    // A disabled component still loads its skeleton and sets up its state, so it is valid and
    // listeners can be attached before it ever runs.
    SkeletonAnimation* kid = Spawn({{"enabled", false}});
    ASSERT_TRUE(kid && kid->IsValid());
    Record(*kid);
    engine.StepFrames(5, FRAME);
    EXPECT_DOUBLE_EQ(TrackTime(*kid), 0);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(Drawn().Commands().empty());

    kid->SetEnabled(true);
    engine.StepFrames(4, FRAME);
    EXPECT_DOUBLE_EQ(TrackTime(*kid), 4 * FRAME);
    EXPECT_FALSE(Drawn().Commands().empty());

    // Disabled halfway: no catching up on the frames it missed.
    kid->SetEnabled(false);
    // Frames 10 to 19 pass without it. The track stays at four frames' worth of time, and the six
    // frames after enabling bring it to ten, not twenty.
    engine.StepFrames(10, FRAME);
    EXPECT_TRUE(Drawn().Commands().empty());
    kid->SetEnabled(true);
    engine.StepFrames(6, FRAME);
    EXPECT_DOUBLE_EQ(TrackTime(*kid), 10 * FRAME);
    // Played on frames 6-9 and 20-25: 0.5 s is its eighth frame.
    EXPECT_EQ(lines, (std::vector<std::string>{"6 event:s_pop", "23 event:b_head_hello"}));
}

// A bone's place in pixels is divided by pixelsPerUnit, then scaled, turned and moved by the
// object's transform. The head is straight above the origin, so a scale of (2, 3) leaves x at 0
// and gives y 3 * 1.28 = 3.84, and a quarter turn anticlockwise takes (0, 1.28) to (-1.28, 0).
TEST_F(SkeletonAnimationTest, BoneWorldPositionFollowsTheObjectsTransform) {
    struct Case {
        const char* name;
        Vector3 position;
        float rotation;
        Vector3 scale;
        float pixelsPerUnit;
        Vector3 head;
    } cases[] = {
        {"at the origin", {0, 0, 0}, 0, {1, 1, 1}, 100, {0, HEAD_Y, 0}},
        {"moved", {2, -1, 0}, 0, {1, 1, 1}, 100, {2, HEAD_Y - 1, 0}},
        {"scaled", {0, 0, 0}, 0, {2, 3, 1}, 100, {0, 3 * HEAD_Y, 0}},
        {"mirrored", {1, 0, 0}, 0, {-1, -1, 1}, 100, {1, -HEAD_Y, 0}},
        {"turned a quarter", {0, 0, 0}, 90, {1, 1, 1}, 100, {-HEAD_Y, 0, 0}},
        {"denser pixels", {0, 1, 0}, 0, {1, 1, 1}, 200, {0, 1 + HEAD_Y / 2, 0}},
    };
    // One object serves every case. That works because each case sets position, rotation, scale
    // and pixel density, so nothing is left over from the one before.
    SkeletonAnimation* kid = Spawn();
    ASSERT_TRUE(kid && kid->IsValid());
    auto* transform = kid->GetTransform();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No frame in between: the position reads the transform as it is now.
        transform->SetLocalPosition(c.position);
        transform->SetLocalRotation(c.rotation);
        transform->SetLocalScale(c.scale);
        kid->pixelsPerUnit = c.pixelsPerUnit;
        auto head = kid->BoneWorldPosition("head");
        ASSERT_TRUE(head);
        EXPECT_TRUE(Near(*head, c.head));
    }
    // An unknown bone gives an empty result and not a position at the origin, so callers have to
    // test it before use.
    EXPECT_FALSE(kid->BoneWorldPosition("tail"));
}

TEST_F(SkeletonAnimationTest, BoneWorldPositionShowsThisFramesPose) {
    SkeletonAnimation* kid = Spawn();
    ASSERT_TRUE(kid && kid->IsValid());
    auto* probe = GameObject::Create("Follower")->AddComponent<BoneProbe>();
    probe->target = kid;
    engine.StepFrames(9, FRAME);
    // In "wave" the head rises 6 pixels between 0.4 s and 0.5 s (frames 7 and 8), then holds.
    ASSERT_EQ(probe->heights.size(), 9u);
    // Frame 6 is at 0.375 s, still before the rise begins at 0.4 s.
    for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(probe->heights[i], HEAD_Y) << "frame " << i + 1;
    // Frame 7 is at 0.4375 s, part of the way up, so the height lies strictly between the two
    // ends. A probe that saw the previous frame's pose would still read HEAD_Y here. The full rise
    // is 6 / 100 = 0.06 units.
    EXPECT_GT(probe->heights[6], HEAD_Y);
    EXPECT_LT(probe->heights[6], HEAD_Y + 0.06f);
    EXPECT_FLOAT_EQ(probe->heights[7], HEAD_Y + 0.06f);
    EXPECT_FLOAT_EQ(probe->heights[8], HEAD_Y + 0.06f);
}

TEST_F(SkeletonAnimationTest, ACompleteHandlerChainsTheIntroIntoTheIdleLoopOnce) {
    SkeletonAnimation* kid = Spawn();
    ASSERT_TRUE(kid && kid->IsValid());
    Record(*kid);
    int sets = 0;
    kid->State()->AddCompleteListener([&](TrackEntry& e) {
        // The idle loop completes too. Without this check each of its passes would start it again
        // and the count would go past 1.
        if (e.AnimationName() != "wave") return;
        ++sets;
        kid->State()->SetAnimation(0, "idle", true);
    });
    // From frame 21 on, idle plays 0.0625 s per frame. Its key at 0.8 s is reached on its 13th
    // frame (12.8 rounded up), which is frame 33. The pass of 1.6 s ends on its 26th, frame 46,
    // and the second key at 2.4 s comes on its 39th, frame 59.
    engine.StepFrames(60, FRAME);
    EXPECT_EQ(sets, 1);
    // idle starts on frame 20 and plays from frame 21: fx_blink at 0.8 s of each
    // 1.6 s pass (frames 33 and 59), the first pass complete on frame 46.
    EXPECT_EQ(lines, (std::vector<std::string>{"1 event:s_pop", "8 event:b_head_hello", "20 complete:wave",
                                               "20 interrupt:wave", "20 start:idle", "21 end:wave", "33 event:fx_blink",
                                               "46 complete:idle", "59 event:fx_blink"}));
    EXPECT_EQ(kid->State()->GetCurrent(0)->AnimationName(), "idle");
    // "idle" does not key the arm: it is back at its setup angle.
    EXPECT_FLOAT_EQ(ArmRotation(*kid), -20);
}

TEST_F(SkeletonAnimationTest, AListenerMayDestroyTheSkeletonsObjectOnTheSpot) {
    SkeletonAnimation* kid = Spawn();
    ASSERT_TRUE(kid && kid->IsValid());
    // A Ref reads as empty once its object is destroyed, so it can be checked after the frames.
    // The plain kid pointer is dangling by then and must not be used.
    engine::Ref<GameObject> object(kid->GetGameObject());
    // The first event comes on frame 1, so the object is destroyed while its own component is
    // still updating. The rest of that frame, drawing included, and the two after it have to go on
    // without it.
    kid->State()->AddEventListener([&](TrackEntry&, const Event&) { engine::DestroyImmediate(object.Get()); });
    engine.StepFrames(3, FRAME);
    EXPECT_FALSE(object);
    EXPECT_TRUE(Drawn().Commands().empty());
}

TEST_F(SkeletonAnimationTest, BadReferencesInTheTemplateAreClearContentErrors) {
    struct Case {
        const char* name;
        json fields;
        const char* message;
        // Only a missing skeleton makes the component invalid. With an unknown animation or skin
        // the skeleton itself is there, so the component stays usable and the mistake is only
        // logged.
        bool valid;
    } cases[] = {
        {"unknown skeleton",
         {{"skeletonData", "skeletons/nobody/nobody"}},
         "tests/Kid.json: Kid: engine::skeleton::SkeletonAnimation.skeletonData: unresolved reference: no "
         "engine::skeleton::SkeletonData at resource path 'skeletons/nobody/nobody'",
         false},
        {"unknown animation", {{"initialAnimation", "dance"}}, "has no animation 'dance'", true},
        {"unknown skin", {{"initialSkin", "gold"}}, "SkeletonAnimation on 'Kid': no skin 'gold'", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ScopedLogCapture log;
        // The report is used directly because Spawn would turn the expected content errors into
        // failures. The object is created even if a reference cannot be resolved.
        auto result = SpawnWithReport(c.fields);
        ASSERT_NE(result.root, nullptr);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.message)) << testing::PrintToString(log->Messages());
        auto* kid = result.root->GetComponent<SkeletonAnimation>();
        ASSERT_NE(kid, nullptr);
        EXPECT_EQ(kid->IsValid(), c.valid);
        // Whatever is broken, the frames go on.
        engine.StepFrames(3, FRAME);
        if (!c.valid) {
            EXPECT_FALSE(kid->BoneWorldPosition("head"));
            EXPECT_TRUE(Drawn().Commands().empty());
        }
        engine::DestroyImmediate(result.root);
    }
}

TEST_F(SkeletonAnimationTest, ARegionWhoseImageIsMissingIsReportedOnceAndTheOthersAreDrawn) {
    // The sample in a content folder of its own, its head's picture left out.
    testsupport::TempDirectory root("fabula-skeleton-images");
    const std::filesystem::path sample = std::filesystem::path(FABULA_SOURCE_DIR) / "content/skeletons/sample";
    std::filesystem::create_directories(root.Path() / "skeletons/sample");
    std::filesystem::copy(sample, root.Path() / "skeletons/sample", std::filesystem::copy_options::recursive);
    // Only the picture goes. The copied skeleton data still names the head, so the region exists
    // and its image fails to load.
    std::filesystem::remove(root.Path() / "skeletons/sample/images/head.png");
    // Set before Spawn, so the skeleton and its images are loaded from the copy.
    engine::Resources::SetRoot(root.Path());

    engine::ScopedLogCapture log;
    SkeletonAnimation* kid = Spawn();
    ASSERT_TRUE(kid && kid->IsValid());
    // Several frames are run on purpose: the comparison below is with the complete list of errors,
    // so trying the load again on each frame would add lines and fail. The two expected lines come
    // from the texture loader and from the component.
    engine.StepFrames(3, FRAME);
    const std::string head = (root.Path() / "skeletons/sample/images/head.png").string();
    EXPECT_EQ(log->Messages(engine::LogLevel::Error),
              (std::vector<std::string>{"Texture: cannot read image '" + head + "': cannot open the file",
                                        "SkeletonAnimation on 'Kid': cannot load region image '" + head + "'"}));
    std::vector<std::string> drawn;
    for (const auto& command : Drawn().Commands()) drawn.push_back(command.texture->Name());
    // The remaining regions keep their back-to-front order, with the head simply left out.
    EXPECT_EQ(drawn, (std::vector<std::string>{"shadow", "body", "arm"}));
}

TEST_F(SkeletonAnimationTest, TheWorldPassDrawsEveryRegionWithItsImage) {
    SkeletonAnimation* kid = Spawn(json::object(), {{"transform", {{"position", {1, -1, 0}}}}});
    ASSERT_TRUE(kid && kid->IsValid());
    engine.StepFrames(1, FRAME);
    const auto& commands = Drawn().Commands();
    const char* images[] = {"shadow", "body", "head", "arm"};  // back to front
    // Stops here if the count is wrong, since the loop and the body checks below index into the
    // list.
    ASSERT_EQ(commands.size(), std::size(images));
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(images[i]);
        ASSERT_NE(commands[i].texture, nullptr);
        EXPECT_EQ(commands[i].texture->Name(), images[i]);
        EXPECT_GT(commands[i].texture->Width(), 0);
        // Top-left first, clockwise on screen (y down).
        const auto& q = commands[i].quad;
        // The corners run top left, top right, bottom right, bottom left. Comparing positions and
        // texture coordinates along the same edges shows that the image is neither mirrored nor
        // upside down.
        EXPECT_LT(q[0].position.x, q[1].position.x);
        EXPECT_LT(q[1].position.y, q[2].position.y);
        EXPECT_LT(q[0].uv.y, q[3].uv.y);
        EXPECT_LT(q[0].uv.x, q[1].uv.x);
    }
    // The body region (64 x 96 pixels, centred 48 pixels up) around the object's position.
    auto* camera = engine::Camera::Main();
    auto toDraw = camera->WorldToDrawMatrix(engine.Extension<engine::Renderer>().Target());
    // The centre lies 48 / 100 = 0.48 units above the object, at world (1, -0.52). The camera's
    // matrix takes it to draw coordinates, where the corners are.
    Vector2 centre = toDraw.MultiplyPoint3x4(Vector3(1, -1 + 0.48f, 0)).xy();
    const auto& body = commands[1].quad;
    // The middle of two opposite corners is the centre of the rectangle.
    Vector2 mid{(body[0].position.x + body[2].position.x) / 2, (body[0].position.y + body[2].position.y) / 2};
    EXPECT_NEAR(mid.x, centre.x, 0.01f);
    EXPECT_NEAR(mid.y, centre.y, 0.01f);
    // orthographicSize is half the visible height in world units, so the screen height divided by
    // twice that gives pixels per unit. The body is 64 x 96 pixels at 100 per unit, hence 0.64 by
    // 0.96 units.
    float pixelsPerWorldUnit = engine.Extension<engine::Renderer>().ScreenSize().y / (2 * camera->orthographicSize);
    EXPECT_NEAR(body[1].position.x - body[0].position.x, 0.64f * pixelsPerWorldUnit, 0.01f);
    EXPECT_NEAR(body[3].position.y - body[0].position.y, 0.96f * pixelsPerWorldUnit, 0.01f);
}

}  // namespace
