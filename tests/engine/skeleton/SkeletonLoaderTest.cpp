/*
 * Feeds skeleton JSON to the loader and checks both what it refuses and what it builds. Bad input
 * goes through ParseQuoted, which keeps the errors so that AllErrors can join them for text
 * comparison; good inline input goes through testing::ParseOrFail, where a load error fails the
 * test. Parse takes text plus a file name, Read takes a file and returns the same kind of result,
 * and Load takes a file, writes its messages to the log and returns just the data. The file name
 * matters even for inline text: it prefixes the messages and is the base for image paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonLoader.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"
#include "tests/support/TempDirectory.h"

namespace engine::skeleton {
namespace {

// Turns each single quote into a double quote so that fixtures need no escapes. The swap is one
// character for one, so the line and column numbers in expected messages can be counted in the
// text as written. It also means a fixture cannot hold a literal apostrophe. Unlike
// testing::ParseOrFail it leaves the errors in the result for the caller to examine, and the file
// named by the default need not exist.
SkeletonLoadResult ParseQuoted(std::string json, const char* file = "levels/broken.json") {
    for (char& c : json)
        if (c == '\'') c = '"';
    return SkeletonLoader::Parse(json, file);
}

// Puts one error on each line, every one ended by a newline, in the order the loader reported
// them. Tests that compare the whole string therefore pin the number and order of errors as well
// as their wording.
std::string AllErrors(const SkeletonLoadResult& r) {
    std::string out;
    for (const auto& e : r.errors) out += e.ToString() + "\n";
    return out;
}

// One bad document and the pieces its error text must contain. The JSON is a std::string because
// one case builds its text at run time from 100000 brackets.
struct ErrorCase {
    const char* name;
    std::string json;
    std::vector<const char*> expected;  // substrings of the error text
};

const ErrorCase ERROR_CASES[] = {
    {"malformed JSON",
     "{\n  'bones': [\n    {'name': 'root',,}\n  ]\n}",
     {"levels/broken.json:3:21: malformed JSON: syntax error"}},
    {"number beyond a double",
     "{'bones': [{'name': 'root', 'x': 1e400}]}",
     {"levels/broken.json:1:34: number out of range: 1e400"}},
    {"nesting beyond the limit",
     "{'bones': [{'name': 'root'}], 'x': " + std::string(100000, '[') + "}",
     {"levels/broken.json:1:", "nesting deeper than 256 levels"}},
    {"number beyond a float",
     "{'bones': [{'name': 'root', 'x': 1e300}]}",
     {"levels/broken.json:1:29: bones[0] 'root': x: number 1e+300 is beyond the range of a float"}},
    {"event integer beyond 32 bits",
     "{'bones': [{'name': 'root'}], 'events': {'e': {'int': 1e12}}}",
     {"events/e", "int", "beyond the range of a 32-bit integer"}},
    {"key later than an hour",
     "{'bones': [{'name': 'root'}], 'animations': {'w': {'bones': {'root': {'rotate': [{'time': 1e9}]}}}}}",
     {"animations/w/bones/root/rotate[0]", "time", "past the longest animation (3600 s)"}},
    {"image path leaving the images folder",
     "{'bones': [{'name': 'root'}], 'slots': [{'name': 's', 'bone': 'root'}], 'skins': [{'name': 'default', "
     "'attachments': {'s': {'a': {'path': '../../../../etc/passwd'}}}}]}",
     {"skins[0] 'default'/s/a", "path", "image path '../../../../etc/passwd' leaves the skeleton's images folder"}},
    {"absolute image path",
     "{'bones': [{'name': 'root'}], 'slots': [{'name': 's', 'bone': 'root'}], 'skins': [{'name': 'default', "
     "'attachments': {'s': {'/etc/passwd': {}}}}]}",
     {"skins[0] 'default'/s//etc/passwd", "leaves the skeleton's images folder"}},
    {"not an object", "[1, 2]", {"expected an object"}},
    {"no bones", "{'slots': []}", {"the skeleton has no bones"}},
    {"unknown parent",
     "{'bones': [{'name': 'root'}, {'name': 'arm', 'parent': 'torso'}]}",
     {"bones[1] 'arm'", "parent", "no bone named 'torso'"}},
    {"parent defined later",
     "{'bones': [{'name': 'arm', 'parent': 'root'}, {'name': 'root'}]}",
     {"bones[0] 'arm'", "no bone named 'root' is defined before it"}},
    {"duplicate bone", "{'bones': [{'name': 'root'}, {'name': 'root'}]}", {"bones[1] 'root'", "already defined"}},
    {"slot naming a missing bone",
     "{'bones': [{'name': 'root'}], 'slots': [{'name': 'head', 'bone': 'neck'}]}",
     {"slots[0] 'head'", "bone", "no bone named 'neck'"}},
    {"bad slot colour",
     "{'bones': [{'name': 'root'}], 'slots': [{'name': 's', 'bone': 'root', 'color': 'red'}]}",
     {"slots[0] 's'", "color", "RRGGBBAA"}},
    {"bad blend",
     "{'bones': [{'name': 'root'}], 'slots': [{'name': 's', 'bone': 'root', 'blend': 'glow'}]}",
     {"blend", "unknown blend mode 'glow'"}},
    {"bad inherit", "{'bones': [{'name': 'root', 'inherit': 'sideways'}]}", {"unknown inherit mode 'sideways'"}},
    {"wrong number type", "{'bones': [{'name': 'root', 'x': 'left'}]}", {"bones[0] 'root'", "x", "expected a number"}},
    {"skin naming a missing slot",
     "{'bones': [{'name': 'root'}], 'skins': [{'name': 'default', 'attachments': {'hat': {'hat': {}}}}]}",
     {"skins[0] 'default'/hat", "no slot named 'hat'"}},
    {"animation naming a missing bone",
     "{'bones': [{'name': 'root'}], 'animations': {'wave': {'bones': {'arm': {'rotate': [{'value': 1}]}}}}}",
     {"animations/wave/bones/arm", "no bone named 'arm'"}},
    {"animation naming a missing slot",
     "{'bones': [{'name': 'root'}], 'animations': {'wave': {'slots': {'hat': {'alpha': [{'value': 1}]}}}}}",
     {"animations/wave/slots/hat", "no slot named 'hat'"}},
    {"event timeline naming an unknown event",
     "{'bones': [{'name': 'root'}], 'animations': {'wave': {'events': [{'time': 0.5, 'name': 'b_head_hi'}]}}}",
     {"animations/wave/events[0]", "no event named 'b_head_hi'"}},
    {"draw order naming a missing slot",
     "{'bones': [{'name': 'root'}], 'animations': {'wave': {'drawOrder': [{'offsets': [{'slot': 'x', 'offset': "
     "1}]}]}}}",
     {"animations/wave/drawOrder[0]", "no slot named 'x'"}},
    {"keys out of order",
     "{'bones': [{'name': 'root'}], 'animations': {'wave': {'bones': {'root': {'rotate': [{'time': 1}, {'time': "
     "0.5}]}}}}}",
     {"animations/wave/bones/root/rotate[1]", "comes before the previous key"}},
    {"short curve",
     "{'bones': [{'name': 'root'}], 'animations': {'w': {'bones': {'root': {'translate': [{'curve': [0, 0, 1, 1]}, "
     "{'time': 1}]}}}}}",
     {"animations/w/bones/root/translate[0]", "curve", "8 numbers"}},
};

// Runs the whole table through one loop. The case name is attached to each check, since a
// failure's source line alone would not tell which entry caused it.
TEST(SkeletonLoader, BadDataIsAnErrorWithFileAndElement) {
    for (const auto& c : ERROR_CASES) {
        SkeletonLoadResult r = ParseQuoted(c.json);
        EXPECT_EQ(r.data, nullptr) << c.name;
        // An ASSERT leaves the test function, so an entry without errors also stops the entries
        // after it, while the EXPECT checks let the loop go on.
        ASSERT_FALSE(r.errors.empty()) << c.name;
        std::string text = AllErrors(r);
        EXPECT_NE(text.find("levels/broken.json"), std::string::npos) << c.name << ": " << text;
        // Each piece is searched for from the start of the text, so the order of the pieces in the
        // table does not matter.
        for (const char* part : c.expected)
            EXPECT_NE(text.find(part), std::string::npos) << c.name << ": wanted '" << part << "' in " << text;
    }
}

// A bone or slot that does not load is one error: what refers to it later is not reported again.
TEST(SkeletonLoader, ABrokenBoneOrSlotIsReportedOnce) {
    SkeletonLoadResult r = ParseQuoted(
        "{'bones': [{'name': 'root'}, {'name': 'arm', 'parent': 'torso'}, {'name': 'hand', 'parent': 'arm'}],"
        " 'slots': [{'name': 'glove', 'bone': 'hand'}, {'name': 'hat', 'bone': 'neck'}],"
        " 'skins': [{'name': 'default', 'attachments': {'hat': {'hat': {}}, 'glove': {'glove': {}}}}],"
        " 'animations': {'wave': {'bones': {'hand': {'rotate': [{'value': 1}]}},"
        "   'slots': {'hat': {'alpha': [{'value': 1}]}}, 'drawOrder': [{'offsets': [{'slot': 'glove', 'offset': "
        "1}]}]}}}");
    // The whole text is compared, so an extra error would fail the test. Bone 'arm' fails on its
    // parent, yet 'hand', which hangs from 'arm', and 'glove', which hangs from 'hand', add no
    // lines. The same holds for the skin, timelines and draw order that refer to 'hand', 'hat' and
    // 'glove'. Columns 46 and 163 are where the 'parent' and 'bone' keys start in the joined
    // string literals.
    EXPECT_EQ(AllErrors(r),
              "levels/broken.json:1:46: bones[1] 'arm': parent: no bone named 'torso' is defined before it\n"
              "levels/broken.json:1:163: slots[1] 'hat': bone: no bone named 'neck'\n");
}

// Characters share props from the content's images folder; nothing may reach outside the content folder.
TEST(SkeletonLoader, ImagePathsMayClimbOutOfTheImagesFolderButNotOutOfTheContentFolder) {
    // A path is resolved from the images folder beside the skeleton file, and '.png' is added.
    // From content/skeletons/kid/images, three steps up reach content, so
    // '../../../images/props/ball' becomes content/images/props/ball.png, while a fourth step
    // leaves content and is refused. Climbing in the middle of a path counts too:
    // 'images/../../outside' after three steps up ends outside. For levels/broken.json, which is
    // not under a content folder, even one step out of its images folder is refused, but
    // 'parts/../head' folds back inside.
    const struct {
        const char* skeleton;
        const char* path;
        const char* image;  // null: refused
    } cases[] = {
        {"content/skeletons/kid/kid.json", "head", "content/skeletons/kid/images/head.png"},
        {"content/skeletons/kid/kid.json", "../../../images/props/ball", "content/images/props/ball.png"},
        {"content/skeletons/kid/kid.json", "../../mum/images/hat", "content/skeletons/mum/images/hat.png"},
        {"content/skeletons/kid/kid.json", "../../../../outside", nullptr},
        {"content/skeletons/kid/kid.json", "../../../images/../../outside", nullptr},
        {"/game/content/skeletons/kid/kid.json", "../../../images/props/ball", "/game/content/images/props/ball.png"},
        {"/game/content/skeletons/kid/kid.json", "../../../../etc/passwd", nullptr},
        {"levels/broken.json", "../head", nullptr},
        {"levels/broken.json", "parts/../head", "levels/images/head.png"},
    };
    // The trace names both the skeleton and the path, because the same path can be accepted for
    // one skeleton and refused for another.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.skeleton) + " " + c.path);
        SkeletonLoadResult r = ParseQuoted(std::string("{'bones': [{'name': 'root'}], 'slots': [{'name': 's', 'bone': "
                                                       "'root'}], 'skins': [{'name': 'default', 'attachments': {'s': "
                                                       "{'a': {'path': '") +
                                               c.path + "'}}}}]}",
                                           c.skeleton);
        // Refused rows end here; the comparison at the end of the loop needs a non-null image. The
        // searched text stops at 'leaves the', so it does not fix which folder the message names.
        if (!c.image) {
            EXPECT_EQ(r.data, nullptr);
            EXPECT_NE(AllErrors(r).find("image path '" + std::string(c.path) + "' leaves the"), std::string::npos)
                << AllErrors(r);
            continue;
        }
        ASSERT_NE(r.data, nullptr) << AllErrors(r);
        // Stays empty if no region is visited, which then fails the comparison below instead of
        // passing unnoticed.
        std::string image;
        for (const auto& skin : r.data->skins)
            skin->ForEach([&](int, const RegionAttachment& region) { image = region.imagePath; });
        EXPECT_EQ(image, c.image);
    }
}

// Folded inside the content folder, a region image may still be a link to a file elsewhere: refused.
TEST(SkeletonLoader, ARegionImageWhoseRealLocationIsOutsideTheContentFolderIsRefused) {
    namespace fs = std::filesystem;
    // This test needs real files, since folding the text of a path cannot show where a link leads.
    // Both links sit in the skeleton's own images folder and differ only in their target:
    // private.png lies beside the content folder, ball.png inside it.
    testsupport::TempDirectory dir;
    const fs::path content = dir.Path() / "content", images = content / "skeletons/kid/images";
    // The folders have to exist first, because opening an ofstream does not create them.
    fs::create_directories(images);
    fs::create_directories(content / "images");
    // The stream is a temporary, so the file is written and closed by the end of the statement.
    // The contents are plain text, not pictures: loading the skeleton must succeed for 'ball'
    // without decoding the image.
    std::ofstream(dir.Path() / "private.png") << "not for the game";
    std::ofstream(content / "images/ball.png") << "a ball";
    fs::create_symlink(dir.Path() / "private.png", images / "head.png");
    fs::create_symlink(content / "images/ball.png", images / "ball.png");
    const std::string skeleton = (content / "skeletons/kid/kid.json").string();
    for (const char* path : {"head", "ball"}) {
        SkeletonLoadResult r = ParseQuoted(std::string("{'bones': [{'name': 'root'}], 'slots': [{'name': 's', 'bone': "
                                                       "'root'}], 'skins': [{'name': 'default', 'attachments': {'s': "
                                                       "{'a': {'path': '") +
                                               path + "'}}}}]}",
                                           skeleton.c_str());
        // The accepted link shows that the rule is about where the target lies; a loader that
        // refused every link would fail here.
        if (std::string(path) == "ball") {
            EXPECT_NE(r.data, nullptr) << AllErrors(r);
            continue;
        }
        EXPECT_EQ(r.data, nullptr);
        // The message gives the resolved target, not the link. Using canonical for the expected
        // text keeps the comparison right when the temporary directory is itself reached through a
        // link.
        EXPECT_NE(
            AllErrors(r).find("image path 'head': its real location '" +
                              fs::canonical(dir.Path() / "private.png").string() + "' is outside the content folder"),
            std::string::npos)
            << AllErrors(r);
    }
}

// Load hands back no error list, so the log is where a caller's mistakes show. Covers a file that
// parses but names a missing bone, and a file that cannot be opened; both give null.
TEST(SkeletonLoader, LoadLogsErrorsAndReturnsNull) {
    auto file = std::filesystem::path(FABULA_BINARY_DIR) / "skeleton_tests" / "missing_bone.json";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << R"({"bones": [{"name": "root"}], "slots": [{"name": "head", "bone": "neck"}]})";
    // Capture starts before the first Load, as the checks below read the messages from it.
    ScopedLogCapture log;
    EXPECT_EQ(SkeletonLoader::Load(file), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "missing_bone.json:1:58: slots[0] 'head': bone: no bone named 'neck'"));
    EXPECT_EQ(SkeletonLoader::Load(file.parent_path() / "absent.json"), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "absent.json: cannot open the file"));
}

// Unsupported parts are a warning, not an error: the skeleton loads without them. The file mixes
// several such parts with a plain region and a rotate timeline, to show that the supported ones
// survive beside them.
TEST(SkeletonLoader, UnsupportedFeaturesAreReportedOnceAndSkipped) {
    auto file = std::filesystem::path(FABULA_BINARY_DIR) / "skeleton_tests" / "fancy.json";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << R"({
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
      "ik": [{"name": "reach", "bones": ["arm"], "target": "root"}],
      "physics": [{"name": "wobble"}],
      "slots": [{"name": "body", "bone": "root", "attachment": "body"}, {"name": "cape", "bone": "arm"}],
      "skins": [{"name": "default", "attachments": {
        "body": {"body": {"width": 2, "height": 2}},
        "cape": {"cape": {"type": "mesh"}, "cape2": {"type": "mesh"}, "box": {"type": "boundingbox"}}
      }}],
      "animations": {"wave": {
        "bones": {"arm": {"rotate": [{"value": 5}], "inherit": [{"inherit": "noScale"}]}},
        "attachments": {"default": {}},
        "ik": {"reach": [{"mix": 0}]}
      }}
    })";
    ScopedLogCapture log;
    auto data = SkeletonLoader::Load(file);
    ASSERT_TRUE(data);
    auto warnings = log->Messages(LogLevel::Warning);
    size_t unsupportedLines = 0;
    for (const auto& w : warnings)
        if (w.find("unsupported") != std::string::npos) ++unsupportedLines;
    // All kinds share a single line with a count for each, so the two meshes appear as 'mesh
    // attachments (2)' rather than as two warnings.
    EXPECT_EQ(unsupportedLines, 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
                              "Skeleton 'fancy.json': unsupported features skipped: IK constraints (1), physics "
                              "constraints (1), boundingbox attachments (1), mesh attachments (2), deform "
                              "timelines (1), inherit timelines (1), IK constraint timelines (1)"));
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
    // What is supported still loads and plays.
    EXPECT_NE(data->DefaultSkin()->Find(0, "body"), nullptr);
    // Slot 1 is 'cape', whose attachments are meshes and a bounding box, so the skin holds nothing
    // under that name.
    EXPECT_EQ(data->DefaultSkin()->Find(1, "cape"), nullptr);
    ASSERT_NE(data->FindAnimation("wave"), nullptr);
    // Only the rotate timeline is left; the inherit, deform and IK timelines are dropped.
    EXPECT_EQ(data->FindAnimation("wave")->Timelines().size(), 1u);
}

// Checks that values land in the right fields, using less common spellings: skins given as an
// object instead of a list, and an attachment whose picture comes from 'name'.
TEST(SkeletonLoader, ReadsTheSubset) {
    auto data = testing::ParseOrFail(R"({
      'skeleton': {'hash': 'x', 'images': './elsewhere/'},
      'bones': [{'name': 'root', 'length': 12, 'x': 1, 'y': 2, 'rotation': 30, 'scaleX': 2, 'scaleY': 3,
                 'shearX': 4, 'shearY': 5, 'inherit': 'noRotationOrReflection'}],
      'slots': [{'name': 's', 'bone': 'root', 'color': '80FF00FF', 'attachment': 'a', 'blend': 'additive'}],
      'skins': {'default': {'s': {'a': {'name': 'shared', 'x': 3, 'width': 8, 'height': 9, 'color': 'FFFFFF80'}}}},
      'events': {'b_head_hello': {'int': 3, 'float': 1.5, 'string': 'x'}},
      'animations': {
        'wave': {'events': [{'time': 2, 'name': 'b_head_hello', 'int': 4}], 'bones': {'root': {'scalex': [{'time': 0.5}]}}},
        'empty': {}
      }
    })",
                                     "content/skeletons/kid/kid.json");
    // ParseOrFail records a failure but still returns, so the pointer has to be tested before it
    // is used.
    ASSERT_TRUE(data);
    const BoneData& root = data->bones[0];
    EXPECT_EQ(root.length, 12);
    EXPECT_EQ(root.setup.rotation, 30);
    EXPECT_EQ(root.setup.shearY, 5);
    EXPECT_EQ(root.inherit, Inherit::NoRotationOrReflection);
    const SlotData& slot = data->slots[0];
    EXPECT_EQ(slot.blend, BlendMode::Additive);
    // Two hex digits make one channel: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(slot.color.r, 128 / 255.0f, 1e-5f);
    const RegionAttachment* a = data->DefaultSkin()->Find(0, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->path, "shared");
    // The 'images' entry in the skeleton header has no effect here: the path uses the images
    // folder beside the JSON file, not './elsewhere/'.
    EXPECT_EQ(a->imagePath, "content/skeletons/kid/images/shared.png");
    EXPECT_EQ(a->width, 8);
    const Animation* wave = data->FindAnimation("wave");
    // The bone key is at 0.5 and the event at 2, so a duration taken from bone timelines alone
    // would give 0.5.
    EXPECT_FLOAT_EQ(wave->Duration(), 2.0f) << "the last key of any timeline, events included";
    // The key's own 4 replaces the 3 of the event definition, while the float, absent from the
    // key, falls back to 1.5.
    EXPECT_EQ(wave->Events()[0].intValue, 4);
    EXPECT_FLOAT_EQ(wave->Events()[0].floatValue, 1.5f) << "defaults come from the event definition";
    EXPECT_EQ(data->FindAnimation("empty")->Duration(), 0);
}

TEST(SkeletonLoader, ImagePathsThatClimbOutAreFolded) {
    // A level's skeleton borrows its actors' pictures and has no images folder of its own.
    auto data = testing::ParseOrFail(R"({
      'bones': [{'name': 'root'}],
      'slots': [{'name': 'head', 'bone': 'root', 'attachment': 'head'}, {'name': 'ball', 'bone': 'root'}],
      'skins': [{'name': 'default', 'attachments': {
        'head': {'head': {'path': '../../kid/images/head'}},
        'ball': {'ball': {'path': '../../../images/props/ball'}}}}]
    })",
                                     "content/skeletons/Level0001/Level0001.json");
    ASSERT_TRUE(data);
    // Two steps up from content/skeletons/Level0001/images reach content/skeletons, and
    // 'kid/images/head' follows from there. The stored path holds no '..' parts.
    EXPECT_EQ(data->DefaultSkin()->Find(0, "head")->imagePath, "content/skeletons/kid/images/head.png");
    EXPECT_EQ(data->DefaultSkin()->Find(1, "ball")->imagePath, "content/images/props/ball.png");
}

// Uses the sample from the source tree, so editing that content can break this test: it relies on
// the idle and wave animations, three named bones and the events of the wave.
TEST(SkeletonLoader, SampleSkeletonLoadsCleanWithItsImages) {
    auto file = std::filesystem::path(FABULA_SOURCE_DIR) / "content/skeletons/sample/sample.json";
    SkeletonLoadResult r = SkeletonLoader::Read(file);
    EXPECT_TRUE(r.errors.empty()) << AllErrors(r);
    // Warnings count as failures here, although the loader itself treats them as acceptable.
    for (const auto& w : r.warnings) ADD_FAILURE() << w;
    ASSERT_TRUE(r.data);
    ASSERT_NE(r.data->FindAnimation("idle"), nullptr);
    ASSERT_NE(r.data->FindAnimation("wave"), nullptr);
    Skeleton skeleton(r.data);
    for (const char* bone : {"body", "head", "arm"}) EXPECT_NE(skeleton.FindBone(bone), nullptr) << bone;

    // The wave raises its sound at the start and its bubble part way through.
    AnimationState state(r.data);
    // Attached before the animation is set and advanced, so that no notification is missed.
    testing::Recorder recorder(state);
    state.SetAnimation(0, "wave", false);
    // One step covers the full length. The animation does not loop, so events along the way are
    // still expected and the completion must come exactly once.
    state.Update(r.data->FindAnimation("wave")->Duration());
    auto events = recorder.Only("event");
    // Has to stop the test when it fails, because front() on an empty vector is undefined.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front(), "event:s_pop");
    EXPECT_EQ(recorder.Only("complete").size(), 1u);
}

}  // namespace
}  // namespace engine::skeleton
