// The level table and the three ways a game changes level.
#include "game_fixture.h"

namespace {

using LevelsTest = GameTest;

// The game's rules for levels 1 to 4: seconds per step (the single-precision
// values nearest 1/15, 1/18, 1/25 and 1/30) and skulls in play.
constexpr float STEP_INTERVALS[] = {0.06666667f, 0.055555556f, 0.04f, 0.033333335f};
// Each placed skull costs two random draws, so the expected draw count for a level is twice its
// entry here; level 4 gives 6.
constexpr int ACTIVE_SKULLS[] = {1, 1, 2, 3};

// Exact float equality is used, so the table has to hold these very single-precision values and
// not near ones.
TEST(LevelTable, IntervalsAreTheSinglePrecisionValuesOfFifteenEighteenTwentyFiveAndThirtySteps) {
    EXPECT_EQ(Levels[0].moveInterval, 0.06666667f);
    EXPECT_EQ(Levels[1].moveInterval, 0.055555556f);
    EXPECT_EQ(Levels[2].moveInterval, 0.04f);
    EXPECT_EQ(Levels[3].moveInterval, 0.033333335f);
}

struct UnlockCase {
    int bestScore;
    bool level2, level3, level4;
};

TEST(LevelTable, LevelsUnlockStrictlyAboveNinetyNineTwoNinetyNineAndFourNinetyNine) {
    // The cases sit on both sides of 100, 300 and 500 and include a negative best score and
    // INT_MAX.
    const UnlockCase cases[] = {
        {-5, false, false, false}, {0, false, false, false},  {99, false, false, false},
        {100, true, false, false}, {299, true, false, false}, {300, true, true, false},
        {499, true, true, false},  {500, true, true, true},   {2147483647, true, true, true},
    };
    for (const UnlockCase &c : cases) {
        SCOPED_TRACE(c.bestScore);
        EXPECT_TRUE(IsLevelUnlocked(1, c.bestScore));
        EXPECT_EQ(IsLevelUnlocked(2, c.bestScore), c.level2);
        EXPECT_EQ(IsLevelUnlocked(3, c.bestScore), c.level3);
        EXPECT_EQ(IsLevelUnlocked(4, c.bestScore), c.level4);
    }
    // The minimum int is written as -2147483647 - 1 because the literal 2147483648 does not fit in
    // an int.
    EXPECT_TRUE(IsLevelUnlocked(1, -2147483647 - 1)) << "level 1 is open whatever the file says";
}

TEST_F(LevelsTest, StartLevelPlacesOnlyTheLevelsSkullsAndKeepsFruitsAndTimers) {
    for (int level = 1; level <= 4; level++) {
        SCOPED_TRACE(level);
        // Each level gets a fresh platform and a fresh start-up, so random draws and recorded
        // frames from the level before do not count here.
        scripted::ResetPlatform();
        StartGame();
        state.moveTimer = 0.03f;
        state.skullTimer = 2.5f;
        state.snake.score = 77;
        const Fruit fruitBefore = state.fruits[4];
        // Only the difference is compared, so the draws made by start-up are left out of the
        // count.
        const size_t drawsBefore = scripted::RandomCalls().size();

        StartLevel(state, level);

        EXPECT_EQ(state.level, level);
        EXPECT_EQ(state.moveInterval, STEP_INTERVALS[level - 1]);
        EXPECT_EQ(state.currentScreen, PLAYING);
        EXPECT_EQ(state.snake.score, 0);
        EXPECT_EQ(state.snake.length, 3);
        EXPECT_EQ(scripted::RandomCalls().size() - drawsBefore,
                  2u * static_cast<size_t>(ACTIVE_SKULLS[level - 1]));
        EXPECT_EQ(state.fruits[4].position.x, fruitBefore.position.x);
        EXPECT_EQ(state.moveTimer, 0.03f);
        EXPECT_EQ(state.skullTimer, 2.5f);
        // started is cleared after the manual ShutDown so that TearDown does not shut the game
        // down again.
        ShutDown(state, assets);
        started = false;
    }
}

struct PromotionCase {
    int levelBefore;
    int score;
    int levelAfter;
    size_t skullDraws;  // random values drawn for skulls placed by the promotion
};

TEST_F(LevelsTest, PromotionFollowsTheScoreAndPlacesTheNewLevelsSkull) {
    // Promotion to level 2 costs no draws, since levels 1 and 2 both have one skull. Level 3 and
    // level 4 each add one skull, which costs 2 draws. In the last case a single call climbs from
    // level 1 to level 4, so it places two skulls and makes 4 draws.
    const PromotionCase cases[] = {
        {1, 99, 1, 0},  {1, 100, 2, 0},  {2, 299, 2, 0}, {2, 300, 3, 2}, {3, 499, 3, 0},
        {3, 500, 4, 2}, {4, 9999, 4, 0}, {1, 500, 4, 4},  // one call can pass every threshold
    };
    StartGame();
    for (const PromotionCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.levelBefore << " score " << c.score);
        // State is set by hand rather than through StartLevel, so the only draws counted are
        // PromoteLevel's own.
        state.level = c.levelBefore;
        state.moveInterval = STEP_INTERVALS[c.levelBefore - 1];
        state.snake.score = c.score;
        state.moveTimer = 0.01f;
        state.currentScreen = PLAYING;
        const size_t drawsBefore = scripted::RandomCalls().size();

        PromoteLevel(state);

        EXPECT_EQ(state.level, c.levelAfter);
        EXPECT_EQ(state.moveInterval, STEP_INTERVALS[c.levelAfter - 1]);
        EXPECT_EQ(scripted::RandomCalls().size() - drawsBefore, c.skullDraws);
        EXPECT_EQ(state.snake.score, c.score);
        EXPECT_EQ(state.moveTimer, 0.01f);
        EXPECT_EQ(state.currentScreen, PLAYING);
    }
}

TEST_F(LevelsTest, PromotionToLevelThreePlacesSkullTwoThenLevelFourSkullThree) {
    StartGame();
    StartPlaying(2);
    state.snake.score = 300;
    scripted::QueueRandomValues({5, 6});
    PromoteLevel(state);
    // The expected positions are 20 times each queued value: 5 gives x = 100 and 6 gives y = 120.
    EXPECT_EQ(state.skull2.position.x, 100.0f);
    EXPECT_EQ(state.skull2.position.y, 120.0f);

    state.snake.score = 500;
    scripted::QueueRandomValues({7, 8});
    PromoteLevel(state);
    // In the same way, 7 gives x = 140 and 8 gives y = 160.
    EXPECT_EQ(state.skull3.position.x, 140.0f);
    EXPECT_EQ(state.skull3.position.y, 160.0f);
    EXPECT_EQ(state.skull3.type, SKULL);
}

TEST_F(LevelsTest, RestartAfterALevelFourGameStartsOverAtLevelOneWithANewBoard) {
    StartGame();
    StartPlaying(4);
    state.snake.score = 640;
    state.moveTimer = 0.02f;
    state.skullTimer = 3.0f;
    state.currentScreen = GAME_OVER;
    const Fruit skull3Before = state.skull3;
    const size_t drawsBefore = scripted::RandomCalls().size();

    RestartGame(state);

    EXPECT_EQ(state.level, 1);
    EXPECT_EQ(state.moveInterval, 0.06666667f);
    EXPECT_EQ(state.snake.score, 0);
    EXPECT_EQ(state.snake.length, 3);
    // Unlike StartLevel, which leaves both timers as they were, a restart sets them back to zero.
    EXPECT_EQ(state.moveTimer, 0.0f);
    EXPECT_EQ(state.skullTimer, 0.0f);
    EXPECT_EQ(state.currentScreen, PLAYING);
    // The new board is expected to take exactly 10 × 3 + 2 × 2 = 34 random draws.
    EXPECT_EQ(scripted::RandomCalls().size() - drawsBefore, 10u * 3 + 2u * 2);
    // skull3 belongs to level 4, and going back to level 1 does not place it again.
    EXPECT_EQ(state.skull3.position.x, skull3Before.position.x) << "skull3 stays where it was";
}

}  // namespace
