// The one place where keys, the mouse, gamepads and touch become what the
// player asks for. The screens read these intents, never a device.
#ifndef COILRUSH_CONTROLS_H
#define COILRUSH_CONTROLS_H

#include "raylib.h"

enum Direction : int {
    DIRECTION_NONE = 0,
    DIRECTION_UP = 1,
    DIRECTION_DOWN = 2,
    DIRECTION_LEFT = 3,
    DIRECTION_RIGHT = 4
};

inline constexpr int MAX_GAMEPADS = 4;
inline constexpr int MAX_DIRECTIONS_PER_FRAME = 6;  // four keys, a stick, a swipe
// A stick counts as pushed past this share of its travel, and as let go
// again only below the smaller one, so a stick resting near the edge of the
// dead zone never turns the snake twice.
inline constexpr float STICK_PUSHED = 0.5f;
inline constexpr float STICK_RELEASED = 0.3f;
// A finger that has moved this far over the board swipes: 30 CSS pixels on
// a phone held upright, which shows the board 390 CSS pixels wide.
inline constexpr float SWIPE_BOARD_PIXELS = 30.0f * 1000.0f / 390.0f;

// What the devices did in earlier frames: a stick push counts once, a swipe
// is measured from where the finger went down.
struct ControlsTracking {
    Direction stickDirection[MAX_GAMEPADS];
    bool touching;
    Vector2 swipeStart;  // board coordinates
    bool touchSeen;      // the player has touched the screen at least once
    Vector2 lastPointer;
    bool pointerKnown;
    bool altWasDown;  // in the frame before, for Alt+Return
};

// What the player asks for in one frame, in the meaning of the screen it is
// read on. Everything not asked for is zero.
struct Intents {
    // Playing: turns, in the order the game reads them (up, down, left,
    // right, then a swipe). Menu: up and down move the highlight.
    Direction directions[MAX_DIRECTIONS_PER_FRAME];
    int directionCount;
    int highlightStep;        // menu: Tab +1, Shift+Tab -1
    int chosenLevel;          // menu: a number key, 1 to 4
    bool startHighlighted;    // menu
    bool pause;               // playing
    bool resume;              // paused
    bool restart;             // game over
    bool toMenu;              // paused and game over
    Vector2 pointer;          // the mouse, or where a finger tapped
    Vector2 previousPointer;  // where it was in the frame before
    bool pointerMoved;
    bool pointerPressed;  // left click or tap
    // Every screen: F11 or Alt+Return, and N.
    bool toggleFullscreen;
    bool toggleSound;
};

// Where a tap or click does what a key does on the still screens, and the
// pause control of a touch player. Each is at least 140 board pixels tall:
// 44 CSS pixels on a board shown 320 CSS pixels wide.
inline constexpr Rectangle RESUME_TARGET = {330.0f, 415.0f, 460.0f, 140.0f};
inline constexpr Rectangle PAUSED_MENU_TARGET = {330.0f, 555.0f, 460.0f, 140.0f};
inline constexpr Rectangle PAUSE_CONTROL = {860.0f, 10.0f, 130.0f, 140.0f};
// The game-over line whose words "Restart" and "Menu" are targets.
inline constexpr const char *GAME_OVER_HINT = "Press R to Restart or M for Menu";
inline constexpr int GAME_OVER_HINT_X = 340;
inline constexpr int GAME_OVER_HINT_Y = 580;
inline constexpr int GAME_OVER_HINT_SIZE = 20;
Rectangle RestartTarget();
Rectangle GameOverMenuTarget();

struct GameState;

// Reads every device once for this frame; call it once per frame, before
// the handler of the current screen.
Intents ReadIntents(GameState &state);

#endif
