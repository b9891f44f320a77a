// Where the game's files live. Started from a folder that holds the game's
// pictures (as ./run.sh does), the game reads its pictures and sounds and
// keeps its best score right there, under relative names. Otherwise the
// pictures and sounds come from the data folder installed beside the program,
// <program folder>/../share/coilrush/, so an installed tree works wherever it
// was put, and the best score is the player's own: in coilrush/ under the
// player's data folder (GetPlayerDataDirectory: $XDG_DATA_HOME, or
// $HOME/.local/share without it, on Linux).
#ifndef COILRUSH_DATA_FILES_H
#define COILRUSH_DATA_FILES_H

#include <string>
#include <vector>

inline constexpr const char *INSTALLED_DATA_FOLDER = "share/coilrush/";  // under the prefix
inline constexpr const char *USER_DATA_FOLDER = "coilrush/";  // under the player's data folder

struct GameDataLayout {
    std::string assetFolder;    // prefix of every picture and sound: "" or ending in '/'
    std::string bestScoreFile;  // "highscore.txt" when kept in the working folder
    bool picturesFound;         // assetFolder holds the game's pictures
    std::vector<std::string> foldersTried;  // where the pictures were looked for, in order
};

// The choice itself, from the program's folder and the player's data folder
// (null or empty when there is none). When no folder holds the pictures, the
// layout is the working folder's, so that a game started anywhere still runs
// and keeps its score somewhere the player can see.
GameDataLayout ChooseGameDataLayout(const char *applicationDirectory,
                                    const char *playerDataDirectory);

// Makes the choice for this run; called once, before the first file is read.
// When no folder holds the pictures, stderr names every folder tried (the
// first time only).
void FindGameData();
// Takes a layout chosen elsewhere (FindGameData's own choice, or a test's).
void UseGameDataLayout(const GameDataLayout &layout);
// The name to open a picture or sound by, from its name in the data folder
// ("map/level1map.png").
std::string AssetPath(const char *name);
const char *BestScorePath();
// Makes the best-score file's folder when it is missing, right before a save.
void PrepareBestScoreFolder();

#endif
