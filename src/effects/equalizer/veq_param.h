#pragma once

#include <memory>

// A mapping between a console parameter value (int) and the real value the equaliser model takes
// (Hz, dB, Q, a flag), over a value range and a real range. Conversions of out-of-range or
// meaningless inputs (an empty range, the logarithm of a value that is not positive, a table index
// outside the table) answer the nearest end of the range instead of an undefined number.
class VEQParam {
public:
    enum EKind : int { kLinear = 0, kLog = 1, kNull = 2, kFrequencyTable = 3 };

    VEQParam(int minimumValue, int maximumValue, float minimumReal, float maximumReal);
    virtual ~VEQParam();

    virtual double toReal(int value) const = 0;
    virtual int toValue(float real) const = 0;

    int minimumValue() const { return m_minimumValue; }
    int maximumValue() const { return m_maximumValue; }
    float minimumReal() const { return m_minimumReal; }
    float maximumReal() const { return m_maximumReal; }

protected:
    // Truncation toward zero into the int range (a NaN answers the minimum value).
    int truncated(double value) const;

private:
    int m_minimumValue;
    int m_maximumValue;
    float m_minimumReal;
    float m_maximumReal;
};

// A new mapping of a kind; null for any other kind.
std::unique_ptr<VEQParam> createVEQParam(int kind, int minimumValue, int maximumValue, float minimumReal,
                                         float maximumReal);
