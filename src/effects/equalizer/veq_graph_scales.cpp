/*
 * Converts between frequency or gain and pixel positions on the equaliser graph, and builds its
 * tick marks. freqToPixel and pixelToFreq share a logarithmic axis; dbToPixel and pixelToDb share
 * a linear one. gainScale and frequencyScale place their marks with the fixed graph geometry
 * below, and gainScale names each mark through gainLabel. Each function is pure and returns a
 * fixed value instead of dividing by zero or taking the logarithm of a number that is not
 * positive.
 */
#include "effects/equalizer/veq_graph_scales.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace VEQGraphScales {

namespace {

// Scale geometry in widget pixels: frequency ticks span columns 29 to 501, and gain ticks span
// rows 22 to 160 (22 + 138).
constexpr int kScaleLeft = 29;
constexpr int kScaleWidth = 472;
constexpr int kGainTop = 22;
constexpr int kGainSpan = 138;
constexpr int kGainBottom = 160;

// Clamps into the int range before truncating, because converting an out-of-range double to int is
// undefined; a NaN gives 0.
int truncated(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    return int(std::trunc(std::clamp(value, kLowest, kHighest)));
}

// Both ends positive keep the logarithms defined; distinct ends and a nonzero width keep the
// divisions finite.
bool usableAxis(double fmin, double fmax, int w)
{
    return fmin > 0 && fmax > 0 && fmax != fmin && w != 0;
}

// C formatting, so that halves round as the C library rounds them ("%2.1f" of 2.25 is "2.2").
QString formatted(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

} // namespace

int freqToPixel(double f, double fmin, double fmax, int w)
{
    if (!usableAxis(fmin, fmax, w) || !(f > 0))
        return 0;
    // Example: f 200 on 20..20000 over 472 pixels gives log10(10) / (3 / 472) = 157.33, truncated
    // to 157.
    return truncated(std::log10(f / fmin) / (std::log10(fmax / fmin) / w));
}

double pixelToFreq(double p, double fmin, double fmax, int w)
{
    if (!usableAxis(fmin, fmax, w))
        return fmin;
    return fmin * std::pow(10.0, std::log10(fmax / fmin) / w * p);
}

int dbToPixel(double g, double top, double bottom, int h)
{
    if (top == bottom)
        return 0;
    // Example: g 0 with top 18, bottom -18 and h 138 gives 18 * 138 / 36 = 69, the middle row.
    return truncated((top - g) * h / (top - bottom));
}

double pixelToDb(double p, double top, double bottom, int h)
{
    if (h == 0)
        return top;
    return top - p / h * (top - bottom);
}

QString gainLabel(double value, double top, double bottom)
{
    // When either end reaches 10 dB, values round half away from zero to whole decibels: 4.5 gives
    // +5 and -4.5 gives -5. Anything strictly between -0.5 and 0.5 shows 0dB.
    if (bottom <= -10 || top >= 10) {
        if (value <= -0.5)
            return QString::asprintf("%d", int(value - 0.5));
        if (value >= 0.5)
            return QString::asprintf("+%d", int(value + 0.5));
        return QStringLiteral("0dB");
    }
    // Narrower ranges keep one decimal; values strictly within 0.05 of zero show 0dB.
    if (value <= -0.05)
        return formatted("%2.1f", value);
    if (value >= 0.05)
        return formatted("+%2.1f", value);
    return QStringLiteral("0dB");
}

std::vector<SGainMark> gainScale(double top, double bottom)
{
    std::vector<SGainMark> marks;
    for (int i = 0; i <= 8; ++i) {
        // Nine marks one eighth of the span apart at row 22 + int(i * 17.25), so i 1 gives 39 and
        // i 8 gives 160. The min holds the last mark on the bottom row.
        const int y = std::min(kGainBottom, kGainTop + int(i * kGainSpan * 0.125));
        marks.push_back({y, gainLabel(top - i / 8.0 * (top - bottom), top, bottom)});
    }
    return marks;
}

std::vector<SFrequencyMark> frequencyScale(double fmin, double fmax)
{
    std::vector<SFrequencyMark> marks;
    if (!usableAxis(fmin, fmax, kScaleWidth))
        return marks;
    const long last = std::lround(fmax);
    long r = std::lround(fmin);
    // The walk starts at fmin rounded, stepping by the power of ten nearest it on the log scale:
    // fmin 20 gives step 10, since log10 20 = 1.3 rounds to 1.
    long step = std::lround(std::pow(10.0, std::round(std::log10(double(r)))));
    if (r <= 0 || step <= 0)
        return marks;
    while (r <= last) {
        const int x = kScaleLeft + std::clamp(freqToPixel(double(r), fmin, fmax, kScaleWidth), 0, kScaleWidth);
        // A tick is major at 1, 2, 5 or 10 times its step and at the last frequency. For 20..20000
        // the labels are 20, 50, 100, 200, 500, 1k, 2k, 5k, 10k and 20k.
        const long multiple = r / step;
        const bool major = (r % step == 0 && (multiple == 1 || multiple == 2 || multiple == 5 || multiple == 10))
            || r == last;
        QString text;
        if (major)
            text = r < 1000 ? QString::asprintf("%ld", r) : QString::asprintf("%ldk", r / 1000);
        marks.push_back({x, major, text});
        // Once r reaches ten steps, the step grows tenfold, so after 100 the walk goes 200, 300
        // and so on rather than 110, 120.
        if (r >= 10 * step)
            step *= 10;
        r += step;
    }
    return marks;
}

} // namespace VEQGraphScales
