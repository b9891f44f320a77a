// The game's random numbers: a PCG32 generator (O'Neill's permuted
// congruential generator, 64-bit state, 32-bit output) of our own, so that
// one SetRandomSeed call decides a whole run on every machine and in every
// browser, whatever the libraries around the game do with the C library's
// rand().

#include <cstdint>
#include <utility>

#include "platform_common.h"

namespace {

constexpr std::uint64_t PCG_MULTIPLIER = 6364136223846793005ULL;
// Every seed uses the same stream; 54 is the stream of the generator's
// published reference output, which the tests compare against.
constexpr std::uint64_t PCG_STREAM = 54u;
constexpr std::uint64_t PCG_INCREMENT = (PCG_STREAM << 1u) | 1u;
// A run that never seeds still gets a fixed sequence.
constexpr unsigned int DEFAULT_SEED = 0u;

constexpr std::uint64_t AdvancedState(std::uint64_t state) {
    return state * PCG_MULTIPLIER + PCG_INCREMENT;
}

// The generator's own seeding: one step from zero, add the seed, one more step.
constexpr std::uint64_t SeededState(std::uint64_t seed) {
    return AdvancedState(AdvancedState(0u) + seed);
}

std::uint64_t pcgState = SeededState(DEFAULT_SEED);

std::uint32_t NextPcg32() {
    const std::uint64_t old = pcgState;
    pcgState = AdvancedState(old);
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31u));
}

}  // namespace

void SetRandomSeed(unsigned int seed) {
    pcgState = SeededState(seed);
}

// One draw per value, scaled onto the range by a 64-bit multiply: the range
// is at most 2^32 wide, so the result always lies in it.
int DrawRandomValue(int min, int max) {
    if (min > max) {
        std::swap(min, max);
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1u;
    const std::uint64_t offset = (static_cast<std::uint64_t>(NextPcg32()) * span) >> 32u;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(offset));
}
