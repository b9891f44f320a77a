// Keyboard, mouse, gamepads and touch: the state every backend feeds, and
// raylib.h's input queries answered from it.
#include "input_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

namespace {

// The first 23 entries are found by position (usage and browser code set, no letter), the last
// five by the letter typed; both lookups below return the first match in this order.
constexpr GameKey GAME_KEYS[] = {
    {KEY_ZERO, 0x27, "Digit0", '\0'},
    {KEY_ONE, 0x1E, "Digit1", '\0'},
    {KEY_TWO, 0x1F, "Digit2", '\0'},
    {KEY_THREE, 0x20, "Digit3", '\0'},
    {KEY_FOUR, 0x21, "Digit4", '\0'},
    {KEY_W, 0x1A, "KeyW", '\0'},
    {KEY_A, 0x04, "KeyA", '\0'},
    {KEY_S, 0x16, "KeyS", '\0'},
    {KEY_D, 0x07, "KeyD", '\0'},
    {KEY_UP, 0x52, "ArrowUp", '\0'},
    {KEY_DOWN, 0x51, "ArrowDown", '\0'},
    {KEY_LEFT, 0x50, "ArrowLeft", '\0'},
    {KEY_RIGHT, 0x4F, "ArrowRight", '\0'},
    {KEY_ENTER, 0x28, "Enter", '\0'},
    {KEY_KP_ENTER, 0x58, "NumpadEnter", '\0'},
    {KEY_SPACE, 0x2C, "Space", '\0'},
    {KEY_TAB, 0x2B, "Tab", '\0'},
    {KEY_ESCAPE, 0x29, "Escape", '\0'},
    {KEY_F11, 0x44, "F11", '\0'},
    {KEY_LEFT_SHIFT, 0xE1, "ShiftLeft", '\0'},
    {KEY_RIGHT_SHIFT, 0xE5, "ShiftRight", '\0'},
    {KEY_LEFT_ALT, 0xE2, "AltLeft", '\0'},
    {KEY_RIGHT_ALT, 0xE6, "AltRight", '\0'},
    {KEY_P, 0, nullptr, 'p'},
    {KEY_R, 0, nullptr, 'r'},
    {KEY_M, 0, nullptr, 'm'},
    {KEY_N, 0, nullptr, 'n'},
    {KEY_Q, 0, nullptr, 'q'},
};

// All of a pad's state is cleared when it connects anew or disconnects.
struct GamepadState {
    bool connected = false;
    bool buttonDown[GAMEPAD_BUTTON_COUNT] = {};
    bool buttonPressed[GAMEPAD_BUTTON_COUNT] = {};  // went down in this frame
    float axes[GAMEPAD_AXIS_COUNT] = {};
};

struct TouchPoint {
    long long id = 0;
    Vector2 position = {0.0f, 0.0f};
};

// Pressed flags last until EndInputFrame; down flags until the matching up, ReleaseAllInput or
// ResetInput.
struct InputState {
    bool keyDown[KEY_TABLE_SIZE] = {};
    bool keyPressed[KEY_TABLE_SIZE] = {};  // went down in this frame
    bool mousePressed[MOUSE_BUTTON_COUNT] = {};
    bool mouseDown[MOUSE_BUTTON_COUNT] = {};
    Vector2 mousePosition = {0.0f, 0.0f};
    GamepadState gamepads[GAMEPAD_COUNT];
    // Kept packed: FeedTouchEnd shifts later points down, so index 0 is always the oldest held
    // touch.
    TouchPoint touches[TOUCH_POINT_LIMIT];  // the first touchCount are down, oldest first
    int touchCount = 0;
    int exitKey = KEY_ESCAPE;
    bool exitKeyPressed = false;
};

// Made on first use and shared by every backend and query in the process.
InputState &Input() {
    static InputState state;
    return state;
}

// KEY_NULL and codes from 512 up fall outside, so a lookup that found nothing can be fed without
// checking.
bool IsKeyInTable(int key) {
    return key > KEY_NULL && key < KEY_TABLE_SIZE;
}

bool IsMouseButtonInTable(int button) {
    return button >= 0 && button < MOUSE_BUTTON_COUNT;
}

GamepadState *FindGamepad(int gamepad) {
    if (gamepad < 0 || gamepad >= GAMEPAD_COUNT) {
        return nullptr;
    }
    return &Input().gamepads[gamepad];
}

const GamepadState *FindConnectedGamepad(int gamepad) {
    const GamepadState *pad = FindGamepad(gamepad);
    return pad != nullptr && pad->connected ? pad : nullptr;
}

bool IsGamepadButtonInTable(int button) {
    // Slot 0, GAMEPAD_BUTTON_UNKNOWN, is excluded: usable buttons are 1 to 17.
    return button > GAMEPAD_BUTTON_UNKNOWN && button < GAMEPAD_BUTTON_COUNT;
}

// A linear search of the held touches only; -1 when the id is not held.
int FindTouch(long long id) {
    const InputState &input = Input();
    for (int i = 0; i < input.touchCount; i++) {
        if (input.touches[i].id == id) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// ---- The keys the game reads ------------------------------------------------

std::span<const GameKey> GameKeys() {
    return GAME_KEYS;
}

int GameKeyAtPosition(int usbUsage) {
    // Letter-found entries carry usage 0, so 0 must be rejected before the search or it would
    // match KEY_P.
    if (usbUsage == 0) {
        return KEY_NULL;
    }
    for (const GameKey &gameKey : GAME_KEYS) {
        if (gameKey.usbUsage == usbUsage) {
            return gameKey.key;
        }
    }
    return KEY_NULL;
}

int GameKeyForLetter(int character) {
    // Only ASCII reaches tolower; 'P' and 'p' both give KEY_P.
    if (character <= 0 || character > 127) {
        return KEY_NULL;
    }
    const int lower = std::tolower(character);
    for (const GameKey &gameKey : GAME_KEYS) {
        if (gameKey.letter != '\0' && gameKey.letter == lower) {
            return gameKey.key;
        }
    }
    return KEY_NULL;
}

// ---- Feeding the state --------------------------------------------------------

void FeedKeyDown(int key) {
    InputState &input = Input();
    // The down check turns auto-repeat into nothing, so keyPressed is set only on the first down
    // after an up.
    if (!IsKeyInTable(key) || input.keyDown[key]) {
        return;
    }
    input.keyDown[key] = true;
    input.keyPressed[key] = true;
    // This latch is cleared only by ResetInput, never by EndInputFrame.
    if (key == input.exitKey) {
        input.exitKeyPressed = true;
    }
}

// Key-up leaves keyPressed alone, so a press and release within one frame still read as pressed
// until EndInputFrame.
void FeedKeyUp(int key) {
    if (IsKeyInTable(key)) {
        Input().keyDown[key] = false;
    }
}

void FeedMouseMove(Vector2 position) {
    Input().mousePosition = position;
}

void FeedMouseButtonDown(int button) {
    InputState &input = Input();
    if (!IsMouseButtonInTable(button) || input.mouseDown[button]) {
        return;
    }
    input.mouseDown[button] = true;
    input.mousePressed[button] = true;
}

void FeedMouseButtonUp(int button) {
    if (IsMouseButtonInTable(button)) {
        Input().mouseDown[button] = false;
    }
}

void FeedGamepadConnected(int gamepad) {
    GamepadState *pad = FindGamepad(gamepad);
    // A second connect of a connected pad keeps its state; a fresh one starts with everything up
    // and axes at 0.
    if (pad != nullptr && !pad->connected) {
        *pad = GamepadState{};
        pad->connected = true;
    }
}

void FeedGamepadDisconnected(int gamepad) {
    GamepadState *pad = FindGamepad(gamepad);
    if (pad != nullptr) {
        *pad = GamepadState{};
    }
}

void FeedGamepadButtonDown(int gamepad, int button) {
    GamepadState *pad = FindGamepad(gamepad);
    // Buttons of a pad that is not connected are dropped.
    if (pad == nullptr || !pad->connected || !IsGamepadButtonInTable(button) ||
        pad->buttonDown[button]) {
        return;
    }
    pad->buttonDown[button] = true;
    pad->buttonPressed[button] = true;
}

void FeedGamepadButtonUp(int gamepad, int button) {
    GamepadState *pad = FindGamepad(gamepad);
    // Accepted without the connected check; for an unconnected pad it clears a flag that is
    // already false.
    if (pad != nullptr && IsGamepadButtonInTable(button)) {
        pad->buttonDown[button] = false;
    }
}

void FeedGamepadAxis(int gamepad, int axis, float value) {
    GamepadState *pad = FindGamepad(gamepad);
    if (pad == nullptr || !pad->connected || axis < 0 || axis >= GAMEPAD_AXIS_COUNT) {
        return;
    }
    const bool trigger = axis == GAMEPAD_AXIS_LEFT_TRIGGER || axis == GAMEPAD_AXIS_RIGHT_TRIGGER;
    // NaN is made 0 before clamping. Then a stick at 1.5 is held to 1, a trigger at -0.3 to 0.
    if (std::isnan(value)) {
        value = 0.0f;  // the resting value of sticks and triggers alike
    }
    pad->axes[axis] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void FeedTouchStart(long long id, Vector2 position) {
    InputState &input = Input();
    const int found = FindTouch(id);
    // A start for an id already held only moves it, so a repeated start never takes a second slot.
    if (found >= 0) {
        input.touches[found].position = position;
        return;
    }
    // An eleventh touch is dropped, and its moves and end later find nothing.
    if (input.touchCount < TOUCH_POINT_LIMIT) {
        input.touches[input.touchCount++] = TouchPoint{id, position};
    }
}

void FeedTouchMove(long long id, Vector2 position) {
    const int found = FindTouch(id);
    if (found >= 0) {
        Input().touches[found].position = position;
    }
}

void FeedTouchEnd(long long id) {
    InputState &input = Input();
    const int found = FindTouch(id);
    if (found < 0) {
        return;
    }
    // Shifting the later points down one place keeps them packed and in starting order.
    std::copy(input.touches + found + 1, input.touches + input.touchCount, input.touches + found);
    input.touchCount--;
}

// Only held state goes: this frame's presses stay readable, and connected pads stay connected.
void ReleaseAllInput() {
    InputState &input = Input();
    std::fill(std::begin(input.keyDown), std::end(input.keyDown), false);
    std::fill(std::begin(input.mouseDown), std::end(input.mouseDown), false);
    for (GamepadState &pad : input.gamepads) {
        std::fill(std::begin(pad.buttonDown), std::end(pad.buttonDown), false);
        std::fill(std::begin(pad.axes), std::end(pad.axes), 0.0f);
    }
    input.touchCount = 0;
}

// ---- Frames and lifetime ------------------------------------------------------

void EndInputFrame() {
    // Only pressed flags are cleared; what is held stays held for the next frame.
    InputState &input = Input();
    std::fill(std::begin(input.keyPressed), std::end(input.keyPressed), false);
    std::fill(std::begin(input.mousePressed), std::end(input.mousePressed), false);
    for (GamepadState &pad : input.gamepads) {
        std::fill(std::begin(pad.buttonPressed), std::end(pad.buttonPressed), false);
    }
}

bool WasExitKeyPressed() {
    return Input().exitKeyPressed;
}

void ResetInput() {
    // Replaces the whole state, so the exit key returns to Escape and every pad counts as
    // disconnected.
    Input() = InputState{};
}

// ---- raylib.h -------------------------------------------------------------------

bool IsKeyPressed(int key) {
    return IsKeyInTable(key) && Input().keyPressed[key];
}

bool IsKeyDown(int key) {
    return IsKeyInTable(key) && Input().keyDown[key];
}

void SetExitKey(int key) {
    // Not range-checked; a key outside the table can never latch exitKeyPressed, because
    // FeedKeyDown returns before reaching that test.
    Input().exitKey = key;
}

bool IsMouseButtonPressed(int button) {
    return IsMouseButtonInTable(button) && Input().mousePressed[button];
}

Vector2 GetMousePosition(void) {
    return Input().mousePosition;
}

bool IsGamepadAvailable(int gamepad) {
    return FindConnectedGamepad(gamepad) != nullptr;
}

bool IsGamepadButtonPressed(int gamepad, int button) {
    // A disconnected or out-of-range pad answers false, as does a button outside 1 to 17.
    const GamepadState *pad = FindConnectedGamepad(gamepad);
    return pad != nullptr && IsGamepadButtonInTable(button) && pad->buttonPressed[button];
}

bool IsGamepadButtonDown(int gamepad, int button) {
    const GamepadState *pad = FindConnectedGamepad(gamepad);
    return pad != nullptr && IsGamepadButtonInTable(button) && pad->buttonDown[button];
}

float GetGamepadAxisMovement(int gamepad, int axis) {
    const GamepadState *pad = FindConnectedGamepad(gamepad);
    if (pad == nullptr || axis < 0 || axis >= GAMEPAD_AXIS_COUNT) {
        return 0.0f;
    }
    return pad->axes[axis];
}

int GetTouchPointCount(void) {
    return Input().touchCount;
}

Vector2 GetTouchPosition(int index) {
    const InputState &input = Input();
    // Indices count from the oldest held touch; anything else gives (0, 0).
    if (index < 0 || index >= input.touchCount) {
        return Vector2{0.0f, 0.0f};
    }
    return input.touches[index].position;
}
