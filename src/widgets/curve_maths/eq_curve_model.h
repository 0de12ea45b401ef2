#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class TEqShapeTable;

// What the EQ curve computes from the four-band EQ's parameters, apart from painting: each band's
// contribution per column (a shape of kEqShapeTable scaled by the band's gain and shifted to its
// frequency index), their combination in summed or parallel mode, the geometry of the filled curve,
// and the drag arithmetic. Integer divisions truncate towards zero.
class TEqCurveModel {
public:
    static constexpr int kBandCount = 4;
    static constexpr int kColumnCount = 128;
    static constexpr int kParallelMode = 1;
    static constexpr int kQLowPass = 43;
    static constexpr int kQHighPass = 44;
    static constexpr int kPassAmplitude = 36;
    static constexpr int kCurveLimit = 25;    // display steps above and below the zero line
    static constexpr int kSumLimit = 12800;   // shape units
    static constexpr int kStepUnits = 512;    // shape units per display step

    // The parameters the curve reads: band Q index, frequency index and gain (tenths of a dB).
    struct TBand {
        int16_t q = 0;
        int16_t f = 0;
        int16_t g = 0;
    };
    struct TParams {
        std::array<TBand, kBandCount> bands{};
        int mode = 0;
        bool highPassOn = false;
        bool lowPassOn = false;
        int16_t fMin = 0;
        int16_t fMax = 0;
        int16_t gMin = 0;
        int16_t gMax = 0;
    };
    struct TPoint {
        int x;
        int y;
    };
    using TColumns = std::array<int16_t, kColumnCount>;
    using TCurve = std::array<int8_t, kColumnCount>;
    using TCurvePoints = std::array<TPoint, kColumnCount>;

    explicit TEqCurveModel(const TEqShapeTable& table);

    void setParams(const TParams& params) { m_params = params; }
    const TParams& params() const { return m_params; }

    // Recomputes the band columns and the curve from the parameters.
    void update();
    const TColumns& bandColumns(int band) const { return m_bandColumns[static_cast<std::size_t>(band)]; }
    const TCurve& curve() const { return m_curve; }

    // Column i at x(i) = i (W - 2) / 127 + 1, curve value v at y = H/2 - v H / 50.
    static int columnX(int column, int width);
    static int zeroLineY(int height) { return height / 2; }
    static int valueY(int value, int height);
    TCurvePoints curvePoints(int width, int height) const;

    // Drag arithmetic.
    static int pressColumn(int x, int width);
    // The band whose frequency index is nearest the column; the lower band on a tie.
    int nearestBand(int column) const;
    int dragFrequency(int pressFrequency, int dx, int width) const;
    static int dragTarget(int pressCurveValue, int dy, int height);
    // The gain that makes the summed first-set curve pass through display value `target` at the
    // selected band's frequency, limited to the gain limits.
    int gainForCurveValue(int selectedBand, int target) const;

    // The contribution of one band at column i, in shape units.
    int bandAmplitude(const TBand& band) const;
    int shapeFor(const TBand& band) const;
    static int curveValue(int sum);
    static int parallelSum(const std::array<int, kBandCount>& values);

private:
    int entry(int shape, int offset) const;
    int clampedFrequency(int f) const;
    int clampedQ(int q) const;
    int passAmplitude(int q) const;

    const TEqShapeTable& m_table;
    TParams m_params;
    std::array<TColumns, kBandCount> m_bandColumns{};
    TCurve m_curve{};
};
