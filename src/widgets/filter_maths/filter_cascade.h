#pragma once

#include <array>
#include <vector>

// A digital filter of order n built from n/2 second-order sections and, for odd n, one first-order
// section, used only to evaluate magnitude responses for graphs (it never filters audio).
//
// Section k is (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2): the feedback coefficients are stored
// with the sign that is subtracted. The first-order section is (c0 + c1 z^-1) / (1 - d1 z^-1).
// First-order shelves live in section 0 (b2 = a2 = 0) at order 2; the one-pole designs use order 1.
//
// Frequencies and the sampling frequency fs are in Hz, gains in dB. Callers keep f below fs/2.
// Designs allocate only when the order changes; responseDb allocates nothing.
class TFilterCascade {
public:
    struct TSection {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    struct TFirstOrderSection {
        double c0 = 0, c1 = 0, d1 = 0;
    };

    TFilterCascade();

    // Replaces the sections by n/2 zeroed ones; keeps the first-order section's values.
    void setOrder(int n);
    // Zeroes every section and the first-order section.
    void reset();

    // Shelves: g >= 0 boosts (0 is flat), g < 0 cuts with the exact inverse of the boost.
    void setLowShelfFirstOrder(double f, double g, double fs);
    void setLowShelfFirstOrderEdge(double f, double g, double fs);
    void setLowShelf(double f, double g, double fs);
    void setHighShelfFirstOrder(double f, double g, double fs);
    void setHighShelf(double f, double g, double fs);

    // Butterworth pass filters of order n (-3.01 dB at f).
    void setHighPass(int n, double f, double fs);
    void setLowPass(int n, double f, double fs);

    void setOnePoleLowPass(double f, double fs);
    void setOnePoleLowPassCoefficient(double x);
    void setOnePoleHighPass(double f, double fs);
    void setOnePoleHighPassCoefficient(double x);

    // Magnitude in dB at f; -100 when the squared magnitude is 0, negative or not a number.
    double responseDb(double f, double fs) const;

    int order() const { return m_order; }
    int evenOrder() const { return m_evenOrder; }
    int oddFlag() const { return m_odd; }
    int sectionCount() const { return static_cast<int>(m_sections.size()); }
    const TSection& section(int k) const { return m_sections[k]; }
    const TFirstOrderSection& firstOrderSection() const { return m_firstOrder; }

private:
    void ensureOrder(int n);
    TSection& firstOrderShelfSection();
    void setButterworth(int n, double f, double fs, bool highPass);

    std::vector<TSection> m_sections;
    TFirstOrderSection m_firstOrder;
    int m_evenOrder = 0;
    int m_odd = 0;
    int m_order = 0;
};
