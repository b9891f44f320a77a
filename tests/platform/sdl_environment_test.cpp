// The SDL2 layer against a hostile machine: closed standard descriptors, no
// display, sound reachable only in roundabout ways, pictures that are
// missing. Pictures are checked on SDL's headless "dummy" video driver.

#include "sdl_environment.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform_common.h"
#include "raylib.h"
#include "sdl_platform.h"
#include "sdl_session_bus.h"
#include "sdl_test_support.h"

namespace {

namespace fs = std::filesystem;
using sdlplatform::SoundDevices;
using Names = std::vector<std::string>;

// Everything SDL logs while an instance lives, one string per message.
class LogCapture {
  public:
    // Remembers whatever output function and data SDL has now and installs Keep in their place, so
    // while the capture lives every message is stored in lines_ and not passed on; the saved pair
    // is what the destructor puts back.
    LogCapture() {
        SDL_LogGetOutputFunction(&previous_, &previousData_);
        SDL_LogSetOutputFunction(&LogCapture::Keep, this);
    }
    // Each capture restores what was installed when it was made, so captures that overlap must end
    // in reverse order of construction, as block scope gives; otherwise SDL would be left calling
    // Keep on a dead object.
    ~LogCapture() { SDL_LogSetOutputFunction(previous_, previousData_); }
    // Copies are refused because SDL holds this object's address as the callback data; a copy's
    // destructor would restore the output while the original still expects messages.
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Joins the messages with a newline after each, so "a" and "b" give "a\nb\n"; tests search
    // this with find, so a phrase split over two messages would not be found.
    std::string Text() const {
        std::string text;
        for (const std::string &line : lines_) {
            text += line + "\n";
        }
        return text;
    }

  private:
    // Matches SDL_LogOutputFunction; category and priority are dropped, so messages of any
    // category that SDL passes to the output function end up in the same list.
    static void Keep(void *self, int, SDL_LogPriority, const char *message) {
        static_cast<LogCapture *>(self)->lines_.emplace_back(message);
    }
    SDL_LogOutputFunction previous_ = nullptr;
    void *previousData_ = nullptr;
    std::vector<std::string> lines_;
};

// Sets (or, with null, unsets) environment variables until the end of scope.
class EnvironmentOverride {
  public:
    // The old value is copied into a std::string before setenv runs, because the pointer getenv
    // returned may be invalidated by a later setenv; a null value in the list unsets the variable
    // instead of setting it.
    EnvironmentOverride(std::initializer_list<std::pair<const char *, const char *>> values) {
        for (const auto &[name, value] : values) {
            const char *old = std::getenv(name);
            saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
            if (value != nullptr) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        }
    }
    // Each variable goes back to the text it had, or is unset again if it had none, in the order
    // the names were given.
    ~EnvironmentOverride() {
        for (const Saved &entry : saved_) {
            if (entry.wasSet) {
                setenv(entry.name.c_str(), entry.value.c_str(), 1);
            } else {
                unsetenv(entry.name.c_str());
            }
        }
    }
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

  private:
    // wasSet tells an unset variable from one set to the empty string, since value holds "" in
    // both cases.
    struct Saved {
        std::string name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// True only when the descriptor is open (fstat succeeds), is a character device and carries
// /dev/null's device number; a closed descriptor gives false because fstat fails.
bool IsDevNull(int descriptor) {
    struct stat opened {};
    struct stat devNull {};
    return fstat(descriptor, &opened) == 0 && stat("/dev/null", &devNull) == 0 &&
           S_ISCHR(opened.st_mode) && opened.st_rdev == devNull.st_rdev;
}

// ---- Standard descriptors ---------------------------------------------------

TEST(StandardDescriptors, ClosedOnesGetDevNullAndOpenOnesAreLeftAlone) {
    // dup takes the lowest free number and 0, 1 and 2 are all open here, so both copies land above
    // 2 and closing 0 and 2 below really leaves those numbers free.
    const int savedInput = dup(STDIN_FILENO);
    const int savedError = dup(STDERR_FILENO);
    ASSERT_GE(savedInput, 0);
    ASSERT_GE(savedError, 0);
    // stdout stays open through the test; its inode is noted so the check afterwards can tell it
    // was not replaced.
    struct stat outputBefore {};
    ASSERT_EQ(fstat(STDOUT_FILENO, &outputBefore), 0);
    close(STDIN_FILENO);
    close(STDERR_FILENO);

    // Every result is stored first and nothing is expected until stdin and stderr are put back
    // below, so no expectation runs while the test's standard descriptors are replaced.
    sdlplatform::MakeStandardDescriptorsValid();
    const bool inputFilled = IsDevNull(STDIN_FILENO);
    const bool errorFilled = IsDevNull(STDERR_FILENO);
    // F_GETFL gives the open mode of what now sits on descriptor 2; O_ACCMODE masks out the status
    // flags so only read, write or both is compared.
    const int errorMode = fcntl(STDERR_FILENO, F_GETFL);
    struct stat outputAfter {};
    fstat(STDOUT_FILENO, &outputAfter);
    // The next descriptor opened must not land on 0, 1 or 2 any more.
    const int next = open("/dev/null", O_RDONLY);
    // open returns the lowest free number, so a value above 2 shows that 0, 1 and 2 are all taken
    // now; only the number matters, so the descriptor is closed at once.
    close(next);

    // dup2 puts the saved originals back onto 0 and 2, closing the /dev/null descriptors there,
    // and the spare copies are then closed.
    dup2(savedInput, STDIN_FILENO);
    dup2(savedError, STDERR_FILENO);
    close(savedInput);
    close(savedError);
    EXPECT_TRUE(inputFilled);
    EXPECT_TRUE(errorFilled);
    EXPECT_EQ(errorMode & O_ACCMODE, O_WRONLY) << "stderr must take writes";
    EXPECT_EQ(outputAfter.st_ino, outputBefore.st_ino) << "stdout was open and must stay as it was";
    EXPECT_GT(next, STDERR_FILENO);
}

// A server that hangs up mid-write must give the layer an error to report;
// left to SIGPIPE's default the game would die on the spot with no word.
TEST(BrokenPipes, OpeningTheWindowTurnsAWriteToAClosedPipeIntoAnError) {
    // The dummy driver lets the window open with no display; the variable is set with overwrite
    // and left set, so later tests in this process see it too.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // No call here but InitWindow can change SIGPIPE's disposition, so the EPIPE expected below
    // must come from opening the window.
    InitWindow(100, 100, "Coilrush test");
    ASSERT_TRUE(IsWindowReady());
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // With its read end closed the pipe has no reader, so the write below either raises SIGPIPE or
    // fails with EPIPE; under the default disposition the test process itself would be killed
    // there.
    close(ends[0]);
    // errno is cleared so a stale EPIPE cannot pass the test, and read straight after write,
    // before close can change it.
    errno = 0;
    const ssize_t written = write(ends[1], "x", 1);
    const int error = errno;
    close(ends[1]);
    CloseWindow();
    EXPECT_EQ(written, -1);
    EXPECT_EQ(error, EPIPE);
}

// The lambda captures nothing, so it converts to a plain void(int) function pointer, both for
// std::signal and for the comparison with sa_handler below.
TEST(BrokenPipes, AHandlerOfTheProgramsOwnIsKept) {
    const auto ownHandler = [](int) {};
    std::signal(SIGPIPE, ownHandler);
    sdlplatform::IgnoreBrokenPipes();
    struct sigaction current {};
    // A null new action makes sigaction only read the current disposition.
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, static_cast<void (*)(int)>(ownHandler));
    // The default comes back so later tests in this process start from SIG_DFL.
    std::signal(SIGPIPE, SIG_DFL);
}

// ---- Display ----------------------------------------------------------------

TEST(DisplayChoice, DriversFollowTheDisplaysThatAreSet) {
    // Null stands for an unset variable and "" for one set but empty; the rows expect an empty
    // value to count as unset, and x11 before wayland when both are set.
    const struct {
        const char *display;
        const char *waylandDisplay;
        Names drivers;
    } table[] = {
        {nullptr, nullptr, {}},
        {"", "", {}},
        {":0", nullptr, {"x11"}},
        {nullptr, "wayland-0", {"wayland"}},
        {":1", "wayland-0", {"x11", "wayland"}},
        {"", "wayland-1", {"wayland"}},
    };
    for (const auto &row : table) {
        // The labels print "(unset)" for null because streaming a null const char pointer into an
        // ostream is undefined.
        EXPECT_EQ(sdlplatform::DisplayDrivers(row.display, row.waylandDisplay), row.drivers)
            << (row.display ? row.display : "(unset)") << " / "
            << (row.waylandDisplay ? row.waylandDisplay : "(unset)");
    }
}

TEST(DisplayChoice, OnlyX11AndWaylandNeedADisplayVariable) {
    // The rows expect matching without regard to case ("X11"), an explicit request to override the
    // system value, dummy and offscreen never to need a display, and null for both to need none.
    const struct {
        const char *requested;
        const char *system;
        bool needsDisplay;
    } table[] = {
        {nullptr, "x11", true},    {"", "x11", true},           {nullptr, "wayland", true},
        {"x11", "x11", true},      {"X11", "x11", true},        {"wayland", "x11", true},
        {"dummy", "x11", false},   {"offscreen", "x11", false}, {nullptr, "windows", false},
        {nullptr, "cocoa", false}, {"", "cocoa", false},        {"x11", "cocoa", true},
        {nullptr, nullptr, false},
    };
    for (const auto &row : table) {
        EXPECT_EQ(sdlplatform::DriverNeedsDisplay(row.requested, row.system), row.needsDisplay)
            << (row.requested ? row.requested : "(unset)") << " on "
            << (row.system ? row.system : "(none)");
    }
}

TEST(DisplayChoice, NoDisplayFailsAtOnceNamingBothVariables) {
    // All three variables are unset, so SDL neither finds a display nor is pushed onto a driver
    // such as dummy; the capture is made after, so it ends first.
    const EnvironmentOverride environment{
        {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}};
    LogCapture log;

    InitWindow(100, 100, "Coilrush test");
    const bool ready = IsWindowReady();
    // Read before CloseWindow: a failed start must already ask to close, so a main loop that polls
    // this ends at once.
    const bool closing = WindowShouldClose();
    // SDL_GetCurrentVideoDriver gives null when no video driver is up; the name is copied before
    // CloseWindow.
    const char *driver = SDL_GetCurrentVideoDriver();
    const std::string usedDriver = driver != nullptr ? driver : "";
    CloseWindow();

    EXPECT_FALSE(ready);
    EXPECT_TRUE(closing);
    EXPECT_EQ(usedDriver, "") << "SDL must not fall back on a driver of its own";
    const std::string text = log.Text();
    EXPECT_NE(text.find("no display found"), std::string::npos) << text;
    EXPECT_NE(text.find("DISPLAY"), std::string::npos) << text;
    EXPECT_NE(text.find("WAYLAND_DISPLAY"), std::string::npos) << text;
    EXPECT_EQ(text.find("tries"), std::string::npos) << "nothing to retry without a display";
}

// ---- Sound ------------------------------------------------------------------

TEST(SoundChoice, ServerDriversAreAlwaysTriedAndHardwareOnesOnlyWhereTheyCanReachSomething) {
    // The expected lists keep sdlOrder's order and only drop entries: pulseaudio, pipewire and dsp
    // stay in every row, disk and dummy never appear, alsa stays with sound cards or the second
    // flag set, sndio with sound cards or the third; for example {true, false, false} keeps five
    // of the seven.
    const Names sdlOrder = {"pulseaudio", "alsa", "sndio", "pipewire", "dsp", "disk", "dummy"};
    const struct {
        const char *machine;
        SoundDevices devices;
        Names drivers;
    } table[] = {
        {"no sound at all", {false, false, false}, {"pulseaudio", "pipewire", "dsp"}},
        {"sound cards", {true, false, false}, {"pulseaudio", "alsa", "sndio", "pipewire", "dsp"}},
        {"an ALSA configuration", {false, true, false}, {"pulseaudio", "alsa", "pipewire", "dsp"}},
        {"an sndio server", {false, false, true}, {"pulseaudio", "sndio", "pipewire", "dsp"}},
    };
    for (const auto &row : table) {
        EXPECT_EQ(sdlplatform::AudioDriversWorthTrying(sdlOrder, row.devices), row.drivers)
            << row.machine;
    }
}

TEST(SoundChoice, WithNothingToReachTheGameStillRunsSilentlyAndSaysWhy) {
    // A home without any client configuration and no runtime folder: no
    // sound server can be found, and this machine has no sound card.
    if (sdlplatform::FindSoundDevices().soundCards) {
        GTEST_SKIP() << "this machine has sound cards";
    }
    // The performance counter makes the folder name differ between runs, so a folder left by an
    // earlier run is not reused.
    const fs::path home = fs::temp_directory_path() /
                          ("coilrush_env_home_" + std::to_string(SDL_GetPerformanceCounter()));
    fs::create_directories(home);
    // HOME points at the new empty folder and the other variables are unset, so no client
    // configuration, runtime folder or server address can be found.
    const EnvironmentOverride environment{
        {"SDL_AUDIODRIVER", nullptr}, {"HOME", home.c_str()},    {"XDG_CONFIG_HOME", nullptr},
        {"XDG_RUNTIME_DIR", nullptr}, {"PULSE_SERVER", nullptr}, {"PIPEWIRE_REMOTE", nullptr}};
    LogCapture log;
    // The waiting form is used because opening can still be under way when InitAudioDevice
    // returns, as the SoundStart tests show; after it, ready and the driver name are settled.
    InitAudioDeviceAndWait();
    const bool ready = IsAudioDeviceReady();
    // The driver name is read and copied while the device is still open.
    const char *driver = SDL_GetCurrentAudioDriver();
    const std::string usedDriver = driver != nullptr ? driver : "";
    CloseAudioDevice();
    fs::remove_all(home);

    EXPECT_TRUE(ready);
    EXPECT_EQ(usedDriver, "dummy");
    const std::string text = log.Text();
    EXPECT_NE(text.find("sound is off: no sound card"), std::string::npos) << text;
}

// A sound server on a loopback port that takes connections and never says a
// word: a server that hangs.
class SilentSoundServer {
  public:
    // sin_port stays zero, so bind lets the kernel choose a free loopback port and getsockname
    // reads back the one chosen; name_ stays empty if any step fails, and an open listener is
    // still closed by GoAway.
    SilentSoundServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ >= 0 &&
            bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
            listen(listener_, 4) == 0 &&
            getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
            name_ = "tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        }
    }
    ~SilentSoundServer() { GoAway(); }
    SilentSoundServer(const SilentSoundServer &) = delete;
    SilentSoundServer &operator=(const SilentSoundServer &) = delete;

    const std::string &Name() const { return name_; }  // for PULSE_SERVER; empty on failure

    // Waits (half a minute at most) for a client and keeps its connection
    // open without answering.
    bool TakeClient() {
        // Waits up to 30000 ms; poll returns 1 only when the listener is readable, meaning a
        // connection is waiting, while 0 (timeout) and -1 (error) give false.
        pollfd ready{listener_, POLLIN, 0};
        if (poll(&ready, 1, 30000) != 1) {
            return false;
        }
        // The accepted connection is kept but never read or written, so the client waits for an
        // answer that does not come.
        client_ = accept(listener_, nullptr, nullptr);
        return client_ >= 0;
    }

    // Closes the client before the listener and sets each to -1, so a second call, such as the
    // destructor's after an explicit GoAway, closes nothing that may since have been reused.
    void GoAway() {
        for (int *descriptor : {&client_, &listener_}) {
            if (*descriptor >= 0) {
                close(*descriptor);
                *descriptor = -1;
            }
        }
    }

  private:
    int listener_ = -1;
    int client_ = -1;
    std::string name_;
};

// A sound server that takes the connection and never answers keeps the
// device from opening for about half a minute. InitAudioDevice returns while
// it still has not answered, sounds asked for meanwhile wait, and once the
// server goes away the device opens on the silent driver and the waiting
// sounds are loaded.
TEST(SoundStart, AServerThatNeverAnswersHoldsNothingUp) {
    SilentSoundServer server;
    // An empty name means the socket could not be set up; PULSE_SERVER would then be empty, so the
    // test stops.
    ASSERT_FALSE(server.Name().empty());
    const fs::path folder = fs::temp_directory_path() /
                            ("coilrush_env_sound_" + std::to_string(SDL_GetPerformanceCounter()));
    fs::create_directories(folder);
    const std::string wav = (folder / "silence.wav").string();
    {
        // 44.1 kHz, 16-bit stereo PCM, two frames of silence.
        const unsigned char bytes[52] = {'R', 'I', 'F',  'F',  44,  0,   0,    0,    'W', 'A', 'V',
                                         'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                         2,   0,   0x44, 0xAC, 0,   0,   0x10, 0xB1, 2,   0,   4,
                                         0,   16,  0,    'd',  'a', 't', 'a',  8,    0,   0,   0};
        std::FILE *file = std::fopen(wav.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes, 1, sizeof bytes, file);
        std::fclose(file);
    }
    // SDL_AUDIODRIVER is unset so the layer picks drivers itself, and PULSE_SERVER sends the
    // PulseAudio client to the silent server.
    const EnvironmentOverride environment{{"SDL_AUDIODRIVER", nullptr},
                                          {"PULSE_SERVER", server.Name().c_str()}};

    // Unlike InitAudioDeviceAndWait, this returns while opening goes on, which is what the checks
    // below rely on.
    InitAudioDevice();
    const Sound sound = LoadSound(wav.c_str());
    // TakeClient comes after LoadSound, so the load has already run while the client was
    // connecting; a connection must arrive within the 30 seconds TakeClient waits.
    ASSERT_TRUE(server.TakeClient()) << "the sound library never called the server";
    // The server has not answered, yet the game is here and the sound waits.
    EXPECT_TRUE(sdlplatform::IsAudioDeviceOpening());
    EXPECT_FALSE(IsAudioDeviceReady());
    ASSERT_NE(sound.stream.buffer, nullptr);
    // Playing while the device opens is expected to do nothing, so the sound does not count as
    // playing yet.
    PlaySound(sound);
    EXPECT_FALSE(IsSoundPlaying(sound));

    // Closing both sockets ends the client's wait, so opening moves on; once it finishes, the
    // sound loaded earlier must have its chunk.
    server.GoAway();
    ASSERT_TRUE(WaitForAudioDevice());
    EXPECT_TRUE(IsAudioDeviceReady());
    EXPECT_NE(sound.stream.buffer->chunk, nullptr);
    UnloadSound(sound);
    CloseAudioDevice();
    fs::remove_all(folder);
}

TEST(SoundStart, ClosingTheDeviceWhileItOpensDoesNotWaitForIt) {
    SilentSoundServer server;
    ASSERT_FALSE(server.Name().empty());
    const EnvironmentOverride environment{{"SDL_AUDIODRIVER", nullptr},
                                          {"PULSE_SERVER", server.Name().c_str()}};
    InitAudioDevice();
    ASSERT_TRUE(server.TakeClient()) << "the sound library never called the server";
    // Both sockets are still open here, so the first opening is still waiting on the server.
    CloseAudioDevice();  // returns with the server still silent
    EXPECT_FALSE(IsAudioDeviceReady());
    InitAudioDevice();  // no second opening beside the first
    // The first opening has not ended, so the second call only reports it as still under way.
    EXPECT_TRUE(sdlplatform::IsAudioDeviceOpening());
    server.GoAway();
    // WaitForAudioDevice returns once that first opening ends after the server goes.
    ASSERT_TRUE(WaitForAudioDevice());
    EXPECT_FALSE(IsAudioDeviceReady()) << "the device closed while it opened stays closed";
    InitAudioDeviceAndWait();
    EXPECT_TRUE(IsAudioDeviceReady()) << "and opens again once its thread has finished";
    CloseAudioDevice();
}

// The rows expect only the first address before a semicolon to count, keys in any order within the
// comma list, an abstract name returned with a leading "@", and "" for non-unix transports, an
// empty path, an empty address and null; for example "unix:abstract=/tmp/dbus-XYZ,guid=0123" gives
// "@/tmp/dbus-XYZ".
TEST(SessionBus, OnlyTheFirstAddressOnALocalSocketIsGreeted) {
    const struct {
        const char *address;
        const char *socket;
    } table[] = {
        {"unix:path=/run/user/1000/bus", "/run/user/1000/bus"},
        {"unix:abstract=/tmp/dbus-XYZ,guid=0123", "@/tmp/dbus-XYZ"},
        {"unix:guid=0123,path=/tmp/bus", "/tmp/bus"},
        {"unix:path=/tmp/first;unix:path=/tmp/second", "/tmp/first"},
        {"tcp:host=localhost,port=1234", ""},
        {"disabled:", ""},
        {"unix:path=", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto &row : table) {
        EXPECT_EQ(sdlplatform::SessionBusSocket(row.address), row.socket)
            << (row.address != nullptr ? row.address : "(unset)");
    }
}

// ---- Pictures ---------------------------------------------------------------

Color PixelAt(const Image &image, int x, int y) {
    // Assumes four bytes per pixel in R, G, B, A order with rows of exactly width pixels and no
    // bounds check; (99, 80) in a 200-wide image starts at byte (80 × 200 + 99) × 4 = 64396.
    const auto *bytes = static_cast<const unsigned char *>(image.data) + (y * image.width + x) * 4;
    return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

// Only red, green and blue are compared; alpha is ignored.
bool Is(Color color, Color expected) {
    return color.r == expected.r && color.g == expected.g && color.b == expected.b;
}

class MissingPicture : public ::testing::Test {
  protected:
    // An ASSERT that fails in SetUp stops the test body from running; the frame is opened and
    // cleared so every test draws on a known background.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        InitWindow(200, 200, "Coilrush test");
        ASSERT_TRUE(IsWindowReady());
        BeginDrawing();
        ClearBackground(Color{245, 245, 245, 255});
    }
    void TearDown() override { CloseWindow(); }
};

TEST_F(MissingPicture, IsDrawnAsACheckerboardWhereThePictureWouldGoAndLoggedWithItsFullPath) {
    // The capture is made before loading, so the load's log message lands in it.
    LogCapture log;
    const Texture2D skull = LoadTexture("no-such-folder/Skull.png");
    ASSERT_NE(skull.id, 0u);
    EXPECT_EQ(skull.width, PLACEHOLDER_SIZE);
    EXPECT_EQ(skull.height, PLACEHOLDER_SIZE);

    // Stretched over a 40 x 40 item cell, as the board draws a skull.
    const int size = 40;
    DrawTexturePro(
        skull, Rectangle{0, 0, static_cast<float>(skull.width), static_cast<float>(skull.height)},
        Rectangle{100, 60, size, size}, Vector2{0, 0}, 0.0f, WHITE);
    const Image screen = LoadImageFromScreen();
    ASSERT_NE(screen.data, nullptr);
    // Integer size of one placeholder square once stretched to 40 pixels; with the four squares
    // per side that the count of 16 expects, square is 10 and centres are sampled at 105, 115, 125
    // and 135.
    const int square = size * PLACEHOLDER_SQUARE / PLACEHOLDER_SIZE;
    int lightSquares = 0;
    int darkSquares = 0;
    for (int row = 0; row * square < size; ++row) {
        for (int column = 0; column * square < size; ++column) {
            const Color centre =
                PixelAt(screen, 100 + column * square + square / 2, 60 + row * square + square / 2);
            // Squares where row plus column is even are light, so the top-left square is light.
            const bool light = (row + column) % 2 == 0;
            EXPECT_TRUE(Is(centre, light ? PLACEHOLDER_LIGHT : PLACEHOLDER_DARK))
                << "square " << column << ", " << row;
            (light ? lightSquares : darkSquares)++;
        }
    }
    EXPECT_EQ(lightSquares + darkSquares, 16);
    // Nothing outside the cell.
    EXPECT_TRUE(Is(PixelAt(screen, 99, 80), Color{245, 245, 245, 255}));
    EXPECT_TRUE(Is(PixelAt(screen, 140, 80), Color{245, 245, 245, 255}));
    UnloadImage(screen);
    UnloadTexture(skull);

    // The expected log names the working folder, a slash and the relative name, after "LoadTexture
    // ".
    const std::string fullPath = fs::current_path().string() + "/no-such-folder/Skull.png";
    EXPECT_NE(log.Text().find("LoadTexture " + fullPath), std::string::npos) << log.Text();
}

// The rows expect a relative name to be joined with a slash, a leading "./" to be dropped, an
// absolute path to be left as it is, and null to give "".
TEST(AbsolutePath, RelativeNamesAreJoinedToTheWorkingFolder) {
    const std::string working = fs::current_path().string();
    const struct {
        const char *name;
        std::string expected;
    } table[] = {
        {"Skull.png", working + "/Skull.png"},
        {"./map/level1map.png", working + "/map/level1map.png"},
        {"/usr/share/coilrush/apple.png", "/usr/share/coilrush/apple.png"},
        {nullptr, ""},
    };
    for (const auto &row : table) {
        EXPECT_EQ(sdlplatform::AbsolutePath(row.name), row.expected)
            << (row.name ? row.name : "(null)");
    }
}

}  // namespace
