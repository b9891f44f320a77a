// Gamepads through SDL's game controller layer, which knows the button
// layout of most pads: each pad that arrives (at start-up or plugged in
// later) takes the lowest free number 0 to 3 in the shared input state, and
// its buttons and sticks are handed over as they change.

#include <algorithm>
#include <array>

#include "input_state.h"
#include "sdl_platform.h"

namespace {

struct OpenPad {
    SDL_GameController *controller = nullptr;
    SDL_JoystickID instance = -1;
};

std::array<OpenPad, GAMEPAD_COUNT> openPads;
bool subsystemStarted = false;

constexpr int NO_BUTTON = -1;

int RaylibButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return GAMEPAD_BUTTON_RIGHT_FACE_DOWN;
        case SDL_CONTROLLER_BUTTON_B:
            return GAMEPAD_BUTTON_RIGHT_FACE_RIGHT;
        case SDL_CONTROLLER_BUTTON_X:
            return GAMEPAD_BUTTON_RIGHT_FACE_LEFT;
        case SDL_CONTROLLER_BUTTON_Y:
            return GAMEPAD_BUTTON_RIGHT_FACE_UP;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GAMEPAD_BUTTON_MIDDLE_LEFT;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GAMEPAD_BUTTON_MIDDLE;
        case SDL_CONTROLLER_BUTTON_START:
            return GAMEPAD_BUTTON_MIDDLE_RIGHT;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GAMEPAD_BUTTON_LEFT_THUMB;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GAMEPAD_BUTTON_RIGHT_THUMB;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GAMEPAD_BUTTON_LEFT_TRIGGER_1;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GAMEPAD_BUTTON_RIGHT_TRIGGER_1;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GAMEPAD_BUTTON_LEFT_FACE_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GAMEPAD_BUTTON_LEFT_FACE_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GAMEPAD_BUTTON_LEFT_FACE_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GAMEPAD_BUTTON_LEFT_FACE_RIGHT;
        default:
            return NO_BUTTON;
    }
}

// SDL's axes come in the order of raylib's: left x, left y, right x,
// right y, left trigger, right trigger.
constexpr bool SameAxis(SDL_GameControllerAxis sdlAxis, GamepadAxis raylibAxis) {
    return static_cast<int>(sdlAxis) == static_cast<int>(raylibAxis);
}
static_assert(SameAxis(SDL_CONTROLLER_AXIS_LEFTX, GAMEPAD_AXIS_LEFT_X) &&
              SameAxis(SDL_CONTROLLER_AXIS_LEFTY, GAMEPAD_AXIS_LEFT_Y) &&
              SameAxis(SDL_CONTROLLER_AXIS_RIGHTX, GAMEPAD_AXIS_RIGHT_X) &&
              SameAxis(SDL_CONTROLLER_AXIS_RIGHTY, GAMEPAD_AXIS_RIGHT_Y) &&
              SameAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, GAMEPAD_AXIS_LEFT_TRIGGER) &&
              SameAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, GAMEPAD_AXIS_RIGHT_TRIGGER));

float AxisValue(Sint16 value) {
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

// The pad's number in the input state, or -1 for a pad not opened here.
int PadNumber(SDL_JoystickID instance) {
    for (int number = 0; number < GAMEPAD_COUNT; number++) {
        if (openPads[static_cast<std::size_t>(number)].controller != nullptr &&
            openPads[static_cast<std::size_t>(number)].instance == instance) {
            return number;
        }
    }
    return -1;
}

void OpenPadAt(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex) ||
        PadNumber(SDL_JoystickGetDeviceInstanceID(deviceIndex)) >= 0) {
        return;  // not a pad SDL knows the layout of, or one already open
    }
    const auto free = std::find_if(openPads.begin(), openPads.end(),
                                   [](const OpenPad &pad) { return pad.controller == nullptr; });
    if (free == openPads.end()) {
        return;  // a fifth pad is left alone
    }
    SDL_GameController *controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        return;
    }
    free->controller = controller;
    free->instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    FeedGamepadConnected(static_cast<int>(free - openPads.begin()));
}

void ClosePad(int number) {
    OpenPad &pad = openPads[static_cast<std::size_t>(number)];
    SDL_GameControllerClose(pad.controller);
    pad = OpenPad{};
    FeedGamepadDisconnected(number);
}

}  // namespace

namespace sdlplatform {

// Pads already plugged in arrive as device-added events on the first poll.
void StartGamepads() {
    subsystemStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!subsystemStarted) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "gamepads are off: %s", SDL_GetError());
    }
}

void StopGamepads() {
    for (int number = 0; number < GAMEPAD_COUNT; number++) {
        if (openPads[static_cast<std::size_t>(number)].controller != nullptr) {
            ClosePad(number);
        }
    }
    if (subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        subsystemStarted = false;
    }
}

bool HandleGamepadEvent(const SDL_Event &event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            OpenPadAt(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            const int number = PadNumber(event.cdevice.which);
            if (number >= 0) {
                ClosePad(number);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int number = PadNumber(event.cbutton.which);
            const int button = RaylibButton(event.cbutton.button);
            if (number >= 0 && button != NO_BUTTON) {
                if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                    FeedGamepadButtonDown(number, button);
                } else {
                    FeedGamepadButtonUp(number, button);
                }
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int number = PadNumber(event.caxis.which);
            if (number >= 0) {
                FeedGamepadAxis(number, event.caxis.axis, AxisValue(event.caxis.value));
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace sdlplatform
