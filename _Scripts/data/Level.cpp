/*
 * Fills the old grid with each value slot's empty default and converts its floats to integers.
 */
#include "_Scripts/data/Level.h"

#include <cmath>

OldLevelGrid::OldLevelGrid() : values_(static_cast<std::size_t>(kSize) * kSize * kValues) {
    for (std::size_t cell = 0; cell < static_cast<std::size_t>(kSize) * kSize; ++cell)
        for (int v = 0; v < kValues; ++v) values_[cell * kValues + static_cast<std::size_t>(v)] = EmptyValue(v);
}

int OldLevelGrid::ToInt(float v) {
    // A broken file must not reach an undefined conversion.
    if (std::isnan(v) || std::fabs(v) > 1e9f) return -1;
    // Truncation goes towards zero: 2.9 gives 2, and -0.5 gives 0, not the empty -1.
    return static_cast<int>(v);
}

int OldLevelGrid::Int(int x, int y, int value) const { return ToInt(Get(x, y, value)); }
