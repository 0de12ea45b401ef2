#pragma once

#include "effects/equalizer/veq_param.h"

// A band frequency by index into the equaliser's frequency table (VEQFrequencyTable); the ranges
// are not used. Indexes outside the table are clamped to it.
class FreqTblVEQParam : public VEQParam {
public:
    using VEQParam::VEQParam;

    double toReal(int value) const override;
    // The first index whose frequency is at least real; the last index above the table.
    int toValue(float real) const override;
};
