// The frame loop of every build whose program may block in a loop of its
// own: the SDL layer, the scripted twin and a real raylib.
#include "game_host.h"

#include <cstdlib>

#include "raylib.h"

int HostGame(const GameHooks &hooks) {
    if (!hooks.start(hooks.game)) {
        return EXIT_FAILURE;  // the platform or the game has said why
    }
    while (!WindowShouldClose()) {
        hooks.frame(hooks.game);  // a loop of its own runs every frame, quiet or not
    }
    hooks.stop(hooks.game);
    return EXIT_SUCCESS;
}
