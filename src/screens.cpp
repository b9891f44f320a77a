// The screens between games: the level menu, the pause screen and the
// game-over screen. Each draws and handles what the player asks for in one
// pass.
#include "coilrush.h"
#include "data_files.h"
#include "high_score.h"

namespace {

constexpr const char *TITLE = "ZK COILRUSH";
constexpr int TITLE_FONT_SIZE = 50;
constexpr int BUTTON_FONT_SIZE = 20;
// Shown over "NEW HIGH SCORE!" for as long as the record is not in its file.
constexpr const char *UNSAVED_RECORD_TEXT = "Not saved yet - will keep trying";
constexpr int UNSAVED_RECORD_FONT_SIZE = 20;
constexpr int HINT_FONT_SIZE = 20;

struct LevelButton {
    Rectangle bounds;
    Color hoverColor;
    const char *label;  // each ends in one space
};

constexpr LevelButton LEVEL_BUTTONS[LEVEL_COUNT] = {
    {{400, 440, 200, 50}, RED, "Level 1 "},
    {{400, 500, 200, 50}, GREEN, "Level 2 "},
    {{400, 560, 200, 50}, PURPLE, "Level 3 "},
    {{400, 620, 200, 50}, BLUE, "Level 4 "},
};

// A locked button never lights up: the best score is tested before the mouse.
bool PointerOnButton(Vector2 pointer, int level) {
    return IsLevelUnlocked(level, highScore) &&
           CheckCollisionPointRec(pointer, LEVEL_BUTTONS[level - 1].bounds);
}

// While the mouse leads, the button under it is lit, if any, as for mouse
// players always; otherwise the highlight is.
Color ButtonColor(const GameState &state, int level) {
    const bool lit = state.pointerLeadsMenu ? PointerOnButton(state.controls.lastPointer, level)
                                            : state.menuHighlight == level;
    return lit ? LEVEL_BUTTONS[level - 1].hoverColor : LIGHTGRAY;
}

// The next unlocked level step levels away, round past the ends.
int NextUnlockedLevel(int from, int step) {
    int level = from;
    for (int tries = 0; tries < LEVEL_COUNT; tries++) {
        level = (level - 1 + step + LEVEL_COUNT) % LEVEL_COUNT + 1;
        if (IsLevelUnlocked(level, highScore)) {
            return level;
        }
    }
    return from;
}

void MoveHighlight(GameState &state, int step) {
    state.menuHighlight = NextUnlockedLevel(state.menuHighlight, step);
    state.pointerLeadsMenu = false;
}

bool OnAnyButton(Vector2 pointer) {
    for (const LevelButton &button : LEVEL_BUTTONS) {
        if (CheckCollisionPointRec(pointer, button.bounds)) {
            return true;
        }
    }
    return false;
}

// The mouse takes the lead when it moves onto, off or between the buttons;
// wandering over empty space (or a pointer the window first learns about)
// leaves the highlight where the keys put it.
void FollowPointer(GameState &state, const Intents &intents) {
    if (!intents.pointerMoved ||
        !(OnAnyButton(intents.pointer) || OnAnyButton(intents.previousPointer))) {
        return;
    }
    state.pointerLeadsMenu = true;
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        if (PointerOnButton(intents.pointer, level)) {
            state.menuHighlight = level;
        }
    }
}

// Up and down, in the order read, then Tab; the pointer moving after a key
// in the same frame still takes the lead.
void HandleHighlight(GameState &state, const Intents &intents) {
    if (!IsLevelUnlocked(state.menuHighlight, highScore)) {
        state.menuHighlight = 1;
    }
    for (int i = 0; i < intents.directionCount; i++) {
        if (intents.directions[i] == DIRECTION_UP) {
            MoveHighlight(state, -1);
        } else if (intents.directions[i] == DIRECTION_DOWN) {
            MoveHighlight(state, 1);
        }
    }
    if (intents.highlightStep != 0) {
        MoveHighlight(state, intents.highlightStep);
    }
    FollowPointer(state, intents);
}

int TextX(const Rectangle &bounds, float offset) {
    return static_cast<int>(bounds.x + offset);
}
int TextY(const Rectangle &bounds) {
    return static_cast<int>(bounds.y + 15.0f);
}

void DrawLevelButtons(const GameState &state) {
    Color colors[LEVEL_COUNT];
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        colors[level - 1] = ButtonColor(state, level);
    }
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        DrawRectangleRec(LEVEL_BUTTONS[level - 1].bounds, colors[level - 1]);
    }
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        const LevelButton &button = LEVEL_BUTTONS[level - 1];
        const Color labelColor = IsLevelUnlocked(level, highScore) ? BLACK : GRAY;
        DrawText(button.label, TextX(button.bounds, 30.0f), TextY(button.bounds), BUTTON_FONT_SIZE,
                 labelColor);
    }
    for (int level = 2; level <= LEVEL_COUNT; level++) {
        if (!IsLevelUnlocked(level, highScore)) {
            const Rectangle &bounds = LEVEL_BUTTONS[level - 1].bounds;
            DrawText("LOCKED", TextX(bounds, 120.0f), TextY(bounds), BUTTON_FONT_SIZE, GRAY);
        }
    }
}

// Only the frame in which the left button goes down counts; the buttons do
// not overlap, so one click starts at most one level. A number key starts
// its level at once, a confirming key the highlighted one; a frame starts
// one game at most.
int ChosenLevel(const GameState &state, const Intents &intents) {
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        if (intents.pointerPressed && PointerOnButton(intents.pointer, level)) {
            return level;
        }
    }
    if (intents.chosenLevel != 0) {
        return IsLevelUnlocked(intents.chosenLevel, highScore) ? intents.chosenLevel : 0;
    }
    return intents.startHighlighted ? state.menuHighlight : 0;
}

void HandleLevelChoice(GameState &state, const Intents &intents) {
    const int level = ChosenLevel(state, intents);
    if (level != 0) {
        state.menuHighlight = level;
        StartLevel(state, level);
    }
}

// The first game-over frame of a game that beat the best score raises and
// saves it, once; later frames find the score equal and write nothing.
void RecordBestScore(GameState &state) {
    if (state.snake.score > highScore) {
        PrepareBestScoreFolder();
        SetBestScore(state.bestScore, BestScorePath(), state.snake.score);
        state.newRecord = true;
    }
}

// The keys that work everywhere, under the menu, with the sound's state.
void DrawWindowKeysHint(const Settings &settings) {
    const char *hint =
        settings.soundOn ? "F11: full screen    N: mute" : "F11: full screen    N: unmute";
    const int width = MeasureText(hint, HINT_FONT_SIZE);
    DrawText(hint, (SCREEN_SIZE - width) / 2, 770, HINT_FONT_SIZE, GRAY);
}

}  // namespace

void RunMenuScreen(GameState &state, const GameAssets &, const Intents &intents) {
    HandleHighlight(state, intents);
    const int titleWidth = MeasureText(TITLE, TITLE_FONT_SIZE);
    DrawText(TITLE, (SCREEN_SIZE - titleWidth) / 2, 320, TITLE_FONT_SIZE, DARKGREEN);
    DrawText("Choose a Level:", 400, 380, 30, BLACK);
    DrawLevelButtons(state);
    DrawText(TextFormat("High Score: %d", highScore), 420, 690, 25, DARKBLUE);
    if (!state.controls.touchSeen) {
        DrawWindowKeysHint(state.settings);
    }
    HandleLevelChoice(state, intents);
}

void RunPausedScreen(GameState &state, const GameAssets &, const Intents &intents) {
    DrawText("PAUSED", 420, 460, 50, ORANGE);
    DrawText("Press P to Resume", 380, 520, 30, DARKGRAY);
    DrawText("Press M for Menu", 380, 560, 30, DARKGRAY);
    if (intents.resume) {
        state.currentScreen = PLAYING;
    }
    if (intents.toMenu) {
        state.currentScreen = MENU;  // tested last: M wins over P
    }
}

void RunGameOverScreen(GameState &state, const GameAssets &, const Intents &intents) {
    DrawText(" GAME OVER ", 360, 460, 40, RED);
    DrawText(TextFormat("Your Score: %d", state.snake.score), 400, 510, 25, BLACK);
    RecordBestScore(state);
    if (state.newRecord) {
        DrawText("NEW HIGH SCORE!", 380, 420, 30, GOLD);
    }
    if (state.newRecord && state.bestScore.unsaved) {
        const int width = MeasureText(UNSAVED_RECORD_TEXT, UNSAVED_RECORD_FONT_SIZE);
        DrawText(UNSAVED_RECORD_TEXT, (SCREEN_SIZE - width) / 2, 390, UNSAVED_RECORD_FONT_SIZE,
                 MAROON);
    }
    DrawText(TextFormat("High Score: %d", highScore), 400, 540, 25, DARKGRAY);
    DrawText(GAME_OVER_HINT, GAME_OVER_HINT_X, GAME_OVER_HINT_Y, GAME_OVER_HINT_SIZE, GRAY);
    if (intents.restart) {
        RestartGame(state);
    }
    if (intents.toMenu) {
        state.currentScreen = MENU;  // tested last: M wins over R
    }
}
