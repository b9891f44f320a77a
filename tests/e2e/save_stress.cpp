// Saves the best score over and over, so that the end-to-end suite can kill
// it at random moments and check that the file always holds one whole value.
// The stored record only ever goes up, so between two saves of the higher
// value the file is set back to the lower one, the way a player editing it
// by hand would (a whole new file renamed over it), and every save is a real
// record. Says "saving in a loop" on its output once the first round is
// done, so a kill after that lands in a save or a set-back, not in start-up.
// Stops by itself after ten seconds in case nobody comes to kill it.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "high_score.h"

namespace {

// Puts text in place of fileName in one rename. The temporary file is named
// like the game's own, so a kill that leaves it behind is cleared by the next
// save.
void SetBackByHand(const std::string &fileName, const std::string &text) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : fileName.substr(0, slash);
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    std::string temporary = folder + "/." + base + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        std::perror("mkstemp");
        std::exit(1);
    }
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (close(fd) != 0 || !written || std::rename(temporary.c_str(), fileName.c_str()) != 0) {
        std::perror(fileName.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE FIRST SECOND\n", argv[0]);
        return 2;
    }
    const int first = std::atoi(argv[2]);
    const int second = std::atoi(argv[3]);
    const int higher = std::max(first, second);
    const std::string lower = std::to_string(std::min(first, second));
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool announced = false;
    while (std::chrono::steady_clock::now() < giveUpAt) {
        SaveHighScore(argv[1], higher);
        SetBackByHand(argv[1], lower);
        if (!announced) {
            std::puts("saving in a loop");
            std::fflush(stdout);
            announced = true;
        }
    }
    return 0;
}
