/*
 * Designs one peaking band and evaluates it on the unit circle. setPeaking corrects Q and stores
 * the band-pass coefficients and V - 1. The boost and cut evaluators both build 1 + k bp(f) from
 * bandPassResponse, and the cut takes its reciprocal.
 */
#include "peaking_band.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kMinimumQ = 0.1;

// The bandwidth correction by sampling frequency: above `threshold` Hz the factor
// m = r - o log2(Q) - t f narrows Q when it is at most 1.
struct TBandwidthRow {
    double threshold, r, o, t;
};

const TBandwidthRow& bandwidthRow(double fs)
{
    static constexpr TBandwidthRow kRows[] = {
        {2000, 1.25513, 0.0301, 0.00004817},  // fs < 48000
        {2000, 1.25686, 0.02143, 0.00004103}, // 48000 <= fs < 88200
        {4000, 1.29486, 0.0317, 0.00002462},  // 88200 <= fs < 96000
        {4000, 1.21531, 0.02382, 0.00002004}, // 96000 <= fs
    };
    if (fs < 48000) {
        return kRows[0];
    }
    if (fs < 88200) {
        return kRows[1];
    }
    if (fs < 96000) {
        return kRows[2];
    }
    return kRows[3];
}

double squaredMagnitudeDb(double m2) { return m2 > 0 ? 10 * std::log10(m2) : -100; }

} // namespace

double TPeakingBand::correctedQ(double f, double fs, double Q)
{
    const TBandwidthRow& row = bandwidthRow(fs);
    // Written as !(f > threshold) so that a NaN f also keeps Q unchanged.
    if (!(f > row.threshold)) {
        return Q;
    }
    // Only m <= 1 narrows Q. At fs 48000, f 10000 and Q 1: m = 1.25686 - 0 - 0.4103 = 0.84656, so
    // Q becomes 0.847.
    const double m = row.r - row.o * (std::log(Q) / std::log(2.0)) - row.t * f;
    if (m > 1) {
        return Q;
    }
    const double corrected = m * Q;
    return corrected <= kMinimumQ ? kMinimumQ : corrected;
}

void TPeakingBand::setPeaking(double f, double fs, double Q, double g)
{
    m_kind = g < 0 ? kindCut : (g > 0 ? kindBoost : kindFlat);
    const double q = correctedQ(f, fs, Q);
    // Uses |g| so that boost and cut share V - 1. At the centre bp = 1, so the boost is V; for
    // example 6 dB gives k about 0.995 and reads back as 6 dB.
    m_gainFactor = std::pow(10.0, std::fabs(g) * 0.05) - 1;
    const double K = std::tan(kPi * f / fs);
    const double E = 1 + K / q + K * K;
    // The denominator terms are stored with the sign that is added, unlike TFilterCascade's
    // feedback coefficients.
    m_c[0] = 2 * (K * K - 1) / E;
    m_c[1] = (1 - K / q + K * K) / E;
    m_c[2] = (K / q) / E;
    m_scaledNumerator = m_c[2] * m_gainFactor;
}

void TPeakingBand::copyFrom(const TPeakingBand& other)
{
    m_order = other.m_order;
    m_kind = other.m_kind;
    m_gainFactor = other.m_gainFactor;
    m_scaledNumerator = other.m_scaledNumerator;
    m_c = other.m_c;
}

std::complex<double> TPeakingBand::bandPassResponse(double f, double fs) const
{
    const double w = kTwoPi * f / fs;
    const std::complex<double> z1(std::cos(w), -std::sin(w));
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> d = 1.0 + m_c[0] * z1 + m_c[1] * z2;
    return m_c[2] * (1.0 - z2) * std::conj(d) / std::norm(d);
}

std::complex<double> TPeakingBand::boostTerm(double f, double fs, double k) const
{
    return 1.0 + k * bandPassResponse(f, fs);
}

double TPeakingBand::boostResponseDb(double f, double fs, double k) const
{
    return squaredMagnitudeDb(std::norm(boostTerm(f, fs, k)));
}

double TPeakingBand::cutResponseDb(double f, double fs, double k) const
{
    const std::complex<double> d = boostTerm(f, fs, k);
    // conj(d) / |d|^2 is 1 / d, so for a non-zero d the result is the boost's dB negated.
    return squaredMagnitudeDb(std::norm(std::conj(d) / std::norm(d)));
}
