/*
 * Holds the range data shared by the value mappings and builds a concrete mapping by kind.
 * createVEQParam passes the same value and real ranges to the linear, logarithmic, null or
 * frequency-table subclass. truncated gives each subclass one clamped conversion to int.
 */
#include "effects/equalizer/veq_param.h"

#include "effects/equalizer/freq_tbl_veq_param.h"
#include "effects/equalizer/linear_veq_param.h"
#include "effects/equalizer/log_veq_param.h"
#include "effects/equalizer/null_veq_param.h"

#include <cmath>
#include <limits>

VEQParam::VEQParam(int minimumValue, int maximumValue, float minimumReal, float maximumReal)
    : m_minimumValue(minimumValue)
    , m_maximumValue(maximumValue)
    , m_minimumReal(minimumReal)
    , m_maximumReal(maximumReal)
{
}

VEQParam::~VEQParam() = default;

int VEQParam::truncated(double value) const
{
    if (std::isnan(value))
        return m_minimumValue;
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    // The double is held inside the int range before truncation, since an out-of-range conversion
    // is undefined; -3.7 becomes -3.
    return int(std::trunc(std::fmax(kLowest, std::fmin(kHighest, value))));
}

std::unique_ptr<VEQParam> createVEQParam(int kind, int minimumValue, int maximumValue, float minimumReal,
                                         float maximumReal)
{
    switch (kind) {
    case VEQParam::kLinear:
        return std::make_unique<LinearVEQParam>(minimumValue, maximumValue, minimumReal, maximumReal);
    case VEQParam::kLog:
        return std::make_unique<LogVEQParam>(minimumValue, maximumValue, minimumReal, maximumReal);
    case VEQParam::kNull:
        return std::make_unique<NullVEQParam>(minimumValue, maximumValue, minimumReal, maximumReal);
    case VEQParam::kFrequencyTable:
        return std::make_unique<FreqTblVEQParam>(minimumValue, maximumValue, minimumReal, maximumReal);
    default:
        // Any unknown kind yields null, so the result must be checked before use.
        return nullptr;
    }
}
