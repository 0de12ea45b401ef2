/*
 * Converts linearly between the parameter's value range and its real range, checking for a
 * zero-width range before dividing.
 */
#include "effects/equalizer/linear_veq_param.h"

double LinearVEQParam::toReal(int value) const
{
    const double span = double(maximumValue()) - minimumValue();
    if (span == 0)
        return minimumReal();
    return minimumReal() + (double(value) - minimumValue()) / span * (double(maximumReal()) - minimumReal());
}

int LinearVEQParam::toValue(float real) const
{
    const double span = double(maximumReal()) - minimumReal();
    if (span == 0)
        return minimumValue();
    // For example, with values 0-100 over reals -15 to 15, a real of 0 gives (15 / 30) x 100 + 0 =
    // 50 before truncated.
    return truncated((double(real) - minimumReal()) / span * (double(maximumValue()) - minimumValue()) + minimumValue());
}
