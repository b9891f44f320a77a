// The best score ever reached: one number kept in memory and in a small text
// file in the working directory.
#ifndef COILRUSH_HIGH_SCORE_H
#define COILRUSH_HIGH_SCORE_H

#include <cstddef>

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
// A save takes the lock file "<name>.lock" beside the file, reads the stored
// value again, and writes a higher score as plain decimal digits (no line
// break) to a fresh ".<name>.XXXXXX" file in the same folder, which is then
// renamed over the old one: the file always holds one whole score. A symbolic
// link is kept and its target replaced (lock and temporary file then sit
// beside the target); the file's mode is kept. An existing file that cannot
// be read or written is never replaced. A failed save is reported in one line
// on stderr and otherwise ignored; highScore is never touched. A save waits
// at most about five seconds for another copy's save to finish, so a stopped
// copy cannot freeze this one. A save killed halfway may leave the lock file
// and one temporary file behind; the next save removes both.
void SaveHighScore(const char *fileName, int score);

// The number the reader finds in text (same rules as LoadHighScore, without
// the length limit); false when the text holds no number. Shared by the
// loader and the fuzz target.
bool ParseHighScore(const char *text, std::size_t length, int &value);

#endif
