#pragma once

// A logarithmic frequency grid for evaluating the digital filter designs as shapes that do not depend
// on the sampling frequency: point d lies where the pre-warped frequency tan(pi f / fs) is 2^(d / n)
// times the centre's, n points per octave. A design pre-warped to the centre then answers at point d
// exactly what its analogue prototype answers d/n octaves from its centre, and every point, however
// far out, stays below fs/2.
class TWarpedGrid {
public:
    static constexpr double kCentre = 1000.0;
    static constexpr double kSampleRate = 48000.0;

    explicit TWarpedGrid(double pointsPerOctave) : m_pointsPerOctave(pointsPerOctave) {}

    // The frequency in Hz of grid point d (d may be fractional or negative).
    double frequency(double d) const;

private:
    double m_pointsPerOctave;
};
