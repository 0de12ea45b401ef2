// The SPEED field's texts in km/h, m/s and mph.
#include "effects/surround/doppler/auto_doppler.h"

#include "widgets/controls/sliders/edit_slider.h"


using AutoDopplerHelpers::CATDPMemProxy;

namespace {

// Valid indexes are 0 to kSpeedCount - 1. Any other index gives no text.
constexpr int kSpeedCount = CATDPMemProxy::kSpeedCount;

bool validIndex(int index)
{
    return index >= 0 && index < kSpeedCount;
}

// Hundredths of a m/s and tenths of a mph, rounded as the texts show them.
int hundredthsMs(int index)
{
    // km/h times 100/3.6 gives hundredths of a m/s, rounded half up. For example, 36 km/h becomes
    // 1000 and is shown as "10.00".
    return int(CATDPMemProxy::speedOfIndex(index) * 27.777777777777775 + 0.5);
}

int tenthsMph(int index)
{
    // km/h times 10 times 0.621371 gives tenths of a mph. For example, 100 km/h gives 621.371,
    // rounded to 621, shown as "62.1".
    return int(CATDPMemProxy::speedOfIndex(index) * 6.21371 + 0.5);
}

double kmhEntry(int index)
{
    return CATDPMemProxy::speedOfIndex(index);
}

double msEntry(int index)
{
    // Typed speeds are matched against the rounded values the texts show, not the exact
    // conversions.
    return hundredthsMs(index) * 0.01;
}

double mphEntry(int index)
{
    return tenthsMph(index) * 0.1;
}

// The first index whose midpoint to the next entry lies above the typed speed.
bool indexOfSpeed(QString& text, int& index, double (*entry)(int))
{
    // Empty or non-numeric text returns false and leaves the index untouched. The text itself is
    // never changed.
    if (text.isEmpty() || !CEditSlider::isDecimalNumber(text))
        return false;
    const double typed = text.toDouble();
    if (typed <= 0) {
        index = 0;
        return true;
    }
    // For example, with entries 10, 20 and 30, a typed 14 picks index 0 (midpoint 15) and 16 picks
    // index 1. Anything at or above the last midpoint picks the last index.
    for (int j = 0; j + 1 < kSpeedCount; ++j) {
        if ((entry(j) + entry(j + 1)) / 2 > typed) {
            index = j;
            return true;
        }
    }
    index = kSpeedCount - 1;
    return true;
}

} // namespace

bool AutoDoppler::speedTextKmh(QString& text, int index)
{
    if (!validIndex(index))
        return false;
    text = QString::number(CATDPMemProxy::speedOfIndex(index));
    return true;
}

bool AutoDoppler::speedTextMs(QString& text, int index)
{
    if (!validIndex(index))
        return false;
    text = QString::asprintf("%1.2f", hundredthsMs(index) * 0.01);
    return true;
}

bool AutoDoppler::speedTextMph(QString& text, int index)
{
    if (!validIndex(index))
        return false;
    text = QString::asprintf("%1.1f", tenthsMph(index) * 0.1);
    return true;
}

bool AutoDoppler::speedValueKmh(QString& text, int& index)
{
    return indexOfSpeed(text, index, &kmhEntry);
}

bool AutoDoppler::speedValueMs(QString& text, int& index)
{
    return indexOfSpeed(text, index, &msEntry);
}

bool AutoDoppler::speedValueMph(QString& text, int& index)
{
    return indexOfSpeed(text, index, &mphEntry);
}
