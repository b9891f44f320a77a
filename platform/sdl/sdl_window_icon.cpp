// Pictures in main memory and the window's icon, over SDL2_image.

#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

#include "sdl_asset_files.h"
#include "sdl_environment.h"
#include "sdl_platform.h"

using sdlplatform::Platform;

namespace {

constexpr int RGBA_BYTES = 4;

}  // namespace

namespace sdlplatform {

// Rows are copied one by one because a surface's pitch may hold padding.
Image ImageFromRgbaSurface(SDL_Surface *surface) {
    Image image{};
    const std::size_t rowBytes = static_cast<std::size_t>(surface->w) * RGBA_BYTES;
    auto *pixels = static_cast<unsigned char *>(std::malloc(rowBytes * surface->h));
    if (pixels == nullptr) {
        return image;
    }
    SDL_LockSurface(surface);
    for (int row = 0; row < surface->h; ++row) {
        std::memcpy(pixels + rowBytes * row,
                    static_cast<const unsigned char *>(surface->pixels) + surface->pitch * row,
                    rowBytes);
    }
    SDL_UnlockSurface(surface);
    image.data = pixels;
    image.width = surface->w;
    image.height = surface->h;
    image.mipmaps = 1;
    image.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    return image;
}

}  // namespace sdlplatform

// Every picture comes back as 8-bit RGBA, whatever the file held, so that
// its bytes can go straight to SetWindowIcon.
Image LoadImage(const char *fileName) {
    Image image{};
    if (fileName == nullptr) {
        return image;
    }
    SDL_Surface *loaded = sdlplatform::LoadCheckedSurface(fileName);
    if (loaded == nullptr) {
        SDL_Log("LoadImage %s: %s", sdlplatform::AbsolutePath(fileName).c_str(), SDL_GetError());
        return image;
    }
    SDL_Surface *rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        SDL_Log("LoadImage %s: %s", sdlplatform::AbsolutePath(fileName).c_str(), SDL_GetError());
        return image;
    }
    image = sdlplatform::ImageFromRgbaSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// Only RGBA pictures are taken, as in raylib; anything else leaves the icon
// the window system chose.
void SetWindowIcon(Image image) {
    SDL_Window *window = Platform().video.window;
    if (window == nullptr || image.data == nullptr || image.width <= 0 || image.height <= 0 ||
        image.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) {
        return;
    }
    SDL_Surface *icon =
        SDL_CreateRGBSurfaceWithFormatFrom(image.data, image.width, image.height, 32,
                                           image.width * RGBA_BYTES, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) {
        SDL_Log("SetWindowIcon: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);  // SDL keeps its own copy of the pixels
    SDL_FreeSurface(icon);
}
