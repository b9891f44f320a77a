// The file store under the best score and any other file the game keeps:
// its lock, its whole-or-nothing writes of any bytes, and its bounded reads.
#include "file_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder, removed whole afterwards; SetUp stops the test if no
// folder could be made.
class FileStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = MakeTempFolder("coilrush-store");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { fs::remove_all(dir); }

    // The store's functions take plain string paths, so names are joined to the folder and
    // converted here.
    std::string PathOf(const char *name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(FileStoreTest, OneHolderAtATimeAndTheLockIsFreeAgainOnceLetGo) {
    FileLock first = TryLockFile(PathOf("settings.cfg"));
    ASSERT_EQ(first.state, FileLockState::HELD);
    FileLock second = TryLockFile(PathOf("settings.cfg"));
    // A second file's lock is free while the first file's is held.
    FileLock other = TryLockFile(PathOf("highscore.txt"));

    EXPECT_EQ(second.state, FileLockState::BUSY);
    EXPECT_EQ(other.state, FileLockState::HELD) << "each file has a lock of its own";

    UnlockFile(first);
    UnlockFile(other);
    UnlockFile(second);  // never held: nothing to let go
    FileLock third = TryLockFile(PathOf("settings.cfg"));
    EXPECT_EQ(third.state, FileLockState::HELD);
    UnlockFile(third);
    // Once every lock is let go, the folder is empty again: no lock file stays behind.
    EXPECT_TRUE(EntriesOf(dir).empty()) << "a lock let go leaves nothing behind";
}

TEST_F(FileStoreTest, AnyBytesAreWrittenWholeAndReadBackUpToTheLimit) {
    // The length of 5 keeps the NUL; without it the string would end after "a".
    const std::string binary("a\0b\xff\n", 5);
    const struct {
        const char *what;
        std::string before;  // "" for no file
        std::string bytes;
    } cases[] = {
        {"a new file", "", "volume=7\n"},
        {"bytes of every kind", "old", binary},
        {"a longer file replaced by a shorter one", std::string(5000, 'x'), "1"},
        {"nothing at all", "old", ""},
    };
    // Each case starts from a removed file, then lays down the `before` bytes when there are any.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "settings.cfg");
        if (!c.before.empty()) {
            WriteFile(dir / "settings.cfg", c.before);
        }

        // An empty string from WriteFileDurably means success; any other text is the failure.
        EXPECT_EQ(WriteFileDurably(PathOf("settings.cfg"), c.bytes), "");

        EXPECT_EQ(ReadFile(dir / "settings.cfg"), c.bytes);
        // A limit of 3 gives at most 3 bytes and fewer for a shorter file, so the empty case reads
        // back as "" and is still READ.
        const FileRead read = ReadFileStart(PathOf("settings.cfg"), 3);
        EXPECT_EQ(read.state, FileReadState::READ);
        EXPECT_EQ(read.bytes, c.bytes.substr(0, 3));
        // Only the target remains, so the write leaves no temporary file beside it.
        EXPECT_EQ(EntriesOf(dir), std::set<std::string>{"settings.cfg"});
    }
}

TEST_F(FileStoreTest, WhatIsNotAFileIsReadAsSuchAndNeverReplaced) {
    fs::create_directory(dir / "folder.cfg");
    fs::create_symlink("elsewhere.cfg", dir / "link.cfg");
    WriteFile(dir / "elsewhere.cfg", "kept");

    EXPECT_EQ(ReadFileStart(PathOf("missing.cfg"), 10).state, FileReadState::MISSING);
    // A folder reads as UNREADABLE, not MISSING.
    EXPECT_EQ(ReadFileStart(PathOf("folder.cfg"), 10).state, FileReadState::UNREADABLE);
    EXPECT_EQ(ReadFileStart(PathOf("link.cfg"), 10).bytes, "kept") << "a read follows a link";
    // Writes refuse both the folder and the link and return a message, though a read follows the
    // link.
    EXPECT_NE(WriteFileDurably(PathOf("folder.cfg"), "x"), "");
    EXPECT_NE(WriteFileDurably(PathOf("link.cfg"), "x"), "");

    EXPECT_TRUE(fs::is_directory(dir / "folder.cfg"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.cfg"));
    EXPECT_EQ(ReadFile(dir / "elsewhere.cfg"), "kept");
    EXPECT_EQ(EntriesOf(dir), (std::set<std::string>{"folder.cfg", "link.cfg", "elsewhere.cfg"}));
}

TEST_F(FileStoreTest, TakingALockClearsTheKilledWritesOfItsFileOnly) {
    // Temporary names are a dot, the file's name, a dot and six letters or digits.
    WriteFile(dir / ".settings.cfg.Ab12Cd", "half");
    WriteFile(dir / ".highscore.txt.Ab12Cd", "12");
    WriteFile(dir / ".settings.cfg.backup1", "mine");  // not six letters or digits

    FileLock lock = TryLockFile(PathOf("settings.cfg"));
    ASSERT_EQ(lock.state, FileLockState::HELD);
    UnlockFile(lock);

    // Locking settings.cfg removed only its own six-character leftover; the high-score leftover
    // and the look-alike stay.
    EXPECT_EQ(EntriesOf(dir),
              (std::set<std::string>{".highscore.txt.Ab12Cd", ".settings.cfg.backup1"}));
}

}  // namespace
