// The browser runs the game's frames. A page cannot block in a loop of its
// own, so HostGame runs the game's start at once and returns; from then on
// each display callback runs the frames the frame clock says are due, and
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

// The file the game keeps its best score in, in the page's working folder.
// The page keeps its text in localStorage between visits: put in place
// before the game starts, copied back after frames that changed it.
constexpr const char *BEST_SCORE_FILE = "highscore.txt";

// clang-format off
EM_JS(void, KeepBestScoreBetweenVisits, (const char *path), {
    CoilrushWeb.keepBestScore(UTF8ToString(path));
});
EM_JS(void, CopyChangedBestScore, (const char *path), {
    CoilrushWeb.copyChangedBestScore(UTF8ToString(path));
});
EM_JS(void, StartBrowserFrames, (), { CoilrushWeb.startFrames(); });
EM_JS(void, StopBrowserFrames, (), { CoilrushWeb.stopped = true; });
EM_JS(void, NoteFrames, (int count, double total, double dropped), {
    CoilrushWeb.noteFrames(count, total, dropped);
});
// clang-format on

void Stop() {
    host.running = false;
    StopBrowserFrames();
    host.hooks.stop(host.hooks.game);
}

// Runs frames one after another; only the last of them is drawn, since only
// it will be seen.
void RunFrames(int count) {
    for (int frame = 0; frame < count && host.running; frame++) {
        if (WindowShouldClose()) {
            Stop();
            break;
        }
        webplatform::SetDrawingShown(frame == count - 1);
        host.hooks.frame(host.hooks.game);
        host.framesRun++;
        CopyChangedBestScore(BEST_SCORE_FILE);
    }
    webplatform::SetDrawingShown(true);
    NoteFrames(count, static_cast<double>(host.framesRun),
               static_cast<double>(host.clock.droppedFrames));
}

}  // namespace

// A display callback: the frames due by now (at most two, see frame_clock.h).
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
    KeepBestScoreBetweenVisits(BEST_SCORE_FILE);
    if (!hooks.start(hooks.game)) {
        return EXIT_FAILURE;  // no frames: the game has nothing to show
    }
    StartFrameClock(host.clock, webplatform::BrowserLayer().targetFps);
    host.running = true;
    StartBrowserFrames();
    return EXIT_SUCCESS;
}

// The page keeps the player's files where the game finds its pictures.
const char *GetPlayerDataDirectory(void) {
    return "";
}
