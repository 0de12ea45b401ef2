#pragma once

#include "effects/equalizer/veq_param.h"

// Linear over both ranges. An empty value range answers the minimum real; an empty real range the
// minimum value.
class LinearVEQParam : public VEQParam {
public:
    using VEQParam::VEQParam;

    double toReal(int value) const override;
    int toValue(float real) const override;
};
