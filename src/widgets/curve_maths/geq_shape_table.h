#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The half-shapes from which the graphic-EQ curve is drawn: 8 width classes x 24 gain steps. The grid
// has 27 points per octave (9 per third-octave band, 271 in all). Each half-shape is a record
// 0, L, then N = 271 - L values from the outermost point inward, the last being the peak
// 512 x (step + 1) (shape units, 512 per dB); the values fall to 1 at the outer end.
//
// Generated from the filter maths once, at first use; see geq_shape_table.cpp.
class TGeqShapeTable {
public:
    static constexpr int kClassCount = 8;
    static constexpr int kStepCount = 24;
    static constexpr int kGridPoints = 271;

    struct TSelection {
        int widthClass;
        int step;
    };

    TGeqShapeTable();

    // The class and step for a gain magnitude in tenths of a dB. The step is a / 10 - 1 (0 below
    // 2.0 dB) and is held at the last step for magnitudes of 25.0 dB and more, which the table does
    // not reach.
    static TSelection select(int magnitude);

    // The whole record: 0, L, then the N values.
    std::span<const int16_t> record(int widthClass, int step) const;
    // The N values, outermost first, peak last.
    std::span<const int16_t> values(int widthClass, int step) const;
    int length(int widthClass, int step) const { return static_cast<int>(values(widthClass, step).size()); }

private:
    std::vector<std::vector<int16_t>> m_records; // indexed class x 24 + step
};

const TGeqShapeTable& kGeqShapeTable();
