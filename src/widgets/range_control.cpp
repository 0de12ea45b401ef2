/*
 * Keeps an int value clamped into min..max, with line and page steps, and maps values to pixel
 * positions and back. Each setter stores its change and then runs the matching virtual hook only
 * when something really changed, and prevValue holds the value before the last store. Sums and
 * spans are widened to long long and clamped back, so steps and mappings never wrap at the int
 * ends.
 */
#include "widgets/range_control.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

int magnitude(int step)
{
    // std::abs(INT_MIN) cannot be represented in an int, so that step becomes INT_MAX.
    return step == INT_MIN ? INT_MAX : std::abs(step);
}

int saturate(long long value)
{
    // Clamps a 64-bit result back into int: INT_MAX - 5 plus a step of 10 gives INT_MAX.
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

RangeControl::RangeControl()
    : m_min(0)
    , m_max(99)
    , m_line(1)
    , m_page(10)
    , m_value(0)
    , m_prevValue(-1)
{
}

RangeControl::RangeControl(int minValue, int maxValue, int lineStep, int pageStep, int value)
    : m_min(minValue)
    , m_max(maxValue)
    , m_line(magnitude(lineStep))
    , m_page(magnitude(pageStep))
    , m_value(0)
    , m_prevValue(saturate(static_cast<long long>(minValue) - 1))
{
    // Bounded here rather than in the initializer list, because bound() reads m_min and m_max.
    m_value = bound(value);
}

RangeControl::~RangeControl() = default;

void RangeControl::directSetValue(int value)
{
    m_prevValue = m_value;
    m_value = bound(value);
}

void RangeControl::setValue(int value)
{
    directSetValue(value);
    if (m_prevValue != m_value)
        valueChange();
}

void RangeControl::setRange(int minValue, int maxValue)
{
    if (minValue > maxValue)
        maxValue = minValue;
    if (minValue == m_min && maxValue == m_max)
        return;
    m_min = minValue;
    m_max = maxValue;
    // The clamp is worked out before the hook but stored after it, so rangeChange() still sees the
    // old value, which may lie outside the new range.
    const int bounded = bound(m_value);
    rangeChange();
    if (bounded != m_value) {
        m_prevValue = m_value;
        m_value = bounded;
        valueChange();
    }
}

void RangeControl::setMinValue(int minValue)
{
    // Pushes the maximum up when needed: on 0..99, setMinValue(150) gives 150..150.
    setRange(minValue, std::max(m_max, minValue));
}

void RangeControl::setMaxValue(int maxValue)
{
    setRange(std::min(m_min, maxValue), maxValue);
}

void RangeControl::setSteps(int lineStep, int pageStep)
{
    if (lineStep == m_line && pageStep == m_page)
        return;
    m_line = magnitude(lineStep);
    m_page = magnitude(pageStep);
    stepChange();
}

void RangeControl::stepBy(long long delta)
{
    setValue(saturate(static_cast<long long>(m_value) + delta));
}

void RangeControl::addLine()
{
    stepBy(m_line);
}

void RangeControl::subtractLine()
{
    stepBy(-static_cast<long long>(m_line));
}

void RangeControl::addPage()
{
    stepBy(m_page);
}

void RangeControl::subtractPage()
{
    stepBy(-static_cast<long long>(m_page));
}

int RangeControl::bound(int value) const
{
    return std::clamp(value, m_min, m_max);
}

int RangeControl::positionFromValue(int value, int span) const
{
    return positionFromValue(value, span, m_min, m_max);
}

int RangeControl::valueFromPosition(int position, int span) const
{
    return valueFromPosition(position, span, m_min, m_max);
}

int RangeControl::positionFromValue(int value, int span, int minValue, int maxValue)
{
    if (span <= 0 || value < minValue || maxValue <= minValue)
        return 0;
    if (value > maxValue)
        return span;
    const long long range = static_cast<long long>(maxValue) - minValue;
    const long long p = static_cast<long long>(value) - minValue;
    const long long s = span;
    if (range > kLargeRangeLimit)
        return int((p / kLargeRangeScale) * s / (range / kLargeRangeScale));
    // Rounds p * s / range to the nearest pixel: range 10, span 4 and value 3 give (24 + 10) / 20
    // = 1.
    if (range > s)
        return int((2 * p * s + range) / (2 * range));
    // When the span is at least as wide as the range, whole and rest split s / range: range 3,
    // span 10 and value 2 give 2 * 3 + 7 / 6 = 7.
    const long long whole = s / range;
    const long long rest = s % range;
    return int(p * whole + (2 * p * rest + range) / (2 * range));
}

int RangeControl::valueFromPosition(int position, int span, int minValue, int maxValue)
{
    if (span <= 0 || position <= 0)
        return minValue;
    if (position >= span)
        return maxValue;
    const long long range = static_cast<long long>(maxValue) - minValue;
    const long long pos = position;
    const long long s = span;
    // Rounded the same way: range 0..99, span 200 and position 101 give (19998 + 200) / 400 = 50.
    if (s > range)
        return int(minValue + (2 * pos * range + s) / (2 * s));
    const long long whole = range / s;
    const long long rest = range % s;
    return int(minValue + pos * whole + (2 * pos * rest + s) / (2 * s));
}
