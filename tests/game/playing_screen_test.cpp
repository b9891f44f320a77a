// The playing screen, frame by frame: steps, turns, edges, eating, dying,
// promotion, skull jumps and pause.
#include <algorithm>

#include "game_fixture.h"

namespace {

const std::string kBite = "soundeffect/cartoonbite.mp3";
const std::string kGameOver = "soundeffect/gameover.mp3";

class PlayingTest : public GameTest {
  protected:
    // A three-segment snake with its head at (x, y), moving along direction.
    void PlaceSnake(float x, float y, Vector2 direction) {
        state.snake.position = {x, y};
        state.snake.direction = direction;
        for (int i = 0; i < state.snake.length; i++) {
            const float back = static_cast<float>(20 * i);
            state.snake.body[i] = {x - back * direction.x / 20.0f, y - back * direction.y / 20.0f};
        }
    }
    // Plays frames up to and including the next step.
    RecordedFrame PlayUntilStep() {
        FramesUntilStep();
        return scripted::Frames().back();
    }
};

struct CadenceCase {
    int level;
    int framesPerStep;
};

// A frame that ends on pace reports exactly a sixtieth; one that ends a
// little late reports a little more, and the cadence must not change.
TEST_F(PlayingTest, OverAMinuteOfFramesOnOrJustAboveASixtiethEveryStepTakes4_4_3_2Frames) {
    StartGame();
    for (float frameTime : {scripted::SIXTIETH_OF_A_SECOND, 0.016667f, 0.0167f}) {
        for (CadenceCase c : {CadenceCase{1, 4}, {2, 4}, {3, 3}, {4, 2}}) {
            SCOPED_TRACE(testing::Message() << "frame time " << frameTime << ", level " << c.level);
            StartPlaying(c.level);
            QueueQuietRandomValues();
            state.moveTimer = 0.0f;
            FrameInput input;
            input.frameTime = frameTime;
            std::vector<int> framesPerStep;
            int framesSinceStep = 0;
            for (int frame = 0; frame < 60 * 60; frame++) {
                const Vector2 before = Head();
                PlayFrame(input);
                framesSinceStep++;
                if (Head().x != before.x || Head().y != before.y) {
                    framesPerStep.push_back(framesSinceStep);
                    framesSinceStep = 0;
                }
            }
            ASSERT_EQ(state.currentScreen, PLAYING);
            EXPECT_EQ(framesPerStep.size(), static_cast<size_t>(3600 / c.framesPerStep));
            EXPECT_EQ(framesPerStep, std::vector<int>(framesPerStep.size(), c.framesPerStep));
        }
    }
}

TEST_F(PlayingTest, AFrameTimeJustBelowASixtiethTakesOneFrameMoreOnLevelsOneAndFour) {
    StartGame();
    for (CadenceCase c : {CadenceCase{1, 5}, {2, 4}, {3, 3}, {4, 3}}) {
        SCOPED_TRACE(c.level);
        StartPlaying(c.level);
        state.moveTimer = 0.0f;
        int frames = 0;
        const Vector2 before = Head();
        while (Head().x == before.x && frames < 20) {
            FrameInput input;
            input.frameTime = 0.016666f;
            PlayFrame(input);
            frames++;
        }
        EXPECT_EQ(frames, c.framesPerStep);
    }
}

struct SkullJumpCase {
    float frameTime;
    int jumpFrame;  // the first frame whose summed time reaches four seconds
};

// Four seconds are summed frame by frame in single precision: 240 exact
// sixtieths fall just short of 4, 240 frames of 0.016667 s just reach it.
TEST_F(PlayingTest, SkullsJumpInTheFrameWhoseSummedTimeReachesFourSeconds) {
    StartGame();
    for (SkullJumpCase c : {SkullJumpCase{scripted::SIXTIETH_OF_A_SECOND, 241}, {0.016667f, 240}}) {
        SCOPED_TRACE(c.frameTime);
        StartPlaying(1);
        state.skullTimer = 0.0f;
        PlaceSnake(500, 300, {20, 0});
        const Vector2 before = state.skull1.position;
        FrameInput input;
        input.frameTime = c.frameTime;
        for (int frame = 1; frame < c.jumpFrame; frame++) {
            PlayFrame(input);
        }
        EXPECT_EQ(state.skull1.position.x, before.x) << "no jump before the four seconds";
        EXPECT_GT(state.skullTimer, 3.98f);

        scripted::QueueRandomValues({10, 11});
        PlayFrame(input);
        EXPECT_EQ(state.skull1.position.x, 200.0f);
        EXPECT_EQ(state.skull1.position.y, 220.0f);
        EXPECT_EQ(state.skullTimer, 0.0f);
    }
}

TEST_F(PlayingTest, ALongStallGivesOneStepAndOneSkullJump) {
    StartGame();
    StartPlaying(4);
    QueueQuietRandomValues();
    const Vector2 head = Head();
    const size_t drawsBefore = scripted::RandomCalls().size();
    FrameInput stall;
    stall.frameTime = 5.0f;  // longer than both intervals

    PlayFrame(stall);

    EXPECT_EQ(Head().x, head.x + 20.0f);
    EXPECT_EQ(scripted::RandomCalls().size() - drawsBefore, 3u * 2) << "three skulls, once";
    EXPECT_EQ(state.moveTimer, 0.0f);
    EXPECT_EQ(state.skullTimer, 0.0f);
}

struct EdgeCase {
    const char *name;
    Vector2 head;
    Vector2 direction;
    float outside;  // head coordinate on the step that leaves the board
    float reentry;  // head coordinate one step later
    bool alongX;
};

TEST_F(PlayingTest, AHeadLeavingTheBoardSpendsOneStepOutsideAndReturnsOneCellIn) {
    const EdgeCase cases[] = {
        {"right", {980, 500}, {20, 0}, 1000, 20, true},
        {"left", {0, 500}, {-20, 0}, -20, 960, true},
        {"down", {500, 980}, {0, 20}, 1000, 20, false},
        {"up", {500, 0}, {0, -20}, -20, 960, false},
    };
    StartGame();
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        StartPlaying(1);
        PlaceSnake(c.head.x, c.head.y, c.direction);

        PlayUntilStep();
        EXPECT_EQ(c.alongX ? Head().x : Head().y, c.outside);
        EXPECT_EQ(state.currentScreen, PLAYING);
        PlayUntilStep();
        EXPECT_EQ(c.alongX ? Head().x : Head().y, c.reentry);
        EXPECT_EQ(state.currentScreen, PLAYING);
    }
}

TEST_F(PlayingTest, ATurnWhileTheHeadIsOutsideTurnsFromTheWrappedPosition) {
    StartGame();
    StartPlaying(1);
    PlaceSnake(0, 500, {-20, 0});
    PlayUntilStep();
    ASSERT_EQ(Head().x, -20.0f);

    PlayFrameWithKeys({KEY_UP});
    PlayUntilStep();

    EXPECT_EQ(Head().x, 980.0f);
    EXPECT_EQ(Head().y, 480.0f);
}

struct TurnCase {
    const char *name;
    Vector2 direction;                     // the snake's way at (500, 500)
    std::vector<std::vector<int>> frames;  // keys per frame, all before the first step
    std::vector<Vector2> cells;            // the head after each of the next steps
};

// Turns wait for their steps, one per step, each judged against the way the
// snake will be heading when its step comes; the keys of one frame are read
// up, down, left, right.
TEST_F(PlayingTest, QuickTurnsAreTakenOnePerStepAndNeverReverseTheSnake) {
    const Vector2 right = {20, 0};
    const Vector2 down = {0, 20};
    const Vector2 left = {-20, 0};
    const TurnCase cases[] = {
        {"up then left", right, {{KEY_UP}, {KEY_LEFT}}, {{500, 480}, {480, 480}, {460, 480}}},
        {"up and left in one frame", right, {{KEY_LEFT, KEY_UP}}, {{500, 480}, {480, 480}}},
        {"down then right: one row down",
         right,
         {{KEY_DOWN}, {KEY_RIGHT}},
         {{500, 520}, {520, 520}, {540, 520}}},
        {"moving left, up then right",
         left,
         {{KEY_UP}, {KEY_RIGHT}},
         {{500, 480}, {520, 480}, {540, 480}}},
        {"moving down, left then up",
         down,
         {{KEY_LEFT}, {KEY_UP}},
         {{480, 500}, {480, 480}, {480, 460}}},
        {"up and down in one frame: up", right, {{KEY_DOWN, KEY_UP}}, {{500, 480}, {500, 460}}},
        {"left and right in one frame: left",
         down,
         {{KEY_RIGHT, KEY_LEFT}},
         {{480, 500}, {460, 500}}},
        {"straight back is dropped", right, {{KEY_LEFT}}, {{520, 500}, {540, 500}}},
        {"along the way is dropped", right, {{KEY_RIGHT}}, {{520, 500}, {540, 500}}},
        {"back against a waiting turn is dropped",
         right,
         {{KEY_UP}, {KEY_DOWN}},
         {{500, 480}, {500, 460}}},
        {"a third turn finds no room",
         right,
         {{KEY_UP}, {KEY_LEFT}, {KEY_DOWN}},
         {{500, 480}, {480, 480}, {460, 480}}},
        {"W, A, S, D steer as the arrows",
         right,
         {{KEY_W}, {KEY_A}, {}, {}, {}, {KEY_S}},
         {{500, 480}, {480, 480}, {480, 500}}},
    };
    StartGame();
    for (const TurnCase &c : cases) {
        SCOPED_TRACE(c.name);
        StartPlaying(1);
        QueueQuietRandomValues();
        PlaceSnake(500, 500, c.direction);
        state.moveTimer = 0.0f;
        std::vector<Vector2> cells;
        auto play = [&](const std::vector<int> &keys) {
            const Vector2 before = Head();
            PlayFrameWithKeys(keys);
            if (Head().x != before.x || Head().y != before.y) {
                cells.push_back(Head());
            }
        };
        for (const std::vector<int> &keys : c.frames) {
            play(keys);
        }
        for (int frame = 0; frame < 40 && cells.size() < c.cells.size(); frame++) {
            play({});
        }
        EXPECT_EQ(state.currentScreen, PLAYING);
        ASSERT_EQ(cells.size(), c.cells.size());
        for (size_t step = 0; step < c.cells.size(); step++) {
            EXPECT_EQ(cells[step].x, c.cells[step].x) << "step " << step + 1;
            EXPECT_EQ(cells[step].y, c.cells[step].y) << "step " << step + 1;
        }
    }
}

TEST_F(PlayingTest, ATurnPressedInTheFrameOfAStepIsTakenByThatStep) {
    StartGame();
    StartPlaying(1);
    state.moveTimer = 0.0f;
    PlayFrame();
    PlayFrame();
    PlayFrame();
    PlayFrameWithKeys({KEY_DOWN});  // the fourth frame steps
    EXPECT_EQ(Head().x, 500.0f);
    EXPECT_EQ(Head().y, 520.0f);
}

TEST_F(PlayingTest, SeveralFruitsUnderTheHeadAreAllEatenInOneStep) {
    StartGame();
    StartPlaying(1);
    state.fruits[0] = {{520, 500}, WATERMELON};
    state.fruits[1] = {{500, 480}, PINEAPPLE};
    state.fruits[2] = {{520, 480}, APPLE};
    scripted::QueueRandomValues({2, 0, 0, 1, 0, 1, 0, 0, 2});

    const RecordedFrame &frame = PlayUntilStep();

    EXPECT_EQ(state.snake.score, 5 + 2 + 1);
    EXPECT_EQ(state.snake.length, 6);
    EXPECT_EQ(state.snake.eatFlash, 4) << "set to 5, already counted down once";
    EXPECT_EQ(frame.soundsPlayed, (std::vector<std::string>{kBite, kBite, kBite}));
    EXPECT_EQ(state.fruits[0].type, WATERMELON);
    EXPECT_EQ(state.fruits[1].position.y, 20.0f);
    EXPECT_EQ(state.fruits[2].position.y, 40.0f);
    EXPECT_EQ(state.currentScreen, PLAYING);
}

TEST_F(PlayingTest, ASkullHitStillEatsTheFruitAndRunsTheSelfTest) {
    StartGame();
    StartPlaying(1);
    state.skull1 = {{520, 500}, SKULL};
    state.fruits[3] = {{520, 500}, WATERMELON};
    QueueQuietRandomValues();

    const RecordedFrame &frame = PlayUntilStep();

    EXPECT_EQ(state.currentScreen, GAME_OVER);
    EXPECT_EQ(state.snake.score, 5);
    EXPECT_EQ(frame.soundsPlayed, (std::vector<std::string>{kGameOver, kBite}));
}

TEST_F(PlayingTest, ASkullHitThatIsAlsoASelfHitPlaysTheGameOverSoundTwice) {
    StartGame();
    StartPlaying(1);
    // Five segments coiled so that the next step down meets the tail's cell.
    GrowSnake(state.snake);
    GrowSnake(state.snake);
    const Vector2 coil[] = {{500, 500}, {520, 500}, {520, 520}, {500, 520}, {480, 520}};
    std::copy(std::begin(coil), std::end(coil), state.snake.body);
    state.snake.position = {500, 500};
    state.snake.direction = {0, 20};
    state.skull1 = {{480, 520}, SKULL};  // covers that cell too

    const RecordedFrame &frame = PlayUntilStep();

    EXPECT_EQ(state.currentScreen, GAME_OVER);
    EXPECT_EQ(frame.soundsPlayed, (std::vector<std::string>{kGameOver, kGameOver}));
}

struct SkullRuleCase {
    int level;
    int skull;  // 1, 2 or 3
    bool inPlay;
};

// Which skulls a level plays with: a skull in play ends the game when the
// head meets it and is drawn; any other one is neither.
TEST_F(PlayingTest, EachLevelPlaysWithExactlyItsSkulls) {
    const SkullRuleCase cases[] = {
        {1, 1, true}, {1, 2, false}, {1, 3, false}, {2, 1, true}, {2, 2, false}, {2, 3, false},
        {3, 1, true}, {3, 2, true},  {3, 3, false}, {4, 1, true}, {4, 2, true},  {4, 3, true},
    };
    StartGame();
    for (const SkullRuleCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", skull " << c.skull);
        StartPlaying(c.level);
        QueueQuietRandomValues();
        state.skullTimer = 0.0f;                           // no jump while the snake takes its step
        BoardSkull(state, c.skull).position = {520, 500};  // on the head's next cell

        const RecordedFrame &frame = PlayUntilStep();

        EXPECT_EQ(state.currentScreen, c.inPlay ? GAME_OVER : PLAYING);
        bool drawnOnTheHead = false;
        for (const DrawCall &call : CallsOfKind(frame, DrawKind::TexturePro)) {
            drawnOnTheHead |=
                call.texturePath == "Skull.png" && call.rect.x == 520.0f && call.rect.y == 500.0f;
        }
        EXPECT_EQ(drawnOnTheHead, c.inPlay);
    }
}

TEST_F(PlayingTest, PInTheFrameOfAFatalStepLeadsToGameOver) {
    StartGame();
    StartPlaying(1);
    state.skull1 = {{520, 500}, SKULL};
    state.moveTimer = state.moveInterval;  // this frame steps

    PlayFrameWithKeys({KEY_P});

    EXPECT_EQ(state.currentScreen, GAME_OVER);
}

TEST_F(PlayingTest, PInAFrameWithAStepRunsTheStepAndPausesFromTheNextFrame) {
    StartGame();
    StartPlaying(1);
    state.moveTimer = state.moveInterval;

    const RecordedFrame &frame = PlayFrameWithKeys({KEY_P});

    EXPECT_EQ(Head().x, 520.0f);
    EXPECT_EQ(state.currentScreen, PAUSED);
    EXPECT_NE(scripted::FindText(frame, "Level: 1"), nullptr);
    const RecordedFrame &next = PlayFrame();
    EXPECT_NE(scripted::FindText(next, "PAUSED"), nullptr);
}

TEST_F(PlayingTest, PromotionTakesEffectAtOnceButTheNewBackgroundShowsFromTheNextFrame) {
    StartGame();
    StartPlaying(2);
    state.snake.score = 300;
    scripted::QueueRandomValues({20, 21});

    const RecordedFrame &frame = PlayFrame();

    EXPECT_EQ(state.level, 3);
    EXPECT_EQ(state.moveInterval, 0.04f);
    EXPECT_EQ(frame.draws[1].texturePath, "map/level2map.png");
    EXPECT_NE(scripted::FindText(frame, "Level: 3"), nullptr);
    EXPECT_EQ(PicturesDrawnFrom(frame, "Skull.png"), 2u)
        << "the new skull is drawn in the frame that placed it";
    EXPECT_EQ(state.skull2.position.x, 400.0f);
    EXPECT_EQ(PlayFrame().draws[1].texturePath, "map/level3map.png");
}

TEST_F(PlayingTest, APromotionSpeedsUpTheVeryNextStep) {
    StartGame();
    StartPlaying(3);
    state.snake.score = 500;
    QueueQuietRandomValues();
    state.moveTimer = 0.0f;
    EXPECT_EQ(FramesUntilStep(), 2) << "level 4 cadence from the frame of the promotion";
}

TEST_F(PlayingTest, PauseStopsBothTimersAndResumingContinuesThem) {
    StartGame();
    StartPlaying(1);
    PlayFrame();
    PlayFrame();
    const float moveTimer = state.moveTimer;
    const float skullTimer = state.skullTimer;
    const Vector2 head = Head();

    PlayFrameWithKeys({KEY_P});  // still a playing frame
    const GameState atPause = state;
    const std::vector<Vector2> body(state.snake.body, state.snake.body + state.snake.length);
    for (int frame = 0; frame < 100; frame++) {
        PlayFrame();
    }
    EXPECT_EQ(state.currentScreen, PAUSED);
    ASSERT_EQ(state.snake.length, static_cast<int>(body.size()));
    for (size_t i = 0; i < body.size(); i++) {
        EXPECT_EQ(state.snake.body[i].x, body[i].x);
        EXPECT_EQ(state.snake.body[i].y, body[i].y);
    }
    EXPECT_EQ(state.snake.direction.x, atPause.snake.direction.x);
    EXPECT_EQ(state.moveTimer, atPause.moveTimer);
    EXPECT_EQ(state.skullTimer, atPause.skullTimer);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(state.fruits[i].position.x, atPause.fruits[i].position.x);
        EXPECT_EQ(state.fruits[i].position.y, atPause.fruits[i].position.y);
    }
    EXPECT_EQ(state.skull1.position.x, atPause.skull1.position.x);
    EXPECT_EQ(state.skullTimer, skullTimer + scripted::SIXTIETH_OF_A_SECOND);
    PlayFrameWithKeys({KEY_P});
    EXPECT_EQ(state.currentScreen, PLAYING);
    EXPECT_EQ(Head().x, head.x) << "the pause frames moved nothing";
    EXPECT_GT(state.moveTimer, moveTimer);

    EXPECT_EQ(FramesUntilStep(), 1) << "the fourth playing frame since the last step steps";
}

// ---- Frames that look like the one before ------------------------------------
// After each frame the game says how many of the coming frames will draw the
// same picture unless the player does something; a browser page sleeps
// through them. A wrong promise would hide a step or a skull jump.

bool SameCall(const DrawCall &a, const DrawCall &b) {
    return a.kind == b.kind && SameColor(a.color, b.color) && a.rect.x == b.rect.x &&
           a.rect.y == b.rect.y && a.rect.width == b.rect.width && a.rect.height == b.rect.height &&
           a.source.x == b.source.x && a.source.y == b.source.y &&
           a.source.width == b.source.width && a.source.height == b.source.height &&
           a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.rotation == b.rotation &&
           a.textureId == b.textureId && a.text == b.text && a.fontSize == b.fontSize;
}

bool SamePicture(const RecordedFrame &a, const RecordedFrame &b) {
    return a.draws.size() == b.draws.size() &&
           std::equal(a.draws.begin(), a.draws.end(), b.draws.begin(), SameCall);
}

// On every level, through a bite (the highlight lasts five frames) and a skull
// jump: each promised frame draws what the promising one drew, and the frame
// after them does not, so the promise is as long as it can be.
TEST_F(PlayingTest, PromisedQuietFramesDrawTheSamePictureAndTheNextOneChanges) {
    StartGame();
    for (int level = 1; level <= 4; level++) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        StartPlaying(level);
        QueueQuietRandomValues();
        PlaceSnake(500, 500, {20, 0});
        state.fruits[0].position = {580, 500};  // eaten on the fourth step
        state.skullTimer = 3.5f;                // jumps some 30 frames in
        std::vector<RecordedFrame> frames;
        std::vector<int> promises;
        for (int frame = 0; frame < 90; frame++) {
            frames.push_back(PlayFrame());
            promises.push_back(quietFramesPromised);
        }
        ASSERT_EQ(state.currentScreen, PLAYING);
        ASSERT_GT(state.snake.score, 0) << "the fruit was eaten";
        int promisedInAll = 0;
        for (size_t frame = 0; frame + 1 < frames.size(); frame++) {
            const size_t changed = frame + static_cast<size_t>(promises[frame]) + 1;
            if (changed >= frames.size()) {
                break;  // the run ends before the promise does
            }
            for (size_t quiet = frame + 1; quiet < changed; quiet++) {
                ASSERT_TRUE(SamePicture(frames[frame], frames[quiet]))
                    << "frame " << quiet << " was promised to look like frame " << frame;
            }
            EXPECT_FALSE(SamePicture(frames[frame], frames[changed]))
                << "frame " << changed << " could have been promised by frame " << frame;
            promisedInAll += promises[frame];
        }
        EXPECT_GT(promisedInAll, 0);
    }
}

struct QuietFramesCase {
    int level;
    int afterAStep;  // frames until the next step, less the one that steps
};

TEST_F(PlayingTest, AStepPromisesTheFramesUntilTheNextStepOnItsLevel) {
    StartGame();
    for (QuietFramesCase c : {QuietFramesCase{1, 3}, {2, 3}, {3, 2}, {4, 1}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        StartPlaying(c.level);
        QueueQuietRandomValues();
        PlaceSnake(500, 500, {20, 0});
        FramesUntilStep();
        EXPECT_EQ(quietFramesPromised, c.afterAStep);
        for (int left = c.afterAStep - 1; left >= 0; left--) {
            PlayFrame();
            EXPECT_EQ(quietFramesPromised, left);
        }
        EXPECT_EQ(FramesUntilStep(), 1);
    }
}

// The bite's frame is a step on level 1, and the highlight's last frame the
// next step: the frame after it turns green again between two steps.
TEST_F(PlayingTest, TheEndOfTheBiteHighlightIsNotPromisedAway) {
    StartGame();
    StartPlaying(1);
    QueueQuietRandomValues();
    PlaceSnake(500, 500, {20, 0});
    state.fruits[0].position = {520, 500};
    FramesUntilStep();
    ASSERT_GT(state.snake.score, 0);
    std::vector<int> promises = {quietFramesPromised};
    for (int frame = 0; frame < 5; frame++) {
        PlayFrame();
        promises.push_back(quietFramesPromised);
    }
    EXPECT_EQ(promises, (std::vector<int>{3, 2, 1, 0, 0, 2}));
}

TEST_F(PlayingTest, NoFrameIsPromisedOnTheWayToAnotherScreen) {
    StartGame();
    StartPlaying(1);
    QueueQuietRandomValues();
    PlaceSnake(500, 500, {20, 0});
    FramesUntilStep();
    PlayFrameWithKeys({KEY_P});
    EXPECT_EQ(quietFramesPromised, 0) << "the pause screen shows next";
    PlayFrame();
    EXPECT_EQ(quietFramesPromised, 0) << "the pause screen promises nothing";
    PlayFrameWithKeys({KEY_P});
    FramesUntilStep();
    FrameInput unfocused;
    unfocused.focused = false;
    PlayFrame(unfocused);
    EXPECT_EQ(quietFramesPromised, 0) << "a window without focus pauses next";
}

}  // namespace
