/*
 * Paces frames against absolute deadlines counted from an epoch and the frames finished on time
 * since it. StartFramePacer comes first to fix ticksPerSecond; SetFramePacerTarget then derives
 * period, lead and tolerance and restarts the deadlines. HoldFramePace sleeps through the injected
 * clock until a lead before the deadline, tunes that lead with NoteWakeUp after each sleep, spins
 * the rest, then calls FinishFrame, which either counts the frame or restarts the epoch after a
 * late one. With no target every frame is due at once.
 */
#include "frame_pacer.h"

#include <algorithm>

namespace {

// Truncates toward zero: 0.0003 s on a 1000000-tick clock is 300 ticks.
std::int64_t SecondsToTicks(double seconds, std::int64_t ticksPerSecond) {
    return static_cast<std::int64_t>(seconds * static_cast<double>(ticksPerSecond));
}

void RestartDeadlines(FramePacer &pacer, std::int64_t now) {
    pacer.epoch = now;
    pacer.framesSinceEpoch = 0;
}

}  // namespace

void StartFramePacer(FramePacer &pacer, std::int64_t ticksPerSecond, std::int64_t now) {
    pacer = FramePacer{};
    // A zero or negative rate is held at 1, so every division by ticksPerSecond has a nonzero
    // divisor.
    pacer.ticksPerSecond = ticksPerSecond > 0 ? ticksPerSecond : 1;
    pacer.lastFrameEnd = now;
    RestartDeadlines(pacer, now);
}

void SetFramePacerTarget(FramePacer &pacer, int fps, std::int64_t now) {
    pacer.targetFps = fps > 0 ? fps : 0;
    if (pacer.targetFps == 0) {
        pacer.periodTicks = 0;
        pacer.leadTicks = 0;
        pacer.lateTolerance = 0;
        pacer.targetFrameTime = 0.0f;
    } else {
        // At 1000000 ticks and 60 fps the period is 16666 and the late tolerance 4166 ticks.
        pacer.periodTicks = pacer.ticksPerSecond / pacer.targetFps;
        pacer.leadTicks = SecondsToTicks(PACER_START_LEAD_SECONDS, pacer.ticksPerSecond);
        pacer.lateTolerance = pacer.periodTicks / 4;
        pacer.targetFrameTime = 1.0f / static_cast<float>(pacer.targetFps);
    }
    RestartDeadlines(pacer, now);
}

std::int64_t FrameDeadline(const FramePacer &pacer) {
    if (pacer.targetFps == 0) {
        return pacer.lastFrameEnd;
    }
    // Whole-second division keeps 60 frames exactly one second apart even
    // when the period is not a whole number of ticks.
    const std::int64_t frames = pacer.framesSinceEpoch + 1;
    // With 1000000 ticks and 60 fps, frame 1 ends 16666 ticks after the epoch and frame 60 exactly
    // 1000000.
    return pacer.epoch + frames / pacer.targetFps * pacer.ticksPerSecond +
           frames % pacer.targetFps * pacer.ticksPerSecond / pacer.targetFps;
}

std::int64_t TicksToSleep(const FramePacer &pacer, std::int64_t now) {
    if (pacer.targetFps == 0) {
        return 0;
    }
    // Aims leadTicks short of the deadline; once inside that lead it returns 0 and the caller
    // spins.
    const std::int64_t sleep = FrameDeadline(pacer) - pacer.leadTicks - now;
    return sleep > 0 ? sleep : 0;
}

bool IsFrameDue(const FramePacer &pacer, std::int64_t now) {
    return pacer.targetFps == 0 || now >= FrameDeadline(pacer);
}

void FinishFrame(FramePacer &pacer, std::int64_t now) {
    const std::int64_t elapsed = now - pacer.lastFrameEnd;
    const float measured = static_cast<float>(static_cast<double>(elapsed) /
                                              static_cast<double>(pacer.ticksPerSecond));
    if (pacer.targetFps == 0) {
        pacer.frameTime = measured;
    } else if (now - FrameDeadline(pacer) <= pacer.lateTolerance) {
        pacer.frameTime = pacer.targetFrameTime;
        ++pacer.framesSinceEpoch;
    } else {
        // The real duration is reported, so there is nothing to catch up on.
        pacer.frameTime = measured;
        RestartDeadlines(pacer, now);
    }
    pacer.lastFrameEnd = now;
    pacer.hasFinishedFrame = true;
}

void NoteWakeUp(FramePacer &pacer, std::int64_t intendedWake, std::int64_t actualWake) {
    // Creep is the larger of lead/32 and 2 microseconds; the lead becomes the smaller of the
    // oversleep and lead plus creep, held to 0 to 500 microseconds. At 1 MHz, lead 300 and
    // oversleep 1000 give 309; an oversleep of 50 drops it to 50.
    const std::int64_t oversleep = actualWake > intendedWake ? actualWake - intendedWake : 0;
    const std::int64_t creep = std::max(
        pacer.leadTicks / 32, SecondsToTicks(PACER_LEAD_STEP_SECONDS, pacer.ticksPerSecond));
    pacer.leadTicks = std::clamp(std::min(oversleep, pacer.leadTicks + creep), std::int64_t{0},
                                 SecondsToTicks(PACER_MAX_LEAD_SECONDS, pacer.ticksPerSecond));
}

std::int64_t HoldFramePace(FramePacer &pacer, const PacerClock &clock) {
    std::int64_t now = clock.now(clock.context);
    // Each pass reads the clock again, so a short or interrupted sleep just leads to another sleep
    // or a spin.
    while (!IsFrameDue(pacer, now)) {
        const std::int64_t sleep = TicksToSleep(pacer, now);
        if (sleep > 0) {
            clock.sleepFor(clock.context, sleep);
            const std::int64_t woke = clock.now(clock.context);
            NoteWakeUp(pacer, now + sleep, woke);
            now = woke;
        } else {
            now = clock.now(clock.context);
        }
    }
    FinishFrame(pacer, now);
    return now;
}
