// The best score and its file.
#include "high_score.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

int highScore = 0;

namespace {

// Reads a number the way a hand-edited file is forgiven: white space first,
// an optional sign, then digits up to the first other character. Fed one
// character at a time, so a file of any length needs no buffer.
struct ScoreReader {
    enum class Stage { LEADING_SPACE, AFTER_SIGN, DIGITS, DONE };

    Stage stage = Stage::LEADING_SPACE;
    bool negative = false;
    bool sawDigit = false;
    // Saturates just past the 32-bit range, so no amount of digits overflows.
    std::int64_t magnitude = 0;
};

constexpr std::int64_t MAGNITUDE_LIMIT = -static_cast<std::int64_t>(INT_MIN);

bool IsLeadingSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

void AddDigit(ScoreReader &reader, int c) {
    reader.sawDigit = true;
    reader.stage = ScoreReader::Stage::DIGITS;
    const std::int64_t grown = reader.magnitude * 10 + (c - '0');
    reader.magnitude = grown > MAGNITUDE_LIMIT ? MAGNITUDE_LIMIT : grown;
}

// Returns false once the reader wants no more characters.
bool FeedScoreReader(ScoreReader &reader, int c) {
    switch (reader.stage) {
        case ScoreReader::Stage::LEADING_SPACE:
            if (IsLeadingSpace(c)) {
                return true;
            }
            if (c == '+' || c == '-') {
                reader.negative = c == '-';
                reader.stage = ScoreReader::Stage::AFTER_SIGN;
                return true;
            }
            break;
        case ScoreReader::Stage::AFTER_SIGN:
        case ScoreReader::Stage::DIGITS:
            break;
        case ScoreReader::Stage::DONE:
            return false;
    }
    if (IsDigit(c)) {
        AddDigit(reader, c);
        return true;
    }
    reader.stage = ScoreReader::Stage::DONE;
    return false;
}

// Returns false once the reader wants no more characters.
bool FeedScoreText(ScoreReader &reader, const char *text, std::size_t length) {
    for (std::size_t i = 0; i < length; i++) {
        if (!FeedScoreReader(reader, static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

bool FinishScoreReader(const ScoreReader &reader, int &value) {
    if (!reader.sawDigit) {
        return false;
    }
    if (reader.negative) {
        value = static_cast<int>(-reader.magnitude);
    } else {
        value = reader.magnitude > INT_MAX ? INT_MAX : static_cast<int>(reader.magnitude);
    }
    return true;
}

// ---- Reading the file ----------------------------------------------------------

enum class FileState { MISSING, UNREADABLE, READ };

// What the best-score file held when it was looked at.
struct StoredScore {
    FileState state = FileState::MISSING;
    bool hasNumber = false;
    int value = 0;
    struct stat info {};       // of the file read
    const char *problem = "";  // why it could not be read
};

StoredScore UnreadableScore(const char *problem) {
    StoredScore stored;
    stored.state = FileState::UNREADABLE;
    stored.problem = problem;
    return stored;
}

// Feeds at most HIGH_SCORE_READ_LIMIT bytes of fd to reader. False on a read
// error.
bool ReadScoreText(int fd, ScoreReader &reader) {
    char chunk[4096];
    std::size_t total = 0;
    while (total < HIGH_SCORE_READ_LIMIT) {
        const std::size_t wanted = std::min(sizeof chunk, HIGH_SCORE_READ_LIMIT - total);
        const ssize_t got = read(fd, chunk, wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0 || !FeedScoreText(reader, chunk, static_cast<std::size_t>(got))) {
            return true;
        }
        total += static_cast<std::size_t>(got);
    }
    return true;
}

// Reads the file at path. Anything but a regular file is refused without
// being opened (a pipe would wait for a writer, a device may act on an open),
// the open never waits, and only the first HIGH_SCORE_READ_LIMIT bytes
// count. openFlags adds O_NOFOLLOW where a link must not be followed.
StoredScore ReadStoredScore(const char *path, int openFlags) {
    struct stat seen {};
    const int seenResult = (openFlags & O_NOFOLLOW) != 0 ? lstat(path, &seen) : stat(path, &seen);
    if (seenResult != 0 && errno == ENOENT) {
        return StoredScore{};
    }
    if (seenResult == 0 && !S_ISREG(seen.st_mode)) {
        return UnreadableScore("it is not a regular file");
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | openFlags);
    if (fd < 0) {
        return errno == ENOENT ? StoredScore{} : UnreadableScore(std::strerror(errno));
    }
    StoredScore stored;
    stored.state = FileState::READ;
    ScoreReader reader;
    if (fstat(fd, &stored.info) != 0) {
        stored = UnreadableScore(std::strerror(errno));
    } else if (!S_ISREG(stored.info.st_mode)) {
        stored = UnreadableScore("it is not a regular file");
    } else if (!ReadScoreText(fd, reader)) {
        stored = UnreadableScore(std::strerror(errno));
    } else {
        stored.hasNumber = FinishScoreReader(reader, stored.value);
    }
    close(fd);
    return stored;
}

// ---- Paths -----------------------------------------------------------------------

// The directory holding fileName, so the rename itself can be made durable.
std::string DirectoryOf(const std::string &fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

std::string BaseNameOf(const std::string &fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

constexpr int MAX_LINK_HOPS = 40;

// The file a save must replace: fileName itself, or where its chain of
// symbolic links ends (which may not exist yet). Replacing that keeps the
// links. 0, or ELOOP for an endless chain.
int FollowLinks(const std::string &fileName, std::string &target) {
    target = fileName;
    for (int hop = 0; hop < MAX_LINK_HOPS; hop++) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return 0;
        }
        std::string next(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t length = readlink(target.c_str(), next.data(), next.size());
        if (length < 0 || static_cast<std::size_t>(length) >= next.size()) {
            return 0;  // changed under us: the reads and writes below report it
        }
        next.resize(static_cast<std::size_t>(length));
        if (next.empty()) {
            return 0;
        }
        target = next.front() == '/' ? next : DirectoryOf(target) + "/" + next;
    }
    return ELOOP;
}

// ".highscore.txt." + six letters or digits: the temporary files of saves.
constexpr std::size_t TEMPORARY_SUFFIX_LENGTH = 6;
constexpr char TEMPORARY_LETTERS[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string TemporaryPrefixOf(const std::string &target) {
    return "." + BaseNameOf(target) + ".";
}

bool IsTemporaryName(const std::string &name, const std::string &prefix) {
    if (name.size() != prefix.size() + TEMPORARY_SUFFIX_LENGTH ||
        name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    return std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
        [](char c) { return std::strchr(TEMPORARY_LETTERS, c) != nullptr && c != '\0'; });
}

// Random enough that nobody can plant a file at the name in advance; the
// exclusive create below is what makes it safe. Leaves the game's rand() alone.
std::string RandomSuffix() {
    static std::uint64_t counter = 0;
    unsigned char bytes[TEMPORARY_SUFFIX_LENGTH] = {};
    if (getentropy(bytes, sizeof bytes) != 0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) ^
                                    (static_cast<std::uint64_t>(getpid()) << 32) ^ ++counter;
        std::memcpy(bytes, &mixed, sizeof bytes);
    }
    std::string suffix;
    for (const unsigned char byte : bytes) {
        suffix += TEMPORARY_LETTERS[byte % (sizeof TEMPORARY_LETTERS - 1)];
    }
    return suffix;
}

// ---- Saving ---------------------------------------------------------------------

void ReportSaveFailure(const char *fileName, const char *reason) {
    std::fprintf(stderr, "Coilrush: could not save the high score to %s: %s\n", fileName, reason);
}

// Best effort: the record is already in place whether or not this succeeds.
void SyncDirectory(const std::string &directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// How long a save waits for another copy of the game to finish its own save
// before giving up, so a stopped copy cannot freeze this one for good.
constexpr int LOCK_TRIES = 500;
constexpr long LOCK_RETRY_NANOSECONDS = 10'000'000;

// Takes the lock file at lockPath, creating it when needed. Another save
// removes the file when it is done, so the lock only counts once the locked
// file is still the one at lockPath. Returns the locked descriptor, or -1
// with errno set.
int AcquireSaveLock(const std::string &lockPath) {
    for (int attempt = 0; attempt < LOCK_TRIES; attempt++) {
        const int fd =
            open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            return -1;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat held {};
            struct stat named {};
            if (fstat(fd, &held) == 0 && lstat(lockPath.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                return fd;
            }
            close(fd);
            continue;  // removed by the save that held it: take the new one
        }
        const int error = errno;
        close(fd);
        if (error != EWOULDBLOCK && error != EINTR) {
            errno = error;
            return -1;
        }
        const timespec pause{0, LOCK_RETRY_NANOSECONDS};
        nanosleep(&pause, nullptr);
    }
    errno = EWOULDBLOCK;
    return -1;
}

// Removed while still held, so that nobody can lock the old file afterwards.
void ReleaseSaveLock(const std::string &lockPath, int fd) {
    unlink(lockPath.c_str());
    close(fd);
}

// Temporary files of saves that were killed halfway. Only a save holding the
// lock creates one, so under the lock every one of them is left over. Only
// small regular files of ours are taken; links and anything else stay.
void RemoveLeftoverTemporaries(const std::string &target) {
    DIR *directory = opendir(DirectoryOf(target).c_str());
    if (directory == nullptr) {
        return;
    }
    const std::string prefix = TemporaryPrefixOf(target);
    const int directoryFd = dirfd(directory);
    for (const dirent *entry = readdir(directory); entry != nullptr; entry = readdir(directory)) {
        struct stat info {};
        if (IsTemporaryName(entry->d_name, prefix) &&
            fstatat(directoryFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_size <= 11) {
            unlinkat(directoryFd, entry->d_name, 0);
        }
    }
    closedir(directory);
}

// Creates a new temporary file beside target, never through a link or over
// an existing file. Returns its descriptor, or -1 with errno set.
int CreateTemporary(const std::string &target, std::string &temporary) {
    const std::string stem = DirectoryOf(target) + "/" + TemporaryPrefixOf(target);
    for (int attempt = 0; attempt < 100; attempt++) {
        temporary = stem + RandomSuffix();
        const int fd =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

int WriteAll(int fd, const char *bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Writes the digits into a new file beside target, with the old file's mode
// and owner, forces them to the disk and renames the file over target.
// Returns 0, or the error of the first step that failed; the new file is
// removed again on failure.
int ReplaceScoreFile(const std::string &target, int score, const StoredScore &stored) {
    std::string temporary;
    const int fd = CreateTemporary(target, temporary);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    if (stored.state == FileState::READ) {
        if (fchown(fd, stored.info.st_uid, stored.info.st_gid) != 0) {
            // Only root may give a file away: otherwise the saver owns it.
        }
        if (fchmod(fd, stored.info.st_mode & 0777) != 0) {
            error = errno;
        }
    }
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", score);
    if (error == 0) {
        error = WriteAll(fd, digits, static_cast<std::size_t>(length));
    }
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.c_str());
        return error;
    }
    SyncDirectory(DirectoryOf(target));
    return 0;
}

// The part of a save done under the lock. Returns an empty text when all is
// well (saved, or the file already held as much), else why the save failed.
std::string SaveLocked(const std::string &target, int score) {
    RemoveLeftoverTemporaries(target);
    const StoredScore stored = ReadStoredScore(target.c_str(), O_NOFOLLOW);
    if (stored.state == FileState::UNREADABLE) {
        return std::string("the file there cannot be read (") + stored.problem +
               "), so it is left as it is";
    }
    if (stored.hasNumber && stored.value >= score) {
        return "";
    }
    if (stored.state == FileState::READ) {
        // Rewriting the file in place would need it writable, so replacing
        // it does too: a read-only record stays.
        const int writable = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (writable < 0) {
            return std::strerror(errno);
        }
        close(writable);
    }
    const int error = ReplaceScoreFile(target, score, stored);
    return error == 0 ? "" : std::strerror(error);
}

}  // namespace

bool ParseHighScore(const char *text, std::size_t length, int &value) {
    ScoreReader reader;
    if (text != nullptr) {
        FeedScoreText(reader, text, length);
    }
    return FinishScoreReader(reader, value);
}

void LoadHighScore(const char *fileName) {
    const StoredScore stored = ReadStoredScore(fileName, 0);
    if (stored.state != FileState::READ) {
        highScore = 0;
    } else if (stored.hasNumber) {
        highScore = stored.value;
    }
}

// Several copies of the game may share the file, so the decision whether
// score is a record for the file is taken again under the lock.
void SaveHighScore(const char *fileName, int score) {
    std::string target;
    const int linkError = FollowLinks(fileName, target);
    if (linkError != 0) {
        ReportSaveFailure(fileName, std::strerror(linkError));
        return;
    }
    const std::string lockPath = target + ".lock";
    const int lockFd = AcquireSaveLock(lockPath);
    if (lockFd < 0) {
        ReportSaveFailure(fileName, errno == EWOULDBLOCK ? "another copy of the game kept it locked"
                                                         : std::strerror(errno));
        return;
    }
    const std::string problem = SaveLocked(target, score);
    ReleaseSaveLock(lockPath, lockFd);
    if (!problem.empty()) {
        ReportSaveFailure(fileName, problem.c_str());
    }
}
