// The snake: start state, steps, growth, collisions and its storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game_model.h"

namespace {

// Exact float equality, so 0.0 and -0.0 count as the same cell.
bool SameCell(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}

// Copies only the live segments, body[0] to body[length - 1].
std::vector<Vector2> Segments(const Snake &snake) {
    return std::vector<Vector2>(snake.body, snake.body + snake.length);
}

::testing::AssertionResult BodyIs(const Snake &snake, const std::vector<Vector2> &expected) {
    // Length is checked first, so the loop never reads past the live segments.
    if (snake.length != static_cast<int>(expected.size())) {
        return ::testing::AssertionFailure()
               << "length " << snake.length << ", expected " << expected.size();
    }
    for (size_t i = 0; i < expected.size(); i++) {
        if (!SameCell(snake.body[i], expected[i])) {
            return ::testing::AssertionFailure()
                   << "body[" << i << "] is (" << snake.body[i].x << ", " << snake.body[i].y
                   << "), expected (" << expected[i].x << ", " << expected[i].y << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

bool Occupies(const Snake &snake, Vector2 cell) {
    for (int i = 0; i < snake.length; i++) {
        if (SameCell(snake.body[i], cell)) {
            return true;
        }
    }
    return false;
}

// What the playing screen does to position after each step.
void WrapIntoWindow(Vector2 &position) {
    if (position.x < 0)
        position.x = 980;
    if (position.x >= 1000)
        position.x = 0;
    if (position.y < 0)
        position.y = 980;
    if (position.y >= 1000)
        position.y = 0;
}

// Every (re)allocation of the body storage goes through here while a test
// watches: the requests are recorded and realloc does the work.
struct ResizeRequest {
    void *storage;
    std::size_t bytes;
};
// Cleared in every SetUp, so each test sees only its own requests.
std::vector<ResizeRequest> resizeRequests;

void *RecordingResize(void *storage, std::size_t bytes) {
    resizeRequests.push_back({storage, bytes});
    // realloc with null storage allocates a new block, so requests for fresh arrays show up as
    // null storage.
    return std::realloc(storage, bytes);
}

// Makes every allocation and resize fail.
void *FailingResize(void *, std::size_t) {
    return nullptr;
}

class SnakeTest : public ::testing::Test {
  protected:
    // InitSnake on a zero-initialised record allocates its storage and writes the start state.
    void SetUp() override {
        resizeRequests.clear();
        InitSnake(snake);
    }
    void TearDown() override {
        // Clears any hook set by the test before the snake is freed, so a hook set in one test
        // does not carry into the next.
        SetBodyStorageResize(nullptr);
        FreeSnake(snake);
    }

    // GrowSnake adds one segment per call.
    void GrowTo(int length) {
        while (snake.length < length) {
            GrowSnake(snake);
        }
    }

    // Puts every live segment on its own cell along the top rows.
    void SpreadBody() {
        for (int i = 0; i < snake.length; i++) {
            // 50 cells per row: segment 53 goes to (3 * 20, 1 * 20) = (60, 20).
            snake.body[i] = {static_cast<float>(20 * (i % 50)), static_cast<float>(20 * (i / 50))};
        }
        // Keeps position equal to the head, as MoveSnake expects.
        snake.position = snake.body[0];
    }

    Snake snake{};
};

TEST_F(SnakeTest, StartsAtTheCentreFacingRightWithThreeSegments) {
    EXPECT_TRUE(SameCell(snake.position, {500, 500}));
    EXPECT_TRUE(SameCell(snake.direction, {20, 0}));
    // Three segments in 16 slots.
    EXPECT_EQ(snake.capacity, 16);
    EXPECT_EQ(snake.score, 0);
    EXPECT_EQ(snake.eatFlash, 0);
    EXPECT_TRUE(BodyIs(snake, {{500, 500}, {480, 500}, {460, 500}}));
}

TEST_F(SnakeTest, InitOnAPlayedRecordGivesTheStartStateInFreshSixteenSlots) {
    // Growing to 40 segments doubles the capacity twice: 16 to 32 to 64.
    GrowTo(40);
    ASSERT_EQ(snake.capacity, 64);
    snake.score = 120;
    snake.eatFlash = 3;
    snake.direction = {0, -20};
    // Moving once makes the body differ from the start state before the re-init.
    MoveSnake(snake);
    SetBodyStorageResize(RecordingResize);

    InitSnake(snake);

    ASSERT_EQ(resizeRequests.size(), 1u);
    EXPECT_EQ(resizeRequests[0].storage, nullptr) << "a new array, not the old one resized";
    // The new array holds 16 Vector2 slots.
    EXPECT_EQ(resizeRequests[0].bytes, 16 * sizeof(Vector2));
    EXPECT_EQ(snake.capacity, 16);
    EXPECT_EQ(snake.score, 0);
    EXPECT_EQ(snake.eatFlash, 0);
    EXPECT_TRUE(SameCell(snake.position, {500, 500}));
    EXPECT_TRUE(SameCell(snake.direction, {20, 0}));
    EXPECT_TRUE(BodyIs(snake, {{500, 500}, {480, 500}, {460, 500}}));
}

TEST_F(SnakeTest, OneStepMovesTheHeadAndShiftsEverySegmentIntoTheCellAhead) {
    MoveSnake(snake);

    // With direction (20, 0) the head goes from 500 to 520. Each segment takes the cell of the one
    // ahead of it, and the old tail cell at 460 is left empty.
    EXPECT_TRUE(SameCell(snake.position, {520, 500}));
    EXPECT_TRUE(BodyIs(snake, {{520, 500}, {500, 500}, {480, 500}}));
}

TEST_F(SnakeTest, GrowingPastSixteenDoublesTheStorageAndKeepsEverySegment) {
    GrowTo(16);
    ASSERT_EQ(snake.capacity, 16);
    SpreadBody();
    const std::vector<Vector2> before = Segments(snake);
    // Cleared, so the check for 5 below shows that GrowSnake set it.
    snake.eatFlash = 0;

    // The seventeenth segment does not fit in 16 slots, so the capacity doubles to 32.
    GrowSnake(snake);

    EXPECT_EQ(snake.length, 17);
    EXPECT_EQ(snake.capacity, 32);
    EXPECT_EQ(snake.eatFlash, 5);
    std::vector<Vector2> expected = before;
    expected.push_back(before.back());
    EXPECT_TRUE(BodyIs(snake, expected)) << "the new tail lies on the old tail's cell";
}

TEST_F(SnakeTest, TwoBitesInOneStepStackOnTheTailCellForTwoMoreSteps) {
    // The tail cell is (460, 500).
    const Vector2 tailCell = snake.body[2];
    GrowSnake(snake);
    GrowSnake(snake);
    // Each growth copies the current last segment, so two growths leave three segments on (460,
    // 500).
    ASSERT_TRUE(BodyIs(snake, {{500, 500}, {480, 500}, tailCell, tailCell, tailCell}));

    // Body [520, 500, 480, 460, 460]. After the second step it is [540, 520, 500, 480, 460], and
    // after the third [560, 540, 520, 500, 480], which finally clears 460.
    MoveSnake(snake);
    EXPECT_TRUE(Occupies(snake, tailCell)) << "after the first step";
    MoveSnake(snake);
    EXPECT_TRUE(Occupies(snake, tailCell)) << "after the second step";
    MoveSnake(snake);
    EXPECT_FALSE(Occupies(snake, tailCell)) << "after the third step";
    EXPECT_EQ(snake.length, 5);
}

struct SelfCollisionCase {
    const char *name;
    std::vector<Vector2> body;
    bool hit;
};

TEST_F(SnakeTest, OnlyTheHeadMeetingABodySegmentIsASelfCollision) {
    // Each case lists body[0] (the head) first.
    const SelfCollisionCase cases[] = {
        {"a single segment", {{500, 500}}, false},
        {"a straight snake", {{500, 500}, {480, 500}, {460, 500}}, false},
        {"stacked segments behind the head",
         {{520, 500}, {500, 500}, {480, 500}, {480, 500}, {480, 500}},
         false},
        {"head on the segment right behind it", {{500, 500}, {500, 500}, {480, 500}}, true},
        {"head on the third segment", {{500, 500}, {480, 500}, {500, 500}}, true},
        {"head on the tail", {{500, 500}, {500, 520}, {480, 520}, {480, 500}, {500, 500}}, true},
        {"same x, other row", {{500, 500}, {480, 500}, {500, 520}}, false},
        {"same y, other column", {{500, 500}, {500, 520}, {520, 500}}, false},
    };
    for (const SelfCollisionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Writes straight into the fixture's 16-slot storage. Every case has at most five
        // segments, so it fits.
        snake.length = static_cast<int>(c.body.size());
        std::copy(c.body.begin(), c.body.end(), snake.body);
        // Only the head is compared with the other segments, so stacked segments behind the head
        // do not count as a collision.
        EXPECT_EQ(CheckSelfCollision(snake), c.hit);
    }
}

TEST_F(SnakeTest, ReversingAwayFromTheEdgesRunsIntoTheBody) {
    // The first step gives body [520, 500, 480]. Reversing puts the head back at 500, the cell now
    // held by body[2].
    MoveSnake(snake);
    snake.direction = {-20, 0};
    MoveSnake(snake);

    EXPECT_TRUE(SameCell(snake.body[0], snake.body[2]));
    EXPECT_TRUE(CheckSelfCollision(snake));
}

TEST_F(SnakeTest, LeavingOnTheRightSpendsOneStepOutsideAndReentersOneCellIn) {
    // The head is on the last column, 980.
    snake.position = {980, 500};
    std::copy_n(std::vector<Vector2>{{980, 500}, {960, 500}, {940, 500}}.begin(), 3, snake.body);

    // The head is stored at 1000, and only position is wrapped to 0.
    MoveSnake(snake);
    WrapIntoWindow(snake.position);
    EXPECT_EQ(snake.body[0].x, 1000.0f) << "the drawn head is just outside the window";
    EXPECT_EQ(snake.position.x, 0.0f);

    // The next head is the wrapped position plus 20, which is 20. body[1] takes the old head at
    // 1000.
    MoveSnake(snake);
    WrapIntoWindow(snake.position);
    EXPECT_TRUE(BodyIs(snake, {{20, 500}, {1000, 500}, {980, 500}}));
}

struct EdgeReversalCase {
    const char *name;
    int stepsBeforeReversal;  // steps from head x = 980, moving right
    float headAfterReversal;
};

TEST_F(SnakeTest, ReversingJustAfterCrossingAnEdgeMissesTheBody) {
    const EdgeReversalCase cases[] = {
        {"right after reaching x = 1000", 1, -20},
        {"right after re-entering at x = 20", 2, 0},
    };
    // The record is re-initialised for each case, so the cases do not affect each other.
    for (const EdgeReversalCase &c : cases) {
        SCOPED_TRACE(c.name);
        InitSnake(snake);
        snake.position = {980, 500};
        std::copy_n(std::vector<Vector2>{{980, 500}, {960, 500}, {940, 500}}.begin(), 3,
                    snake.body);
        for (int step = 0; step < c.stepsBeforeReversal; step++) {
            MoveSnake(snake);
            WrapIntoWindow(snake.position);
        }
        snake.direction = {-20, 0};
        MoveSnake(snake);

        // Case 1: body [1000, 980, 960] with position 0, so reversing gives -20. Case 2: body [20,
        // 1000, 980] with position 20, so reversing gives 0. Neither value is in the body, because
        // the body holds unwrapped coordinates.
        EXPECT_EQ(snake.body[0].x, c.headAfterReversal);
        EXPECT_FALSE(CheckSelfCollision(snake));
    }
}

TEST(CheckCollisionTest, SameCellOnlyWhenBothCoordinatesAreEqual) {
    EXPECT_TRUE(CheckCollision({40, 60}, {40, 60}));
    // 0.0 and -0.0 compare equal as floats.
    EXPECT_TRUE(CheckCollision({0.0f, 20}, {-0.0f, 20}));
    // The same two values with x and y swapped do not match.
    EXPECT_FALSE(CheckCollision({40, 60}, {60, 40}));
    EXPECT_FALSE(CheckCollision({40, 60}, {40, 80}));
    EXPECT_FALSE(CheckCollision({40, 60}, {20, 60}));
}

// ---- When the body storage cannot be allocated -----------------------------

using SnakeStorageFailureTest = SnakeTest;

TEST_F(SnakeStorageFailureTest, GrowingAtFullCapacityKeepsTheSnakeAsItWas) {
    // 16 segments fill the 16 slots, so the next growth needs a resize.
    GrowTo(16);
    SpreadBody();
    const Vector2 *storage = snake.body;
    const std::vector<Vector2> before = Segments(snake);
    snake.eatFlash = 0;
    SetBodyStorageResize(FailingResize);

    GrowSnake(snake);

    EXPECT_EQ(snake.length, 16);
    EXPECT_EQ(snake.capacity, 16);
    // When the resize fails, the same storage pointer is kept.
    EXPECT_EQ(snake.body, storage);
    EXPECT_TRUE(BodyIs(snake, before));
    EXPECT_EQ(snake.eatFlash, 5) << "the bite still shows";

    MoveSnake(snake);
    EXPECT_EQ(snake.length, 16);
    // Moving still shifts the segments: the last slot takes the old body[14].
    EXPECT_TRUE(SameCell(snake.body[15], before[14]));
}

TEST_F(SnakeStorageFailureTest, GrowingBelowCapacityNeedsNoAllocation) {
    // Length 3 in 16 slots. Growing makes no resize request, which the failing hook would refuse.
    SetBodyStorageResize(FailingResize);

    GrowSnake(snake);

    EXPECT_EQ(snake.length, 4);
    EXPECT_TRUE(SameCell(snake.body[3], snake.body[2]));
}

TEST_F(SnakeStorageFailureTest, InitKeepsTheEarlierStorageWhenNoNewOneCanBeHad) {
    // 20 segments need a capacity of 32.
    GrowTo(20);
    ASSERT_EQ(snake.capacity, 32);
    const Vector2 *storage = snake.body;
    snake.score = 50;
    SetBodyStorageResize(FailingResize);

    InitSnake(snake);

    // When no new array can be had, InitSnake writes the start state into the array it already
    // holds, rather than leaving the snake without storage.
    EXPECT_EQ(snake.body, storage);
    EXPECT_EQ(snake.capacity, 32) << "the capacity still describes the storage held";
    EXPECT_EQ(snake.score, 0);
    EXPECT_TRUE(BodyIs(snake, {{500, 500}, {480, 500}, {460, 500}}));
    MoveSnake(snake);
    EXPECT_TRUE(BodyIs(snake, {{520, 500}, {500, 500}, {480, 500}}));
}

TEST_F(SnakeStorageFailureTest, AFirstInitWithoutStorageLeavesAnEmptySnakeThatIsSafeToUse) {
    // Frees the fixture's storage; this test works on its own record instead.
    FreeSnake(snake);
    Snake empty{};
    SetBodyStorageResize(FailingResize);

    // With no storage, body stays null and both length and capacity are 0.
    InitSnake(empty);

    EXPECT_EQ(empty.body, nullptr);
    EXPECT_EQ(empty.length, 0);
    EXPECT_EQ(empty.capacity, 0);
    // With no segments, MoveSnake still moves position from 500 to 520.
    MoveSnake(empty);
    EXPECT_TRUE(SameCell(empty.position, {520, 500})) << "the position still advances";
    // Capacity 0 means growing needs storage, and the failing hook leaves the snake empty.
    GrowSnake(empty);
    EXPECT_EQ(empty.body, nullptr);
    EXPECT_EQ(empty.length, 0);
    EXPECT_FALSE(CheckSelfCollision(empty));

    // With the default allocator restored, InitSnake gives the normal start state.
    SetBodyStorageResize(nullptr);
    InitSnake(empty);
    EXPECT_TRUE(BodyIs(empty, {{500, 500}, {480, 500}, {460, 500}}));
    FreeSnake(empty);
    // FreeSnake leaves body null.
    EXPECT_EQ(empty.body, nullptr);
}

}  // namespace
