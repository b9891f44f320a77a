// Where the player's own files belong, by each system's custom. Nothing is
// made here: the folder is made when something is first saved into it.
#include <cstdlib>
#include <string>

#include "game_host.h"

namespace {

bool IsNonEmpty(const char *value) {
    return value != nullptr && value[0] != '\0';
}

std::string WithTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') {
        folder += '/';
    }
    return folder;
}

std::string FindPlayerDataFolder() {
#if defined(_WIN32)
    const char *appData = std::getenv("APPDATA");
    return IsNonEmpty(appData) ? WithTrailingSlash(appData) : std::string();
#elif defined(__APPLE__)
    const char *home = std::getenv("HOME");
    return IsNonEmpty(home) ? WithTrailingSlash(home) + "Library/Application Support/"
                            : std::string();
#else
    // The XDG base directories take only an absolute XDG_DATA_HOME; an empty
    // or relative one means the default under HOME.
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    if (IsNonEmpty(dataHome) && dataHome[0] == '/') {
        return WithTrailingSlash(dataHome);
    }
    const char *home = std::getenv("HOME");
    return IsNonEmpty(home) ? WithTrailingSlash(home) + ".local/share/" : std::string();
#endif
}

}  // namespace

// Looked up at each call: the environment may change between two runs of
// the game in one process (the tests do that).
const char *GetPlayerDataDirectory(void) {
    static std::string folder;
    folder = FindPlayerDataFolder();
    return folder.c_str();
}
