// Decides how many game frames a browser callback runs. The page calls us
// timed at the display's frames (60, 120, 144 Hz...); the game must still see exactly
// 60 frames a second, each reporting exactly 1/60 s, so its step timers keep
// their 4/4/3/2 cadence.
//
// Frames are due on absolute deadlines (epoch + n / fps), counted from the
// first callback, so no rounding adds up. The epoch sits a quarter period
// before the first callback: display callbacks then never land right on a
// deadline, where the jitter of their time stamps would make a 60 Hz display
// alternate between zero and two frames per callback.
//
// A page that was frozen, hidden or stalled owes many frames. Running them
// would move the snake where nobody sees it, so a callback runs at most
// FRAME_CLOCK_MAX_FRAMES_PER_CALLBACK frames (only the last of them drawn)
// and the rest of the missed time is dropped. Two frames are one snake step
// on the fastest level, and they keep a 30 Hz display at full speed.
//
// A frame may promise that the next few frames will look exactly like it
// (the game knows when its next step comes); the page then sleeps through
// them, and the callback after them runs them together with the one that
// may change the picture. A callback then runs at most the promised frames
// and two more: still one step at most, even after a stall.
#ifndef COILRUSH_FRAME_CLOCK_H
#define COILRUSH_FRAME_CLOCK_H

#include <cstdint>

inline constexpr int FRAME_CLOCK_MAX_FRAMES_PER_CALLBACK = 2;

struct FrameClock {
    int fps = 60;
    bool started = false;
    double epochMs = 0.0;            // deadlines are epochMs + n * 1000 / fps
    std::int64_t framesRun = 0;      // since the epoch
    std::int64_t totalFrames = 0;    // since the start, never reset
    std::int64_t droppedFrames = 0;  // owed frames given up after a stall
    int quietFramesPromised = 0;     // by the last frame run
};

void StartFrameClock(FrameClock &clock, int fps);
// How many frames are due at nowMs (milliseconds on one monotonic clock),
// and counts them as run.
int TakeDueFrames(FrameClock &clock, double nowMs);
// The last frame run said that the next `frames` frames look like it.
void PromiseQuietFrames(FrameClock &clock, int frames);

#endif
