#include "eq_shape_table.h"

#include "warped_grid.h"
#include "widgets/filter_maths/filter_cascade.h"
#include "widgets/filter_maths/peaking_band.h"

#include <algorithm>
#include <cmath>
#include <complex>

// How the shapes are made. Every design is evaluated on a 12-point-per-octave warped grid (one point
// per frequency index), so each shape is its analogue prototype's response and the same at every
// sampling frequency.
//
// First set: the dB response of a +18 dB peaking band of the index's Q, divided by its centre value
// and scaled to 512, truncated. Symmetric about the centre.
//
// Second set (parallel mode, whose bands add their linear contributions): 512 log2(1 + |band-pass|)
// for a band that doubles the level at its centre, rounded; its bandwidth is the nominal Q times
// kParallelQScale, and where that misses the console's half-width for the index the bandwidth is
// refitted so that the shape crosses half its peak midway between the stated column and the one
// before. Narrower than the first set near the centre, with first-order (longer) skirts.
//
// Shelf: the dB response of the +18 dB first-order low shelf whose pole is the centre frequency,
// scaled by 512 / 18 and truncated; the high shelf is its mirror image. Pass filters: the
// second-order Butterworth low pass at the centre frequency, scaled the same way and held at
// kPassFloor; the high pass is its mirror image.
namespace {

constexpr double kReferenceGainDb = 18.0;
constexpr double kParallelQScale = 0.932;
constexpr int kHalfPeak = 256;
constexpr int kFarthest = 128; // entry 255 lies 128 columns above the centre

struct TPeakingRow {
    int index;
    double q;
    int secondSetHalfWidth;
};

#define EQ_PEAKING(index, q, halfWidth) TPeakingRow{index, q, halfWidth},
constexpr TPeakingRow kPeakingRows[] = {
#include "data/eq_peaking_shapes.inc"
};
#undef EQ_PEAKING
static_assert(std::size(kPeakingRows) == TEqShapeTable::kPeakingCount);

const TWarpedGrid& columnGrid()
{
    static const TWarpedGrid grid(12.0);
    return grid;
}

double columnFrequency(double d) { return columnGrid().frequency(d); }

// Fills a symmetric shape from its values at 0 .. 128 columns from the centre.
template <typename ValueAt>
TEqShapeTable::TShape symmetricShape(ValueAt valueAt)
{
    TEqShapeTable::TShape shape{};
    for (int d = 0; d <= kFarthest; ++d) {
        const auto v = static_cast<int16_t>(valueAt(d));
        if (TEqShapeTable::kCentre + d < TEqShapeTable::kEntryCount) {
            shape[static_cast<std::size_t>(TEqShapeTable::kCentre + d)] = v;
        }
        if (TEqShapeTable::kCentre - d >= 0) {
            shape[static_cast<std::size_t>(TEqShapeTable::kCentre - d)] = v;
        }
    }
    return shape;
}

TEqShapeTable::TShape firstSetShape(double q)
{
    TPeakingBand band;
    band.setPeaking(TWarpedGrid::kCentre, TWarpedGrid::kSampleRate, q, kReferenceGainDb);
    const double k = band.gainFactor();
    auto db = [&](double d) { return band.boostResponseDb(columnFrequency(d), TWarpedGrid::kSampleRate, k); };
    const double peak = db(0);
    return symmetricShape([&](int d) { return static_cast<int>(512.0 * db(d) / peak); });
}

// The parallel band's shape at d columns (unrounded), for bandwidth q.
double parallelValue(double q, double d)
{
    TPeakingBand band;
    band.setPeaking(TWarpedGrid::kCentre, TWarpedGrid::kSampleRate, q, 0);
    auto level = [&](double at) {
        return std::log2(1.0 + std::abs(band.bandPassResponse(columnFrequency(at), TWarpedGrid::kSampleRate)));
    };
    return 512.0 * level(d) / level(0);
}

int roundedParallelValue(double q, int d) { return static_cast<int>(std::floor(parallelValue(q, d) + 0.5)); }

int parallelHalfWidth(double q)
{
    int d = 0;
    while (d < kFarthest && roundedParallelValue(q, d) > kHalfPeak) {
        ++d;
    }
    return d;
}

// The bandwidth that puts the half-peak crossing midway between columns halfWidth - 1 and halfWidth.
double fittedParallelQ(double q, int halfWidth)
{
    const double at = halfWidth - 0.5;
    double narrow = q * 8; // value at `at` below half the peak
    double wide = q / 8;   // value at `at` above it
    for (int i = 0; i < 100; ++i) {
        const double mid = std::sqrt(narrow * wide);
        (parallelValue(mid, at) > kHalfPeak + 0.5 ? wide : narrow) = mid;
    }
    return std::sqrt(narrow * wide);
}

TEqShapeTable::TShape secondSetShape(const TPeakingRow& row)
{
    double q = row.q * kParallelQScale;
    if (parallelHalfWidth(q) != row.secondSetHalfWidth) {
        q = fittedParallelQ(q, row.secondSetHalfWidth);
    }
    return symmetricShape([&](int d) { return roundedParallelValue(q, d); });
}

// A one-sided shape from a cascade design: entry k is the response at k - 127 columns, or at
// 127 - k for the mirror image, in units of 512 per dB of the reference gain, truncated.
TEqShapeTable::TShape cascadeShape(const TFilterCascade& cascade, bool mirrored, int floor)
{
    TEqShapeTable::TShape shape{};
    for (int k = 0; k < TEqShapeTable::kEntryCount; ++k) {
        const int d = mirrored ? TEqShapeTable::kCentre - k : k - TEqShapeTable::kCentre;
        const double db = cascade.responseDb(columnFrequency(d), TWarpedGrid::kSampleRate);
        shape[static_cast<std::size_t>(k)] = static_cast<int16_t>(std::max(floor, static_cast<int>(512.0 * db / kReferenceGainDb)));
    }
    return shape;
}

TFilterCascade lowShelf()
{
    TFilterCascade cascade;
    cascade.setLowShelfFirstOrder(TWarpedGrid::kCentre, kReferenceGainDb, TWarpedGrid::kSampleRate);
    return cascade;
}

TFilterCascade lowPass()
{
    TFilterCascade cascade;
    cascade.setLowPass(2, TWarpedGrid::kCentre, TWarpedGrid::kSampleRate);
    return cascade;
}

} // namespace

TEqShapeTable::TEqShapeTable()
    : m_shapes(kShapeCount)
{
    for (const TPeakingRow& row : kPeakingRows) {
        m_shapes[static_cast<std::size_t>(row.index)] = firstSetShape(row.q);
        m_shapes[static_cast<std::size_t>(kSecondSet + row.index)] = secondSetShape(row);
    }
    constexpr int kNoFloor = -32768;
    m_shapes[kLowShelf] = cascadeShape(lowShelf(), false, kNoFloor);
    m_shapes[kHighShelf] = cascadeShape(lowShelf(), true, kNoFloor);
    m_shapes[kLowPass] = cascadeShape(lowPass(), false, kPassFloor);
    m_shapes[kHighPass] = cascadeShape(lowPass(), true, kPassFloor);
}

const TEqShapeTable& kEqShapeTable()
{
    static const TEqShapeTable table;
    return table;
}
