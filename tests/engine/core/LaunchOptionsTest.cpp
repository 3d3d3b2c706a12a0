/*
 * Tests how command-line arguments become LaunchOptions. The Parse helper builds an argument list
 * as main would receive it and returns either the options or nothing, with the reason in error.
 * The tests cover one long valid line, the defaults, the inclusive upper bound of a screenshot's
 * frame, and a table of refusals matched by part of their message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/LaunchOptions.h"

namespace {

// Takes the list by value, as it puts the program's name in front, where argv[0] stands; the
// caller's list is left as it was.
std::optional<engine::LaunchOptions> Parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "fabula");
    return engine::LaunchOptions::Parse(static_cast<int>(args.size()), args.data(), error);
}

TEST(LaunchOptionsTest, ReadsEveryCommonOption) {
    std::string error;
    // Options without a value stand right before others, as --headless does before --frames, so
    // one that swallowed the next word would upset the values after it.
    auto o = Parse({"--content",   "c",
                    "--data",      "d",
                    "--headless",  "--frames",
                    "60",          "--fixed-dt",
                    "0.0333",      "--log",
                    "l.txt",       "--scene",
                    "1",           "--screenshot-at",
                    "5:a.png",     "--screenshot-at",
                    "9:b.png",     "--input-script",
                    "s.json",      "--size",
                    "1024x768",    "--stats",
                    "-",           "--uncapped",
                    "--unbatched", "--log-time",
                    "--offline",
                    "--safe-area", "88,0,44,21"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->contentDir, "c");
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 60);
    EXPECT_DOUBLE_EQ(o->fixedDt, 0.0333);
    EXPECT_EQ(o->logFile, "l.txt");
    EXPECT_EQ(o->startScene, 1);
    // Checked with ASSERT, because the next line indexes the second entry. A repeated option adds
    // to the list in the order given.
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_EQ(o->screenshots[1], std::make_pair(9, std::string("b.png")));
    EXPECT_EQ(o->inputScript, "s.json");
    EXPECT_EQ(o->width, 1024);
    EXPECT_EQ(o->height, 768);
    EXPECT_EQ(o->statsFile, "-");
    EXPECT_TRUE(o->uncapped);
    EXPECT_TRUE(o->unbatched);
    EXPECT_TRUE(o->logTime);
    EXPECT_TRUE(o->offline);
    // Left, top and right and bottom are given as four different numbers, so two sides swapped in
    // parsing would show.
    EXPECT_EQ(o->safeArea.left, 88);
    EXPECT_EQ(o->safeArea.top, 0);
    EXPECT_EQ(o->safeArea.right, 44);
    EXPECT_EQ(o->safeArea.bottom, 21);
}

TEST(LaunchOptionsTest, WithoutASafeAreaTheScreenHasNoInsets) {
    std::string error;
    auto o = Parse({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->safeArea.left + o->safeArea.top + o->safeArea.right + o->safeArea.bottom, 0);
}

// Frames count from 1 and the bound is inclusive: frame 10 of 10 is accepted here, and 11 of 10 is
// refused below.
TEST(LaunchOptionsTest, TheLastFrameOfARunCanBeSaved) {
    std::string error;
    auto o = Parse({"--frames", "10", "--screenshot-at", "10:last.png"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->screenshots.front().first, 10);
}

TEST(LaunchOptionsTest, MalformedAndUnknownOptionsAreRefusedWithAReason) {
    // The screenshot beyond the last frame is given in both orders, so the check has to wait until
    // all arguments are read. Not-a-number spellings are listed because NaN fails every
    // comparison: a test written as "S <= 0 or S > 1" would let it through. "8x8" is well formed
    // and still refused, being too small, and a missing value has another reason than an empty
    // one.
    struct Case {
        std::vector<const char*> args;
        const char* reason;
    } cases[] = {
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "at least 1 (leave it out to run until closed)"},
        {{"--screenshot-at", "0:first.png"}, "FRAME from 1"},
        {{"--frames", "10", "--screenshot-at", "11:late.png"}, "--screenshot-at 11 is beyond --frames 10"},
        {{"--screenshot-at", "11:late.png", "--frames", "10"}, "--screenshot-at 11 is beyond --frames 10"},
        {{"--fixed-dt", "0"}, "--fixed-dt needs seconds per frame"},
        {{"--fixed-dt", "nan"}, "--fixed-dt needs seconds per frame (0 < S <= 1), got 'nan'"},
        {{"--fixed-dt", "-nan"}, "--fixed-dt needs seconds per frame"},
        {{"--fixed-dt", "NAN(1)"}, "--fixed-dt needs seconds per frame"},
        {{"--fixed-dt", "inf"}, "--fixed-dt needs seconds per frame"},
        {{"--fixed-dt", "-infinity"}, "--fixed-dt needs seconds per frame"},
        {{"--screenshot-at", "shot.png"}, "--screenshot-at needs FRAME:PATH.png"},
        {{"--headless", "--offscreen"}, "exclude each other"},
        {{"--headles"}, "unknown option '--headles'"},
        {{"--size", "1024"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "8x8"}, "--size needs WIDTHxHEIGHT"},
        {{"--safe-area", "10,0,10"}, "--safe-area needs LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "10,0,10,0,5"}, "--safe-area needs LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "10,-1,10,0"}, "--safe-area needs LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "a,b,c,d"}, "--safe-area needs LEFT,TOP,RIGHT,BOTTOM"},
        {{"--stats"}, "--stats needs a value"},
        {{"--stats", ""}, "--stats needs a file to write"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error));
        // The reason may stand anywhere in the message, so a case can quote just the part that
        // matters.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    // Asking for help is not an error: parsing succeeds, and the caller has to look at the flag.
    auto help = Parse({"--help"}, error);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->help);
}

}  // namespace
