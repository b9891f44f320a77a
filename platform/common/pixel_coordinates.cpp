// Float coordinates to whole pixels, the same in every layer.

#include <algorithm>
#include <cmath>

#include "platform_common.h"

namespace {

// NaN becomes 0 and anything else is clamped to ±COORDINATE_LIMIT, so every int cast below stays
// defined; for example, 3e9 becomes 1e6.
float HeldWithinLimit(float value) {
    if (std::isnan(value)) {
        return 0.0f;
    }
    return std::clamp(value, -COORDINATE_LIMIT, COORDINATE_LIMIT);
}

}  // namespace

int FloorToInt(float value) {
    return static_cast<int>(std::floor(HeldWithinLimit(value)));
}

int CeilToInt(float value) {
    return static_cast<int>(std::ceil(HeldWithinLimit(value)));
}

int RoundToInt(float value) {
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::lround(HeldWithinLimit(value)));
}

int TruncateToInt(float value) {
    // The cast cuts toward zero, so -1.7 gives -1, where FloorToInt gives -2.
    return static_cast<int>(HeldWithinLimit(value));
}
