// Input for the SDL layer's tests: events pushed into SDL's queue as the
// window system would deliver them, read by the next frame's poll.
#ifndef COILRUSH_SDL_TEST_EVENTS_H
#define COILRUSH_SDL_TEST_EVENTS_H

#include <SDL.h>
#include <gtest/gtest.h>

inline void PushKey(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// A key pressed and released before the next poll.
inline void TapKey(SDL_Keycode key) {
    PushKey(SDL_KEYDOWN, key);
    PushKey(SDL_KEYUP, key);
}

// A left click pressed and released before the next poll.
inline void TapLeftButton() {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

#endif
