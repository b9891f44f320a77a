// The browser runs the game's frames. A page cannot block in a loop of its
// own, so HostGame runs the game's start at once and returns; from then on
// each call of the page's frame driver (web_frames.js: timers in step with
// the display) runs the frames the frame clock says are due, and
// the game's stop runs when the window should close.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>

#include "frame_clock.h"
#include "game_host.h"
#include "web_platform.h"

namespace {

struct WebHost {
    GameHooks hooks{};
    FrameClock clock;
    std::int64_t framesRun = 0;
    bool running = false;
};

WebHost host;

// clang-format off
EM_JS(void, StartBrowserFrames, (int fps), { CoilrushWeb.startFrames(fps); });
EM_JS(void, StopBrowserFrames, (), { CoilrushWeb.stopped = true; });
EM_JS(void, NoteFrames, (int count, double total, double dropped, int quietFrames), {
    CoilrushWeb.noteFrames(count, total, dropped, quietFrames);
});
// clang-format on

void Stop() {
    host.running = false;
    StopBrowserFrames();
    host.hooks.stop(host.hooks.game);
}

// Runs frames one after another; only the last of them is drawn, since only
// it will be seen. The page may sleep through the quiet frames the last one
// promised.
void RunFrames(int count) {
    int quietFrames = 0;
    for (int frame = 0; frame < count && host.running; frame++) {
        if (WindowShouldClose()) {
            Stop();
            break;
        }
        webplatform::SetDrawingShown(frame == count - 1);
        webplatform::PollGamepads();
        quietFrames = host.hooks.frame(host.hooks.game);
        host.framesRun++;
    }
    webplatform::SetDrawingShown(true);
    PromiseQuietFrames(host.clock, quietFrames);
    NoteFrames(count, static_cast<double>(host.framesRun),
               static_cast<double>(host.clock.droppedFrames), quietFrames);
}

}  // namespace

// A call of the frame driver, timed at the beginning of a display frame: the
// frames due by then (see frame_clock.h for how many at most).
extern "C" EMSCRIPTEN_KEEPALIVE void CoilrushWebTick(double nowMs) {
    if (host.running) {
        RunFrames(TakeDueFrames(host.clock, nowMs));
    }
}

// A page opened with ?frames=manual runs frames only when asked, so a test
// can press keys and click between two given frames.
extern "C" EMSCRIPTEN_KEEPALIVE void CoilrushWebRunFrames(int count) {
    if (host.running) {
        RunFrames(count);
    }
}

int HostGame(const GameHooks &hooks) {
    host.hooks = hooks;
    if (!hooks.start(hooks.game)) {
        return EXIT_FAILURE;  // no frames: the game has nothing to show
    }
    StartFrameClock(host.clock, webplatform::BrowserLayer().targetFps);
    host.running = true;
    StartBrowserFrames(webplatform::BrowserLayer().targetFps);
    return EXIT_SUCCESS;
}

// The page keeps the player's files where the game finds its pictures.
const char *GetPlayerDataDirectory(void) {
    return "";
}
