// State shared by the pieces of the browser layer: the input latched for the
// current frame and the frame timing. The canvas, the pictures and the sounds
// live on the browser's side (web_platform.js). Only files in this directory
// include this header.
#ifndef COILRUSH_WEB_PLATFORM_H
#define COILRUSH_WEB_PLATFORM_H

#include <string>

#include "raylib.h"

namespace webplatform {

// raylib numbers keys up to 348; a little headroom keeps the table simple.
inline constexpr int KEY_TABLE_SIZE = 512;
inline constexpr int MOUSE_BUTTON_COUNT = 3;
inline constexpr int DEFAULT_FPS = 60;

struct InputState {
    bool keyPressed[KEY_TABLE_SIZE] = {};  // went down since the previous frame ended
    bool mousePressed[MOUSE_BUTTON_COUNT] = {};
    Vector2 mousePosition = {0.0f, 0.0f};  // in the game's own 1000 x 1000 space
};

struct PlatformState {
    bool windowOpen = false;
    bool shouldClose = false;
    int targetFps = DEFAULT_FPS;
    float frameTime = 0.0f;  // 0 until the first frame has ended
    bool pageShown = true;   // neither hidden nor frozen
    bool hiddenSinceLastFrame = false;
    InputState input;
};

PlatformState &Platform();

// Forgets the presses the frame that just ended has seen.
void ClearInputLatches();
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
