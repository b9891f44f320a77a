// The one input state every backend feeds: what the game's queries answer
// after a given sequence of events.
#include "input_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "raylib.h"

namespace {

// Input state is global, so ResetInput runs before and after each test. Keys, pads, touches or an
// exit request left by one test cannot leak into the next.
class InputState : public ::testing::Test {
  protected:
    void SetUp() override { ResetInput(); }
    void TearDown() override { ResetInput(); }
};

// The queries pass raw numbers, not enum names: 80 is KEY_P, as the letter table below pairs 80
// with 'p'. A second down in the same frame, like an auto-repeat, does not undo the press.
// EndInputFrame clears the press but keeps the key down until its key-up.
TEST_F(InputState, AKeyIsPressedInTheFrameItWentDownAndDownUntilItsKeyUp) {
    FeedKeyDown(KEY_P);
    FeedKeyDown(KEY_P);  // auto-repeat
    EXPECT_TRUE(IsKeyPressed(80));
    EXPECT_TRUE(IsKeyDown(80));
    EndInputFrame();
    FeedKeyDown(KEY_P);  // still held: not a new press
    EXPECT_FALSE(IsKeyPressed(80));
    EXPECT_TRUE(IsKeyDown(80));
    FeedKeyUp(KEY_P);
    EXPECT_FALSE(IsKeyDown(80));
    FeedKeyDown(KEY_P);
    EXPECT_TRUE(IsKeyPressed(80)) << "a key let go and struck again is a new press";
}

// A down and an up in one frame keep the press but not the down state. Button 0 is the left
// button, so button 1 stays unpressed. The press still lasts only until EndInputFrame.
TEST_F(InputState, ATapWithinOneFrameIsAPressButNotHeld) {
    FeedKeyDown(KEY_UP);
    FeedKeyUp(KEY_UP);
    FeedMouseButtonDown(MOUSE_BUTTON_LEFT);
    FeedMouseButtonUp(MOUSE_BUTTON_LEFT);
    EXPECT_TRUE(IsKeyPressed(265));
    EXPECT_FALSE(IsKeyDown(265));
    EXPECT_TRUE(IsMouseButtonPressed(0));
    EXPECT_FALSE(IsMouseButtonPressed(1));
    EndInputFrame();
    EXPECT_FALSE(IsKeyPressed(265));
    EXPECT_FALSE(IsMouseButtonPressed(0));
}

TEST_F(InputState, CodesOutsideTheTablesAreIgnoredAndNeverReported) {
    for (int code : {-1, 0, 512, 100000}) {
        FeedKeyDown(code);
        FeedMouseButtonDown(code == 0 ? 3 : code);
        FeedGamepadConnected(code == 0 ? 4 : code);
        EXPECT_FALSE(IsKeyPressed(code)) << code;
        EXPECT_FALSE(IsKeyDown(code)) << code;
        EXPECT_FALSE(IsMouseButtonPressed(code)) << code;
        EXPECT_FALSE(IsGamepadAvailable(code)) << code;
    }
    EXPECT_FALSE(IsMouseButtonPressed(3));
    EXPECT_FALSE(IsGamepadAvailable(4));
}

// The exit request outlives EndInputFrame and is cleared only by ResetInput. SetExitKey(KEY_NULL)
// turns the exit key off, so Escape then counts as an ordinary press. Any key, here Q, can be made
// the exit key.
TEST_F(InputState, TheExitKeyClosesUntilTheWindowOpensAgain) {
    FeedKeyDown(KEY_ESCAPE);
    EndInputFrame();
    EXPECT_TRUE(WasExitKeyPressed()) << "the request outlives the frame";
    ResetInput();
    EXPECT_FALSE(WasExitKeyPressed());
    SetExitKey(KEY_NULL);
    FeedKeyDown(KEY_ESCAPE);
    EXPECT_FALSE(WasExitKeyPressed()) << "no exit key: Escape is a key like any other";
    EXPECT_TRUE(IsKeyPressed(KEY_ESCAPE));
    SetExitKey(KEY_Q);
    FeedKeyDown(KEY_Q);
    EXPECT_TRUE(WasExitKeyPressed());
}

TEST_F(InputState, AGamepadAnswersOnlyWhilePluggedIn) {
    EXPECT_FALSE(IsGamepadAvailable(0));
    FeedGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);  // before it is plugged in
    EXPECT_FALSE(IsGamepadButtonDown(0, 7));
    FeedGamepadConnected(1);
    FeedGamepadButtonDown(1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    FeedGamepadAxis(1, GAMEPAD_AXIS_LEFT_X, -0.5f);
    EXPECT_FALSE(IsGamepadAvailable(0));
    EXPECT_TRUE(IsGamepadAvailable(1));
    EXPECT_TRUE(IsGamepadButtonPressed(1, 7));
    EXPECT_TRUE(IsGamepadButtonDown(1, 7));
    EXPECT_FALSE(IsGamepadButtonDown(0, 7));
    EXPECT_EQ(GetGamepadAxisMovement(1, 0), -0.5f);
    EndInputFrame();
    EXPECT_FALSE(IsGamepadButtonPressed(1, 7));
    EXPECT_TRUE(IsGamepadButtonDown(1, 7));
    FeedGamepadDisconnected(1);
    EXPECT_FALSE(IsGamepadAvailable(1));
    EXPECT_FALSE(IsGamepadButtonDown(1, 7));
    EXPECT_EQ(GetGamepadAxisMovement(1, 0), 0.0f);
    FeedGamepadConnected(1);
    EXPECT_FALSE(IsGamepadButtonDown(1, 7)) << "a pad plugged in again starts with nothing held";
}

// Stick axes are clamped to -1..1 and triggers to 0..1, so -0.5 on a trigger reads 0. A NaN reads
// 0. Axis 6, never fed, also reads 0.
TEST_F(InputState, AxesAreHeldWithinTheirRanges) {
    FeedGamepadConnected(0);
    const struct {
        int axis;
        float fed;
        float read;
    } table[] = {
        {GAMEPAD_AXIS_LEFT_X, 1.5f, 1.0f},        {GAMEPAD_AXIS_LEFT_Y, -7.0f, -1.0f},
        {GAMEPAD_AXIS_RIGHT_X, 0.25f, 0.25f},     {GAMEPAD_AXIS_LEFT_TRIGGER, -0.5f, 0.0f},
        {GAMEPAD_AXIS_RIGHT_TRIGGER, 2.0f, 1.0f}, {GAMEPAD_AXIS_RIGHT_Y, std::nanf(""), 0.0f},
    };
    for (const auto &entry : table) {
        FeedGamepadAxis(0, entry.axis, entry.fed);
        EXPECT_EQ(GetGamepadAxisMovement(0, entry.axis), entry.read) << "axis " << entry.axis;
    }
    EXPECT_EQ(GetGamepadAxisMovement(0, 6), 0.0f);
}

// Points are kept in start order, and a move updates a point in place, so index 1 (id 71) reads x
// 35. Ending id 70 shifts the rest down: id 71 moves to index 0 and id 72 to index 1. An index
// past the count reads a zero vector. Ids never started are ignored. Twenty more starts on top of
// the two remaining points stop at 10.
TEST_F(InputState, TouchPointsAreListedOldestFirstAndLeaveWhenTheyEnd) {
    FeedTouchStart(70, Vector2{10, 20});
    FeedTouchStart(71, Vector2{30, 40});
    FeedTouchStart(72, Vector2{50, 60});
    FeedTouchMove(71, Vector2{35, 45});
    ASSERT_EQ(GetTouchPointCount(), 3);
    EXPECT_EQ(GetTouchPosition(1).x, 35.0f);
    FeedTouchEnd(70);
    ASSERT_EQ(GetTouchPointCount(), 2);
    EXPECT_EQ(GetTouchPosition(0).y, 45.0f);
    EXPECT_EQ(GetTouchPosition(1).x, 50.0f);
    EXPECT_EQ(GetTouchPosition(2).x, 0.0f) << "past the last point";
    FeedTouchEnd(99);  // never started
    FeedTouchMove(99, Vector2{1, 1});
    EXPECT_EQ(GetTouchPointCount(), 2);
    for (long long id = 0; id < 20; id++) {
        FeedTouchStart(id, Vector2{1, 1});
    }
    EXPECT_EQ(GetTouchPointCount(), 10) << "points past the limit are ignored";
}

// ReleaseAllInput clears down states, axes and touches but keeps this frame's presses and the
// pad's connection. After EndInputFrame, the left button counts as up, so feeding it down again is
// a fresh press.
TEST_F(InputState, LosingTheFocusLetsGoOfEverythingHeldButKeepsThisFramesPresses) {
    FeedKeyDown(KEY_LEFT_SHIFT);
    FeedMouseButtonDown(MOUSE_BUTTON_LEFT);
    FeedGamepadConnected(0);
    FeedGamepadButtonDown(0, GAMEPAD_BUTTON_MIDDLE_RIGHT);
    FeedGamepadAxis(0, GAMEPAD_AXIS_LEFT_Y, 1.0f);
    FeedTouchStart(1, Vector2{5, 5});
    ReleaseAllInput();
    EXPECT_FALSE(IsKeyDown(340));
    EXPECT_TRUE(IsKeyPressed(340));
    EXPECT_FALSE(IsGamepadButtonDown(0, 15));
    EXPECT_EQ(GetGamepadAxisMovement(0, 1), 0.0f);
    EXPECT_TRUE(IsGamepadAvailable(0)) << "the pad is still plugged in";
    EXPECT_EQ(GetTouchPointCount(), 0);
    EndInputFrame();
    FeedMouseButtonDown(MOUSE_BUTTON_LEFT);
    EXPECT_TRUE(IsMouseButtonPressed(0)) << "the button let go should press again";
}

// The list both layers translate from: where the keys sit in USB usage
// numbers (SDL's scancodes), their names in the browser, and the letters.
TEST_F(InputState, TheKeyListFindsEachGameKeyWhereItSitsOrByItsLetter) {
    const struct {
        int key;
        int usbUsage;
        const char *browserCode;
    } positions[] = {
        {48, 0x27, "Digit0"},      {49, 0x1E, "Digit1"},     {50, 0x1F, "Digit2"},
        {51, 0x20, "Digit3"},      {52, 0x21, "Digit4"},     {87, 0x1A, "KeyW"},
        {65, 0x04, "KeyA"},        {83, 0x16, "KeyS"},       {68, 0x07, "KeyD"},
        {265, 0x52, "ArrowUp"},    {264, 0x51, "ArrowDown"}, {263, 0x50, "ArrowLeft"},
        {262, 0x4F, "ArrowRight"}, {257, 0x28, "Enter"},     {335, 0x58, "NumpadEnter"},
        {32, 0x2C, "Space"},       {258, 0x2B, "Tab"},       {256, 0x29, "Escape"},
        {300, 0x44, "F11"},        {340, 0xE1, "ShiftLeft"}, {344, 0xE5, "ShiftRight"},
        {342, 0xE2, "AltLeft"},    {346, 0xE6, "AltRight"},
    };
    const struct {
        int key;
        char letter;
    } letters[] = {{80, 'p'}, {82, 'r'}, {77, 'm'}, {78, 'n'}, {81, 'q'}};
    std::set<int> listed;
    for (const GameKey &gameKey : GameKeys()) {
        EXPECT_TRUE(listed.insert(gameKey.key).second) << "listed twice: " << gameKey.key;
    }
    EXPECT_EQ(listed.size(), std::size(positions) + std::size(letters));
    for (const auto &entry : positions) {
        EXPECT_EQ(GameKeyAtPosition(entry.usbUsage), entry.key) << entry.browserCode;
        bool named = false;
        for (const GameKey &gameKey : GameKeys()) {
            // Letter-only entries may have no browserCode, so the null check comes before strcmp.
            // Every position key must carry its browser name.
            named = named || (gameKey.key == entry.key && gameKey.browserCode != nullptr &&
                              std::strcmp(gameKey.browserCode, entry.browserCode) == 0);
        }
        EXPECT_TRUE(named) << entry.browserCode;
    }
    for (const auto &entry : letters) {
        EXPECT_EQ(GameKeyForLetter(entry.letter), entry.key) << entry.letter;
        // 'p' - 'a' + 'A' gives 'P', so the upper-case letter must map to the same key.
        EXPECT_EQ(GameKeyForLetter(entry.letter - 'a' + 'A'), entry.key) << entry.letter;
    }
    // Usage numbers missing from the table, including 0, must give KEY_NULL.
    for (int other : {0, 0x05, 0x13, 0x3A, 0xE0}) {
        EXPECT_EQ(GameKeyAtPosition(other), KEY_NULL) << other;
    }
    // Only the five listed letters map. 'a' and 'w' have key positions but no letter entry.
    // Digits, space, negative and large values give KEY_NULL.
    for (int other : {0, int{'a'}, int{'w'}, int{'1'}, int{' '}, 200, -5, 0x40000052}) {
        EXPECT_EQ(GameKeyForLetter(other), KEY_NULL) << other;
    }
}

}  // namespace
