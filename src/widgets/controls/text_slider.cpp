/*
 * A text slider built directly on QWidget and CachedBackground that keeps its own text settings,
 * binding, key steps, wheel and drag. Each value change builds the text from the memory API's
 * value table or from the format, divisor and unit. paintValueText then composes a new face on
 * every call, and paintEvent only blits that face. process loads the bound range, sets the value
 * and, after reloadMemoryAPIValues, publishes once more. Drags are relative to the press:
 * mousePressEvent stores the press value, x and a vertical offset that valueFromPoint reads until
 * release.
 */
#include "widgets/controls/text_slider.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/controls/bound_control.h"
#include "widgets/controls/sample_time_step.h"
#include "widgets/wheel_accumulator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace {

// 33 by 14 serves as both the preferred and the minimum size.
constexpr QSize kHintSize(33, 14);

int saturate(long long value)
{
    // Clamps 64-bit sums into int range before setValue or bound.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

CTextSlider::CTextSlider(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , CachedBackground(this)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    // Click focus only: the keys reach the slider once it has been clicked.
    setFocusPolicy(Qt::ClickFocus);
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CTextSlider::~CTextSlider()
{
    detach();
}

WheelAccumulator& CTextSlider::wheelAccumulator()
{
    // A function-local static shared by every text slider.
    static WheelAccumulator accumulator;
    return accumulator;
}

QSize CTextSlider::sizeHint() const
{
    return kHintSize;
}

QSize CTextSlider::minimumSizeHint() const
{
    return kHintSize;
}

// ---- Value and text ----------------------------------------------------------------------------------

double CTextSlider::divisor() const
{
    // A positive rangeDiv is used as is. Otherwise the value counts samples and is divided by the
    // frequency in kHz: 480 samples at 48 kHz read 10.0ms.
    if (m_rangeDiv > 0) {
        return m_rangeDiv;
    }
    const TMemAPIBasic* api = memoryAPI();
    const double kHz = api != nullptr ? api->samplingFrequency() : 1.0;
    // A missing API or a frequency of 0 or less gives 1, so the division never is by zero.
    return kHz > 0 ? kHz : 1.0;
}

void CTextSlider::valueChange()
{
    // Publishing settles a pending forced refresh, so process's forced publish runs only while the
    // flag is still set.
    m_forcedRefresh = false;
    int shown = value();
    // When writeEdit answers true, the text and the signal use the value read back from the memory
    // API.
    if (BoundControl::writeEdit(*this, shown)) {
        shown = memoryAPI()->getValue(elementIndex(), parameter(), channel());
    }
    if (m_useTableId) {
        if (TMemAPIBasic* api = memoryAPI()) {
            QString text;
            QPixmap picture;
            // The returned picture is discarded; without an API the previous text stays.
            api->formatValue(channel() + segmentOffset(), m_tableId, text, picture, shown, 0);
            m_valueText = text;
        }
    } else {
        // Example: 125 with divisor 10, "%0.1f" and "ms" gives 12.5ms.
        m_valueText = m_format.format(shown / divisor()) + m_valueLabel;
    }
    paintValueText();
    // Carries the shown value, which differs from value() when it was read back.
    emit valueChanged(shown);
}

void CTextSlider::rangeChange()
{
    paintValueText();
}

void CTextSlider::setValueLabel(const QString& label)
{
    // Stored only; the new unit shows with the next value change.
    m_valueLabel = label;
}

void CTextSlider::setFormatLabel(const QString& format)
{
    // The same text keeps the parsed format; a new format shows with the next value change.
    if (format != m_format.text()) {
        m_format = ValueFormat(format);
    }
}

void CTextSlider::setRangeDiv(int divisor)
{
    if (divisor == m_rangeDiv) {
        return;
    }
    m_rangeDiv = divisor;
    // Repaints at once, but the text stays built with the old divisor until the next value change.
    paintValueText();
}

void CTextSlider::paintValueText()
{
    // No cache check here, so each call composes and draws a new face.
    QPixmap face = composeBase();
    {
        QPainter painter(&face);
        if (parentBackground().isNull()) {
            painter.fillRect(rect(), palette().window());
        }
        painter.setPen(palette().windowText().color());
        painter.setFont(font());
        // Drawn unfitted, centred in the whole widget rect.
        painter.drawText(rect(), Qt::AlignCenter, m_valueText);
    }
    setErasePixmap(face);
}

void CTextSlider::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    // Only the cached face is drawn; new text arrives through paintValueText.
    paintBackground(painter);
}

void CTextSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    paintValueText();
}

void CTextSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    paintValueText();
}

void CTextSlider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    paintValueText();
}

// ---- Binding -------------------------------------------------------------------------------------------

void CTextSlider::attach()
{
    // An unbound slider registers nothing and publishes nothing.
    if (!BoundControl::isBound(*this)) {
        return;
    }
    {
        // The guard spans registration and the first publication; the extra paint runs after it is
        // released.
        ReentrancyGuard guard(*this);
        BoundControl::registerObserver(*this, TObserverProxy::kDeferredDelivery);
        valueChange();
    }
    paintValueText();
}

void CTextSlider::reloadMemoryAPIValues()
{
    m_forcedRefresh = true;
    // Set before process so that process publishes once more at its end; process is given null
    // data and procRefresh.
    process(nullptr, procRefresh, 0);
}

// The thread is tested first: off the user-interface thread only the memory API pointer is read.
void CTextSlider::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    // Short-circuits, so isActive and isBound run only when the delivery was not reposted.
    if (BoundControl::repostedOffThread(*this) || !isActive() || !BoundControl::isBound(*this)) {
        return;
    }
    {
        ReentrancyGuard guard(*this);
        int minimum = 0;
        int maximum = 0;
        // Both limits start at 0, so a call that writes neither leaves the range 0..0.
        BoundControl::limits(*this, &minimum, &maximum);
        setRange(minimum, maximum);
    }
    // The value is loaded after the new range is set.
    const int loaded = BoundControl::operationValue(*this, data, operation, BoundControl::kWithoutNominal);
    // A refresh sets the value under the guard; other operations set it unguarded.
    if (operation == procRefresh) {
        ReentrancyGuard guard(*this);
        setValue(loaded);
    } else {
        setValue(loaded);
    }
    // Publishes once more after a reload, unless a publication during setValue already cleared the
    // flag.
    if (m_forcedRefresh) {
        ReentrancyGuard guard(*this);
        valueChange();
    }
    paintValueText();
}

// ---- Steps, keys and wheel -------------------------------------------------------------------------------

bool CTextSlider::stepSamples(int tenths)
{
    // A positive rangeDiv means the value is not in samples, so the caller steps by plain units.
    if (m_rangeDiv > 0) {
        return false;
    }
    // Without an API nothing moves, yet true stops the plain-step fallback.
    if (TMemAPIBasic* api = memoryAPI()) {
        setValue(stepSampleTime(value(), tenths, api->samplingFrequency()));
    }
    return true;
}

void CTextSlider::stepBy(int delta)
{
    // Summed in 64 bits and clamped: INT_MAX plus 1 stays INT_MAX.
    setValue(saturate(static_cast<long long>(value()) + delta));
}

void CTextSlider::addLine()
{
    // With rangeDiv 0 a line step of 1 moves one tenth of a millisecond through stepSampleTime;
    // with rangeDiv 10 it adds 1.
    if (!stepSamples(lineStep())) {
        stepBy(lineStep());
    }
}

void CTextSlider::subtractLine()
{
    if (!stepSamples(-lineStep())) {
        stepBy(-lineStep());
    }
}

void CTextSlider::addPage()
{
    if (!stepSamples(pageStep())) {
        stepBy(pageStep());
    }
}

void CTextSlider::subtractPage()
{
    if (!stepSamples(-pageStep())) {
        stepBy(-pageStep());
    }
}

void CTextSlider::keyPressEvent(QKeyEvent* event)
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

// One unit per notch whatever the steps; parts of a notch from high-resolution wheels add up.
void CTextSlider::wheelEvent(QWheelEvent* event)
{
    const int steps = wheelAccumulator().add(this, *event, 1);
    if (steps != 0) {
        // Wheel steps are plain units even for sample values, because stepBy skips stepSamples.
        stepBy(steps);
    }
    // Accepted even without a full step, so partial notches do not pass to the parent.
    event->accept();
}

// ---- Dragging --------------------------------------------------------------------------------------------

int CTextSlider::valueFromPoint(const QPoint& point) const
{
    // At the press point the numerator is 0; moving 10 pixels up gives 5 steps, and 1 pixel
    // truncates to 0.
    const long long steps = (height() / 2 - m_verticalReference - point.y()) / kPixelsPerStep;
    // The span is taken in 64 bits so that maxValue minus minValue cannot overflow.
    const long long range = static_cast<long long>(maxValue()) - minValue();
    const int third = width() / 3;
    long long step = 1;
    // Example: range 0..2000, width 90: press x 20 gives 100, x 40 gives 10, x 70 gives 1. A range
    // of 100..999 splits at the middle instead.
    if (range >= 1000) {
        step = m_pressX < third ? 100 : (m_pressX < 2 * third ? 10 : 1);
    } else if (range >= 100) {
        step = m_pressX < width() / 2 ? 10 : 1;
    }
    // Saturated before bound, so a large factor cannot wrap.
    return bound(saturate(m_pressValue + steps * step));
}

void CTextSlider::mousePressEvent(QMouseEvent* event)
{
    // A second press during a drag is ignored, keeping the first press's value and reference.
    if (m_pressed) {
        return;
    }
    const QPoint point = event->position().toPoint();
    m_pressed = true;
    m_pressValue = value();
    m_pressX = point.x();
    // This offset makes the press point give zero steps, so the press itself sets the bounded
    // press value.
    m_verticalReference = height() / 2 - point.y();
    setValue(valueFromPoint(point));
    emit dialPressed();
}

void CTextSlider::mouseMoveEvent(QMouseEvent* event)
{
    // Without tracking, moves leave the value alone and the release alone sets it.
    if (!m_pressed || !m_tracking || (event->buttons() & Qt::LeftButton) == 0) {
        return;
    }
    setValue(valueFromPoint(event->position().toPoint()));
    emit dialMoved(value());
}

void CTextSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    // Cleared before setValue so the drag is already over when the value change runs.
    m_pressed = false;
    setValue(valueFromPoint(event->position().toPoint()));
    emit dialReleased();
}
