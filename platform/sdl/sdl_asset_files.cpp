// Checked asset files for SDL2_image and SDL2_mixer: see sdl_asset_files.h.
#include "sdl_asset_files.h"

#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace sdlplatform {

namespace {

// Reads up to PNG_HEADER_BYTES from the stream's start and lets CheckPictureHeader judge them with
// the count actually read, so a short file is judged on fewer bytes.
bool HasAllowedPictureHeader(SDL_RWops *stream) {
    unsigned char header[PNG_HEADER_BYTES] = {};
    const std::size_t count = SDL_RWread(stream, header, 1, sizeof header);
    const std::string whyRefused = CheckPictureHeader(header, count);
    if (!whyRefused.empty()) {
        // Passing the reason through "%s" keeps any percent sign in it from being taken as a
        // format directive.
        SDL_SetError("%s", whyRefused.c_str());
        return false;
    }
    // Rewinds to offset 0 so the decoder reads the file from its first byte.
    return SDL_RWseek(stream, 0, RW_SEEK_SET) == 0;
}

}  // namespace

SDL_RWops *OpenCheckedAsset(const char *fileName, AssetKind kind) {
    std::string whyRefused;
    const int descriptor = OpenAssetFile(fileName, kind, whyRefused);
    if (descriptor == -1) {
        SDL_SetError("%s", whyRefused.c_str());
        return nullptr;
    }
    std::FILE *file = fdopen(descriptor, "rb");
    if (file == nullptr) {
        // fdopen failed, so the descriptor is still ours to close.
        close(descriptor);
        SDL_SetError("cannot read it");
        return nullptr;
    }
    // SDL_TRUE makes the stream own the FILE: SDL_RWclose then closes the file too.
    SDL_RWops *stream = SDL_RWFromFP(file, SDL_TRUE);
    if (stream == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    if (kind == AssetKind::PICTURE && !HasAllowedPictureHeader(stream)) {
        SDL_RWclose(stream);
        return nullptr;
    }
    return stream;
}

SDL_Texture *LoadCheckedTexture(SDL_Renderer *renderer, const char *fileName) {
    SDL_RWops *stream = OpenCheckedAsset(fileName, AssetKind::PICTURE);
    // The 1 lets SDL_image free the stream after decoding, whether decoding worked or not.
    return stream != nullptr ? IMG_LoadTextureTyped_RW(renderer, stream, 1, "PNG") : nullptr;
}

SDL_Surface *LoadCheckedSurface(const char *fileName) {
    SDL_RWops *stream = OpenCheckedAsset(fileName, AssetKind::PICTURE);
    return stream != nullptr ? IMG_LoadTyped_RW(stream, 1, "PNG") : nullptr;
}

}  // namespace sdlplatform
