// SDL2's events turned into the shared input state (input_state.h). Presses
// are latched from the events themselves: a quick tap delivers its key-down
// and key-up in the same poll, and the keyboard state array would never show
// it.

#include <algorithm>

#include "input_state.h"
#include "sdl_platform.h"

using sdlplatform::Platform;

namespace {

// A frame reads at most this many events; the rest wait for the next frame,
// in order, so none is lost. A flood of clicks (thousands a second) then
// costs each frame a bounded time instead of holding the picture still.
constexpr int EVENTS_PER_FRAME = 512;
constexpr int EVENT_BATCH = 64;

// The game's key list numbers positions by USB usage, which is what SDL's
// scancodes are.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_W == 0x1A && SDL_SCANCODE_1 == 0x1E &&
              SDL_SCANCODE_RETURN == 0x28 && SDL_SCANCODE_UP == 0x52 &&
              SDL_SCANCODE_KP_ENTER == 0x58 && SDL_SCANCODE_RALT == 0xE6);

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

// A key can be a game key by where it sits and another by what it types.
void FeedKeyEvent(const SDL_KeyboardEvent &event) {
    const int atPosition = GameKeyAtPosition(static_cast<int>(event.keysym.scancode));
    const int forLetter = GameKeyForLetter(static_cast<int>(event.keysym.sym));
    if (event.type == SDL_KEYUP) {
        FeedKeyUp(atPosition);
        FeedKeyUp(forLetter);
        return;
    }
    // Held keys repeat on real keyboards; a press counts once.
    if (event.repeat != 0) {
        return;
    }
    FeedKeyDown(atPosition);
    FeedKeyDown(forLetter);
}

void FeedMouseButtonEvent(const SDL_MouseButtonEvent &event) {
    const int button = RaylibMouseButton(event.button);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        FeedMouseButtonDown(button);
    } else {
        FeedMouseButtonUp(button);
    }
}

void HandleWindowEvent(const SDL_WindowEvent &event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Platform().video.shouldClose = true;
            break;
        // Key-ups and button-ups now go to another window.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseAllInput();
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

void HandleEvent(const SDL_Event &event) {
    if (sdlplatform::HandleGamepadEvent(event)) {
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            Platform().video.shouldClose = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            FeedKeyEvent(event.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            FeedMouseButtonEvent(event.button);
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
    FeedMouseMove(sdlplatform::WindowToGame(windowX, windowY));
}

}  // namespace

namespace sdlplatform {

// The window system's queue is read once; the mouse position comes from
// SDL's own record of it, so motion events carry nothing the game needs
// and are dropped unread.
void PollInputEvents() {
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    SDL_Event batch[EVENT_BATCH];
    int taken = 0;
    while (taken < EVENTS_PER_FRAME) {
        const int count = SDL_PeepEvents(batch, std::min(EVENT_BATCH, EVENTS_PER_FRAME - taken),
                                         SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (count <= 0) {
            break;
        }
        for (int i = 0; i < count; i++) {
            HandleEvent(batch[i]);
        }
        taken += count;
    }
    ReadMousePosition();
}

}  // namespace sdlplatform
