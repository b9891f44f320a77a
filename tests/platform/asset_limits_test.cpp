/*
 * Tests the asset guards. CheckPictureHeader reads a PNG's first bytes and accepts one only if
 * IHDR comes first and declares each side between 1 and 1024 pixels. CheckAssetSize applies a byte
 * limit to each kind, with the limit itself allowed. OpenAssetFile refuses folders, pipes,
 * devices, missing files and oversized files, naming the reason, and must never block. Each check
 * returns or fills an empty string on success and a message otherwise; helpers build PNG bytes
 * directly, and a fixture gives each process its own scratch folder.
 */
#include "asset_limits.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The most significant byte goes first, as PNG stores integers; 13 becomes 00 00 00 0D.
void PutBigEndian32(std::vector<unsigned char> &bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// The signature and the start of an IHDR chunk declaring width x height.
std::vector<unsigned char> PngStart(std::uint32_t width, std::uint32_t height,
                                    std::uint32_t ihdrLength = 13) {
    // Eight signature bytes, then the chunk length, the type "IHDR", width and height. The five
    // closing bytes are bit depth 8, colour type 6, and zero compression, filter and interlace. No
    // CRC follows, so the accepted rows show the check needs only these 29 bytes.
    std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutBigEndian32(bytes, ihdrLength);
    bytes.insert(bytes.end(), {'I', 'H', 'D', 'R'});
    PutBigEndian32(bytes, width);
    PutBigEndian32(bytes, height);
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0});
    return bytes;
}

// An empty verdict means the header was accepted; anything else is the reason it was refused.
std::string HeaderVerdict(const std::vector<unsigned char> &bytes) {
    return CheckPictureHeader(bytes.data(), bytes.size());
}

// Both sides must lie between 1 and 1024 inclusive, so 1025 on either side and 0 on either side
// are refused. The rows near 2^31 and 2^32 check that enormous declared sides are refused as well.
TEST(PictureHeader, PngsOfOneTo1024PixelsASideAreTakenAndNothingElse) {
    const struct {
        std::uint32_t width;
        std::uint32_t height;
        bool taken;
    } table[] = {
        {100, 100, true},
        {40, 40, true},
        {1, 1, true},
        {1024, 1024, true},
        {1025, 1024, false},
        {1024, 1025, false},
        {30000, 30000, false},
        {0, 40, false},
        {40, 0, false},
        {0x7FFFFFFF, 1, false},
        {0xFFFFFFFF, 0xFFFFFFFF, false},
    };
    for (const auto &row : table) {
        const std::string verdict = HeaderVerdict(PngStart(row.width, row.height));
        EXPECT_EQ(verdict.empty(), row.taken)
            << row.width << " x " << row.height << ": " << verdict;
    }
    EXPECT_NE(HeaderVerdict(PngStart(30000, 30000)).find("30000 x 30000"), std::string::npos)
        << "the message names the declared size";
}

TEST(PictureHeader, WhatIsNotAWholePngHeaderIsRefused) {
    std::vector<unsigned char> wrongSignature = PngStart(40, 40);
    // Index 1 is the 'P' of the signature.
    wrongSignature[1] = 'J';
    const std::vector<unsigned char> bmp = {'B', 'M',  0x36, 0x10, 0, 0,  0, 0, 0, 0,  0x36, 0, 0,
                                            0,   0x28, 0,    0,    0, 40, 0, 0, 0, 40, 0,    0, 0};
    std::vector<unsigned char> otherFirstChunk = PngStart(40, 40);
    // Index 12 is the first byte of the chunk type, after eight signature bytes and four length
    // bytes.
    otherFirstChunk[12] = 'i';  // "iHDR"
    std::vector<unsigned char> cutShort = PngStart(40, 40);
    // Twenty bytes end just after the width, before the height.
    cutShort.resize(20);
    const struct {
        const char *what;
        std::vector<unsigned char> bytes;
    } table[] = {
        {"a wrong signature", wrongSignature},
        {"a BMP, which the decoder would take", bmp},
        {"an IHDR of the wrong length", PngStart(40, 40, 14)},
        {"another chunk first", otherFirstChunk},
        {"a file that ends inside the header", cutShort},
        {"an empty file", {}},
    };
    for (const auto &row : table) {
        EXPECT_NE(HeaderVerdict(row.bytes).find("not a PNG"), std::string::npos) << row.what;
    }
}

// The limits are 4 MiB for pictures, 64 KiB for sound effects and 2 MiB for music. Zero bytes and
// exactly the limit pass, and one byte more gives a message naming that size in bytes.
TEST(AssetSize, EachKindIsTakenUpToItsLimitAndNotAByteMore) {
    const struct {
        AssetKind kind;
        long long limit;
    } table[] = {
        {AssetKind::PICTURE, 4194304},
        {AssetKind::SOUND_EFFECT, 65536},
        {AssetKind::MUSIC, 2097152},
    };
    for (const auto &row : table) {
        EXPECT_EQ(CheckAssetSize(row.kind, 0), "");
        EXPECT_EQ(CheckAssetSize(row.kind, row.limit), "") << row.limit;
        const std::string over = CheckAssetSize(row.kind, row.limit + 1);
        EXPECT_NE(over.find(std::to_string(row.limit + 1) + " bytes"), std::string::npos) << over;
    }
}

class AssetFile : public ::testing::Test {
  protected:
    // The scratch folder is made in the constructor and removed in the destructor. Passing an
    // error_code keeps a failed cleanup from throwing during destruction.
    AssetFile()
        : folder_(fs::temp_directory_path() / ("coilrush_asset_test_" + std::to_string(getpid()))) {
        fs::create_directories(folder_);
    }
    ~AssetFile() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string Path(const std::string &name) const { return (folder_ / name).string(); }

    // Opens it as the layers do; the reason, or "" with the descriptor closed again.
    static std::string Open(const std::string &path, AssetKind kind) {
        std::string why;
        // On success the descriptor must come back in blocking mode with no reason set; on failure
        // it must be negative with a non-empty reason.
        const int descriptor = OpenAssetFile(path.c_str(), kind, why);
        if (descriptor >= 0) {
            EXPECT_EQ(why, "");
            EXPECT_EQ(fcntl(descriptor, F_GETFL) & O_NONBLOCK, 0) << "left non-blocking";
            close(descriptor);
            return "";
        }
        EXPECT_NE(why, "");
        return why;
    }

  private:
    fs::path folder_;
};

// A pipe opened for reading would wait for a writer forever: each of these
// must come back at once with its reason.
TEST_F(AssetFile, OnlyRegularFilesWithinTheLimitAreOpened) {
    // 25076 bytes is under the 64 KiB sound-effect limit. The FIFO has no writer, so a blocking
    // open would hang. Truncating to 1 << 30 gives 1073741824 bytes, which is over the music
    // limit.
    std::ofstream(Path("bite.mp3"), std::ios::binary) << std::string(25076, 'x');
    fs::create_directory(Path("folder.mp3"));
    ASSERT_EQ(mkfifo(Path("pipe.mp3").c_str(), 0600), 0);
    { std::ofstream create(Path("huge.mp3")); }
    ASSERT_EQ(truncate(Path("huge.mp3").c_str(), 1LL << 30), 0);  // sparse: no disk space used
    const struct {
        std::string path;
        AssetKind kind;
        const char *reason;  // a part of it; empty when the file opens
    } table[] = {
        {Path("bite.mp3"), AssetKind::SOUND_EFFECT, ""},
        {Path("folder.mp3"), AssetKind::SOUND_EFFECT, "a folder"},
        {Path("pipe.mp3"), AssetKind::MUSIC, "a named pipe"},
        {Path("huge.mp3"), AssetKind::MUSIC, "1073741824 bytes"},
        {Path("missing.mp3"), AssetKind::SOUND_EFFECT, "No such file"},
        {"/dev/zero", AssetKind::PICTURE, "a device"},
    };
    for (const auto &row : table) {
        const std::string why = Open(row.path, row.kind);
        // An empty reason in the table marks a file that must open.
        if (row.reason[0] == '\0') {
            EXPECT_EQ(why, "") << row.path;
        } else {
            EXPECT_NE(why.find(row.reason), std::string::npos) << row.path << ": " << why;
        }
    }
}

}  // namespace
