// Window, frame loop and timing over SDL2.

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "input_state.h"
#include "platform_common.h"
#include "sdl_environment.h"
#include "sdl_platform.h"

namespace sdlplatform {

PlatformState &Platform() {
    static PlatformState state;
    return state;
}

}  // namespace sdlplatform

using sdlplatform::Platform;

namespace {

int requestedFps = 0;  // kept across InitWindow, which may come after SetTargetFPS

// The one clock of the frame loop: SDL's performance counter. Sleeping takes
// a duration, not a reading of some other clock.
std::int64_t ReadPerformanceCounter(void *) {
    return static_cast<std::int64_t>(SDL_GetPerformanceCounter());
}

void SleepForTicks(void *, std::int64_t ticks) {
    const auto frequency = static_cast<std::int64_t>(SDL_GetPerformanceFrequency());
    std::this_thread::sleep_for(std::chrono::nanoseconds(ticks * 1'000'000'000 / frequency));
}

PacerClock PerformanceClock() {
    return PacerClock{static_cast<std::int64_t>(SDL_GetPerformanceFrequency()),
                      ReadPerformanceCounter, SleepForTicks, nullptr};
}

SDL_Renderer *CreateSoftwareRenderer(SDL_Window *window) {
    SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    return renderer;
}

void OpenFrameLog() {
    const char *path = std::getenv("COILRUSH_FRAME_LOG");
    if (path != nullptr && *path != '\0') {
        Platform().timing.frameLog = std::fopen(path, "w");
    }
}

// Diagnostics: COILRUSH_ALWAYS_PRESENT=1 draws and shows every frame whole,
// as if nothing were ever the same, to compare against.
void ReadAlwaysPresent() {
    const char *value = std::getenv("COILRUSH_ALWAYS_PRESENT");
    Platform().screen.alwaysPresent = value != nullptr && std::strcmp(value, "1") == 0;
}

// One line per frame: milliseconds between the ends of two paced frames.
void LogFrameEnd(std::int64_t frameEnd) {
    auto &timing = Platform().timing;
    if (timing.frameLog == nullptr) {
        return;
    }
    if (timing.lastLoggedFrameEnd != 0) {
        const double milliseconds =
            static_cast<double>(frameEnd - static_cast<std::int64_t>(timing.lastLoggedFrameEnd)) *
            1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
        std::fprintf(timing.frameLog, "%.4f\n", milliseconds);
    }
    timing.lastLoggedFrameEnd = static_cast<Uint64>(frameEnd);
}

}  // namespace

void InitWindow(int width, int height, const char *title) {
    auto &video = Platform().video;
    if (video.window != nullptr) {
        return;
    }
    sdlplatform::PrepareForServerConnections();
#ifdef __linux__
    // Linux lets timers fire up to 50 us late by default; the frame pacer
    // wants its sleeps to end as asked.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    // Without this hint even the software renderer loads OpenGL (and LLVM
    // under Mesa): five times the memory and far more CPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A click that gives the window the focus still counts: otherwise the
    // first click on a level button of an unfocused window is lost.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // By default each click grabs the pointer, so that a drag can leave the
    // window, and lets it go again: two waits on the display server per
    // click, which under a flood of clicks hold a frame for seconds. The game
    // never drags.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    sdlplatform::NameWindowClass();
    if (!sdlplatform::StartVideoOnDisplay()) {
        return;
    }
    IMG_Init(IMG_INIT_PNG);
    video.window = sdlplatform::OpenGameWindow(width, height, title);
    video.renderer = video.window != nullptr ? CreateSoftwareRenderer(video.window) : nullptr;
    if (video.renderer == nullptr) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "InitWindow: cannot open the window: %s",
                     SDL_GetError());
        if (video.window != nullptr) {
            SDL_DestroyWindow(video.window);
            video.window = nullptr;
        }
        return;
    }
    video.logicalWidth = width;
    video.logicalHeight = height;
    video.shouldClose = false;
    if (!sdlplatform::PrepareDrawingSurface()) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "InitWindow: cannot draw the frames: %s",
                     SDL_GetError());
        CloseWindow();
        return;
    }
    sdlplatform::NoteWindowSizeForFrame();
    SDL_SetRenderDrawBlendMode(video.renderer, SDL_BLENDMODE_BLEND);
    ResetInput();
    sdlplatform::StartGamepads();

    auto &timing = Platform().timing;
    const std::int64_t now = ReadPerformanceCounter(nullptr);
    timing.clock = PerformanceClock();
    StartFramePacer(timing.pacer, static_cast<std::int64_t>(SDL_GetPerformanceFrequency()), now);
    SetFramePacerTarget(timing.pacer, requestedFps, now);
    timing.lastLoggedFrameEnd = 0;
    OpenFrameLog();
    ReadAlwaysPresent();
}

bool IsWindowReady(void) {
    const auto &video = Platform().video;
    return video.window != nullptr && video.renderer != nullptr;
}

bool WindowShouldClose(void) {
    const auto &video = Platform().video;
    return video.window == nullptr || video.shouldClose || WasExitKeyPressed();
}

void CloseWindow(void) {
    auto &state = Platform();
    CloseAudioDevice();  // harmless when closed; waits at most a second for one still opening
    sdlplatform::DestroyAllTextures();
    if (state.video.frameTarget != nullptr) {
        SDL_DestroyTexture(state.video.frameTarget);
    }
    if (state.video.renderer != nullptr) {
        SDL_DestroyRenderer(state.video.renderer);
    }
    if (state.video.window != nullptr) {
        SDL_DestroyWindow(state.video.window);
    }
    if (state.timing.frameLog != nullptr) {
        std::fclose(state.timing.frameLog);
    }
    sdlplatform::StopGamepads();
    state = sdlplatform::PlatformState{};
    ResetInput();
    IMG_Quit();
    SDL_Quit();
}

void SetTargetFPS(int fps) {
    requestedFps = fps > 0 ? fps : 0;
    if (Platform().video.window != nullptr) {
        SetFramePacerTarget(Platform().timing.pacer, requestedFps, ReadPerformanceCounter(nullptr));
    }
}

float GetFrameTime(void) {
    return Platform().timing.pacer.frameTime;
}

void BeginDrawing(void) {}

// Shows the frame at once, waits out the rest of the period, then reads the
// input that the next frame will see.
void EndDrawing(void) {
    auto &state = Platform();
    if (state.video.renderer == nullptr) {
        return;
    }
    sdlplatform::ShowFrame();
    const std::int64_t frameEnd = HoldFramePace(state.timing.pacer, state.timing.clock);
    LogFrameEnd(frameEnd);
    EndInputFrame();
    sdlplatform::PollInputEvents();
    sdlplatform::NoteWindowSizeForFrame();
}

// SDL knows the program's folder on every system it runs on; the system's
// own answer stands in where SDL has none.
const char *GetApplicationDirectory(void) {
    static std::string folder;
    if (folder.empty()) {
        char *basePath = SDL_GetBasePath();
        folder = basePath != nullptr && basePath[0] != '\0' ? basePath : ProgramFolderFromSystem();
        SDL_free(basePath);
    }
    return folder.c_str();
}

int GetRandomValue(int min, int max) {
    return DrawRandomValue(min, max);
}
