// The desktop's side of the game: a game nobody watches pauses, the sound
// and fullscreen keys work on every screen, and the choices and the window's
// size outlive the program in the settings file beside the best score.
#include <algorithm>

#include "game_fixture.h"

namespace {

// Returns the desktop events recorded from index `first` to the end, so a test can take the count
// before an action and look only at what that action caused; `first` must not exceed the current
// count, since the iterator is moved forward by it unchecked.
std::vector<std::string> DesktopEventsFrom(std::size_t first) {
    const auto &events = scripted::DesktopEvents();
    return std::vector<std::string>(events.begin() + static_cast<std::ptrdiff_t>(first),
                                    events.end());
}

// Adds to GameTest a way to read the settings file, a full restart in the same work folder, and a
// check of what the menu draws.
class WindowKeysTest : public GameTest {
  protected:
    // The tests search this text for whole lines such as "sound = off\n", so a value that is only
    // the start of another one cannot match.
    std::string SettingsText() { return ReadFile(workDir / "settings.txt"); }
    // The program ends and starts again in the same folder.
    void Restart() {
        // ShutDown runs before the scripted platform is reset, so anything written on the way out
        // is on disk before a fresh GameState and GameAssets are started against it.
        ShutDown(state, assets);
        scripted::ResetPlatform();
        state = GameState{};
        assets = GameAssets{};
        StartGame();
    }
    // Forces the menu screen and draws one frame, then looks for the text in that frame. It
    // overwrites state.currentScreen, so a test that needs another screen afterwards must set it
    // again, as the sound test does with StartPlaying.
    bool MenuShows(const std::string &text) {
        state.currentScreen = MENU;
        return scripted::FindText(PlayFrame(), text) != nullptr;
    }
};

// ---- A game nobody is watching ---------------------------------------------

struct UnwatchedCase {
    // A label that tells the cases apart; the test body never reads it.
    const char *what;
    // The focus flag handed to the unwatched frame; each case has focus lost, the window
    // minimised, or both.
    bool focused;
    bool minimized;
};

// Runs the same pause test once for each UnwatchedCase given below.
class UnwatchedGame : public WindowKeysTest, public ::testing::WithParamInterface<UnwatchedCase> {};

TEST_P(UnwatchedGame, GoesToThePauseScreenAndWaitsForThePlayer) {
    StartGame();
    StartPlaying(1);
    PlayFrame();
    // Taken after one normal frame, so the checks compare against the head's place just before the
    // unwatched frame.
    const Vector2 head = Head();
    FrameInput away;
    away.focused = GetParam().focused;
    away.minimized = GetParam().minimized;
    // A step is due in the very frame that finds the window unwatched
    // (a step every 4 frames on level 1): nobody sees it, so none is made.
    state.moveTimer = 1.0f;

    // One unwatched frame must both pause and skip the step that was due in it; the unchanged head
    // shows the pause comes before any movement.
    PlayFrame(away);
    EXPECT_EQ(state.currentScreen, PAUSED);
    EXPECT_EQ(Head().x, head.x);
    EXPECT_EQ(Head().y, head.y);
    // Back in front of the player, the game still waits for P.
    for (int frame = 0; frame < 120; frame++) {
        PlayFrame();
    }
    // 120 frames is two seconds at 60 frames a second. Having the window back alone does not
    // resume the game.
    EXPECT_EQ(state.currentScreen, PAUSED);
    EXPECT_EQ(Head().x, head.x);
    EXPECT_EQ(Head().y, head.y);
    // P is the only way out of this pause: the head stays put until the pause is left.
    PlayFrameWithKeys({KEY_P});
    EXPECT_EQ(state.currentScreen, PLAYING);
}

// A player on a touch screen has no keys to press: the menu names none.
TEST_F(WindowKeysTest, TheKeyHintIsForKeyboardPlayersOnly) {
    StartGame();
    EXPECT_TRUE(MenuShows("F11: full screen    N: mute"));
    FrameInput finger;
    // One touch at (500, 100) in a single frame is enough for the next menu frame to leave out the
    // key hint.
    finger.touches = {{500.0f, 100.0f}};
    PlayFrame(finger);
    EXPECT_FALSE(MenuShows("F11: full screen    N: mute"));
}

// Focused and not minimised is the watched window, so that combination is left out.
INSTANTIATE_TEST_SUITE_P(Cases, UnwatchedGame,
                         ::testing::Values(UnwatchedCase{"focus lost", false, false},
                                           UnwatchedCase{"minimised", true, true},
                                           UnwatchedCase{"both", false, true}));

// Only a running game reacts to a lost focus: the menu and the game-over screen stay where they
// are.
TEST_F(WindowKeysTest, ScreensWithoutAGameIgnoreTheFocus) {
    StartGame();
    FrameInput away;
    away.focused = false;
    PlayFrame(away);
    EXPECT_EQ(state.currentScreen, MENU);
    StartPlaying(1);
    // The screen is set to game over directly after a game is begun, so the check is about that
    // screen and not about how the game ended.
    state.currentScreen = GAME_OVER;
    PlayFrame(away);
    EXPECT_EQ(state.currentScreen, GAME_OVER);
}

// ---- Sound -----------------------------------------------------------------

TEST_F(WindowKeysTest, NSilencesEverythingAndTheMusicPlaysOnUnheard) {
    StartGame();
    // A first run with no settings file starts at full volume.
    EXPECT_EQ(scripted::MasterVolume(), 1.0f);
    EXPECT_TRUE(MenuShows("F11: full screen    N: mute"));

    // N sets the master volume to zero instead of stopping the music: the stream keeps playing,
    // unheard.
    PlayFrameWithKeys({KEY_N});
    EXPECT_EQ(scripted::MasterVolume(), 0.0f);
    EXPECT_TRUE(IsMusicStreamPlaying(assets.backgroundMusic));
    // The choice reaches the settings file at once, without waiting for the program to end.
    EXPECT_NE(SettingsText().find("sound = off\n"), std::string::npos) << SettingsText();
    EXPECT_TRUE(MenuShows("F11: full screen    N: unmute"));

    // On any screen, as often as wanted.
    StartPlaying(1);
    // The second N, now on the playing screen, brings the volume back to 1 and leaves the game
    // running.
    PlayFrameWithKeys({KEY_N});
    EXPECT_EQ(scripted::MasterVolume(), 1.0f);
    EXPECT_NE(SettingsText().find("sound = on\n"), std::string::npos) << SettingsText();
    EXPECT_EQ(state.currentScreen, PLAYING);
}

TEST_F(WindowKeysTest, SilenceIsRememberedForTheNextRun) {
    StartGame();
    PlayFrameWithKeys({KEY_N});
    // Restart shuts down and starts over from the file, so a muted start can only come from what
    // the first run saved.
    Restart();
    EXPECT_EQ(scripted::MasterVolume(), 0.0f);
    EXPECT_TRUE(MenuShows("F11: full screen    N: unmute"));
}

// ---- Fullscreen ------------------------------------------------------------

struct FullscreenKeyCase {
    const char *what;
    // Keys newly pressed in this frame.
    std::vector<int> keys;
    // Keys already down before this frame; a held Alt turns Return or keypad Enter into the
    // fullscreen switch.
    std::vector<int> held;
    // Whether this one frame is expected to switch to fullscreen.
    bool toggles;
    GameScreen screenAfter;  // on the menu, Return alone starts the lit level
};

class FullscreenKeys : public WindowKeysTest,
                       public ::testing::WithParamInterface<FullscreenKeyCase> {};

TEST_P(FullscreenKeys, SwitchFullscreenOnlyWithTheRightKeys) {
    StartGame();
    // The event count before the frame, so only this frame's ToggleFullscreen events are counted.
    const std::size_t before = scripted::DesktopEvents().size();
    FrameInput input;
    input.keys = GetParam().keys;
    input.keysHeld = GetParam().held;
    PlayFrame(input);
    EXPECT_EQ(scripted::WindowFullscreen(), GetParam().toggles);
    const auto events = DesktopEventsFrom(before);
    // Exactly one ToggleFullscreen is expected, so a key combination must never switch twice
    // within one frame.
    EXPECT_EQ(std::count(events.begin(), events.end(), "ToggleFullscreen"),
              GetParam().toggles ? 1 : 0);
    // A Return used for fullscreen must not also start the level on the menu.
    EXPECT_EQ(state.currentScreen, GetParam().screenAfter);
}

// Alt counts whether it is already held or pressed in the same frame as Return; Return alone
// starts the level, and Alt alone does nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullscreenKeys,
    ::testing::Values(
        FullscreenKeyCase{"F11", {KEY_F11}, {}, true, MENU},
        FullscreenKeyCase{"left Alt held, Return", {KEY_ENTER}, {KEY_LEFT_ALT}, true, MENU},
        FullscreenKeyCase{
            "right Alt held, keypad Enter", {KEY_KP_ENTER}, {KEY_RIGHT_ALT}, true, MENU},
        FullscreenKeyCase{"Alt and Return in one tap", {KEY_LEFT_ALT, KEY_ENTER}, {}, true, MENU},
        FullscreenKeyCase{"Return alone", {KEY_ENTER}, {}, false, PLAYING},
        FullscreenKeyCase{"Alt alone", {KEY_LEFT_ALT}, {}, false, MENU}));

// Alt seen down in one frame, then let go in the same poll as Return's
// press: still Alt+Return. A later Return alone is not.
TEST_F(WindowKeysTest, AltLetGoTogetherWithReturnStillCounts) {
    StartGame();
    FrameInput altDown;
    altDown.keys = {KEY_LEFT_ALT};
    // Alt is pressed in its own frame; in the next frame it is neither among the keys nor held,
    // yet Return still counts as Alt+Return.
    PlayFrame(altDown);
    EXPECT_FALSE(scripted::WindowFullscreen());
    PlayFrameWithKeys({KEY_ENTER});
    EXPECT_TRUE(scripted::WindowFullscreen());
    EXPECT_EQ(state.currentScreen, MENU);
    // The third frame's Return has no Alt before it, so it starts the game, and fullscreen stays
    // on.
    PlayFrameWithKeys({KEY_ENTER});
    EXPECT_TRUE(scripted::WindowFullscreen());
    EXPECT_EQ(state.currentScreen, PLAYING);
}

TEST_F(WindowKeysTest, FullscreenAndBackComesBackToTheWindowsSize) {
    StartGame();
    FrameInput resized;
    // The window is resized to 700 x 650 before fullscreen; this is the size expected to come
    // back.
    resized.resizeWidth = 700;
    resized.resizeHeight = 650;
    PlayFrame(resized);
    PlayFrameWithKeys({KEY_F11});
    EXPECT_TRUE(scripted::WindowFullscreen());
    EXPECT_NE(SettingsText().find("fullscreen = yes\n"), std::string::npos) << SettingsText();
    // The fullscreen window's own size is not the one to remember.
    FrameInput screenSized;
    // A 1920 x 1080 resize arriving while fullscreen must not take the place of the remembered 700
    // x 650.
    screenSized.resizeWidth = 1920;
    screenSized.resizeHeight = 1080;
    PlayFrame(screenSized);
    PlayFrameWithKeys({KEY_F11});
    EXPECT_FALSE(scripted::WindowFullscreen());
    EXPECT_NE(SettingsText().find("fullscreen = no\n"), std::string::npos) << SettingsText();
    EXPECT_NE(SettingsText().find("window = 700 x 650\n"), std::string::npos) << SettingsText();

    // Fullscreen is switched on again before the restart, so the next run starts fullscreen yet
    // still sets the window to 700 x 650 for the moment fullscreen is left.
    PlayFrameWithKeys({KEY_F11});
    Restart();
    EXPECT_TRUE(scripted::WindowFullscreen());
    const auto events = scripted::DesktopEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "SetWindowSize 700x650"), events.end());
}

// ---- The window's size -----------------------------------------------------

TEST_F(WindowKeysTest, ANewWindowSizeIsSavedOnceItHasSettled) {
    StartGame();
    FrameInput dragged;
    dragged.resizeWidth = 820;
    dragged.resizeHeight = 760;
    PlayFrame(dragged);
    // The second drag frame changes only the width; two quick resizes leave no file yet.
    dragged.resizeWidth = 830;
    PlayFrame(dragged);
    EXPECT_FALSE(std::filesystem::exists(workDir / "settings.txt"));
    // Half a second later, at 60 frames a second.
    for (int frame = 0; frame < 31; frame++) {
        PlayFrame();
    }
    // Only the last size, 830 x 760, is saved: 31 frames is one more than half a second at 60
    // frames a second.
    EXPECT_NE(SettingsText().find("window = 830 x 760\n"), std::string::npos) << SettingsText();

    Restart();
    const auto events = scripted::DesktopEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "SetWindowSize 830x760"), events.end());
}

TEST_F(WindowKeysTest, ASizeStillSettlingIsSavedOnTheWayOut) {
    StartGame();
    FrameInput dragged;
    dragged.resizeWidth = 640;
    dragged.resizeHeight = 600;
    PlayFrame(dragged);
    // ShutDown while the 640 x 600 resize is still settling writes it anyway; started is then
    // cleared to mark the game as no longer running.
    ShutDown(state, assets);
    started = false;
    EXPECT_NE(SettingsText().find("window = 640 x 600\n"), std::string::npos) << SettingsText();
}

TEST_F(WindowKeysTest, NothingChangedWritesNoFile) {
    StartGame();
    // A second of frames with no change, then shutdown: a run that changes nothing never creates
    // the settings file.
    for (int frame = 0; frame < 60; frame++) {
        PlayFrame();
    }
    ShutDown(state, assets);
    started = false;
    EXPECT_FALSE(std::filesystem::exists(workDir / "settings.txt"));
}

// ---- The settings file -----------------------------------------------------

TEST_F(WindowKeysTest, AFileFromAnEarlierRunIsApplied) {
    // A comment line, spaces around a line, a CRLF ending, an unknown key with a value and a blank
    // line are all accepted, and the known settings apply.
    WriteFile(workDir / "settings.txt",
              "# hand-edited\n  fullscreen = yes \nwindow = 900 x 800\r\nsound = off\n"
              "colour = blue\n\n");
    StartGame();
    EXPECT_TRUE(scripted::WindowFullscreen());
    EXPECT_EQ(scripted::MasterVolume(), 0.0f);
    const auto events = scripted::DesktopEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "SetWindowSize 900x800"), events.end());
}

struct DamagedCase {
    const char *what;
    // The file's bytes; each has one bad line beside a good "sound = off".
    std::string content;
};

class DamagedSettings : public WindowKeysTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettings, StartWithTheDefaultsAndSaySo) {
    // The whole file is rejected, good lines too: sound stays on, fullscreen stays off, and not
    // even a partly read size is applied.
    WriteFile(workDir / "settings.txt", GetParam().content);
    ::testing::internal::CaptureStderr();
    StartGame();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("settings.txt"), std::string::npos) << said;
    EXPECT_NE(said.find("defaults"), std::string::npos) << said;
    EXPECT_FALSE(scripted::WindowFullscreen());
    EXPECT_EQ(scripted::MasterVolume(), 1.0f);
    const auto events = scripted::DesktopEvents();
    // Counts events beginning with "SetWindowSize"; rfind at position 0 tests only for that
    // prefix.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string &e) { return e.rfind("SetWindowSize", 0) == 0; }),
              0);
    // The game plays on, and the next change writes a good file.
    StartPlaying(1);
    PlayFrameWithKeys({KEY_N});
    // The next change replaces the damaged file whole: defaults for fullscreen and a 1000 x 1000
    // window, plus the muting just made.
    EXPECT_EQ(SettingsText(),
              "# Coilrush settings, rewritten by the game\nfullscreen = no\n"
              "window = 1000 x 1000\nsound = off\n");
}

// The binary case's length of 15 is the 12 bytes of "sound = off\n" plus three raw bytes, so the
// NUL is kept; the overlong case is a 5000-character comment line, rejected for its length.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettings,
    ::testing::Values(DamagedCase{"not a setting", "fullscreen = yes\nsound = off\nhello\n"},
                      DamagedCase{"a value out of its set", "sound = off\nfullscreen = maybe\n"},
                      DamagedCase{"a window too small", "sound = off\nwindow = 5 x 5\n"},
                      DamagedCase{"a window too large", "sound = off\nwindow = 99999 x 800\n"},
                      DamagedCase{"half a size", "sound = off\nwindow = 800 x\n"},
                      DamagedCase{"binary", std::string("sound = off\n\0\xff\x01", 15)},
                      DamagedCase{"overlong", "sound = off\n" + std::string(5000, '#') + "\n"}));

TEST_F(WindowKeysTest, AFolderInPlaceOfTheFileIsSurvived) {
    // A folder sits at the settings file's name, so it can be neither read nor written.
    std::filesystem::create_directory(workDir / "settings.txt");
    ::testing::internal::CaptureStderr();
    StartGame();
    PlayFrameWithKeys({KEY_N});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("settings.txt"), std::string::npos) << said;
    EXPECT_EQ(scripted::MasterVolume(), 0.0f);
    // The game still mutes, names the file on stderr, and leaves the folder standing rather than
    // replacing it.
    EXPECT_TRUE(std::filesystem::is_directory(workDir / "settings.txt"));
}

}  // namespace
