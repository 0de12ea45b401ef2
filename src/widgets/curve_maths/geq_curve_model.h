#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class TGeqShapeTable;

// What the graphic-EQ curve computes apart from painting: the sum of the 31 bands' half-shapes on
// the 271-point grid, held at the display bounds while adding, and the bar drawn in each pixel column.
class TGeqCurveModel {
public:
    static constexpr int kBandCount = 31;
    static constexpr int kGridPoints = 271;
    static constexpr int kAttenuationMode = 3; // display modes from here show attenuation only

    struct TBar {
        int x, y0, y1;
    };
    using TGains = std::array<int, kBandCount>;

    explicit TGeqCurveModel(const TGeqShapeTable& table);

    static int bandPoint(int band) { return band == 0 ? 0 : 9 * band - 1; }
    static int upperBound(int mode) { return mode < kAttenuationMode ? 10240 : 0; }
    static int lowerBound(int mode) { return mode < kAttenuationMode ? -10240 : -20480; }

    // Clears the sum and adds every band with a non-zero gain (tenths of a dB, signed).
    void accumulate(const TGains& gains, int mode);
    const std::array<int16_t, kGridPoints>& sum() const { return m_sum; }

    // The bar of pixel column x (1 .. W - 2) for a W x H widget, or none when its length is 0.
    std::optional<TBar> bar(int x, int width, int height, int mode) const;

private:
    void addBand(int band, int gain, int mode);

    const TGeqShapeTable& m_table;
    std::array<int16_t, kGridPoints> m_sum{};
};
