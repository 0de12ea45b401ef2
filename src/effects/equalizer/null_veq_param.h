/*
 * Passes values through unchanged, for parameters such as band types whose value already is the
 * real.
 */
#pragma once

#include "effects/equalizer/veq_param.h"

// The value itself (band types).
class NullVEQParam : public VEQParam {
public:
    using VEQParam::VEQParam;

    double toReal(int value) const override { return value; }
    int toValue(float real) const override { return truncated(real); }
};
