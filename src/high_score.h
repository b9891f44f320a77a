// The best score ever reached: one number kept in memory and in a small text
// file in the working directory.
#ifndef COILRUSH_HIGH_SCORE_H
#define COILRUSH_HIGH_SCORE_H

#include <cstddef>
#include <string>

inline constexpr const char *HIGH_SCORE_FILE = "highscore.txt";

// How much of the file is ever read. A real record is at most 11 bytes plus
// some hand-typed white space; anything past this many bytes is ignored as if
// the file ended there, so a huge file cannot stall the start of the game.
inline constexpr std::size_t HIGH_SCORE_READ_LIMIT = 64 * 1024;

// The best score; 0 until LoadHighScore has read the file.
extern int highScore;

// Reads the file into highScore: leading white space skipped, optional sign,
// digits up to the first non-digit, clamped to the 32-bit range; only the
// first HIGH_SCORE_READ_LIMIT bytes count. A symbolic link is followed. A
// missing file, or one that cannot be read (no permission, not a regular
// file such as a folder or a pipe, a read error) gives 0 without waiting; a
// file without a number leaves highScore as it was.
void LoadHighScore(const char *fileName);

// Stores score unless the file already holds as much: the stored best score
// only ever goes up, even with several copies of the game saving at once.
// A save takes the file's lock, reads the stored value again, and writes a
// higher score as plain decimal digits (no line break) in one durable step:
// the file always holds one whole score, and an equal or lower score leaves
// it untouched. A symbolic link is kept and its target replaced; the file's
// mode is kept. An existing file that cannot be read or written is never
// replaced. A failed save is reported in one line on stderr and returns
// false; highScore is never touched. A save waits at most about five seconds
// for another copy's save to finish, so a stopped copy cannot freeze this
// one for good. A save killed halfway may leave the lock and a temporary
// file behind; the next save removes both.
bool SaveHighScore(const char *fileName, int score);

// The number the reader finds in text (same rules as LoadHighScore, without
// the length limit); false when the text holds no number. Shared by the
// loader and the fuzz target.
bool ParseHighScore(const char *text, std::size_t length, int &value);

// ---- While the game runs ----------------------------------------------------
// A record is stored without waiting for another copy's save, so no frame is
// held; one that cannot be stored now is tried again about once a second
// while the game runs and once more as it ends. In between, the file is
// looked at about once a second, so a record another copy of the game
// stored (another browser tab) shows here too.

struct BestScoreKeeper {
    bool unsaved = false;           // highScore is not in the file yet
    float secondsSinceLook = 0.0f;  // since the last save or look
    std::string problemSaid;        // the last failure written to stderr
};

inline constexpr float BEST_SCORE_LOOK_INTERVAL = 1.0f;  // seconds

// Raises highScore to score and stores it.
void SetBestScore(BestScoreKeeper &keeper, const char *fileName, int score);
// Called once a frame with the frame's duration.
void KeepBestScore(BestScoreKeeper &keeper, const char *fileName, float frameSeconds);
// The last try for a record still unsaved, waiting a moment for the lock;
// says on stderr when the record is lost.
void SaveBestScoreAtExit(BestScoreKeeper &keeper, const char *fileName);

#endif
