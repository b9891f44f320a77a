// The browser's input events, turned into the shared input state by the
// listeners of web_input.js through the functions below. The key table the
// listeners use is handed over from the game's one key list.
#include <emscripten/emscripten.h>

#include "input_state.h"
#include "web_platform.h"

namespace {

// clang-format off
EM_JS(void, AddBrowserGameKey, (const char *code, int letter, int key), {
    CoilrushWeb.addGameKey(code ? UTF8ToString(code) : null,
                           letter ? String.fromCharCode(letter) : null, key);
});
// clang-format on

}  // namespace

namespace webplatform {

void HandOverGameKeys() {
    for (const GameKey &gameKey : GameKeys()) {
        AddBrowserGameKey(gameKey.browserCode, gameKey.letter, gameKey.key);
    }
}

}  // namespace webplatform

extern "C" {

EMSCRIPTEN_KEEPALIVE void CoilrushWebKeyDown(int key) {
    FeedKeyDown(key);
}

EMSCRIPTEN_KEEPALIVE void CoilrushWebKeyUp(int key) {
    FeedKeyUp(key);
}

EMSCRIPTEN_KEEPALIVE void CoilrushWebMouseMove(float x, float y) {
    FeedMouseMove(Vector2{x, y});
}

EMSCRIPTEN_KEEPALIVE void CoilrushWebMouseDown(int button) {
    FeedMouseButtonDown(button);
}

EMSCRIPTEN_KEEPALIVE void CoilrushWebMouseUp(int button) {
    FeedMouseButtonUp(button);
}

EMSCRIPTEN_KEEPALIVE void CoilrushWebReleaseAll() {
    ReleaseAllInput();
}

// Touch points in the game's own coordinates (see canvasPoint in
// web_input.js), told apart by Touch.identifier.
EMSCRIPTEN_KEEPALIVE void CoilrushWebTouchStart(double id, float x, float y) {
    FeedTouchStart(static_cast<long long>(id), Vector2{x, y});
}

EMSCRIPTEN_KEEPALIVE void CoilrushWebTouchMove(double id, float x, float y) {
    FeedTouchMove(static_cast<long long>(id), Vector2{x, y});
}

EMSCRIPTEN_KEEPALIVE void CoilrushWebTouchEnd(double id) {
    FeedTouchEnd(static_cast<long long>(id));
}

// Gamepads by the Gamepad API's index; buttons and axes already in raylib's
// numbering.
EMSCRIPTEN_KEEPALIVE void CoilrushWebGamepadConnected(int gamepad) {
    FeedGamepadConnected(gamepad);
}

EMSCRIPTEN_KEEPALIVE void CoilrushWebGamepadDisconnected(int gamepad) {
    FeedGamepadDisconnected(gamepad);
}

EMSCRIPTEN_KEEPALIVE void CoilrushWebGamepadButton(int gamepad, int button, bool down) {
    if (down) {
        FeedGamepadButtonDown(gamepad, button);
    } else {
        FeedGamepadButtonUp(gamepad, button);
    }
}

EMSCRIPTEN_KEEPALIVE void CoilrushWebGamepadAxis(int gamepad, int axis, float value) {
    FeedGamepadAxis(gamepad, axis, value);
}

}  // extern "C"
