// What the game asks of the machine under it besides raylib.h. Above all it
// hands over its start, frame and stop, and the platform runs them. A
// desktop runs the frames in a loop of its own until the window should
// close; a browser page may not block, so there the browser calls each
// frame when the display wants one. The game's main is the same for both.
#ifndef COILRUSH_GAME_HOST_H
#define COILRUSH_GAME_HOST_H

struct GameHooks {
    void *game;                 // handed to each hook: the game's own state
    bool (*start)(void *game);  // opens the window and loads; false: nothing more runs
    // Draws one frame and reads its input. Returns how many of the coming
    // frames will draw exactly the same picture unless the player or the
    // window does something: a host that is woken for its frames (a browser
    // page) may run those together with the one after them, when that one is
    // due, and sleep in between.
    int (*frame)(void *game);
    void (*stop)(void *game);  // frees what start loaded and closes the window
};

// Runs start, then a frame at a time until WindowShouldClose, then stop.
// Returns the program's exit status: 0, or 1 when start failed. In a browser
// it returns once start has run, and the frames and stop follow later; the
// game and the hooks must therefore outlive main.
int HostGame(const GameHooks &hooks);

// The folder where the player's own files belong by the system's custom,
// with a trailing slash, not necessarily made yet: $XDG_DATA_HOME/ (when
// absolute) or $HOME/.local/share/ on Linux and other XDG systems,
// ~/Library/Application Support/ on macOS, %APPDATA%\ on Windows. "" when
// the system names none, or where the game's own folder is the player's
// (a browser page).
const char *GetPlayerDataDirectory(void);

#endif
