// Files and folders, the same for the SDL2 layer and the scripted twin: the
// game's data is looked up on the real disk in both.
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform_common.h"
#include "raylib.h"

namespace fs = std::filesystem;

namespace {

// Longest path these functions hand back; longer ones are cut off, as in raylib.
constexpr std::size_t MAX_PATH_LENGTH = 4096;

const char *KeepPath(char (&buffer)[MAX_PATH_LENGTH], const std::string &path) {
    std::strncpy(buffer, path.c_str(), MAX_PATH_LENGTH - 1);
    buffer[MAX_PATH_LENGTH - 1] = '\0';
    return buffer;
}

}  // namespace

bool FileExists(const char *fileName) {
    std::error_code error;
    return fileName != nullptr && fs::exists(fs::status(fileName, error));
}

bool DirectoryExists(const char *dirPath) {
    std::error_code error;
    return dirPath != nullptr && fs::is_directory(fs::status(dirPath, error));
}

// Each missing folder along the path is made in turn, from the top down; a
// folder that is already there counts as made.
int MakeDirectory(const char *dirPath) {
    if (dirPath == nullptr || *dirPath == '\0') {
        return -1;
    }
    std::error_code error;
    fs::create_directories(dirPath, error);
    return !error && DirectoryExists(dirPath) ? 0 : -1;
}

const char *GetWorkingDirectory(void) {
    static char workingDirectory[MAX_PATH_LENGTH];
    std::error_code error;
    const fs::path working = fs::current_path(error);
    return KeepPath(workingDirectory, error ? std::string() : working.string());
}

// The folder of the running program, with every symbolic link resolved, so a
// program started through a link still finds the files installed beside its
// real location. Linux names the program at /proc/self/exe; elsewhere, and
// when that fails, "./".
const char *ProgramFolderFromSystem() {
    static char applicationDirectory[MAX_PATH_LENGTH];
    std::string folder = "./";
#if defined(__linux__)
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error && program.has_parent_path()) {
        folder = program.parent_path().string();
        if (folder.back() != '/') {
            folder += '/';
        }
    }
#endif
    return KeepPath(applicationDirectory, folder);
}
