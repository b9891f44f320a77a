// Drawing, textures and screen read-back over the SDL2 software renderer.

#include <SDL_image.h>

#include <cstdlib>

#include "platform_common.h"
#include "sdl_asset_files.h"
#include "sdl_environment.h"
#include "sdl_platform.h"

using sdlplatform::Platform;
using sdlplatform::TextureFromId;

namespace {

SDL_Renderer *ActiveRenderer() {
    return Platform().video.renderer;
}

unsigned int StoreTexture(SDL_Texture *texture) {
    auto &textures = Platform().video.textures;
    for (std::size_t slot = 0; slot < textures.size(); ++slot) {
        if (textures[slot] == nullptr) {
            textures[slot] = texture;
            return static_cast<unsigned int>(slot + 1);
        }
    }
    textures.push_back(texture);
    return static_cast<unsigned int>(textures.size());
}

// The frame being drawn as RGBA bytes, in the game's own coordinates.
SDL_Surface *ReadScreenSurface() {
    SDL_Renderer *renderer = ActiveRenderer();
    if (renderer == nullptr) {
        return nullptr;
    }
    sdlplatform::CarryOutPendingDrawing();
    const auto &video = Platform().video;
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(
        0, video.logicalWidth, video.logicalHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                             surface->pitch) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

constexpr SDL_Color BAR_COLOR{0, 0, 0, 255};

// The window outside the board, as up to four bars.
void FillBars(SDL_Renderer *renderer, const BoardPlacement &placement, int width, int height) {
    const SDL_Rect bars[] = {
        {0, 0, width, placement.y},
        {0, placement.y + placement.size, width, height - placement.y - placement.size},
        {0, placement.y, placement.x, placement.size},
        {placement.x + placement.size, placement.y, width - placement.x - placement.size,
         placement.size},
    };
    SDL_SetRenderDrawColor(renderer, BAR_COLOR.r, BAR_COLOR.g, BAR_COLOR.b, BAR_COLOR.a);
    for (const SDL_Rect &bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            SDL_RenderFillRect(renderer, &bar);
        }
    }
}

SDL_Rect OnWindow(const SDL_Rect &area, const BoardPlacement &placement, int scale) {
    return SDL_Rect{placement.x + area.x * scale, placement.y + area.y * scale, area.w * scale,
                    area.h * scale};
}

}  // namespace

namespace sdlplatform {

// The software renderer scales each rectangle's position and size on its
// own, which leaves hairline gaps between glyph pixels and snake segments.
// At any scale but one, drawing at the board's own size into a picture and
// scaling the finished frame in one copy keeps every shape whole, and the
// mouse maps back by the same rule. A board shown at its own size needs no
// such picture: it is drawn straight into the window, at its place there.
bool PrepareDrawingSurface() {
    auto &video = Platform().video;
    SDL_Renderer *renderer = video.renderer;
    const BoardPlacement placement = CurrentPlacement();
    if (placement.size == video.logicalWidth) {
        SDL_SetRenderTarget(renderer, nullptr);
        if (video.frameTarget != nullptr) {
            SDL_DestroyTexture(video.frameTarget);
            video.frameTarget = nullptr;
        }
        const SDL_Rect board{placement.x, placement.y, placement.size, placement.size};
        return SDL_RenderSetViewport(renderer, &board) == 0;
    }
    if (video.frameTarget == nullptr) {
        video.frameTarget =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              video.logicalWidth, video.logicalHeight);
        if (video.frameTarget == nullptr) {
            return false;
        }
        SDL_SetTextureBlendMode(video.frameTarget, SDL_BLENDMODE_NONE);
    }
    return SDL_SetRenderTarget(renderer, video.frameTarget) == 0;
}

// Nearest pixels at whole scales keep the board sharp; a board shrunk by a
// fraction is smoothed, so that no row or column of it simply disappears.
void PresentFrame() {
    auto &video = Platform().video;
    SDL_Renderer *renderer = video.renderer;
    int width = 0;
    int height = 0;
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const BoardPlacement placement = PlaceBoard(width, height, video.logicalWidth);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    FillBars(renderer, placement, width, height);
    if (video.frameTarget != nullptr) {
        SDL_SetTextureScaleMode(video.frameTarget,
                                placement.wholeScale ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        const SDL_Rect board{placement.x, placement.y, placement.size, placement.size};
        SDL_RenderCopy(renderer, video.frameTarget, nullptr, &board);
    }
    SDL_RenderPresent(renderer);
    PrepareDrawingSurface();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    video.shownPlacement = placement;
}

bool PresentAreas(const std::vector<SDL_Rect> &areas, std::vector<SDL_Rect> &shownRects) {
    auto &video = Platform().video;
    const BoardPlacement placement = video.shownPlacement;
    shownRects.clear();
    if (!placement.wholeScale || placement.size <= 0) {
        // Smoothing reaches across the boxes' edges: only the whole is exact.
        PresentFrame();
        return false;
    }
    SDL_Renderer *renderer = video.renderer;
    const int scale = placement.size / video.logicalWidth;
    SDL_SetRenderTarget(renderer, nullptr);
    for (const SDL_Rect &area : areas) {
        const SDL_Rect shown = OnWindow(area, placement, scale);
        if (video.frameTarget != nullptr) {
            SDL_RenderSetViewport(renderer, nullptr);
            SDL_RenderCopy(renderer, video.frameTarget, &area, &shown);
        }
        shownRects.push_back(shown);
    }
    SDL_RenderFlush(renderer);
    if (SDL_UpdateWindowSurfaceRects(video.window, shownRects.data(),
                                     static_cast<int>(shownRects.size())) != 0) {
        SDL_RenderPresent(renderer);
    }
    PrepareDrawingSurface();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return true;
}

Vector2 WindowToGame(int x, int y) {
    const auto &video = Platform().video;
    return WindowToBoard(CurrentPlacement(), video.logicalWidth, static_cast<float>(x),
                         static_cast<float>(y));
}

SDL_Texture *TextureFromId(unsigned int id) {
    const auto &textures = Platform().video.textures;
    if (id == 0 || id > textures.size()) {
        return nullptr;
    }
    return textures[id - 1];
}

void DestroyAllTextures() {
    for (SDL_Texture *texture : Platform().video.textures) {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
    }
    Platform().video.textures.clear();
}

}  // namespace sdlplatform

// The drawing calls are noted and carried out when the frame ends (see
// sdl_frame_record.h).
void ClearBackground(Color color) {
    sdlplatform::RecordClear(color);
}

void DrawRectangleRec(Rectangle rec, Color color) {
    sdlplatform::RecordFillRect(rec, color);
}

void DrawRectangleV(Vector2 position, Vector2 size, Color color) {
    DrawRectangleRec(Rectangle{position.x, position.y, size.x, size.y}, color);
}

// The source part of the texture stretched over dest, turned by rotation
// degrees about origin (measured from dest's top-left corner). A negative
// source width or height mirrors the picture, as in raylib.
void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin,
                    float rotation, Color tint) {
    sdlplatform::RecordTexture(texture.id, source, dest, origin, rotation, tint);
}

void DrawText(const char *text, int posX, int posY, int fontSize, Color color) {
    sdlplatform::RecordText(text, posX, posY, fontSize, color);
}

Texture2D LoadTexture(const char *fileName) {
    Texture2D texture{};
    SDL_Renderer *renderer = ActiveRenderer();
    if (renderer == nullptr || fileName == nullptr) {
        return texture;
    }
    SDL_Texture *sdlTexture = sdlplatform::LoadCheckedTexture(renderer, fileName);
    if (sdlTexture == nullptr) {
        // Drawn as a checkerboard instead, so nothing on the board is invisible.
        SDL_Log("LoadTexture %s: %s; drawing a placeholder",
                sdlplatform::AbsolutePath(fileName).c_str(), SDL_GetError());
        sdlTexture = sdlplatform::CreatePlaceholderTexture(renderer);
        if (sdlTexture == nullptr) {
            return texture;
        }
    }
    // Pixel art stays crisp when stretched.
    SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeNearest);
    Uint32 format = 0;
    SDL_QueryTexture(sdlTexture, &format, nullptr, &texture.width, &texture.height);
    // Opaque pictures (the level maps) are copied, not blended: the software
    // renderer's blending path costs several times more per pixel.
    SDL_SetTextureBlendMode(
        sdlTexture, SDL_ISPIXELFORMAT_ALPHA(format) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    texture.id = StoreTexture(sdlTexture);
    texture.mipmaps = 1;
    texture.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    return texture;
}

void UnloadTexture(Texture2D texture) {
    SDL_Texture *sdlTexture = TextureFromId(texture.id);
    if (sdlTexture == nullptr) {
        return;
    }
    sdlplatform::CarryOutPendingAndForgetShownFrame();
    SDL_DestroyTexture(sdlTexture);
    Platform().video.textures[texture.id - 1] = nullptr;
}

Image LoadImageFromScreen(void) {
    Image image{};
    SDL_Surface *surface = ReadScreenSurface();
    if (surface == nullptr) {
        return image;
    }
    image = sdlplatform::ImageFromRgbaSurface(surface);
    SDL_FreeSurface(surface);
    return image;
}

void UnloadImage(Image image) {
    std::free(image.data);
}

void TakeScreenshot(const char *fileName) {
    if (fileName == nullptr) {
        return;
    }
    SDL_Surface *surface = ReadScreenSurface();
    if (surface == nullptr) {
        return;
    }
    if (IMG_SavePNG(surface, fileName) != 0) {
        SDL_Log("TakeScreenshot %s: %s", fileName, SDL_GetError());
    }
    SDL_FreeSurface(surface);
}
