// Decides how many game frames a browser callback runs. The browser calls us
// at the display's rate (60, 120, 144 Hz...) or, in a hidden tab, on slow
// timers; the game must still see exactly 60 frames a second, each reporting
// exactly 1/60 s, so its step timers keep their 4/4/3/2 cadence.
//
// Frames are due on absolute deadlines (epoch + n / fps), counted from the
// first callback, so no rounding adds up. The epoch sits a quarter period
// before the first callback: display callbacks then never land right on a
// deadline, where the jitter of their time stamps would make a 60 Hz display
// alternate between zero and two frames per callback.
//
// A tab that was hidden or a machine that slept owes many frames. Up to
// FRAME_CLOCK_MAX_DEBT_SECONDS of them are run (without drawing all but the
// last, see FrameClockTick); beyond that the missed time is dropped, as the
// desktop game drops a stall.
#ifndef COILRUSH_FRAME_CLOCK_H
#define COILRUSH_FRAME_CLOCK_H

#include <cstdint>

inline constexpr double FRAME_CLOCK_MAX_DEBT_SECONDS = 60.0;

struct FrameClock {
    int fps = 60;
    bool started = false;
    double epochMs = 0.0;            // deadlines are epochMs + n * 1000 / fps
    std::int64_t framesRun = 0;      // since the epoch
    std::int64_t totalFrames = 0;    // since the start, never reset
    std::int64_t droppedFrames = 0;  // owed frames given up after a long absence
};

void StartFrameClock(FrameClock &clock, int fps);
// How many frames are due at nowMs (milliseconds on one monotonic clock),
// and counts them as run.
int TakeDueFrames(FrameClock &clock, double nowMs);

#endif
