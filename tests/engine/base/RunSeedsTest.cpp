/*
 * Checks that RunSeeds hands out preset seeds, draws fresh ones otherwise and records each seed by
 * name. This state is static and shared by the whole process, so the fixture resets it around each
 * test.
 */
#include "engine/base/RunSeeds.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace engine {
namespace {

class RunSeedsTest : public ::testing::Test {
protected:
    RunSeedsTest() { RunSeeds::Reset(); }
    ~RunSeedsTest() override { RunSeeds::Reset(); }
};

TEST_F(RunSeedsTest, APresetSeedIsTheOneTakenAndEverySeedTakenIsRemembered) {
    RunSeeds::Preset("adNetwork", 42);
    EXPECT_EQ(RunSeeds::Take("adNetwork"), 42u);
    EXPECT_EQ(RunSeeds::Take("adNetwork"), 42u);
    // No preset exists for this name, so its value is unpredictable and is compared below with
    // what Take returned.
    const uint32_t fresh = RunSeeds::Take("autoplay");
    RunSeeds::Remember("confetti", 11);
    EXPECT_EQ(RunSeeds::Used(),
              (std::map<std::string, uint32_t>{{"adNetwork", 42u}, {"autoplay", fresh}, {"confetti", 11u}}));
}

TEST_F(RunSeedsTest, WithoutAPresetEachRunDrawsAFreshSeed) {
    // Two draws from the system's entropy source agree once in four billion times: five never all do.
    std::set<uint32_t> drawn;
    for (int run = 0; run < 5; ++run) {
        RunSeeds::Reset();
        drawn.insert(RunSeeds::Take("adNetwork"));
    }
    EXPECT_GT(drawn.size(), 1u);
    RunSeeds::Reset();
    EXPECT_TRUE(RunSeeds::Used().empty());
}

}  // namespace
}  // namespace engine
