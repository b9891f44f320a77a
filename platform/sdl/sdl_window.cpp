// The window on the desktop: its first size and place, resizing, fullscreen,
// focus, its class and its icons. The board keeps its own size whatever the
// window's (see PresentFrame).

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "platform_common.h"
#include "sdl_platform.h"

using sdlplatform::Platform;

namespace {

struct Borders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// What a window manager adds around a window before it says how much: a
// title bar and a thin frame.
constexpr Borders GUESSED_BORDERS{32, 4, 4, 4};
// How long a window manager gets to tell the frame it put around the window.
constexpr Uint32 FRAME_WAIT_MS = 500;
constexpr int SMALLEST_WINDOW = 100;

#ifndef COILRUSH_APP_ID
#define COILRUSH_APP_ID "coilrush"
#endif

SDL_Window *GameWindow() {
    return Platform().video.window;
}

bool ReadUsableBounds(SDL_Rect &usable) {
    const int display = GameWindow() != nullptr ? SDL_GetWindowDisplayIndex(GameWindow()) : 0;
    return SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0 && usable.w > 0 &&
           usable.h > 0;
}

#if defined(SDL_VIDEO_DRIVER_X11)
struct X11Window {
    Display *display = nullptr;
    ::Window window = 0;
};

bool GetX11Window(SDL_Window *window, X11Window &x11) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    x11.display = info.info.x11.display;
    x11.window = info.info.x11.window;
    return true;
}

// A window manager that follows the desktop conventions names itself on
// the root window; without one, no frame will ever come.
bool HasX11WindowManager(const X11Window &x11) {
    const Atom check = XInternAtom(x11.display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(x11.display, DefaultRootWindow(x11.display), check, 0, 1,
                                          False, XA_WINDOW, &type, &format, &count, &left, &data);
    const bool found = status == Success && data != nullptr && count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}
#endif

// Whether a window manager will put a frame around the window, and so say
// how large it is; false where nobody can tell.
bool ExpectsFrame(SDL_Window *window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    X11Window x11;
    if (GetX11Window(window, x11)) {
        return HasX11WindowManager(x11);
    }
#endif
    (void)window;
    return false;
}

// The frame the window manager put around the window, once it has said so.
bool WaitForFrame(SDL_Window *window, Borders &borders) {
    const Uint32 start = SDL_GetTicks();
    do {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom,
                                     &borders.right) == 0 &&
            (borders.top > 0 || borders.left > 0 || borders.bottom > 0 || borders.right > 0)) {
            return true;
        }
        SDL_Delay(2);
    } while (SDL_GetTicks() - start < FRAME_WAIT_MS);
    return false;
}

// The largest square window, frame included, that fits the usable area: a
// whole multiple of the board when there is room for the board, else the
// board shrunk to fit.
int FittedSide(int board, const SDL_Rect &usable, const Borders &borders) {
    const int room =
        std::min(usable.w - borders.left - borders.right, usable.h - borders.top - borders.bottom);
    if (room >= board) {
        return room / board * board;
    }
    return std::max(SMALLEST_WINDOW, room);
}

// A size the usable area holds with its frame, at most the one asked for.
SDL_Point FittedSize(int width, int height, const SDL_Rect &usable, const Borders &borders) {
    return SDL_Point{
        std::clamp(width, SMALLEST_WINDOW,
                   std::max(SMALLEST_WINDOW, usable.w - borders.left - borders.right)),
        std::clamp(height, SMALLEST_WINDOW,
                   std::max(SMALLEST_WINDOW, usable.h - borders.top - borders.bottom))};
}

// The frame centred in the usable area; SDL places the window's inside.
void CentreWithFrame(SDL_Window *window, const SDL_Rect &usable, const Borders &borders) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const int outerWidth = width + borders.left + borders.right;
    const int outerHeight = height + borders.top + borders.bottom;
    const int x = usable.x + std::max(0, (usable.w - outerWidth) / 2) + borders.left;
    const int y = usable.y + std::max(0, (usable.h - outerHeight) / 2) + borders.top;
    SDL_SetWindowPosition(window, x, y);
}

// The frame as far as it is known: told by the window manager, guessed
// while it has not said, none without one.
Borders KnownBorders(SDL_Window *window) {
    auto &video = Platform().video;
    if (!video.framed) {
        return Borders{};
    }
    Borders borders;
    if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom,
                                 &borders.right) == 0 &&
        (borders.top > 0 || borders.left > 0 || borders.bottom > 0 || borders.right > 0)) {
        return borders;
    }
    return GUESSED_BORDERS;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// _NET_WM_ICON holds any number of sizes, one after another: width, height,
// then the pixels as ARGB in longs. SDL sets only one, so all are set here.
void SetX11Icons(const std::vector<const Image *> &icons) {
    X11Window x11;
    if (!GetX11Window(GameWindow(), x11)) {
        return;
    }
    std::vector<unsigned long> data;
    for (const Image *icon : icons) {
        data.push_back(static_cast<unsigned long>(icon->width));
        data.push_back(static_cast<unsigned long>(icon->height));
        const auto *pixels = static_cast<const unsigned char *>(icon->data);
        const std::size_t count = static_cast<std::size_t>(icon->width) * icon->height;
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char *p = pixels + i * 4;
            data.push_back(static_cast<unsigned long>(p[3]) << 24 |
                           static_cast<unsigned long>(p[0]) << 16 |
                           static_cast<unsigned long>(p[1]) << 8 | p[2]);
        }
    }
    const Atom iconAtom = XInternAtom(x11.display, "_NET_WM_ICON", False);
    XChangeProperty(x11.display, x11.window, iconAtom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(data.data()),
                    static_cast<int>(data.size()));
    XFlush(x11.display);
}
#endif

bool IsUsableIcon(const Image &image) {
    return image.data != nullptr && image.width > 0 && image.height > 0 &&
           image.format == PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
}

}  // namespace

namespace sdlplatform {

// Docks tie a window to its menu entry by this class (X11) or id (Wayland);
// SDL reads both when its video starts. A value the player set stays.
void NameWindowClass() {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", COILRUSH_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", COILRUSH_APP_ID, 0);
}

// The first window fits the usable area of the screen with its frame: the
// board at the largest whole scale that fits, or shrunk where even one is
// too large. The frame is only known once the window manager has framed
// the window, so the window is fitted again then.
SDL_Window *OpenGameWindow(int width, int height, const char *title) {
    auto &video = Platform().video;
    SDL_Rect usable{0, 0, 0, 0};
    const bool knowsDisplay = ReadUsableBounds(usable);
    const int board = std::max(1, std::min(width, height));
    int side = board;
    if (knowsDisplay) {
        // Until the window manager says otherwise, a frame is assumed only
        // where the board would not fit without one.
        side = FittedSide(board, usable, Borders{});
        if (side < board) {
            side = FittedSide(board, usable, GUESSED_BORDERS);
        }
    }
    Uint32 flags = 0;
    if ((video.configFlags & FLAG_WINDOW_RESIZABLE) != 0) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window *window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, side, side, flags);
    if (window == nullptr) {
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, SMALLEST_WINDOW, SMALLEST_WINDOW);
    video.framed = ExpectsFrame(window);
    Borders borders;
    if (!knowsDisplay || !video.framed || !WaitForFrame(window, borders)) {
        return window;
    }
    const int framedSide = FittedSide(board, usable, borders);
    SDL_SetWindowSize(window, framedSide, framedSide);
    CentreWithFrame(window, usable, borders);
    return window;
}

// The board's place in the window as the window is now, in the window's
// own coordinates (those of the mouse).
BoardPlacement CurrentPlacement() {
    const auto &video = Platform().video;
    int width = video.logicalWidth;
    int height = video.logicalHeight;
    if (video.window != nullptr) {
        SDL_GetWindowSize(video.window, &width, &height);
    }
    return PlaceBoard(width, height, video.logicalWidth);
}

// Called once per frame, after the events are read: the size the window
// had before them tells whether it changed in this frame.
void NoteWindowSizeForFrame() {
    auto &video = Platform().video;
    if (video.window == nullptr) {
        return;
    }
    SDL_Point size{0, 0};
    SDL_GetWindowSize(video.window, &size.x, &size.y);
    video.resizedThisFrame = video.sizeBeforeFrame.x != 0 && (size.x != video.sizeBeforeFrame.x ||
                                                              size.y != video.sizeBeforeFrame.y);
    video.sizeBeforeFrame = size;
}

}  // namespace sdlplatform

void SetConfigFlags(unsigned int flags) {
    Platform().video.configFlags = flags;
}

// Drivers without a window system (dummy, offscreen) have no focus to
// give: their window counts as the one in front.
bool IsWindowFocused(void) {
    if (GameWindow() == nullptr) {
        return false;
    }
    const char *driver = SDL_GetCurrentVideoDriver();
    const bool headless = driver != nullptr && (std::strcmp(driver, "dummy") == 0 ||
                                                std::strcmp(driver, "offscreen") == 0);
    return headless || (SDL_GetWindowFlags(GameWindow()) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool IsWindowMinimized(void) {
    return GameWindow() != nullptr &&
           (SDL_GetWindowFlags(GameWindow()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

bool IsWindowResized(void) {
    return Platform().video.resizedThisFrame;
}

// What the game asked for: a window manager reports the change a moment
// later, and its passing states must not make the next toggle go the same
// way again.
bool IsWindowFullscreen(void) {
    return GameWindow() != nullptr && Platform().video.fullscreen;
}

// Fullscreen takes the desktop as it is (no change of video mode); back in
// a window, SDL gives the window its size from before.
void ToggleFullscreen(void) {
    SDL_Window *window = GameWindow();
    if (window == nullptr) {
        return;
    }
    auto &video = Platform().video;
    const bool wanted = !video.fullscreen;
    if (SDL_SetWindowFullscreen(window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        SDL_Log("ToggleFullscreen: %s", SDL_GetError());
        return;
    }
    video.fullscreen = wanted;
    sdlplatform::ForgetShownFrame();
}

int GetScreenWidth(void) {
    int width = 0;
    if (GameWindow() != nullptr) {
        SDL_GetWindowSize(GameWindow(), &width, nullptr);
    }
    return width;
}

int GetScreenHeight(void) {
    int height = 0;
    if (GameWindow() != nullptr) {
        SDL_GetWindowSize(GameWindow(), nullptr, &height);
    }
    return height;
}

// A size that would not fit the screen as it is now (a remembered one from
// a larger screen) is cut to fit, frame included, and the window centred.
void SetWindowSize(int width, int height) {
    SDL_Window *window = GameWindow();
    if (window == nullptr || IsWindowFullscreen()) {
        return;
    }
    SDL_Rect usable;
    const Borders borders = KnownBorders(window);
    SDL_Point size{std::max(width, SMALLEST_WINDOW), std::max(height, SMALLEST_WINDOW)};
    if (ReadUsableBounds(usable)) {
        size = FittedSize(width, height, usable, borders);
    }
    SDL_SetWindowSize(window, size.x, size.y);
    if (ReadUsableBounds(usable)) {
        CentreWithFrame(window, usable, borders);
    }
    sdlplatform::ForgetShownFrame();
}

// The largest picture goes through SDL (every video driver); on X11 every
// size is handed over, so each place the desktop shows the icon can pick
// the nearest.
void SetWindowIcons(Image *images, int count) {
    if (GameWindow() == nullptr || images == nullptr || count <= 0) {
        return;
    }
    std::vector<const Image *> usable;
    for (int i = 0; i < count; ++i) {
        if (IsUsableIcon(images[i])) {
            usable.push_back(&images[i]);
        }
    }
    if (usable.empty()) {
        return;
    }
    const Image *largest = *std::max_element(
        usable.begin(), usable.end(),
        [](const Image *a, const Image *b) { return a->width * a->height < b->width * b->height; });
    SetWindowIcon(*largest);
#if defined(SDL_VIDEO_DRIVER_X11)
    SetX11Icons(usable);
#endif
}
