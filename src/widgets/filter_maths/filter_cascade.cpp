/*
 * Designs the sections of a TFilterCascade with bilinear-transform formulas and evaluates the
 * product of their transfer functions at one frequency. Each design calls ensureOrder, which
 * rebuilds and zeroes the sections only when the order changes, then overwrites the coefficients
 * it uses. First-order shelves reuse section 0 with its z^-2 terms cleared.
 */
#include "filter_cascade.h"

#include <cmath>
#include <complex>

namespace {

constexpr double kCascadePi = 3.141592653589793;
constexpr double kCascadeTwoPi = 6.283185307179586;
constexpr double kSqrt2 = 1.4142135623730951;

double prewarped(double f, double fs) { return std::tan(kCascadePi * f / fs); }
// magnitudeOf takes |g|, so V >= 1 for either sign and the cut branches invert the boost.
// signedMagnitudeOf gives A < 1 for cuts.
double magnitudeOf(double g) { return std::pow(10.0, std::fabs(g) * 0.05); }
double signedMagnitudeOf(double g) { return std::pow(10.0, g * 0.05); }

// N / D evaluated as N * conj(D) / |D|^2, as the response is specified.
std::complex<double> quotient(std::complex<double> n, std::complex<double> d)
{
    return n * std::conj(d) / std::norm(d);
}

} // namespace

// Until a design is set, the one zeroed section has numerator 0, so responseDb returns -100.
TFilterCascade::TFilterCascade()
{
    setOrder(2);
}

void TFilterCascade::setOrder(int n)
{
    m_sections.clear();
    m_order = n;
    // Order 5 gives two sections, even order 4 and odd flag 1. Order 1 gives no sections.
    m_evenOrder = 2 * (n / 2);
    m_odd = n % 2;
    if (n / 2 > 0) {
        m_sections.assign(static_cast<size_t>(n / 2), TSection{});
    }
}

void TFilterCascade::reset()
{
    for (TSection& s : m_sections) {
        s = TSection{};
    }
    m_firstOrder = TFirstOrderSection{};
}

void TFilterCascade::ensureOrder(int n)
{
    // When the order is unchanged the coefficients survive, and each design then overwrites all
    // those responseDb reads at its order.
    if (m_order != n) {
        setOrder(n);
        reset();
    }
}

TFilterCascade::TSection& TFilterCascade::firstOrderShelfSection()
{
    ensureOrder(2);
    TSection& s = m_sections[0];
    // A previous second-order design at the same order would otherwise leave its z^-2 terms in
    // place.
    s.b2 = 0;
    s.a2 = 0;
    return s;
}

void TFilterCascade::setLowShelfFirstOrder(double f, double g, double fs)
{
    TSection& s = firstOrderShelfSection();
    const double K = prewarped(f, fs);
    const double V = magnitudeOf(g);
    // The cut branch swaps the boost's numerator and denominator. The boost is V at 0 Hz and 1 at
    // fs/2; the cut is 1/V and 1.
    if (g >= 0) {
        s.b0 = (1 + V * K) / (1 + K);
        s.b1 = -(1 - V * K) / (1 + K);
        s.a1 = (1 - K) / (1 + K);
    } else {
        s.b0 = (1 + K) / (1 + V * K);
        s.b1 = -(1 - K) / (1 + V * K);
        s.a1 = (1 - V * K) / (1 + V * K);
    }
}

void TFilterCascade::setLowShelfFirstOrderEdge(double f, double g, double fs)
{
    TSection& s = firstOrderShelfSection();
    const double K = prewarped(f, fs);
    const double A = signedMagnitudeOf(g);
    // Both branches give gain A at 0 Hz and 1 at fs/2, since A is below 1 for cuts.
    if (g >= 0) {
        s.b0 = A * (1 + K) / (K + A);
        s.b1 = -A * (1 - K) / (K + A);
        s.a1 = (A - K) / (K + A);
    } else {
        s.b0 = (1 + A * K) / (1 + K);
        s.b1 = -(1 - A * K) / (1 + K);
        s.a1 = (1 - K) / (1 + K);
    }
}

void TFilterCascade::setHighShelfFirstOrder(double f, double g, double fs)
{
    TSection& s = firstOrderShelfSection();
    const double K = prewarped(f, fs);
    const double V = magnitudeOf(g);
    // The boost is 1 at 0 Hz and V at fs/2; the cut branch is its inverse.
    if (g >= 0) {
        s.b0 = V * (1 + K) / (1 + V * K);
        s.b1 = -V * (1 - K) / (1 + V * K);
        s.a1 = (1 - V * K) / (1 + V * K);
    } else {
        s.b0 = (1 + V * K) / (V * (1 + K));
        s.b1 = -(1 - V * K) / (V * (1 + K));
        s.a1 = (1 - K) / (1 + K);
    }
}

void TFilterCascade::setLowShelf(double f, double g, double fs)
{
    ensureOrder(2);
    TSection& s = m_sections[0];
    const double K = prewarped(f, fs);
    const double V = magnitudeOf(g);
    const double r = kSqrt2;
    const double sv = std::sqrt(V);
    // P and Q2 are the bilinear-mapped numerator and denominator of a second-order shelf with Q
    // 1/sqrt(2). The boost is V at 0 Hz and 1 at fs/2, and the cut swaps P and Q2.
    const double P = 1 + r * K + K * K;
    const double Q2 = 1 + r * K / sv + K * K / V;
    if (g >= 0) {
        s.b0 = P / Q2;
        s.b1 = 2 * (K * K - 1) / Q2;
        s.b2 = (1 - r * K + K * K) / Q2;
        s.a1 = 2 * (1 - K * K / V) / Q2;
        s.a2 = -(1 - r * K / sv + K * K / V) / Q2;
    } else {
        s.b0 = Q2 / P;
        s.b1 = 2 * (K * K / V - 1) / P;
        s.b2 = (1 - r * K / sv + K * K / V) / P;
        s.a1 = 2 * (1 - K * K) / P;
        s.a2 = -(1 - r * K + K * K) / P;
    }
}

void TFilterCascade::setHighShelf(double f, double g, double fs)
{
    ensureOrder(2);
    TSection& s = m_sections[0];
    const double K = prewarped(f, fs);
    const double V = magnitudeOf(g);
    const double r = kSqrt2;
    const double sv = std::sqrt(V);
    const double P = 1 + r * K + K * K;
    const double R = 1 + r * sv * K + V * K * K;
    if (g >= 0) {
        s.b0 = V * P / R;
        s.b1 = 2 * V * (K * K - 1) / R;
        s.b2 = V * (1 - r * K + K * K) / R;
        s.a1 = 2 * (1 - V * K * K) / R;
        s.a2 = -(1 - r * sv * K + V * K * K) / R;
    } else {
        s.b0 = R / (V * P);
        s.b1 = 2 * (V * K * K - 1) / (V * P);
        s.b2 = (1 - r * sv * K + V * K * K) / (V * P);
        // V cancels in the feedback terms: dividing the boost's V P numerator by V P leaves P.
        s.a1 = 2 * (1 - K * K) / P;
        s.a2 = -(1 - r * K + K * K) / P;
    }
}

void TFilterCascade::setHighPass(int n, double f, double fs)
{
    setButterworth(n, f, fs, true);
}

void TFilterCascade::setLowPass(int n, double f, double fs)
{
    setButterworth(n, f, fs, false);
}

void TFilterCascade::setButterworth(int n, double f, double fs, bool highPass)
{
    ensureOrder(n);
    const double K = prewarped(f, fs);
    for (int k = 0; k < n / 2; ++k) {
        // Pole angles (n + 1 + 2k) pi / 2n make c negative, so p is positive. Order 2 gives c =
        // -0.7071 and D = 1 + 1.414 K + K^2.
        const double c = std::cos((n + 1 + 2 * k) * kCascadePi / (2 * n));
        const double p = -2 * K * c;
        const double D = 1 + p + K * K;
        TSection& s = m_sections[k];
        s.a1 = 2 * (1 - K * K) / D;
        s.a2 = -(1 - p + K * K) / D;
        if (highPass) {
            s.b0 = 1 / D;
            s.b1 = -2 / D;
            s.b2 = 1 / D;
        } else {
            s.b0 = K * K / D;
            s.b1 = 2 * K * K / D;
            s.b2 = K * K / D;
        }
    }
    // Odd orders add a bilinear first-order section. Even orders leave the first-order section
    // unread.
    if (n % 2 != 0) {
        m_firstOrder.c0 = (highPass ? 1 : K) / (1 + K);
        m_firstOrder.c1 = (highPass ? -1 : K) / (1 + K);
        m_firstOrder.d1 = (1 - K) / (1 + K);
    }
}

void TFilterCascade::setOnePoleLowPass(double f, double fs)
{
    // x is the smoothing weight, y = x in + (1 - x) y[-1], which gives unity gain at 0 Hz.
    setOnePoleLowPassCoefficient(1 - std::exp(-kCascadeTwoPi * f / fs));
}

void TFilterCascade::setOnePoleLowPassCoefficient(double x)
{
    ensureOrder(1);
    m_firstOrder.c0 = x;
    m_firstOrder.c1 = 0;
    m_firstOrder.d1 = 1 - x;
}

void TFilterCascade::setOnePoleHighPass(double f, double fs)
{
    setOnePoleHighPassCoefficient(1 - std::exp(-kCascadeTwoPi * f / fs));
}

void TFilterCascade::setOnePoleHighPassCoefficient(double x)
{
    ensureOrder(1);
    // The zero at z = 1 blocks 0 Hz, and the gain at fs/2 is 2a / (1 + a).
    const double a = 1 - x * 0.5;
    m_firstOrder.c0 = a;
    m_firstOrder.c1 = -a;
    m_firstOrder.d1 = a;
}

double TFilterCascade::responseDb(double f, double fs) const
{
    const double w = kCascadeTwoPi * f / fs;
    const std::complex<double> z1(std::cos(w), -std::sin(w));
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> H = 1;
    if (m_evenOrder != 0) {
        for (const TSection& s : m_sections) {
            H *= quotient(s.b0 + s.b1 * z1 + s.b2 * z2, 1.0 - s.a1 * z1 - s.a2 * z2);
        }
    }
    if (m_odd != 0) {
        H *= quotient(m_firstOrder.c0 + m_firstOrder.c1 * z1, 1.0 - m_firstOrder.d1 * z1);
    }
    const double m2 = std::norm(H);
    // A NaN squared magnitude also fails m2 > 0 and gives -100.
    return m2 > 0 ? 10 * std::log10(m2) : -100;
}
