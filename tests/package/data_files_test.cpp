// Where the game looks for its pictures, sounds and best score, checked with
// real folders on the disk, and the file-system calls underneath.
#include "data_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "coilrush.h"
#include "game_host.h"
#include "high_score.h"
#include "scripted_platform.h"

namespace fs = std::filesystem;

namespace {

// The two pictures whose presence marks a folder as the game's data; the tests below show that a
// folder holding only one of them is passed over.
const char *const MARKER_PICTURES[] = {"apple.png", "map/level1map.png"};

// Parent folders are made first so that a nested name such as map/level1map.png can be written
// into a fresh scratch tree; binary mode keeps the content byte for byte.
void WriteFile(const fs::path &path, const std::string &content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
  public:
    // The old value is saved before anything changes, so the destructor can restore it; a null
    // value unsets the variable, which is how tests play a variable that is absent.
    ScopedEnvironment(const char *name, const char *value) : name_(name) {
        if (const char *old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // An empty old value is put back as set-but-empty, and a variable that was unset is unset
    // again, so the two states stay distinct across tests.
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Copies are forbidden because each copy would restore the variable again on destruction.
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

  private:
    // Only the pointer is kept, so the name passed in must outlive the object; every caller here
    // passes a string literal.
    const char *name_;
    std::optional<std::string> old_;
};

// A scratch tree: cwd/ is the working folder, prefix/games/ plays the
// program's folder, prefix/share/coilrush/ its installed data and
// prefix/games/assets/ the copy a build tree keeps beside the program.
class DataFilesTest : public ::testing::Test {
  protected:
    // The scripted platform and the global highScore are reset so that no test sees state left by
    // an earlier one. The root's name carries the test name and the process id, so separate tests
    // and parallel runs never share a tree. The remove_all clears whatever a crashed run left
    // behind.
    void SetUp() override {
        scripted::ResetPlatform();
        highScore = 0;
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("coilrush-data-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "cwd");
        fs::create_directories(root / "prefix" / "games");
        // canonical needs the folder to exist, so it runs only after the folders are created.
        root = fs::canonical(root);  // as getcwd names it, whatever links lead to it
        previousDir = fs::current_path();
        fs::current_path(root / "cwd");
    }

    // The old working folder is restored before the tree is removed, so the process is never left
    // standing in a deleted folder.
    void TearDown() override {
        fs::current_path(previousDir);
        fs::remove_all(root);
    }

    static void PutPictures(const fs::path &folder) {
        for (const char *picture : MARKER_PICTURES) {
            WriteFile(folder / picture, "picture");
        }
    }

    // The helpers below return strings ending in "/". InstalledData keeps the unnormalised "../"
    // after the program folder, because expected values are compared as plain strings with what
    // the layout reports.
    std::string Path(const std::string &relative) const { return (root / relative).string(); }
    std::string ProgramFolder() const { return Path("prefix/games") + "/"; }
    std::string InstalledData() const { return ProgramFolder() + "../share/coilrush/"; }
    std::string BuiltData() const { return ProgramFolder() + "assets/"; }
    std::string WorkingFolder() const { return Path("cwd") + "/"; }

    // With the player's data folder the platform finds for these values.
    GameDataLayout Choose(const char *xdgDataHome, const char *home) const {
        // Both variables hold their test values only while this call runs; the objects are
        // destroyed after the return, newest first.
        const ScopedEnvironment xdg("XDG_DATA_HOME", xdgDataHome);
        const ScopedEnvironment homeFolder("HOME", home);
        return ChooseGameDataLayout(ProgramFolder().c_str(), GetPlayerDataDirectory());
    }

    fs::path root;
    fs::path previousDir;
};

TEST_F(DataFilesTest, InstalledGameReadsItsDataBesideTheProgramAndScoresPerPlayer) {
    PutPictures(root / "prefix/share/coilrush");
    const std::string xdg = Path("xdg");
    const std::string home = Path("home");
    const std::string inXdg = xdg + "/coilrush/highscore.txt";
    const std::string inHome = home + "/.local/share/coilrush/highscore.txt";
    struct Case {
        const char *what;
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        std::string bestScoreFile;
    };
    // Each row gives the two variables and the score file expected from them. The pictures sit
    // only in the installed data, so every row must report that same asset folder. The score goes
    // under XDG_DATA_HOME/coilrush when that is an absolute path, else under
    // HOME/.local/share/coilrush, else to a bare relative name.
    const Case cases[] = {
        {"XDG_DATA_HOME first", xdg, home, inXdg},
        {"its trailing slash is not doubled", xdg + "/", home, inXdg},
        {"HOME without XDG_DATA_HOME", std::nullopt, home, inHome},
        {"an empty XDG_DATA_HOME counts as unset", "", home, inHome},
        {"a relative XDG_DATA_HOME is ignored", "relative/data", home, inHome},
        {"no player folder at all: the working folder", std::nullopt, std::nullopt,
         "highscore.txt"},
        {"an empty HOME is no folder either", std::nullopt, "", "highscore.txt"},
    };
    for (const Case &c : cases) {
        // An empty optional becomes nullptr, which ScopedEnvironment turns into an unset variable.
        const GameDataLayout layout = Choose(c.xdgDataHome ? c.xdgDataHome->c_str() : nullptr,
                                             c.home ? c.home->c_str() : nullptr);
        EXPECT_TRUE(layout.picturesFound) << c.what;
        EXPECT_EQ(layout.assetFolder, InstalledData()) << c.what;
        EXPECT_EQ(layout.bestScoreFile, c.bestScoreFile) << c.what;
    }
}

// With pictures in both places the working folder wins. An empty asset folder means asset names
// stay relative, and the score file sits beside them even though XDG_DATA_HOME is set.
TEST_F(DataFilesTest, WorkingFolderWithThePicturesKeepsEverythingThereUnderRelativeNames) {
    PutPictures(root / "cwd");
    PutPictures(root / "prefix/share/coilrush");

    const GameDataLayout layout = Choose(Path("xdg").c_str(), Path("home").c_str());

    EXPECT_TRUE(layout.picturesFound);
    EXPECT_EQ(layout.assetFolder, "");
    EXPECT_EQ(layout.bestScoreFile, "highscore.txt");
}

// Only one of the two marker pictures is in the working folder, so the installed data is chosen
// and the score goes to the player's folder.
TEST_F(DataFilesTest, WorkingFolderWithOnlySomeOfThePicturesIsNotTakenForTheGames) {
    WriteFile(root / "cwd/apple.png", "someone else's apple");
    PutPictures(root / "prefix/share/coilrush");

    const GameDataLayout layout = Choose(Path("xdg").c_str(), nullptr);

    EXPECT_EQ(layout.assetFolder, InstalledData());
    EXPECT_EQ(layout.bestScoreFile, Path("xdg") + "/coilrush/highscore.txt");
}

// One picture alone does not qualify the installed folder either. foldersTried lists the search
// order: working folder, installed data, then the build tree's assets.
TEST_F(DataFilesTest, NoPicturesAnywhereKeepsTheWorkingFolderAndListsWhereItLooked) {
    WriteFile(root / "prefix/share/coilrush/apple.png", "only one of them");

    const GameDataLayout layout = Choose(Path("xdg").c_str(), Path("home").c_str());

    EXPECT_FALSE(layout.picturesFound);
    EXPECT_EQ(layout.assetFolder, "");
    EXPECT_EQ(layout.bestScoreFile, "highscore.txt");
    EXPECT_EQ(layout.foldersTried,
              (std::vector<std::string>{WorkingFolder(), InstalledData(), BuiltData()}));
}

// A program in its build tree, started from anywhere, plays as if started
// from the folder the build copies the pictures to.
TEST_F(DataFilesTest, ProgramInItsBuildTreeReadsAndScoresInTheAssetsFolderBesideIt) {
    // A build tree's assets folder takes the score file as well, instead of the player's data
    // folder.
    PutPictures(root / "prefix/games/assets");

    const GameDataLayout layout = Choose(Path("xdg").c_str(), Path("home").c_str());

    EXPECT_TRUE(layout.picturesFound);
    EXPECT_EQ(layout.assetFolder, ProgramFolder() + "assets/");
    EXPECT_EQ(layout.bestScoreFile, ProgramFolder() + "assets/highscore.txt");
}

// With both the installed data and the build tree's assets present, the installed data is chosen;
// adding pictures to the working folder then overrides both.
TEST_F(DataFilesTest, InstalledDataComesBeforeABuildTreesAndTheWorkingFolderBeforeBoth) {
    PutPictures(root / "prefix/games/assets");
    PutPictures(root / "prefix/share/coilrush");
    EXPECT_EQ(Choose(nullptr, Path("home").c_str()).assetFolder, InstalledData());

    PutPictures(root / "cwd");
    EXPECT_EQ(Choose(nullptr, Path("home").c_str()).assetFolder, "");
}

TEST_F(DataFilesTest, ABuildTreesAssetsFolderWithOnlySomeOfThePicturesIsNotTaken) {
    WriteFile(root / "prefix/games/assets/apple.png", "only one of them");

    const GameDataLayout layout = Choose(Path("xdg").c_str(), Path("home").c_str());

    EXPECT_FALSE(layout.picturesFound);
    EXPECT_EQ(layout.assetFolder, "");
    EXPECT_EQ(layout.bestScoreFile, "highscore.txt");
}

// What stderr says about it is checked on the real program (package_data_missing).
TEST_F(DataFilesTest, FindGameDataWithoutPicturesAnywhereKeepsTheWorkingFolder) {
    // This test program's own folder has no share/coilrush/ above it and no
    // assets/ beside it.
    const std::string installed = std::string(GetApplicationDirectory()) + "../share/coilrush/";
    // These are preconditions: if this test program's own folder had either data folder,
    // FindGameData would pick it up, so ASSERT stops the test instead of letting it fail
    // misleadingly.
    ASSERT_FALSE(DirectoryExists(installed.c_str())) << installed;
    const std::string built = std::string(GetApplicationDirectory()) + "assets/";
    ASSERT_FALSE(DirectoryExists(built.c_str())) << built;
    ScopedEnvironment xdg("XDG_DATA_HOME", Path("xdg").c_str());

    ::testing::internal::CaptureStderr();
    // FindGameData records the layout that BestScorePath and AssetPath read afterwards. Its stderr
    // is captured only to keep the output quiet. With no asset folder, AssetPath returns the name
    // unchanged.
    FindGameData();
    ::testing::internal::GetCapturedStderr();

    EXPECT_STREQ(BestScorePath(), "highscore.txt");
    EXPECT_EQ(AssetPath("map/level1map.png"), "map/level1map.png");
}

// The score file follows the folder the pictures were found in, so the 150 in the working folder
// is read and the 999 under XDG_DATA_HOME is ignored.
TEST_F(DataFilesTest, StartUpInAFolderWithThePicturesReadsThemAndTheBestScoreFromThere) {
    PutPictures(root / "cwd");
    WriteFile(root / "cwd/highscore.txt", "150");
    WriteFile(root / "xdg/coilrush/highscore.txt", "999");
    ScopedEnvironment xdg("XDG_DATA_HOME", Path("xdg").c_str());
    // One queued close makes RunCoilrush return after start-up, with no frames played.
    scripted::QueueClose();

    EXPECT_EQ(RunCoilrush(), 0);

    EXPECT_EQ(highScore, 150);
    const auto events = scripted::LifecycleEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "LoadTexture map/level1map.png"),
              events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "LoadSound soundeffect/gameover.mp3"),
              events.end());
    EXPECT_EQ(
        scripted::WindowIconEvents(),
        (std::vector<std::string>{
            "LoadImage icons/coilrush-16.png", "LoadImage icons/coilrush-32.png",
            "LoadImage icons/coilrush-48.png", "LoadImage icons/coilrush-64.png",
            "LoadImage icons/coilrush-128.png", "SetWindowIcons 40x40 40x40 40x40 40x40 40x40"}));
}

TEST_F(DataFilesTest, MissingIconPictureLeavesTheWindowIconAloneAndTheGameRuns) {
    // Every icon size is missing, so SetWindowIcons is expected to be called with no images at
    // all.
    scripted::SetMissingFiles({"icons/coilrush-16.png", "icons/coilrush-32.png",
                               "icons/coilrush-48.png", "icons/coilrush-64.png",
                               "icons/coilrush-128.png"});
    scripted::FrameInput clickLevel1;
    // The click on the first frame is expected to start level 1, which the second frame's "Level:
    // 1" text confirms.
    clickLevel1.mouse = {500, 465};
    clickLevel1.click = true;
    scripted::QueueFrame(clickLevel1);
    scripted::QueueFrame({});
    scripted::QueueClose();

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunCoilrush(), 0);
    ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(scripted::WindowIconEvents().back(), "SetWindowIcons");
    ASSERT_EQ(scripted::Frames().size(), 2u);
    EXPECT_NE(scripted::FindText(scripted::Frames()[1], "Level: 1"), nullptr);
}

// StartUp runs first; the layout is then replaced by one whose score file lies under folders that
// do not exist yet. Forcing GAME_OVER with a score of 7 and running one frame makes the game
// record that score.
TEST_F(DataFilesTest, FirstRecordMakesThePlayersDataFolderAndWritesNothingInTheWorkingFolder) {
    GameState state{};
    GameAssets assets{};
    ::testing::internal::CaptureStderr();
    StartUp(state, assets);
    ::testing::internal::GetCapturedStderr();
    const fs::path scoreFile = root / "data/deeper/coilrush/highscore.txt";
    UseGameDataLayout({InstalledData(), scoreFile.string(), true, {}});
    state.currentScreen = GAME_OVER;
    state.snake.score = 7;

    scripted::SetCurrentInput({});
    RunFrame(state, assets);
    ShutDown(state, assets);

    EXPECT_EQ(ReadFile(scoreFile), "7");
    // The folder's entries are counted with a directory iterator: exactly one means the score file
    // alone, with nothing left over from writing it.
    EXPECT_EQ(std::distance(fs::directory_iterator(scoreFile.parent_path()), {}), 1)
        << "only the score file, no temporary left beside it";
    EXPECT_TRUE(fs::is_empty(root / "cwd"));
}

// ---- The file-system calls under it ----------------------------------------

using FileSystemTest = DataFilesTest;

TEST_F(FileSystemTest, MakeDirectoryMakesEveryMissingParentAndAcceptsWhatIsThere) {
    WriteFile(root / "cwd/plain-file", "not a folder");
    struct Case {
        std::string path;
        int result;
        bool folderAfterwards;
    };
    // MakeDirectory returns 0 when the folder ends up existing, including when it already did. It
    // returns -1 when a file blocks the path or the path is empty. Relative paths land under the
    // working folder, which the check after the loop confirms.
    const Case cases[] = {
        {Path("a/b/c"), 0, true},
        {Path("a/b/c"), 0, true},               // already there
        {Path("a//d/"), 0, true},               // doubled and trailing slashes
        {"relative/e", 0, true},                // under the working folder
        {Path("cwd/plain-file/x"), -1, false},  // a file in the way
        {Path("cwd/plain-file"), -1, false},
        {"", -1, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MakeDirectory(c.path.c_str()), c.result) << c.path;
        EXPECT_EQ(DirectoryExists(c.path.c_str()), c.folderAfterwards) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(root / "cwd/relative/e"));
}

TEST_F(FileSystemTest, ExistenceTestsTellFilesFoldersAndNothingApart) {
    WriteFile(root / "cwd/file.txt", "x");

    EXPECT_TRUE(FileExists("file.txt"));
    // FileExists is true for folders and false for null, while DirectoryExists is true only for
    // folders.
    EXPECT_TRUE(FileExists(Path("cwd").c_str())) << "a folder is a file too, as in raylib";
    EXPECT_FALSE(FileExists("missing.txt"));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_TRUE(DirectoryExists(Path("cwd").c_str()));
    EXPECT_FALSE(DirectoryExists("file.txt"));
    EXPECT_FALSE(DirectoryExists("missing"));
    // This comparison holds only because SetUp made root canonical before entering cwd.
    EXPECT_EQ(std::string(GetWorkingDirectory()), Path("cwd"));
}

TEST_F(FileSystemTest, ApplicationDirectoryIsTheRealFolderOfTheRunningProgram) {
    // On Linux /proc/self/exe links to the running program; canonical resolves it, and the
    // expected string ends in "/" like the other folder names.
    const std::string expected = fs::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(std::string(GetApplicationDirectory()), expected);
}

}  // namespace
