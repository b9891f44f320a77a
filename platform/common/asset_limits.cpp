// The checks of asset files: see asset_limits.h.
#include "asset_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// The eight bytes every PNG file opens with; CheckPictureHeader compares the first eight bytes
// read against them, byte for byte.
constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A PNG's first chunk must be IHDR, with its 13-byte data length stored big-endian, so bytes 8 to
// 15 are fixed; the width and the height follow at offsets 16 and 20.
constexpr unsigned char IHDR_LENGTH_AND_TYPE[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};

// The limits come from asset_limits.h; the 0 after the switch is reached only for a value outside
// the enum, and then every positive size is refused.
long long MaxBytes(AssetKind kind) {
    switch (kind) {
        case AssetKind::PICTURE:
            return PICTURE_MAX_BYTES;
        case AssetKind::SOUND_EFFECT:
            return SOUND_EFFECT_MAX_BYTES;
        case AssetKind::MUSIC:
            return MUSIC_MAX_BYTES;
    }
    return 0;
}

const char *KindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::PICTURE:
            return "picture";
        case AssetKind::SOUND_EFFECT:
            return "sound effect";
        case AssetKind::MUSIC:
            return "music";
    }
    return "asset";
}

// Most significant byte first, as PNG stores its numbers: the bytes 00 00 04 00 give 1024.
std::uint32_t ReadBigEndian32(const unsigned char *bytes) {
    return (static_cast<std::uint32_t>(bytes[0]) << 24u) |
           (static_cast<std::uint32_t>(bytes[1]) << 16u) |
           (static_cast<std::uint32_t>(bytes[2]) << 8u) | static_cast<std::uint32_t>(bytes[3]);
}

std::string WhatItIs(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a regular file";
}

// Shared by both looks in OpenAssetFile: anything but a regular file is refused before its size is
// looked at.
std::string CheckStatus(const struct stat &status, AssetKind kind) {
    if (!S_ISREG(status.st_mode)) {
        return "refused: it is " + WhatItIs(status.st_mode) + ", not a file";
    }
    return CheckAssetSize(kind, static_cast<long long>(status.st_size));
}

}  // namespace

// A size equal to the limit passes: a picture of exactly 4194304 bytes is taken, one of 4194305 is
// refused with both numbers in the message.
std::string CheckAssetSize(AssetKind kind, long long bytes) {
    const long long limit = MaxBytes(kind);
    if (bytes <= limit) {
        return "";
    }
    return "refused: " + std::to_string(bytes) + " bytes, more than the " + std::to_string(limit) +
           " the game takes for a " + KindName(kind);
}

// A read shorter than 24 bytes is refused as not PNG. Width and height are unsigned, so a declared
// 0, or a huge value such as 0x80000000, is refused before any decoder sizes memory from it.
std::string CheckPictureHeader(const unsigned char *bytes, std::size_t count) {
    if (count < PNG_HEADER_BYTES || std::memcmp(bytes, PNG_SIGNATURE, 8) != 0 ||
        std::memcmp(bytes + 8, IHDR_LENGTH_AND_TYPE, 8) != 0) {
        return "refused: not a PNG file";
    }
    const std::uint32_t width = ReadBigEndian32(bytes + 16);
    const std::uint32_t height = ReadBigEndian32(bytes + 20);
    const auto side = static_cast<std::uint32_t>(PICTURE_MAX_SIDE);
    if (width == 0 || height == 0 || width > side || height > side) {
        return "refused: it declares " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels; the game takes 1 to " + std::to_string(side) + " a side";
    }
    return "";
}

// Looked at before opening and again once open, so that nothing opened can
// turn out to be a pipe that was put there in between.
int OpenAssetFile(const char *path, AssetKind kind, std::string &whyRefused) {
    struct stat status {};
    if (path == nullptr || stat(path, &status) != 0) {
        // A null path is reported as EINVAL, since there is no errno from stat to give.
        whyRefused = std::strerror(path == nullptr ? EINVAL : errno);
        return -1;
    }
    whyRefused = CheckStatus(status, kind);
    if (!whyRefused.empty()) {
        return -1;
    }
    // O_NONBLOCK keeps the open itself from waiting if a pipe took the file's place after stat;
    // O_NOCTTY keeps an opened terminal from becoming the controlling one.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor == -1) {
        whyRefused = std::strerror(errno);
        return -1;
    }
    // This second look is at the descriptor, so it checks what was really opened rather than what
    // the path named a moment before.
    if (fstat(descriptor, &status) != 0) {
        whyRefused = std::strerror(errno);
    } else {
        whyRefused = CheckStatus(status, kind);
    }
    // Blocking reads come back only once the file is known to be acceptable; an already refused
    // file skips this.
    const int flags = fcntl(descriptor, F_GETFL);
    if (whyRefused.empty() &&
        (flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
        whyRefused = std::strerror(errno);
    }
    // Each refusal after the open closes the descriptor, so the caller owns a descriptor only when
    // one is returned.
    if (!whyRefused.empty()) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}
