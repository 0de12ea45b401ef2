/*
 * Builds the ratio scales and, per ratio, the two angle tables on first use. QuarterArc integrates
 * a quarter of the ellipse's perimeter on a fine grid and answers arc length for a parameter t,
 * and t for an arc length. The table makers sample it at whole degrees, and warpAngle extends a
 * quarter row to the full circle by the ellipse's symmetry.
 */
#include "effects/surround/rotation/frot_tables.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace FrotTables {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSteps = 20000;

// The arc length from the top of the ellipse (a sin t, b cos t) at kSteps + 1 even steps of t over
// the quarter, by the trapezoid rule on a fine grid.
class QuarterArc {
public:
    QuarterArc(double a, double b)
        : m_a(a)
        , m_b(b)
        , m_lengths(kSteps + 1, 0.0)
    {
        const double h = kPi / 2 / kSteps;
        // speed is the length of the derivative of (a sin t, b cos t), so the cumulative lengths
        // never decrease, which parameterAt's binary search relies on.
        double previous = speed(0);
        for (int i = 1; i <= kSteps; ++i) {
            const double next = speed(i * h);
            m_lengths[size_t(i)] = m_lengths[size_t(i - 1)] + (previous + next) * h / 2;
            previous = next;
        }
    }

    double quarter() const { return m_lengths.back(); }

    double lengthAt(double t) const
    {
        const double position = t / (kPi / 2) * kSteps;
        // Holds i to kSteps - 1, so t at the quarter's end reads the last cell with fraction 1
        // instead of indexing past the array.
        const int i = std::clamp(int(position), 0, kSteps - 1);
        const double fraction = position - i;
        return m_lengths[size_t(i)] + (m_lengths[size_t(i + 1)] - m_lengths[size_t(i)]) * fraction;
    }

    double parameterAt(double length) const
    {
        const auto it = std::lower_bound(m_lengths.begin(), m_lengths.end(), length);
        // lower_bound finds the first grid length at or above the wanted one. Holding i to
        // 1..kSteps keeps cell i - 1..i in range, a zero-width cell answers its start, and a
        // length of 0 gives t = 0.
        const int i = std::clamp(int(it - m_lengths.begin()), 1, kSteps);
        const double low = m_lengths[size_t(i - 1)];
        const double high = m_lengths[size_t(i)];
        const double fraction = high > low ? (length - low) / (high - low) : 0.0;
        return (i - 1 + fraction) * (kPi / 2) / kSteps;
    }

    // atan2 of x over y measures from the vertical axis, clockwise.
    double polarDegrees(double t) const { return std::atan2(m_a * std::sin(t), m_b * std::cos(t)) * 180 / kPi; }

private:
    double speed(double u) const
    {
        return std::sqrt(m_a * m_a * std::cos(u) * std::cos(u) + m_b * m_b * std::sin(u) * std::sin(u));
    }

    double m_a;
    double m_b;
    std::vector<double> m_lengths;
};

AngleTable makeArcToPolar()
{
    AngleTable table{};
    for (int r = 0; r < kRatioCount; ++r) {
        const QuarterArc arc(ratioScale()[size_t(r)].x, ratioScale()[size_t(r)].y);
        for (int measure = 0; measure < kQuarter; ++measure) {
            // measure / 90 is the fraction of the quarter perimeter; measure 45 seeks the half-way
            // arc length.
            const double t = arc.parameterAt(arc.quarter() * measure / 90);
            table[size_t(r)][size_t(measure)] = uint16_t(std::lround(arc.polarDegrees(t)));
        }
    }
    return table;
}

AngleTable makePolarToArc()
{
    AngleTable table{};
    for (int r = 0; r < kRatioCount; ++r) {
        const double a = ratioScale()[size_t(r)].x;
        const double b = ratioScale()[size_t(r)].y;
        const QuarterArc arc(a, b);
        for (int polar = 0; polar < kQuarter; ++polar) {
            const double phi = polar * kPi / 180;
            // The point at polar angle phi has tan t = b tan phi / a; polar 90 is set to the
            // quarter's end directly.
            const double t = polar == 90 ? kPi / 2 : std::atan2(b * std::sin(phi), a * std::cos(phi));
            table[size_t(r)][size_t(polar)] = uint16_t(std::lround(90 * arc.lengthAt(t) / arc.quarter()));
        }
    }
    return table;
}

std::array<Scale, kRatioCount> makeRatioScale()
{
    std::array<Scale, kRatioCount> scales{};
    for (int i = 0; i < kRatioCount; ++i) {
        // Rows 0-8 narrow the width, row 0 being (0.1, 1.0); rows 9-18 flatten the height, row 18
        // being (1.0, 0.1).
        if (i < 9)
            scales[size_t(i)] = {0.1f * float(i + 1), 1.0f};
        else
            scales[size_t(i)] = {1.0f, 1.0f - 0.1f * float(i - 9)};
    }
    return scales;
}

} // namespace

const std::array<Scale, kRatioCount>& ratioScale()
{
    static const std::array<Scale, kRatioCount> scales = makeRatioScale();
    return scales;
}

const AngleTable& arcToPolar()
{
    static const AngleTable table = makeArcToPolar();
    return table;
}

const AngleTable& polarToArc()
{
    static const AngleTable table = makePolarToArc();
    return table;
}

int warpAngle(int ratio, int degrees, const AngleTable& table)
{
    // The cast turns a negative ratio into a large value, so it too is returned unchanged.
    if (uint16_t(ratio) >= kRatioCount || degrees >= 360 || degrees < 0)
        return degrees;
    const auto& row = table[uint16_t(ratio)];
    // Other quadrants mirror the first: 100 reads entry 80 and answers 180 minus it, 300 reads
    // entry 60, and 270 reads entry 90, the row's last. A warped 360 wraps to 0.
    if (degrees < 90)
        return row[size_t(degrees)];
    if (degrees < 180)
        return 180 - row[size_t(180 - degrees)];
    if (degrees < 270)
        return row[size_t(degrees - 180)] + 180;
    const int warped = 360 - row[size_t(360 - degrees)];
    return warped == 360 ? 0 : warped;
}

} // namespace FrotTables
