// The board's place in a window of any size, the same in every layer.

#include <algorithm>

#include "platform_common.h"

// A board that fits is scaled by a whole factor: a 1000 x 700 window with a 100-pixel board gives
// size 700 at x 150, y 0. A smaller window shrinks it and clears wholeScale.
BoardPlacement PlaceBoard(int windowWidth, int windowHeight, int boardSize) {
    BoardPlacement placement;
    const int room = std::max(1, std::min(windowWidth, windowHeight));
    if (boardSize <= 0) {
        return placement;
    }
    if (room >= boardSize) {
        placement.size = room / boardSize * boardSize;
    } else {
        placement.size = room;
        placement.wholeScale = false;
    }
    placement.x = (windowWidth - placement.size) / 2;
    placement.y = (windowHeight - placement.size) / 2;
    return placement;
}

// The inverse of PlaceBoard: in the example above, window point (150, 0) maps to board (0, 0).
Vector2 WindowToBoard(const BoardPlacement &placement, int boardSize, float x, float y) {
    if (placement.size <= 0) {
        return Vector2{x, y};
    }
    const float scale = static_cast<float>(boardSize) / static_cast<float>(placement.size);
    return Vector2{(x - static_cast<float>(placement.x)) * scale,
                   (y - static_cast<float>(placement.y)) * scale};
}
