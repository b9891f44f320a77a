// Window, frame timing and random numbers in the browser. The
// frames themselves are driven by the browser (web_host.cpp): EndDrawing only
// closes the frame, it never waits.
#include <emscripten/emscripten.h>

#include "input_state.h"
#include "platform_common.h"
#include "web_platform.h"

using webplatform::BrowserLayer;

namespace {

// clang-format off
EM_JS(void, OpenCanvas, (int width, int height, const char *title), {
    CoilrushWeb.openCanvas(width, height, UTF8ToString(title));
});
EM_JS(void, SetPageIcon, (const unsigned char *pixels, int width, int height), {
    CoilrushWeb.setIcon(new Uint8ClampedArray(HEAPU8.slice(pixels, pixels + width * height * 4)),
                        width, height);
});
// clang-format on

}  // namespace

namespace webplatform {

PlatformState &BrowserLayer() {
    static PlatformState state;
    return state;
}

std::string BrowserAssetPath(const char *fileName) {
    std::string path = fileName;
    while (path.rfind("./", 0) == 0) {
        path.erase(0, 2);
    }
    while (!path.empty() && path.front() == '/') {
        path.erase(0, 1);
    }
    return path;
}

}  // namespace webplatform

// ---- raylib.h ------------------------------------------------------------------

void InitWindow(int width, int height, const char *title) {
    auto &state = BrowserLayer();
    if (state.windowOpen) {
        return;
    }
    ResetInput();
    webplatform::HandOverGameKeys();
    OpenCanvas(width, height, title != nullptr ? title : "");
    state.windowOpen = true;
    state.frameTime = 0.0f;
}

// The canvas is part of the page, so opening it cannot fail.
bool IsWindowReady(void) {
    return BrowserLayer().windowOpen;
}

bool WindowShouldClose(void) {
    return !BrowserLayer().windowOpen || WasExitKeyPressed();
}

void CloseWindow(void) {
    if (IsAudioDeviceReady()) {
        CloseAudioDevice();
    }
    BrowserLayer() = webplatform::PlatformState{};
    ResetInput();
}

// The browser calls the frames; the rate decides what each frame reports.
void SetTargetFPS(int fps) {
    BrowserLayer().targetFps = fps > 0 ? fps : webplatform::DEFAULT_FPS;
}

float GetFrameTime(void) {
    return BrowserLayer().frameTime;
}

void BeginDrawing(void) {}

// Puts the frame on the canvas (when it differs from the one shown). Every
// frame lasts exactly one period: the frame driver runs 60 of them a second
// whatever the display does.
void EndDrawing(void) {
    auto &state = BrowserLayer();
    webplatform::PresentFrame();
    state.frameTime = 1.0f / static_cast<float>(state.targetFps);
    EndInputFrame();
    webplatform::NoteFrameSeen();
}

void SetWindowIcon(Image image) {
    if (image.data == nullptr || image.width <= 0 || image.height <= 0 ||
        image.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) {
        return;
    }
    SetPageIcon(static_cast<const unsigned char *>(image.data), image.width, image.height);
}

int GetRandomValue(int min, int max) {
    return DrawRandomValue(min, max);
}
