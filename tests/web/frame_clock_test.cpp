// The browser's frame clock: 60 game frames a second whatever calls it, from
// display refresh callbacks at any rate to the slow timers of a hidden tab.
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

TEST(FrameClock, RunsSixtyFramesASecondAtEveryDisplayRateAndInHiddenTabs) {
    const CallbackPattern patterns[] = {
        {"60 Hz display", 1000.0 / 60.0, 1.5},   {"120 Hz display", 1000.0 / 120.0, 1.0},
        {"144 Hz display", 1000.0 / 144.0, 0.8}, {"75 Hz display", 1000.0 / 75.0, 1.0},
        {"hidden tab, 1 s timer", 1000.0, 20.0}, {"hidden tab, 100 ms timer", 100.0, 5.0},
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

TEST(FrameClock, AHiddenTabCatchesUpAMinuteAndDropsWhatIsOlder) {
    FrameClock clock;
    StartFrameClock(clock, 60);
    TakeDueFrames(clock, 0.0);
    EXPECT_EQ(TakeDueFrames(clock, 10'000.0), 600);  // ten seconds hidden: all made up
    EXPECT_EQ(clock.droppedFrames, 0);
    EXPECT_EQ(TakeDueFrames(clock, 10'000.0 + 3'600'000.0), 1);  // an hour asleep: dropped
    EXPECT_GT(clock.droppedFrames, 200'000);
    EXPECT_EQ(TakeDueFrames(clock, 10'000.0 + 3'600'000.0 + 1000.0), 60);  // and on from there
}

TEST(FrameClock, AClockGoingBackwardsRunsNothingUntilItCatchesUp) {
    FrameClock clock;
    StartFrameClock(clock, 60);
    TakeDueFrames(clock, 1000.0);
    EXPECT_EQ(TakeDueFrames(clock, 1100.0), 6);
    EXPECT_EQ(TakeDueFrames(clock, 900.0), 0);
    EXPECT_EQ(TakeDueFrames(clock, 1100.0), 0);
    EXPECT_EQ(TakeDueFrames(clock, 1100.0 + 1000.0 / 60.0), 1);
}

}  // namespace
