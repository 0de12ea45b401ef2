/*
 * Adds an off position to the high-precision dial. setValue and valueChange keep m_offPosition in
 * step with the value. The angle handling maps the off angle to offValue and widens tracking so a
 * drag can reach it. Steps pass from the end of the range into the off position and back, and the
 * image index follows the flag. An offValue outside the range is only shown and announced, never
 * set as the dial's value.
 */
#include "widgets/controls/dials/dial_switch.h"

#include "widgets/controls/dials/dial_image_index.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

double degreesToWrappedRadians(double degrees)
{
    return DialAngleTracker::wrapRadians(degrees * DialAngleTracker::kRadiansPerDegree);
}

} // namespace

CDialSwitch::CDialSwitch(QWidget* parent, const char* name)
    : CDialHighPrecision(parent, name)
{
    setMinValue(1);
    // The flag is read once the minimum is 1, so a dial whose value already equals offValue starts
    // in the off position.
    m_offPosition = value() == m_offValue;
}

CDialSwitch::~CDialSwitch() = default;

void CDialSwitch::showWithoutChange(int announced)
{
    if (!disableDblBuffering()) {
        updateErasePixmap();
    }
    update();
    emit valueChanged(announced);
}

void CDialSwitch::setValue(int value)
{
    // Out-of-range values on the off side become offValue: with offValue 0 and range 1..10,
    // setValue(-5) switches off, while setValue(15) goes on to the base class unchanged.
    if ((m_offValue <= minValue() && value < minValue()) || (m_offValue >= maxValue() && value > maxValue())) {
        value = m_offValue;
    }
    if (value == m_offValue) {
        // Already off: repeated refreshes that load offValue do nothing.
        if (m_offPosition) {
            return;
        }
        m_offPosition = true;
        // An offValue outside the range cannot be the dial's value, so the face is redrawn and
        // offValue announced while value() keeps the last range value.
        if (m_offValue < minValue() || m_offValue > maxValue()) {
            showWithoutChange(m_offValue);
            return;
        }
        CDialHighPrecision::setValue(value);
        return;
    }
    if (m_offPosition) {
        m_offPosition = false;
        // Leaving the off position for the value the dial still holds (an outside offValue leaves
        // value() there) is shown and announced directly, since the value itself does not change.
        if (value == this->value()) {
            showWithoutChange(value);
            return;
        }
    }
    CDialHighPrecision::setValue(value);
}

void CDialSwitch::valueChange()
{
    // The flag is set before the base hook redraws and publishes, so the image index and published
    // state already see the new position.
    m_offPosition = value() == m_offValue;
    CDialHighPrecision::valueChange();
}

// ---- Angles ----------------------------------------------------------------------------------------------

void CDialSwitch::trackingLimits(double minimumDegrees, double maximumDegrees, double* minimum, double* maximum) const
{
    CDialHighPrecision::trackingLimits(minimumDegrees, maximumDegrees, minimum, maximum);
    // The tracking limits reach out to the off angle on its side so that a drag can turn the dial
    // onto it.
    if (m_offDegree < minimumDegrees) {
        *minimum = degreesToWrappedRadians(m_offDegree);
    }
    if (maximumDegrees < m_offDegree) {
        *maximum = degreesToWrappedRadians(m_offDegree);
    }
}

double CDialSwitch::trackingStart(double minimumDegrees, double maximumDegrees) const
{
    if (m_offPosition) {
        return m_offDegree;
    }
    const double from = toDialAngle(minDegree());
    const double sweep = maximumDegrees - minimumDegrees;
    // With offValue at an end, one value of the range belongs to the off position, so the angles
    // spread over span - 1 steps: range 0..10 with offValue 0 puts value 1 at the start angle and
    // 10 at the end.
    const double rangeSteps = static_cast<double>(maxValue()) - minValue() - 1;
    const double offset = double(value()) - minValue();
    if (m_offValue == minValue()) {
        return rangeSteps == 0 ? from : from + sweep * (offset - 1) / rangeSteps;
    }
    if (m_offValue == maxValue()) {
        return rangeSteps == 0 ? from : from + sweep * offset / rangeSteps;
    }
    return CDialHighPrecision::trackingStart(minimumDegrees, maximumDegrees);
}

int CDialSwitch::rangeValueAt(double degrees) const
{
    const double from = toDialAngle(minDegree());
    const double sweep = toDialAngle(maxDegree()) - from;
    // share is the fraction of the sweep from minDegree; a zero sweep gives 0.
    const double share = sweep == 0 ? 0 : (degrees - from) / sweep;
    const double span = static_cast<double>(maxValue()) - minValue();
    double value = 0;
    // Mirrors trackingStart and rounds to the nearest value: range 0..10, offValue 0 and share 0.5
    // give 1 + trunc(9 * 0.5 + 0.5) = 6.
    if (m_offValue == minValue()) {
        value = minValue() + 1 + std::trunc(share * (span - 1) + 0.5);
    } else if (m_offValue == maxValue()) {
        value = minValue() + std::trunc(share * (span - 1) + 0.5);
    } else {
        value = minValue() + std::trunc(share * span + 0.5);
    }
    // The clamp keeps the cast within int for shares far outside 0..1.
    return static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

// The off angle is reached exactly when the rotation stops at it; the comparison allows for the
// rounding of the conversions between degrees and radians on the way.
int CDialSwitch::valueFromAngle(double degrees) const
{
    const bool atOff = sameAngle(degrees, m_offDegree);
    // While off, any angle beyond the range end on the off side keeps offValue; from inside the
    // range only the off angle itself switches off.
    if ((offBelow() && ((m_offPosition && degrees < minDegree()) || atOff))
        || (offAbove() && ((m_offPosition && degrees > maxDegree()) || atOff))) {
        return m_offValue;
    }
    return rangeValueAt(degrees);
}

int CDialSwitch::valueAtShiftRelease(double degrees) const
{
    // A release past the midpoint between the range end and the off angle snaps to off: minDegree
    // -120 and off angle -145 snap every angle below -132.5.
    if ((minDegree() > m_offDegree && degrees < (minDegree() + m_offDegree) / 2)
        || (maxDegree() < m_offDegree && degrees > (maxDegree() + m_offDegree) / 2)) {
        return m_offValue;
    }
    return rangeValueAt(degrees);
}

// ---- Steps -----------------------------------------------------------------------------------------------

void CDialSwitch::stepUp(bool page)
{
    // Stepping up reaches off from the top of the range when off lies above, or from maxValue - 1
    // when offValue is maxValue itself; from an off position below it enters at the first range
    // value that is not the off value.
    if ((offAbove() && switchValue() == maxValue()) || (m_offValue == maxValue() && switchValue() == maxValue() - 1)) {
        setValue(m_offValue);
    } else if (m_offPosition && offBelow()) {
        setValue(m_offValue == minValue() ? minValue() + 1 : minValue());
    } else {
        page ? CDialHighPrecision::addPage() : CDialHighPrecision::addLine();
    }
}

void CDialSwitch::stepDown(bool page)
{
    // The mirror of stepUp for the lower end.
    if ((offBelow() && switchValue() == minValue()) || (m_offValue == minValue() && switchValue() == minValue() + 1)) {
        setValue(m_offValue);
    } else if (m_offPosition && offAbove()) {
        setValue(m_offValue == maxValue() ? maxValue() - 1 : maxValue());
    } else {
        page ? CDialHighPrecision::subtractPage() : CDialHighPrecision::subtractLine();
    }
}

void CDialSwitch::addLine()
{
    stepUp(false);
}

void CDialSwitch::addPage()
{
    stepUp(true);
}

void CDialSwitch::subtractLine()
{
    stepDown(false);
}

void CDialSwitch::subtractPage()
{
    stepDown(true);
}

int CDialSwitch::currentImageIndex() const
{
    // Grid rows with imageLookup, else the loaded images.
    const int count = imageLookup() ? nSubImages() : int(images().size());
    return DialImageIndex::switchImage(value(), minValue(), maxValue(), count, m_minIndex, m_offPosition,
                                       m_offValue == minValue(), m_offValue == maxValue());
}
