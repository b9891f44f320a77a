// The settings file: reading, writing and the rules for its lines.
#include "settings.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

std::string Trimmed(const std::string &text) {
    const char *space = " \t\r";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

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
    const auto [stop, error] = std::from_chars(text.data(), end, side);
    return error == std::errc() && stop == end && side >= SMALLEST_REMEMBERED_SIDE &&
           side <= LARGEST_REMEMBERED_SIDE;
}

// "1000 x 800": width and height.
bool ParseWindowSize(const std::string &value, int &width, int &height) {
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
    Settings parsed = settings;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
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
    if (settings.windowWidth > 0 && settings.windowHeight > 0) {
        text += "window = " + std::to_string(settings.windowWidth) + " x " +
                std::to_string(settings.windowHeight) + "\n";
    }
    text += std::string("sound = ") + (settings.soundOn ? "on" : "off") + "\n";
    return text;
}

std::string SettingsPath(const char *bestScorePath) {
    const std::filesystem::path best(bestScorePath != nullptr ? bestScorePath : "");
    return (best.parent_path() / SETTINGS_FILE).string();
}

Settings LoadSettings(const std::string &path) {
    Settings settings;
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) {
        return settings;
    }
    std::ifstream file(path, std::ios::binary);
    std::string text;
    if (file) {
        // One byte past the limit is enough to tell an overlong file.
        text.resize(SETTINGS_READ_LIMIT + 1);
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(file.gcount()));
    }
    std::string problem;
    if (!file && !file.eof()) {
        problem = "cannot be read";
    } else if (ParseSettings(text, settings, problem)) {
        return settings;
    }
    std::fprintf(stderr,
                 "Coilrush: ignoring the settings file %s (%s); starting with the defaults\n",
                 path.c_str(), problem.c_str());
    return Settings{};
}

bool SaveSettings(const std::string &path, const Settings &settings) {
    const std::string fresh = path + ".new";
    {
        std::ofstream file(fresh, std::ios::binary | std::ios::trunc);
        file << FormatSettings(settings);
        file.flush();
        if (!file) {
            std::fprintf(stderr, "Coilrush: could not write the settings to %s\n", fresh.c_str());
            std::error_code ignored;
            std::filesystem::remove(fresh, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(fresh, path, error);
    if (error) {
        std::fprintf(stderr, "Coilrush: could not replace %s: %s\n", path.c_str(),
                     error.message().c_str());
        std::filesystem::remove(fresh, error);
        return false;
    }
    return true;
}
