// Where the game's files live: see data_files.h.
#include "data_files.h"

#include <cstdio>
#include <cstdlib>

#include "high_score.h"
#include "raylib.h"

namespace {

// A folder holds the game's pictures when the first fruit and the first
// level's background are in it: a folder that merely has some other
// apple.png is not taken for the game's.
constexpr const char *MARKER_PICTURES[] = {"apple.png", "map/level1map.png"};

// Until FindGameData runs, everything stays in the working folder.
GameDataLayout chosenLayout = {"", HIGH_SCORE_FILE, false, {}};

bool HoldsPictures(const std::string &folder) {
    for (const char *picture : MARKER_PICTURES) {
        if (!FileExists((folder + picture).c_str())) {
            return false;
        }
    }
    return true;
}

bool IsSet(const char *value) {
    return value != nullptr && value[0] != '\0';
}

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// The player's own data folder. The base directory rules take only an
// absolute XDG_DATA_HOME; an empty or relative one means the default.
std::string UserBestScoreFile(const char *xdgDataHome, const char *home) {
    if (IsSet(xdgDataHome) && xdgDataHome[0] == '/') {
        return WithTrailingSlash(xdgDataHome) + USER_DATA_FOLDER + HIGH_SCORE_FILE;
    }
    if (IsSet(home)) {
        return WithTrailingSlash(home) + ".local/share/" + USER_DATA_FOLDER + HIGH_SCORE_FILE;
    }
    return "";
}

std::string WorkingFolderName() {
    const char *working = GetWorkingDirectory();
    return IsSet(working) ? WithTrailingSlash(working) : "./";
}

}  // namespace

GameDataLayout ChooseGameDataLayout(const char *applicationDirectory, const char *xdgDataHome,
                                    const char *home) {
    GameDataLayout layout = {"", HIGH_SCORE_FILE, true, {WorkingFolderName()}};
    if (HoldsPictures("")) {
        return layout;
    }
    // The program sits in bin/ or games/ of its prefix, the data in share/.
    const std::string programFolder =
        WithTrailingSlash(IsSet(applicationDirectory) ? applicationDirectory : "./");
    const std::string installed = programFolder + "../" + INSTALLED_DATA_FOLDER;
    layout.foldersTried.push_back(installed);
    if (!HoldsPictures(installed)) {
        // A build tree: the pictures copied beside the program, where the
        // game keeps its best score too, as when started from that folder.
        const std::string built = programFolder + BUILD_DATA_FOLDER;
        layout.foldersTried.push_back(built);
        if (HoldsPictures(built)) {
            layout.assetFolder = built;
            layout.bestScoreFile = built + HIGH_SCORE_FILE;
        } else {
            layout.picturesFound = false;
        }
        return layout;
    }
    layout.assetFolder = installed;
    const std::string userFile = UserBestScoreFile(xdgDataHome, home);
    if (!userFile.empty()) {
        layout.bestScoreFile = userFile;
    }
    return layout;
}

void FindGameData() {
    UseGameDataLayout(ChooseGameDataLayout(GetApplicationDirectory(), std::getenv("XDG_DATA_HOME"),
                                           std::getenv("HOME")));
    // Said once: test and benchmark programs start the game many times over.
    static bool reported = false;
    if (!chosenLayout.picturesFound && !reported) {
        reported = true;
        std::fprintf(stderr, "Coilrush: cannot find the game's pictures and sounds. Looked in:\n");
        for (const std::string &folder : chosenLayout.foldersTried) {
            std::fprintf(stderr, "  %s\n", folder.c_str());
        }
    }
}

void UseGameDataLayout(const GameDataLayout &layout) {
    chosenLayout = layout;
}

std::string AssetPath(const char *name) {
    return chosenLayout.assetFolder + name;
}

const char *BestScorePath() {
    return chosenLayout.bestScoreFile.c_str();
}

void PrepareBestScoreFolder() {
    const std::string &file = chosenLayout.bestScoreFile;
    const std::size_t slash = file.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return;
    }
    const std::string folder = file.substr(0, slash);
    if (!DirectoryExists(folder.c_str()) && MakeDirectory(folder.c_str()) != 0) {
        std::fprintf(stderr, "Coilrush: could not make the folder %s\n", folder.c_str());
    }
}
