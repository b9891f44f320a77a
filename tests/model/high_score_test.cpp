// The best score's file: how it is read, how it is written, and what a failed
// write leaves behind.
#include "high_score.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// Counts line breaks, so a failure can be shown to print exactly one line.
int LinesIn(const std::string &text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Collects what is written to stderr while it lives. A pipe rather than a
// file, so a file size limit set by a test does not cut the message short.
class StderrCapture {
  public:
    // Flushes first so earlier buffered output goes to the real stderr, keeps a copy of it in
    // savedFd, then points stderr at the pipe's write end; if no pipe can be made, stderr is left
    // as it was.
    StderrCapture() {
        std::fflush(stderr);
        savedFd = dup(STDERR_FILENO);
        if (pipe(fds) == 0) {
            dup2(fds[1], STDERR_FILENO);
        }
    }
    // Restore does nothing a second time, so destruction after Text is harmless; the read end is
    // closed here.
    ~StderrCapture() {
        Restore();
        close(fds[0]);
    }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Restore closes the write end first, so the read loop ends at end of file instead of waiting
    // for more.
    std::string Text() {
        Restore();
        std::string text;
        char chunk[256];
        for (ssize_t got = read(fds[0], chunk, sizeof chunk); got > 0;
             got = read(fds[0], chunk, sizeof chunk)) {
            text.append(chunk, static_cast<size_t>(got));
        }
        return text;
    }

  private:
    // savedFd below zero means stderr was already put back, which makes this callable more than
    // once.
    void Restore() {
        if (savedFd < 0) {
            return;
        }
        // Flushed before stderr is put back, so output still held in the buffer lands in the pipe.
        std::fflush(stderr);
        dup2(savedFd, STDERR_FILENO);
        close(savedFd);
        close(fds[1]);
        savedFd = -1;
    }

    int savedFd = -1;
    int fds[2] = {-1, -1};
};

class HighScoreTest : public ::testing::Test {
  protected:
    // highScore is the value LoadHighScore reads into; it is set to 0 in both SetUp and TearDown,
    // so no test starts from another's value.
    void SetUp() override {
        dir = MakeTempFolder("coilrush-highscore");
        ASSERT_FALSE(dir.empty());
        file = dir / "highscore.txt";
        highScore = 0;
    }
    void TearDown() override {
        // Owner rights are given back first, since a test may leave the folder read-only and
        // remove_all then could not clear it.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
        highScore = 0;
    }

    fs::path dir;
    fs::path file;
};

// ---- Reading -----------------------------------------------------------------

constexpr int SENTINEL = 31337;

struct ReadCase {
    const char *name;
    std::string content;
    std::optional<int> value;  // nullopt: no number, highScore keeps its value
};

// Worked values: "2147483648" clamps to INT_MAX; "0x1F" stops at the x and gives 0; 4093 spaces
// then six digits put the digits across the 4096th byte; 5000 zeros before "123" still give 123.
const ReadCase kReadCases[] = {
    {"empty file", "", std::nullopt},
    {"white space only", " \t\r\n\v\f ", std::nullopt},
    {"spaces, number, line break", "  42\n", 42},
    {"leading line breaks and tabs", "\n\n\t 9", 9},
    {"plus sign", "+7", 7},
    {"minus sign", "-5", -5},
    {"stops at the decimal point", "12.9", 12},
    {"stops at the x of a hex prefix", "0x1F", 0},
    {"leading zeros", "007", 7},
    {"a long run of leading zeros", std::string(5000, '0') + "123", 123},
    {"a long run of leading spaces", std::string(5000, ' ') + "64", 64},
    {"digits across a 4 KiB edge", std::string(4093, ' ') + "123456", 123456},
    {"letters only", "abc", std::nullopt},
    {"letters before digits", "abc12", std::nullopt},
    {"plus alone", "+", std::nullopt},
    {"minus alone", "-", std::nullopt},
    {"sign separated from digits", "- 5", std::nullopt},
    {"two signs", "+-5", std::nullopt},
    {"trailing words", "42 apples", 42},
    {"largest 32-bit number", "2147483647", INT_MAX},
    {"one past the largest", "2147483648", INT_MAX},
    {"eleven nines", "99999999999", INT_MAX},
    {"a hundred digits", std::string(100, '9'), INT_MAX},
    {"smallest 32-bit number", "-2147483648", INT_MIN},
    {"one below the smallest", "-2147483649", INT_MIN},
    {"eleven negative nines", "-99999999999", INT_MIN},
    {"a NUL byte ends the number",
     std::string("12\0"
                 "34",
                 5),
     12},
};

TEST_F(HighScoreTest, TheFileIsReadLooselyAndANumberlessFileChangesNothing) {
    // Each case runs from two starting values, so a numberless file is shown to keep whatever was
    // held rather than set 0.
    for (const int start : {SENTINEL, 0}) {
        for (const ReadCase &c : kReadCases) {
            SCOPED_TRACE(std::string(c.name) + ", starting from " + std::to_string(start));
            WriteFile(file, c.content);
            highScore = start;

            LoadHighScore(file.c_str());

            EXPECT_EQ(highScore, c.value.value_or(start));
        }
    }
}

TEST_F(HighScoreTest, TheParserOnMemoryAgreesWithTheFileReader) {
    for (const ReadCase &c : kReadCases) {
        SCOPED_TRACE(c.name);
        int value = SENTINEL;
        // When nothing is found, the value must still be the SENTINEL it was given.
        const bool found = ParseHighScore(c.content.data(), c.content.size(), value);
        EXPECT_EQ(found, c.value.has_value());
        EXPECT_EQ(value, c.value.value_or(SENTINEL));
    }
}

TEST_F(HighScoreTest, TheParserReadsOnlyTheGivenLength) {
    int value = 0;
    // Length 3 of "12345" gives 123; a null pointer with length 0 finds nothing and leaves 123 in
    // place.
    EXPECT_TRUE(ParseHighScore("12345", 3, value));
    EXPECT_EQ(value, 123);
    EXPECT_FALSE(ParseHighScore(nullptr, 0, value));
    EXPECT_EQ(value, 123);
}

TEST_F(HighScoreTest, AMissingFileMeansZeroWhateverWasHeldBefore) {
    highScore = SENTINEL;

    // Unlike a numberless file, a missing file sets the score to 0.
    LoadHighScore((dir / "nothing-here.txt").c_str());

    EXPECT_EQ(highScore, 0);
}

// ---- Writing -----------------------------------------------------------------

TEST_F(HighScoreTest, ARecordIsStoredAsBareDigitsWithoutALineBreak) {
    const struct {
        int score;
        const char *bytes;
    } cases[] = {
        {123, "123"}, {0, "0"}, {-5, "-5"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.score);
        // The file is removed each time, so each save writes a new file with no older bytes under
        // it.
        fs::remove(file);
        SaveHighScore(file.c_str(), c.score);
        EXPECT_EQ(ReadFile(file), c.bytes);
        highScore = SENTINEL;
        LoadHighScore(file.c_str());
        EXPECT_EQ(highScore, c.score) << "reads back as it was written";
    }
}

TEST_F(HighScoreTest, AShorterRecordReplacesALongerOneWhole) {
    // Seven bytes replaced by one: the file must be exactly "7", with no tail of the old record.
    WriteFile(file, "-99999\n");

    SaveHighScore(file.c_str(), 7);

    EXPECT_EQ(ReadFile(file), "7");
    EXPECT_EQ(EntriesOf(dir), std::set<std::string>{"highscore.txt"}) << "no file left beside it";
}

TEST_F(HighScoreTest, TheStoredRecordOnlyGoesUp) {
    const struct {
        const char *stored;
        int score;
        const char *after;
    } cases[] = {
        {"9999", 15, "9999"},  // another copy of the game saved more meanwhile
        {"15", 15, "15"},      // an equal score changes nothing
        {"15", 16, "16"},      // one more is a record
        {"-5", 0, "0"},        // a hand-edited negative best is beaten by 0
        {"abc", -7, "-7"},     // a file without a number holds no record
        {"2147483647", INT_MAX, "2147483647"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " then " + std::to_string(c.score));
        WriteFile(file, c.stored);
        // SENTINEL checks that saving never writes the in-memory score.
        highScore = SENTINEL;

        // A fresh capture for each case, so a message from one case is not counted in the next.
        StderrCapture capture;
        SaveHighScore(file.c_str(), c.score);
        const std::string message = capture.Text();

        EXPECT_EQ(ReadFile(file), c.after);
        EXPECT_EQ(highScore, SENTINEL) << "saving leaves the score in memory alone";
        EXPECT_EQ(message, "") << "a lower score is no failure";
        EXPECT_EQ(EntriesOf(dir), std::set<std::string>{"highscore.txt"});
    }
}

// A score that is no record leaves the file alone: not rewritten with the
// same bytes, not replaced by a copy. Its time stamp is set far back first,
// so a rewrite cannot keep it by landing in the same second.
TEST_F(HighScoreTest, AScoreThatIsNoRecordLeavesTheFileUntouched) {
    constexpr time_t LONG_AGO = 1000000000;  // September 2001
    const struct {
        const char *stored;
        int score;
    } cases[] = {
        {"15", 15},
        {"15", 14},
        {" 15\n", 15},
        {"0", -5},
        {"-5", -5},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " then " + std::to_string(c.score));
        WriteFile(file, c.stored);
        // Both the access and modification times are set, and the nanoseconds to 0, so any write
        // would show.
        const struct timespec times[2] = {{LONG_AGO, 0}, {LONG_AGO, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        struct stat before {};
        ASSERT_EQ(stat(file.c_str(), &before), 0);

        SaveHighScore(file.c_str(), c.score);

        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        // The same inode shows the file was not swapped for a new one by rename.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_mtim.tv_sec, LONG_AGO) << "the file was written";
        EXPECT_EQ(after.st_mtim.tv_nsec, 0) << "the file was written";
        EXPECT_EQ(ReadFile(file), c.stored);
    }
}

TEST_F(HighScoreTest, ABareFileNameIsSavedInTheWorkingDirectory) {
    const fs::path previous = fs::current_path();
    // HIGH_SCORE_FILE is saved with the folder as the working directory; the checks read
    // dir/highscore.txt, so it is expected to be that bare name.
    fs::current_path(dir);

    SaveHighScore(HIGH_SCORE_FILE, 250);
    highScore = 0;
    LoadHighScore(HIGH_SCORE_FILE);

    // The old working directory comes back before any check.
    fs::current_path(previous);
    EXPECT_EQ(ReadFile(file), "250");
    EXPECT_EQ(highScore, 250);
    EXPECT_EQ(EntriesOf(dir), std::set<std::string>{"highscore.txt"});
}

// ---- Failed saves --------------------------------------------------------------
// Each failure must leave the previous record readable, leave no half-written
// file beside it, and say so in one line on stderr.

// Makes writes to regular files fail past `bytes` for as long as it lives.
class FileSizeLimit {
  public:
    // SIGXFSZ is ignored, so going past the limit makes the write fail instead of killing the test
    // process; `active` is false when the limit could not be set.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores the limit before the signal handler, undoing the constructor's steps in reverse.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active = false;

  private:
    rlimit saved{};
    void (*previousHandler)(int) = SIG_DFL;
};

TEST_F(HighScoreTest, AWriteThatFailsHalfwayKeepsTheOldRecord) {
    WriteFile(file, "77");

    StderrCapture capture;
    {
        // A 2-byte limit lets the 2-byte "77" stand but stops the 5-byte "12345" partway; the
        // capture lives outside the limit's scope and reads after the limit is gone.
        FileSizeLimit limit(2);
        ASSERT_TRUE(limit.active);
        SaveHighScore(file.c_str(), 12345);
    }
    const std::string message = capture.Text();

    EXPECT_EQ(ReadFile(file), "77");
    EXPECT_EQ(EntriesOf(dir), std::set<std::string>{"highscore.txt"});
    EXPECT_EQ(LinesIn(message), 1) << message;
}

// ---- Running as the player ----------------------------------------------------
// Permission checks only mean something for an unprivileged user: root reads
// and writes through them. So these runs happen in a child process that drops
// to "nobody" when the tests run as root.

constexpr uid_t NOBODY = 65534;
// The child's exit code for "could not become the player", kept apart from the 0 and 1 it
// otherwise uses.
constexpr int NO_PLAYER = 77;

struct PlayerRun {
    bool ran = false;      // false: no unprivileged user could be had
    int result = 0;        // what the body returned
    std::string messages;  // what it wrote to stderr
};

std::string ReadFd(int fd) {
    std::string text;
    char chunk[256];
    // After fork, parent and child share this file's offset, which the child left at the end;
    // reading starts again from the beginning.
    lseek(fd, 0, SEEK_SET);
    for (ssize_t got = read(fd, chunk, sizeof chunk); got > 0;
         got = read(fd, chunk, sizeof chunk)) {
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

// Runs body in a child process as the player, with umask 022. A body that
// hangs (say, on a pipe) is stopped after a minute and fails the run.
template <typename Body>
PlayerRun RunAsPlayer(Body body) {
    PlayerRun run;
    // A temporary file holds the child's stderr, so the parent can read it all after waitpid.
    std::FILE *errors = std::tmpfile();
    int resultPipe[2];
    if (errors == nullptr || pipe(resultPipe) != 0) {
        ADD_FAILURE() << "no room for the child's output";
        return run;
    }
    // Everything is flushed before fork, so buffered output is not written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // A body that hangs is killed by SIGALRM after 60 seconds; that death is not a normal
        // exit, so the run fails.
        alarm(60);
        dup2(fileno(errors), STDERR_FILENO);
        close(resultPipe[0]);
        // The group is dropped before the user, since after setuid a non-root process may no
        // longer change its group; a run not started as root keeps its user.
        if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) {
            _exit(NO_PLAYER);
        }
        umask(022);
        // The body's result goes back through the pipe because the child's memory is lost when it
        // exits.
        const int result = body();
        std::fflush(stderr);
        const bool written = write(resultPipe[1], &result, sizeof result) == sizeof result;
        // _exit leaves without running exit handlers or flushing the parent's copied streams in
        // the child.
        _exit(written ? 0 : 1);
    }
    // With the parent's write end closed, the read gets end of file instead of hanging if the
    // child dies without writing.
    close(resultPipe[1]);
    const bool gotResult = read(resultPipe[0], &run.result, sizeof run.result) == sizeof run.result;
    close(resultPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.messages = ReadFd(fileno(errors));
    std::fclose(errors);
    // NO_PLAYER leaves `ran` false, so the caller skips the test instead of failing it.
    if (WIFEXITED(status) && WEXITSTATUS(status) == NO_PLAYER) {
        return run;
    }
    run.ran = true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && gotResult)
        << "the player's run ended with status " << status << ": " << run.messages;
    return run;
}

TEST_F(HighScoreTest, AReadOnlyDirectoryKeepsTheOldRecord) {
    WriteFile(file, "300");
    // Read and search rights only: the player cannot create anything in the folder, so no new file
    // can take the record's place.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);

    const PlayerRun run = RunAsPlayer([&] {
        SaveHighScore(file.c_str(), 450);
        return 0;
    });
    if (!run.ran) {
        GTEST_SKIP() << "running as root and could not drop to an unprivileged user";
    }

    EXPECT_EQ(LinesIn(run.messages), 1) << run.messages;
    EXPECT_EQ(ReadFile(file), "300");
    EXPECT_EQ(EntriesOf(dir), std::set<std::string>{"highscore.txt"});
}

TEST_F(HighScoreTest, ATargetThatIsADirectoryIsLeftAloneWithNothingBesideIt) {
    // A folder with a file inside stands at the record's name.
    fs::create_directory(file);
    WriteFile(file / "keep", "x");

    StderrCapture capture;
    SaveHighScore(file.c_str(), 10);
    const std::string message = capture.Text();

    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(ReadFile(file / "keep"), "x");
    // The folder and its contents are untouched, and nothing new is created beside it.
    EXPECT_EQ(EntriesOf(dir), std::set<std::string>{"highscore.txt"});
    EXPECT_EQ(LinesIn(message), 1) << message;
}

TEST_F(HighScoreTest, AMissingDirectoryCreatesNothing) {
    // The parent folder "missing" does not exist; the save must not create it.
    const fs::path nowhere = dir / "missing" / "highscore.txt";

    StderrCapture capture;
    SaveHighScore(nowhere.c_str(), 10);
    const std::string message = capture.Text();

    EXPECT_TRUE(EntriesOf(dir).empty());
    EXPECT_EQ(LinesIn(message), 1) << message;
}

// ---- Hostile files -------------------------------------------------------------
// Whatever sits at the best score's name, starting the game never waits or
// reads without end, a save never follows a planted link nor replaces a file
// it could not have read and written, and a link or a mode the player chose
// is kept.

// Permission bits as the file system holds them (links not followed).
unsigned ModeOf(const fs::path &path) {
    // lstat reads a link's own mode, not its target's; 0xFFFF for a missing path is above any
    // value masked by 0777, so it never matches an expected mode.
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return 0xFFFFu;
    }
    return info.st_mode & 0777u;
}

void MakeLink(const fs::path &at, const char *pointsTo) {
    fs::create_symlink(pointsTo, at);
}

// Checks that the link itself is still there and still holds the same target text.
void ExpectLink(const fs::path &at, const char *pointsTo) {
    EXPECT_TRUE(fs::is_symlink(at)) << at;
    if (fs::is_symlink(at)) {
        EXPECT_EQ(fs::read_symlink(at), pointsTo) << at;
    }
}

void ExpectEntries(const fs::path &folder, std::set<std::string> names) {
    EXPECT_EQ(EntriesOf(folder), names) << "in " << folder;
}

void ExpectRecord(const fs::path &at, const char *content, unsigned mode) {
    // symlink_status does not follow links, so a link at the path fails this check.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at))) << at;
    EXPECT_EQ(ModeOf(at), mode) << at;
    EXPECT_EQ(ReadFile(at), content) << at;
}

// White space then a number that lies `numberAt` bytes into the file.
void WriteNumberAfterSpaces(const fs::path &at, std::size_t numberAt) {
    std::ofstream out(at, std::ios::binary);
    const std::string spaces(1024 * 1024, ' ');
    // Writes the spaces in 1 MiB pieces, so the file is numberAt + 2 bytes with "77" at the end.
    for (std::size_t left = numberAt; left > 0;) {
        const std::size_t part = std::min(left, spaces.size());
        out.write(spaces.data(), static_cast<std::streamsize>(part));
        left -= part;
    }
    out << "77";
}

struct HostileCase {
    const char *name;
    void (*build)(const fs::path &dir);  // run as the player; highscore.txt is dir's
    int loaded;                          // highScore after loading, from SENTINEL
    int score;                           // the record saved next
    bool saveFails;                      // one line on stderr, nothing replaced
    void (*check)(const fs::path &dir);  // the folder afterwards
};

// The modes expected for new files are 0644 because RunAsPlayer sets umask 022; an unreadable
// file, a folder, a pipe or a self-link loads as 0, and the failures among them print one line.
const HostileCase kHostileCases[] = {
    {"a new file gets the usual mode", [](const fs::path &) {}, 0, 20, false,
     [](const fs::path &d) {
         ExpectRecord(d / "highscore.txt", "20", 0644);
         ExpectEntries(d, {"highscore.txt"});
     }},
    {"a private file keeps its mode",
     [](const fs::path &d) {
         WriteFile(d / "highscore.txt", "10");
         fs::permissions(d / "highscore.txt", fs::perms::owner_read | fs::perms::owner_write);
     },
     10, 20, false,
     [](const fs::path &d) {
         ExpectRecord(d / "highscore.txt", "20", 0600);
         ExpectEntries(d, {"highscore.txt"});
     }},
    {"an unreadable file (mode 000) is kept",
     [](const fs::path &d) {
         WriteFile(d / "highscore.txt", "9999");
         fs::permissions(d / "highscore.txt", fs::perms::none);
     },
     0, 1, true,
     [](const fs::path &d) {
         EXPECT_EQ(ModeOf(d / "highscore.txt"), 0u);
         fs::permissions(d / "highscore.txt", fs::perms::owner_read);
         EXPECT_EQ(ReadFile(d / "highscore.txt"), "9999");
         ExpectEntries(d, {"highscore.txt"});
     }},
    {"a read-only file is kept",
     [](const fs::path &d) {
         WriteFile(d / "highscore.txt", "300");
         fs::permissions(d / "highscore.txt",
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     300, 450, true,
     [](const fs::path &d) {
         ExpectRecord(d / "highscore.txt", "300", 0444);
         ExpectEntries(d, {"highscore.txt"});
     }},
    {"a read-only folder is kept",
     [](const fs::path &d) {
         WriteFile(d / "highscore.txt", "300");
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
     },
     300, 450, true,
     [](const fs::path &d) {
         ExpectRecord(d / "highscore.txt", "300", 0644);
         ExpectEntries(d, {"highscore.txt"});
     }},
    {"a folder is left alone",
     [](const fs::path &d) {
         fs::create_directory(d / "highscore.txt");
         WriteFile(d / "highscore.txt" / "keep", "x");
     },
     0, 10, true,
     [](const fs::path &d) {
         EXPECT_TRUE(fs::is_directory(d / "highscore.txt"));
         EXPECT_EQ(ReadFile(d / "highscore.txt" / "keep"), "x");
         ExpectEntries(d, {"highscore.txt"});
     }},
    {"a named pipe is neither waited on nor replaced",
     [](const fs::path &d) { mkfifo((d / "highscore.txt").c_str(), 0644); }, 0, 10, true,
     [](const fs::path &d) {
         EXPECT_TRUE(fs::is_fifo(fs::symlink_status(d / "highscore.txt")));
         ExpectEntries(d, {"highscore.txt"});
     }},
    {"a link keeps pointing at its target, which takes the record",
     [](const fs::path &d) {
         fs::create_directory(d / "elsewhere");
         WriteFile(d / "elsewhere" / "score.txt", "40");
         fs::permissions(d / "elsewhere" / "score.txt",
                         fs::perms::owner_read | fs::perms::owner_write);
         MakeLink(d / "highscore.txt", "elsewhere/score.txt");
     },
     40, 50, false,
     [](const fs::path &d) {
         ExpectLink(d / "highscore.txt", "elsewhere/score.txt");
         ExpectRecord(d / "elsewhere" / "score.txt", "50", 0600);
         ExpectEntries(d, {"highscore.txt", "elsewhere"});
         ExpectEntries(d / "elsewhere", {"score.txt"});
     }},
    {"a dangling link is kept and its target created",
     [](const fs::path &d) {
         fs::create_directory(d / "elsewhere");
         MakeLink(d / "highscore.txt", "elsewhere/new.txt");
     },
     0, 50, false,
     [](const fs::path &d) {
         ExpectLink(d / "highscore.txt", "elsewhere/new.txt");
         ExpectRecord(d / "elsewhere" / "new.txt", "50", 0644);
         ExpectEntries(d / "elsewhere", {"new.txt"});
     }},
    {"a link to itself is kept",
     [](const fs::path &d) { MakeLink(d / "highscore.txt", "highscore.txt"); }, 0, 50, true,
     [](const fs::path &d) {
         ExpectLink(d / "highscore.txt", "highscore.txt");
         ExpectEntries(d, {"highscore.txt"});
     }},
    {"links planted at temporary names are not followed",
     [](const fs::path &d) {
         WriteFile(d / "highscore.txt", "10");
         WriteFile(d / "victim", "precious");
         MakeLink(d / "highscore.txt.tmp", "victim");
         MakeLink(d / ".highscore.txt.AAAAAA", "victim");
     },
     10, 20, false,
     [](const fs::path &d) {
         ExpectRecord(d / "highscore.txt", "20", 0644);
         EXPECT_EQ(ReadFile(d / "victim"), "precious");
         ExpectLink(d / "highscore.txt.tmp", "victim");
         ExpectLink(d / ".highscore.txt.AAAAAA", "victim");
         ExpectEntries(d,
                       {"highscore.txt", "victim", "highscore.txt.tmp", ".highscore.txt.AAAAAA"});
     }},
    {"a link planted at the lock name stops the save",
     [](const fs::path &d) {
         WriteFile(d / "highscore.txt", "10");
         WriteFile(d / "victim", "precious");
         MakeLink(d / "highscore.txt.lock", "victim");
     },
     10, 20, true,
     [](const fs::path &d) {
         ExpectRecord(d / "highscore.txt", "10", 0644);
         EXPECT_EQ(ReadFile(d / "victim"), "precious");
         ExpectLink(d / "highscore.txt.lock", "victim");
         ExpectEntries(d, {"highscore.txt", "victim", "highscore.txt.lock"});
     }},
    {"what a killed save left is cleared, look-alikes are not",
     [](const fs::path &d) {
         WriteFile(d / "highscore.txt", "10");
         WriteFile(d / ".highscore.txt.Ab3dE9", "12345");
         WriteFile(d / "highscore.txt.lock", "");
         WriteFile(d / ".highscore.txt.backup1", "mine");
         fs::create_directory(d / ".highscore.txt.folder");
     },
     10, 20, false,
     [](const fs::path &d) {
         ExpectRecord(d / "highscore.txt", "20", 0644);
         EXPECT_EQ(ReadFile(d / ".highscore.txt.backup1"), "mine");
         ExpectEntries(d, {"highscore.txt", ".highscore.txt.backup1", ".highscore.txt.folder"});
     }},
    {"a higher stored record stays",
     [](const fs::path &d) { WriteFile(d / "highscore.txt", "9999"); }, 9999, 15, false,
     [](const fs::path &d) {
         ExpectRecord(d / "highscore.txt", "9999", 0644);
         ExpectEntries(d, {"highscore.txt"});
     }},
    {"a number past the read limit is not read",
     [](const fs::path &d) {
         // With only spaces inside the read limit, no number is found: the score keeps SENTINEL,
         // and 5 then counts as a record.
         WriteNumberAfterSpaces(d / "highscore.txt", HIGH_SCORE_READ_LIMIT + 1024 * 1024);
     },
     SENTINEL, 5, false,
     [](const fs::path &d) {
         ExpectRecord(d / "highscore.txt", "5", 0644);
         ExpectEntries(d, {"highscore.txt"});
     }},
    {"a number ending right at the read limit is read",
     [](const fs::path &d) {
         // The number starts 2 bytes before the limit, so its last digit is the limit's final byte
         // and is read.
         WriteNumberAfterSpaces(d / "highscore.txt", HIGH_SCORE_READ_LIMIT - 2);
     },
     77, 80, false,
     [](const fs::path &d) {
         ExpectRecord(d / "highscore.txt", "80", 0644);
         ExpectEntries(d, {"highscore.txt"});
     }},
};

TEST_F(HighScoreTest, HostileFilesAreReadSafelyAndNeverLoseARecord) {
    if (geteuid() == 0) {
        // As root, the folder is given to the player first, so the dropped child can build each
        // case in it.
        ASSERT_EQ(chown(dir.c_str(), NOBODY, NOBODY), 0);  // the player's own folder
    }
    for (const HostileCase &c : kHostileCases) {
        SCOPED_TRACE(c.name);
        // The case is built in the child, so what it creates belongs to the player.
        const PlayerRun run = RunAsPlayer([&] {
            c.build(dir);
            highScore = SENTINEL;
            LoadHighScore(file.c_str());
            const int loaded = highScore;
            SaveHighScore(file.c_str(), c.score);
            return loaded;
        });
        if (!run.ran) {
            GTEST_SKIP() << "running as root and could not drop to an unprivileged user";
        }

        EXPECT_EQ(run.result, c.loaded);
        EXPECT_EQ(LinesIn(run.messages), c.saveFails ? 1 : 0) << run.messages;
        c.check(dir);

        // Rights are given back before clearing, since a case may leave the folder read-only; the
        // entries go but the folder stays for the next case.
        fs::permissions(dir, fs::perms::owner_all);
        for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
            fs::remove_all(entry.path());
        }
    }
}

// A file owned by someone else that the player may not read: root's private
// file in the player's folder.
TEST_F(HighScoreTest, SomebodyElsesPrivateFileIsKept) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can leave a file the player may not read";
    }
    ASSERT_EQ(chown(dir.c_str(), NOBODY, NOBODY), 0);
    // Written by root before the player runs, so the record is root's and, at 0600, unreadable to
    // the player.
    WriteFile(file, "9999");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    const PlayerRun run = RunAsPlayer([&] {
        highScore = SENTINEL;
        LoadHighScore(file.c_str());
        const int loaded = highScore;
        SaveHighScore(file.c_str(), 1);
        return loaded;
    });

    ASSERT_TRUE(run.ran);
    // The player cannot read the file, so it loads as 0, and the save fails with one line.
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(LinesIn(run.messages), 1) << run.messages;
    ExpectRecord(file, "9999", 0600);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The file still belongs to root, so it was neither replaced nor rewritten by the player.
    EXPECT_EQ(info.st_uid, 0u);
    ExpectEntries(dir, {"highscore.txt"});
}

}  // namespace
