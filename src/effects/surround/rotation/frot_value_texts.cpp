/*
 * Converts between the rotation editor's raw values and their texts: degree step index, distance,
 * ratio index and speed. Text functions answer false for a value out of range, and value functions
 * answer false for text that is not a decimal number. The step and ratio parses pick the largest
 * table entry not above what was typed.
 */
#include "effects/surround/rotation/frot_value_texts.h"

#include "widgets/controls/sliders/edit_slider.h"

#include <array>
#include <cmath>

namespace FrotValueTexts {

namespace {

// kSteps and kPageSteps share an index: step 45 pages by 90.
constexpr std::array<int, kStepCount> kSteps = {1, 2, 3, 6, 10, 20, 30, 45, 60, 90, 120};
constexpr std::array<int, kStepCount> kPageSteps = {10, 20, 30, 60, 60, 60, 60, 90, 120, 180, 240};
constexpr std::array<const char*, kRatioCount> kRatios = {
    "0.10", "0.20", "0.30", "0.40", "0.50", "0.60", "0.70", "0.80", "0.90", "1.00",
    "1.11", "1.25", "1.43", "1.67", "2.00", "2.50", "3.33", "5.00", "10.0",
};
// The raw speed that means no motion.
constexpr int kStillSpeed = 64;

bool number(QString& text, double& value)
{
    if (text.isEmpty() || !CEditSlider::isDecimalNumber(text))
        return false;
    value = text.toDouble();
    return true;
}

} // namespace

int degreeStep(int index)
{
    return index >= 0 && index < kStepCount ? kSteps[size_t(index)] : 0;
}

int degreePageStep(int index)
{
    return index >= 0 && index < kStepCount ? kPageSteps[size_t(index)] : 0;
}

int stepDegree(int degree, int section, int step)
{
    // Section 1 steps up, section 2 down, and any other leaves the degree. One wrap keeps 0-359
    // for steps up to 360: 350 up by 20 gives 10.
    if (section == 1) {
        degree += step;
        if (degree >= 360)
            degree -= 360;
    } else if (section == 2) {
        degree -= step;
        if (degree < 0)
            degree += 360;
    }
    return degree;
}

bool stepText(QString& text, int index)
{
    if (index < 0 || index >= kStepCount)
        return false;
    text = QString::number(kSteps[size_t(index)]);
    return true;
}

bool stepValue(QString& text, int& index)
{
    double typed = 0;
    if (!number(text, typed))
        return false;
    // Truncated, then matched to the largest step not above it: 50 gives 45 (index 7), and
    // anything below 1 gives index 0.
    const int whole = int(typed);
    int found = 0;
    for (int i = 0; i < kStepCount; ++i) {
        if (kSteps[size_t(i)] <= whole)
            found = i;
    }
    index = found;
    return true;
}

bool distanceText(QString& text, int value)
{
    if (value < 0 || value > kMaxDistance)
        return false;
    text = value == 0 ? QStringLiteral("OFF") : QString::number(value);
    return true;
}

bool distanceValue(QString& text, int& value)
{
    // Any text starting with O or o after trimming means off, 0; numbers are truncated without a
    // range check.
    if (text.trimmed().startsWith(QLatin1Char('O'), Qt::CaseInsensitive)) {
        value = 0;
        return true;
    }
    double typed = 0;
    if (!number(text, typed))
        return false;
    value = int(typed);
    return true;
}

bool ratioText(QString& text, int index)
{
    if (index < 0 || index >= kRatioCount)
        return false;
    text = QString::fromLatin1(kRatios[size_t(index)]);
    return true;
}

bool ratioValue(QString& text, int& index)
{
    double typed = 0;
    if (!number(text, typed))
        return false;
    // Compared in thousandths: 1.5 gives 1500, so 1.43 (index 12) is the last not above it;
    // anything below 0.10 gives index 0.
    const long long wanted = static_cast<long long>(typed * 1000);
    int found = 0;
    for (int i = 0; i < kRatioCount; ++i) {
        if (static_cast<long long>(QString::fromLatin1(kRatios[size_t(i)]).toDouble() * 1000) <= wanted)
            found = i;
    }
    index = found;
    return true;
}

bool speedText(QString& text, int value)
{
    // Shown relative to 64 with a sign: 70 gives +6, 60 gives -4, and 64 gives a plain 0.
    text = value == kStillSpeed ? QStringLiteral("0") : QString::asprintf("%+d", value - kStillSpeed);
    return true;
}

} // namespace FrotValueTexts
