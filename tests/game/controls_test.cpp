// Pads, sticks and touch, through the game: a player with only one of them
// can choose a level, steer and pause.
#include <algorithm>

#include "game_fixture.h"

namespace {

constexpr int PAD_A = GAMEPAD_BUTTON_RIGHT_FACE_DOWN;
constexpr int PAD_START = GAMEPAD_BUTTON_MIDDLE_RIGHT;

class ControlsTest : public GameTest {
  protected:
    // The head's cells at each of the next steps, frames played with input.
    std::vector<Vector2> StepsWith(const std::vector<FrameInput> &frames, size_t steps) {
        std::vector<Vector2> cells;
        auto play = [&](const FrameInput &input) {
            const Vector2 before = Head();
            PlayFrame(input);
            if (Head().x != before.x || Head().y != before.y) {
                cells.push_back(Head());
            }
        };
        for (const FrameInput &input : frames) {
            play(input);
        }
        for (int frame = 0; frame < 40 && cells.size() < steps; frame++) {
            play({});
        }
        return cells;
    }
    void StartMovingRight() {
        StartPlaying(1);
        QueueQuietRandomValues();
        state.moveTimer = 0.0f;
    }
};

FrameInput Stick(float x, float y, int pad = 0) {
    FrameInput input;
    scripted::GamepadInput stick;
    stick.gamepad = pad;
    stick.axes[GAMEPAD_AXIS_LEFT_X] = x;
    stick.axes[GAMEPAD_AXIS_LEFT_Y] = y;
    input.gamepads = {stick};
    return input;
}

FrameInput Finger(float x, float y) {
    FrameInput input;
    input.touches = {{x, y}};
    return input;
}

bool SameCells(const std::vector<Vector2> &cells, const std::vector<Vector2> &expected) {
    return std::equal(cells.begin(), cells.end(), expected.begin(), expected.end(),
                      [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; });
}

// The highlighted menu level as drawn: the face in its hover colour.
int LitLevel(const RecordedFrame &frame) {
    const Color hover[] = {RED, GREEN, PURPLE, BLUE};
    const std::vector<DrawCall> faces = CallsOfKind(frame, DrawKind::RectangleRec);
    for (size_t i = 0; i < faces.size() && i < 4; i++) {
        if (SameColor(faces[i].color, hover[i])) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

TEST_F(ControlsTest, ThePadsDpadSteersAndAPadPluggedInLaterWorksAtOnce) {
    StartGame();
    StartMovingRight();
    const std::vector<Vector2> cells = StepsWith(
        {PadButton(GAMEPAD_BUTTON_LEFT_FACE_UP), PadButton(GAMEPAD_BUTTON_LEFT_FACE_LEFT, 2)}, 3);
    EXPECT_TRUE(SameCells(cells, {{500, 480}, {480, 480}, {460, 480}}));
}

struct StickCase {
    const char *name;
    std::vector<FrameInput> frames;
    int lit;  // on a menu with every level open, from level 1
};

// Down on the stick moves the menu's highlight one level per push: holding
// it, or resting it near the edge of the dead zone, moves it no further.
TEST_F(ControlsTest, OneStickPushIsOneMoveWhateverItsWobble) {
    const StickCase cases[] = {
        {"inside the dead zone", {Stick(0, 0.45f), Stick(0.45f, 0.45f)}, 1},
        {"one push held", {Stick(0, 0.8f), Stick(0, 0.9f), Stick(0, 0.8f), Stick(0, 1)}, 2},
        {"wobbling at the dead zone's edge",
         {Stick(0, 0.55f), Stick(0, 0.45f), Stick(0, 0.55f)},
         2},
        {"pushed, let go, pushed", {Stick(0, 0.8f), Stick(0, 0.1f), Stick(0, 0.8f)}, 3},
        {"up along the stronger axis", {Stick(0.6f, -0.7f)}, 4},
        {"sideways does not move it", {Stick(0.9f, 0.2f)}, 1},
    };
    StartGame(500);
    for (const StickCase &c : cases) {
        SCOPED_TRACE(c.name);
        state.menuHighlight = 1;
        PlayFrame(Stick(0, 0));
        for (const FrameInput &input : c.frames) {
            PlayFrame(input);
        }
        EXPECT_EQ(LitLevel(PlayFrame(c.frames.back())), c.lit);
        EXPECT_EQ(state.currentScreen, MENU);
    }
}

TEST_F(ControlsTest, APadAloneChoosesALevelPausesAndResumes) {
    StartGame(150);
    PlayFrame(PadButton(GAMEPAD_BUTTON_LEFT_FACE_DOWN));
    PlayFrame(PadButton(PAD_A));
    ASSERT_EQ(state.currentScreen, PLAYING);
    EXPECT_EQ(state.level, 2);

    PlayFrame(PadButton(PAD_START));
    EXPECT_EQ(state.currentScreen, PAUSED);
    PlayFrame(PadButton(PAD_START));
    EXPECT_EQ(state.currentScreen, PLAYING);
    state.currentScreen = MENU;
    PlayFrame(PadButton(PAD_START));
    EXPECT_EQ(state.currentScreen, PLAYING) << "Start picks the highlighted level too";
    EXPECT_EQ(state.level, 2);
}

TEST_F(ControlsTest, EscapePausesAGameAndDoesNothingOnTheMenu) {
    StartGame();
    PlayFrameWithKeys({KEY_ESCAPE});
    EXPECT_EQ(state.currentScreen, MENU);
    StartPlaying(1);
    PlayFrameWithKeys({KEY_ESCAPE});
    EXPECT_EQ(state.currentScreen, PAUSED);
}

struct SwipeCase {
    const char *name;
    std::vector<FrameInput> frames;
    std::vector<Vector2> cells;  // the head at the next steps, moving right from (500, 500)
};

// 30 CSS pixels on a phone that shows the board 390 CSS pixels wide are
// 76.9 board pixels.
TEST_F(ControlsTest, SwipesOfThirtyCssPixelsTurnTheSnakeTheWayTheyMostlyGo) {
    const SwipeCase cases[] = {
        {"76 board pixels down is short of a swipe",
         {Finger(300, 700), Finger(300, 776), {}},
         {{520, 500}, {540, 500}}},
        {"77 board pixels down turns down", {Finger(300, 700), Finger(300, 777), {}}, {{500, 520}}},
        {"mostly up", {Finger(300, 700), Finger(360, 620), {}}, {{500, 480}}},
        {"a stroke up and then left turns twice",
         {Finger(300, 700), Finger(300, 600), Finger(200, 600), {}},
         {{500, 480}, {480, 480}}},
        {"two swipes in a row queue",
         {Finger(300, 700), Finger(300, 600), {}, Finger(600, 300), Finger(500, 300)},
         {{500, 480}, {480, 480}}},
        {"a finger held still does nothing",
         {Finger(300, 700), Finger(300, 700), Finger(300, 700), Finger(300, 700)},
         {{520, 500}, {540, 500}}},
    };
    StartGame();
    for (const SwipeCase &c : cases) {
        SCOPED_TRACE(c.name);
        StartMovingRight();
        PlayFrame();  // no finger left from the case before
        state.moveTimer = 0.0f;
        EXPECT_TRUE(SameCells(StepsWith(c.frames, c.cells.size()), c.cells));
        EXPECT_EQ(state.currentScreen, PLAYING);
    }
}

bool DrawsPauseControl(const RecordedFrame &frame) {
    for (const DrawCall &call : CallsOfKind(frame, DrawKind::RectangleRec)) {
        if (call.rect.x >= 800.0f && call.rect.y < 200.0f) {
            return true;
        }
    }
    return false;
}

TEST_F(ControlsTest, ThePauseControlShowsAfterATouchAndOnlyATapOnItPauses) {
    StartGame();
    StartMovingRight();
    const Vector2 control = {PAUSE_CONTROL.x + PAUSE_CONTROL.width / 2,
                             PAUSE_CONTROL.y + PAUSE_CONTROL.height / 2};
    EXPECT_FALSE(DrawsPauseControl(PlayFrame()));
    PlayFrame(Tap(control));
    EXPECT_EQ(state.currentScreen, PLAYING) << "a mouse player's click there pauses nothing";

    EXPECT_TRUE(DrawsPauseControl(PlayFrame(Finger(control.x, control.y))));
    // A swipe that starts on the control turns and does not pause.
    PlayFrame(Finger(control.x, control.y + 90));
    PlayFrame();
    FramesUntilStep();
    EXPECT_EQ(state.currentScreen, PLAYING);
    EXPECT_EQ(state.snake.direction.y, 20.0f) << "turned down";

    // A tap arrives as a press of the left button where the finger was.
    EXPECT_TRUE(DrawsPauseControl(PlayFrame(Finger(control.x, control.y))));
    PlayFrame(Tap(control));
    EXPECT_EQ(state.currentScreen, PAUSED);
    PlayFrame();
    EXPECT_FALSE(DrawsPauseControl(scripted::Frames().back())) << "the pause screen is bare";
}

}  // namespace
