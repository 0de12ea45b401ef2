/*
 * Shows a centre-detent fader: values up to m_center use the lower half of the strip frames and of
 * the travel, values above it the upper half. tuneFrame picks the frame, and currentFrame turns
 * its -1 and -2 results into an empty face or the previously drawn frame through rememberFrame.
 * positionFromValue applies the fader law and maps each half separately with halfPosition;
 * valueFromPosition maps back with halfValue and applies lawInverse.
 */
#include "widgets/controls/sliders/fader_tune.h"

#include "widgets/range_control.h"

CFaderTune::CFaderTune(QWidget* parent, const char* name)
    : CFaderImages(parent, name)
{
    setOrientation(Qt::Horizontal);
}

CFaderTune::~CFaderTune() = default;

int CFaderTune::tuneFrame(int value, int minimum, int maximum, int centre, int count)
{
    const long long lower = static_cast<long long>(centre) - minimum;
    // With no values below the centre there is no lower half to map, so nothing is drawn.
    if (lower <= 0) {
        return -1;
    }
    const long long half = (count - 1) / 2;
    if (value >= 0 && value <= centre) {
        // Over min 0, centre 50 with 21 frames, half is 10 and value 25 gives 25 * 10 / 50 = frame
        // 5; the centre itself gives frame 10.
        return static_cast<int>((static_cast<long long>(value) - minimum) * half / lower);
    }
    if (value > centre && value <= maximum) {
        const long long upper = static_cast<long long>(maximum) - centre - 1;
        if (upper == 0) {
            return -1;
        }
        // With max 100 and centre 50, upper is 49: value 51 gives frame 10 and value 100 gives 49
        // * 10 / 49 + 10 = 20.
        return static_cast<int>((static_cast<long long>(value) - centre - 1) * half / upper + count / 2);
    }
    // Values outside both halves keep the frame drawn before.
    return -2;
}

int CFaderTune::currentFrame()
{
    const int frame = tuneFrame(value(), minValue(), maxValue(), m_center, frameCount());
    if (frame == -2) {
        return this->frame();
    }
    // An empty upper half resets the remembered frame to 0 and draws nothing.
    if (frame == -1 && value() > m_center) {
        rememberFrame(0);
        return -1;
    }
    if (frame >= 0) {
        rememberFrame(frame);
    }
    return frame;
}

int CFaderTune::halfPosition(int x, int range, int base) const
{
    const int half = availableLength() / 2;
    // Half the travel serves each side; values below the minimum, or a degenerate half, stay at
    // the half's start.
    if (half <= 0 || x < minValue() || range <= minValue()) {
        return base;
    }
    if (x > range) {
        return half + base;
    }
    return base + RangeControl::positionFromValue(x, half, minValue(), range);
}

int CFaderTune::halfValue(int x, int range, int base) const
{
    const int half = availableLength() / 2;
    if (half <= 0 || x <= 0) {
        return base;
    }
    if (x >= half) {
        return range + base;
    }
    return base + RangeControl::valueFromPosition(x, half, minValue(), range);
}

int CFaderTune::positionFromValue(int value) const
{
    const int shown = lawValue(value);
    const int frames = frameCount();
    if (shown >= 0 && shown <= m_center) {
        return halfPosition(shown, m_center, 0);
    }
    if (shown > m_center && shown <= maxValue()) {
        // The upper half counts from centre + 1, so the centre value itself belongs to the lower
        // half.
        return halfPosition(shown - m_center - 1, maxValue() - m_center - 1, frames / 2 + 1);
    }
    return shown;
}

int CFaderTune::valueFromPosition(int position) const
{
    const int split = frameCount() / 2;
    int value = position;
    if (position >= 0 && position <= split) {
        value = halfValue(position, m_center, 0);
    } else if (position > split && position < 2 * split) {
        value = halfValue(position - split - 1, maxValue() - m_center - 1, m_center + 1);
    }
    // The law is undone only after the half has been resolved, the reverse of positionFromValue.
    return lawInverse(value);
}
