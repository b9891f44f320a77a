// Whether the player can see the game. A page that is hidden (another tab in
// front, the window minimised) or frozen by the browser counts as a window
// without focus, so the game pauses as it does on the desktop. Since a
// hidden page runs no frames, the game would never see the hiding if the
// page were shown again before its next frame: the loss of focus is held
// until a frame has ended with the page shown.
#include <emscripten/emscripten.h>

#include "raylib.h"
#include "web_platform.h"

using webplatform::BrowserLayer;

extern "C" EMSCRIPTEN_KEEPALIVE void CoilrushWebSetPageShown(bool shown) {
    auto &state = BrowserLayer();
    state.pageShown = shown;
    if (!shown) {
        state.hiddenSinceLastFrame = true;
    }
}

namespace webplatform {

void NoteFrameSeen() {
    auto &state = BrowserLayer();
    if (state.pageShown) {
        state.hiddenSinceLastFrame = false;
    }
}

}  // namespace webplatform

bool IsWindowFocused(void) {
    return BrowserLayer().pageShown && !BrowserLayer().hiddenSinceLastFrame;
}

bool IsWindowMinimized(void) {
    return !BrowserLayer().pageShown;
}
