// State shared by the pieces of the browser layer: the window and the frame
// timing. Input lives in the shared input state (input_state.h); the canvas,
// the pictures and the sounds live on the browser's side (web_*.js). Only
// files in this directory include this header.
#ifndef COILRUSH_WEB_PLATFORM_H
#define COILRUSH_WEB_PLATFORM_H

#include <string>

#include "raylib.h"

namespace webplatform {

inline constexpr int DEFAULT_FPS = 60;

struct PlatformState {
    bool windowOpen = false;
    int targetFps = DEFAULT_FPS;
    float frameTime = 0.0f;  // 0 until the first frame has ended
    bool pageShown = true;   // neither hidden nor frozen
    bool hiddenSinceLastFrame = false;
};

PlatformState &BrowserLayer();

// Gives the browser's listeners the game's key list (web_input.cpp).
void HandOverGameKeys();
// The name the page fetched a picture or sound by: fileName without "./" or
// a leading slash.
std::string BrowserAssetPath(const char *fileName);
// Frames nobody will see (a stalled page catching up) skip their drawing.
void SetDrawingShown(bool shown);
// Ends the frame's drawing: the canvas shows it from now on.
void PresentFrame();
// A frame has ended: a hiding of the page has now been seen by the game.
void NoteFrameSeen();

}  // namespace webplatform

#endif
