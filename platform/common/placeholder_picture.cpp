// The checkerboard that stands in for a picture that failed to load.

#include "platform_common.h"

void FillPlaceholderPixels(unsigned char (&rgba)[PLACEHOLDER_BYTES]) {
    for (int y = 0; y < PLACEHOLDER_SIZE; ++y) {
        for (int x = 0; x < PLACEHOLDER_SIZE; ++x) {
            const bool isLight = (x / PLACEHOLDER_SQUARE + y / PLACEHOLDER_SQUARE) % 2 == 0;
            const Color color = isLight ? PLACEHOLDER_LIGHT : PLACEHOLDER_DARK;
            unsigned char *pixel = &rgba[(y * PLACEHOLDER_SIZE + x) * 4];
            pixel[0] = color.r;
            pixel[1] = color.g;
            pixel[2] = color.b;
            pixel[3] = color.a;
        }
    }
}
