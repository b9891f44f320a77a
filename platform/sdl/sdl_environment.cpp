// The machine around the game: see sdl_environment.h.
#include "sdl_environment.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#define COILRUSH_POSIX_DESCRIPTORS 1
#endif

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform_common.h"
#include "raylib.h"
#include "sdl_session_bus.h"

namespace sdlplatform {

namespace {

bool IsSet(const char *value) {
    return value != nullptr && value[0] != '\0';
}

bool Exists(const std::string &path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool SameName(std::string_view a, std::string_view b) {
    return SDL_strcasecmp(std::string(a).c_str(), std::string(b).c_str()) == 0;
}

#ifdef COILRUSH_POSIX_DESCRIPTORS
// Something harmless on a closed standard descriptor: /dev/null, or where
// even that is missing (a bare chroot), the root folder, which at least
// keeps the number from being handed to the next file or socket opened.
void FillDescriptor(int descriptor) {
    int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened == -1) {
        opened = open("/", O_RDONLY);
    }
    if (opened == -1 || opened == descriptor) {
        return;
    }
    dup2(opened, descriptor);
    close(opened);
}
#endif

// Where the display that failed was meant to be, for the message.
std::string DescribeDisplaySetting() {
    std::string setting;
    for (const char *name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = SDL_getenv(name);
        if (IsSet(value)) {
            setting += (setting.empty() ? "" : ", ") + std::string(name) + "=" + value;
        }
    }
    return setting;
}

// One try on each driver in turn; an empty name leaves the choice to SDL,
// which then follows SDL_VIDEODRIVER.
bool TryVideoDrivers(const std::vector<std::string> &drivers, std::string &error) {
    error.clear();
    for (const std::string &driver : drivers) {
        if (!driver.empty()) {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
        }
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (!driver.empty()) {
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        }
        if (started) {
            return true;
        }
        error +=
            (error.empty() ? "" : "; ") + (driver.empty() ? "" : driver + ": ") + SDL_GetError();
    }
    return false;
}

// Tries the drivers, then again after each of the first `retries` waits;
// logs a success that needed more than one try, or the last failure.
bool TryVideoDriversAgainAndAgain(const std::vector<std::string> &drivers, std::size_t retries) {
    std::string firstError;
    std::string error;
    double waited = 0.0;
    for (std::size_t retry = 0;; ++retry) {
        if (TryVideoDrivers(drivers, error)) {
            if (retry > 0) {
                SDL_Log(
                    "InitWindow: the display opened on try %zu after %.1f s; the first try "
                    "failed with: %s",
                    retry + 1, waited, firstError.c_str());
            }
            return true;
        }
        if (firstError.empty()) {
            firstError = error;
        }
        if (retry == retries) {
            break;
        }
        SDL_Delay(static_cast<Uint32>(DISPLAY_RETRY_WAITS[retry] * 1000.0));
        waited += DISPLAY_RETRY_WAITS[retry];
    }
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "InitWindow: cannot open the display (%s) after %zu tries in %.1f s: %s",
                 DescribeDisplaySetting().c_str(), retries + 1, waited, error.c_str());
    return false;
}

}  // namespace

// Numbered descriptors and SIGPIPE are POSIX matters; elsewhere there is
// nothing to do.
void MakeStandardDescriptorsValid() {
#ifdef COILRUSH_POSIX_DESCRIPTORS
    // In order, so that each open takes the lowest free number: the one
    // being filled.
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            FillDescriptor(descriptor);
        }
    }
#endif
}

void IgnoreBrokenPipes() {
#ifdef COILRUSH_POSIX_DESCRIPTORS
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        std::signal(SIGPIPE, SIG_IGN);
    }
#endif
}

void PrepareForServerConnections() {
    MakeStandardDescriptorsValid();
    IgnoreBrokenPipes();
    static const bool busGreeted = (SkipSessionBusThatDoesNotAnswer(), true);
    static_cast<void>(busGreeted);
}

// X first: it is what the game is tested on, and a Wayland desktop usually
// offers it too.
std::vector<std::string> DisplayDrivers(const char *display, const char *waylandDisplay) {
    std::vector<std::string> drivers;
    if (IsSet(display)) {
        drivers.emplace_back("x11");
    }
    if (IsSet(waylandDisplay)) {
        drivers.emplace_back("wayland");
    }
    return drivers;
}

bool DriverNeedsDisplay(const char *requestedDriver, const char *systemDriver) {
    const char *driver = IsSet(requestedDriver) ? requestedDriver : systemDriver;
    return IsSet(driver) && (SameName(driver, "x11") || SameName(driver, "wayland"));
}

// SDL lists its drivers best first: X11 or Wayland where those are the
// system's display, the system's own elsewhere.
const char *SystemVideoDriver() {
    return SDL_GetNumVideoDrivers() > 0 ? SDL_GetVideoDriver(0) : nullptr;
}

bool StartVideoOnDisplay() {
    const char *requested = SDL_getenv("SDL_VIDEODRIVER");
    const char *display = SDL_getenv("DISPLAY");
    const char *waylandDisplay = SDL_getenv("WAYLAND_DISPLAY");
    const bool needsDisplay = DriverNeedsDisplay(requested, SystemVideoDriver());
    if (!needsDisplay && !IsSet(requested)) {
        return TryVideoDriversAgainAndAgain({""}, 0);  // the system's own display
    }
    if (needsDisplay && !IsSet(display) && !IsSet(waylandDisplay)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "InitWindow: no display found: neither DISPLAY nor WAYLAND_DISPLAY is set "
                     "(SDL_VIDEODRIVER=dummy runs without one)");
        return false;
    }
    const std::vector<std::string> drivers =
        IsSet(requested) ? std::vector<std::string>{""} : DisplayDrivers(display, waylandDisplay);
    // A driver without a display server does not fail for a moment only.
    return TryVideoDriversAgainAndAgain(drivers, needsDisplay ? std::size(DISPLAY_RETRY_WAITS) : 0);
}

SoundDevices FindSoundDevices() {
    SoundDevices devices;
    devices.soundCards = Exists("/dev/snd");
    const char *home = SDL_getenv("HOME");
    const char *configHome = SDL_getenv("XDG_CONFIG_HOME");
    const std::string userConfig = IsSet(configHome) ? std::string(configHome)
                                   : IsSet(home)     ? std::string(home) + "/.config"
                                                     : std::string();
    devices.alsaConfig = IsSet(SDL_getenv("ALSA_CONFIG_PATH")) || Exists("/etc/asound.conf") ||
                         (IsSet(home) && Exists(std::string(home) + "/.asoundrc")) ||
                         (!userConfig.empty() && Exists(userConfig + "/alsa/asoundrc"));
    devices.sndioServer = IsSet(SDL_getenv("AUDIODEVICE")) || Exists("/tmp/sndio");
    return devices;
}

std::vector<std::string> AudioDriversWorthTrying(const std::vector<std::string> &compiledIn,
                                                 const SoundDevices &devices) {
    std::vector<std::string> drivers;
    for (const std::string &driver : compiledIn) {
        const bool silent = SameName(driver, "dummy") || SameName(driver, "disk");
        const bool hardwareOnlyAlsa =
            SameName(driver, "alsa") && !devices.soundCards && !devices.alsaConfig;
        const bool hardwareOnlySndio =
            SameName(driver, "sndio") && !devices.soundCards && !devices.sndioServer;
        if (!silent && !hardwareOnlyAlsa && !hardwareOnlySndio) {
            drivers.push_back(driver);
        }
    }
    return drivers;
}

std::vector<std::string> CompiledInAudioDrivers() {
    std::vector<std::string> drivers;
    for (int index = 0; index < SDL_GetNumAudioDrivers(); ++index) {
        drivers.emplace_back(SDL_GetAudioDriver(index));
    }
    return drivers;
}

// Once per process: tests and benchmarks open the audio device many times.
void ReportSoundOff(const std::string &reason) {
    static bool reported = false;
    if (!reported) {
        reported = true;
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "InitAudioDevice: sound is off: %s",
                    reason.c_str());
    }
}

std::string AbsolutePath(const char *fileName) {
    if (fileName == nullptr) {
        return "";
    }
    std::string_view name = fileName;
    if (name.substr(0, 1) == "/") {
        return std::string(name);
    }
    const char *working = GetWorkingDirectory();
    if (!IsSet(working)) {
        return std::string(name);
    }
    while (name.substr(0, 2) == "./") {
        name.remove_prefix(2);
    }
    return std::string(working) + (std::string_view(working) == "/" ? "" : "/") + std::string(name);
}

SDL_Texture *CreatePlaceholderTexture(SDL_Renderer *renderer) {
    unsigned char pixels[PLACEHOLDER_BYTES];
    FillPlaceholderPixels(pixels);
    SDL_Surface *surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, 32,
                                           PLACEHOLDER_SIZE * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return nullptr;
    }
    SDL_Texture *texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

}  // namespace sdlplatform
