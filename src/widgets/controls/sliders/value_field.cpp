/*
 * Holds what the text-showing bound controls share: fixed size hints, the three text settings, the
 * binding helpers and the key steps. Setters compare with the stored setting first, so
 * textSettingChanged is called only on a real change. A subclass's process uses the binding
 * helpers in order: acceptsDelivery, loadBoundValue, setValue, finishForcedRefresh.
 * reloadMemoryAPIValues sets the forced flag before calling process. Key and slot steps try
 * stepSamples first and otherwise take a saturated integer step shaped by stepTarget.
 */
#include "widgets/controls/sliders/value_field.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/controls/bound_control.h"
#include "widgets/controls/sample_time_step.h"

#include <QKeyEvent>

#include <algorithm>
#include <climits>

namespace {

// 33 by 14 serves as both the preferred and the minimum size.
constexpr QSize kHintSize(33, 14);

int saturateFieldValue(long long value)
{
    // Clamps the 64-bit step sum into int range before setValue.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

CValueField::CValueField(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , CachedBackground(this)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    // Click focus only: the keys reach the control once it has been clicked.
    setFocusPolicy(Qt::ClickFocus);
}

QSize CValueField::sizeHint() const
{
    return kHintSize;
}

QSize CValueField::minimumSizeHint() const
{
    return kHintSize;
}

// ---- Text settings ---------------------------------------------------------------------------------------

void CValueField::setValueLabel(const QString& label)
{
    // Equal text returns early, so re-setting the same label does not notify.
    if (label == m_valueLabel) {
        return;
    }
    m_valueLabel = label;
    textSettingChanged(ETextSetting::ValueLabel);
}

void CValueField::setFormatLabel(const QString& format)
{
    // Compared with the text as given, so re-setting the same invalid format is also a no-op.
    if (format == m_format.text()) {
        return;
    }
    // An invalid text falls back to the default format while formatLabel still returns the given
    // text.
    m_format = ValueFormat(format);
    textSettingChanged(ETextSetting::FormatLabel);
}

void CValueField::setRangeDiv(int divisor)
{
    if (divisor == m_rangeDiv) {
        return;
    }
    m_rangeDiv = divisor;
    textSettingChanged(ETextSetting::RangeDivisor);
}

double CValueField::divisor() const
{
    // A positive rangeDiv is used as is: 10 turns 125 into 12.5.
    if (m_rangeDiv > 0) {
        return m_rangeDiv;
    }
    const TMemAPIBasic* api = memoryAPI();
    // Without a memory API, or with a frequency of 0 or less, the divisor is 1, so the text never
    // divides by zero.
    const double kHz = api != nullptr ? api->samplingFrequency() : 1.0;
    return kHz > 0 ? kHz : 1.0;
}

int CValueField::dragStepFactor(long long span, int pressX) const
{
    // Example: width 90 gives thirds of 30, so x 10 gives 100, x 45 gives 10 and x 70 gives 1.
    // Below width 3 every x gives 1.
    if (span >= 1000) {
        const int third = width() / 3;
        return pressX < third ? 100 : (pressX < 2 * third ? 10 : 1);
    }
    if (span >= 100) {
        return pressX < width() / 2 ? 10 : 1;
    }
    return 1;
}

// ---- Binding -------------------------------------------------------------------------------------------

bool CValueField::attachBound()
{
    if (!BoundControl::isBound(*this)) {
        return false;
    }
    // The guard spans both registration and publication.
    ReentrancyGuard guard(*this);
    BoundControl::registerObserver(*this, TObserverProxy::kDeferredDelivery);
    publishValue();
    return true;
}

void CValueField::reloadMemoryAPIValues()
{
    // Set before process so that the finishForcedRefresh in the subclass's process publishes;
    // process is given null data and procRefresh.
    m_forcedRefresh = true;
    process(nullptr, procRefresh, 0);
}

// The thread is tested first: off the user-interface thread only the memory API pointer is read.
bool CValueField::acceptsDelivery()
{
    // Short-circuits, so isActive and isBound run only when the delivery was not reposted.
    return !BoundControl::repostedOffThread(*this) && isActive() && BoundControl::isBound(*this);
}

int CValueField::loadBoundValue(const UINT8* data, int operation)
{
    {
        ReentrancyGuard guard(*this);
        int minimum = 0;
        int maximum = 0;
        // Both limits start at 0, so a call that writes neither leaves the range 0..0.
        BoundControl::limits(*this, &minimum, &maximum);
        setRange(minimum, maximum);
    }
    // The value is loaded after the range, outside the guard.
    return BoundControl::operationValue(*this, data, operation, BoundControl::kWithoutNominal);
}

void CValueField::finishForcedRefresh()
{
    if (m_forcedRefresh) {
        ReentrancyGuard guard(*this);
        publishValue();
    }
}

// ---- Steps and keys ------------------------------------------------------------------------------------

bool CValueField::stepSamples(int tenths)
{
    // A positive rangeDiv means the value is not in samples; the caller then steps by plain units.
    if (m_rangeDiv > 0) {
        return false;
    }
    // Without an API nothing moves, yet true is returned, so the caller does not fall back to a
    // plain step.
    if (TMemAPIBasic* api = memoryAPI()) {
        setValue(stepSampleTime(value(), tenths, api->samplingFrequency()));
    }
    return true;
}

long long CValueField::stepTarget(long long target, EStepDirection direction) const
{
    (void)direction;
    // The default passes the target through; only overrides use the direction.
    return target;
}

void CValueField::step(int delta, EStepDirection direction)
{
    if (!stepSamples(delta)) {
        // Summed in 64 bits, shaped by stepTarget, then clamped: INT_MAX plus a line step stays
        // INT_MAX.
        setValue(saturateFieldValue(stepTarget(static_cast<long long>(value()) + delta, direction)));
    }
}

void CValueField::addLine()
{
    step(lineStep(), EStepDirection::Up);
}

void CValueField::subtractLine()
{
    step(-lineStep(), EStepDirection::Down);
}

void CValueField::addPage()
{
    step(pageStep(), EStepDirection::Up);
}

void CValueField::subtractPage()
{
    step(-pageStep(), EStepDirection::Down);
}

void CValueField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        setValue(minValue());
        break;
    case Qt::Key_End:
        setValue(maxValue());
        break;
    case Qt::Key_Up:
        addLine();
        break;
    case Qt::Key_Down:
        subtractLine();
        break;
    case Qt::Key_PageUp:
        addPage();
        break;
    case Qt::Key_PageDown:
        subtractPage();
        break;
    default:
        // Ignored keys go on to the parent widget.
        event->ignore();
        break;
    }
}
