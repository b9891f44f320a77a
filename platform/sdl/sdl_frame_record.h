// What each frame draws, kept as a list of draw calls and carried out when
// the frame ends. A frame whose list matches the one on the screen is neither
// drawn nor shown; a frame that differs in a few places is drawn again into
// the board's picture only there, and shown on the window only there. What
// reaches the window is always exactly what drawing and showing the whole
// frame would have put there.
#ifndef COILRUSH_SDL_FRAME_RECORD_H
#define COILRUSH_SDL_FRAME_RECORD_H

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "raylib.h"

namespace sdlplatform {

enum class DrawKind : std::uint32_t { CLEAR, FILL_RECT, TEXTURE, TEXT };

// One draw call with its arguments. Every field is four bytes wide, so two
// calls are equal exactly when their bytes are (the text itself is compared
// apart: `textStart` only says where it lies in its frame's text store).
struct DrawCommand {
    DrawKind kind = DrawKind::CLEAR;
    std::uint32_t color = 0;  // r, g, b, a in that byte order
    float x = 0.0f;           // FILL_RECT, TEXTURE: destination; TEXT: pen position
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::uint32_t textureId = 0;  // TEXTURE
    float sourceX = 0.0f;         // TEXTURE: source part (negative size mirrors)
    float sourceY = 0.0f;
    float sourceWidth = 0.0f;
    float sourceHeight = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    float rotation = 0.0f;
    std::int32_t fontSize = 0;  // TEXT
    std::uint32_t textLength = 0;
    std::uint32_t textStart = 0;  // not part of the call: see above
    SDL_Rect bounds{};            // every pixel the call can touch, within the frame
    // Where a box may cut the call and leave its pixels as a whole drawing
    // leaves them: on the lines x = cutGrid.x + k * cutGrid.w and
    // y = cutGrid.y + k * cutGrid.h. A step of 1 cuts anywhere; a step of 0
    // nowhere, so a box that reaches the call takes all of it.
    SDL_Rect cutGrid{0, 0, 1, 1};
};

struct FrameRecord {
    std::vector<DrawCommand> commands;
    std::string text;  // the strings of the TEXT calls, one after another
};

// How the last finished frame reached the window.
enum class FrameUpdate { FULL, PARTIAL, SKIPPED };

struct ScreenState {
    FrameRecord drawing;  // the frame being drawn
    FrameRecord shown;    // the frame the window shows
    bool shownValid = false;
    SDL_Point shownWindowSize{0, 0};  // the window's size when it was last shown to
    // Calls of `drawing` already carried out because a read-back needed them.
    std::size_t carriedOut = 0;
    bool alwaysPresent = false;  // COILRUSH_ALWAYS_PRESENT: draw and show every frame whole
    FrameUpdate lastUpdate = FrameUpdate::FULL;
    std::vector<SDL_Rect> lastShownRects;  // PARTIAL: the window areas shown
};

// Called by the raylib drawing functions: the call is only noted here.
void RecordClear(Color color);
void RecordFillRect(Rectangle rect, Color color);
void RecordTexture(unsigned int textureId, Rectangle source, Rectangle dest, Vector2 origin,
                   float rotation, Color tint);
void RecordText(const char *text, int posX, int posY, int fontSize, Color color);

// Carries out the calls noted so far in this frame, for a read-back of the
// frame being drawn or before a picture they use is freed.
void CarryOutPendingDrawing();
// A picture is about to be freed: the calls noted so far are carried out
// while it still exists, and the frame on the screen, which may hold it, is
// drawn whole next time.
void CarryOutPendingAndForgetShownFrame();
// The window's contents are lost or stale (exposed, resized): the next frame
// is drawn and shown whole.
void ForgetShownFrame();
// Ends the frame: draws and shows what changed.
void ShowFrame();

}  // namespace sdlplatform

#endif
