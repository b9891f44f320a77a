// The settings file: reading, writing and the rules for its lines.
#include "settings.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "file_store.h"

namespace {

// Strips spaces, tabs and carriage returns from both ends, so a line from a file with CRLF endings
// loses its '\r' (getline splits only on '\n'); " sound = on\r" becomes "sound = on", and a line
// of only blanks becomes "".
std::string Trimmed(const std::string &text) {
    const char *space = " \t\r";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) {
        return "";
    }
    // A non-blank character exists here, so find_last_not_of finds one too; the length runs from
    // first to last inclusive.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Only an exact, case-sensitive match writes result; any other word returns false and leaves
// result as it was.
bool ParseSwitch(const std::string &value, const char *on, const char *off, bool &result) {
    if (value == on) {
        result = true;
        return true;
    }
    if (value == off) {
        result = false;
        return true;
    }
    return false;
}

bool ParseSide(const std::string &text, int &side) {
    const char *end = text.data() + text.size();
    // The whole text must be digits: "800px" stops before "px" and fails, and an empty side is an
    // error.
    const auto [stop, error] = std::from_chars(text.data(), end, side);
    return error == std::errc() && stop == end && side >= SMALLEST_REMEMBERED_SIDE &&
           side <= LARGEST_REMEMBERED_SIDE;
}

// "1000 x 800": width and height.
bool ParseWindowSize(const std::string &value, int &width, int &height) {
    // Splits at the first 'x'; "1000 x 800" gives "1000" and "800". A failed height may leave
    // width already written, which matters only to the caller's copy.
    const std::size_t cross = value.find('x');
    return cross != std::string::npos && ParseSide(Trimmed(value.substr(0, cross)), width) &&
           ParseSide(Trimmed(value.substr(cross + 1)), height);
}

bool ParseLine(const std::string &name, const std::string &value, Settings &settings) {
    if (name == "fullscreen") {
        return ParseSwitch(value, "yes", "no", settings.fullscreen);
    }
    if (name == "sound") {
        return ParseSwitch(value, "on", "off", settings.soundOn);
    }
    if (name == "window") {
        return ParseWindowSize(value, settings.windowWidth, settings.windowHeight);
    }
    // Unknown names are accepted and their values ignored, so a newer file still loads.
    return true;  // a later version's setting
}

}  // namespace

bool ParseSettings(const std::string &text, Settings &settings, std::string &problem) {
    if (text.size() > SETTINGS_READ_LIMIT) {
        problem = "longer than " + std::to_string(SETTINGS_READ_LIMIT) + " bytes";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        problem = "not text";
        return false;
    }
    // Works on a copy, so a failure partway leaves `settings` as it was; a name given twice keeps
    // its later value.
    Settings parsed = settings;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counts blank and '#' lines too, from 1, so the reported number matches the line in the
        // file.
        ++number;
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Splits at the first '=', so the value itself may contain '='.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos ||
            !ParseLine(Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)), parsed)) {
            problem = "line " + std::to_string(number) + " is not understood: " + line;
            return false;
        }
    }
    settings = parsed;
    return true;
}

std::string FormatSettings(const Settings &settings) {
    std::string text = "# Coilrush settings, rewritten by the game\n";
    text += std::string("fullscreen = ") + (settings.fullscreen ? "yes" : "no") + "\n";
    // With either side at 0 the line is left out, and a later load keeps the 0 default.
    if (settings.windowWidth > 0 && settings.windowHeight > 0) {
        text += "window = " + std::to_string(settings.windowWidth) + " x " +
                std::to_string(settings.windowHeight) + "\n";
    }
    text += std::string("sound = ") + (settings.soundOn ? "on" : "off") + "\n";
    return text;
}

std::string SettingsPath(const char *bestScorePath) {
    // A null path gives an empty parent, so the result is just the bare file name.
    const std::filesystem::path best(bestScorePath != nullptr ? bestScorePath : "");
    return (best.parent_path() / SETTINGS_FILE).string();
}

Settings LoadSettings(const std::string &path) {
    // One byte past the limit is enough to tell an overlong file.
    const FileRead file = ReadFileStart(path, SETTINGS_READ_LIMIT + 1);
    Settings settings;
    // A missing file is the ordinary first run and is not reported.
    if (file.state == FileReadState::MISSING) {
        return settings;
    }
    // Starts as the read's reason; a parse failure replaces it with its own.
    std::string problem = file.problem;
    if (file.state == FileReadState::READ && ParseSettings(file.bytes, settings, problem)) {
        return settings;
    }
    std::fprintf(stderr,
                 "Coilrush: ignoring the settings file %s (%s); starting with the defaults\n",
                 path.c_str(), problem.c_str());
    return Settings{};
}

bool SaveSettings(const std::string &path, const Settings &settings) {
    // An empty string means the write succeeded; anything else is the reason it failed.
    const std::string problem = WriteFileDurably(path, FormatSettings(settings));
    if (!problem.empty()) {
        std::fprintf(stderr, "Coilrush: could not save the settings to %s: %s\n", path.c_str(),
                     problem.c_str());
        return false;
    }
    return true;
}
