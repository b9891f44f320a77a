#include "frame_clock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double EPOCH_LEAD_PERIODS = 0.25;

double PeriodMs(const FrameClock &clock) {
    return 1000.0 / clock.fps;
}

// Frames whose deadline has passed at nowMs, counted from the epoch.
std::int64_t FramesDueSinceEpoch(const FrameClock &clock, double nowMs) {
    const double frames = std::floor((nowMs - clock.epochMs) * clock.fps / 1000.0) + 1.0;
    return frames > 0.0 ? static_cast<std::int64_t>(frames) : 0;
}

void RestartEpoch(FrameClock &clock, double nowMs) {
    clock.epochMs = nowMs - EPOCH_LEAD_PERIODS * PeriodMs(clock);
    clock.framesRun = 0;
}

}  // namespace

void StartFrameClock(FrameClock &clock, int fps) {
    clock = FrameClock{};
    clock.fps = fps > 0 ? fps : 60;
}

// Frame n is due at epochMs + n periods, frame 0 at once.
int TakeDueFrames(FrameClock &clock, double nowMs) {
    if (!clock.started) {
        clock.started = true;
        RestartEpoch(clock, nowMs);
    }
    const std::int64_t due = FramesDueSinceEpoch(clock, nowMs) - clock.framesRun;
    if (due <= 0) {
        return 0;  // also when the clock went backwards: it waits to catch up
    }
    // The promised frames and the fastest level's step: the frame after a
    // step never steps, so a timer a frame late still loses nothing.
    const int limit = clock.quietFramesPromised + FRAME_CLOCK_MAX_FRAMES_PER_CALLBACK;
    clock.quietFramesPromised = 0;
    if (due > limit) {
        // The deadlines start again from now, whose frame is the last one run.
        clock.droppedFrames += due - limit;
        RestartEpoch(clock, nowMs);
        clock.framesRun = 1;
        clock.totalFrames += limit;
        return limit;
    }
    clock.framesRun += due;
    clock.totalFrames += due;
    return static_cast<int>(due);
}

void PromiseQuietFrames(FrameClock &clock, int frames) {
    clock.quietFramesPromised = std::max(0, frames);
}
