#pragma once

#include <array>
#include <complex>

// One peaking band in parallel form: boost = 1 + (V - 1) * band-pass, cut = 1 / (boost of the same
// |g|), with the band-pass term c2 (1 - z^-2) / (1 + c0 z^-1 + c1 z^-2). Above a threshold that
// depends on the sampling frequency, the design applies the console's bandwidth correction, which
// lowers Q towards high frequencies (never below 0.1). Frequencies in Hz, gains in dB; evaluators
// allocate nothing.
class TPeakingBand {
public:
    enum TKind { kindUndesigned = 0, kindCut = 1, kindBoost = 2, kindFlat = 3 };

    TPeakingBand() = default;

    void setPeaking(double f, double fs, double Q, double g);
    // Takes over the other band's design; the coefficient storage stays this band's own.
    void copyFrom(const TPeakingBand& other);

    std::complex<double> bandPassResponse(double f, double fs) const;
    // 10 log10 |1 + k bp(f)|^2, or -100 when that squared magnitude is not above 0.
    double boostResponseDb(double f, double fs, double k) const;
    // 10 log10 |1 / (1 + k bp(f))|^2, or -100 likewise.
    double cutResponseDb(double f, double fs, double k) const;

    // The Q actually designed for centre frequency f: the bandwidth correction applied to Q.
    static double correctedQ(double f, double fs, double Q);

    int order() const { return m_order; }
    int kind() const { return m_kind; }
    double gainFactor() const { return m_gainFactor; }
    double scaledNumerator() const { return m_scaledNumerator; }
    const std::array<double, 3>& coefficients() const { return m_c; }

private:
    std::complex<double> boostTerm(double f, double fs, double k) const;

    std::array<double, 3> m_c{};
    int m_order = 2;
    int m_kind = kindUndesigned;
    double m_gainFactor = 0;
    double m_scaledNumerator = 0;
};
