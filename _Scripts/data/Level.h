#pragma once
// The oldest level layout, found only in legacy files: names, the main area's start cell
// and the compressed cell grid, one row of 22 floats per stored cell (20 cell values,
// then x and y). No operation creates one; the migration converts it to a LevelFile.
#include <cstddef>
#include <string>
#include <vector>

#include "_Scripts/data/JsonBinding.h"

class Level {
public:
    Json::Text levelName;
    Json::Text creator;
    int startX = 0;
    int startY = 0;
    std::vector<float> compData;  // rows of kRowValues, row-major
    bool beaten = false;          // the conversion does not carry the flags over
    bool uploaded = false;
    bool saved = false;

    static constexpr int kRowValues = 22;
};

// The decompressed cell grid of a Level: 250 x 250 cells of 20 values, indexed [x, y, value].
class OldLevelGrid {
public:
    static constexpr int kSize = 250;
    static constexpr int kValues = 20;

    // Every cell holds the empty values.
    OldLevelGrid();

    static float EmptyValue(int value) { return value == 5 || value == 11 || (value >= 13 && value <= 17) ? 0.0f : -1.0f; }

    float Get(int x, int y, int value) const { return values_[Index(x, y, value)]; }
    float& At(int x, int y, int value) { return values_[Index(x, y, value)]; }
    // Value as an integer: truncated; NaN and values beyond +-1e9 count as -1 (empty).
    int Int(int x, int y, int value) const;
    static int ToInt(float v);

private:
    static std::size_t Index(int x, int y, int value) {
        return (static_cast<std::size_t>(x) * kSize + static_cast<std::size_t>(y)) * kValues + static_cast<std::size_t>(value);
    }
    std::vector<float> values_;
};
