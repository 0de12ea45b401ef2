/*
 * Steps a sample count with 64-bit integer arithmetic, converting through tenths of a millisecond.
 */
#include "widgets/controls/sample_time_step.h"

#include <algorithm>
#include <climits>
#include <cmath>

int stepSampleTime(int value, int steps, double kHz)
{
    if (!std::isfinite(kHz)) {
        return value;
    }
    const long long negativeTenths = static_cast<long long>(std::trunc(kHz * -10));
    const long long perSecond = static_cast<long long>(std::trunc(kHz * 1000));
    if (negativeTenths == 0) {
        return value;
    }
    // The value in tenths of a millisecond, rounded.
    const long long tenths = (50 - (static_cast<long long>(value) * 10000) / negativeTenths) / 100;
    // At 48 kHz, 480 samples give 100 tenths; one step up gives 101 × 48000 / 10000 = 484.
    const long long result = ((tenths + steps) * perSecond) / 10000;
    return static_cast<int>(std::clamp<long long>(result, INT_MIN, INT_MAX));
}
