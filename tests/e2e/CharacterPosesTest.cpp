// The characters as a level author uses them: every pose of the library is an
// animation of every character on that rig, and a pose does what its name says
// (a wave raises the hand above the head, a sit lowers the hips, a cry swaps
// the face) whatever the character's size.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonLoader.h"

namespace {

const std::string CONTENT = FABULA_SOURCE_DIR "/content/skeletons/";

nlohmann::json ReadJson(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// One character held in one animation at `time`.
struct Posed {
    Posed(const std::string& who, const std::string& animation, float time = 0.5f)
        : data(engine::skeleton::SkeletonLoader::Load(CONTENT + who + "/" + who + ".json")) {
        if (!data) return;
        skeleton = std::make_unique<engine::skeleton::Skeleton>(data);
        state = std::make_unique<engine::skeleton::AnimationState>(data);
        if (!state->SetAnimation(0, animation, true)) return;
        state->Update(time);
        state->Apply(*skeleton);
        skeleton->UpdateWorldTransform();
        ok = true;
    }
    engine::Vector2 At(const char* bone) const { return skeleton->FindBone(bone)->WorldPosition(); }
    std::string Showing(const char* slot) const {
        const auto* attachment = skeleton->FindSlot(slot)->Attachment();
        return attachment ? attachment->name : "";
    }

    std::shared_ptr<engine::skeleton::SkeletonData> data;
    std::unique_ptr<engine::skeleton::Skeleton> skeleton;
    std::unique_ptr<engine::skeleton::AnimationState> state;
    bool ok = false;
};

TEST(CharacterPosesTest, EveryPoseOfARigIsAnAnimationOfEachOfItsCharacters) {
    auto poses = ReadJson(FABULA_SOURCE_DIR "/content-src/characters/poses.json");
    auto characters = ReadJson(FABULA_SOURCE_DIR "/content-src/characters/characters.json");
    ASSERT_EQ(characters.size(), 4u);
    for (const auto& [who, character] : characters.items()) {
        auto data = engine::skeleton::SkeletonLoader::Load(CONTENT + who + "/" + who + ".json");
        ASSERT_TRUE(data) << who;
        for (const auto& [pose, _] : poses[character["rig"].get<std::string>()].items())
            EXPECT_NE(data->FindAnimation(pose), nullptr) << who << " has no '" << pose << "'";
    }
}

TEST(CharacterPosesTest, APoseDoesWhatItsNameSaysForEverySize) {
    for (const char* who : {"kid", "mum", "grandpa"}) {
        SCOPED_TRACE(who);
        Posed stand(who, "stand"), wave(who, "wave"), sit(who, "sit"), jump(who, "jump"), point(who, "point");
        ASSERT_TRUE(stand.ok && wave.ok && sit.ok && jump.ok && point.ok);
        const float hipHeight = stand.At("hips").y;
        EXPECT_GT(wave.At("handR").y, wave.At("head").y) << "a wave raises the right hand over the head";
        EXPECT_LT(sit.At("hips").y, hipHeight * 0.75f) << "sitting lowers the hips";
        EXPECT_GT(jump.At("footR").y, stand.At("footR").y + hipHeight * 0.2f) << "a jump leaves the floor";
        // Pointing: the left hand out to the screen's right, about shoulder high.
        EXPECT_GT(point.At("handL").x, stand.At("handL").x + hipHeight * 0.4f);
        EXPECT_GT(point.At("handL").y, stand.At("torso").y);
    }
}

TEST(CharacterPosesTest, ExpressionsAndPropsSwapAttachments) {
    const struct {
        const char* who;
        const char* animation;
        const char* slot;
        const char* expected;
    } cases[] = {
        {"kid", "stand", "eyes", "open"},     {"kid", "cry", "eyes", "sad"},      {"kid", "cry", "mouth", "cry"},
        {"mum", "surprised", "eyes", "wide"}, {"grandpa", "think", "eyes", "up"}, {"cat", "meow", "mouth", "o"},
        {"mum", "carrying", "propR", "box"},  {"mum", "stand", "propR", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " " + c.animation + " " + c.slot);
        Posed posed(c.who, c.animation);
        ASSERT_TRUE(posed.ok);
        EXPECT_EQ(posed.Showing(c.slot), c.expected);
    }
}

TEST(CharacterPosesTest, AMirroredRunSwapsTheLegs) {
    // The running loop is run, mirrored run, run: halfway, the forward leg is the other one.
    Posed start("kid", "running", 0), half("kid", "running", 0.3f);
    ASSERT_TRUE(start.ok && half.ok);
    EXPECT_LT(start.At("footR").x, start.At("hips").x - 20);
    EXPECT_GT(half.At("footL").x, half.At("hips").x + 20);
}

}  // namespace
