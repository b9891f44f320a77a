// Start-up, the frame loop and shutdown, run whole against the scripted platform.
#include <cstdlib>

#include "game_fixture.h"
#include "platform_common.h"

namespace {

// Runs the game's whole start-up, frame loop and shutdown against the scripted platform and checks
// the calls that platform records. The two event lists give the expected start-up and shutdown
// order, and Concat joins them for a run that closes before any frame. Tests either queue frames
// and a close and then call RunCoilrush, or call StartUp, RunFrame and ShutDown themselves and set
// started afterwards. Random draws come either from queued values or, in SeededStartTest, from the
// seeded generator.
const std::vector<std::string> kStartUpEvents = {
    "InitWindow 1000 1000 Coilrush",
    "SetTargetFPS 60",
    "InitAudioDevice",
    "LoadSound soundeffect/cartoonbite.mp3",
    "LoadSound soundeffect/gameover.mp3",
    "LoadMusicStream soundeffect/game-music-loop-7.mp3",
    "SetSoundVolume soundeffect/cartoonbite.mp3 2",
    "SetSoundVolume soundeffect/gameover.mp3 4",
    "PlayMusicStream soundeffect/game-music-loop-7.mp3",
    "LoadTexture apple.png",
    "LoadTexture pineapple.png",
    "LoadTexture watermelon.png",
    "LoadTexture Skull.png",
    "LoadTexture map/level1map.png",
    "LoadTexture map/level2map.png",
    "LoadTexture map/level3map.png",
    "LoadTexture map/level4map.png",
};

// Shutdown releases textures in the order they were loaded, then the two sounds and the music, and
// closes the audio device and the window last, the reverse of the order they opened in.
const std::vector<std::string> kShutDownEvents = {
    "UnloadTexture apple.png",
    "UnloadTexture pineapple.png",
    "UnloadTexture watermelon.png",
    "UnloadTexture Skull.png",
    "UnloadTexture map/level1map.png",
    "UnloadTexture map/level2map.png",
    "UnloadTexture map/level3map.png",
    "UnloadTexture map/level4map.png",
    "UnloadSound soundeffect/cartoonbite.mp3",
    "UnloadSound soundeffect/gameover.mp3",
    "UnloadMusicStream soundeffect/game-music-loop-7.mp3",
    "CloseAudioDevice",
    "CloseWindow",
};

// a is taken by value so the copy can be extended and returned, with b appended after it; the 17
// start-up events plus the 13 shutdown events give 30.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using ProgramTest = GameTest;

// A close queued before any frame ends the loop at its first WindowShouldClose check, yet the full
// start-up and shutdown still run, and highscore.txt is not created.
TEST_F(ProgramTest, CloseBeforeTheFirstFrameDrawsNothingAndStillShutsDownFully) {
    scripted::QueueClose();

    EXPECT_EQ(RunCoilrush(), 0);

    EXPECT_TRUE(scripted::Frames().empty());
    EXPECT_EQ(scripted::LifecycleEvents(), Concat(kStartUpEvents, kShutDownEvents));
    EXPECT_EQ(scripted::LiveResourceCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(workDir / "highscore.txt"));
}

// With the window failing, the run returns 1 after only InitWindow and CloseWindow: no audio, no
// assets and no random draws, and the three queued frames are never played.
TEST_F(ProgramTest, AWindowThatCannotOpenEndsTheRunWithStatusOneAndStartsNothingElse) {
    scripted::SetWindowFails(true);
    scripted::QueueFrames(3);

    EXPECT_EQ(RunCoilrush(), 1);

    EXPECT_TRUE(scripted::Frames().empty());
    EXPECT_EQ(scripted::LifecycleEvents(),
              (std::vector<std::string>{"InitWindow 1000 1000 Coilrush", "CloseWindow"}));
    EXPECT_TRUE(scripted::RandomCalls().empty());
    EXPECT_EQ(scripted::LiveResourceCount(), 0);
}

// Ten fruits draw three values each (a type up to 2, then an x cell and a y cell up to
// GRID_MAX_INDEX), then two skulls draw their two cell values only, so 10*3 + 2*2 = 34 draws in
// all.
TEST_F(ProgramTest, StartUpPlacesTenFruitsThenTwoSkullsWithThreeAndTwoDrawsEach) {
    scripted::QueueClose();
    RunCoilrush();

    const auto &calls = scripted::RandomCalls();
    ASSERT_EQ(calls.size(), 10u * 3 + 2u * 2);
    for (size_t fruit = 0; fruit < 10; fruit++) {
        EXPECT_EQ(calls[fruit * 3].max, 2) << "fruit " << fruit << " draws its type first";
        EXPECT_EQ(calls[fruit * 3 + 1].max, GRID_MAX_INDEX);
        EXPECT_EQ(calls[fruit * 3 + 2].max, GRID_MAX_INDEX);
    }
    // Indices 30 to 33 are the two skulls' x and y draws, each from 0.
    for (size_t draw = 30; draw < 34; draw++) {
        EXPECT_EQ(calls[draw].min, 0);
        EXPECT_EQ(calls[draw].max, GRID_MAX_INDEX) << "skulls draw only their cell";
    }
}

// Draws 1, 3 and 4 feed fruit 0's type, x and y; the expected 60 and 80 put cells 3 and 4 at 20
// units each.
TEST_F(ProgramTest, StartUpBuildsTheBoardFromTheScriptedDraws) {
    // Fruit 0: pineapple at cell (3, 4); the rest and the skulls at cell (0, 0).
    std::vector<int> draws = {1, 3, 4};
    // Zero-fills the other 31 draws so all 34 start-up draws are scripted.
    draws.resize(34, 0);
    scripted::QueueRandomValues(draws);

    StartUp(state, assets);
    started = true;

    EXPECT_EQ(state.currentScreen, MENU);
    EXPECT_EQ(state.level, 0);
    // This is an exact float comparison, so the interval StartUp sets must round to the same float
    // as this literal.
    EXPECT_EQ(state.moveInterval, 0.06666667f);
    EXPECT_EQ(state.skullInterval, 4.0f);
    EXPECT_EQ(state.snake.length, 3);
    EXPECT_EQ(state.fruits[0].type, PINEAPPLE);
    EXPECT_EQ(state.fruits[0].position.x, 60.0f);
    EXPECT_EQ(state.fruits[0].position.y, 80.0f);
    EXPECT_EQ(state.skull2.type, SKULL);
}

// The click at (500, 465) on the menu takes effect only from the next frame. Every frame must
// start with a clear to RAYWHITE, and the filtered events show the loop order WindowShouldClose,
// UpdateMusicStream, BeginDrawing, EndDrawing, with a last WindowShouldClose that ends the loop
// without drawing.
TEST_F(ProgramTest, EveryFrameFeedsTheMusicClearsToRaywhiteAndRunsOneScreen) {
    FrameInput clickLevel1;
    clickLevel1.mouse = {500, 465};
    clickLevel1.click = true;
    scripted::QueueFrame(clickLevel1);
    scripted::QueueFrame({});
    scripted::QueueClose();

    EXPECT_EQ(RunCoilrush(), 0);

    const auto &frames = scripted::Frames();
    ASSERT_EQ(frames.size(), 2u);
    for (const RecordedFrame &frame : frames) {
        ASSERT_FALSE(frame.draws.empty());
        EXPECT_EQ(frame.draws[0].kind, DrawKind::Clear);
        EXPECT_TRUE(SameColor(frame.draws[0].color, RAYWHITE));
    }
    // The click's frame is still the menu; the game shows from the next one.
    EXPECT_NE(scripted::FindText(frames[0], "Choose a Level:"), nullptr);
    ASSERT_GE(frames[1].draws.size(), 2u);
    // Draw 1, right after the clear, is the level 1 map texture.
    EXPECT_EQ(frames[1].draws[1].texturePath, "map/level1map.png");
    EXPECT_EQ(scripted::FindText(frames[1], "Choose a Level:"), nullptr);

    const auto &events = scripted::Events();
    std::vector<std::string> perFrame;
    for (const std::string &event : events) {
        // rfind at position 0 is a prefix test, so music updates are kept whatever their argument.
        if (event.rfind("UpdateMusicStream", 0) == 0 || event == "BeginDrawing" ||
            event == "EndDrawing" || event == "WindowShouldClose") {
            perFrame.push_back(event);
        }
    }
    const std::string music = "UpdateMusicStream soundeffect/game-music-loop-7.mp3";
    EXPECT_EQ(perFrame,
              (std::vector<std::string>{"WindowShouldClose", music, "BeginDrawing", "EndDrawing",
                                        "WindowShouldClose", music, "BeginDrawing", "EndDrawing",
                                        "WindowShouldClose"}));
}

// With every texture, sound and music file missing, the run still draws the menu, plays level 1
// through 30 frames and ends with no live resources.
TEST_F(ProgramTest, EveryAssetMissingStillShowsTheMenuAndExitsCleanly) {
    scripted::SetMissingFiles({"apple.png", "pineapple.png", "watermelon.png", "Skull.png",
                               "map/level1map.png", "map/level2map.png", "map/level3map.png",
                               "map/level4map.png", "soundeffect/cartoonbite.mp3",
                               "soundeffect/gameover.mp3", "soundeffect/game-music-loop-7.mp3"});
    FrameInput clickLevel1;
    clickLevel1.mouse = {500, 465};
    clickLevel1.click = true;
    scripted::QueueFrame(clickLevel1);
    scripted::QueueFrames(30);
    scripted::QueueClose();

    EXPECT_EQ(RunCoilrush(), 0);

    ASSERT_EQ(scripted::Frames().size(), 31u);
    EXPECT_NE(scripted::FindText(scripted::Frames()[0], "ZK COILRUSH"), nullptr);
    EXPECT_NE(scripted::FindText(scripted::Frames().back(), "Level: 1"), nullptr);
    EXPECT_EQ(scripted::LiveResourceCount(), 0);
}

// The score is set to 500 after each frame, so the close comes mid-game with a score above the
// stored 5, and both the file and highScore must still read 5.
TEST_F(ProgramTest, ClosingDuringAGameWithARecordScoreSavesNothing) {
    WriteFile(workDir / "highscore.txt", "5");
    FrameInput clickLevel1;
    clickLevel1.mouse = {500, 465};
    clickLevel1.click = true;
    scripted::QueueFrame(clickLevel1);
    scripted::QueueFrames(3);
    scripted::QueueClose();
    StartUp(state, assets);
    started = true;
    // Drive the real loop by hand so the score can be raised mid-game.
    while (!WindowShouldClose()) {
        RunFrame(state, assets);
        state.snake.score = 500;
    }

    EXPECT_EQ(ReadFile(workDir / "highscore.txt"), "5");
    EXPECT_EQ(highScore, 5);
}

// Only text made wholly of decimal digits that fits in 32 unsigned bits becomes the seed, and
// leading zeros are allowed. A null pointer, empty text, signs, spaces, stray characters or
// anything above 4294967295 falls back to the time.
TEST(RandomSeedTest, APlainWholeNumberIsTheSeedAndAnythingElseLeavesTheTime) {
    // 7 << 32 puts a part above bit 31 that any fallback must drop, so each fallback case expects
    // 1234.
    const std::time_t now = (std::time_t{7} << 32) + 1234;  // the seed keeps the low 32 bits
    const struct {
        const char *text;
        unsigned int seed;
    } cases[] = {
        {"0", 0u},
        {"42", 42u},
        {"0042", 42u},
        {"4294967295", 4294967295u},
        {nullptr, 1234u},
        {"", 1234u},
        {"abc", 1234u},
        {"12x", 1234u},
        {"-1", 1234u},
        {"+5", 1234u},
        {" 5", 1234u},
        {"5 ", 1234u},
        {"4294967296", 1234u},
        {"99999999999999999999999", 1234u},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RandomSeed(c.text, now), c.seed) << (c.text ? c.text : "(unset)");
    }
}

// Nothing scripted: every draw comes from the seeded random source.
class SeededStartTest : public GameTest {
  protected:
    // Unsets the seed variable so it cannot reach later tests.
    void TearDown() override {
        unsetenv(SEED_VARIABLE);
        GameTest::TearDown();
    }

    // Sets the seed, overwriting any earlier one, and shuts down a previous start. It then resets
    // the platform so RandomCalls holds only this start-up's draws before starting again.
    std::vector<scripted::RandomCall> StartUpDraws(const char *seed) {
        setenv(SEED_VARIABLE, seed, 1);
        if (started) {
            ShutDown(state, assets);
        }
        scripted::ResetPlatform();
        StartUp(state, assets);
        started = true;
        return scripted::RandomCalls();
    }
};

// Two lists match only when they have the same length and every pair agrees in min, max and
// result.
bool SameDraws(const std::vector<scripted::RandomCall> &a,
               const std::vector<scripted::RandomCall> &b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].min != b[i].min || a[i].max != b[i].max || a[i].result != b[i].result) {
            return false;
        }
    }
    return true;
}

// Two starts seeded with 1234 draw alike and a start seeded with 1235 does not. Reseeding with
// 1234 and drawing each recorded range then reproduces every recorded result in order.
TEST_F(SeededStartTest, TheSameSeedDealsTheSameBoardAndAnotherSeedAnother) {
    const auto first = StartUpDraws("1234");
    ASSERT_EQ(first.size(), 34u);
    EXPECT_TRUE(SameDraws(StartUpDraws("1234"), first));
    EXPECT_FALSE(SameDraws(StartUpDraws("1235"), first));

    SetRandomSeed(1234);  // the seed went to the generator the draws come from
    for (const scripted::RandomCall &draw : first) {
        EXPECT_EQ(draw.result, DrawRandomValue(draw.min, draw.max));
    }
}

}  // namespace
