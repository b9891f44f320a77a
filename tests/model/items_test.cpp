// Fruits and skulls: where they are placed, what hits them, what they are worth.
#include <gtest/gtest.h>

#include <vector>

#include "game_model.h"
#include "scripted_platform.h"

namespace {

class ItemPlacementTest : public ::testing::Test {
  protected:
    // Resets the scripted platform before each test, so queued random values and the recorded
    // random calls start empty.
    void SetUp() override { scripted::ResetPlatform(); }
};

// One expected GetRandomValue call: the bounds it was given and the value it returned.
struct Draw {
    int min;
    int max;
    int result;
};

// Compares the recorded random calls with the expected list, in order. The size check is an
// ASSERT, so a count mismatch stops the test before the loop indexes past either vector.
void ExpectDraws(const std::vector<Draw> &expected) {
    const std::vector<scripted::RandomCall> &calls = scripted::RandomCalls();
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(calls[i].min, expected[i].min) << "draw " << i;
        EXPECT_EQ(calls[i].max, expected[i].max) << "draw " << i;
        EXPECT_EQ(calls[i].result, expected[i].result) << "draw " << i;
    }
}

TEST_F(ItemPlacementTest, AFruitDrawsItsTypeThenItsColumnThenItsRow) {
    // The next three GetRandomValue calls return these values in order: type 1, column 7, row 30.
    scripted::QueueRandomValues({1, 7, 30});
    // The starting position and type differ from every expected result, so a pass shows that
    // SpawnFruit overwrites both.
    Fruit fruit{{500, 500}, APPLE};

    SpawnFruit(fruit);

    // The type is drawn from 0 to 2, then each coordinate from 0 to 48, in the order type, column,
    // row.
    ExpectDraws({{0, 2, 1}, {0, 48, 7}, {0, 48, 30}});
    EXPECT_EQ(fruit.type, PINEAPPLE);
    // Cells are 20 units: column 7 gives 7 * 20 = 140, and row 30 gives 30 * 20 = 600.
    EXPECT_EQ(fruit.position.x, 140.0f);
    EXPECT_EQ(fruit.position.y, 600.0f);
}

TEST_F(ItemPlacementTest, ASkullDrawsOnlyItsColumnThenItsRow) {
    // Only two values are queued, because a skull makes no type draw. A third draw would go to the
    // fallback, and the size check in ExpectDraws would fail.
    scripted::QueueRandomValues({12, 3});
    // The item starts as WATERMELON, so the SKULL check shows that SpawnSkull sets the type
    // itself.
    Fruit skull{{0, 0}, WATERMELON};

    SpawnSkull(skull);

    ExpectDraws({{0, 48, 12}, {0, 48, 3}});
    EXPECT_EQ(skull.type, SKULL);
    // 12 * 20 = 240 and 3 * 20 = 60.
    EXPECT_EQ(skull.position.x, 240.0f);
    EXPECT_EQ(skull.position.y, 60.0f);
}

TEST_F(ItemPlacementTest, TheExtremeCellIndicesLandOnZeroAndNineHundredSixty) {
    // Both calls take values from one queue. The fruit takes 2, 0, 48 and the skull takes 0, 48,
    // so the final 0 is never taken.
    scripted::QueueRandomValues({2, 0, 48, 0, 48, 0});
    Fruit fruit{};
    Fruit skull{};

    SpawnFruit(fruit);
    SpawnSkull(skull);

    // Type index 2, the top of the type range, gives WATERMELON.
    EXPECT_EQ(fruit.type, WATERMELON);
    EXPECT_EQ(fruit.position.x, 0.0f);
    // Row 48 is the largest index: 48 * 20 = 960.
    EXPECT_EQ(fruit.position.y, 960.0f);
    EXPECT_EQ(skull.position.x, 0.0f);
    EXPECT_EQ(skull.position.y, 960.0f);
}

// True only for whole multiples of 20 from 0 to 960. The last clause rejects fractional values
// such as 40.5, whose int cast would pass the modulo test.
bool OnItemGrid(float coordinate) {
    return coordinate >= 0 && coordinate <= 960 && static_cast<int>(coordinate) % 20 == 0 &&
           static_cast<float>(static_cast<int>(coordinate)) == coordinate;
}

TEST_F(ItemPlacementTest, UnscriptedPlacementsStayOnTheItemGridWithFruitTypesOnly) {
    // Records whether x = 960 ever comes up, which shows that the inclusive upper bound of the
    // column draw is reachable.
    bool sawRightEdge = false;
    // Nothing is queued here, so every draw comes from the platform's fallback.
    for (int i = 0; i < 2000; i++) {
        Fruit fruit{};
        SpawnFruit(fruit);
        // The cast to unsigned makes a negative enum value fail this bound as well, so only types
        // 0 to 2 pass.
        ASSERT_LE(static_cast<unsigned int>(fruit.type), 2u);
        ASSERT_TRUE(OnItemGrid(fruit.position.x)) << fruit.position.x;
        ASSERT_TRUE(OnItemGrid(fruit.position.y)) << fruit.position.y;
        sawRightEdge = sawRightEdge || fruit.position.x == 960.0f;
    }
    EXPECT_TRUE(sawRightEdge) << "index 48 must be reachable";
    // Each spawn made exactly three draws: 3 * 2000 = 6000.
    EXPECT_EQ(scripted::RandomCalls().size(), 3u * 2000);
}

// ---- Hit test ----------------------------------------------------------------

struct HitCase {
    Vector2 head;
    bool hit;
};

// Runs CheckFruitCollision for each head position against one item of the given size, and prints
// both positions when a case fails.
void ExpectHits(const Fruit &item, int size, const std::vector<HitCase> &cases) {
    for (const HitCase &c : cases) {
        EXPECT_EQ(CheckFruitCollision(c.head, item, size), c.hit)
            << "item (" << item.position.x << ", " << item.position.y << ") size " << size
            << ", head (" << c.head.x << ", " << c.head.y << ")";
    }
}

TEST(FruitCollisionTest, AnItemIsHitFromItsFourCellsAndOnlyTouchedFromTheTwelveAround) {
    // With size 40, the item spans x and y from 100 up to, but not including, 140: the four cells
    // whose corners are at 100 and 120.
    const Fruit item{{100, 100}, APPLE};
    ExpectHits(item, 40,
               {
                   {{100, 100}, true},
                   {{120, 100}, true},
                   {{100, 120}, true},
                   {{120, 120}, true},
                   // The ring of cells sharing an edge or a corner with the square.
                   {{80, 80}, false},
                   {{100, 80}, false},
                   {{120, 80}, false},
                   {{140, 80}, false},
                   {{80, 100}, false},
                   {{140, 100}, false},
                   {{80, 120}, false},
                   {{140, 120}, false},
                   {{80, 140}, false},
                   {{100, 140}, false},
                   {{120, 140}, false},
                   {{140, 140}, false},
                   // Further away.
                   {{160, 100}, false},
                   {{60, 120}, false},
                   {{100, 160}, false},
                   {{120, 60}, false},
                   {{0, 0}, false},
                   {{980, 980}, false},
               });
}

// Items sit on the top-left, right and bottom edges. A head one cell past them, at -20 or 1000,
// misses, while a head on the item's second cell hits.
TEST(FruitCollisionTest, AHeadJustOutsideTheWindowHitsNothing) {
    ExpectHits({{0, 0}, SKULL}, 40,
               {{{-20, 0}, false}, {{0, -20}, false}, {{-20, -20}, false}, {{0, 0}, true}});
    ExpectHits({{960, 300}, SKULL}, 40,
               {{{1000, 300}, false}, {{1000, 320}, false}, {{980, 320}, true}});
    ExpectHits({{300, 960}, APPLE}, 40, {{{300, 1000}, false}, {{320, 980}, true}});
}

TEST(FruitCollisionTest, AnItemInTheBottomRightCornerIsHitFromItsFourCells) {
    // At 960 the item covers 960 and 980, the last two cells before 1000.
    ExpectHits({{960, 960}, WATERMELON}, 40,
               {{{960, 960}, true},
                {{980, 960}, true},
                {{960, 980}, true},
                {{980, 980}, true},
                {{1000, 980}, false},
                {{980, 1000}, false},
                {{940, 960}, false}});
}

TEST(FruitCollisionTest, WithSizeTwentyOnlyTheItemsOwnCellHits) {
    // Size 20 covers a single cell, so even the neighbours at +20 miss. This shows the far edge is
    // excluded.
    ExpectHits({{100, 100}, APPLE}, 20,
               {{{100, 100}, true},
                {{120, 100}, false},
                {{100, 120}, false},
                {{120, 120}, false},
                {{80, 100}, false},
                {{100, 80}, false}});
}

TEST(FruitCollisionTest, AHeadOnACellCoveredByTwoFruitsHitsBoth) {
    // The two squares overlap. The first covers 100 to 139 and the second covers 120 to 159, so
    // the cell at (120, 120) lies inside both.
    const Fruit first{{100, 100}, APPLE};
    const Fruit second{{120, 120}, PINEAPPLE};
    // Each call checks one item on its own, so an overlap does not make either check return false.
    EXPECT_TRUE(CheckFruitCollision({120, 120}, first, 40));
    EXPECT_TRUE(CheckFruitCollision({120, 120}, second, 40));
}

// ---- Points ------------------------------------------------------------------

TEST(FruitScoreTest, PointsFollowTheTableAndUnknownTypesAreWorthNothing) {
    // One expected score per type. The last four values lie outside the named types, and two of
    // them read as negative when taken as signed 32-bit ints.
    const struct {
        FruitType type;
        int points;
    } cases[] = {
        {APPLE, 1},
        {PINEAPPLE, 2},
        {WATERMELON, 5},
        {SKULL, -1},
        {static_cast<FruitType>(4), 0},
        {static_cast<FruitType>(1000), 0},
        {static_cast<FruitType>(static_cast<unsigned int>(-1)), 0},  // a -1 read unsigned
        {static_cast<FruitType>(0x80000000u), 0},
    };
    // Printing the type as unsigned shows which case failed, including the out-of-range ones.
    for (const auto &c : cases) {
        EXPECT_EQ(GetFruitScore(c.type), c.points) << static_cast<unsigned int>(c.type);
    }
}

}  // namespace
