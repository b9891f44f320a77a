// Files and folders over POSIX, the same for the SDL2 layer and the scripted
// twin: the game's data is looked up on the real disk in both.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform_common.h"
#include "raylib.h"

namespace {

// Longest path these functions hand back; longer ones are cut off, as in raylib.
constexpr std::size_t MAX_PATH_LENGTH = PATH_MAX;

// Creates one folder; a folder that is already there counts as made.
bool MakeOneDirectory(const std::string &path) {
    if (mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    return errno == EEXIST && DirectoryExists(path.c_str());
}

}  // namespace

bool FileExists(const char *fileName) {
    return fileName != nullptr && access(fileName, F_OK) == 0;
}

bool DirectoryExists(const char *dirPath) {
    struct stat info {};
    return dirPath != nullptr && stat(dirPath, &info) == 0 && S_ISDIR(info.st_mode);
}

// Each missing folder along the path is made in turn, from the top down.
int MakeDirectory(const char *dirPath) {
    if (dirPath == nullptr || *dirPath == '\0') {
        return -1;
    }
    const std::string path = dirPath;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (path[slash - 1] != '/' && !MakeOneDirectory(path.substr(0, slash))) {
            return -1;
        }
    }
    return path.back() == '/' || MakeOneDirectory(path) ? 0 : -1;
}

const char *GetWorkingDirectory(void) {
    static char workingDirectory[MAX_PATH_LENGTH];
    if (getcwd(workingDirectory, sizeof workingDirectory) == nullptr) {
        workingDirectory[0] = '\0';
    }
    return workingDirectory;
}

// Linux names the running executable at /proc/self/exe with every symbolic
// link resolved, so a program started through a link still finds the files
// installed beside its real location.
const char *ProgramFolderFromSystem() {
    static char applicationDirectory[MAX_PATH_LENGTH];
    const ssize_t length =
        readlink("/proc/self/exe", applicationDirectory, sizeof applicationDirectory - 1);
    if (length <= 0) {
        std::strcpy(applicationDirectory, "./");
        return applicationDirectory;
    }
    applicationDirectory[length] = '\0';
    char *lastSlash = std::strrchr(applicationDirectory, '/');
    if (lastSlash != nullptr) {
        lastSlash[1] = '\0';
    }
    return applicationDirectory;
}
