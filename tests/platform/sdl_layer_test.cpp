// The SDL2 layer on SDL's headless "dummy" video driver: what ends up in the
// frame, how input is latched, and how missing files and a missing sound card
// are survived.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform_common.h"
#include "raylib.h"
#include "sdl_platform.h"
#include "sdl_test_support.h"

namespace {

namespace fs = std::filesystem;

// Both window sides use this value; the size checks and the scan widths below depend on it.
constexpr int WINDOW_SIZE = 400;
// The colour SetUp clears to, and so the colour any pixel nothing was drawn on must show.
constexpr Color PAPER = {245, 245, 245, 255};

// All four channels count, alpha included.
bool SameColor(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Failure text such as "(245, 245, 245, 255)".
std::string Describe(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

// Assumes four bytes per pixel in R, G, B, A order and rows of exactly width pixels, which the
// format check in the first test confirms; nothing checks bounds.
Color PixelAt(const Image &image, int x, int y) {
    const auto *bytes = static_cast<const unsigned char *>(image.data) + (y * image.width + x) * 4;
    return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

// The pixel is read again for the failure text, so the image argument can be evaluated more than
// once; with Screen() as the argument, a failure reads the frame back twice.
#define EXPECT_PIXEL(image, x, y, color)                                                \
    EXPECT_TRUE(SameColor(PixelAt(image, x, y), color))                                 \
        << "pixel (" << (x) << ", " << (y) << ") is " << Describe(PixelAt(image, x, y)) \
        << ", expected " << Describe(color)

// A scratch directory, emptied when the test ends.
class ScratchDirectory {
  public:
    // The performance counter in the name keeps two fixtures' directories apart; the throwing
    // create_directories stops the test if the folder cannot be made.
    ScratchDirectory() {
        path_ = fs::temp_directory_path() /
                ("coilrush_sdl_test_" + std::to_string(SDL_GetPerformanceCounter()));
        fs::create_directories(path_);
    }
    // The error_code form keeps a failed removal from throwing out of the destructor.
    ~ScratchDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // Only builds the path; nothing is created.
    std::string File(const std::string &name) const { return (path_ / name).string(); }
    const fs::path &Path() const { return path_; }

  private:
    fs::path path_;
};

// Polls until the condition holds or a generous deadline passes (a busy
// machine can hold the audio thread back for seconds); says whether it held.
template <typename Condition>
bool WaitUntil(Condition condition) {
    // Polls every 5 ms and gives up after more than 20000 ms; the condition is checked before the
    // first wait, so one that already holds returns at once.
    constexpr Uint64 DEADLINE_MS = 20000;
    const Uint64 start = SDL_GetTicks64();
    while (!condition()) {
        if (SDL_GetTicks64() - start > DEADLINE_MS) {
            return false;
        }
        SDL_Delay(5);
    }
    return true;
}

// Low byte first; 44100 with four bytes is written as 0x44, 0xAC, 0x00, 0x00.
void WriteLittleEndian(std::FILE *file, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        std::fputc(static_cast<int>(value >> (8 * i) & 0xffu), file);
    }
}

// A 16-bit stereo 44.1 kHz PCM WAV with a quiet tone.
void WriteWav(const std::string &path, double seconds) {
    // Truncated to whole frames: 0.25 seconds gives 11025 frames, and at four bytes per frame (two
    // channels of 16 bits) 44100 data bytes.
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * 44100);
    const std::uint32_t dataBytes = frames * 4;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    // An ASSERT in a void helper returns from the helper only; the calling test carries on.
    ASSERT_NE(file, nullptr);
    std::fputs("RIFF", file);
    // The RIFF size counts everything after this field: 36 header bytes plus the data, so 0.25
    // seconds gives 44136.
    WriteLittleEndian(file, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", file);
    WriteLittleEndian(file, 16, 4);
    WriteLittleEndian(file, 1, 2);  // PCM
    WriteLittleEndian(file, 2, 2);
    WriteLittleEndian(file, 44100, 4);
    // Byte rate is the sample rate times four bytes per frame, and the block size below is those
    // same four bytes.
    WriteLittleEndian(file, 44100 * 4, 4);
    WriteLittleEndian(file, 4, 2);
    WriteLittleEndian(file, 16, 2);
    std::fputs("data", file);
    WriteLittleEndian(file, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // An amplitude of 1000 keeps the tone quiet; the cast to uint16 keeps the two's-complement
        // bits, and the same sample goes to left and right.
        const auto sample = static_cast<std::int16_t>(1000.0 * std::sin(i * 0.06));
        WriteLittleEndian(file, static_cast<std::uint16_t>(sample), 2);
        WriteLittleEndian(file, static_cast<std::uint16_t>(sample), 2);
    }
    std::fclose(file);
}

// Ends the frame opened by SetUp or by the previous call and opens the next; input pushed before
// the call shows in the queries made after it.
void NextFrame() {
    EndDrawing();
    BeginDrawing();
}

class SdlLayer : public ::testing::Test {
  protected:
    // The audio driver is unset so every test starts from the same choice, whatever an earlier
    // test in this process left set.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Left to SDL, so a machine without a sound card takes the fallback.
        unsetenv("SDL_AUDIODRIVER");
        InitWindow(WINDOW_SIZE, WINDOW_SIZE, "Coilrush test");
        // A window that failed to open asks to close, so this doubles as the check that InitWindow
        // worked.
        ASSERT_FALSE(WindowShouldClose());
        BeginDrawing();
        ClearBackground(PAPER);
    }
    void TearDown() override { CloseWindow(); }

    // The image is kept and freed by the destructor, so callers must not unload it themselves.
    Image Screen() {
        Image image = LoadImageFromScreen();
        images_.push_back(image);
        return image;
    }

    ~SdlLayer() override {
        for (const Image &image : images_) {
            UnloadImage(image);
        }
    }

    // Destroyed with the fixture, so each test's files go when it ends.
    ScratchDirectory scratch;

  private:
    std::vector<Image> images_;
};

TEST_F(SdlLayer, ClearBackgroundFillsTheWholeFrame) {
    const Image screen = Screen();
    ASSERT_EQ(screen.width, WINDOW_SIZE);
    ASSERT_EQ(screen.height, WINDOW_SIZE);
    // The format check confirms that PixelAt's four-byte layout holds.
    EXPECT_EQ(screen.format, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    EXPECT_PIXEL(screen, 0, 0, PAPER);
    EXPECT_PIXEL(screen, WINDOW_SIZE - 1, WINDOW_SIZE - 1, PAPER);
    EXPECT_PIXEL(screen, 123, 321, PAPER);
}

TEST_F(SdlLayer, RectanglesCoverExactlyTheirPixels) {
    // {10, 20, 30, 40} covers x 10 to 39 and y 20 to 59, so x 40 and y 60 below are the first
    // pixels outside.
    DrawRectangleRec(Rectangle{10, 20, 30, 40}, RED);
    DrawRectangleV(Vector2{100, 100}, Vector2{20, 20}, DARKGREEN);
    const Image screen = Screen();
    EXPECT_PIXEL(screen, 10, 20, RED);
    EXPECT_PIXEL(screen, 39, 59, RED);
    EXPECT_PIXEL(screen, 9, 20, PAPER);
    EXPECT_PIXEL(screen, 40, 20, PAPER);
    EXPECT_PIXEL(screen, 10, 19, PAPER);
    EXPECT_PIXEL(screen, 10, 60, PAPER);
    EXPECT_PIXEL(screen, 100, 100, DARKGREEN);
    EXPECT_PIXEL(screen, 119, 119, DARKGREEN);
    EXPECT_PIXEL(screen, 120, 119, PAPER);
    EXPECT_PIXEL(screen, 119, 120, PAPER);
}

TEST_F(SdlLayer, TranslucentColoursBlendOverWhatIsThere) {
    ClearBackground(WHITE);
    // Black at alpha 128 over white gives about 255 × (1 − 128 / 255) = 127; the tolerance of 2
    // allows for rounding, and r equal to g shows the channels blend alike.
    DrawRectangleRec(Rectangle{0, 0, 10, 10}, Color{0, 0, 0, 128});
    const Color blended = PixelAt(Screen(), 5, 5);
    EXPECT_NEAR(blended.r, 127, 2);
    EXPECT_EQ(blended.r, blended.g);
}

TEST_F(SdlLayer, APictureIsStretchedOverItsDestinationWithoutSmoothing) {
    const Color topLeft = {255, 0, 0, 255};
    const Color topRight = {0, 255, 0, 255};
    const Color bottomLeft = {0, 0, 255, 255};
    const Color bottomRight = {255, 255, 0, 255};
    const std::string path = scratch.File("quad.png");
    WritePng(path, 2, 2, {topLeft, topRight, bottomLeft, bottomRight});
    const Texture2D texture = LoadTexture(path.c_str());
    ASSERT_NE(texture.id, 0u);
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 2);

    // A 2 × 2 picture onto 40 × 60 makes each texel 20 wide and 30 tall; sampling on both sides of
    // each block edge (29/30, 49/50) would catch any blending between neighbours.
    DrawTexturePro(texture, Rectangle{0, 0, 2, 2}, Rectangle{10, 20, 40, 60}, Vector2{0, 0}, 0.0f,
                   WHITE);
    const Image screen = Screen();
    // Each source pixel becomes a sharp 20 x 30 block.
    EXPECT_PIXEL(screen, 10, 20, topLeft);
    EXPECT_PIXEL(screen, 29, 49, topLeft);
    EXPECT_PIXEL(screen, 30, 20, topRight);
    EXPECT_PIXEL(screen, 49, 49, topRight);
    EXPECT_PIXEL(screen, 10, 50, bottomLeft);
    EXPECT_PIXEL(screen, 29, 79, bottomLeft);
    EXPECT_PIXEL(screen, 30, 50, bottomRight);
    EXPECT_PIXEL(screen, 49, 79, bottomRight);
    EXPECT_PIXEL(screen, 9, 20, PAPER);
    EXPECT_PIXEL(screen, 50, 20, PAPER);
    EXPECT_PIXEL(screen, 10, 80, PAPER);
    UnloadTexture(texture);
}

TEST_F(SdlLayer, TheTintMultipliesThePicture) {
    const std::string path = scratch.File("white.png");
    // White times the tint gives the tint exactly, so the drawn colour must equal PURPLE.
    WritePng(path, 1, 1, {WHITE});
    const Texture2D texture = LoadTexture(path.c_str());
    DrawTexturePro(texture, Rectangle{0, 0, 1, 1}, Rectangle{0, 0, 10, 10}, Vector2{0, 0}, 0.0f,
                   PURPLE);
    EXPECT_PIXEL(Screen(), 5, 5, PURPLE);
    UnloadTexture(texture);
}

// So that nothing on the board goes invisible, a picture that cannot be
// loaded is drawn as a magenta and black checkerboard of four by four squares.
TEST_F(SdlLayer, MissingOrBrokenPicturesLoadAsACheckerboardPlaceholder) {
    // A text file under a .png name stands for a broken picture.
    const std::string broken = scratch.File("broken.png");
    std::FILE *file = std::fopen(broken.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("not a picture", file);
    std::fclose(file);

    const Color magenta = MAGENTA;
    const Color black = BLACK;
    // Over 400 × 400 the four-by-four board has 100-pixel squares; (50, 50) is square (0, 0),
    // (150, 50) is (1, 0), (150, 150) is (1, 1) and (350, 250) is (3, 2), magenta where column
    // plus row is even.
    for (const std::string &path : {scratch.File("missing.png"), broken}) {
        const Texture2D texture = LoadTexture(path.c_str());
        EXPECT_NE(texture.id, 0u) << path;
        ClearBackground(PAPER);
        DrawTexturePro(
            texture,
            Rectangle{0, 0, static_cast<float>(texture.width), static_cast<float>(texture.height)},
            Rectangle{0, 0, 400, 400}, Vector2{0, 0}, 0.0f, WHITE);
        // The texture is unloaded before the frame is read, and what was already drawn is expected
        // to stay.
        UnloadTexture(texture);
        const Image screen = Screen();
        EXPECT_PIXEL(screen, 50, 50, magenta) << path;
        EXPECT_PIXEL(screen, 150, 50, black) << path;
        EXPECT_PIXEL(screen, 150, 150, magenta) << path;
        EXPECT_PIXEL(screen, 350, 250, black) << path;
    }
}

TEST_F(SdlLayer, TextureIdsStaySmallAcrossLoadsAndUnloads) {
    const std::string path = scratch.File("dot.png");
    WritePng(path, 1, 1, {RED});
    const Texture2D first = LoadTexture(path.c_str());
    const Texture2D second = LoadTexture(path.c_str());
    EXPECT_NE(first.id, second.id);
    UnloadTexture(first);
    // After unloading the same id twice, the next load is expected to reuse that id while second
    // keeps its own picture.
    UnloadTexture(first);  // a second unload is harmless
    const Texture2D third = LoadTexture(path.c_str());
    EXPECT_EQ(third.id, first.id);
    // The texture still loaded under `second` is unaffected.
    DrawTexturePro(second, Rectangle{0, 0, 1, 1}, Rectangle{0, 0, 4, 4}, Vector2{0, 0}, 0.0f,
                   WHITE);
    EXPECT_PIXEL(Screen(), 1, 1, RED);
    UnloadTexture(second);
    UnloadTexture(third);
}

struct TextCase {
    const char *text;
    int fontSize;
};

// Combines the fixture's window with the text cases given below.
class DrawnText : public SdlLayer, public ::testing::WithParamInterface<TextCase> {};

// The menu centres its title with MeasureText; the drawn ink must span
// exactly that width from the given x.
TEST_P(DrawnText, InkSpansExactlyTheMeasuredWidth) {
    const TextCase c = GetParam();
    const int x = 20;
    const int y = 30;
    ClearBackground(WHITE);
    DrawText(c.text, x, y, c.fontSize, DARKBLUE);
    const Image screen = Screen();
    // left starts beyond the window and right below zero, so any ink moves them; with no ink at
    // all both expectations fail.
    int left = WINDOW_SIZE;
    int right = -1;
    // Rows y to y + fontSize − 1 are scanned across the full width; any pixel not white must be
    // exactly DARKBLUE, which rules out smoothed edges, and the ASSERT stops at the first stray
    // colour.
    for (int row = y; row < y + c.fontSize; ++row) {
        for (int column = 0; column < WINDOW_SIZE; ++column) {
            const Color pixel = PixelAt(screen, column, row);
            if (SameColor(pixel, WHITE)) {
                continue;
            }
            ASSERT_TRUE(SameColor(pixel, DARKBLUE)) << "stray colour " << Describe(pixel);
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    EXPECT_EQ(left, x);
    // Width counts pixels starting at x, so a measured width of 60 puts the last inked column at x
    // + 59 = 79.
    EXPECT_EQ(right, x + MeasureText(c.text, c.fontSize) - 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DrawnText,
                         ::testing::Values(TextCase{"ZK COILRUSH", 10}, TextCase{"ZK COILRUSH", 25},
                                           TextCase{"ZK COILRUSH", 30},
                                           TextCase{"Your Score: 40", 20}),
                         [](const ::testing::TestParamInfo<TextCase> &param) {
                             // gtest names allow only letters, digits and underscores, so others
                             // become "_"; "Your Score: 40" at 20 gives "Your_Score__40_size20".
                             std::string name;
                             for (const char *c = param.param.text; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name + "_size" + std::to_string(param.param.fontSize);
                         });

TEST_F(SdlLayer, ATappedKeyIsPressedInExactlyOneFrame) {
    TapKey(SDLK_p);  // down and up arrive in the same poll
    // The press shows in the frame right after the tap; the following frame must not show it
    // again.
    NextFrame();
    EXPECT_TRUE(IsKeyPressed(KEY_P));
    EXPECT_FALSE(IsKeyPressed(KEY_R));
    NextFrame();
    EXPECT_FALSE(IsKeyPressed(KEY_P));
}

TEST_F(SdlLayer, KeyRepeatsOfAHeldKeyAreNotPresses) {
    PushKey(SDL_KEYDOWN, SDLK_UP);
    NextFrame();
    EXPECT_TRUE(IsKeyPressed(KEY_UP));
    // Two more key-downs with no key-up between them must not count as new presses.
    PushKey(SDL_KEYDOWN, SDLK_UP, 1);
    PushKey(SDL_KEYDOWN, SDLK_UP, 1);
    NextFrame();
    EXPECT_FALSE(IsKeyPressed(KEY_UP));
}

// Keys that steer or choose are found where they sit, whatever the layout
// types there; the letters that name what they do by the letter typed.
TEST_F(SdlLayer, TheGamesKeysArriveUnderRaylibsNumbersAndOthersAreIgnored) {
    // position is the scancode, typed the keycode, and raylibKeys lists raylib numbers such as 87
    // for KEY_W and 262 for KEY_RIGHT; steering keys follow the position (AZERTY Z at W gives 87),
    // action letters the typed letter (AZERTY M at ; gives 77), and AZERTY Q at A gives both 65
    // and 81.
    const struct {
        const char *what;
        SDL_Scancode position;
        SDL_Keycode typed;
        std::vector<int> raylibKeys;  // empty: the game does not read it
    } table[] = {
        {"US P", SDL_SCANCODE_P, SDLK_p, {80}},
        {"US M", SDL_SCANCODE_M, SDLK_m, {77}},
        {"US R", SDL_SCANCODE_R, SDLK_r, {82}},
        {"US N", SDL_SCANCODE_N, SDLK_n, {78}},
        {"US Q", SDL_SCANCODE_Q, SDLK_q, {81}},
        {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, {262}},
        {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, {263}},
        {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, {264}},
        {"up", SDL_SCANCODE_UP, SDLK_UP, {265}},
        {"US W", SDL_SCANCODE_W, SDLK_w, {87}},
        {"US S", SDL_SCANCODE_S, SDLK_s, {83}},
        {"US D", SDL_SCANCODE_D, SDLK_d, {68}},
        {"AZERTY Z (at W)", SDL_SCANCODE_W, SDLK_z, {87}},
        {"AZERTY Q (at A)", SDL_SCANCODE_A, SDLK_q, {65, 81}},
        {"AZERTY A (at Q)", SDL_SCANCODE_Q, SDLK_a, {}},
        {"AZERTY , (at M)", SDL_SCANCODE_M, SDLK_COMMA, {}},
        {"AZERTY M (at ;)", SDL_SCANCODE_SEMICOLON, SDLK_m, {77}},
        {"QWERTZ Z (at Y)", SDL_SCANCODE_Y, SDLK_z, {}},
        {"AZERTY & (at 1)", SDL_SCANCODE_1, SDLK_AMPERSAND, {49}},
        {"2", SDL_SCANCODE_2, SDLK_2, {50}},
        {"3", SDL_SCANCODE_3, SDLK_3, {51}},
        {"4", SDL_SCANCODE_4, SDLK_4, {52}},
        {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, {257}},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, {335}},
        {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, {32}},
        {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, {258}},
        {"F11", SDL_SCANCODE_F11, SDLK_F11, {300}},
        {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, {340}},
        {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, {344}},
        {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, {342}},
        {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, {346}},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, {}},
        {"5", SDL_SCANCODE_5, SDLK_5, {}},
        {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, {}},
    };
    for (const auto &entry : table) {
        // Down and up arrive in the same frame, so each listed key must be pressed but no longer
        // held.
        PushKeyAt(SDL_KEYDOWN, entry.position, entry.typed);
        PushKeyAt(SDL_KEYUP, entry.position, entry.typed);
        NextFrame();
        // 512 reaches past every number in the table, so any key reported besides the listed ones
        // also fails.
        for (int key = 0; key < 512; key++) {
            const bool expected = std::find(entry.raylibKeys.begin(), entry.raylibKeys.end(),
                                            key) != entry.raylibKeys.end();
            EXPECT_EQ(IsKeyPressed(key), expected) << entry.what << " reported as " << key;
            EXPECT_FALSE(IsKeyDown(key)) << entry.what << " still held as " << key;
        }
    }
    // None of these keys, Q included, may ask to close; only Escape does, as a later test checks.
    EXPECT_FALSE(WindowShouldClose());
}

TEST_F(SdlLayer, AHeldKeyIsDownUntilItsKeyUpAndPressedOnlyWhenItWentDown) {
    PushKey(SDL_KEYDOWN, SDLK_UP);
    NextFrame();
    EXPECT_TRUE(IsKeyDown(KEY_UP));
    EXPECT_TRUE(IsKeyPressed(KEY_UP));
    PushKey(SDL_KEYDOWN, SDLK_UP, 1);
    NextFrame();
    EXPECT_TRUE(IsKeyDown(KEY_UP));
    EXPECT_FALSE(IsKeyPressed(KEY_UP));
    // The key-up clears down, and pressed stays false because no new key-down came.
    PushKey(SDL_KEYUP, SDLK_UP);
    NextFrame();
    EXPECT_FALSE(IsKeyDown(KEY_UP));
    EXPECT_FALSE(IsKeyPressed(KEY_UP));
}

// The key-up goes to whichever window has the focus then.
TEST_F(SdlLayer, LosingTheFocusLetsGoOfHeldKeys) {
    PushKey(SDL_KEYDOWN, SDLK_LSHIFT);
    NextFrame();
    ASSERT_TRUE(IsKeyDown(KEY_LEFT_SHIFT));
    // The event carries the window's ID so the layer takes it as its own window's focus loss;
    // SDL_PushEvent returns 1 when the event was queued.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    event.window.windowID = SDL_GetWindowID(sdlplatform::Platform().video.window);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    NextFrame();
    EXPECT_FALSE(IsKeyDown(KEY_LEFT_SHIFT));
    // Once the focus loss has let the key go, a new key-down counts as a fresh press.
    PushKey(SDL_KEYDOWN, SDLK_LSHIFT);
    NextFrame();
    EXPECT_TRUE(IsKeyPressed(KEY_LEFT_SHIFT)) << "the key should press again after the focus";
}

// Thousands of clicks and mouse moves between two frames: each frame reads
// a bounded share of them and ends, and every key press among them reaches
// the game in order, none lost.
TEST_F(SdlLayer, AFloodOfEventsCannotHoldAFrameNorLoseAKeyPress) {
    // keys and raylibKeys are parallel arrays in the same order.
    const SDL_Keycode keys[] = {SDLK_UP, SDLK_p, SDLK_LEFT, SDLK_m, SDLK_DOWN, SDLK_r};
    const int raylibKeys[] = {KEY_UP, KEY_P, KEY_LEFT, KEY_M, KEY_DOWN, KEY_R};
    // Before each key come 1500 mouse motions and 1500 left-button taps, 9000 of each across the
    // six keys.
    constexpr int CLICKS_BETWEEN_KEYS = 1500;
    for (SDL_Keycode key : keys) {
        for (int click = 0; click < CLICKS_BETWEEN_KEYS; click++) {
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.x = click % 400;
            motion.motion.y = click % 300;
            ASSERT_EQ(SDL_PushEvent(&motion), 1);
            TapLeftButton();
        }
        TapKey(key);
    }
    std::vector<int> seen;
    int frames = 0;
    int framesWithClicks = 0;
    // Far more frames than the events can need, so a lost key shows as a
    // missing key, not as a hang.
    while (seen.size() < std::size(raylibKeys) && frames < 2000) {
        NextFrame();
        frames++;
        // Counts the frames that report a click, to show the clicks spread over more than one
        // frame.
        framesWithClicks += IsMouseButtonPressed(MOUSE_BUTTON_LEFT) ? 1 : 0;
        for (int key : raylibKeys) {
            if (IsKeyPressed(key)) {
                seen.push_back(key);
            }
        }
        // SDL_PeepEvents with a null array and SDL_PEEKEVENT only counts queued events without
        // removing them; a count above zero shows the first frame ended with events still waiting.
        if (frames == 1) {
            EXPECT_GT(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0)
                << "the first frame read every event before it ended";
        }
    }
    // Comparing whole vectors checks order, count and that no key came twice.
    EXPECT_EQ(seen, std::vector<int>(std::begin(raylibKeys), std::end(raylibKeys)));
    EXPECT_GT(framesWithClicks, 1) << "the clicks should spread over several frames";
    EXPECT_FALSE(WindowShouldClose());
}

TEST_F(SdlLayer, EscapeAsksTheWindowToClose) {
    TapKey(SDLK_ESCAPE);
    NextFrame();
    // Escape is expected both as a press the game can read and as a close request.
    EXPECT_TRUE(IsKeyPressed(KEY_ESCAPE));
    EXPECT_TRUE(WindowShouldClose());
}

TEST_F(SdlLayer, TheCloseButtonAsksTheWindowToClose) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    // The ID must be this window's for the close event to count.
    event.window.windowID = SDL_GetWindowID(sdlplatform::Platform().video.window);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    NextFrame();
    EXPECT_TRUE(WindowShouldClose());
}

TEST_F(SdlLayer, AQuitRequestAsksTheWindowToClose) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    NextFrame();
    EXPECT_TRUE(WindowShouldClose());
}

TEST_F(SdlLayer, AClickIsPressedInExactlyOneFrame) {
    TapLeftButton();
    NextFrame();
    EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_RIGHT));
    NextFrame();
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
}

TEST_F(SdlLayer, TakeScreenshotWritesThePngOfTheFrame) {
    DrawRectangleRec(Rectangle{0, 0, 50, 50}, MAROON);
    const std::string path = scratch.File("shot.png");
    TakeScreenshot(path.c_str());
    // SDL_image reads the file back; the surface's pixel format is whatever the loader chose, so
    // the pixel below is read through it.
    SDL_Surface *shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, WINDOW_SIZE);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_LockSurface(shot);
    // Pitch gives the row length in bytes, so (10, 10) lies at 10 rows of pitch plus 10 pixels of
    // BytesPerPixel.
    const auto *pixel = static_cast<const Uint8 *>(shot->pixels) + 10 * shot->pitch +
                        10 * shot->format->BytesPerPixel;
    Uint32 value = 0;
    // Only BytesPerPixel bytes are copied into the zeroed value, and SDL_GetRGB decodes them by
    // the surface's own format.
    std::memcpy(&value, pixel, shot->format->BytesPerPixel);
    SDL_GetRGB(value, shot->format, &r, &g, &b);
    SDL_UnlockSurface(shot);
    SDL_FreeSurface(shot);
    const Color maroon = MAROON;
    EXPECT_EQ(r, maroon.r);
    EXPECT_EQ(g, maroon.g);
    EXPECT_EQ(b, maroon.b);
}

// The game's own start-up and shutdown in a directory without its assets,
// on a machine without a sound card.
TEST_F(SdlLayer, AGameWithEveryAssetMissingRunsAndDrawsNothingBroken) {
    const fs::path previous = fs::current_path();
    // The empty scratch folder becomes the working folder so every relative asset name misses; the
    // old one is restored at the end.
    fs::current_path(scratch.Path());
    SetTargetFPS(60);
    InitAudioDeviceAndWait();
    EXPECT_TRUE(IsAudioDeviceReady());  // the silent fallback when there is no device
    // A missing sound gives a null buffer, and every later call with it, such as volumes 2 and 4,
    // must do no harm.
    Sound bite = LoadSound("soundeffect/cartoonbite.mp3");
    Sound gameOver = LoadSound("soundeffect/gameover.mp3");
    EXPECT_EQ(bite.stream.buffer, nullptr);
    SetSoundVolume(bite, 2.0f);
    SetSoundVolume(gameOver, 4.0f);
    Music music = LoadMusicStream("soundeffect/game-music-loop-7.mp3");
    EXPECT_EQ(music.ctxData, nullptr);
    PlayMusicStream(music);
    Texture2D apple = LoadTexture("apple.png");
    EXPECT_NE(apple.id, 0u) << "a missing picture is drawn as a placeholder";

    // Three frames as the game runs them; the last frame is left open so Screen reads it.
    for (int frame = 0; frame < 3; ++frame) {
        UpdateMusicStream(music);
        ClearBackground(PAPER);
        DrawTexturePro(apple, Rectangle{0, 0, 40, 40}, Rectangle{100, 100, 40, 40}, Vector2{0, 0},
                       0.0f, WHITE);
        PlaySound(bite);
        EXPECT_FALSE(IsSoundPlaying(bite));
        EXPECT_FALSE(IsMusicStreamPlaying(music));
        if (frame < 2) {
            NextFrame();
        }
    }
    const Color magenta = MAGENTA;
    // The destination cell is 100 to 139, so (105, 105) lies in its first square.
    EXPECT_PIXEL(Screen(), 105, 105, magenta);  // the placeholder's first square
    UnloadTexture(apple);
    UnloadSound(bite);
    UnloadSound(gameOver);
    UnloadMusicStream(music);
    CloseAudioDevice();
    EXPECT_FALSE(IsAudioDeviceReady());
    fs::current_path(previous);
}

TEST_F(SdlLayer, VolumesAboveOneAreFullLevelAndNegativeOnesSilence) {
    InitAudioDeviceAndWait();
    ASSERT_TRUE(IsAudioDeviceReady());
    const std::string path = scratch.File("tone.wav");
    WriteWav(path, 0.25);  // 44 KB: sound effects are taken up to 64 KiB
    Sound sound = LoadSound(path.c_str());
    ASSERT_NE(sound.stream.buffer, nullptr);
    // 0.25 × 44100 = 11025 frames.
    EXPECT_EQ(sound.frameCount, 11025u);
    // The chunk pointer is taken once; each SetSoundVolume must change this same chunk's volume.
    Mix_Chunk *chunk = sound.stream.buffer->chunk;
    const struct {
        float volume;
        int mixerVolume;
    } table[] = {{4.0f, MIX_MAX_VOLUME},
                 {2.0f, MIX_MAX_VOLUME},
                 {1.0f, MIX_MAX_VOLUME},
                 {0.5f, MIX_MAX_VOLUME / 2},
                 {0.0f, 0},
                 {-1.0f, 0},
                 {NAN, 0}};
    // A volume of -1 makes Mix_VolumeChunk only report; the rows expect 1 and above at full level,
    // 0.5 at half, and 0, negative values and NaN at zero.
    for (const auto &entry : table) {
        SetSoundVolume(sound, entry.volume);
        EXPECT_EQ(Mix_VolumeChunk(chunk, -1), entry.mixerVolume) << entry.volume;
    }
    PlaySound(sound);
    // The last volume set was NaN, which is zero, yet a sound at zero volume still counts as
    // playing.
    EXPECT_TRUE(IsSoundPlaying(sound));
    UnloadSound(sound);
    CloseAudioDevice();
}

// SDL's disk driver plays in real time into a file: a device that is heard,
// on any machine.
TEST_F(SdlLayer, PlayingTheMusicAgainDoesNotRestartIt) {
    // SDL's disk driver writes its output into the scratch folder; SDL_AUDIODRIVER is needed only
    // for the opening and is unset once the device is open.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", scratch.File("out.raw").c_str(), 1);
    InitAudioDeviceAndWait();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(IsAudioDeviceReady());
    ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    const std::string path = scratch.File("loop.wav");
    WriteWav(path, 3.0);
    Music music = LoadMusicStream(path.c_str());
    ASSERT_NE(music.ctxData, nullptr);
    EXPECT_TRUE(music.looping);
    PlayMusicStream(music);
    EXPECT_TRUE(IsMusicStreamPlaying(music));
    // ctxData is cast to the layer's rAudioBuffer to reach the mixer's music object.
    auto *mixMusic = static_cast<rAudioBuffer *>(music.ctxData)->music;
    // Waiting past 0.1 seconds makes a restart, which would reset the position toward 0, show as a
    // decrease below.
    ASSERT_TRUE(WaitUntil([&] { return Mix_GetMusicPosition(mixMusic) > 0.1; }))
        << "the mixer does not report a position for this stream";
    const double before = Mix_GetMusicPosition(mixMusic);
    PlayMusicStream(music);
    UpdateMusicStream(music);
    // The position may only have moved on since before the second play.
    EXPECT_GE(Mix_GetMusicPosition(mixMusic), before);
    UnloadMusicStream(music);
    CloseAudioDevice();
}

// Music nobody can hear is held still, so the mixer decodes nothing, while the
// game sees it playing as on a real device.
TEST_F(SdlLayer, OnTheSilentDriverTheMusicPlaysForTheGameButIsNotDecoded) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    InitAudioDeviceAndWait();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(IsAudioDeviceReady());
    const std::string path = scratch.File("loop.wav");
    WriteWav(path, 3.0);
    Music music = LoadMusicStream(path.c_str());
    ASSERT_NE(music.ctxData, nullptr);
    const std::string tickPath = scratch.File("tick.wav");
    // 0.1 seconds gives 4410 frames, short enough to finish well within WaitUntil's deadline.
    WriteWav(tickPath, 0.1);
    Sound tick = LoadSound(tickPath.c_str());
    ASSERT_NE(tick.stream.buffer, nullptr);
    PlayMusicStream(music);
    // A sound that has played to its end shows the mixer ran, music and all.
    PlaySound(tick);
    // A channel of 0 or more means the mixer gave the sound a channel.
    ASSERT_GE(tick.stream.buffer->channel, 0);
    // The sound can only finish if the mixer ran, so its end proves the mixer ran while the music
    // was playing.
    ASSERT_TRUE(WaitUntil([&] { return !IsSoundPlaying(tick); })) << "the mixer never ran";
    PlayMusicStream(music);
    UpdateMusicStream(music);
    EXPECT_TRUE(IsMusicStreamPlaying(music));
    // The game sees the music playing, yet Mix_PausedMusic reports it paused and its position
    // stays at 0, so nothing was decoded.
    EXPECT_EQ(Mix_PausedMusic(), 1);
    auto *mixMusic = static_cast<rAudioBuffer *>(music.ctxData)->music;
    EXPECT_EQ(Mix_GetMusicPosition(mixMusic), 0.0);
    UnloadSound(tick);
    UnloadMusicStream(music);
    CloseAudioDevice();
}

// A driver that does not exist stands for a machine where no audio at all
// can be opened: every call must still be harmless.
TEST_F(SdlLayer, WithAudioOffEveryAudioCallIsHarmless) {
    // No driver by this name exists, so opening fails and the device stays off.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    InitAudioDeviceAndWait();
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(IsAudioDeviceReady());
    const std::string path = scratch.File("tone.wav");
    WriteWav(path, 0.1);
    Sound sound = LoadSound(path.c_str());
    Music music = LoadMusicStream(path.c_str());
    EXPECT_EQ(sound.stream.buffer, nullptr);
    EXPECT_EQ(music.ctxData, nullptr);
    // Each call below is made on a null buffer or music and must do nothing harmful.
    SetSoundVolume(sound, 4.0f);
    PlaySound(sound);
    PlayMusicStream(music);
    UpdateMusicStream(music);
    EXPECT_FALSE(IsSoundPlaying(sound));
    EXPECT_FALSE(IsMusicStreamPlaying(music));
    UnloadSound(sound);
    UnloadMusicStream(music);
    CloseAudioDevice();
}

// Asked for before the device has opened, sounds and music wait for it: the
// volume set meanwhile holds and the music starts once it is open.
TEST_F(SdlLayer, SoundsAskedForWhileTheDeviceOpensPlayOnceItIsOpen) {
    // The variable stays set until WaitForAudioDevice returns, because opening continues after
    // InitAudioDevice returns and must still find it.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string tone = scratch.File("tone.wav");
    WriteWav(tone, 0.1);
    const std::string loop = scratch.File("loop.wav");
    WriteWav(loop, 3.0);
    InitAudioDevice();
    Sound sound = LoadSound(tone.c_str());
    // The volume set while the device opens must still be there after it opens: 0.5 gives
    // MIX_MAX_VOLUME / 2.
    SetSoundVolume(sound, 0.5f);
    Music music = LoadMusicStream(loop.c_str());
    PlayMusicStream(music);
    PlaySound(sound);  // not heard if the device is not open yet, and harmless
    ASSERT_TRUE(WaitForAudioDevice());
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(IsAudioDeviceReady());
    ASSERT_NE(sound.stream.buffer, nullptr);
    ASSERT_NE(sound.stream.buffer->chunk, nullptr);
    EXPECT_EQ(Mix_VolumeChunk(sound.stream.buffer->chunk, -1), MIX_MAX_VOLUME / 2);
    // The music asked for before the device was open is expected to play once it is open.
    EXPECT_TRUE(IsMusicStreamPlaying(music));
    PlaySound(sound);
    EXPECT_TRUE(IsSoundPlaying(sound));
    UnloadSound(sound);
    UnloadMusicStream(music);
    CloseAudioDevice();
    EXPECT_FALSE(IsAudioDeviceReady());
}

// The end of a PNG file that declares width x height pixels of 8-bit RGB
// with one tiny compressed block: a few dozen bytes, whatever it declares.
std::string DeclaredPng(std::uint32_t width, std::uint32_t height) {
    // Bitwise CRC-32 as PNG uses it: start at all ones, one reflected polynomial step per bit,
    // final inversion; 0u − (value & 1u) is all ones when the low bit is set and zero otherwise,
    // so the polynomial is XORed in without a branch.
    auto crc = [](const std::string &bytes) {
        std::uint32_t value = 0xFFFFFFFFu;
        for (unsigned char byte : bytes) {
            value ^= byte;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1u)));
            }
        }
        return value ^ 0xFFFFFFFFu;
    };
    // Four bytes, high byte first, as PNG stores lengths and sizes; 30000 becomes 0x00, 0x00,
    // 0x75, 0x30.
    auto bigEndian = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    // A chunk is the data length, the type, the data, then the CRC over type and data together.
    auto chunk = [&](const std::string &type, const std::string &data) {
        return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
               bigEndian(crc(type + data));
    };
    // Width and height, then the five remaining header bytes.
    const std::string header = bigEndian(width) + bigEndian(height) + std::string{8, 2, 0, 0, 0};
    const std::string tinyBlock = {
        0x78, 0x01, 0x01, 0x00, 0x00, static_cast<char>(0xFF), static_cast<char>(0xFF)};
    // Signature, header, data and end chunks come to 8 + 25 + 19 + 12 = 64 bytes whatever the
    // declared size, so a 30000 × 30000 declaration costs nothing on disk.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", tinyBlock) +
           chunk("IEND", "");
}

// Binary mode writes the bytes unchanged; a failed ASSERT returns from this helper only.
void WriteFile(const std::string &path, const std::string &bytes) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A picture that would fill the memory is refused before it is decoded and
// drawn as the placeholder, with its reason; so is one that is no PNG at
// all, though the decoder would take it.
TEST_F(SdlLayer, PicturesThatAreTooLargeOrNoPngGetThePlaceholderAndTheirReason) {
    const std::string huge = scratch.File("huge.png");
    // Declares 30000 × 30000, 900 million pixels, while the file stays 64 bytes.
    WriteFile(huge, DeclaredPng(30000, 30000));
    // A BMP saved under a .png name: the decoder would load it, but the expected reason is "not a
    // PNG".
    const std::string bmp = scratch.File("picture.png");
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(SDL_SaveBMP(surface, bmp.c_str()), 0);
    SDL_FreeSurface(surface);
    const struct {
        std::string path;
        const char *reason;
    } table[] = {
        {huge, "30000 x 30000"}, {bmp, "not a PNG"}, {scratch.Path().string(), "a folder"}};
    for (const auto &row : table) {
        // The error is cleared so the reason found comes from this load alone.
        SDL_ClearError();
        Texture2D texture = LoadTexture(row.path.c_str());
        EXPECT_EQ(texture.width, PLACEHOLDER_SIZE) << row.path;
        EXPECT_EQ(texture.height, PLACEHOLDER_SIZE) << row.path;
        EXPECT_NE(std::string(SDL_GetError()).find(row.reason), std::string::npos)
            << row.path << ": " << SDL_GetError();
        UnloadTexture(texture);
        // LoadImage on the same path is expected to give no pixels at all.
        const Image image = LoadImage(row.path.c_str());
        EXPECT_EQ(image.data, nullptr) << row.path;
    }
    WriteFile(huge, DeclaredPng(40, 40));  // the same file within the limits reaches the decoder
    SDL_ClearError();
    Texture2D texture = LoadTexture(huge.c_str());
    // The 40 × 40 declaration must not be reported as refused, whatever the decoder then makes of
    // its data.
    EXPECT_EQ(std::string(SDL_GetError()).find("refused"), std::string::npos) << SDL_GetError();
    UnloadTexture(texture);
}

// Sound files that would fill the memory or stop the game are refused
// without being read: a sparse gigabyte, a folder, a named pipe.
TEST_F(SdlLayer, SoundFilesThatAreTooLargeOrNoFilesStaySilent) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    InitAudioDeviceAndWait();
    unsetenv("SDL_AUDIODRIVER");
    const std::string huge = scratch.File("huge.mp3");
    // The empty file is extended to 1 << 30 = 1073741824 bytes by truncate, which stays sparse and
    // takes next to no disk.
    WriteFile(huge, "");
    ASSERT_EQ(truncate(huge.c_str(), 1LL << 30), 0);
    const std::string pipe = scratch.File("pipe.mp3");
    // Opening a FIFO for reading blocks until a writer appears, so it has to be refused before it
    // is opened.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = scratch.File("folder.mp3");
    fs::create_directory(folder);
    // Each path goes through both LoadSound and LoadMusicStream, and both must refuse it.
    for (const std::string &path : {huge, pipe, folder}) {
        const Sound sound = LoadSound(path.c_str());
        EXPECT_EQ(sound.stream.buffer, nullptr) << path;
        const Music music = LoadMusicStream(path.c_str());
        EXPECT_EQ(music.ctxData, nullptr) << path;
    }
    CloseAudioDevice();
}

// A display smaller than the window: the window opens scaled down, and both
// drawing and the mouse stay in the game's own coordinates.
TEST(SdlLayerOnASmallDisplay, TheWindowIsScaledButTheGameKeepsItsCoordinates) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Video is started alone to read the usable bounds of display 0, then stopped before
    // InitWindow starts it again.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Rect usable{};
    SDL_GetDisplayUsableBounds(0, &usable);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const int size = usable.h + 200;  // surely too tall for the display
    // The game's own size, in which drawing and the mouse are expected to be measured.
    const auto logical = static_cast<float>(size);

    InitWindow(size, size, "Coilrush test");
    SDL_Window *window = sdlplatform::Platform().video.window;
    ASSERT_NE(window, nullptr);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    EXPECT_LE(windowHeight, usable.h);
    // A square window scaled down keeps its sides equal.
    EXPECT_EQ(windowWidth, windowHeight);

    BeginDrawing();
    ClearBackground(PAPER);
    // Fills the right half in game coordinates; the frame is read back at the game's size, so size
    // / 2 − 1 must still be paper and size / 2 red.
    DrawRectangleRec(Rectangle{logical / 2, 0, logical / 2, logical}, RED);
    Image screen = LoadImageFromScreen();
    ASSERT_EQ(screen.width, size);
    ASSERT_EQ(screen.height, size);
    EXPECT_PIXEL(screen, size / 2 - 1, size / 2, PAPER);
    EXPECT_PIXEL(screen, size / 2, size / 2, RED);
    EXPECT_PIXEL(screen, size - 1, size - 1, RED);
    UnloadImage(screen);

    // Half the window width and a quarter of its height in window pixels should read as size / 2
    // and size / 4 in game coordinates; the 2-pixel tolerance allows for scale rounding.
    SDL_WarpMouseInWindow(window, windowWidth / 2, windowHeight / 4);
    NextFrame();
    const Vector2 mouse = GetMousePosition();
    EXPECT_NEAR(mouse.x, logical / 2, 2.0f);
    EXPECT_NEAR(mouse.y, logical / 4, 2.0f);
    // This test has no fixture, so it closes the window itself.
    CloseWindow();
}

}  // namespace
