/*
 * Checks that a wrapped integer can replace a plain int32_t in arithmetic, comparison and
 * formatting while its raw memory differs from the number. Results are read back through Value(),
 * so each check covers both storing and recovering.
 */
#include "services/player/ProtectedInt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "engine/base/Format.h"

namespace services::player {
namespace {

TEST(ProtectedInt, BehavesAsAPlainIntInArithmetic) {
    ProtectedInt coins = 30;
    coins += 20;
    EXPECT_EQ(coins.Value(), 50);
    EXPECT_EQ((coins - 70).Value(), -20);
    EXPECT_EQ((coins + ProtectedInt(5)).Value(), 55);
    EXPECT_EQ((-coins).Value(), -50);
    // Postfix yields the old 50 and leaves 51 behind, while prefix below yields the value after
    // the change.
    EXPECT_EQ((coins++).Value(), 50);
    EXPECT_EQ(coins.Value(), 51);
    EXPECT_EQ((--coins).Value(), 50);
    EXPECT_EQ(static_cast<int32_t>(coins), 50);
}

// Stepping past an end must give a defined result: 2147483647 + 1 reads back as -2147483648, and
// the reverse step returns.
TEST(ProtectedInt, WrapsAtTheEndsOfTheInt32RangeLikeTwosComplement) {
    EXPECT_EQ((ProtectedInt(INT32_MAX) + 1).Value(), INT32_MIN);
    EXPECT_EQ((ProtectedInt(INT32_MIN) - 1).Value(), INT32_MAX);
}

TEST(ProtectedInt, ComparesWithProtectedAndPlainInts) {
    ProtectedInt five = 5;
    EXPECT_TRUE(five == 5);
    EXPECT_TRUE(5 == five);
    EXPECT_TRUE(five != 6);
    EXPECT_TRUE(five < 6);
    EXPECT_TRUE(five > -1);
    EXPECT_TRUE(4 < five);
    EXPECT_TRUE(five == ProtectedInt(5));
    EXPECT_TRUE(ProtectedInt(-3) < five);
    EXPECT_TRUE(five >= ProtectedInt(5));
}

TEST(ProtectedInt, FormatsAsDecimalDigits) {
    EXPECT_EQ(engine::Format("{0}", ProtectedInt(1234)), "1234");
    EXPECT_EQ(engine::Format("{0}", ProtectedInt(-7)), "-7");
    EXPECT_EQ(engine::Format("Coins: {0:0000}", ProtectedInt(42)), "Coins: 0042");
}

TEST(ProtectedInt, DoesNotHoldThePlainNumberInItsBytes) {
    for (int32_t value : {0, 1, 50, 1000, -1, INT32_MAX}) {
        ProtectedInt protectedValue = value;
        int32_t bytes = 0;
        // Copies the object's first four bytes, so the check depends on the encoded number sitting
        // there.
        std::memcpy(&bytes, &protectedValue, sizeof bytes);
        EXPECT_NE(bytes, value) << value;
        EXPECT_EQ(protectedValue.Value(), value);
    }
}

}  // namespace
}  // namespace services::player
