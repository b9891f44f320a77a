// The player's desktop choices, kept between runs in a small text file beside
// the best score: fullscreen or not, the window's size, and whether the game
// makes any sound. One "name = value" line each; lines starting with '#' and
// names this version does not know are skipped.
#ifndef COILRUSH_SETTINGS_H
#define COILRUSH_SETTINGS_H

#include <cstddef>
#include <string>

inline constexpr const char *SETTINGS_FILE = "settings.txt";
// A real file is a few dozen bytes; a longer one is taken as damaged.
inline constexpr std::size_t SETTINGS_READ_LIMIT = 4096;
// Window sizes outside this range are not taken from the file.
inline constexpr int SMALLEST_REMEMBERED_SIDE = 100;
inline constexpr int LARGEST_REMEMBERED_SIDE = 16384;

struct Settings {
    bool fullscreen = false;
    int windowWidth = 0;  // 0: the size the window opens at by itself
    int windowHeight = 0;
    bool soundOn = true;
};

// False, with the reason, when the text is not a settings file this game
// wrote or could have: a line that is not "name = value", a value out of
// range, a file too long. `settings` is then left as it was.
bool ParseSettings(const std::string &text, Settings &settings, std::string &problem);
std::string FormatSettings(const Settings &settings);

// The file beside the best-score file.
std::string SettingsPath(const char *bestScorePath);
// The defaults when the file is missing; also when it is damaged or cannot
// be read, which stderr then reports in one line.
Settings LoadSettings(const std::string &path);
// Replaces the file in one step, so it is always whole; a failure is
// reported on stderr and changes nothing.
bool SaveSettings(const std::string &path, const Settings &settings);

#endif
