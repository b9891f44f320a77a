// State shared by the pieces of the SDL2 layer: the window and renderer, the
// texture table, the frame pacer and the audio device. Only files in this directory include it.
#ifndef COILRUSH_SDL_PLATFORM_H
#define COILRUSH_SDL_PLATFORM_H

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame_pacer.h"
#include "raylib.h"
#include "sdl_frame_record.h"

// The record behind a loaded Sound's or Music's buffer pointer. raylib.h only
// names the type, so each implementation decides what it holds.
struct rAudioBuffer {
    Mix_Chunk *chunk = nullptr;
    Mix_Music *music = nullptr;
    int channel = -1;  // mixer channel the sound last started on
    bool looping = true;
    // A file loaded while the sound device is still opening waits here, open
    // and checked, for the device (see sdl_audio.cpp).
    SDL_RWops *waitingFile = nullptr;
    std::string fileName;  // for messages
    int volume = MIX_MAX_VOLUME;
    bool unloaded = false;  // the game let go of it before the device opened
};

namespace sdlplatform {

struct VideoState {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    int logicalWidth = 0;
    int logicalHeight = 0;
    // When the window had to open smaller than the game's size, frames are
    // drawn here at full size and shrunk onto the window as they are shown.
    SDL_Texture *frameTarget = nullptr;
    bool shouldClose = false;  // the close button or a quit request
    // Texture ids are indexes into this table plus one; a freed slot holds
    // nullptr and is handed out again by the next load.
    std::vector<SDL_Texture *> textures;
};

struct TimingState {
    FramePacer pacer;
    PacerClock clock{};             // SDL's performance counter; tests put a scripted one here
    std::FILE *frameLog = nullptr;  // COILRUSH_FRAME_LOG diagnostics, when asked for
    Uint64 lastLoggedFrameEnd = 0;
};

struct AudioState {
    bool ready = false;
    bool usingDummyDriver = false;
};

struct PlatformState {
    VideoState video;
    TimingState timing;
    AudioState audio;
    ScreenState screen;
};

PlatformState &Platform();

// Input (sdl_input.cpp): the pending events, up to a bound, into the shared
// input state.
void PollInputEvents();

// Video (sdl_video.cpp): frees every texture still loaded.
void DestroyAllTextures();
// The texture loaded under a raylib texture id, or nullptr.
SDL_Texture *TextureFromId(unsigned int id);
// Draw the frames into a full-size target when the window is smaller than
// the game; shows the finished frame either way.
void SetUpFrameTarget();
void PresentFrame();

// Pictures (sdl_window_icon.cpp): copies an RGBA32 surface into a raylib
// Image the caller frees with UnloadImage; an empty Image when memory is short.
Image ImageFromRgbaSurface(SDL_Surface *surface);

}  // namespace sdlplatform

#endif
