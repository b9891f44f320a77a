#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform_common.h"

namespace {

constexpr int DRAWS = 2000;

std::vector<int> DrawSequence(unsigned int seed, int count, int min, int max) {
    SetRandomSeed(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(DrawRandomValue(min, max));
    }
    return values;
}

// PCG32's published reference run (seed 42, stream 54) starts 0xa15c02b7,
// 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e. Over the whole
// int range a draw is that 32-bit output shifted down by 2^31, so the same
// seed gives the same numbers here as in any other PCG32 written to the
// reference, on every machine and in every browser.
TEST(RandomValues, SeedFortyTwoGivesThePublishedPcg32Outputs) {
    const std::uint32_t reference[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                       0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    SetRandomSeed(42);
    for (std::uint32_t output : reference) {
        const auto expected = static_cast<std::int64_t>(output) + INT_MIN;
        EXPECT_EQ(DrawRandomValue(INT_MIN, INT_MAX), expected) << std::hex << output;
    }
}

// The range is scaled, not taken modulo: 0xa15c02b7 * 49 >> 32 is 30.
TEST(RandomValues, ASmallRangeTakesTheTopOfTheDraw) {
    SetRandomSeed(42);
    EXPECT_EQ(DrawRandomValue(0, 48), 30);
    EXPECT_EQ(DrawRandomValue(0, 2), 1);  // 0x7b47f409 * 3 >> 32
}

TEST(RandomValues, CoverBothBoundsAndNothingOutside) {
    SetRandomSeed(1);
    std::set<int> seen;
    for (int i = 0; i < DRAWS; ++i) {
        const int value = DrawRandomValue(0, 48);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 48);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 49u);
}

TEST(RandomValues, SwappedBoundsDrawFromTheSameRange) {
    SetRandomSeed(2);
    std::set<int> seen;
    for (int i = 0; i < DRAWS; ++i) {
        const int value = DrawRandomValue(5, -3);
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 5);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 9u);
}

TEST(RandomValues, EqualBoundsGiveThatValue) {
    EXPECT_EQ(DrawRandomValue(7, 7), 7);
    EXPECT_EQ(DrawRandomValue(INT_MIN, INT_MIN), INT_MIN);
    EXPECT_EQ(DrawRandomValue(INT_MAX, INT_MAX), INT_MAX);
}

TEST(RandomValues, TheWholeIntRangeReachesBothSignsWithoutOverflow) {
    SetRandomSeed(3);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < DRAWS; ++i) {
        const int value = DrawRandomValue(INT_MIN, INT_MAX);
        sawNegative = sawNegative || value < 0;
        sawPositive = sawPositive || value > 0;
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST(RandomValues, TheSameSeedReplaysTheSameSequence) {
    EXPECT_EQ(DrawSequence(42, 50, 0, 48), DrawSequence(42, 50, 0, 48));
    EXPECT_NE(DrawSequence(42, 50, 0, 48), DrawSequence(43, 50, 0, 48));
}

// A sound library that calls rand() while the game runs (as libpulse does
// when it opens) must not change the board a seed deals.
TEST(RandomValues, CallsToTheCLibraryGeneratorChangeNothing) {
    const std::vector<int> undisturbed = DrawSequence(92, 34, 0, 48);
    SetRandomSeed(92);
    std::vector<int> disturbed;
    for (int i = 0; i < 34; ++i) {
        std::srand(static_cast<unsigned int>(i));
        for (int call = 0; call < 144; ++call) {
            static_cast<void>(std::rand());
        }
        disturbed.push_back(DrawRandomValue(0, 48));
    }
    EXPECT_EQ(disturbed, undisturbed);
}

}  // namespace
