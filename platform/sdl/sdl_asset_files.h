// Asset files handed to SDL2_image and SDL2_mixer only once they have passed
// the checks of asset_limits.h. Only files in this directory and the layer's
// tests include it.
#ifndef COILRUSH_SDL_ASSET_FILES_H
#define COILRUSH_SDL_ASSET_FILES_H

#include <SDL.h>

#include "asset_limits.h"

namespace sdlplatform {

// The file, checked and open for reading (a picture is also checked to be a
// PNG of an allowed size); nullptr with the reason in SDL_GetError() when it
// is missing or refused. Closing the stream closes the file.
SDL_RWops *OpenCheckedAsset(const char *fileName, AssetKind kind);

// A checked picture, decoded; nullptr with the reason in SDL_GetError().
SDL_Texture *LoadCheckedTexture(SDL_Renderer *renderer, const char *fileName);
SDL_Surface *LoadCheckedSurface(const char *fileName);

}  // namespace sdlplatform

#endif
