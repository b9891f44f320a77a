// The desktop window's calls in a page: the canvas keeps its size and the
// browser owns fullscreen.

#include <algorithm>

#include "raylib.h"

void SetConfigFlags(unsigned int) {}

bool IsWindowResized(void) {
    return false;
}

bool IsWindowFullscreen(void) {
    return false;
}

void ToggleFullscreen(void) {}

int GetScreenWidth(void) {
    return 1000;
}

int GetScreenHeight(void) {
    return 1000;
}

void SetWindowSize(int, int) {}

// The page shows one icon: the largest.
void SetWindowIcons(Image *images, int count) {
    if (images == nullptr || count <= 0) {
        return;
    }
    const Image *largest = std::max_element(
        images, images + count,
        [](const Image &a, const Image &b) { return a.width * a.height < b.width * b.height; });
    SetWindowIcon(*largest);
}
