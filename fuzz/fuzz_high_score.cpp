// Feeds arbitrary bytes to the best-score reader and checks its answer
// against a slow, obviously right reading of the same rules: once on memory,
// and once as a whole file read by LoadHighScore, with a run of spaces in
// front that the input chooses, so short inputs reach the reader's chunk
// edges and its read limit.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "high_score.h"

namespace {

bool IsSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// White space, an optional sign, then digits; saturates at the int range.
bool ReferenceRead(const uint8_t *data, size_t size, int &value) {
    size_t i = 0;
    while (i < size && IsSpace(data[i])) {
        i++;
    }
    bool negative = false;
    if (i < size && (data[i] == '+' || data[i] == '-')) {
        negative = data[i] == '-';
        i++;
    }
    if (i == size || !IsDigit(data[i])) {
        return false;
    }
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < size && IsDigit(data[i]); i++) {
        magnitude = magnitude * 10 + (data[i] - '0');
        if (magnitude > limit) {
            magnitude = limit;  // stays saturated for every further digit
        }
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

constexpr int UNTOUCHED = 12345;

void CheckParser(const uint8_t *data, size_t size) {
    int expected = UNTOUCHED;
    const bool expectedFound = ReferenceRead(data, size, expected);
    int value = UNTOUCHED;
    const bool found = ParseHighScore(reinterpret_cast<const char *>(data), size, value);
    if (found != expectedFound || value != expected) {
        abort();
    }
}

// The first byte chooses how many spaces come before the rest: mostly a few,
// else about one or two of the reader's 4 KiB chunks, so the number sits on
// their edges. The file lives in memory, not on the disk. (The read limit
// itself is covered by the model tests: reaching it here would make every run
// slow.)
void CheckFileReader(const uint8_t *data, size_t size) {
    static const int file = memfd_create("highscore", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    if (file < 0 || size < 1) {
        return;
    }
    const size_t edge = data[0] >= 0xE0 ? 8192 : data[0] >= 0xC0 ? 4096 : 0;
    const size_t spaces = edge + (data[0] & 31) - std::min<size_t>(edge, 16);
    std::string content(spaces, ' ');
    content.append(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (ftruncate(file, 0) != 0 ||
        pwrite(file, content.data(), content.size(), 0) != static_cast<ssize_t>(content.size())) {
        abort();
    }
    int expected = UNTOUCHED;
    ReferenceRead(reinterpret_cast<const uint8_t *>(content.data()),
                  std::min(content.size(), HIGH_SCORE_READ_LIMIT), expected);
    highScore = UNTOUCHED;
    LoadHighScore(path.c_str());
    if (highScore != expected) {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    CheckParser(data, size);
    CheckFileReader(data, size);
    return 0;
}
