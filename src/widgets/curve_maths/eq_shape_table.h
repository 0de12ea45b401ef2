#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The response shapes from which the EQ curve is drawn: 86 shapes of 256 signed entries in shape
// units (512 units per dB of the band's gain; 3072 units are about a doubling). Entry k of a shape
// is its value k - 127 columns (1/12 octave each) from the band's centre column.
//
//   0-40   peaking shapes, Q index 0 (Q 10) to 40 (Q 0.10), first set (summed EQ mode)
//   41, 42 low shelf and its mirror image, the high shelf
//   43, 44 low-pass and its mirror image, the high-pass (negative values)
//   45-85  peaking shapes for Q index 0-40, second set (parallel EQ mode)
//
// The shapes are generated from the filter maths once, at first use; see eq_shape_table.cpp.
class TEqShapeTable {
public:
    static constexpr int kShapeCount = 86;
    static constexpr int kEntryCount = 256;
    static constexpr int kCentre = 127;
    static constexpr int kPeakingCount = 41;
    static constexpr int kLowShelf = 41;
    static constexpr int kHighShelf = 42;
    static constexpr int kLowPass = 43;
    static constexpr int kHighPass = 44;
    static constexpr int kSecondSet = 45;
    // The pass shapes stop falling here (about -63 dB): at their fixed amplitude of 36 a column
    // value is then -32364, inside 16 bits.
    static constexpr int kPassFloor = -1798;

    using TShape = std::array<int16_t, kEntryCount>;

    TEqShapeTable();

    const TShape& shape(int r) const { return m_shapes[static_cast<std::size_t>(r)]; }
    int16_t entry(int r, int k) const { return m_shapes[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)]; }

private:
    std::vector<TShape> m_shapes;
};

// The one shared table, generated on the first call (thread-safe static initialisation).
const TEqShapeTable& kEqShapeTable();
