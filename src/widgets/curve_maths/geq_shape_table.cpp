#include "geq_shape_table.h"

#include "warped_grid.h"
#include "widgets/filter_maths/peaking_band.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// How the half-shapes are made. A band of class c and step s is a peaking band of gain s + 1 dB with
// the class's Q, evaluated on a 27-point-per-octave warped grid; its values are 512 x (s + 1) times
// the dB response divided by the centre's, truncated, kept while at least 1.
//
// The console keeps every shape's half-width (peak to the first value at or below half the peak)
// within 5 to 8 points, which a plain peaking band does not do at the ends of the gain range:
// - a weak gain in a narrow class falls to half within fewer than 5 points; its Q is lowered until
//   the half-peak crossing lies at 4.5 points;
// - a strong gain falls to half beyond 8 points; the shape is then taken from a steeper band (a
//   higher shape gain, its Q refitted so the shape keeps its length) whose half-peak crossing lies
//   at 7.5 points. The skirts, and so the length, stay those of the class's band.
namespace {

constexpr double kPointsPerOctave = 27.0;
constexpr int kNarrowestHalfWidth = 5;
constexpr int kWidestHalfWidth = 8;
constexpr double kHighestShapeGainDb = 80.0;

struct TClassRow {
    int widthClass;
    double q;
    int below;
};

#define GEQ_CLASS(widthClass, q, below) TClassRow{widthClass, q, below},
constexpr TClassRow kClassRows[] = {
#include "data/geq_classes.inc"
};
#undef GEQ_CLASS
static_assert(std::size(kClassRows) == TGeqShapeTable::kClassCount);

// One band's shape: peak x (dB response / centre dB response) at distance p points.
class TBandShape {
public:
    TBandShape(double q, double shapeGainDb, double peak)
        : m_peak(peak)
    {
        m_band.setPeaking(TWarpedGrid::kCentre, TWarpedGrid::kSampleRate, q, shapeGainDb);
        m_centreDb = db(0);
    }

    double exact(double p) const { return m_peak * (db(p) / m_centreDb); }
    int value(int p) const { return static_cast<int>(exact(p)); }

    int halfWidth() const
    {
        int p = 0;
        while (p < TGeqShapeTable::kGridPoints && value(p) > m_peak / 2) {
            ++p;
        }
        return p;
    }

    int length() const
    {
        int n = 0;
        while (n < TGeqShapeTable::kGridPoints && value(n) >= 1) {
            ++n;
        }
        return n;
    }

private:
    double db(double p) const
    {
        static const TWarpedGrid grid(kPointsPerOctave);
        return m_band.boostResponseDb(grid.frequency(-p), TWarpedGrid::kSampleRate, m_band.gainFactor());
    }

    TPeakingBand m_band;
    double m_peak;
    double m_centreDb = 1;
};

// Bisection for the x in [low, high] where rising(x) changes from false to true.
template <typename Predicate>
double boundary(double low, double high, Predicate rising)
{
    for (int i = 0; i < 32; ++i) {
        const double mid = 0.5 * (low + high);
        (rising(mid) ? high : low) = mid;
    }
    return 0.5 * (low + high);
}

// The Q at which the shape of gain g crosses `level` at distance p (the shape narrows as Q rises).
double qCrossingAt(double g, double peak, double p, double level)
{
    return boundary(0.05, 200.0, [&](double q) { return TBandShape(q, g, peak).exact(p) < level; });
}

struct TDesign {
    double q;
    double shapeGainDb;
};

TDesign designFor(double classQ, int step)
{
    const double gain = step + 1;
    const double peak = 512.0 * gain;
    const TBandShape plain(classQ, gain, peak);
    const int halfWidth = plain.halfWidth();
    if (halfWidth < kNarrowestHalfWidth) {
        return {qCrossingAt(gain, peak, kNarrowestHalfWidth - 0.5, peak / 2), gain};
    }
    if (halfWidth > kWidestHalfWidth) {
        const double tailAt = plain.length() - 0.5;
        auto keptLengthQ = [&](double g) { return qCrossingAt(g, peak, tailAt, 1.0); };
        const double g = boundary(gain, kHighestShapeGainDb, [&](double g) {
            return TBandShape(keptLengthQ(g), g, peak).exact(kWidestHalfWidth - 0.5) < peak / 2;
        });
        return {keptLengthQ(g), g};
    }
    return {classQ, gain};
}

std::vector<int16_t> recordFor(double classQ, int step)
{
    const TDesign design = designFor(classQ, step);
    const TBandShape shape(design.q, design.shapeGainDb, 512.0 * (step + 1));
    const int n = shape.length();
    std::vector<int16_t> record{0, static_cast<int16_t>(TGeqShapeTable::kGridPoints - n)};
    record.reserve(static_cast<std::size_t>(n) + 2);
    for (int p = n - 1; p >= 0; --p) {
        record.push_back(static_cast<int16_t>(shape.value(p)));
    }
    return record;
}

} // namespace

TGeqShapeTable::TGeqShapeTable()
    : m_records(kClassCount * kStepCount)
{
    for (const TClassRow& row : kClassRows) {
        for (int step = 0; step < kStepCount; ++step) {
            m_records[static_cast<std::size_t>(row.widthClass * kStepCount + step)] = recordFor(row.q, step);
        }
    }
}

TGeqShapeTable::TSelection TGeqShapeTable::select(int magnitude)
{
    int widthClass = 0;
    for (const TClassRow& row : kClassRows) {
        if (magnitude < row.below) {
            widthClass = row.widthClass;
            break;
        }
    }
    const int tens = magnitude / 10;
    const int step = tens != 0 ? tens - 1 : 0;
    return {widthClass, std::clamp(step, 0, kStepCount - 1)};
}

std::span<const int16_t> TGeqShapeTable::record(int widthClass, int step) const
{
    return m_records[static_cast<std::size_t>(widthClass * kStepCount + step)];
}

std::span<const int16_t> TGeqShapeTable::values(int widthClass, int step) const
{
    return record(widthClass, step).subspan(2);
}

const TGeqShapeTable& kGeqShapeTable()
{
    static const TGeqShapeTable table;
    return table;
}
