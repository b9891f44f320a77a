// Frames that change little or not at all are drawn and shown only where
// they change. Each test runs the same frames twice on SDL's headless
// "dummy" video driver, once drawing and showing every frame whole
// (COILRUSH_ALWAYS_PRESENT=1) and once as shipped, and compares what reached
// the window after every frame, pixel for pixel.
//
// What reached the window is followed in a copy: a whole frame shown copies
// the whole window surface, a partly shown frame copies only the boxes the
// layer showed, a skipped frame copies nothing. Pixels drawn but not shown,
// or shown but wrong, make the copies differ.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "coilrush.h"
#include "high_score.h"
#include "raylib.h"
#include "sdl_platform.h"
#include "sdl_test_support.h"

namespace {

namespace fs = std::filesystem;
using sdlplatform::FrameUpdate;
using sdlplatform::Platform;

struct ShownFrame {
    std::uint64_t hash;
    FrameUpdate update;
};

std::uint64_t HashPixels(const std::vector<std::uint32_t> &pixels) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint32_t pixel : pixels) {
        hash = (hash ^ pixel) * 1099511628211ull;
    }
    return hash;
}

// The window's pixels as the layer has shown them so far.
class WindowCopy {
  public:
    ShownFrame Follow() {
        SDL_Surface *surface = SDL_GetWindowSurface(Platform().video.window);
        const FrameUpdate update = Platform().screen.lastUpdate;
        if (surface == nullptr) {
            ADD_FAILURE() << "no window surface: " << SDL_GetError();
            return ShownFrame{0, update};
        }
        EXPECT_EQ(surface->format->BytesPerPixel, 4);
        if (width_ != surface->w || height_ != surface->h) {
            width_ = surface->w;
            height_ = surface->h;
            pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
        }
        if (update == FrameUpdate::FULL) {
            CopyBox(surface, SDL_Rect{0, 0, width_, height_});
        } else if (update == FrameUpdate::PARTIAL) {
            for (const SDL_Rect &box : Platform().screen.lastShownRects) {
                CopyBox(surface, box);
            }
        }
        return ShownFrame{HashPixels(pixels_), update};
    }

  private:
    void CopyBox(SDL_Surface *surface, const SDL_Rect &box) {
        for (int y = box.y; y < box.y + box.h; ++y) {
            const auto *row = static_cast<const unsigned char *>(surface->pixels) +
                              static_cast<std::ptrdiff_t>(y) * surface->pitch;
            std::memcpy(&pixels_[static_cast<std::size_t>(y * width_ + box.x)], row + box.x * 4,
                        static_cast<std::size_t>(box.w) * 4);
        }
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

void PushExpose() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = SDL_GetWindowID(Platform().video.window);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Every frame ends on its deadline at once, so both runs see the same frame
// times whatever else the machine is doing.
std::int64_t ReadFrameDeadline(void *pacer) {
    return FrameDeadline(*static_cast<const FramePacer *>(pacer));
}

void SleepNever(void *, std::int64_t) {}

void UseScriptedFrameClock() {
    auto &timing = Platform().timing;
    timing.clock =
        PacerClock{timing.pacer.ticksPerSecond, ReadFrameDeadline, SleepNever, &timing.pacer};
}

void SetMode(bool alwaysPresent) {
    if (alwaysPresent) {
        setenv("COILRUSH_ALWAYS_PRESENT", "1", 1);
    } else {
        unsetenv("COILRUSH_ALWAYS_PRESENT");
    }
}

void ExpectSameWindow(const std::vector<ShownFrame> &whole, const std::vector<ShownFrame> &shipped,
                      const std::vector<std::string> &labels) {
    ASSERT_EQ(whole.size(), shipped.size());
    for (std::size_t frame = 0; frame < whole.size(); ++frame) {
        ASSERT_EQ(whole[frame].update, FrameUpdate::FULL) << "frame " << frame;
        ASSERT_EQ(whole[frame].hash, shipped[frame].hash)
            << "the window differs after frame " << frame << " (" << labels[frame]
            << "), shown as update kind " << static_cast<int>(shipped[frame].update);
    }
}

int CountUpdates(const std::vector<ShownFrame> &frames, FrameUpdate kind) {
    int count = 0;
    for (const ShownFrame &frame : frames) {
        count += frame.update == kind ? 1 : 0;
    }
    return count;
}

class ScreenUpdate : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        previousDir_ = fs::current_path();
        workDir_ = fs::temp_directory_path() /
                   ("coilrush_screen_update_" + std::to_string(SDL_GetPerformanceCounter()));
        fs::create_directories(workDir_);
        fs::current_path(workDir_);
    }
    void TearDown() override {
        unsetenv("COILRUSH_ALWAYS_PRESENT");
        fs::current_path(previousDir_);
        std::error_code ignored;
        fs::remove_all(workDir_, ignored);
    }

    fs::path workDir_;
    fs::path previousDir_;
};

// ---- Frames drawn straight through the layer, on a window that fits ------

constexpr int SMALL_WINDOW = 400;

// A noisy picture; an even seed makes it opaque, an odd one see-through.
void WriteNoisePng(const std::string &path, int width, int height, std::uint32_t seed) {
    std::vector<Color> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value =
                (static_cast<std::uint32_t>(x * 7 + y * 13) + seed) * 2654435761u;
            pixels.push_back(Color{static_cast<unsigned char>(value >> 24),
                                   static_cast<unsigned char>(value >> 16),
                                   static_cast<unsigned char>(value >> 8),
                                   seed % 2 == 0 ? static_cast<unsigned char>(255)
                                                 : static_cast<unsigned char>(128 + x * 16)});
        }
    }
    WritePng(path, width, height, pixels);
}

// A redrawn box that cuts a stretched picture must leave its pixels as a
// whole drawing leaves them; the pictures are stretched in each way a box
// can cut one.
struct Pictures {
    Texture2D map;     // opaque, stretched ten times over most of the window
    Texture2D banner;  // opaque, stretched by an uneven factor behind the score
    Texture2D item;    // see-through, stretched to fractional places
    Texture2D spare;   // loaded and freed while the frames run
};

// Frame `frame` of a scene that stays still for stretches and moves in
// small places between them, with the awkward cases in between.
void DrawSceneFrame(int frame, const Pictures &pictures, Texture2D &spare,
                    const std::string &sparePath) {
    const int moment = frame / 3;  // most frames repeat the one before
    BeginDrawing();
    if (frame % 40 != 17) {  // now and then a frame draws over the last one
        ClearBackground(frame < 90 ? RAYWHITE : BEIGE);
    }
    if (frame < 150 || frame >= 160) {
        DrawTexturePro(pictures.map, Rectangle{0, 0, 39, 39}, Rectangle{5, 5, 390, 390},
                       Vector2{0, 0}, 0.0f, WHITE);
    }
    DrawTexturePro(pictures.banner, Rectangle{0, 0, 7, 5}, Rectangle{0, 0, 150, 37}, Vector2{0, 0},
                   0.0f, WHITE);
    // Stretched ten times but cut by the window's left edge between two of
    // its pixels, under the snake's path.
    DrawTexturePro(pictures.map, Rectangle{0, 0, 4, 3}, Rectangle{-15, 195, 40, 30}, Vector2{0, 0},
                   0.0f, WHITE);
    // A snake of squares stepping along, with a highlighted head.
    const int length = 5 + moment / 10;
    for (int i = 0; i < length; ++i) {
        const float x = static_cast<float>(((moment - i) * 10 % 380 + 380) % 380);
        DrawRectangleV(Vector2{x, 200.0f + static_cast<float>(i % 3)}, Vector2{10, 10},
                       i == 0 ? DARKGREEN : GREEN);
    }
    // Pictures at fractional places, one of them drifting over the others.
    for (int i = 0; i < 4; ++i) {
        DrawTexturePro(pictures.item, Rectangle{0, 0, 3, 3},
                       Rectangle{30.5f + 70.0f * static_cast<float>(i), 120.25f, 27.3f, 27.3f},
                       Vector2{0, 0}, 0.0f, WHITE);
    }
    DrawTexturePro(pictures.item, Rectangle{0, 0, 3, 3},
                   Rectangle{10.0f + static_cast<float>(moment) * 1.7f, 110.0f, 33.0f, 33.0f},
                   Vector2{0, 0}, 0.0f, Color{255, 255, 255, 200});
    if (moment % 7 == 3) {  // turned and mirrored now and then
        DrawTexturePro(pictures.item, Rectangle{0, 0, -3, 3}, Rectangle{300, 300, 40, 20},
                       Vector2{20, 10}, 30.0f, WHITE);
    }
    DrawRectangleRec(Rectangle{180.5f, 100.0f, 60.0f, 150.0f}, Color{0, 0, 255, 90});
    DrawText(TextFormat("Score: %d", moment / 4), 10, 10, 20, PURPLE);
    DrawText("still", 300, 370, 10, DARKGRAY);
    if (frame == 60) {  // a read-back halfway through a frame
        Image partial = LoadImageFromScreen();
        EXPECT_NE(partial.data, nullptr);
        UnloadImage(partial);
        DrawRectangleRec(Rectangle{350, 20, 30, 30}, RED);
    }
    if (frame == 100) {
        spare = LoadTexture(sparePath.c_str());
    }
    if (frame >= 100 && frame <= 120) {
        DrawTexturePro(spare, Rectangle{0, 0, 3, 3}, Rectangle{250, 250, 30, 30}, Vector2{0, 0},
                       0.0f, WHITE);
    }
    if (frame == 120) {  // freed after being drawn in this very frame
        UnloadTexture(spare);
        spare = Texture2D{};
    }
    if (frame == 130) {
        PushExpose();
    }
    if (frame == 170) {  // the window system resizes the window
        SDL_SetWindowSize(Platform().video.window, 300, 300);
    }
    EndDrawing();
}

std::vector<ShownFrame> RunScene(bool alwaysPresent, const fs::path &folder,
                                 std::vector<std::string> &labels) {
    SetMode(alwaysPresent);
    InitWindow(SMALL_WINDOW, SMALL_WINDOW, "Coilrush test");
    UseScriptedFrameClock();
    Pictures pictures{LoadTexture((folder / "map.png").c_str()),
                      LoadTexture((folder / "banner.png").c_str()),
                      LoadTexture((folder / "item.png").c_str()), Texture2D{}};
    Texture2D spare{};
    const std::string sparePath = (folder / "spare.png").string();
    WindowCopy window;
    std::vector<ShownFrame> shown;
    labels.clear();
    for (int frame = 0; frame < 200; ++frame) {
        DrawSceneFrame(frame, pictures, spare, sparePath);
        shown.push_back(window.Follow());
        labels.push_back("scene frame " + std::to_string(frame));
    }
    UnloadTexture(pictures.map);
    UnloadTexture(pictures.banner);
    UnloadTexture(pictures.item);
    CloseWindow();
    return shown;
}

TEST_F(ScreenUpdate, DrawnFramesReachTheWindowAsIfEachWereShownWhole) {
    WriteNoisePng((workDir_ / "map.png").string(), 39, 39, 2);
    WriteNoisePng((workDir_ / "banner.png").string(), 7, 5, 6);
    WriteNoisePng((workDir_ / "item.png").string(), 3, 3, 1);
    WriteNoisePng((workDir_ / "spare.png").string(), 3, 3, 4);
    std::vector<std::string> labels;
    const std::vector<ShownFrame> whole = RunScene(true, workDir_, labels);
    const std::vector<ShownFrame> shipped = RunScene(false, workDir_, labels);
    ExpectSameWindow(whole, shipped, labels);
    // All three ways of showing a frame were taken.
    EXPECT_GT(CountUpdates(shipped, FrameUpdate::SKIPPED), 80);
    EXPECT_GT(CountUpdates(shipped, FrameUpdate::PARTIAL), 30);
    EXPECT_EQ(shipped[60].update, FrameUpdate::FULL) << "a frame read back halfway";
    EXPECT_EQ(shipped[131].update, FrameUpdate::FULL) << "the frame after the window was exposed";
    EXPECT_EQ(shipped[17].update, FrameUpdate::FULL) << "a frame drawn over the last one";
    EXPECT_EQ(shipped[170].update, FrameUpdate::FULL) << "the frame the window was resized in";
    EXPECT_EQ(CountUpdates({shipped.begin() + 170, shipped.end()}, FrameUpdate::PARTIAL), 0)
        << "a resized window has every call scaled on its own";
}

// ---- The game itself, through every screen --------------------------------

constexpr float CELL = static_cast<float>(CELL_SIZE);

// What the player does in each frame of the game, from what the game shows.
struct GameScript {
    bool fruitPlaced = false;
    int playingSince = -1;
    int gameOverSince = -1;
    int restartedSince = -1;

    void BeforeFrame(int frame, GameState &state) {
        SDL_Window *window = Platform().video.window;
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        const auto toWindow = [&](float x, float y) {
            SDL_WarpMouseInWindow(
                window, static_cast<int>(x * static_cast<float>(windowWidth) / SCREEN_SIZE),
                static_cast<int>(y * static_cast<float>(windowHeight) / SCREEN_SIZE));
        };
        if (frame == 0) {
            toWindow(100.0f, 100.0f);  // away from the buttons
        } else if (frame == 30) {
            toWindow(500.0f, 465.0f);  // over "Level 1": it lights up
        } else if (frame == 45) {
            TapLeftButton();
        }
        if (state.currentScreen == PLAYING && playingSince < 0) {
            playingSince = frame;
        }
        if (playingSince >= 0 && !fruitPlaced) {
            // A fruit in the snake's way, and the skulls out of it.
            fruitPlaced = true;
            const Vector2 head = state.snake.body[0];
            state.fruits[0].position = {head.x + 4.0f * state.snake.direction.x,
                                        head.y + 4.0f * state.snake.direction.y - CELL};
            state.skull1.position = {0.0f, 0.0f};
            state.skull2.position = {40.0f, 0.0f};
        }
        if (playingSince < 0) {
            return;
        }
        const int played = frame - playingSince;
        if (gameOverSince < 0) {
            if (played == 60) {
                TapKey(SDLK_DOWN);
            } else if (played == 80) {
                TapKey(SDLK_RIGHT);
            } else if (played == 100 || played == 130) {
                TapKey(SDLK_p);  // pause, then play on
            } else if (played == 150) {
                PushExpose();
            } else if (played == 170) {
                // A skull on the head's next cell ends the game at its next step.
                const Snake &snake = state.snake;
                state.skull1.position = {snake.position.x + snake.direction.x,
                                         snake.position.y + snake.direction.y};
            }
            if (state.currentScreen == GAME_OVER) {
                gameOverSince = frame;
            }
            return;
        }
        const int over = frame - gameOverSince;
        if (over == 40) {
            TapKey(SDLK_r);
            restartedSince = frame;
        } else if (restartedSince >= 0 && frame - restartedSince == 40) {
            TapKey(SDLK_p);
        } else if (restartedSince >= 0 && frame - restartedSince == 55) {
            TapKey(SDLK_m);
        }
    }
};

const char *ScreenName(GameScreen screen) {
    switch (screen) {
        case MENU:
            return "menu";
        case PLAYING:
            return "playing";
        case PAUSED:
            return "paused";
        case GAME_OVER:
            return "game over";
    }
    return "?";
}

struct GameRun {
    std::vector<ShownFrame> shown;
    std::vector<std::string> labels;
    std::vector<GameScreen> screens;
    bool sawNewRecord = false;
    int finalBest = 0;
};

constexpr int GAME_FRAMES = 420;

GameRun PlayGame(bool alwaysPresent) {
    SetMode(alwaysPresent);
    std::error_code ignored;
    fs::remove("highscore.txt", ignored);
    highScore = 0;  // a missing file leaves it as the last run left it
    GameRun run;
    GameState state{};
    GameAssets assets{};
    StartUp(state, assets);
    UseScriptedFrameClock();
    SetRandomSeed(20261212u);  // the same board in both runs
    SpawnBoardItems(state);
    GameScript script;
    WindowCopy window;
    for (int frame = 0; frame < GAME_FRAMES && !WindowShouldClose(); ++frame) {
        script.BeforeFrame(frame, state);
        const GameScreen drawn = state.currentScreen;
        RunFrame(state, assets);
        run.shown.push_back(window.Follow());
        run.screens.push_back(drawn);
        run.labels.push_back(std::string(ScreenName(drawn)) + ", score " +
                             std::to_string(state.snake.score));
        run.sawNewRecord = run.sawNewRecord || (drawn == GAME_OVER && state.newRecord);
    }
    run.finalBest = highScore;
    ShutDown(state, assets);
    return run;
}

bool Shows(const GameRun &run, GameScreen screen) {
    for (const GameScreen shown : run.screens) {
        if (shown == screen) {
            return true;
        }
    }
    return false;
}

TEST_F(ScreenUpdate, AGameThroughEveryScreenReachesTheWindowAsIfEachFrameWereShownWhole) {
    fs::copy(COILRUSH_TEST_ASSETS, workDir_, fs::copy_options::recursive);
    const GameRun whole = PlayGame(true);
    const GameRun shipped = PlayGame(false);

    ASSERT_EQ(shipped.screens, whole.screens) << "both runs must play the same game";
    for (const GameScreen screen : {MENU, PLAYING, PAUSED, GAME_OVER}) {
        EXPECT_TRUE(Shows(shipped, screen)) << ScreenName(screen) << " never shown";
    }
    EXPECT_TRUE(shipped.sawNewRecord) << "the game over never showed a new best score";
    EXPECT_GT(shipped.finalBest, 0);
    EXPECT_EQ(shipped.screens.back(), MENU) << "the script ends on the menu";
    ExpectSameWindow(whole.shown, shipped.shown, shipped.labels);
    // The still screens were mostly skipped; the moving board was drawn in place.
    EXPECT_GT(CountUpdates(shipped.shown, FrameUpdate::SKIPPED), GAME_FRAMES / 2);
}

}  // namespace
