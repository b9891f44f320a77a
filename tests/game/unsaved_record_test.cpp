// A record that cannot be stored when the game ends: the game-over screen
// says so beside "NEW HIGH SCORE!", the game tries again about once a second
// without holding a frame, and once more as it shuts down. Records stored by
// another copy of the game show here within about a second.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "file_store.h"
#include "game_fixture.h"

namespace fs = std::filesystem;

namespace {

// Checks how a record that cannot be written is shown, retried and finally tried at shutdown, and
// how highScore follows the file. Each test starts a game with StartGame, uses EndGameWithScore to
// set a score and switch to GAME_OVER, then plays frames, mostly a quarter second each, and reads
// highscore.txt and the drawn texts. A write is blocked either by holding the file's lock in
// otherCopy or by putting a folder where the file goes, and kHoldBacks pairs each way of blocking
// with its release. Stderr is captured to count the game's messages.
constexpr const char *UNSAVED_TEXT = "Not saved yet - will keep trying";

// Counts newline characters only, so a last line without a trailing newline is not counted.
int LinesIn(const std::string &text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class UnsavedRecordTest : public GameTest {
  protected:
    // Releases otherCopy in case a test ends while still holding it, before the fixture's own
    // teardown.
    void TearDown() override {
        UnlockFile(otherCopy);
        GameTest::TearDown();
    }

    // The score is set after StartPlaying(2), and the screen switches straight to GAME_OVER, so
    // the next frame is a game-over screen with this score.
    void EndGameWithScore(int score) {
        StartPlaying(2);
        state.snake.score = score;
        state.currentScreen = GAME_OVER;
    }

    // A quarter of a second per frame: four frames make the second between
    // two tries, and three do not.
    RecordedFrame PlayQuarterSecond() {
        FrameInput input;
        input.frameTime = 0.25f;
        return PlayFrame(input);
    }

    static bool Shows(const RecordedFrame &frame, const char *text) {
        return scripted::FindText(frame, text) != nullptr;
    }

    FileLock otherCopy;  // the lock as another copy of the game holds it
};

struct HoldBack {
    const char *what;
    std::function<void(const fs::path &dir, FileLock &lock)> block;
    std::function<void(const fs::path &dir, FileLock &lock)> release;
};

// Two ways to block the save, each with a release that undoes it.
const HoldBack kHoldBacks[] = {
    {"another copy holds the lock",
     [](const fs::path &dir, FileLock &lock) {
         lock = TryLockFile((dir / "highscore.txt").string());
         ASSERT_EQ(lock.state, FileLockState::HELD);
     },
     [](const fs::path &, FileLock &lock) { UnlockFile(lock); }},
    {"a folder stands where the file goes",
     [](const fs::path &dir, FileLock &) {
         // The existing file is removed first so the folder can be made in its place.
         fs::remove(dir / "highscore.txt");
         fs::create_directory(dir / "highscore.txt");
     },
     [](const fs::path &dir, FileLock &) { fs::remove(dir / "highscore.txt"); }},
};

// Eleven blocked quarter-second frames put tries at frames 0, 4 and 8. Frame 11 comes three
// quarters of a second after the last try and stays unsaved, and frame 12 comes a full second
// after it, so the write lands.
TEST_F(UnsavedRecordTest, AnUnsavedRecordIsAnnouncedAsSuchAndLandsAtTheNextTryOnceItCan) {
    for (const HoldBack &c : kHoldBacks) {
        SCOPED_TRACE(c.what);
        StartGame(40);
        EndGameWithScore(123);
        c.block(workDir, otherCopy);

        ::testing::internal::CaptureStderr();
        std::vector<RecordedFrame> blocked = {PlayQuarterSecond()};
        for (int frame = 0; frame < 10; frame++) {
            blocked.push_back(PlayQuarterSecond());  // two more tries
        }
        // The blocked file must be absent, as in the folder case, or still hold the old 40.
        const bool untouched = !fs::is_regular_file(workDir / "highscore.txt") ||
                               ReadFile(workDir / "highscore.txt") == "40";
        c.release(workDir, otherCopy);
        const RecordedFrame untried = PlayQuarterSecond();
        const RecordedFrame retried = PlayQuarterSecond();  // a second since the last try
        const std::string messages = ::testing::internal::GetCapturedStderr();

        for (const RecordedFrame &frame : blocked) {
            EXPECT_TRUE(Shows(frame, "NEW HIGH SCORE!"));
            EXPECT_TRUE(Shows(frame, UNSAVED_TEXT));
            EXPECT_TRUE(Shows(frame, "High Score: 123")) << "the record counts meanwhile";
        }
        EXPECT_TRUE(untouched);
        EXPECT_TRUE(Shows(untried, UNSAVED_TEXT)) << "tried again only a second after the last";
        EXPECT_TRUE(Shows(retried, "NEW HIGH SCORE!"));
        EXPECT_FALSE(Shows(retried, UNSAVED_TEXT));
        EXPECT_EQ(ReadFile(workDir / "highscore.txt"), "123");
        EXPECT_EQ(LinesIn(messages), 2) << "one line for the failure, however many tries, one "
                                           "for the record landing:\n"
                                        << messages;
        // Each case shuts down and removes the file or the folder so the next case starts from
        // nothing.
        ShutDown(state, assets);
        started = false;
        fs::remove_all(workDir / "highscore.txt");
    }
}

// The unsaved line must sit at y 390 with size 20, in MAROON, centred on x 500. No other text's
// box may overlap the band from y 390 to 410 within its x range.
TEST_F(UnsavedRecordTest, TheTextSitsAboveTheRecordLineAndCoversNoOtherText) {
    StartGame(40);
    EndGameWithScore(123);
    otherCopy = TryLockFile((workDir / "highscore.txt").string());
    ASSERT_EQ(otherCopy.state, FileLockState::HELD);

    ::testing::internal::CaptureStderr();
    const RecordedFrame frame = PlayFrame();
    ::testing::internal::GetCapturedStderr();

    const DrawCall *unsaved = scripted::FindText(frame, UNSAVED_TEXT);
    ASSERT_NE(unsaved, nullptr);
    EXPECT_NE(scripted::FindText(frame, "NEW HIGH SCORE!"), nullptr);
    EXPECT_EQ(unsaved->rect.y, 390.0f);
    EXPECT_EQ(unsaved->fontSize, 20);
    EXPECT_TRUE(SameColor(unsaved->color, MAROON));
    const float left = unsaved->rect.x;
    const float right = unsaved->rect.x + unsaved->rect.width;
    EXPECT_LT(std::abs((left + right) / 2 - 500.0f), 1.0f) << "centred in the window";
    for (const DrawCall &other : scripted::TextsOf(frame)) {
        if (other.text == UNSAVED_TEXT) {
            continue;
        }
        // Another text is apart if it starts at or below 410 (390 plus the font size 20), ends at
        // or above 390, or lies wholly to the left or the right.
        const bool apart = other.rect.y >= 410.0f ||
                           other.rect.y + static_cast<float>(other.fontSize) <= 390.0f ||
                           other.rect.x >= right || other.rect.x + other.rect.width <= left;
        EXPECT_TRUE(apart) << other.text;
    }
}

// If the lock is released before ShutDown, the last try writes 123 and no "was not saved" message
// appears. If the lock is kept, the file stays at 40 and the message is printed.
TEST_F(UnsavedRecordTest, ARecordStillUnsavedGetsALastTryAtShutDown) {
    const struct {
        bool releasedBeforeExit;
        const char *fileAfter;
    } cases[] = {{true, "123"}, {false, "40"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.releasedBeforeExit ? "lock let go before the exit" : "lock kept");
        StartGame(40);
        EndGameWithScore(123);
        otherCopy = TryLockFile((workDir / "highscore.txt").string());
        ASSERT_EQ(otherCopy.state, FileLockState::HELD);
        ::testing::internal::CaptureStderr();
        PlayFrame();
        if (c.releasedBeforeExit) {
            UnlockFile(otherCopy);
        }

        ShutDown(state, assets);
        started = false;
        const std::string messages = ::testing::internal::GetCapturedStderr();
        // Releases the lock still held in the kept case before the next case takes it again.
        UnlockFile(otherCopy);

        EXPECT_EQ(ReadFile(workDir / "highscore.txt"), c.fileAfter);
        EXPECT_EQ(messages.find("was not saved") != std::string::npos, !c.releasedBeforeExit)
            << messages;
    }
}

// Once a record is saved, shutdown writes nothing, so the hand-written 7 survives.
TEST_F(UnsavedRecordTest, ASavedRecordGetsNoTryAtShutDownAndNothingIsWrittenOnTheWayOut) {
    StartGame(40);
    EndGameWithScore(123);
    PlayFrame();
    ASSERT_EQ(ReadFile(workDir / "highscore.txt"), "123");
    WriteFile(workDir / "highscore.txt", "7");  // a hand edit after the save

    ShutDown(state, assets);
    started = false;

    EXPECT_EQ(ReadFile(workDir / "highscore.txt"), "7");
}

// highScore follows the file when the file rises: 320 shows after four quarter-second frames.
// Lowering the file to 5 and then deleting it leaves 320, and reading never recreates the file.
TEST_F(UnsavedRecordTest, ARecordAnotherCopyStoredShowsWithinASecondAndNothingLowersTheBest) {
    StartGame(150);
    ASSERT_NE(scripted::FindText(PlayFrame(), "High Score: 150"), nullptr);

    WriteFile(workDir / "highscore.txt", "320");
    // This frame comes right after the write and still shows 150, since the file is only looked at
    // about once a second.
    const RecordedFrame soon = PlayFrame();
    for (int frame = 0; frame < 4; frame++) {
        PlayQuarterSecond();
    }
    const RecordedFrame later = PlayFrame();
    WriteFile(workDir / "highscore.txt", "5");
    for (int frame = 0; frame < 5; frame++) {
        PlayQuarterSecond();
    }
    fs::remove(workDir / "highscore.txt");
    for (int frame = 0; frame < 5; frame++) {
        PlayQuarterSecond();
    }
    const RecordedFrame last = PlayFrame();

    EXPECT_NE(scripted::FindText(soon, "High Score: 150"), nullptr) << "looked at once a second";
    EXPECT_NE(scripted::FindText(later, "High Score: 320"), nullptr);
    EXPECT_NE(scripted::FindText(last, "High Score: 320"), nullptr);
    EXPECT_EQ(highScore, 320);
    EXPECT_FALSE(fs::exists(workDir / "highscore.txt")) << "looking never writes";
}

}  // namespace
