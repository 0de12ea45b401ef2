/*
 * Converts between a value range and a positive real range on a logarithmic scale, and falls back
 * to the minimums whenever usable() rejects the ranges.
 */
#include "effects/equalizer/log_veq_param.h"

#include <cmath>

bool LogVEQParam::usable() const
{
    return minimumReal() > 0 && maximumReal() > 0 && maximumReal() != minimumReal()
        && maximumValue() != minimumValue();
}

double LogVEQParam::toReal(int value) const
{
    if (!usable())
        return minimumReal();
    // t is the value's fraction of the value range. For example, with reals 0.5-16 over values
    // 0-100, value 50 gives 0.5 x 32^0.5, about 2.83.
    const float t = float((double(value) - minimumValue()) / (double(maximumValue()) - minimumValue()));
    return minimumReal() * std::exp(std::log(double(maximumReal()) / minimumReal()) * t);
}

int LogVEQParam::toValue(float real) const
{
    // !(real > 0) is also true for a NaN, so a NaN returns here instead of reaching std::log.
    if (!usable() || !(real > 0))
        return minimumValue();
    const float range = float(std::log(double(maximumReal()) / minimumReal()));
    return truncated(std::log(double(real) / minimumReal()) / range * (double(maximumValue()) - minimumValue())
                     + minimumValue());
}
