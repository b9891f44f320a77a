// Small files the game keeps between runs (its best score, its settings):
// the few steps of keeping them safe that differ from one system to another.
// On a desktop they are files on the disk; in a browser, entries of the
// page's local storage named after the path.
#ifndef COILRUSH_FILE_STORE_H
#define COILRUSH_FILE_STORE_H

#include <cstddef>
#include <string>

enum class FileReadState { MISSING, UNREADABLE, READ };

struct FileRead {
    FileReadState state = FileReadState::MISSING;
    std::string bytes;    // READ: the file's first bytes, at most the limit asked for
    std::string problem;  // UNREADABLE: why
};

// Reads at most limit bytes of the file at path, following links, without
// ever waiting: anything but a regular file (a folder, a pipe, a device) is
// UNREADABLE and is not even opened.
FileRead ReadFileStart(const std::string &path, std::size_t limit);

enum class FileLockState { HELD, BUSY, FAILED };

struct FileLock {
    FileLockState state = FileLockState::FAILED;
    std::string problem;  // FAILED: why
    std::string name;     // the system's name of the lock
    int handle = -1;      // the system's handle of the lock; -1 when none
};

// Tries once, without waiting, to take the lock that every copy of the game
// holds while it changes the file at path (which need not exist). BUSY while
// another copy holds it. Once HELD, whatever writes to path killed halfway
// left behind is cleared.
FileLock TryLockFile(const std::string &path);
// Lets go of a HELD lock; does nothing to any other.
void UnlockFile(FileLock &lock);

// Replaces the file at path with bytes in one step that survives a crash or
// a power cut: afterwards path holds either all of its old content or all of
// bytes. A new file gets the usual mode, a replaced one keeps its mode (and,
// where the system allows, its owner). Nothing at path is ever followed: a
// link, a folder or anything else that is not a regular file is left as it
// is, and so is a file the player may not write. Returns "" once the bytes
// are in place, else why not (path is then as it was).
std::string WriteFileDurably(const std::string &path, const std::string &bytes);

#endif
