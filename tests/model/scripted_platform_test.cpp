// The scripted platform itself: the game's scenario tests trust it to play
// frames back and to record exactly what the game did.
#include "scripted_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ScriptedPlatformTest : public ::testing::Test {
  protected:
    // Each test starts with an empty frame queue, no recorded events and recording switched on.
    void SetUp() override { scripted::ResetPlatform(); }
};

TEST_F(ScriptedPlatformTest, EachCloseCheckConsumesOneFrameAndAnEmptyQueueCloses) {
    // The first frame presses P and lasts half a second.
    scripted::FrameInput first;
    first.keys = {KEY_P};
    first.frameTime = 0.5f;
    scripted::QueueFrame(first);
    // Two more frames with default input follow, then a frame that asks to close.
    scripted::QueueFrames(2);
    scripted::QueueClose();

    // Each WindowShouldClose call moves on to the next queued frame. Input queries then answer
    // from that frame until the next call.
    EXPECT_FALSE(WindowShouldClose());
    EXPECT_TRUE(IsKeyPressed(KEY_P));
    EXPECT_FALSE(IsKeyPressed(KEY_M));
    EXPECT_EQ(GetFrameTime(), 0.5f);

    EXPECT_FALSE(WindowShouldClose());
    EXPECT_FALSE(IsKeyPressed(KEY_P)) << "a key is pressed only in its own frame";
    // A default frame reports a sixtieth of a second.
    EXPECT_EQ(GetFrameTime(), scripted::SIXTIETH_OF_A_SECOND);

    // The second default frame.
    EXPECT_FALSE(WindowShouldClose());
    EXPECT_TRUE(WindowShouldClose()) << "the queued close";
    EXPECT_TRUE(WindowShouldClose()) << "nothing left to play";
    // All five calls are logged, including the two that returned true.
    EXPECT_EQ(scripted::Events(), std::vector<std::string>(5, "WindowShouldClose"));
}

TEST_F(ScriptedPlatformTest, TheLeftButtonIsTheClickAndOtherButtonsAreListed) {
    scripted::FrameInput input;
    // click stands for the left button.
    input.click = true;
    input.mouse = {120, 340};
    // SetCurrentInput sets the input that the queries answer from, with no close check in between.
    scripted::SetCurrentInput(input);
    EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_RIGHT));
    EXPECT_EQ(GetMousePosition().x, 120.0f);
    EXPECT_EQ(GetMousePosition().y, 340.0f);

    // Clearing click releases the left button, even though mouseButtons lists other pressed
    // buttons.
    input.click = false;
    input.mouseButtons = {MOUSE_BUTTON_RIGHT};
    scripted::SetCurrentInput(input);
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_RIGHT));
}

// Held keys, gamepads and touches reach the game through the same queries as
// on the real layers, frame after frame.
TEST_F(ScriptedPlatformTest, HeldKeysGamepadsAndTouchesPlayBackFrameByFrame) {
    scripted::FrameInput first;
    // A key in keysHeld is down for this frame. A press is also reported because it was not held
    // in the frame before.
    first.keysHeld = {KEY_LEFT_SHIFT};
    // Pad 1 is listed with one button pressed. Pads are looked up by their gamepad field, not by
    // their place in the list.
    first.gamepads = {{.gamepad = 1, .buttons = {GAMEPAD_BUTTON_RIGHT_FACE_DOWN}}};
    // Axes are indexed by axis number.
    first.gamepads[0].axes[GAMEPAD_AXIS_LEFT_X] = -1.0f;
    first.touches = {{100, 200}, {300, 400}};
    scripted::FrameInput second;
    second.keysHeld = {KEY_LEFT_SHIFT};
    // The key is listed both as held and as pressed. The keys entry reports a press even though
    // the key was also held in the frame before.
    second.keys = {KEY_LEFT_SHIFT};  // let go and struck again
    // buttonsHeld keeps the button down with no new press. No axis is set, so all axes read 0.
    second.gamepads = {{.gamepad = 1, .buttonsHeld = {GAMEPAD_BUTTON_RIGHT_FACE_DOWN}}};
    second.touches = {{110, 210}};
    scripted::QueueFrame(first);
    scripted::QueueFrame(second);
    // Third frame: shift is still held, with no pad and no touches. The fourth frame holds
    // nothing.
    scripted::QueueFrame({.keysHeld = {KEY_LEFT_SHIFT}});
    scripted::QueueFrame({});

    ASSERT_FALSE(WindowShouldClose());
    EXPECT_TRUE(IsKeyPressed(KEY_LEFT_SHIFT)) << "a key held from nothing went down";
    EXPECT_TRUE(IsKeyDown(KEY_LEFT_SHIFT));
    // Only listed pads are available, and pad 0 is not listed.
    EXPECT_FALSE(IsGamepadAvailable(0));
    EXPECT_TRUE(IsGamepadAvailable(1));
    EXPECT_TRUE(IsGamepadButtonPressed(1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    EXPECT_EQ(GetGamepadAxisMovement(1, GAMEPAD_AXIS_LEFT_X), -1.0f);
    ASSERT_EQ(GetTouchPointCount(), 2);
    EXPECT_EQ(GetTouchPosition(1).y, 400.0f);

    ASSERT_FALSE(WindowShouldClose());
    EXPECT_TRUE(IsKeyPressed(KEY_LEFT_SHIFT));
    EXPECT_FALSE(IsGamepadButtonPressed(1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    EXPECT_TRUE(IsGamepadButtonDown(1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    // An axis that is not set in a frame reads 0, so the -1 from the first frame does not carry
    // over.
    EXPECT_EQ(GetGamepadAxisMovement(1, GAMEPAD_AXIS_LEFT_X), 0.0f);
    ASSERT_EQ(GetTouchPointCount(), 1);
    EXPECT_EQ(GetTouchPosition(0).x, 110.0f);

    ASSERT_FALSE(WindowShouldClose());
    EXPECT_FALSE(IsKeyPressed(KEY_LEFT_SHIFT)) << "held on: no new press";
    EXPECT_TRUE(IsKeyDown(KEY_LEFT_SHIFT));
    EXPECT_FALSE(IsGamepadAvailable(1)) << "a pad no longer listed is unplugged";
    EXPECT_EQ(GetTouchPointCount(), 0);

    ASSERT_FALSE(WindowShouldClose());
    // Shift is no longer listed, so it is up.
    EXPECT_FALSE(IsKeyDown(KEY_LEFT_SHIFT));
}

TEST_F(ScriptedPlatformTest, TheExitKeyClosesTheWindowAsOnTheRealLayers) {
    // Escape is pressed in the first frame, with three more frames queued behind it.
    scripted::QueueFrame({.keys = {KEY_ESCAPE}});
    scripted::QueueFrames(3);
    // The close check that plays Escape's frame already returns true, because the exit key is
    // checked in the same call that moves to the frame.
    EXPECT_TRUE(WindowShouldClose());
    EXPECT_TRUE(WindowShouldClose()) << "the request stays";
    // The queue is cleared first. Setting KEY_NULL afterwards turns off the exit key, so Escape
    // becomes an ordinary press.
    scripted::ResetPlatform();
    SetExitKey(KEY_NULL);
    scripted::QueueFrame({.keys = {KEY_ESCAPE}});
    EXPECT_FALSE(WindowShouldClose());
    EXPECT_TRUE(IsKeyPressed(KEY_ESCAPE));
}

TEST_F(ScriptedPlatformTest, DrawsLandInTheFrameBegunLastWithTextMeasuredByTheFont) {
    // Each BeginDrawing opens a new recorded frame. Draw calls until EndDrawing go into it.
    BeginDrawing();
    ClearBackground(RAYWHITE);
    EndDrawing();
    BeginDrawing();
    DrawRectangleV({20, 40}, {20, 20}, GREEN);
    DrawText("Score: 42", 10, 70, 20, PURPLE);
    EndDrawing();

    const auto &frames = scripted::Frames();
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(frames[0].draws.size(), 1u);
    EXPECT_EQ(frames[0].draws[0].kind, scripted::DrawKind::Clear);
    ASSERT_EQ(frames[1].draws.size(), 2u);
    EXPECT_EQ(frames[1].draws[0].kind, scripted::DrawKind::RectangleV);
    EXPECT_EQ(frames[1].draws[0].rect.y, 40.0f);
    EXPECT_EQ(frames[1].draws[0].rect.width, 20.0f);

    // FindText looks up a text draw by its exact string.
    const scripted::DrawCall *text = scripted::FindText(frames[1], "Score: 42");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->rect.x, 10.0f);
    EXPECT_EQ(text->rect.y, 70.0f);
    // A text draw's width is MeasureText at its font size, and its height is the font size.
    EXPECT_EQ(text->rect.width, static_cast<float>(MeasureText("Score: 42", 20)));
    EXPECT_GT(text->rect.width, 0.0f);
    EXPECT_EQ(text->rect.height, 20.0f);
    EXPECT_EQ(text->fontSize, 20);
    // TextsOf lists only text draws, so the rectangle is left out.
    EXPECT_EQ(scripted::TextsOf(frames[1]).size(), 1u);
    EXPECT_EQ(scripted::FindText(frames[1], "Score: 4"), nullptr) << "whole texts only";
}

TEST_F(ScriptedPlatformTest, DrawingOutsideAFrameIsKeptInAFrameOfItsOwn) {
    // A draw with no open frame is kept in a frame created for it. The PlaySound that follows goes
    // into that same frame.
    DrawRectangleRec({0, 0, 10, 10}, RED);
    PlaySound(Sound{});

    ASSERT_EQ(scripted::Frames().size(), 1u);
    EXPECT_EQ(scripted::Frames()[0].draws.size(), 1u);
    EXPECT_EQ(scripted::Frames()[0].soundsPlayed.size(), 1u);
}

TEST_F(ScriptedPlatformTest, TexturesAreNumberedAndAMissingOneIsEmptyButStillLogged) {
    // Skull.png is treated as absent. The map gets its own size, and every other texture uses the
    // default.
    scripted::SetMissingFiles({"Skull.png"});
    scripted::SetTextureSize("map/level1map.png", 1000, 1000);

    const Texture2D apple = LoadTexture("apple.png");
    const Texture2D skull = LoadTexture("Skull.png");
    const Texture2D map = LoadTexture("map/level1map.png");

    // Each file that is found gets the next id, counting from 1. A missing file gets id 0 and uses
    // up no number, so the map gets 2.
    EXPECT_EQ(apple.id, 1u);
    // A texture with no size set is 40 wide.
    EXPECT_EQ(apple.width, 40);
    EXPECT_EQ(skull.id, 0u);
    EXPECT_EQ(map.id, 2u);
    EXPECT_EQ(map.width, 1000);
    EXPECT_EQ(scripted::TexturePath(2), "map/level1map.png");
    EXPECT_EQ(scripted::TexturePath(0), "");
    // The missing texture still counts as a live resource.
    EXPECT_EQ(scripted::LiveResourceCount(), 3);

    BeginDrawing();
    // The empty texture can still be drawn. Its record keeps id 0 and also the file name it was
    // loaded from.
    DrawTexturePro(skull, {0, 0, 0, 0}, {100, 100, 40, 40}, {0, 0}, 0, WHITE);
    DrawTexturePro(apple, {0, 0, 40, 40}, {200, 100, 40, 40}, {0, 0}, 0, WHITE);
    EndDrawing();
    EXPECT_EQ(scripted::Frames()[0].draws[0].textureId, 0u);
    EXPECT_EQ(scripted::Frames()[0].draws[0].texturePath, "Skull.png");
    EXPECT_EQ(scripted::Frames()[0].draws[1].texturePath, "apple.png");

    UnloadTexture(apple);
    UnloadTexture(skull);
    UnloadTexture(map);
    // Every unload lowers the live count, including the unload of the empty texture.
    EXPECT_EQ(scripted::LiveResourceCount(), 0);
    // The lifecycle log lists loads and unloads by file name, in call order.
    EXPECT_EQ(
        scripted::LifecycleEvents(),
        (std::vector<std::string>{"LoadTexture apple.png", "LoadTexture Skull.png",
                                  "LoadTexture map/level1map.png", "UnloadTexture apple.png",
                                  "UnloadTexture Skull.png", "UnloadTexture map/level1map.png"}));
}

TEST_F(ScriptedPlatformTest, SoundsAreLoggedAndRecordedByFileNameEvenWhenMissing) {
    // One sound and the music stream are treated as missing.
    scripted::SetMissingFiles({"soundeffect/gameover.mp3", "soundeffect/loop.mp3"});
    InitAudioDevice();
    const Sound bite = LoadSound("soundeffect/cartoonbite.mp3");
    const Sound over = LoadSound("soundeffect/gameover.mp3");
    const Music music = LoadMusicStream("soundeffect/loop.mp3");
    SetSoundVolume(bite, 2.0f);
    SetSoundVolume(over, 4.5f);
    PlayMusicStream(music);

    // A sound that was found has a buffer. A missing sound has none, and a missing music stream
    // has no context data.
    EXPECT_NE(bite.stream.buffer, nullptr);
    EXPECT_EQ(over.stream.buffer, nullptr);
    EXPECT_EQ(music.ctxData, nullptr);
    // The missing stream reports that it is not playing, even after PlayMusicStream.
    EXPECT_FALSE(IsMusicStreamPlaying(music));

    BeginDrawing();
    // All three calls happen inside one frame. Only the PlaySound calls go into soundsPlayed, and
    // the missing sound is listed too.
    UpdateMusicStream(music);
    PlaySound(bite);
    PlaySound(over);
    EndDrawing();
    ASSERT_EQ(scripted::Frames().size(), 1u);
    EXPECT_EQ(
        scripted::Frames()[0].soundsPlayed,
        (std::vector<std::string>{"soundeffect/cartoonbite.mp3", "soundeffect/gameover.mp3"}));

    UnloadSound(bite);
    UnloadSound(over);
    UnloadMusicStream(music);
    CloseAudioDevice();
    EXPECT_EQ(scripted::LiveResourceCount(), 0);
    // The lifecycle log shows volumes as printed numbers (2 and 4.5) and includes PlayMusicStream.
    // PlaySound and UpdateMusicStream appear only in the general event log checked below.
    EXPECT_EQ(
        scripted::LifecycleEvents(),
        (std::vector<std::string>{
            "InitAudioDevice", "LoadSound soundeffect/cartoonbite.mp3",
            "LoadSound soundeffect/gameover.mp3", "LoadMusicStream soundeffect/loop.mp3",
            "SetSoundVolume soundeffect/cartoonbite.mp3 2",
            "SetSoundVolume soundeffect/gameover.mp3 4.5", "PlayMusicStream soundeffect/loop.mp3",
            "UnloadSound soundeffect/cartoonbite.mp3", "UnloadSound soundeffect/gameover.mp3",
            "UnloadMusicStream soundeffect/loop.mp3", "CloseAudioDevice"}));
    const std::vector<std::string> &events = scripted::Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "PlaySound soundeffect/gameover.mp3"),
              events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "UpdateMusicStream soundeffect/loop.mp3"),
              events.end());
}

TEST_F(ScriptedPlatformTest, QueuedRandomValuesComeFirstThenRandDrawsWithinBounds) {
    // Queued values are returned in order, one per call.
    scripted::QueueRandomValues({7, 99});

    EXPECT_EQ(GetRandomValue(0, 48), 7);
    // A queued value is returned even when it lies outside the requested bounds, so a test can
    // force any result.
    EXPECT_EQ(GetRandomValue(0, 2), 99) << "queued values are returned as given";
    // Once the queue is empty, results come from rand and stay within the inclusive bounds.
    for (int i = 0; i < 200; i++) {
        const int value = GetRandomValue(3, 5);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 5);
    }

    // Every call is recorded with its bounds and result, whether the value was queued or drawn.
    const auto &calls = scripted::RandomCalls();
    ASSERT_EQ(calls.size(), 202u);
    EXPECT_EQ(calls[0].max, 48);
    EXPECT_EQ(calls[1].result, 99);
    EXPECT_EQ(calls[2].min, 3);
    EXPECT_EQ(calls[2].max, 5);
}

TEST_F(ScriptedPlatformTest, WithRecordingOffDrawsAreCountedButNothingIsKept) {
    // Both loads happen before recording is switched off, so they are logged and count as live.
    const Texture2D apple = LoadTexture("apple.png");
    const Sound bite = LoadSound("bite.mp3");
    scripted::SetRecording(false);
    // Events recorded so far; nothing after this point may add to them.
    const size_t eventsBefore = scripted::Events().size();

    WindowShouldClose();
    BeginDrawing();
    ClearBackground(RAYWHITE);
    DrawText("Score: 1", 10, 10, 20, PURPLE);
    DrawTexturePro(apple, {0, 0, 40, 40}, {0, 0, 40, 40}, {0, 0}, 0, WHITE);
    PlaySound(bite);
    GetRandomValue(0, 48);
    EndDrawing();
    UnloadTexture(apple);

    // Three draw calls are counted: clear, text and texture. The close check, PlaySound and
    // GetRandomValue do not count.
    EXPECT_EQ(scripted::DrawCallCount(), 3);
    EXPECT_TRUE(scripted::Frames().empty());
    EXPECT_EQ(scripted::Events().size(), eventsBefore);
    EXPECT_TRUE(scripted::RandomCalls().empty());
    // Two resources were loaded. The texture unload still lowers the count from 2 to 1 while
    // recording is off.
    EXPECT_EQ(scripted::LiveResourceCount(), 1) << "the unload still counts";

    scripted::ResetPlatform();
    BeginDrawing();
    ClearBackground(RAYWHITE);
    EndDrawing();
    EXPECT_EQ(scripted::Frames().size(), 1u) << "reset switches recording back on";
    EXPECT_EQ(scripted::DrawCallCount(), 1);
}

TEST_F(ScriptedPlatformTest, ResetForgetsEverything) {
    // A window, queued frames and values, a missing file, a custom size and a recorded frame are
    // all set up so the reset has something to clear.
    InitWindow(1000, 1000, "Coilrush");
    scripted::QueueFrames(3);
    scripted::QueueRandomValues({1});
    scripted::SetMissingFiles({"apple.png"});
    scripted::SetTextureSize("pineapple.png", 7, 7);
    LoadTexture("pineapple.png");
    BeginDrawing();
    EndDrawing();

    scripted::ResetPlatform();

    EXPECT_TRUE(scripted::Events().empty());
    EXPECT_TRUE(scripted::Frames().empty());
    EXPECT_EQ(scripted::LiveResourceCount(), 0);
    // No frames are left in the queue, so the very first check closes.
    EXPECT_TRUE(WindowShouldClose()) << "the queued frames are gone";
    // The missing-files list is cleared.
    EXPECT_NE(LoadTexture("apple.png").id, 0u) << "every file is present again";
    // The custom size is cleared, so the default 40 applies again.
    EXPECT_EQ(LoadTexture("pineapple.png").width, 40);
    // The queued 1 is gone, so the bounds 0 to 0 give 0 from the fallback draw.
    GetRandomValue(0, 0);
    ASSERT_EQ(scripted::RandomCalls().size(), 1u);
    EXPECT_EQ(scripted::RandomCalls()[0].result, 0);
}

}  // namespace
