// The game in the browser. A page cannot block in a loop of its own, so the
// same start-up, frame and shutdown the desktop program runs in order
// (RunCoilrush) are run here by the browser: start-up from main, then the
// frames the frame clock says are due at each display callback.
#include <emscripten/emscripten.h>

#include <cstdint>

#include "coilrush.h"
#include "data_files.h"
#include "frame_clock.h"
#include "high_score.h"
#include "web_platform.h"

namespace {

struct WebGame {
    GameState state{};
    GameAssets assets{};
    FrameClock clock;
    std::int64_t framesRun = 0;
    int storedBestScore = 0;  // the best score as last copied to the browser's storage
    bool running = false;
};

WebGame game;

// clang-format off
EM_JS(void, StartBrowserFrames, (), { CoilrushWeb.startFrames(); });
EM_JS(void, StopBrowserFrames, (), { CoilrushWeb.stopped = true; });
EM_JS(void, ReadBestScoreFromStorage, (const char *path), {
    CoilrushWeb.readBestScore(UTF8ToString(path));
    CoilrushWeb.followOtherTabs(UTF8ToString(path));
});
EM_JS(void, WriteBestScoreToStorage, (const char *path), {
    CoilrushWeb.writeBestScore(UTF8ToString(path));
});
EM_JS(void, NoteFrames, (int count, double total, double dropped), {
    CoilrushWeb.noteFrames(count, total, dropped);
});
// clang-format on

// The browser keeps the best-score file's bytes between visits: they are put
// in place before the game reads the file, and copied back after each frame
// in which the game saved a new record to it.
void KeepBestScore() {
    if (highScore != game.storedBestScore) {
        game.storedBestScore = highScore;
        WriteBestScoreToStorage(BestScorePath());
    }
}

void Stop() {
    game.running = false;
    StopBrowserFrames();
    ShutDown(game.state, game.assets);  // nothing is saved on the way out
}

// Runs frames one after another; only the last of them is drawn, since only
// it will be seen.
void RunFrames(int count) {
    for (int frame = 0; frame < count && game.running; frame++) {
        if (WindowShouldClose()) {
            Stop();
            break;
        }
        webplatform::SetDrawingShown(frame == count - 1);
        RunFrame(game.state, game.assets);
        game.framesRun++;
        KeepBestScore();
    }
    webplatform::SetDrawingShown(true);
    NoteFrames(count, static_cast<double>(game.framesRun),
               static_cast<double>(game.clock.droppedFrames));
}

}  // namespace

// A display callback: the frames due by now (at most two, see frame_clock.h).
extern "C" EMSCRIPTEN_KEEPALIVE void CoilrushWebTick(double nowMs) {
    if (game.running) {
        RunFrames(TakeDueFrames(game.clock, nowMs));
    }
}

// A page opened with ?frames=manual runs frames only when asked, so a test
// can press keys and click between two given frames.
extern "C" EMSCRIPTEN_KEEPALIVE void CoilrushWebRunFrames(int count) {
    if (game.running) {
        RunFrames(count);
    }
}

int main() {
    FindGameData();
    ReadBestScoreFromStorage(BestScorePath());
    StartUp(game.state, game.assets);
    game.storedBestScore = highScore;
    StartFrameClock(game.clock, webplatform::Platform().targetFps);
    game.running = true;
    StartBrowserFrames();
    return 0;
}
