// SDL opens the D-Bus session bus while it starts its video (to keep the
// screen saver off, among other things) and waits for its answers with
// D-Bus's own patience of 25 s a call. A bus that takes the connection and
// never answers would hold the window back for minutes. Only files in this
// directory and the layer's tests include this.
#ifndef COILRUSH_SDL_SESSION_BUS_H
#define COILRUSH_SDL_SESSION_BUS_H

#include <string>

namespace sdlplatform {

// How long the session bus may take to answer a greeting before the game
// starts without it.
inline constexpr int SESSION_BUS_PATIENCE_MS = 2000;

// The socket of a session bus address, as "path" or "@abstract name", or an
// empty string for addresses that are not on a local socket (the bus's own
// client handles those).
std::string SessionBusSocket(const char *address);

// Greets the session bus named in DBUS_SESSION_BUS_ADDRESS; when it takes
// the connection but does not answer in time, sets the variable to
// "disabled:" so that SDL leaves the bus alone, and says so on stderr.
void SkipSessionBusThatDoesNotAnswer();

}  // namespace sdlplatform

#endif
