// The file store over POSIX. The lock is flock on "<file>.lock" beside the
// file; a write goes to a fresh ".<file>.XXXXXX" beside it, is forced to the
// disk and renamed over the file.
#include "file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

FileRead Unreadable(const char *problem) {
    FileRead read;
    read.state = FileReadState::UNREADABLE;
    read.problem = problem;
    return read;
}

// False on a read error.
bool ReadUpTo(int fd, std::size_t limit, std::string &bytes) {
    char chunk[4096];
    while (bytes.size() < limit) {
        const ssize_t got = read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

std::string DirectoryOf(const std::string &path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

// ".highscore.txt." + six letters or digits: the temporary files of writes.
constexpr std::size_t TEMPORARY_SUFFIX_LENGTH = 6;
constexpr char TEMPORARY_LETTERS[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string TemporaryPrefixOf(const std::string &path) {
    return "." + std::filesystem::path(path).filename().string() + ".";
}

bool IsTemporaryName(const std::string &name, const std::string &prefix) {
    return name.size() == prefix.size() + TEMPORARY_SUFFIX_LENGTH &&
           name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return c != '\0' && std::strchr(TEMPORARY_LETTERS, c); });
}

// Random enough that nobody can plant a file at the name in advance; the
// exclusive create is what makes it safe. Leaves the C library's rand() alone.
std::string RandomSuffix() {
    static std::uint64_t counter = 0;
    unsigned char bytes[TEMPORARY_SUFFIX_LENGTH] = {};
    if (getentropy(bytes, sizeof bytes) != 0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) ^
                                    (static_cast<std::uint64_t>(getpid()) << 32) ^ ++counter;
        std::memcpy(bytes, &mixed, sizeof bytes);
    }
    std::string suffix;
    for (const unsigned char byte : bytes) {
        suffix += TEMPORARY_LETTERS[byte % (sizeof TEMPORARY_LETTERS - 1)];
    }
    return suffix;
}

// Temporary files of writes that were killed halfway. Every write of the
// file happens under its lock, so under the lock each one of them is left
// over. Only regular files of ours are taken; links and anything else stay.
void RemoveLeftoverTemporaries(const std::string &path) {
    DIR *directory = opendir(DirectoryOf(path).c_str());
    if (directory == nullptr) {
        return;
    }
    const std::string prefix = TemporaryPrefixOf(path);
    const int directoryFd = dirfd(directory);
    for (const dirent *entry = readdir(directory); entry != nullptr; entry = readdir(directory)) {
        struct stat info {};
        if (IsTemporaryName(entry->d_name, prefix) &&
            fstatat(directoryFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == geteuid()) {
            unlinkat(directoryFd, entry->d_name, 0);
        }
    }
    closedir(directory);
}

// A new file beside path, never through a link or over an existing file.
// Returns its descriptor, or -1 with errno set.
int CreateTemporary(const std::string &path, std::string &temporary) {
    const std::string stem = DirectoryOf(path) + "/" + TemporaryPrefixOf(path);
    for (int attempt = 0; attempt < 100; attempt++) {
        temporary = stem + RandomSuffix();
        const int fd =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

int WriteAll(int fd, const std::string &bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

// Best effort: the new file is in place whether or not this succeeds.
void SyncDirectory(const std::string &directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// What stands at path may be replaced: nothing, or a regular file the
// player could rewrite in place. "", or why not.
std::string CheckReplaceable(const std::string &path, struct stat &old, bool &exists) {
    exists = lstat(path.c_str(), &old) == 0;
    if (!exists) {
        return errno == ENOENT ? "" : std::strerror(errno);
    }
    if (!S_ISREG(old.st_mode)) {
        return "what is there is not a regular file";
    }
    const int writable = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (writable < 0) {
        return std::strerror(errno);
    }
    close(writable);
    return "";
}

// The new file's content, mode and owner, on the disk. 0, or an error.
int FillTemporary(int fd, const std::string &bytes, const struct stat *old) {
    if (old != nullptr) {
        if (fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Only root may give a file away: otherwise the writer owns it.
        }
        if (fchmod(fd, old->st_mode & 0777) != 0) {
            return errno;
        }
    }
    if (const int error = WriteAll(fd, bytes); error != 0) {
        return error;
    }
    return fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

FileRead ReadFileStart(const std::string &path, std::size_t limit) {
    struct stat seen {};
    const int seenResult = stat(path.c_str(), &seen);
    if (seenResult != 0 && errno == ENOENT) {
        return FileRead{};
    }
    // A pipe would wait for a writer, a device may act on an open.
    if (seenResult == 0 && !S_ISREG(seen.st_mode)) {
        return Unreadable("it is not a regular file");
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? FileRead{} : Unreadable(std::strerror(errno));
    }
    FileRead read;
    read.state = FileReadState::READ;
    struct stat opened {};
    if (fstat(fd, &opened) != 0) {
        read = Unreadable(std::strerror(errno));
    } else if (!S_ISREG(opened.st_mode)) {
        read = Unreadable("it is not a regular file");
    } else if (!ReadUpTo(fd, limit, read.bytes)) {
        read = Unreadable(std::strerror(errno));
    }
    close(fd);
    return read;
}

// Another copy removes the lock file when it lets go, so the lock only
// counts once the locked file is still the one at the lock's name.
FileLock TryLockFile(const std::string &path) {
    FileLock lock;
    lock.name = path + ".lock";
    for (int attempt = 0; attempt < 100; attempt++) {
        const int fd =
            open(lock.name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            lock.problem = std::strerror(errno);
            return lock;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(fd);
            lock.state = error == EWOULDBLOCK || error == EINTR ? FileLockState::BUSY
                                                                : FileLockState::FAILED;
            lock.problem = std::strerror(error);
            return lock;
        }
        struct stat held {};
        struct stat named {};
        if (fstat(fd, &held) == 0 && lstat(lock.name.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            lock.state = FileLockState::HELD;
            lock.handle = fd;
            RemoveLeftoverTemporaries(path);
            return lock;
        }
        close(fd);  // let go by its holder meanwhile: take the new one
    }
    lock.state = FileLockState::BUSY;
    return lock;
}

// Removed while still held, so that nobody can lock the old file afterwards.
void UnlockFile(FileLock &lock) {
    if (lock.state != FileLockState::HELD) {
        return;
    }
    unlink(lock.name.c_str());
    close(lock.handle);
    lock.handle = -1;
    lock.state = FileLockState::FAILED;
}

std::string WriteFileDurably(const std::string &path, const std::string &bytes) {
    struct stat old {};
    bool exists = false;
    if (std::string problem = CheckReplaceable(path, old, exists); !problem.empty()) {
        return problem;
    }
    std::string temporary;
    const int fd = CreateTemporary(path, temporary);
    if (fd < 0) {
        return std::strerror(errno);
    }
    int error = FillTemporary(fd, bytes, exists ? &old : nullptr);
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.c_str());
        return std::strerror(error);
    }
    SyncDirectory(DirectoryOf(path));
    return "";
}
