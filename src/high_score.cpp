// The best score and its file.
#include "high_score.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "file_store.h"

namespace fs = std::filesystem;

int highScore = 0;

namespace {

bool IsLeadingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// What the best-score file held when it was looked at.
struct StoredScore {
    FileReadState state = FileReadState::MISSING;
    bool hasNumber = false;
    int value = 0;
    std::string problem;  // why it could not be read
};

StoredScore ReadStoredScore(const std::string &path) {
    const FileRead read = ReadFileStart(path, HIGH_SCORE_READ_LIMIT);
    StoredScore stored;
    stored.state = read.state;
    stored.problem = read.problem;
    stored.hasNumber = read.state == FileReadState::READ &&
                       ParseHighScore(read.bytes.data(), read.bytes.size(), stored.value);
    return stored;
}

constexpr int MAX_LINK_HOPS = 40;

// The file a save must replace: fileName itself, or where its chain of
// symbolic links ends (which may not exist yet). Replacing that keeps the
// links. False for an endless chain.
bool FollowLinks(const fs::path &fileName, fs::path &target) {
    target = fileName;
    for (int hop = 0; hop < MAX_LINK_HOPS; hop++) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error))) {
            return true;
        }
        const fs::path next = fs::read_symlink(target, error);
        if (error || next.empty()) {
            return true;  // changed under us: the steps below report it
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return false;
}

// The part of a save done under the lock: "" when all is well (saved, or the
// file already held as much), else why the save failed.
std::string SaveLocked(const std::string &target, int score) {
    const StoredScore stored = ReadStoredScore(target);
    if (stored.state == FileReadState::UNREADABLE) {
        return "the file there cannot be read (" + stored.problem + "), so it is left as it is";
    }
    if (stored.hasNumber && stored.value >= score) {
        return "";
    }
    return WriteFileDurably(target, std::to_string(score));
}

constexpr auto LOCK_RETRY_PAUSE = std::chrono::milliseconds(10);
constexpr int PATIENT_LOCK_TRIES = 500;  // about five seconds
constexpr int EXIT_LOCK_TRIES = 100;     // about a second
constexpr int IN_GAME_LOCK_TRIES = 1;    // a frame never waits

// Several copies of the game may share the file, so the decision whether
// score is a record for the file is taken again under the lock. Returns ""
// or why the save failed.
std::string StoreScore(const char *fileName, int score, int lockTries) {
    fs::path target;
    if (!FollowLinks(fileName, target)) {
        return "too many levels of symbolic links";
    }
    FileLock lock = TryLockFile(target.string());
    for (int tried = 1; tried < lockTries && lock.state == FileLockState::BUSY; tried++) {
        std::this_thread::sleep_for(LOCK_RETRY_PAUSE);
        lock = TryLockFile(target.string());
    }
    if (lock.state == FileLockState::BUSY) {
        return "another copy of the game kept it locked";
    }
    if (lock.state != FileLockState::HELD) {
        return lock.problem;
    }
    const std::string problem = SaveLocked(target.string(), score);
    UnlockFile(lock);
    return problem;
}

void ReportSaveFailure(const char *fileName, const std::string &reason) {
    std::fprintf(stderr, "Coilrush: could not save the high score to %s: %s\n", fileName,
                 reason.c_str());
}

// Each new reason is said once, not once a second.
void TrySavingBestScore(BestScoreKeeper &keeper, const char *fileName, int lockTries) {
    keeper.secondsSinceLook = 0.0f;
    const std::string problem = StoreScore(fileName, highScore, lockTries);
    if (problem.empty() && !keeper.problemSaid.empty()) {
        std::fprintf(stderr, "Coilrush: saved the high score to %s after all\n", fileName);
    } else if (!problem.empty() && problem != keeper.problemSaid) {
        ReportSaveFailure(fileName, problem + " (will try again)");
    }
    keeper.unsaved = !problem.empty();
    keeper.problemSaid = problem;
}

// A record another copy stored meanwhile. The best score never goes down
// here: a file emptied or removed meanwhile changes nothing.
void TakeStoredRecord(BestScoreKeeper &keeper, const char *fileName) {
    keeper.secondsSinceLook = 0.0f;
    const StoredScore stored = ReadStoredScore(fileName);
    if (stored.hasNumber && stored.value > highScore) {
        highScore = stored.value;
    }
}

}  // namespace

// White space first, an optional sign, then digits up to the first other
// character, the way a hand-edited file is forgiven.
bool ParseHighScore(const char *text, std::size_t length, int &value) {
    std::size_t at = 0;
    while (at < length && IsLeadingSpace(text[at])) {
        at++;
    }
    const bool negative = at < length && text[at] == '-';
    if (at < length && (text[at] == '+' || text[at] == '-')) {
        at++;
    }
    if (at == length || !IsDigit(text[at])) {
        return false;
    }
    // Saturates just past the 32-bit range, so no amount of digits overflows.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t magnitude = 0;
    for (; at < length && IsDigit(text[at]); at++) {
        magnitude = std::min(magnitude * 10 + (text[at] - '0'), limit);
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

void LoadHighScore(const char *fileName) {
    const StoredScore stored = ReadStoredScore(fileName);
    if (stored.state != FileReadState::READ) {
        highScore = 0;
    } else if (stored.hasNumber) {
        highScore = stored.value;
    }
}

bool SaveHighScore(const char *fileName, int score) {
    const std::string problem = StoreScore(fileName, score, PATIENT_LOCK_TRIES);
    if (!problem.empty()) {
        ReportSaveFailure(fileName, problem);
    }
    return problem.empty();
}

void SetBestScore(BestScoreKeeper &keeper, const char *fileName, int score) {
    highScore = score;
    TrySavingBestScore(keeper, fileName, IN_GAME_LOCK_TRIES);
}

void KeepBestScore(BestScoreKeeper &keeper, const char *fileName, float frameSeconds) {
    keeper.secondsSinceLook += frameSeconds;
    if (keeper.secondsSinceLook < BEST_SCORE_LOOK_INTERVAL) {
        return;
    }
    if (keeper.unsaved) {
        TrySavingBestScore(keeper, fileName, IN_GAME_LOCK_TRIES);
    } else {
        TakeStoredRecord(keeper, fileName);
    }
}

void SaveBestScoreAtExit(BestScoreKeeper &keeper, const char *fileName) {
    if (!keeper.unsaved) {
        return;
    }
    TrySavingBestScore(keeper, fileName, EXIT_LOCK_TRIES);
    if (keeper.unsaved) {
        std::fprintf(stderr, "Coilrush: the high score %d was not saved\n", highScore);
    }
}
