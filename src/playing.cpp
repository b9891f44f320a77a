// The playing screen: one pass per frame that reads what the player asks
// for, steps the snake on its timer, settles what the head meets, moves the
// skulls and draws.
#include <algorithm>

#include "coilrush.h"
#include "high_score.h"

namespace {

constexpr float STEP = static_cast<float>(CELL_SIZE);
constexpr float FAR_EDGE = static_cast<float>(SCREEN_SIZE - CELL_SIZE);  // last cell, 980

Vector2 StepOf(Direction direction) {
    switch (direction) {
        case DIRECTION_UP:
            return {0.0f, -STEP};
        case DIRECTION_DOWN:
            return {0.0f, STEP};
        case DIRECTION_LEFT:
            return {-STEP, 0.0f};
        default:
            return {STEP, 0.0f};
    }
}

// Turns wait for their steps in the order they were read.
void HandleTurns(Snake &snake, const Intents &intents) {
    for (int i = 0; i < intents.directionCount; i++) {
        QueueTurn(snake, StepOf(intents.directions[i]));
    }
}

// Shown to a player who has touched the screen: a tap on it pauses, a swipe
// that starts on it only turns.
void DrawPauseControl() {
    const Rectangle &c = PAUSE_CONTROL;
    DrawRectangleRec(c, Color{80, 80, 80, 150});
    const float barWidth = 20.0f;
    const float barHeight = c.height * 0.5f;
    const float top = c.y + (c.height - barHeight) / 2.0f;
    const float middle = c.x + c.width / 2.0f;
    DrawRectangleRec({middle - 1.75f * barWidth, top, barWidth, barHeight}, RAYWHITE);
    DrawRectangleRec({middle + 0.75f * barWidth, top, barWidth, barHeight}, RAYWHITE);
}

// Only position wraps; body[0] keeps the outside cell for one step, so the
// head shows just past the edge and comes back one cell in from the far side.
float WrapCoordinate(float value) {
    if (value < 0.0f) {
        value = FAR_EDGE;
    }
    if (value >= static_cast<float>(SCREEN_SIZE)) {
        value = 0.0f;
    }
    return value;
}

void WrapPosition(Snake &snake) {
    snake.position.x = WrapCoordinate(snake.position.x);
    snake.position.y = WrapCoordinate(snake.position.y);
}

bool HitsActiveSkull(const GameState &state, Vector2 head) {
    for (int number = 1; number <= ActiveSkullCount(state.level); number++) {
        if (CheckFruitCollision(head, BoardSkull(state, number), ITEM_SIZE)) {
            return true;
        }
    }
    return false;
}

void EndGame(GameState &state, const GameAssets &assets) {
    PlaySound(assets.gameOverSound);
    state.currentScreen = GAME_OVER;
}

// Every fruit under the head is eaten, in index order; a fruit placed anew
// here is not looked at again until the next step.
void EatFruits(GameState &state, const GameAssets &assets) {
    for (Fruit &fruit : state.fruits) {
        if (CheckFruitCollision(state.snake.body[0], fruit, ITEM_SIZE)) {
            PlaySound(assets.eatSound);
            state.snake.score += GetFruitScore(fruit.type);
            GrowSnake(state.snake);
            SpawnFruit(fruit);
        }
    }
}

void StepSnake(GameState &state, const GameAssets &assets) {
    TakeWaitingTurn(state.snake);
    MoveSnake(state.snake);
    WrapPosition(state.snake);
    if (state.snake.body == nullptr) {
        return;  // no body storage could be had: nothing on the board to meet
    }
    if (HitsActiveSkull(state, state.snake.body[0])) {
        EndGame(state, assets);
    }
    // A skull hit still eats what lies under the head and still tests the body.
    EatFruits(state, assets);
    if (CheckSelfCollision(state.snake)) {
        EndGame(state, assets);
    }
}

// Timers drop whatever exceeds their interval: a long stall gives one step
// and one skull jump, not a burst of them.
bool TimerFires(float &timer, float interval) {
    timer += GetFrameTime();
    if (timer >= interval) {
        timer = 0.0f;
        return true;
    }
    return false;
}

// In how many frames from now the timer fires, if each of them lasts as
// long as this one; at most limit. Runs TimerFires on a copy of the timer.
int FramesUntilTimerFires(float timer, float interval, int limit) {
    int frames = 1;
    while (frames < limit && !TimerFires(timer, interval)) {
        frames++;
    }
    return frames;
}

// What changes the board without the player: the next step, the next skull
// jump and the end of the eat highlight. eatFlash is the count before this
// frame's drawing, which shows the highlight when it is above 0.
int QuietFramesAhead(const GameState &state, int eatFlash) {
    int changeIn = FramesUntilTimerFires(state.moveTimer, state.moveInterval, MAX_QUIET_FRAMES + 1);
    changeIn =
        std::min(changeIn, FramesUntilTimerFires(state.skullTimer, state.skullInterval, changeIn));
    if (eatFlash > 0) {
        changeIn = std::min(changeIn, eatFlash);  // the first frame drawn without it
    }
    return changeIn - 1;
}

void RelocateSkulls(GameState &state) {
    if (!TimerFires(state.skullTimer, state.skullInterval)) {
        return;
    }
    SpawnActiveSkulls(state);
}

}  // namespace

int RunPlayingScreen(GameState &state, const GameAssets &assets, const Intents &intents) {
    DrawLevelBackground(assets, state.level);
    // A game nobody is watching waits on the pause screen for the player,
    // and does not move on even in the frame that finds it unwatched.
    const bool watched = IsWindowFocused() && !IsWindowMinimized();
    if (intents.pause || !watched) {
        state.currentScreen = PAUSED;  // from the next frame; after P this one plays on
    }
    if (watched) {
        HandleTurns(state.snake, intents);
        PromoteLevel(state);
        if (TimerFires(state.moveTimer, state.moveInterval)) {
            StepSnake(state, assets);
        }
        RelocateSkulls(state);
    }

    const bool goesOn = watched && state.currentScreen == PLAYING;
    const int quietFrames = goesOn ? QuietFramesAhead(state, state.snake.eatFlash) : 0;
    DrawSnake(state.snake);
    DrawFruits(assets, state.fruits);
    DrawSkulls(assets, state);
    DrawHud(state.snake.score, highScore, state.level);
    if (state.controls.touchSeen) {
        DrawPauseControl();
    }
    return quietFrames;
}
