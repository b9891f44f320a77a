// Keys, mouse, gamepads and touch turned into intents. Steering reads the
// arrows and W, A, S, D (key positions, so ZQSD on AZERTY), the d-pads, the
// left sticks and swipes; every other intent has a key, a pad button and a
// place on the screen to tap.
#include "controls.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "coilrush.h"

namespace {

constexpr float TARGET_HEIGHT = 140.0f;
constexpr float TARGET_TOP = static_cast<float>(GAME_OVER_HINT_Y) - 15.0f;

struct KeyDirection {
    int key;
    Direction direction;
};

// In the order the game reads turns: up before down, left before right.
constexpr KeyDirection STEERING_KEYS[] = {
    {KEY_UP, DIRECTION_UP},       {KEY_W, DIRECTION_UP},      {KEY_DOWN, DIRECTION_DOWN},
    {KEY_S, DIRECTION_DOWN},      {KEY_LEFT, DIRECTION_LEFT}, {KEY_A, DIRECTION_LEFT},
    {KEY_RIGHT, DIRECTION_RIGHT}, {KEY_D, DIRECTION_RIGHT},
};

constexpr int DPAD_BUTTONS[] = {
    GAMEPAD_BUTTON_UNKNOWN,        GAMEPAD_BUTTON_LEFT_FACE_UP,    GAMEPAD_BUTTON_LEFT_FACE_DOWN,
    GAMEPAD_BUTTON_LEFT_FACE_LEFT, GAMEPAD_BUTTON_LEFT_FACE_RIGHT,
};

constexpr int PAD_A = GAMEPAD_BUTTON_RIGHT_FACE_DOWN;
constexpr int PAD_B = GAMEPAD_BUTTON_RIGHT_FACE_RIGHT;
constexpr int PAD_BACK = GAMEPAD_BUTTON_MIDDLE_LEFT;
constexpr int PAD_START = GAMEPAD_BUTTON_MIDDLE_RIGHT;

bool AnyKeyPressed(std::initializer_list<int> keys) {
    return std::any_of(keys.begin(), keys.end(), [](int key) { return IsKeyPressed(key); });
}

bool AnyPadButtonPressed(int button) {
    for (int pad = 0; pad < MAX_GAMEPADS; pad++) {
        if (IsGamepadAvailable(pad) && IsGamepadButtonPressed(pad, button)) {
            return true;
        }
    }
    return false;
}

// The stick's way along its stronger axis once past the dead zone.
Direction StickPush(float x, float y) {
    if (std::fabs(x) < STICK_PUSHED && std::fabs(y) < STICK_PUSHED) {
        return DIRECTION_NONE;
    }
    if (std::fabs(y) >= std::fabs(x)) {
        return y < 0.0f ? DIRECTION_UP : DIRECTION_DOWN;
    }
    return x < 0.0f ? DIRECTION_LEFT : DIRECTION_RIGHT;
}

bool StillHeld(Direction held, float x, float y) {
    switch (held) {
        case DIRECTION_UP:
            return y <= -STICK_RELEASED;
        case DIRECTION_DOWN:
            return y >= STICK_RELEASED;
        case DIRECTION_LEFT:
            return x <= -STICK_RELEASED;
        case DIRECTION_RIGHT:
            return x >= STICK_RELEASED;
        default:
            return false;
    }
}

// A push counts in the frame it crosses the dead zone; holding it, or
// wobbling near the edge, adds nothing until the stick has come back.
Direction NewStickPush(ControlsTracking &tracking, int pad) {
    Direction &held = tracking.stickDirection[pad];
    if (!IsGamepadAvailable(pad)) {
        held = DIRECTION_NONE;
        return DIRECTION_NONE;
    }
    const float x = GetGamepadAxisMovement(pad, GAMEPAD_AXIS_LEFT_X);
    const float y = GetGamepadAxisMovement(pad, GAMEPAD_AXIS_LEFT_Y);
    if (StillHeld(held, x, y)) {
        return DIRECTION_NONE;
    }
    held = StickPush(x, y);
    return held;
}

// A swipe is measured from where the finger went down, or from where its
// last swipe was counted, so one stroke with a corner turns twice.
Direction NewSwipe(ControlsTracking &tracking) {
    if (GetTouchPointCount() <= 0) {
        tracking.touching = false;
        return DIRECTION_NONE;
    }
    tracking.touchSeen = true;
    const Vector2 finger = GetTouchPosition(0);
    if (!tracking.touching) {
        tracking.touching = true;
        tracking.swipeStart = finger;
        return DIRECTION_NONE;
    }
    const float dx = finger.x - tracking.swipeStart.x;
    const float dy = finger.y - tracking.swipeStart.y;
    if (std::fabs(dx) < SWIPE_BOARD_PIXELS && std::fabs(dy) < SWIPE_BOARD_PIXELS) {
        return DIRECTION_NONE;
    }
    tracking.swipeStart = finger;
    if (std::fabs(dy) >= std::fabs(dx)) {
        return dy < 0.0f ? DIRECTION_UP : DIRECTION_DOWN;
    }
    return dx < 0.0f ? DIRECTION_LEFT : DIRECTION_RIGHT;
}

void AddDirection(Intents &intents, Direction direction) {
    if (direction != DIRECTION_NONE && intents.directionCount < MAX_DIRECTIONS_PER_FRAME) {
        intents.directions[intents.directionCount] = direction;
        intents.directionCount++;
    }
}

// Every device, every frame, whatever the screen: a stick held while the
// screen changes does not fire again on the next one.
void ReadDirections(ControlsTracking &tracking, Intents &intents) {
    Direction stick[MAX_GAMEPADS];
    for (int pad = 0; pad < MAX_GAMEPADS; pad++) {
        stick[pad] = NewStickPush(tracking, pad);
    }
    const Direction swipe = NewSwipe(tracking);
    for (int way = DIRECTION_UP; way <= DIRECTION_RIGHT; way++) {
        const auto direction = static_cast<Direction>(way);
        bool asked = AnyPadButtonPressed(DPAD_BUTTONS[way]) ||
                     std::find(std::begin(stick), std::end(stick), direction) != std::end(stick);
        for (const KeyDirection &key : STEERING_KEYS) {
            asked = asked || (key.direction == direction && IsKeyPressed(key.key));
        }
        if (asked) {
            AddDirection(intents, direction);
        }
    }
    AddDirection(intents, swipe);
}

void ReadPointer(ControlsTracking &tracking, Intents &intents) {
    intents.pointer = GetMousePosition();
    intents.previousPointer = tracking.pointerKnown ? tracking.lastPointer : intents.pointer;
    intents.pointerPressed = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    intents.pointerMoved = tracking.pointerKnown && (intents.pointer.x != tracking.lastPointer.x ||
                                                     intents.pointer.y != tracking.lastPointer.y);
    // Until the window first learns where the pointer is, it reports (0, 0);
    // the pointer turning up somewhere is no move of the player's.
    const bool reported = intents.pointer.x != 0.0f || intents.pointer.y != 0.0f;
    if (tracking.pointerKnown || reported) {
        tracking.lastPointer = intents.pointer;
        tracking.pointerKnown = true;
    }
}

bool AltDown() {
    return IsKeyDown(KEY_LEFT_ALT) || IsKeyDown(KEY_RIGHT_ALT);
}

// A quick Alt+Return can come and go between two frames: Alt counts when
// it is down now, went down in this frame, or was down in the last one
// (its release may arrive together with Return's press).
bool AltChord(const ControlsTracking &tracking) {
    return tracking.altWasDown || AltDown() || AnyKeyPressed({KEY_LEFT_ALT, KEY_RIGHT_ALT});
}

bool ReturnPressed() {
    return AnyKeyPressed({KEY_ENTER, KEY_KP_ENTER});
}

void ReadDesktopIntents(ControlsTracking &tracking, Intents &intents) {
    intents.toggleFullscreen = IsKeyPressed(KEY_F11) || (AltChord(tracking) && ReturnPressed());
    intents.toggleSound = IsKeyPressed(KEY_N);
}

bool Tapped(const Intents &intents, Rectangle target) {
    return intents.pointerPressed && CheckCollisionPointRec(intents.pointer, target);
}

void ReadMenuIntents(const ControlsTracking &tracking, Intents &intents) {
    const bool shift = IsKeyDown(KEY_LEFT_SHIFT) || IsKeyDown(KEY_RIGHT_SHIFT);
    if (IsKeyPressed(KEY_TAB)) {
        intents.highlightStep = shift ? -1 : 1;
    }
    const int numberKeys[] = {KEY_ONE, KEY_TWO, KEY_THREE, KEY_FOUR};
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        if (IsKeyPressed(numberKeys[level - 1])) {
            intents.chosenLevel = level;
        }
    }
    // Alt+Return is fullscreen, not a start.
    const bool returnStarts = ReturnPressed() && !AltChord(tracking);
    intents.startHighlighted = returnStarts || IsKeyPressed(KEY_SPACE) ||
                               AnyPadButtonPressed(PAD_A) || AnyPadButtonPressed(PAD_START);
}

void ReadPlayingIntents(const ControlsTracking &tracking, Intents &intents) {
    intents.pause = AnyKeyPressed({KEY_P, KEY_ESCAPE}) || AnyPadButtonPressed(PAD_START) ||
                    (tracking.touchSeen && Tapped(intents, PAUSE_CONTROL));
}

void ReadPausedIntents(Intents &intents) {
    intents.resume =
        IsKeyPressed(KEY_P) || AnyPadButtonPressed(PAD_START) || Tapped(intents, RESUME_TARGET);
    intents.toMenu = IsKeyPressed(KEY_M) || AnyPadButtonPressed(PAD_B) ||
                     AnyPadButtonPressed(PAD_BACK) || Tapped(intents, PAUSED_MENU_TARGET);
}

void ReadGameOverIntents(Intents &intents) {
    intents.restart = IsKeyPressed(KEY_R) || AnyPadButtonPressed(PAD_A) ||
                      AnyPadButtonPressed(PAD_START) || Tapped(intents, RestartTarget());
    intents.toMenu = IsKeyPressed(KEY_M) || AnyPadButtonPressed(PAD_B) ||
                     AnyPadButtonPressed(PAD_BACK) || Tapped(intents, GameOverMenuTarget());
}

// The x where a part of the game-over line starts, the line's first
// characters measured as they are drawn.
float HintX(int characters) {
    char prefix[64] = {};
    std::copy_n(GAME_OVER_HINT, std::min(characters, 63), prefix);
    return static_cast<float>(GAME_OVER_HINT_X + MeasureText(prefix, GAME_OVER_HINT_SIZE));
}

constexpr int RESTART_FROM = 11;  // "Press R to "
constexpr int RESTART_TO = 18;    // "Press R to Restart"
constexpr int MENU_FROM = 28;     // "Press R to Restart or M for "
constexpr int MENU_TO = 32;       // the whole line

// The two targets meet halfway between their words.
float HintSplit() {
    return (HintX(RESTART_TO) + HintX(MENU_FROM)) / 2.0f;
}

}  // namespace

Rectangle RestartTarget() {
    const float left = HintX(RESTART_FROM) - 30.0f;
    return {left, TARGET_TOP, HintSplit() - left, TARGET_HEIGHT};
}

Rectangle GameOverMenuTarget() {
    const float split = HintSplit();
    return {split, TARGET_TOP, HintX(MENU_TO) + 40.0f - split, TARGET_HEIGHT};
}

Intents ReadIntents(GameState &state) {
    Intents intents{};
    ControlsTracking &tracking = state.controls;
    ReadDirections(tracking, intents);
    ReadPointer(tracking, intents);
    switch (state.currentScreen) {
        case MENU:
            ReadMenuIntents(tracking, intents);
            break;
        case PLAYING:
            ReadPlayingIntents(tracking, intents);
            break;
        case PAUSED:
            ReadPausedIntents(intents);
            break;
        case GAME_OVER:
            ReadGameOverIntents(intents);
            break;
    }
    ReadDesktopIntents(tracking, intents);
    tracking.altWasDown = AltDown();
    return intents;
}
