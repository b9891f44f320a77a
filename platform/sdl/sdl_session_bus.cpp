// The session bus greeted before SDL opens it: see sdl_session_bus.h.
#include "sdl_session_bus.h"

#include <SDL.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace sdlplatform {

namespace {

// The D-Bus greeting: a zero byte, then an authentication request with no
// mechanism, which every bus answers with the mechanisms it offers.
constexpr char GREETING[] = "\0AUTH\r\n";
// sizeof also counts the array's closing zero, so subtracting one sends exactly the leading zero
// byte and "AUTH\r\n", 7 bytes; strlen would stop at the first byte and give 0.
constexpr std::size_t GREETING_BYTES = sizeof GREETING - 1;

enum class Greeting { ANSWERED, SILENT, UNREACHABLE };

// True only when poll reports the event before the time runs out. An interrupting signal restarts
// the wait with the full time; a timeout or error gives false.
bool WaitFor(int descriptor, short events, int milliseconds) {
    pollfd watched{descriptor, events, 0};
    int result = 0;
    do {
        result = poll(&watched, 1, milliseconds);
    } while (result == -1 && errno == EINTR);
    return result == 1;
}

// Returns a non-blocking descriptor that accepted the connection within the time, or -1. Names
// that would not fit sun_path with room to spare are refused.
int ConnectWithin(const std::string &socketName, int milliseconds) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketName.size() >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, socketName.data(), socketName.size());
    // A leading '@' becomes the zero byte that puts the name in the abstract namespace.
    if (socketName[0] == '@') {
        address.sun_path[0] = '\0';  // an abstract socket name
    }
    // Path names count their closing zero and abstract names do not, since any extra byte would
    // become part of the name. For example, "/tmp/bus" gives offset + 9 and "@bus" gives offset +
    // 4.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketName.size() +
                                               (socketName[0] == '@' ? 0 : 1));
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor == -1) {
        return -1;
    }
    // A non-blocking connect either succeeds at once or reports EINPROGRESS, and then becoming
    // writable in time is taken as connected.
    if (connect(descriptor, reinterpret_cast<const sockaddr *>(&address), length) == 0 ||
        (errno == EINPROGRESS && WaitFor(descriptor, POLLOUT, milliseconds))) {
        return descriptor;
    }
    close(descriptor);
    return -1;
}

Greeting Greet(const std::string &socketName) {
    const int descriptor = ConnectWithin(socketName, SESSION_BUS_PATIENCE_MS);
    if (descriptor == -1) {
        return Greeting::UNREACHABLE;  // SDL finds that out quickly by itself
    }
    Greeting outcome = Greeting::SILENT;
    char reply[64] = {};
    // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE.
    if (send(descriptor, GREETING, GREETING_BYTES, MSG_NOSIGNAL) ==
            static_cast<ssize_t>(GREETING_BYTES) &&
        WaitFor(descriptor, POLLIN, SESSION_BUS_PATIENCE_MS)) {
        // Any reply, or the bus hanging up, is an answer: only silence waits.
        outcome = recv(descriptor, reply, sizeof reply, 0) >= 0 ? Greeting::ANSWERED
                                                                : Greeting::UNREACHABLE;
    }
    close(descriptor);
    return outcome;
}

}  // namespace

// For example, "unix:abstract=xyz,guid=1;tcp:..." gives "@xyz", and "unix:path=/tmp/bus" gives
// "/tmp/bus".
std::string SessionBusSocket(const char *address) {
    if (address == nullptr) {
        return "";
    }
    std::string_view first = address;
    first = first.substr(0, first.find(';'));  // SDL's client tries the first one first
    if (first.substr(0, 5) != "unix:") {
        return "";
    }
    first.remove_prefix(5);
    while (!first.empty()) {
        const std::string_view entry = first.substr(0, first.find(','));
        // The min keeps remove_prefix in range for the last entry, which has no comma after it.
        first.remove_prefix(std::min(first.size(), entry.size() + 1));
        if (entry.substr(0, 5) == "path=" && entry.size() > 5) {
            return std::string(entry.substr(5));
        }
        if (entry.substr(0, 9) == "abstract=" && entry.size() > 9) {
            return "@" + std::string(entry.substr(9));
        }
    }
    return "";
}

void SkipSessionBusThatDoesNotAnswer() {
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string socketName = SessionBusSocket(address);
    // Only a silent bus changes anything; unreachable or non-socket addresses are left to SDL.
    if (socketName.empty() || Greet(socketName) != Greeting::SILENT) {
        return;
    }
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "InitWindow: the D-Bus session bus (%s) did not answer within %d ms; starting "
                "without it",
                address, SESSION_BUS_PATIENCE_MS);
    // Overwriting matters: this must run before SDL starts its video, which reads the variable.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace sdlplatform
