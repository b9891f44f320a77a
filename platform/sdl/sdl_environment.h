// What the SDL2 layer does about the machine around the game: standard
// descriptors that may be closed, the display to open (and to retry), the
// sound outputs worth trying, and pictures that fail to load. Only files in
// this directory and the layer's tests include it.
#ifndef COILRUSH_SDL_ENVIRONMENT_H
#define COILRUSH_SDL_ENVIRONMENT_H

#include <SDL.h>

#include <string>
#include <vector>

namespace sdlplatform {

// ---- Standard descriptors ---------------------------------------------------

// Puts /dev/null on whichever of descriptors 0, 1 and 2 is closed. Run before
// anything else opens a descriptor: a display connection that lands on a
// closed descriptor 2 would receive every line written to stderr.
void MakeStandardDescriptorsValid();

// Makes a write to a connection the other side has closed fail with EPIPE
// instead of killing the game: a display or sound server that hangs up (or a
// closed pipe on stderr) is then an error the layer reports, not a silent
// death. A handler the embedding program set is left alone.
void IgnoreBrokenPipes();

// Both of the above, and (once) a session bus that does not answer left
// out (sdl_session_bus.h): run first by InitWindow and InitAudioDevice,
// before either opens its connection to a display or sound server.
void PrepareForServerConnections();

// ---- Display ----------------------------------------------------------------

// The display drivers worth trying, in order, given the DISPLAY and
// WAYLAND_DISPLAY values (null or empty when unset).
std::vector<std::string> DisplayDrivers(const char *display, const char *waylandDisplay);

// Whether the video driver to be used needs a display named by DISPLAY or
// WAYLAND_DISPLAY, so that their absence is an error before SDL is asked: the
// one SDL_VIDEODRIVER names, else the system's own (SDL's first; null or
// empty when unset). Only X11 and Wayland do.
bool DriverNeedsDisplay(const char *requestedDriver, const char *systemDriver);

// Seconds to wait after each failed try to open the display; one more try
// follows each wait. Under load a display server can refuse a connection for
// a moment; one that has not answered within these few seconds is not coming.
inline constexpr double DISPLAY_RETRY_WAITS[] = {0.1, 0.2, 0.4, 0.8, 1.5};

// Starts SDL's video and events on a real display, or on the driver that
// SDL_VIDEODRIVER names. SDL is never left to fall back on its invisible
// offscreen driver by itself. On failure the reason has been logged.
bool StartVideoOnDisplay();

// ---- Sound ------------------------------------------------------------------

// What the machine offers for sound besides sound servers, which are found
// only by asking them.
struct SoundDevices {
    bool soundCards = false;   // /dev/snd exists
    bool alsaConfig = false;   // an ALSA configuration that may route sound elsewhere
    bool sndioServer = false;  // an sndio server is named or has its socket folder
};

SoundDevices FindSoundDevices();

// SDL's audio drivers worth trying here, in SDL's order. Drivers that talk to
// a sound server stay in: the server's own client library knows every way to
// reach it (environment, client configuration, runtime folders). Drivers that
// can only reach sound hardware are dropped where there is none, since they
// fail slowly and noisily; the silent ones are never tried.
std::vector<std::string> AudioDriversWorthTrying(const std::vector<std::string> &compiledIn,
                                                 const SoundDevices &devices);

std::vector<std::string> CompiledInAudioDrivers();

// "sound is off: <reason>" on stderr, the first time only.
void ReportSoundOff(const std::string &reason);

// ---- Files ------------------------------------------------------------------

// fileName as an absolute path, for messages about files that failed.
std::string AbsolutePath(const char *fileName);

// The checkerboard drawn for a picture that failed to load (platform_common.h).
SDL_Texture *CreatePlaceholderTexture(SDL_Renderer *renderer);

}  // namespace sdlplatform

#endif
