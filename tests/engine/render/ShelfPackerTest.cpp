// Room in a texture page: rectangles never overlap or leave the page, freed
// room is found again, and the page is full only when it really is.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/backends/ShelfPacker.h"

namespace {

using engine::backends::PackedRect;
using engine::backends::ShelfPacker;

bool Overlap(const PackedRect& a, const PackedRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(ShelfPackerTest, RectanglesStayInsideThePageAndApart) {
    ShelfPacker packer(256, 256);
    std::mt19937 random(3);
    std::vector<PackedRect> placed;
    while (true) {
        auto rect = packer.Allocate(4 + static_cast<int>(random() % 60), 4 + static_cast<int>(random() % 30));
        if (!rect) break;
        EXPECT_GE(rect->x, 0);
        EXPECT_GE(rect->y, 0);
        EXPECT_LE(rect->x + rect->width, 256);
        EXPECT_LE(rect->y + rect->height, 256);
        for (const PackedRect& other : placed) ASSERT_FALSE(Overlap(*rect, other));
        placed.push_back(*rect);
    }
    // Full means full: most of the page is in use.
    long area = 0;
    for (const PackedRect& r : placed) area += static_cast<long>(r.width) * r.height;
    EXPECT_GT(area, 256L * 256 * 6 / 10);
    EXPECT_EQ(packer.Count(), static_cast<int>(placed.size()));
}

TEST(ShelfPackerTest, FreedRoomIsFoundAgain) {
    ShelfPacker packer(64, 64);
    auto a = packer.Allocate(30, 10), b = packer.Allocate(30, 10);
    ASSERT_TRUE(a && b);
    packer.Free(*a);
    auto c = packer.Allocate(20, 9);  // fits the gap a left
    ASSERT_TRUE(c);
    EXPECT_EQ(c->x, a->x);
    EXPECT_EQ(c->y, a->y);
    // Emptied shelves at the bottom give their rows back.
    packer.Free(*b);
    packer.Free(*c);
    EXPECT_EQ(packer.UsedHeight(), 0);
    EXPECT_EQ(packer.Count(), 0);
    auto whole = packer.Allocate(64, 64);
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, (PackedRect{0, 0, 64, 64}));
}

TEST(ShelfPackerTest, CountsTheAreaInUse) {
    ShelfPacker packer(64, 64);
    auto a = packer.Allocate(30, 10), b = packer.Allocate(20, 5);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(packer.UsedArea(), 30 * 10 + 20 * 5);
    packer.Free(*a);
    EXPECT_EQ(packer.UsedArea(), 20 * 5);
    EXPECT_FALSE(packer.Allocate(65, 1));
    EXPECT_EQ(packer.UsedArea(), 20 * 5) << "a refusal takes nothing";
}

TEST(ShelfPackerTest, WhatCannotFitIsRefused) {
    ShelfPacker packer(64, 64);
    EXPECT_FALSE(packer.Allocate(65, 4));
    EXPECT_FALSE(packer.Allocate(4, 65));
    EXPECT_FALSE(packer.Allocate(0, 4));
    ASSERT_TRUE(packer.Allocate(64, 60));
    EXPECT_FALSE(packer.Allocate(8, 8));  // four rows left
    EXPECT_TRUE(packer.Allocate(8, 4));
}

}  // namespace
