// Keyboard and mouse over SDL2 events. Presses are latched from the events
// themselves: a quick tap delivers its key-down and key-up in the same poll,
// and the keyboard state array would never show it.

#include <algorithm>
#include <iterator>

#include "sdl_platform.h"

using sdlplatform::Platform;

namespace {

struct KeyName {
    SDL_Keycode sdlKey;
    int raylibKey;
};

// The keys the game reads, and Escape, the exit key. Every other key is
// ignored, so nothing else can ever be reported as pressed.
constexpr KeyName GAME_KEYS[] = {
    {SDLK_UP, KEY_UP},         {SDLK_DOWN, KEY_DOWN},
    {SDLK_LEFT, KEY_LEFT},     {SDLK_RIGHT, KEY_RIGHT},
    {SDLK_p, KEY_P},           {SDLK_m, KEY_M},
    {SDLK_r, KEY_R},           {SDLK_n, KEY_N},
    {SDLK_ESCAPE, KEY_ESCAPE}, {SDLK_F11, KEY_F11},
    {SDLK_RETURN, KEY_ENTER},  {SDLK_KP_ENTER, KEY_KP_ENTER},
    {SDLK_LALT, KEY_LEFT_ALT}, {SDLK_RALT, KEY_RIGHT_ALT},
};

// KEY_NULL for a key the game does not read.
int RaylibKeyFromKeycode(SDL_Keycode keycode) {
    for (const KeyName &name : GAME_KEYS) {
        if (name.sdlKey == keycode) {
            return name.raylibKey;
        }
    }
    return KEY_NULL;
}

int RaylibMouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return MOUSE_BUTTON_LEFT;
        case SDL_BUTTON_RIGHT:
            return MOUSE_BUTTON_RIGHT;
        case SDL_BUTTON_MIDDLE:
            return MOUSE_BUTTON_MIDDLE;
        default:
            return -1;
    }
}

void LatchKeyDown(const SDL_KeyboardEvent &event) {
    // Held keys repeat on real keyboards; a press counts once.
    if (event.repeat != 0) {
        return;
    }
    const int key = RaylibKeyFromKeycode(event.keysym.sym);
    if (key == KEY_NULL) {
        return;
    }
    Platform().input.keyPressed[key] = true;
    Platform().input.keyHeld[key] = true;
    if (key == KEY_ESCAPE) {
        Platform().video.shouldClose = true;
    }
}

void ReleaseKey(const SDL_KeyboardEvent &event) {
    const int key = RaylibKeyFromKeycode(event.keysym.sym);
    if (key != KEY_NULL) {
        Platform().input.keyHeld[key] = false;
    }
}

void LatchMouseButtonDown(const SDL_MouseButtonEvent &event) {
    const int button = RaylibMouseButton(event.button);
    if (button >= 0) {
        Platform().input.mousePressed[button] = true;
    }
}

void HandleWindowEvent(const SDL_WindowEvent &event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Platform().video.shouldClose = true;
            break;
        // The window system lost or scaled what the window showed: the
        // next frame is drawn and shown whole.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            sdlplatform::ForgetShownFrame();
            break;
        default:
            break;
    }
}

// SDL reports the mouse in window pixels; the game thinks in the board's
// own coordinates whatever the window's size.
void ReadMousePosition() {
    if (Platform().video.renderer == nullptr) {
        return;
    }
    int windowX = 0;
    int windowY = 0;
    SDL_GetMouseState(&windowX, &windowY);
    Platform().input.mousePosition = sdlplatform::WindowToGame(windowX, windowY);
}

}  // namespace

namespace sdlplatform {

void ClearInputLatches() {
    auto &input = Platform().input;
    std::fill(std::begin(input.keyPressed), std::end(input.keyPressed), false);
    std::fill(std::begin(input.mousePressed), std::end(input.mousePressed), false);
}

void PollInputEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                Platform().video.shouldClose = true;
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(event.window);
                break;
            case SDL_KEYDOWN:
                LatchKeyDown(event.key);
                break;
            case SDL_KEYUP:
                ReleaseKey(event.key);
                break;
            case SDL_MOUSEBUTTONDOWN:
                LatchMouseButtonDown(event.button);
                break;
            default:
                break;
        }
    }
    ReadMousePosition();
}

}  // namespace sdlplatform

bool IsKeyPressed(int key) {
    return key > KEY_NULL && key < sdlplatform::KEY_TABLE_SIZE && Platform().input.keyPressed[key];
}

// A key tapped within one frame was down in it, though it is up again by
// the time the frame reads it.
bool IsKeyDown(int key) {
    const auto &input = Platform().input;
    return key > KEY_NULL && key < sdlplatform::KEY_TABLE_SIZE &&
           (input.keyHeld[key] || input.keyPressed[key]);
}

bool IsMouseButtonPressed(int button) {
    return button >= 0 && button < sdlplatform::MOUSE_BUTTON_COUNT &&
           Platform().input.mousePressed[button];
}

Vector2 GetMousePosition(void) {
    return Platform().input.mousePosition;
}
