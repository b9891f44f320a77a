// The boards the end-to-end scenarios play on, dealt by the game's own code
// on the scripted platform: checks that a seed deals the board a scenario
// counts on, and finds seeds that do.
//
//   coilrush_board_seeds check open-row|skull-ahead|fruit-ahead SEED   exit 0 when it does
//   coilrush_board_seeds find open-row|skull-ahead|fruit-ahead [FROM]  the first such seed from
//   FROM
//
// The snake's head starts at (500, 500) moving right, one 20-pixel cell per
// step; a 40-pixel item lies in its row when its top is at y = 480 or 500.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "coilrush.h"
#include "scripted_platform.h"

namespace {

constexpr float ROW_TOP = 500.0f;
constexpr int HEAD_START_X = 500;
constexpr int STEP_PIXELS = 20;
constexpr float STEP = static_cast<float>(STEP_PIXELS);
constexpr float ITEM_SIDE = 40.0f;
// A skull "a few steps ahead": far enough that the game is seen to start,
// near enough that it is met long before the skull jumps after 4 s.
constexpr int NEAREST_STEPS = 8;
constexpr int FARTHEST_STEPS = 16;
// A fruit "ahead" is eaten within a second of play (15 steps on level 1).
constexpr int FRUIT_FARTHEST_STEPS = 11;
// An open row stays open for this many places a skull takes after start-up.
constexpr int OPEN_ROW_SKULL_PLACES = 100;

bool LiesInRow(const Fruit &item) {
    return item.position.y < ROW_TOP + STEP && item.position.y + ITEM_SIDE > ROW_TOP;
}

bool AnyFruitInRow(const GameState &state) {
    for (const Fruit &fruit : state.fruits) {
        if (LiesInRow(fruit)) {
            return true;
        }
    }
    return false;
}

// Steps until the head meets the skull, or 0 when it is not a few steps ahead.
int StepsToSkull(const GameState &state) {
    if (!LiesInRow(state.skull1)) {
        return 0;
    }
    const int steps = (static_cast<int>(state.skull1.position.x) - HEAD_START_X) / STEP_PIXELS;
    return steps >= NEAREST_STEPS && steps <= FARTHEST_STEPS ? steps : 0;
}

struct Board {
    GameState state{};
    explicit Board(unsigned int seed) {
        SetRandomSeed(seed);
        SpawnBoardItems(state);  // what start-up deals
    }
    ~Board() { FreeSnake(state.snake); }
    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;
};

bool HasOpenRow(unsigned int seed, bool report) {
    Board board(seed);
    if (AnyFruitInRow(board.state)) {
        return false;
    }
    StartLevel(board.state, 1);
    for (int place = 1; place <= OPEN_ROW_SKULL_PLACES; ++place) {
        if (place > 1) {
            SpawnActiveSkulls(board.state);  // a skull jump
        }
        if (LiesInRow(board.state.skull1)) {
            return false;
        }
    }
    if (report) {
        std::printf("seed %u: no fruit and none of the first %d skull places in the row\n", seed,
                    OPEN_ROW_SKULL_PLACES);
    }
    return true;
}

// The first game from the menu, then either a restart with R or a second
// game from the menu: each meets its skull a few steps ahead with no fruit
// in the row.
bool HasSkullAhead(unsigned int seed, bool report) {
    int first = 0;
    int restarted = 0;
    int second = 0;
    {
        Board board(seed);
        if (AnyFruitInRow(board.state)) {
            return false;
        }
        StartLevel(board.state, 1);
        first = StepsToSkull(board.state);
        if (first == 0) {
            return false;
        }
        RestartGame(board.state);
        restarted = AnyFruitInRow(board.state) ? 0 : StepsToSkull(board.state);
        if (restarted == 0) {
            return false;
        }
    }
    {
        Board board(seed);
        StartLevel(board.state, 1);
        StartLevel(board.state, 1);
        second = StepsToSkull(board.state);
        if (second == 0) {
            return false;
        }
    }
    if (report) {
        std::printf(
            "seed %u: skull %d steps ahead in the first game (x = %d), %d after R (x = %d), %d in "
            "a second game from the menu (x = %d)\n",
            seed, first, HEAD_START_X + STEP_PIXELS * first, restarted,
            HEAD_START_X + STEP_PIXELS * restarted, second, HEAD_START_X + STEP_PIXELS * second);
    }
    return true;
}

// A fruit lies in the snake's row a few steps ahead, so that it is eaten
// within the first second of play, and the skull keeps clear of the rows
// the snake takes afterwards (y = 500 to 580), for the browser's play test.
bool HasFruitAhead(unsigned int seed, bool report) {
    Board board(seed);
    StartLevel(board.state, 1);
    const Fruit &skull = board.state.skull1;
    if (skull.position.y + ITEM_SIDE > ROW_TOP && skull.position.y < ROW_TOP + 4 * STEP) {
        return false;
    }
    for (const Fruit &fruit : board.state.fruits) {
        const int steps = (static_cast<int>(fruit.position.x) - HEAD_START_X) / STEP_PIXELS;
        if (LiesInRow(fruit) && steps >= 1 && steps <= FRUIT_FARTHEST_STEPS) {
            if (report) {
                std::printf("seed %u: a fruit %d steps ahead (x = %d), the skull at y = %d\n", seed,
                            steps, static_cast<int>(fruit.position.x),
                            static_cast<int>(skull.position.y));
            }
            return true;
        }
    }
    return false;
}

int Usage(const char *program) {
    std::fprintf(stderr, "usage: %s check|find open-row|skull-ahead|fruit-ahead [SEED]\n", program);
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) {
        return Usage(argv[0]);
    }
    const std::string verb = argv[1];
    const std::string board = argv[2];
    bool (*test)(unsigned int, bool) = nullptr;
    if (board == "open-row") {
        test = HasOpenRow;
    } else if (board == "skull-ahead") {
        test = HasSkullAhead;
    } else if (board == "fruit-ahead") {
        test = HasFruitAhead;
    } else {
        return Usage(argv[0]);
    }
    scripted::ResetPlatform();
    scripted::SetRecording(false);  // millions of draws are not to be kept
    const unsigned long seed = argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 0;
    if (verb == "check" && argc == 4) {
        if (test(static_cast<unsigned int>(seed), true)) {
            return 0;
        }
        std::printf("seed %lu does not deal a %s board\n", seed, board.c_str());
        return 1;
    }
    if (verb == "find") {
        for (unsigned long candidate = seed; candidate <= 0xFFFFFFFFul; ++candidate) {
            if (test(static_cast<unsigned int>(candidate), true)) {
                return 0;
            }
        }
        return 1;
    }
    return Usage(argv[0]);
}
