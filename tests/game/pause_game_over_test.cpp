// The screens between games: pause and game over, their keys and the record.
#include "game_fixture.h"

namespace {

class BetweenGamesTest : public GameTest {
  protected:
    // A game at level 2 that has just ended with the given score.
    void EndGameWithScore(int score) {
        // A real level-2 game is started, and then its score and screen are overwritten. The next
        // PlayFrame therefore runs game-over handling with this score.
        StartPlaying(2);
        state.snake.score = score;
        state.currentScreen = GAME_OVER;
    }
    // Only the strings of the frame's text draws, kept in drawing order.
    std::vector<std::string> TextsOf(const RecordedFrame &frame) {
        std::vector<std::string> texts;
        for (const DrawCall &call : scripted::TextsOf(frame)) {
            texts.push_back(call.text);
        }
        return texts;
    }
    // True only when the frame's first draw is the window clear and every later draw is text, so
    // no board or HUD shows through.
    bool OnlyTextOnTheClearedWindow(const RecordedFrame &frame) {
        for (size_t i = 1; i < frame.draws.size(); i++) {
            if (frame.draws[i].kind != DrawKind::Text) {
                return false;
            }
        }
        return frame.draws[0].kind == DrawKind::Clear;
    }
};

struct TextCase {
    const char *text;
    float x;
    float y;
    int fontSize;
    Color color;
};

// Every text a screen draws, in drawing order, where and how it stands.
void ExpectTexts(const RecordedFrame &frame, const std::vector<TextCase> &expected) {
    const std::vector<DrawCall> texts = scripted::TextsOf(frame);
    ASSERT_EQ(texts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        const TextCase &want = expected[i];
        SCOPED_TRACE(want.text);
        EXPECT_EQ(texts[i].text, want.text);
        EXPECT_EQ(texts[i].rect.x, want.x);
        EXPECT_EQ(texts[i].rect.y, want.y);
        EXPECT_EQ(texts[i].fontSize, want.fontSize);
        EXPECT_TRUE(SameColor(texts[i].color, want.color));
    }
}

TEST_F(BetweenGamesTest, ThePauseScreenShowsOnlyItsThreeTexts) {
    StartGame();
    StartPlaying(1);
    state.currentScreen = PAUSED;

    const RecordedFrame &frame = PlayFrame();

    EXPECT_TRUE(OnlyTextOnTheClearedWindow(frame));
    ExpectTexts(frame, {{"PAUSED", 420, 460, 50, ORANGE},
                        {"Press P to Resume", 380, 520, 30, DARKGRAY},
                        {"Press M for Menu", 380, 560, 30, DARKGRAY}});
}

// Score 12 is below the best of 40, so there is no record. Score 123 is a record: "NEW HIGH
// SCORE!" is drawn right after the score even though it stands higher on screen, and the high
// score line already shows 123 in that frame.
TEST_F(BetweenGamesTest, TheGameOverScreenShowsItsTextsWithAndWithoutARecord) {
    StartGame(40);
    EndGameWithScore(12);
    const RecordedFrame &plain = PlayFrame();
    EXPECT_TRUE(OnlyTextOnTheClearedWindow(plain));
    ExpectTexts(plain, {{" GAME OVER ", 360, 460, 40, RED},
                        {"Your Score: 12", 400, 510, 25, BLACK},
                        {"High Score: 40", 400, 540, 25, DARKGRAY},
                        {"Press R to Restart or M for Menu", 340, 580, 20, GRAY}});

    EndGameWithScore(123);
    const RecordedFrame &record = PlayFrame();
    EXPECT_TRUE(OnlyTextOnTheClearedWindow(record));
    ExpectTexts(record, {{" GAME OVER ", 360, 460, 40, RED},
                         {"Your Score: 123", 400, 510, 25, BLACK},
                         {"NEW HIGH SCORE!", 380, 420, 30, GOLD},
                         {"High Score: 123", 400, 540, 25, DARKGRAY},
                         {"Press R to Restart or M for Menu", 340, 580, 20, GRAY}});
}

struct KeyCase {
    GameScreen screen;
    std::vector<int> keys;
    GameScreen next;
};

// When P and M come in one pause frame, M wins and the game goes to the menu. R on the pause
// screen and P on the game-over screen are ignored.
TEST_F(BetweenGamesTest, MIsTestedLastOnBothScreens) {
    const KeyCase cases[] = {
        {PAUSED, {KEY_P}, PLAYING},      {PAUSED, {KEY_M}, MENU},
        {PAUSED, {KEY_P, KEY_M}, MENU},  {PAUSED, {KEY_R}, PAUSED},
        {GAME_OVER, {KEY_R}, PLAYING},   {GAME_OVER, {KEY_M}, MENU},
        {GAME_OVER, {KEY_P}, GAME_OVER},
    };
    StartGame();
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " keys " << c.keys.size());
        // Every case starts a new level-1 game before forcing the screen, so each starts from a
        // running game.
        StartPlaying(1);
        state.currentScreen = c.screen;
        PlayFrameWithKeys(c.keys);
        EXPECT_EQ(state.currentScreen, c.next);
    }
}

TEST_F(BetweenGamesTest, RAndMInOneGameOverFrameRestartTheGameAndShowTheMenu) {
    StartGame();
    EndGameWithScore(0);
    // Level 4 and a nonzero move timer are set first, so the restart's reset to level 1 and timer
    // 0 can be seen. R restarts in this frame and M then sends the game to the menu. The frame
    // itself still draws the game-over screen.
    state.level = 4;
    state.moveTimer = 0.01f;

    const RecordedFrame &frame = PlayFrameWithKeys({KEY_R, KEY_M});

    EXPECT_NE(scripted::FindText(frame, " GAME OVER "), nullptr);
    EXPECT_EQ(state.currentScreen, MENU);
    EXPECT_EQ(state.level, 1);
    EXPECT_EQ(state.moveTimer, 0.0f);
    EXPECT_NE(scripted::FindText(PlayFrame(), "Choose a Level:"), nullptr);
}

TEST_F(BetweenGamesTest, ARecordIsSavedOnceAndAnnouncedInEveryFrameOfThatGameOver) {
    StartGame(40);
    EndGameWithScore(123);

    const RecordedFrame &first = PlayFrame();
    // The first game-over frame writes the record. The file is then deleted, and its absence after
    // 30 more frames shows it is not written again, while the announcement stays on screen in
    // every frame.
    EXPECT_EQ(ReadFile(workDir / "highscore.txt"), "123");
    std::filesystem::remove(workDir / "highscore.txt");
    for (int frame = 0; frame < 30; frame++) {
        const RecordedFrame &later = PlayFrame();
        ASSERT_NE(scripted::FindText(later, "NEW HIGH SCORE!"), nullptr) << "frame " << frame;
        EXPECT_NE(scripted::FindText(later, "High Score: 123"), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(workDir / "highscore.txt")) << "written only once";

    EXPECT_EQ(TextsOf(first),
              (std::vector<std::string>{" GAME OVER ", "Your Score: 123", "NEW HIGH SCORE!",
                                        "High Score: 123", "Press R to Restart or M for Menu"}));
    const DrawCall *news = scripted::FindText(first, "NEW HIGH SCORE!");
    EXPECT_EQ(news->rect.x, 380.0f);
    EXPECT_EQ(news->rect.y, 420.0f);
    EXPECT_TRUE(SameColor(news->color, GOLD));
    EXPECT_TRUE(OnlyTextOnTheClearedWindow(first));
    EXPECT_EQ(highScore, 123);
}

struct NextGameCase {
    const char *way;
    std::vector<FrameInput> frames;  // from the record's game-over screen into a new game
};

// Both routes into a new game end with a score of 50, below the 123 record. That game over must
// show the kept best without announcing a new one.
TEST_F(BetweenGamesTest, TheNextGameOverWithoutARecordDoesNotAnnounceOne) {
    FrameInput r;
    r.keys = {KEY_R};
    FrameInput m;
    m.keys = {KEY_M};
    FrameInput clickLevelOne;
    // The centre of the level 1 button on the menu.
    clickLevelOne.mouse = {500, 465};
    clickLevelOne.click = true;
    const NextGameCase cases[] = {
        {"R on the game-over screen", {r}},
        {"M, then Level 1 on the menu", {m, clickLevelOne}},
    };
    for (const NextGameCase &c : cases) {
        SCOPED_TRACE(c.way);
        StartGame(40);
        EndGameWithScore(123);
        ASSERT_NE(scripted::FindText(PlayFrame(), "NEW HIGH SCORE!"), nullptr);
        for (const FrameInput &input : c.frames) {
            PlayFrame(input);
        }
        ASSERT_EQ(state.currentScreen, PLAYING);
        state.snake.score = 50;
        state.currentScreen = GAME_OVER;

        const RecordedFrame &frame = PlayFrame();

        EXPECT_EQ(scripted::FindText(frame, "NEW HIGH SCORE!"), nullptr);
        EXPECT_NE(scripted::FindText(frame, "High Score: 123"), nullptr);
        ShutDown(state, assets);
        started = false;
    }
}

struct RecordCase {
    int storedBest;
    int score;
    bool record;
};

TEST_F(BetweenGamesTest, OnlyAScoreStrictlyAboveTheBestIsARecord) {
    // An equal score is not a record. A stored best of -5 makes a score of 0 a record. The file
    // afterwards holds the new score only when there was a record.
    const RecordCase cases[] = {{40, 40, false}, {0, 0, false}, {-5, 0, true}, {40, 41, true}};
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedBest << " vs " << c.score);
        // The stored best is written and loaded before the game starts.
        WriteFile(workDir / "highscore.txt", std::to_string(c.storedBest));
        LoadHighScore("highscore.txt");
        StartGame();
        EndGameWithScore(c.score);

        const RecordedFrame &frame = PlayFrame();

        EXPECT_EQ(scripted::FindText(frame, "NEW HIGH SCORE!") != nullptr, c.record);
        EXPECT_EQ(ReadFile(workDir / "highscore.txt"),
                  std::to_string(c.record ? c.score : c.storedBest));
        ShutDown(state, assets);
        started = false;
    }
}

TEST_F(BetweenGamesTest, ARecordTakenInAFrameWithRAndMIsStillSaved) {
    StartGame();
    EndGameWithScore(77);
    // With R and M in one game-over frame, which restarts and then shows the menu, the record of
    // 77 is still written and kept in memory.
    PlayFrameWithKeys({KEY_R, KEY_M});
    EXPECT_EQ(ReadFile(workDir / "highscore.txt"), "77");
    EXPECT_EQ(highScore, 77);
}

TEST_F(BetweenGamesTest, AGameLeftThroughThePauseMenuIsNeverComparedWithTheBest) {
    StartGame();
    StartPlaying(1);
    state.snake.score = 90;
    state.currentScreen = PAUSED;
    // Pausing and choosing the menu skips the game-over screen. The score of 90 is never compared
    // with the best, so highScore stays 0 and no file is written.
    PlayFrameWithKeys({KEY_M});
    PlayFrame();
    EXPECT_EQ(highScore, 0);
    EXPECT_FALSE(std::filesystem::exists(workDir / "highscore.txt"));
}

// Where a word of a drawn text lies: the middle of its characters from
// `from` to `to`, measured as the game draws them.
Vector2 WordCentre(const std::string &text, int x, int y, int size, size_t from, size_t to) {
    // left and right are the widths of the text up to the word's first character and up to its
    // end. Their integer midpoint, added to x, is the word's centre, and y plus half the font size
    // is its middle line. Characters 11 to 18 of the game-over hint are "Restart".
    const int left = MeasureText(text.substr(0, from).c_str(), size);
    const int right = MeasureText(text.substr(0, to).c_str(), size);
    return {static_cast<float>(x + (left + right) / 2), static_cast<float>(y + size / 2)};
}

const Vector2 kResumeWords = WordCentre("Press P to Resume", 380, 520, 30, 0, 17);
const Vector2 kPausedMenuWords = WordCentre("Press M for Menu", 380, 560, 30, 0, 16);
const Vector2 kRestartWord = WordCentre("Press R to Restart or M for Menu", 340, 580, 20, 11, 18);
const Vector2 kMenuWord = WordCentre("Press R to Restart or M for Menu", 340, 580, 20, 28, 32);

// Gamepad buttons under the names the cases use.
constexpr int PAD_A = GAMEPAD_BUTTON_RIGHT_FACE_DOWN;
constexpr int PAD_B = GAMEPAD_BUTTON_RIGHT_FACE_RIGHT;
constexpr int PAD_BACK = GAMEPAD_BUTTON_MIDDLE_LEFT;
constexpr int PAD_START = GAMEPAD_BUTTON_MIDDLE_RIGHT;

struct ScreenInputCase {
    const char *name;
    GameScreen screen;
    FrameInput input;
    GameScreen next;
};

// Start also works from a second pad (index 1), and Escape is ignored on both screens. Taps count
// only on the hint words: taps far off them, or on the " GAME OVER " title, change nothing.
TEST_F(BetweenGamesTest, KeysPadButtonsAndTapsLeaveThePauseAndGameOverScreens) {
    const ScreenInputCase cases[] = {
        {"paused: Start resumes", PAUSED, PadButton(PAD_START), PLAYING},
        {"paused: Start on a second pad", PAUSED, PadButton(PAD_START, 1), PLAYING},
        {"paused: B goes to the menu", PAUSED, PadButton(PAD_B), MENU},
        {"paused: Back goes to the menu", PAUSED, PadButton(PAD_BACK), MENU},
        {"paused: A does nothing", PAUSED, PadButton(PAD_A), PAUSED},
        {"paused: Escape does nothing", PAUSED, Keys({KEY_ESCAPE}), PAUSED},
        {"paused: a tap on \"Press P to Resume\"", PAUSED, Tap(kResumeWords), PLAYING},
        {"paused: a tap on \"Press M for Menu\"", PAUSED, Tap(kPausedMenuWords), MENU},
        {"paused: a tap far off the texts", PAUSED, Tap({100, 900}), PAUSED},
        {"game over: A restarts", GAME_OVER, PadButton(PAD_A), PLAYING},
        {"game over: Start restarts", GAME_OVER, PadButton(PAD_START), PLAYING},
        {"game over: B goes to the menu", GAME_OVER, PadButton(PAD_B), MENU},
        {"game over: Back goes to the menu", GAME_OVER, PadButton(PAD_BACK), MENU},
        {"game over: Escape does nothing", GAME_OVER, Keys({KEY_ESCAPE}), GAME_OVER},
        {"game over: a tap on \"Restart\"", GAME_OVER, Tap(kRestartWord), PLAYING},
        {"game over: a tap on \"Menu\"", GAME_OVER, Tap(kMenuWord), MENU},
        {"game over: a tap on \" GAME OVER \"", GAME_OVER, Tap({480, 480}), GAME_OVER},
    };
    StartGame();
    for (const ScreenInputCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restarts from a fresh level-2 game that ended with 3 points. A restart from
        // game over is therefore visible as level 1 and score 0.
        EndGameWithScore(3);
        state.currentScreen = c.screen;
        PlayFrame(c.input);
        EXPECT_EQ(state.currentScreen, c.next);
        if (c.screen == GAME_OVER && c.next == PLAYING) {
            EXPECT_EQ(state.level, 1) << "restarted at level 1";
            EXPECT_EQ(state.snake.score, 0);
        }
    }
}

struct TargetCase {
    const char *name;
    GameScreen screen;
    Vector2 word;
    GameScreen next;
};

// 44 CSS pixels on a phone that shows the board 390 CSS pixels wide.
constexpr float kFingerTall = 44.0f * 1000.0f / 390.0f;

// A tap is tried at every y from 300 to 800 in one-pixel rows, each on a fresh game-over state.
// top is the first row that reaches the expected screen and bottom the last. The span must reach
// 15 above and 10 below the word's centre and be at least kFingerTall (about 112.8) rows tall,
// counting both ends. If no tap hits, top and bottom stay -1 and the checks fail.
TEST_F(BetweenGamesTest, EveryTapTargetIsAFingerTallAroundItsWords) {
    const TargetCase cases[] = {
        {"Press P to Resume", PAUSED, kResumeWords, PLAYING},
        {"Press M for Menu", PAUSED, kPausedMenuWords, MENU},
        {"Restart", GAME_OVER, kRestartWord, PLAYING},
        {"Menu", GAME_OVER, kMenuWord, MENU},
    };
    StartGame();
    for (const TargetCase &c : cases) {
        SCOPED_TRACE(c.name);
        float top = -1.0f;
        float bottom = -1.0f;
        for (float y = 300.0f; y <= 800.0f; y += 1.0f) {
            EndGameWithScore(0);
            state.currentScreen = c.screen;
            PlayFrame(Tap({c.word.x, y}));
            if (state.currentScreen == c.next) {
                top = top < 0.0f ? y : top;
                bottom = y;
            }
        }
        EXPECT_LE(top, c.word.y - 15.0f);
        EXPECT_GE(bottom, c.word.y + 10.0f);
        EXPECT_GE(bottom - top + 1.0f, kFingerTall);
    }
}

}  // namespace
