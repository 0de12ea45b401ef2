/*
 * Solves tan(pi f / fs) = tan(pi fc / fs) x 2^(d / n) for f, and atan keeps f below fs/2.
 */
#include "warped_grid.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
}

double TWarpedGrid::frequency(double d) const
{
    const double centre = std::tan(kPi * kCentre / kSampleRate);
    return kSampleRate / kPi * std::atan(centre * std::exp2(d / m_pointsPerOctave));
}
