// Gamepads through the SDL layer, with a virtual pad plugged into SDL inside
// the process (these machines have no way to plug one in from outside):
// plugged in while the window is open, its buttons and stick reach raylib's
// gamepad queries, and unplugging it is noticed.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "raylib.h"

namespace {

class SdlGamepad : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy window never has the keyboard focus, and SDL hands pad
        // events only to a focused program unless told otherwise.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        InitWindow(200, 200, "Coilrush gamepad test");
        ASSERT_TRUE(IsWindowReady());
    }
    void TearDown() override {
        if (joystick_ != nullptr) {
            SDL_JoystickClose(joystick_);
        }
        CloseWindow();
    }

    // One frame: what the game would read next is polled at its end.
    void Frame() {
        BeginDrawing();
        EndDrawing();
    }

    // A pad of SDL's standard layout, plugged in now.
    void PlugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual test pad";
        device_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(device_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    }

    void Unplug() {
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        ASSERT_EQ(SDL_JoystickDetachVirtual(device_), 0) << SDL_GetError();
    }

    void SetButton(SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0), 0);
    }

    int device_ = -1;
    SDL_Joystick *joystick_ = nullptr;
};

struct ButtonCase {
    SDL_GameControllerButton sdlButton;
    int raylibButton;
};

TEST_F(SdlGamepad, APadPluggedInWhileTheWindowIsOpenIsReadButtonByButton) {
    Frame();
    EXPECT_FALSE(IsGamepadAvailable(0));
    PlugIn();
    Frame();
    ASSERT_TRUE(IsGamepadAvailable(0));

    const ButtonCase cases[] = {
        {SDL_CONTROLLER_BUTTON_A, GAMEPAD_BUTTON_RIGHT_FACE_DOWN},
        {SDL_CONTROLLER_BUTTON_B, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT},
        {SDL_CONTROLLER_BUTTON_BACK, GAMEPAD_BUTTON_MIDDLE_LEFT},
        {SDL_CONTROLLER_BUTTON_START, GAMEPAD_BUTTON_MIDDLE_RIGHT},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GAMEPAD_BUTTON_LEFT_FACE_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GAMEPAD_BUTTON_LEFT_FACE_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GAMEPAD_BUTTON_LEFT_FACE_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GAMEPAD_BUTTON_LEFT_FACE_RIGHT},
    };
    for (const ButtonCase &c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.sdlButton));
        SetButton(c.sdlButton, true);
        Frame();
        EXPECT_TRUE(IsGamepadButtonPressed(0, c.raylibButton));
        EXPECT_TRUE(IsGamepadButtonDown(0, c.raylibButton));
        Frame();
        EXPECT_FALSE(IsGamepadButtonPressed(0, c.raylibButton)) << "a press counts once";
        EXPECT_TRUE(IsGamepadButtonDown(0, c.raylibButton));
        SetButton(c.sdlButton, false);
        Frame();
        EXPECT_FALSE(IsGamepadButtonDown(0, c.raylibButton));
    }
}

TEST_F(SdlGamepad, TheLeftStickReadsFromMinusOneToOne) {
    PlugIn();
    Frame();
    ASSERT_TRUE(IsGamepadAvailable(0));
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, -32768), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, 32767), 0);
    Frame();
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_X), -1.0f);
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_Y), 1.0f);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, 0), 0);
    Frame();
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_Y), 0.0f);
}

TEST_F(SdlGamepad, AnUnpluggedPadIsGoneAndAPadPluggedInAgainIsReadAgain) {
    PlugIn();
    Frame();
    ASSERT_TRUE(IsGamepadAvailable(0));
    SetButton(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    Unplug();
    Frame();
    EXPECT_FALSE(IsGamepadAvailable(0));
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));

    PlugIn();
    Frame();
    ASSERT_TRUE(IsGamepadAvailable(0));
    SetButton(SDL_CONTROLLER_BUTTON_START, true);
    Frame();
    EXPECT_TRUE(IsGamepadButtonPressed(0, GAMEPAD_BUTTON_MIDDLE_RIGHT));
}

}  // namespace
