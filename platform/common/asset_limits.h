// What the game takes from its assets folder. Every picture and sound file is
// checked before anything decodes it, against limits a little above the
// largest file the game ships, so that no file can crash the game, fill its
// memory or stop it: a picture that declares a vast size, a sound file of a
// gigabyte, a folder or a named pipe where a file should be. What is refused
// is drawn as the placeholder picture or stays silent, as a missing file is.
// The browser build reads the numbers below from this file for its own
// checks: keep each a plain number.
#ifndef COILRUSH_ASSET_LIMITS_H
#define COILRUSH_ASSET_LIMITS_H

#include <cstddef>
#include <string>

enum class AssetKind { PICTURE, SOUND_EFFECT, MUSIC };

// Pictures are PNG files of at most 1024 pixels a side (4 MB once decoded):
// the shipped ones are 100 x 100 boards, 40 x 40 items and icons up to
// 256 x 256, and a board drawn at the window's full 1000 x 1000 still fits.
inline constexpr int PICTURE_MAX_SIDE = 1024;
inline constexpr long long PICTURE_MAX_BYTES = 4194304;  // 4 MiB
// A sound effect is decoded whole into memory: 64 KiB of MP3 is about 4 s
// at 128 kbit/s (the shipped ones are 4 KB and 25 KB), and no more than
// about 12 MB of samples even at the format's lowest bit rate.
inline constexpr long long SOUND_EFFECT_MAX_BYTES = 65536;  // 64 KiB
// Music is streamed from its file; the shipped loop is 615 KB.
inline constexpr long long MUSIC_MAX_BYTES = 2097152;  // 2 MiB

// A PNG file starts with its 8-byte signature and its IHDR chunk, whose
// first 8 bytes of data are the width and the height.
inline constexpr std::size_t PNG_HEADER_BYTES = 24;

// Each check returns an empty string when the asset may be loaded, or why
// it may not, to follow the file's name in a message.
std::string CheckAssetSize(AssetKind kind, long long bytes);
// The first bytes of a picture file (count of them, fewer when the file is
// shorter than PNG_HEADER_BYTES).
std::string CheckPictureHeader(const unsigned char *bytes, std::size_t count);

// Opens an asset for reading after checking what it is, without ever waiting:
// a folder, a named pipe, a device or a socket is refused without being read
// (opening a pipe for reading would wait for a writer), and so is a regular
// file over its kind's size limit. Returns the open descriptor, or -1 with
// the reason in whyRefused. Pictures are still to be checked with
// CheckPictureHeader.
int OpenAssetFile(const char *path, AssetKind kind, std::string &whyRefused);

#endif
