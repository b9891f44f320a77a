// Draws the desktop game's first menu frame with our SDL layer (on SDL's
// headless driver) and writes its pixels as raw RGBA to the file named on
// the command line: what the browser's first frame must show, pixel for
// pixel. Run in a folder holding the best-score file to compare against.
#include <cstdio>
#include <cstdlib>

#include "coilrush.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.rgba\n", argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameState state{};
    GameAssets assets{};
    StartUp(state, assets);
    BeginDrawing();
    ClearBackground(RAYWHITE);
    RunMenuScreen(state, assets);
    const Image frame = LoadImageFromScreen();
    EndDrawing();
    int status = 1;
    if (frame.data != nullptr) {
        std::FILE *out = std::fopen(argv[1], "wb");
        const auto bytes = static_cast<std::size_t>(frame.width) * frame.height * 4;
        if (out != nullptr && std::fwrite(frame.data, 1, bytes, out) == bytes) {
            status = 0;
        }
        if (out != nullptr && std::fclose(out) != 0) {
            status = 1;
        }
    }
    UnloadImage(frame);
    ShutDown(state, assets);
    return status;
}
