// The file store in a browser: each file is one entry of the page's local
// storage (web_storage.js), named after its path from the root of the
// page's file system. A page runs on one thread and stores an entry in one
// step, so the lock is always free and a write is always whole.
#include <emscripten/emscripten.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "file_store.h"

namespace {

// clang-format off
EM_JS(int, ReadStorageEntry, (const char *key, char *buffer, int capacity), {
    return CoilrushWeb.readStorageEntry(UTF8ToString(key), buffer, capacity);
});
EM_JS(int, WriteStorageEntry, (const char *key, const char *bytes, int length), {
    return CoilrushWeb.writeStorageEntry(UTF8ToString(key), bytes, length);
});
// clang-format on

constexpr int ENTRY_MISSING = -1;
constexpr int STORAGE_FULL = 1;

// "coilrush:highscore.txt" for the file the game keeps in its folder.
std::string EntryName(const std::string &path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const std::filesystem::path normal = (error ? std::filesystem::path(path) : absolute);
    return "coilrush:" + normal.lexically_normal().relative_path().generic_string();
}

}  // namespace

FileRead ReadFileStart(const std::string &path, std::size_t limit) {
    FileRead read;
    std::string buffer(limit, '\0');
    const int length =
        ReadStorageEntry(EntryName(path).c_str(), buffer.data(), static_cast<int>(limit));
    if (length == ENTRY_MISSING) {
        return read;
    }
    if (length < 0) {
        read.state = FileReadState::UNREADABLE;
        read.problem = "the browser keeps no storage for this page";
        return read;
    }
    read.state = FileReadState::READ;
    buffer.resize(static_cast<std::size_t>(length));
    read.bytes = std::move(buffer);
    return read;
}

FileLock TryLockFile(const std::string &path) {
    FileLock lock;
    lock.state = FileLockState::HELD;
    lock.name = EntryName(path);
    return lock;
}

void UnlockFile(FileLock &lock) {
    lock.state = FileLockState::FAILED;
}

std::string WriteFileDurably(const std::string &path, const std::string &bytes) {
    const int result =
        WriteStorageEntry(EntryName(path).c_str(), bytes.data(), static_cast<int>(bytes.size()));
    if (result == 0) {
        return "";
    }
    return result == STORAGE_FULL ? "the browser's storage for this page is full"
                                  : "the browser refused to store it";
}
