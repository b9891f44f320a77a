// The four levels: how fast the snake steps, how many skulls are out and
// which picture lies under the board, and how a game moves between them.
#include <utility>

#include "coilrush.h"

namespace {

const Level &LevelInfo(int level) {
    return Levels[level - 1];
}

void EnterLevel(GameState &state, int level) {
    state.level = level;
    state.moveInterval = LevelInfo(level).moveInterval;
}

// A promoted game keeps its skulls where they are and places only the ones
// the new level adds (skull2 on level 3, skull3 on level 4).
void PromoteTo(GameState &state, int level) {
    const int skullsBefore = ActiveSkullCount(state.level);
    EnterLevel(state, level);
    for (int number = skullsBefore + 1; number <= ActiveSkullCount(level); number++) {
        SpawnSkull(BoardSkull(state, number));
    }
}

}  // namespace

bool IsLevelUnlocked(int level, int bestScore) {
    if (level == 1) {
        return true;
    }
    return bestScore > LevelInfo(level).reachedAbove;
}

// skull2 is placed although levels 1 and 2 leave it out of play; skull3 is
// first placed when a game reaches level 4.
void SpawnBoardItems(GameState &state) {
    for (Fruit &fruit : state.fruits) {
        SpawnFruit(fruit);
    }
    SpawnSkull(state.skull1);
    SpawnSkull(state.skull2);
}

int ActiveSkullCount(int level) {
    if (level < 1 || level > LEVEL_COUNT) {
        return 0;
    }
    return LevelInfo(level).skullCount;
}

const Fruit &BoardSkull(const GameState &state, int number) {
    const Fruit *skulls[] = {&state.skull1, &state.skull2, &state.skull3};
    return *skulls[number - 1];
}

Fruit &BoardSkull(GameState &state, int number) {
    return const_cast<Fruit &>(BoardSkull(std::as_const(state), number));
}

void SpawnActiveSkulls(GameState &state) {
    for (int number = 1; number <= ActiveSkullCount(state.level); number++) {
        SpawnSkull(BoardSkull(state, number));
    }
}

void StartLevel(GameState &state, int level) {
    EnterLevel(state, level);
    InitSnake(state.snake);
    SpawnActiveSkulls(state);
    state.newRecord = false;
    state.currentScreen = PLAYING;
}

// Each check sees the level the one before it may just have set, so a score
// far above every threshold climbs all the way in one frame.
void PromoteLevel(GameState &state) {
    for (int next = 2; next <= LEVEL_COUNT; next++) {
        if (state.level == next - 1 && state.snake.score > LevelInfo(next).reachedAbove) {
            PromoteTo(state, next);
        }
    }
}

void RestartGame(GameState &state) {
    EnterLevel(state, 1);
    InitSnake(state.snake);
    SpawnBoardItems(state);
    state.moveTimer = 0.0f;
    state.skullTimer = 0.0f;
    state.newRecord = false;
    state.currentScreen = PLAYING;
}
