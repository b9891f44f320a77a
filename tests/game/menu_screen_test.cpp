// The level menu: title, buttons that light up only when unlocked, locks,
// best score and the click that starts a level.
#include <algorithm>

#include "game_fixture.h"

namespace {

using MenuTest = GameTest;

// Centres of the four level buttons, indexed by level minus one and 60 apart in y. The dead-click
// cases below at y 495 and y 670 fall in the gap after button 1 and below button 4.
const Vector2 kButtonCentres[] = {{500, 465}, {500, 525}, {500, 585}, {500, 645}};

TEST_F(MenuTest, TitleIsCentredWithMeasureTextAndTheTextsStandWhereTheyBelong) {
    StartGame(123);

    const RecordedFrame &frame = PlayFrame();

    const DrawCall *title = scripted::FindText(frame, "ZK COILRUSH");
    ASSERT_NE(title, nullptr);
    // The title is centred in a 1000-wide window. The subtraction and halving are integer maths
    // before the cast, so an odd leftover rounds down: a width of 411 gives (1000 - 411) / 2 =
    // 294.
    EXPECT_EQ(title->rect.x, static_cast<float>((1000 - MeasureText("ZK COILRUSH", 50)) / 2));
    EXPECT_EQ(title->rect.y, 320.0f);
    EXPECT_EQ(title->fontSize, 50);
    EXPECT_TRUE(SameColor(title->color, DARKGREEN));
    const DrawCall *prompt = scripted::FindText(frame, "Choose a Level:");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->rect.x, 400.0f);
    EXPECT_EQ(prompt->rect.y, 380.0f);
    const DrawCall *best = scripted::FindText(frame, "High Score: 123");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->rect.x, 420.0f);
    EXPECT_EQ(best->rect.y, 690.0f);
    EXPECT_EQ(best->fontSize, 25);
    EXPECT_TRUE(SameColor(best->color, DARKBLUE));
    // The button label ends with a space, and the search uses that exact string. Its y of 635 is
    // 10 above button 4's centre at 645.
    const DrawCall *label = scripted::FindText(frame, "Level 4 ");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rect.x, 430.0f);
    EXPECT_EQ(label->rect.y, 635.0f);
}

// One row of the unlock table: a best score and how many levels, counted from level 1, it opens.
struct LockCase {
    int bestScore;
    int unlockedLevels;  // levels 1..n are open
};

TEST_F(MenuTest, LocksAndHoverColoursFollowTheBestScore) {
    const Color hover[] = {RED, GREEN, PURPLE, BLUE};
    // Pairs on either side of 100, 300 and 500 show that each threshold is inclusive: 99 opens one
    // level, 100 opens two.
    const LockCase cases[] = {{0, 1}, {99, 1}, {100, 2}, {299, 2}, {300, 3}, {499, 3}, {500, 4}};
    for (const LockCase &c : cases) {
        SCOPED_TRACE(c.bestScore);
        // highScore is set both before and after StartGame, so the menu frames see c.bestScore
        // whatever StartGame does to it.
        highScore = c.bestScore;
        StartGame();
        highScore = c.bestScore;
        for (int level = 1; level <= 4; level++) {
            SCOPED_TRACE(level);
            const bool unlocked = level <= c.unlockedLevels;
            FrameInput hoverInput;
            // The pointer rests on one button per frame, one level after another.
            hoverInput.mouse = kButtonCentres[level - 1];
            const RecordedFrame &frame = PlayFrame(hoverInput);

            // The four button faces are the frame's only RectangleRec draws, in level order.
            const std::vector<DrawCall> faces = CallsOfKind(frame, DrawKind::RectangleRec);
            ASSERT_EQ(faces.size(), 4u);
            for (int other = 1; other <= 4; other++) {
                // Only the hovered button is lit, and only if it is unlocked. A locked button
                // stays LIGHTGRAY even under the pointer.
                const bool lit = other == level && unlocked;
                EXPECT_TRUE(SameColor(faces[other - 1].color, lit ? hover[other - 1] : LIGHTGRAY))
                    << "button " << other;
            }
            const DrawCall *label = scripted::FindText(frame, TextFormat("Level %d ", level));
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(SameColor(label->color, unlocked ? BLACK : GRAY));
        }
        // Locks are counted in the last frame of the case only. A best of 150 opens two levels and
        // leaves two "LOCKED" texts.
        size_t locks = 0;
        for (const DrawCall &text : scripted::TextsOf(scripted::Frames().back())) {
            if (text.text == "LOCKED") {
                locks++;
                EXPECT_EQ(text.rect.x, 520.0f);
                EXPECT_TRUE(SameColor(text.color, GRAY));
            }
        }
        EXPECT_EQ(locks, static_cast<size_t>(4 - c.unlockedLevels));
        // Each case tears the game and the platform down, so the next StartGame opens a fresh
        // window.
        ShutDown(state, assets);
        started = false;
        scripted::ResetPlatform();
    }
}

// Best 150 opens level 2. Clicking its centre switches state in the same frame, but that frame
// still draws the menu. The level's HUD appears only in the following frame.
TEST_F(MenuTest, AClickOnAnUnlockedButtonStartsThatLevelFromTheNextFrame) {
    StartGame(150);
    FrameInput click;
    click.mouse = kButtonCentres[1];
    click.click = true;

    const RecordedFrame &frame = PlayFrame(click);

    EXPECT_NE(scripted::FindText(frame, "Choose a Level:"), nullptr);
    EXPECT_EQ(state.currentScreen, PLAYING);
    EXPECT_EQ(state.level, 2);
    // The level-2 move interval, compared as an exact float.
    EXPECT_EQ(state.moveInterval, 0.055555556f);
    EXPECT_NE(scripted::FindText(PlayFrame(), "Level: 2"), nullptr);
}

struct DeadClickCase {
    const char *name;
    Vector2 mouse;
    bool click;
};

TEST_F(MenuTest, ClicksOutsideUnlockedButtonsAndHeldButtonsStartNothing) {
    // With best 150, levels 3 and 4 are locked. x 399 is just left of the buttons and x 600 shows
    // the right edge is excluded. The last case has the pointer on an open button with no click.
    const DeadClickCase cases[] = {
        {"gap between buttons 1 and 2", {500, 495}, true},
        {"just below button 4", {500, 670}, true},
        {"beside button 1", {399, 465}, true},
        {"right edge is outside", {600, 465}, true},
        {"locked level 3", kButtonCentres[2], true},
        {"locked level 4", kButtonCentres[3], true},
        {"button held, not pressed", kButtonCentres[0], false},
    };
    // One game serves every case, because none may leave the menu. A level of 0 means no level was
    // chosen.
    StartGame(150);
    for (const DeadClickCase &c : cases) {
        SCOPED_TRACE(c.name);
        FrameInput input;
        input.mouse = c.mouse;
        input.click = c.click;
        PlayFrame(input);
        EXPECT_EQ(state.currentScreen, MENU);
        EXPECT_EQ(state.level, 0);
    }
}

// The level whose button face is lit in a menu frame, 0 when none is; fails
// the test when a face is neither LIGHTGRAY nor its own hover colour.
int LitLevel(const RecordedFrame &frame) {
    // Hover colours by button index; they match the lock test's table.
    const Color hover[] = {RED, GREEN, PURPLE, BLUE};
    const std::vector<DrawCall> faces = CallsOfKind(frame, DrawKind::RectangleRec);
    EXPECT_EQ(faces.size(), 4u);
    int lit = 0;
    // The i < 4 bound keeps hover[i] in range when EXPECT_EQ has only recorded a wrong face count
    // without stopping.
    for (size_t i = 0; i < faces.size() && i < 4; i++) {
        if (SameColor(faces[i].color, hover[i])) {
            // A second hover-coloured face fails the test; lit then becomes the later button.
            EXPECT_EQ(lit, 0) << "two buttons lit";
            lit = static_cast<int>(i) + 1;
        } else {
            EXPECT_TRUE(SameColor(faces[i].color, LIGHTGRAY)) << "button " << i + 1;
        }
    }
    return lit;
}

struct MenuKeysCase {
    const char *name;
    int bestScore;
    std::vector<std::vector<int>> frames;  // keys per frame
    std::vector<int> heldShift;            // frames (by index) with Shift held
    int lit;                               // the lit level in the last frame
    int started;                           // the level started, 0 for none
};

// The highlight cycles only through unlocked levels and wraps both ways. With best 150, down twice
// goes 1, 2, 1; with best 300, up from 1 goes to 3. Digit keys start a level directly without
// moving the highlight, so lit stays 1. In the Shift+Tab case, Tab goes 1 to 2 and Tab again 2 to
// 3. The third frame has Shift held, so it goes back from 3 to 2.
TEST_F(MenuTest, KeysMoveTheHighlightOverUnlockedLevelsAndStartALevel) {
    const MenuKeysCase cases[] = {
        {"the highlight starts on level 1", 500, {{}}, {}, 1, 0},
        {"Return starts level 1", 0, {{KEY_ENTER}}, {}, 1, 1},
        {"down passes locked levels", 0, {{KEY_DOWN}}, {}, 1, 0},
        {"down, down", 300, {{KEY_DOWN}, {KEY_DOWN}}, {}, 3, 0},
        {"down round past the last open level", 150, {{KEY_DOWN}, {KEY_DOWN}}, {}, 1, 0},
        {"up round to the last open level", 300, {{KEY_UP}}, {}, 3, 0},
        {"Tab, Tab, Tab", 500, {{KEY_TAB}, {KEY_TAB}, {KEY_TAB}}, {}, 4, 0},
        {"Shift+Tab goes back", 500, {{KEY_TAB}, {KEY_TAB}, {KEY_TAB}}, {2}, 2, 0},
        {"S moves down as the arrow does", 500, {{KEY_S}}, {}, 2, 0},
        {"Space starts the highlighted level",
         300,
         {{KEY_DOWN}, {KEY_DOWN}, {KEY_SPACE}},
         {},
         3,
         3},
        {"keypad Enter starts it too", 150, {{KEY_DOWN}, {KEY_KP_ENTER}}, {}, 2, 2},
        {"2 starts level 2 at once", 150, {{KEY_TWO}}, {}, 1, 2},
        {"4 while locked does nothing", 300, {{KEY_FOUR}}, {}, 1, 0},
        {"4 once open starts it", 500, {{KEY_FOUR}}, {}, 1, 4},
        {"1 starts level 1", 0, {{KEY_ONE}}, {}, 1, 1},
    };
    for (const MenuKeysCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The platform is reset and any highscore.txt left by an earlier case is removed before
        // the game starts with this case's best.
        scripted::ResetPlatform();
        std::filesystem::remove(workDir / "highscore.txt");
        StartGame(c.bestScore);
        // Holds a copy of the final frame, because PlayFrame's result is reassigned on every pass.
        RecordedFrame last;
        for (size_t i = 0; i < c.frames.size(); i++) {
            FrameInput input;
            input.keys = c.frames[i];
            // Shift is held only in the frames whose indices appear in heldShift.
            if (std::find(c.heldShift.begin(), c.heldShift.end(), static_cast<int>(i)) !=
                c.heldShift.end()) {
                input.keysHeld = {KEY_LEFT_SHIFT};
            }
            last = PlayFrame(input);
        }
        EXPECT_EQ(LitLevel(last), c.lit);
        EXPECT_EQ(state.currentScreen, c.started != 0 ? PLAYING : MENU);
        EXPECT_EQ(state.level, c.started);
        ShutDown(state, assets);
        started = false;
    }
}

TEST_F(MenuTest, TheMouseLightsWhatItIsOnAndTakesTheHighlightAlong) {
    // A window opened under a resting pointer reports (0, 0) until it learns
    // where the pointer is: that first report, even over a button, leaves
    // the highlight on level 1.
    StartGame(300);
    EXPECT_EQ(LitLevel(PlayFrame()), 1);
    FrameInput resting;
    resting.mouse = kButtonCentres[3];
    EXPECT_EQ(LitLevel(PlayFrame(resting)), 1);
    EXPECT_EQ(LitLevel(PlayFrame(resting)), 1);
    // The platform is reset so that the second half begins in a new window, where the pointer is
    // reported again.
    ShutDown(state, assets);
    started = false;
    scripted::ResetPlatform();

    StartGame(300);
    FrameInput input;
    // The default input's pointer is the window's first report and does not move the highlight.
    EXPECT_EQ(LitLevel(PlayFrame(input)), 1);
    input.mouse = {100, 900};
    EXPECT_EQ(LitLevel(PlayFrame(input)), 1) << "the pointer turning up is no move";
    input.mouse = {200, 800};
    EXPECT_EQ(LitLevel(PlayFrame(input)), 1) << "a move over empty space leaves the highlight";

    input.mouse = kButtonCentres[2];
    EXPECT_EQ(LitLevel(PlayFrame(input)), 3) << "moved onto level 3";
    input.mouse = {100, 100};
    EXPECT_EQ(LitLevel(PlayFrame(input)), 0) << "off the buttons nothing is lit, as before";
    input.mouse = kButtonCentres[3];
    EXPECT_EQ(LitLevel(PlayFrame(input)), 0) << "locked level 4 never lights";
    EXPECT_EQ(LitLevel(PlayFrame(input)), 0) << "the mouse at rest still leads";

    // The highlight continues from level 3, where the pointer last lit it, not from the unlit
    // state. Up then gives level 2, and Enter starts it.
    input.keys = {KEY_UP};
    EXPECT_EQ(LitLevel(PlayFrame(input)), 2) << "from level 3, where the mouse left it";
    input.keys = {KEY_ENTER};
    PlayFrame(input);
    EXPECT_EQ(state.currentScreen, PLAYING);
    EXPECT_EQ(state.level, 2);
}

// The top-left corner (400, 440) is inside button 1. Together with the excluded x 600 above, this
// shows the hit area includes its top-left edge but not its right edge. With no best score, level
// 1 is open.
TEST_F(MenuTest, TheTopLeftCornerOfAButtonCounts) {
    StartGame();
    FrameInput click;
    click.mouse = {400, 440};
    click.click = true;
    PlayFrame(click);
    EXPECT_EQ(state.level, 1);
}

}  // namespace
