// Draws a frame of the desktop game with our SDL layer (on SDL's headless
// driver) and writes its pixels as raw RGBA: what the browser must show,
// pixel for pixel.
//
//   coilrush_desktop_frame OUTPUT.rgba            the first menu frame; run in a folder
//                                        holding the best-score file to use
//   coilrush_desktop_frame OUTPUT.rgba SEED       the first frame of level 1 on the
//                                        board the page deals with ?seed=SEED;
//                                        run in a folder holding the pictures
#include <cstdio>
#include <cstdlib>

#include "coilrush.h"

namespace {

bool WriteFrame(const Image &frame, const char *path) {
    if (frame.data == nullptr) {
        return false;
    }
    std::FILE *out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    const auto bytes = static_cast<std::size_t>(frame.width) * frame.height * 4;
    const bool written = std::fwrite(frame.data, 1, bytes, out) == bytes;
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.rgba [SEED]\n", argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The page hands ?seed=N to the game as COILRUSH_SEED; here it is the
    // same, so start-up deals the page's board, and a click on level 1 then
    // starts that level.
    if (argc == 3) {
        setenv(SEED_VARIABLE, argv[2], 1);
    }
    GameState state{};
    GameAssets assets{};
    StartUp(state, assets);
    if (argc == 3) {
        StartLevel(state, 1);
    }
    // One frame as the frame loop draws it, read back before it ends.
    const Intents intents = ReadIntents(state);
    BeginDrawing();
    ClearBackground(RAYWHITE);
    if (state.currentScreen == PLAYING) {
        RunPlayingScreen(state, assets, intents);
    } else {
        RunMenuScreen(state, assets, intents);
    }
    const Image frame = LoadImageFromScreen();
    EndDrawing();
    const bool written = WriteFrame(frame, argv[1]);
    UnloadImage(frame);
    ShutDown(state, assets);
    return written ? 0 : 1;
}
