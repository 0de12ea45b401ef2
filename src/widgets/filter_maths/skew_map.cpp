/*
 * Maps integer source points into a skewed destination parallelogram. Each point is first turned
 * into fractions u and v of the source rectangle's width and height. Those fractions are then
 * combined linearly with per-axis destination coefficients and an origin. The two setters fill the
 * same coefficient set differently, and each leaves the other form's cross term untouched, so that
 * term stays zero on a map that starts all-zero. Results are truncated to int and clamped.
 */
#include "skew_map.h"

#include <cmath>
#include <limits>

namespace {

// Example: value 30 with origin 10 and extent 40 gives 0.5; a zero extent gives 0 instead of
// dividing.
float fraction(int value, float origin, float extent)
{
    return extent != 0 ? (static_cast<float>(value) - origin) / extent : 0.0f;
}

// Truncates towards zero; a result outside int (a map with an absurd extent) is held at its limits
// instead of being undefined.
int truncated(float value)
{
    constexpr float kHigh = 2147483520.0f; // the largest float below 2^31
    // Written as a negated comparison so that NaN, which fails every comparison, takes this branch
    // and maps to 0.
    if (!(value > -kHigh)) {
        return std::isnan(value) ? 0 : std::numeric_limits<int>::min();
    }
    if (value > kHigh) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

} // namespace

void TSkewMap::setSource(int sx0, int sy0, int sx1, int sy1)
{
    m_sourceXExtent = static_cast<float>(sx1 - sx0);
    m_sourceXOrigin = static_cast<float>(sx0);
    m_sourceYExtent = static_cast<float>(sy1 - sy0);
    m_sourceYOrigin = static_cast<float>(sy0);
}

// Source u moves along the destination vector in both x and y, and source v adds h pixels
// vertically only. Example: source 0..100 by 0..50, destination (10,20)-(110,70), h = -40, on a
// fresh map: point (50,25) gives u = v = 0.5, so x = 100*0.5 + 10 = 60 and y = -40*0.5 + 50*0.5 +
// 20 = 25.
void TSkewMap::setSkewedXAxis(int sx0, int sy0, int sx1, int sy1, int dx0, int dy0, int dx1, int dy1, int h)
{
    setSource(sx0, sy0, sx1, sy1);
    m_xPerX = static_cast<float>(dx1 - dx0);
    m_xOrigin = static_cast<float>(dx0);
    m_yPerY = static_cast<float>(h);
    m_yOrigin = static_cast<float>(dy0);
    m_yPerX = static_cast<float>(dy1 - dy0);
}

// Mirror of setSkewedXAxis: source v runs along the destination vector in both x and y, and source
// u moves only horizontally by h.
void TSkewMap::setSkewedYAxis(int sx0, int sy0, int sx1, int sy1, int dx0, int dy0, int dx1, int dy1, int h)
{
    setSource(sx0, sy0, sx1, sy1);
    m_xPerX = static_cast<float>(h);
    m_xOrigin = static_cast<float>(dx0);
    m_yPerY = static_cast<float>(dy1 - dy0);
    m_yOrigin = static_cast<float>(dy0);
    m_xPerY = static_cast<float>(dx1 - dx0);
}

void TSkewMap::map(int& x, int& y) const
{
    // Both fractions are taken from the caller's original x and y before either reference is
    // overwritten below.
    const float u = fraction(x, m_sourceXOrigin, m_sourceXExtent);
    const float v = fraction(y, m_sourceYOrigin, m_sourceYExtent);
    x = truncated(m_xPerX * u + m_xPerY * v + m_xOrigin);
    y = truncated(m_yPerY * v + m_yPerX * u + m_yOrigin);
}
