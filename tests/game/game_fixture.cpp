/*
 * Gives the game tests one-frame inputs, draw-call filters and the GameTest fixture that runs the
 * real game on the scripted platform. SetUp resets the platform and moves into a fresh temporary
 * working directory, so the game's relative files land there. StartGame can seed highscore.txt
 * before StartUp reads it, then moves every item away from the snake. PlayFrame sets the frame's
 * input, runs one frame and returns the frame just recorded. TearDown shuts the game down only if
 * StartGame ran, then returns to the old directory and deletes the temporary one.
 */
#include "game_fixture.h"

#include <unistd.h>

#include <utility>

// All four channels must match, alpha included, so a colour that differs only in transparency
// counts as different.
bool SameColor(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

FrameInput Keys(std::vector<int> keys) {
    FrameInput input;
    input.keys = std::move(keys);
    return input;
}

FrameInput PadButton(int button, int pad) {
    FrameInput input;
    // Pad index first, then a list holding the single pressed button; the remaining fields are
    // left empty.
    input.gamepads = {scripted::GamepadInput{pad, {button}, {}, {}}};
    return input;
}

FrameInput Tap(Vector2 where) {
    FrameInput input;
    input.mouse = where;
    input.click = true;
    return input;
}

std::vector<DrawCall> CallsOfKind(const RecordedFrame &frame, DrawKind kind) {
    std::vector<DrawCall> calls;
    for (const DrawCall &call : frame.draws) {
        if (call.kind == kind) {
            calls.push_back(call);
        }
    }
    return calls;
}

// Only TexturePro draws count, and the texture path must equal fileName exactly.
size_t PicturesDrawnFrom(const RecordedFrame &frame, const std::string &fileName) {
    size_t count = 0;
    for (const DrawCall &call : frame.draws) {
        count += call.kind == DrawKind::TexturePro && call.texturePath == fileName ? 1 : 0;
    }
    return count;
}

void GameTest::SetUp() {
    scripted::ResetPlatform();
    highScore = 0;
    previousDir = std::filesystem::current_path();
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id is part of the name so that two processes running the same test do not share
    // a directory; remove_all first clears anything left behind by an earlier run that had the
    // same name.
    workDir = std::filesystem::temp_directory_path() /
              ("coilrush-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
               std::to_string(getpid()));
    std::filesystem::remove_all(workDir);
    std::filesystem::create_directories(workDir);
    // The game opens highscore.txt by relative path, so it now reads and writes inside workDir.
    std::filesystem::current_path(workDir);
}

void GameTest::TearDown() {
    // Tests that call ShutDown themselves set started back to false, so the game is never shut
    // down twice.
    if (started) {
        ShutDown(state, assets);
    }
    // The test leaves workDir before deleting it, so the process is not left standing in a removed
    // directory.
    std::filesystem::current_path(previousDir);
    std::filesystem::remove_all(workDir);
}

void GameTest::StartGame(int storedBest) {
    // A storedBest of 0 writes no file at all, so start-up finds no saved best.
    if (storedBest != 0) {
        WriteFile(workDir / "highscore.txt", std::to_string(storedBest));
    }
    StartUp(state, assets);
    started = true;
    // This runs after StartUp, so it overwrites whatever start-up dealt.
    ClearBoard();
}

void GameTest::StartPlaying(int level) {
    StartLevel(state, level);
    ClearBoard();
}

void GameTest::ClearBoard() {
    for (int i = 0; i < FRUIT_COUNT; i++) {
        // Fruits are spread along the top row at x = 0, 80, 160 and so on, with y = 0, and every
        // one becomes an apple.
        state.fruits[i] = {{static_cast<float>(i * 80), 0.0f}, APPLE};
    }
    state.skull1 = {{900.0f, 100.0f}, SKULL};
    state.skull2 = {{800.0f, 100.0f}, SKULL};
    state.skull3 = {{700.0f, 100.0f}, SKULL};
}

void GameTest::QueueQuietRandomValues(int count) {
    scripted::QueueRandomValues(std::vector<int>(static_cast<size_t>(count), 0));
}

RecordedFrame GameTest::PlayFrame(const FrameInput &input) {
    scripted::SetCurrentInput(input);
    // RunFrame's return value is kept so that tests can read what the last frame promised.
    quietFramesPromised = RunFrame(state, assets);
    return scripted::Frames().back();
}

RecordedFrame GameTest::PlayFrameWithKeys(std::vector<int> keys) {
    FrameInput input;
    input.keys = std::move(keys);
    return PlayFrame(input);
}

// Returns 1 when the very first frame moves the head, or -1 when limit frames pass with the head
// still in place.
int GameTest::FramesUntilStep(int limit) {
    const Vector2 before = Head();
    for (int frames = 1; frames <= limit; frames++) {
        PlayFrame();
        if (Head().x != before.x || Head().y != before.y) {
            return frames;
        }
    }
    return -1;
}
