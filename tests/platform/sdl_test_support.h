// What the SDL layer's tests share: events pushed into SDL's queue as the
// window system would deliver them (read by the next frame's poll), and
// pictures written for the layer to load.
#ifndef COILRUSH_SDL_TEST_SUPPORT_H
#define COILRUSH_SDL_TEST_SUPPORT_H

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "raylib.h"
#include "sdl_audio_start.h"

// InitAudioDevice returns at once and the device opens on its own thread;
// a test that needs the outcome waits for it (a minute at most: a sound
// server that never answers gives up after about 30 s).
inline bool WaitForAudioDevice() {
    const Uint64 deadline = SDL_GetTicks64() + 60000;
    while (sdlplatform::IsAudioDeviceOpening()) {
        if (SDL_GetTicks64() > deadline) {
            return false;
        }
        SDL_Delay(2);
    }
    return true;
}

inline void InitAudioDeviceAndWait() {
    InitAudioDevice();
    ASSERT_TRUE(WaitForAudioDevice()) << "the sound device was still opening after a minute";
}

// A key event as a keyboard delivers it: where the key sits (scancode) and
// what it types on the layout (keycode).
inline void PushKeyAt(Uint32 type, SDL_Scancode scancode, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The same on a US layout, where every key types what its cap says.
inline void PushKey(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    PushKeyAt(type, SDL_GetScancodeFromKey(key), key, repeat);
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

// A PNG of the given RGBA pixels, row by row.
inline void WritePng(const std::string &path, int width, int height,
                     const std::vector<Color> &pixels) {
    SDL_Surface *surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < height; ++y) {
        auto *row = static_cast<unsigned char *>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const Color c = pixels[static_cast<std::size_t>(y * width + x)];
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

#endif
