// The one input state every backend shares. The queries of raylib.h
// (IsKeyPressed, IsKeyDown, IsMouseButtonPressed, GetMousePosition, the
// gamepad and touch queries, SetExitKey) are answered from it in
// input_state.cpp, the same way wherever the game runs. A backend (the SDL
// layer, the browser layer, the scripted twin) only turns its native events
// into calls of the Feed functions below, and calls EndInputFrame once per
// frame after the game has read its input.
//
//   SDL_KEYDOWN             -> FeedKeyDown(GameKeyAtPosition(scancode)) and
//                              FeedKeyDown(GameKeyForCharacter(keycode))
//   keydown (browser)       -> the same, from KeyboardEvent.code and .key
//   mouse motion / button   -> FeedMouseMove, FeedMouseButtonDown/Up
//   controller added/gone   -> FeedGamepadConnected/Disconnected
//   controller button/axis  -> FeedGamepadButtonDown/Up, FeedGamepadAxis
//   finger down/motion/up   -> FeedTouchStart/Move/End
//   focus lost              -> ReleaseAllInput
#ifndef COILRUSH_INPUT_STATE_H
#define COILRUSH_INPUT_STATE_H

#include <span>

#include "raylib.h"

// raylib numbers keys up to 348; a little headroom keeps the table simple.
inline constexpr int KEY_TABLE_SIZE = 512;
inline constexpr int MOUSE_BUTTON_COUNT = 3;
inline constexpr int GAMEPAD_COUNT = 4;
inline constexpr int GAMEPAD_BUTTON_COUNT = 18;  // GAMEPAD_BUTTON_UNKNOWN .. RIGHT_THUMB
inline constexpr int GAMEPAD_AXIS_COUNT = 6;
inline constexpr int TOUCH_POINT_LIMIT = 10;

// ---- The keys the game reads ------------------------------------------------

// A key the game reads is found either where it sits or by what it types.
// Keys that steer or choose (arrows, W A S D, digits, Enter, ...) are found
// by position, so they sit in the same place on every layout; letters that
// name what they do (P for pause, M for music, ...) by the letter typed.
// On a layout where a positional key types such a letter (the key at A
// types Q on AZERTY) one press reports both.
struct GameKey {
    int key;                  // raylib's code
    int usbUsage;             // position: USB HID keyboard usage (SDL's scancode); 0 if by letter
    const char *browserCode;  // position: KeyboardEvent.code; nullptr if by letter
    char letter;              // by letter: the lower-case letter typed; '\0' if by position
};

// Every key the game may read, each once. The SDL layer and the browser
// layer (which is handed this list at start-up) both translate from it.
std::span<const GameKey> GameKeys();
// KEY_NULL when no game key sits there or types that.
int GameKeyAtPosition(int usbUsage);
int GameKeyForLetter(int character);  // either case

// ---- Feeding the state --------------------------------------------------------

// A key that goes down while up counts as pressed in the current frame;
// another key-down while held (auto-repeat) changes nothing. KEY_NULL and
// out-of-range codes are ignored, so a backend may feed what its lookup gave.
void FeedKeyDown(int key);
void FeedKeyUp(int key);
// Positions are in the game's own window coordinates.
void FeedMouseMove(Vector2 position);
void FeedMouseButtonDown(int button);  // MOUSE_BUTTON_LEFT/RIGHT/MIDDLE
void FeedMouseButtonUp(int button);
// Gamepads are numbered 0 to GAMEPAD_COUNT - 1 by the backend, in the order
// they arrived; buttons are raylib's GamepadButton, axes GamepadAxis with
// values from -1 to 1 (triggers 0 to 1; values beyond are held to these).
void FeedGamepadConnected(int gamepad);
void FeedGamepadDisconnected(int gamepad);  // forgets its buttons and axes
void FeedGamepadButtonDown(int gamepad, int button);
void FeedGamepadButtonUp(int gamepad, int button);
void FeedGamepadAxis(int gamepad, int axis, float value);
// Touch points are told apart by the backend's own id; GetTouchPosition
// lists them in the order they started. Points past TOUCH_POINT_LIMIT are
// ignored.
void FeedTouchStart(long long id, Vector2 position);
void FeedTouchMove(long long id, Vector2 position);
void FeedTouchEnd(long long id);
// The window lost the focus: the key-ups, button-ups and touch ends will
// go elsewhere, so everything held is let go now (presses of this frame stay).
void ReleaseAllInput();

// ---- Frames and lifetime ------------------------------------------------------

// The game has read this frame's input: presses are forgotten, what is held
// stays held.
void EndInputFrame();
// The exit key (Escape unless SetExitKey chose another) went down since the
// window opened. WindowShouldClose reports it.
bool WasExitKeyPressed();
// Back to nothing held and nothing pressed, the exit key Escape; for a
// window that opens or closes.
void ResetInput();

#endif
