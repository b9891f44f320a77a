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
#include "platform_common.h"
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
    int logicalWidth = 0;  // the board: the game's own coordinates
    int logicalHeight = 0;
    // Frames are drawn here at the board's own size and shown scaled into
    // the window; none while the window shows the board at its own size
    // (see PrepareDrawingSurface).
    SDL_Texture *frameTarget = nullptr;
    BoardPlacement shownPlacement;  // where the board was last shown whole
    unsigned int configFlags = 0;   // SetConfigFlags, read by InitWindow
    bool framed = false;            // a window manager frames the window
    bool fullscreen = false;        // as ToggleFullscreen last set it
    SDL_Point sizeBeforeFrame{0, 0};
    bool resizedThisFrame = false;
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
    float masterVolume = 1.0f;  // SetMasterVolume
    ScreenState screen;
};

PlatformState &Platform();

// Input (sdl_input.cpp): the pending events, up to a bound, into the shared
// input state.
void PollInputEvents();
// Game controllers (sdl_gamepad.cpp): started with the window, stopped with
// it; HandleGamepadEvent takes the controller events and says whether the
// event was one.
void StartGamepads();
void StopGamepads();
bool HandleGamepadEvent(const SDL_Event &event);

// Video (sdl_video.cpp): frees every texture still loaded.
void DestroyAllTextures();
// The texture loaded under a raylib texture id, or nullptr.
SDL_Texture *TextureFromId(unsigned int id);
// Points the drawing at the window, at the board's place, when the window
// shows the board at its own size, else at the board-sized picture (made
// when first needed); false when the renderer cannot give one.
bool PrepareDrawingSurface();
// Shows the finished frame whole, scaled into the window with bars around.
void PresentFrame();
// Shows only these boxes of the board (board pixels) when the window
// shows the board at a whole scale, else the whole frame (false). The
// window pixels they became are left in `shownRects`.
bool PresentAreas(const std::vector<SDL_Rect> &areas, std::vector<SDL_Rect> &shownRects);
// A window pixel position in the game's own coordinates.
Vector2 WindowToGame(int x, int y);

// The window (sdl_window.cpp).
void NameWindowClass();  // before video starts
SDL_Window *OpenGameWindow(int width, int height, const char *title);
BoardPlacement CurrentPlacement();
void NoteWindowSizeForFrame();  // once per frame, after the events are read

// Pictures (sdl_window_icon.cpp): copies an RGBA32 surface into a raylib
// Image the caller frees with UnloadImage; an empty Image when memory is short.
Image ImageFromRgbaSurface(SDL_Surface *surface);

}  // namespace sdlplatform

#endif
