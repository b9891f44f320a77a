// Where the game's files live: see data_files.h.
#include "data_files.h"

#include <cstdio>

#include "game_host.h"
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

bool IsNonEmpty(const char *value) {
    return value != nullptr && value[0] != '\0';
}

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string UserBestScoreFile(const char *playerDataDirectory) {
    if (!IsNonEmpty(playerDataDirectory)) {
        return "";
    }
    return WithTrailingSlash(playerDataDirectory) + USER_DATA_FOLDER + HIGH_SCORE_FILE;
}

std::string WorkingFolderName() {
    const char *working = GetWorkingDirectory();
    return IsNonEmpty(working) ? WithTrailingSlash(working) : "./";
}

}  // namespace

GameDataLayout ChooseGameDataLayout(const char *applicationDirectory,
                                    const char *playerDataDirectory) {
    GameDataLayout layout = {"", HIGH_SCORE_FILE, true, {WorkingFolderName()}};
    if (HoldsPictures("")) {
        return layout;
    }
    // The program sits in bin/ or games/ of its prefix, the data in share/.
    const std::string installed =
        WithTrailingSlash(IsNonEmpty(applicationDirectory) ? applicationDirectory : "./") + "../" +
        INSTALLED_DATA_FOLDER;
    layout.foldersTried.push_back(installed);
    if (!HoldsPictures(installed)) {
        layout.picturesFound = false;
        return layout;
    }
    layout.assetFolder = installed;
    const std::string userFile = UserBestScoreFile(playerDataDirectory);
    if (!userFile.empty()) {
        layout.bestScoreFile = userFile;
    }
    return layout;
}

void FindGameData() {
    UseGameDataLayout(ChooseGameDataLayout(GetApplicationDirectory(), GetPlayerDataDirectory()));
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
