/*
 * Poses small skeletons parsed from JSON text and compares the results with positions, angles and
 * quads worked out by hand. Each test parses a skeleton, builds a Skeleton on that data and, where
 * world values matter, calls UpdateWorldTransform before it reads bones or collects regions.
 * Setters for scale, position and colour come before that call. The numbers follow a y-up plane
 * with counter-clockwise angles in degrees.
 */
#include <gtest/gtest.h>

#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

namespace engine::skeleton {
namespace {

using testing::ParseOrFail;

// One row of the chain test: the input bones and skeleton scale, and the world pose they must
// give.
struct ChainCase {
    const char* name;
    const char* bones;  // the "bones" array of a three-bone chain root > arm > hand
    // Goes to Skeleton::SetScale, so it is separate from any scaleX written on the root bone in
    // the JSON.
    Vector2 scale;      // the skeleton's root scale
    Vector2 arm, hand;  // expected world positions
    // In degrees, and compared modulo 360, so 180 and -180 count as the same angle.
    float handRotation;
};

// Each expected value follows from walking down the chain. In "rotations add up" the root's 90
// degrees carries arm from (10, 0) to (0, 10); arm's own 90 makes 180, so hand lies 5 along -x, at
// (-5, 10). In "parent scale stretches children" the root's factor 2 also reaches hand through
// arm: 10 * 2 + 5 * 2 = 30.
const ChainCase CHAIN_CASES[] = {
    {"plain",
     "{'name':'root'},{'name':'arm','parent':'root','x':10},{'name':'hand','parent':'arm','x':5}",
     {1, 1},
     {10, 0},
     {15, 0},
     0},
    {"root rotated 90",
     "{'name':'root','rotation':90},{'name':'arm','parent':'root','x':10},{'name':'hand','parent':'arm','x':5}",
     {1, 1},
     {0, 10},
     {0, 15},
     90},
    {"rotations add up",
     "{'name':'root','rotation':90},{'name':'arm','parent':'root','x':10,'rotation':90},"
     "{'name':'hand','parent':'arm','x':5}",
     {1, 1},
     {0, 10},
     {-5, 10},
     180},
    {"parent scale stretches children",
     "{'name':'root','scaleX':2},{'name':'arm','parent':'root','x':10},{'name':'hand','parent':'arm','x':5}",
     {1, 1},
     {20, 0},
     {30, 0},
     0},
    {"only translation keeps own rotation",
     "{'name':'root','rotation':90},{'name':'arm','parent':'root','x':10},"
     "{'name':'hand','parent':'arm','x':5,'inherit':'onlyTranslation'}",
     {1, 1},
     {0, 10},
     {0, 15},
     0},
    {"older 'transform' field is read too",
     "{'name':'root','rotation':90},{'name':'arm','parent':'root','x':10,'transform':'onlyTranslation'},"
     "{'name':'hand','parent':'arm','x':5}",
     // arm does not turn with root, so hand goes along +x from arm
     {1, 1},
     {0, 10},
     {5, 10},
     0},
    {"no scale keeps parent rotation only",
     "{'name':'root','rotation':90,'scaleX':3},{'name':'arm','parent':'root','x':10,'inherit':'noScale'},"
     "{'name':'hand','parent':'arm','x':5}",
     {1, 1},
     {0, 30},
     {0, 35},
     90},
    {"skeleton flipped on x",
     "{'name':'root'},{'name':'arm','parent':'root','x':10},{'name':'hand','parent':'arm','x':5}",
     {-1, 1},
     {-10, 0},
     {-15, 0},
     180},
    {"skeleton scaled",
     "{'name':'root'},{'name':'arm','parent':'root','x':10},{'name':'hand','parent':'arm','x':5}",
     {2, 2},
     {20, 0},
     {30, 0},
     0},
};

TEST(SkeletonPose, ChainWorldTransforms) {
    for (const auto& c : CHAIN_CASES) {
        auto data = ParseOrFail(std::string("{'bones':[") + c.bones + "]}");
        // Ends the whole test rather than one row, because the Skeleton below is built on this
        // data.
        ASSERT_TRUE(data) << c.name;
        Skeleton skeleton(data);
        skeleton.SetScale(c.scale);
        // World values are results of this call, so it has to follow SetScale for the new scale to
        // show in them.
        skeleton.UpdateWorldTransform();
        const Bone* arm = skeleton.FindBone("arm");
        const Bone* hand = skeleton.FindBone("hand");
        EXPECT_TRUE(ApproximatelyEqual(arm->WorldPosition(), c.arm, 1e-4f))
            << c.name << ": arm at " << arm->WorldX() << "," << arm->WorldY();
        EXPECT_TRUE(ApproximatelyEqual(hand->WorldPosition(), c.hand, 1e-4f))
            << c.name << ": hand at " << hand->WorldX() << "," << hand->WorldY();
        // The remainder brings the difference into -180 to 180 first. If the flipped skeleton
        // reports -180 where 180 is expected, the difference of -360 becomes 0 and the row passes.
        EXPECT_NEAR(std::remainder(hand->WorldRotation() - c.handRotation, 360.0f), 0, 1e-3f) << c.name;
    }
}

TEST(SkeletonPose, RootPositionMovesEveryBone) {
    auto data = ParseOrFail(testing::STATE_FIXTURE);
    Skeleton skeleton(data);
    skeleton.SetPosition({100, 50});
    skeleton.UpdateWorldTransform();
    // The fixture's hand rests at x 15, so the offset (100, 50) puts it at (115, 50).
    EXPECT_TRUE(ApproximatelyEqual(skeleton.FindBone("hand")->WorldPosition(), {115, 50}));
    // The reverse direction: (115, 52) is 2 above the hand, and the hand is not turned, so the
    // local point is (0, 2).
    EXPECT_TRUE(ApproximatelyEqual(skeleton.FindBone("hand")->WorldToLocal({115, 52}), {0, 2}));
}

TEST(SkeletonPose, FindReturnsNullForUnknownNames) {
    auto data = ParseOrFail(testing::STATE_FIXTURE);
    Skeleton skeleton(data);
    EXPECT_EQ(skeleton.FindBone("tail"), nullptr);
    EXPECT_EQ(skeleton.FindSlot("tail"), nullptr);
    // Compares addresses: Parent and FindBone must hand out the same Bone object, not equal
    // copies.
    EXPECT_EQ(skeleton.FindBone("hand")->Parent(), skeleton.FindBone("arm"));
}

TEST(SkeletonPose, RegionsGiveCornersColourAndImageInDrawOrder) {
    // The second argument is the path of the skeleton file; image paths are built from its
    // directory plus "images/".
    auto data = ParseOrFail(testing::STATE_FIXTURE, "content/skeletons/test/test.json");
    Skeleton skeleton(data);
    skeleton.SetColor({1, 1, 1, 0.5f});
    skeleton.UpdateWorldTransform();
    std::vector<RegionQuad> quads;
    skeleton.CollectRegions(quads);
    // Must stop the test on a wrong count, since quads[0] and quads[1] are indexed below.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].slot->Name(), "body");
    EXPECT_EQ(quads[0].ImagePath(), "content/skeletons/test/images/body.png");
    // body: 10 x 20 centred on the root bone.
    const Vector2 body[4] = {{-5, -10}, {5, -10}, {5, 10}, {-5, 10}};
    // Corners run counter-clockwise from the lower left, and the uvs use the same order.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ApproximatelyEqual(quads[0].corners[i], body[i])) << i;
    // The lower left corner has v 1 and the upper right has v 0, so v grows downwards while world
    // y grows upwards.
    EXPECT_EQ(quads[0].uvs[0], Vector2(0, 1));
    EXPECT_EQ(quads[0].uvs[2], Vector2(1, 0));
    // fist: 4 x 4 on the hand at x 15; slot colour FF000080 times skeleton alpha 0.5.
    EXPECT_TRUE(ApproximatelyEqual(quads[1].corners[0], {13, -2}));
    EXPECT_TRUE(ApproximatelyEqual(quads[1].corners[2], {17, 2}));
    EXPECT_NEAR(quads[1].color.r, 1, 1e-5f);
    EXPECT_NEAR(quads[1].color.g, 0, 1e-5f);
    // Hex 80 is 128, so the alpha is 128 / 255 * 0.5, about 0.251.
    EXPECT_NEAR(quads[1].color.a, 0.5f * 128 / 255.0f, 1e-4f);
}

TEST(SkeletonPose, RegionTransformRotatesAndScalesAroundItsOffset) {
    auto data = ParseOrFail(R"({'bones':[{'name':'root','x':100}],
      'slots':[{'name':'s','bone':'root','attachment':'a'}],
      'skins':[{'name':'default','attachments':{'s':{'a':{'x':10,'rotation':90,'scaleX':2,'width':4,'height':2}}}}]})");
    Skeleton skeleton(data);
    skeleton.UpdateWorldTransform();
    std::vector<RegionQuad> quads;
    skeleton.CollectRegions(quads);
    ASSERT_EQ(quads.size(), 1u);
    // 8 x 2 after scale, turned upright: 2 wide, 8 tall, centred at (110, 0).
    EXPECT_TRUE(ApproximatelyEqual(quads[0].corners[0], {111, -4}, 1e-4f));
    // Corner 2 starts at (4, 1) from the region's centre after scaling. A quarter turn makes it
    // (-1, 4), and adding the centre (110, 0) gives (109, 4).
    EXPECT_TRUE(ApproximatelyEqual(quads[0].corners[2], {109, 4}, 1e-4f));
}

TEST(SkeletonPose, HiddenSlotsAndEmptySlotsAreNotDrawn) {
    auto data = ParseOrFail(testing::STATE_FIXTURE);
    Skeleton skeleton(data);
    skeleton.FindSlot("body")->SetColor(Color::Clear());
    // An empty name is a valid request that clears the slot, while the unknown name in the next
    // call is refused and leaves the slot empty.
    EXPECT_TRUE(skeleton.SetAttachment("fist", ""));
    EXPECT_FALSE(skeleton.SetAttachment("fist", "glove"));
    skeleton.UpdateWorldTransform();
    std::vector<RegionQuad> quads;
    skeleton.CollectRegions(quads);
    EXPECT_TRUE(quads.empty());
    // Brings back both the slot colour and the attachment. The bones have not moved, so no new
    // UpdateWorldTransform is needed before collecting.
    skeleton.SetSlotsToSetupPose();
    skeleton.CollectRegions(quads);
    EXPECT_EQ(quads.size(), 2u);
}

TEST(SkeletonPose, SkinsOverrideTheDefaultSkin) {
    auto data = ParseOrFail(R"({'bones':[{'name':'root'}],
      'slots':[{'name':'s','bone':'root','attachment':'a'}],
      'skins':[{'name':'default','attachments':{'s':{'a':{'width':1,'height':1}}}},
               {'name':'red','attachments':{'s':{'a':{'path':'red_a','width':2,'height':2}}}}]})");
    Skeleton skeleton(data);
    // With no 'path' in the JSON the attachment's own name serves as its path.
    EXPECT_EQ(skeleton.FindSlot("s")->Attachment()->path, "a");
    EXPECT_TRUE(skeleton.SetSkin("red"));
    // The switch reaches slots that are already filled: the same attachment name now resolves to
    // the red skin's entry.
    EXPECT_EQ(skeleton.FindSlot("s")->Attachment()->path, "red_a");
    EXPECT_FALSE(skeleton.SetSkin("blue"));
    // A failed SetSkin must leave the earlier skin in force.
    EXPECT_EQ(skeleton.ActiveSkin()->Name(), "red");
}

}  // namespace
}  // namespace engine::skeleton
