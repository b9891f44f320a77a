// The browser's frame clock: 60 game frames a second from display refresh
// callbacks at any rate from 30 Hz up, and never more than one snake step
// run unseen after a stall.
#include "frame_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

struct CallbackPattern {
    const char *name;
    double intervalMs;  // between callbacks
    double jitterMs;    // each time stamp moved by up to this much either way
};

// Runs callbacks for `seconds` and returns how many frames each callback got.
std::vector<int> Drive(FrameClock &clock, const CallbackPattern &pattern, double seconds,
                       double startMs = 1234.5) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-pattern.jitterMs, pattern.jitterMs);
    std::vector<int> frames;
    const auto callbacks = static_cast<int>(seconds * 1000.0 / pattern.intervalMs);
    for (int i = 0; i < callbacks; i++) {
        frames.push_back(TakeDueFrames(clock, startMs + i * pattern.intervalMs + jitter(random)));
    }
    return frames;
}

TEST(FrameClock, RunsSixtyFramesASecondAtEveryDisplayRate) {
    const CallbackPattern patterns[] = {
        {"60 Hz display", 1000.0 / 60.0, 1.5},   {"120 Hz display", 1000.0 / 120.0, 1.0},
        {"144 Hz display", 1000.0 / 144.0, 0.8}, {"75 Hz display", 1000.0 / 75.0, 1.0},
        {"30 Hz display", 1000.0 / 30.0, 1.0},
    };
    for (const CallbackPattern &pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        FrameClock clock;
        StartFrameClock(clock, 60);
        const std::vector<int> frames = Drive(clock, pattern, 60.0);
        const double elapsedSeconds =
            (static_cast<double>(frames.size()) - 1.0) * pattern.intervalMs / 1000.0;
        // Frames due up to the last callback: the first at once, then one per 1/60 s.
        const auto expected = static_cast<std::int64_t>(elapsedSeconds * 60.0) + 1;
        EXPECT_NEAR(static_cast<double>(clock.totalFrames), static_cast<double>(expected), 1.0);
        EXPECT_EQ(clock.droppedFrames, 0);
    }
}

TEST(FrameClock, AJitteryDisplayAtSixtyHertzGetsExactlyOneFramePerCallback) {
    FrameClock clock;
    StartFrameClock(clock, 60);
    for (const int frames : Drive(clock, {"60 Hz", 1000.0 / 60.0, 3.0}, 30.0)) {
        ASSERT_EQ(frames, 1);
    }
}

TEST(FrameClock, AJitteryDisplayAtOneTwentyHertzAlternatesFramesAndBlanks) {
    FrameClock clock;
    StartFrameClock(clock, 60);
    const std::vector<int> frames = Drive(clock, {"120 Hz", 1000.0 / 120.0, 2.0}, 30.0);
    for (std::size_t i = 0; i + 1 < frames.size(); i += 2) {
        ASSERT_EQ(frames[i] + frames[i + 1], 1) << "callbacks " << i << " and " << i + 1;
    }
}

TEST(FrameClock, AtOneFortyFourHertzNoCallbackGetsMoreThanOneFrame) {
    FrameClock clock;
    StartFrameClock(clock, 60);
    for (const int frames : Drive(clock, {"144 Hz", 1000.0 / 144.0, 0.5}, 30.0)) {
        ASSERT_LE(frames, 1);
    }
}

TEST(FrameClock, FirstCallbackRunsTheFirstFrameAtOnce) {
    FrameClock clock;
    StartFrameClock(clock, 60);
    EXPECT_EQ(TakeDueFrames(clock, 5000.0), 1);
    EXPECT_EQ(TakeDueFrames(clock, 5000.0), 0);
    EXPECT_EQ(TakeDueFrames(clock, 5000.0 + 1000.0 / 60.0), 1);
}

// The fastest level steps every second frame: two frames in one callback
// hold at most one step, and the last of them is the one drawn.
TEST(FrameClock, AfterAnyStallOneCallbackRunsTwoFramesAndTheCadenceGoesOn) {
    struct Stall {
        const char *name;
        double ms;
        std::int64_t dropped;
    };
    const Stall stalls[] = {
        {"a slow frame, 50 ms", 50.0, 1},
        {"a frozen page, 5 s", 5000.0, 298},
        {"a hidden tab, 10 min", 600'000.0, 35'998},
        {"a machine asleep, 1 h", 3'600'000.0, 215'998},
    };
    for (const Stall &stall : stalls) {
        SCOPED_TRACE(stall.name);
        FrameClock clock;
        StartFrameClock(clock, 60);
        const double period = 1000.0 / 60.0;
        ASSERT_EQ(TakeDueFrames(clock, 0.0), 1);
        ASSERT_EQ(TakeDueFrames(clock, period), 1);
        const double back = period + stall.ms;
        EXPECT_EQ(TakeDueFrames(clock, back), 2);
        EXPECT_EQ(clock.droppedFrames, stall.dropped);
        EXPECT_EQ(TakeDueFrames(clock, back + period), 1);
        EXPECT_EQ(TakeDueFrames(clock, back + 2 * period), 1);
        EXPECT_EQ(TakeDueFrames(clock, back + 2.5 * period), 0);
        EXPECT_EQ(clock.totalFrames, 6);
    }
}

TEST(FrameClock, IrregularCallbacksNeverGetMoreThanTwoFrames) {
    std::mt19937 random(11);
    std::exponential_distribution<double> gapMs(1.0 / 40.0);  // gaps from 0 to a few hundred ms
    FrameClock clock;
    StartFrameClock(clock, 60);
    double now = 100.0;
    for (int i = 0; i < 5000; i++) {
        now += gapMs(random);
        ASSERT_LE(TakeDueFrames(clock, now), 2) << "callback " << i << " at " << now << " ms";
    }
    EXPECT_GT(clock.droppedFrames, 0);
}

TEST(FrameClock, AClockGoingBackwardsRunsNothingUntilItCatchesUp) {
    FrameClock clock;
    StartFrameClock(clock, 60);
    TakeDueFrames(clock, 1000.0);
    EXPECT_EQ(TakeDueFrames(clock, 1030.0), 2);
    EXPECT_EQ(TakeDueFrames(clock, 900.0), 0);
    EXPECT_EQ(TakeDueFrames(clock, 1030.0), 0);
    EXPECT_EQ(TakeDueFrames(clock, 1030.0 + 1000.0 / 60.0), 1);
}

// Level 1 steps every fourth frame: after a step the game promises three
// quiet frames, the page sleeps through them, and the callback at the fourth
// runs all four.
TEST(FrameClock, PromisedQuietFramesRunTogetherWithTheOneAfterThem) {
    FrameClock clock;
    StartFrameClock(clock, 60);
    const double period = 1000.0 / 60.0;
    ASSERT_EQ(TakeDueFrames(clock, 0.0), 1);
    PromiseQuietFrames(clock, 3);
    EXPECT_EQ(TakeDueFrames(clock, 4 * period), 4);
    EXPECT_EQ(clock.droppedFrames, 0);
    EXPECT_EQ(TakeDueFrames(clock, 5 * period), 1);
    EXPECT_EQ(clock.totalFrames, 6);
}

struct PromiseStallCase {
    const char *name;
    int promised;
    double backAfterMs;
    int framesRun;
};

// A stall during a promise runs the promised frames and the two after them,
// the step and the frame after it, which never steps: one step at most,
// whatever was promised.
TEST(FrameClock, AStallRunsThePromisedFramesAndOneMoreAtMost) {
    const double period = 1000.0 / 60.0;
    const PromiseStallCase cases[] = {
        {"three promised, 5 s frozen", 3, 5000.0, 5},
        {"three promised, the timer a frame late", 3, 5 * period, 5},
        {"one promised, 5 s frozen", 1, 5000.0, 3},
        {"none promised, 5 s frozen", 0, 5000.0, 2},
        {"three promised, woken by a key after one frame", 3, period, 1},
    };
    for (const PromiseStallCase &c : cases) {
        SCOPED_TRACE(c.name);
        FrameClock clock;
        StartFrameClock(clock, 60);
        ASSERT_EQ(TakeDueFrames(clock, 0.0), 1);
        PromiseQuietFrames(clock, c.promised);
        EXPECT_EQ(TakeDueFrames(clock, c.backAfterMs), c.framesRun);
        // A promise holds for the one callback after it.
        EXPECT_EQ(TakeDueFrames(clock, c.backAfterMs + 5000.0), 2);
    }
}

}  // namespace
