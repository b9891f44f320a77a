/*
 * Checks the float-to-pixel conversions FloorToInt, CeilToInt, RoundToInt and TruncateToInt
 * against one table of cases run through a parameterized test. Each case lists all four expected
 * results, so one value shows how the functions differ. Values past the window clamp to plus or
 * minus COORDINATE_LIMIT, and a value that is not a number gives 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform_common.h"

namespace {

struct PixelCase {
    const char *scenario;
    float value;
    int floor;
    int ceil;
    int round;
    int truncate;
};

// COORDINATE_LIMIT cast once to int, so the table's expected pixels are ints compared directly
// with the functions' results.
constexpr int LIMIT = static_cast<int>(COORDINATE_LIMIT);

class PixelCoordinates : public ::testing::TestWithParam<PixelCase> {};

// Both layers place pictures and rectangles through these; a value far off
// the window (or not a number at all) must still give a defined pixel.
TEST_P(PixelCoordinates, BecomeTheExpectedWholePixels) {
    const PixelCase &c = GetParam();
    EXPECT_EQ(FloorToInt(c.value), c.floor) << c.scenario;
    EXPECT_EQ(CeilToInt(c.value), c.ceil) << c.scenario;
    EXPECT_EQ(RoundToInt(c.value), c.round) << c.scenario;
    EXPECT_EQ(TruncateToInt(c.value), c.truncate) << c.scenario;
}

// Round sends halves away from zero, so 40.5 gives 41 and -40.5 gives -41, while truncate cuts
// both toward zero. For -0.75, floor gives -1 and ceil and truncate give 0. 3e9 and infinity
// exceed the limit, so all four give LIMIT.
INSTANTIATE_TEST_SUITE_P(
    Table, PixelCoordinates,
    ::testing::Values(PixelCase{"whole", 40.0f, 40, 40, 40, 40},
                      PixelCase{"a little past", 40.25f, 40, 41, 40, 40},
                      PixelCase{"half rounds away from zero", 40.5f, 40, 41, 41, 40},
                      PixelCase{"negative half", -40.5f, -41, -40, -41, -40},
                      PixelCase{"negative, cut toward zero", -0.75f, -1, 0, -1, 0},
                      PixelCase{"far right of any window", 3.0e9f, LIMIT, LIMIT, LIMIT, LIMIT},
                      PixelCase{"far left of any window", -3.0e9f, -LIMIT, -LIMIT, -LIMIT, -LIMIT},
                      PixelCase{"infinity", std::numeric_limits<float>::infinity(), LIMIT, LIMIT,
                                LIMIT, LIMIT},
                      PixelCase{"not a number", std::nanf(""), 0, 0, 0, 0}));

}  // namespace
