#pragma once

#include "effects/equalizer/veq_param.h"

// Logarithmic real range (Q): real = rmin x (rmax / rmin)^t over the value range. A real that is not
// positive answers the minimum value; a range whose ends are not both positive, or an empty range,
// answers the minimum real and the minimum value.
class LogVEQParam : public VEQParam {
public:
    using VEQParam::VEQParam;

    double toReal(int value) const override;
    int toValue(float real) const override;

private:
    bool usable() const;
};
