// The game application: the state main owns, the level rules, board drawing,
// the four screens and the program's start-up, frame loop and shutdown.
#ifndef COILRUSH_COILRUSH_H
#define COILRUSH_COILRUSH_H

#include <ctime>

#include "controls.h"
#include "game_model.h"
#include "high_score.h"
#include "raylib.h"
#include "settings.h"

enum GameScreen : int { MENU = 0, PLAYING = 1, PAUSED = 2, GAME_OVER = 3 };

inline constexpr int TARGET_FPS = 60;
inline constexpr int LEVEL_COUNT = 4;
inline constexpr int MAX_QUIET_FRAMES = 30;    // looked ahead, at most
inline constexpr float SKULL_INTERVAL = 4.0f;  // seconds between skull jumps, every level

// Everything a game keeps while the program runs. main owns it from start-up
// to shutdown; every screen handler changes it in place.
struct GameState {
    GameScreen currentScreen;
    int level;  // 1..4 once a game has started; 0 before
    float moveTimer;
    float moveInterval;
    Snake snake;
    Fruit fruits[FRUIT_COUNT];
    Fruit skull1;  // active on every level
    Fruit skull2;  // active on levels 3 and 4
    Fruit skull3;  // active on level 4 only; unplaced until a game reaches it
    float skullTimer;
    float skullInterval;
    // The game-over screen of a game that beat the best score keeps saying so
    // for as long as it is shown, not just in the frame the record was saved.
    bool newRecord;
    // The menu's lit level: moved by keys and pads, and by the mouse when it
    // moves onto an unlocked button. While the mouse leads (it moved among
    // the buttons last), only a button under it is lit, as it always was
    // for mouse players.
    int menuHighlight;
    bool pointerLeadsMenu;
    ControlsTracking controls;
    BestScoreKeeper bestScore;  // a record not stored yet, tried again while the game runs
    // The desktop choices (window, fullscreen, sound) and a save still due:
    // a window being dragged larger is saved once it has settled.
    Settings settings;
    bool settingsChanged;
    float settingsSaveDelay;
};

// Pictures and sounds, loaded once before the first frame.
struct GameAssets {
    Sound eatSound;
    Sound gameOverSound;
    Music backgroundMusic;
    Texture2D appleTexture;
    Texture2D pineappleTexture;
    Texture2D watermelonTexture;
    Texture2D skullTexture;
    Texture2D levelMaps[LEVEL_COUNT];
};

// ---- Levels ---------------------------------------------------------------

struct Level {
    float moveInterval;  // seconds per snake step
    int skullCount;      // skull1, then skull2, then skull3
    int reachedAbove;    // offered on the menu / promoted to when a score is above this
    const char *mapFile;
};

// Level n is Levels[n - 1].
inline constexpr Level Levels[LEVEL_COUNT] = {
    {1.0f / 15.0f, 1, 0, "map/level1map.png"},
    {1.0f / 18.0f, 1, 99, "map/level2map.png"},
    {1.0f / 25.0f, 2, 299, "map/level3map.png"},
    {1.0f / 30.0f, 3, 499, "map/level4map.png"},
};

bool IsLevelUnlocked(int level, int bestScore);  // level 1 always is
// How many skulls a level plays with, counted from skull1: these and only
// these are placed, can end the game and are drawn. None outside 1 to 4.
int ActiveSkullCount(int level);
// Skull 1, 2 or 3 of the board.
const Fruit &BoardSkull(const GameState &state, int number);
Fruit &BoardSkull(GameState &state, int number);
// Places the current level's skulls anew, skull1 first.
void SpawnActiveSkulls(GameState &state);
// All ten fruits in index order, then skull1 and skull2: a new board.
void SpawnBoardItems(GameState &state);
void StartLevel(GameState &state, int level);
void PromoteLevel(GameState &state);
void RestartGame(GameState &state);

// ---- Board drawing --------------------------------------------------------

void DrawLevelBackground(const GameAssets &assets, int level);
void DrawItemTexture(Texture2D texture, Vector2 position);
void DrawSnake(Snake &snake);  // also counts the eat highlight down
void DrawFruits(const GameAssets &assets, const Fruit (&fruits)[FRUIT_COUNT]);
void DrawSkulls(const GameAssets &assets, const GameState &state);
void DrawHud(int score, int bestScore, int level);

// ---- Screens --------------------------------------------------------------

void RunMenuScreen(GameState &state, const GameAssets &assets, const Intents &intents);
// Returns how many of the coming frames will draw what this one drew unless
// the player or the window does something (see RunFrame).
int RunPlayingScreen(GameState &state, const GameAssets &assets, const Intents &intents);
void RunPausedScreen(GameState &state, const GameAssets &assets, const Intents &intents);
void RunGameOverScreen(GameState &state, const GameAssets &assets, const Intents &intents);

// ---- Desktop choices --------------------------------------------------------

inline constexpr float SETTINGS_SAVE_DELAY = 0.5f;  // seconds a new window size must last

// The remembered choices, read beside the best score and applied to the
// window and the sound.
void ApplySavedSettings(GameState &state);
// Every frame, whatever the screen: fullscreen and sound switched as asked,
// a resized window remembered.
void HandleWindowKeys(GameState &state, const Intents &intents);
// A change not saved yet is saved now.
void SaveSettingsNow(GameState &state);

// ---- Program frame --------------------------------------------------------

// A diagnostic for repeatable runs (tests, bug reports): COILRUSH_SEED=N with
// N a whole number from 0 to 4294967295 seeds the random source with N, so the
// same input replays the same boards. Unset or not such a number, the seed is
// the current time, so that each run deals new boards.
inline constexpr const char *SEED_VARIABLE = "COILRUSH_SEED";
// The seed for seedText (the variable's value, or null) at calendar time now.
unsigned int RandomSeed(const char *seedText, std::time_t now);

// False when the window could not be opened; nothing else is started then.
bool StartUp(GameState &state, GameAssets &assets);
// One frame of whichever screen is shown. Returns how many of the coming
// frames will draw exactly what this one drew unless the player or the
// window does something (at most MAX_QUIET_FRAMES): a host woken by timers
// may run those frames together with the one after them, later.
int RunFrame(GameState &state, const GameAssets &assets);
void ShutDown(GameState &state, GameAssets &assets);
// The whole program: start-up, frames until the window closes, shutdown,
// run by the platform (game_host.h). Returns the exit status: 0, or 1 when
// the window could not be opened. In a browser it returns after start-up.
int RunCoilrush();

#endif
