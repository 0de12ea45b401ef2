/*
 * Turns the value of a bound field into centred text and draws it onto a cached face that
 * paintEvent only blits. On each value change the text comes from either the memory API's value
 * table or the field's format, divisor and unit. paintValueText keeps the inputs of the last face
 * in m_face and skips the redraw when none of them changed and an erase pixmap exists, so resize,
 * focus, font, palette, range and binding triggers stay cheap. Binding deliveries go through the
 * field's helpers in order: accept, load range and value, set it, then finish a forced refresh.
 * Drags are relative to the press: mousePressEvent stores the press value, x and a vertical offset
 * that valueFromPoint reads until release.
 */
#include "widgets/controls/sliders/text_slider.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/controls/bound_control.h"
#include "widgets/controls/value_text_fit.h"
#include "widgets/opaque_face.h"
#include "widgets/wheel_accumulator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

int saturateTextSliderValue(long long value)
{
    // Clamps a 64-bit sum into int range, so value plus wheel steps or press value plus scaled
    // drag steps cannot wrap; INT_MAX plus 3 stays INT_MAX.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

CTextSlider::CTextSlider(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CValueField(parent, name, flags)
{
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CTextSlider::~CTextSlider()
{
    detach();
}

WheelAccumulator& CTextSlider::wheelAccumulator()
{
    // A function-local static, created on the first call and shared by every text slider; add is
    // given the slider together with each event.
    static WheelAccumulator accumulator;
    return accumulator;
}

// ---- Value and text ----------------------------------------------------------------------------------

void CTextSlider::valueChange()
{
    // Whichever publication comes first satisfies a forced refresh; finishForcedRefresh only
    // publishes while the flag is still set.
    clearForcedRefresh();
    int shown = value();
    // When writeEdit answers true, the text and the signal use the value read back from the memory
    // API for this element, parameter and channel, not the local value.
    if (BoundControl::writeEdit(*this, shown)) {
        shown = memoryAPI()->getValue(elementIndex(), parameter(), channel());
    }
    if (useTableId()) {
        if (TMemAPIBasic* api = memoryAPI()) {
            QString text;
            QPixmap picture;
            // The returned picture is discarded; without an API the previous text stays.
            api->formatValue(channel() + segmentOffset(), tableId(), text, picture, shown, 0);
            m_valueText = text;
        }
    } else {
        // Example: 125 with divisor 10, format "%0.1f" and unit "ms" gives 12.5ms; with rangeDiv 0
        // or less, 480 samples at 48 kHz give 10.0ms.
        m_valueText = format().format(shown / divisor()) + valueLabel();
    }
    paintValueText();
    // The signal carries the shown value, which differs from value() when it was read back.
    emit valueChanged(shown);
}

void CTextSlider::rangeChange()
{
    paintValueText();
}

// The text is renewed with the next value; only a new divisor shows at once.
void CTextSlider::textSettingChanged(ETextSetting setting)
{
    if (setting == ETextSetting::RangeDivisor) {
        paintValueText();
    }
}

void CTextSlider::paintValueText()
{
    const QPixmap under = parentBackground();
    // The background enters the key by its cache key, 0 when there is none; a new device pixel
    // ratio also forces a new face.
    FaceSource source{under.isNull() ? 0 : under.cacheKey(), m_valueText, size(), font(), palette().cacheKey(),
                      devicePixelRatioF()};
    // Skipping also needs an existing erase pixmap, so a face is built at least once.
    if (source == m_face && !erasePixmap().isNull()) {
        return;
    }
    m_face = std::move(source);
    QPixmap face = composeBase();
    {
        QPainter painter(&face);
        // The window colour is filled only when no parent background shows through.
        if (parentBackground().isNull()) {
            painter.fillRect(rect(), palette().window());
        }
        painter.setPen(palette().windowText().color());
        painter.setFont(font());
        // The drawn string is what ValueTextFit::fitted returns for the widget width; valueText()
        // still answers the unfitted m_valueText.
        painter.drawText(rect(), Qt::AlignCenter, ValueTextFit::fitted(m_valueText, painter.fontMetrics(), width()));
    }
    setErasePixmap(face);
}

void CTextSlider::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    // Only the cached face is drawn; new text reaches the screen through paintValueText.
    OpaqueFace::paintBackground(*this, *this, painter);
}

void CTextSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // size() is part of the face key, so a resize always builds a new face.
    paintValueText();
}

// A new font or new colours show at once.
void CTextSlider::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        paintValueText();
    }
}

void CTextSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Focus is not part of the face key, so this keeps the cached face unless another input
    // changed.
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
    if (attachBound()) {
        // attachBound already published the value; this paints once more, and only when bound.
        paintValueText();
    }
}

void CTextSlider::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    // Deliveries off the user-interface thread and deliveries to inactive or unbound controls are
    // dropped here.
    if (!acceptsDelivery()) {
        return;
    }
    // The bound limits become the range before the value is set against it.
    const int loaded = loadBoundValue(data, operation);
    // A refresh sets the value under the re-entrancy guard; other operations set it unguarded.
    if (operation == procRefresh) {
        ReentrancyGuard guard(*this);
        setValue(loaded);
    } else {
        setValue(loaded);
    }
    // After reloadMemoryAPIValues this publishes once more, unless a publication during setValue
    // already cleared the flag.
    finishForcedRefresh();
    paintValueText();
}

// ---- Wheel ----------------------------------------------------------------------------------------------

// One unit per notch whatever the steps; parts of a notch from high-resolution wheels add up.
void CTextSlider::wheelEvent(QWheelEvent* event)
{
    const int steps = wheelAccumulator().add(this, *event, 1);
    if (steps != 0) {
        // Wheel steps go straight to setValue, bypassing the field's key steps and sample
        // stepping; the sum is taken in 64 bits and then saturated.
        setValue(saturateTextSliderValue(static_cast<long long>(value()) + steps));
    }
    // Accepted even when no full step has built up, so partial notches do not pass to the parent.
    event->accept();
}

// ---- Dragging --------------------------------------------------------------------------------------------

int CTextSlider::valueFromPoint(const QPoint& point) const
{
    // At the press point the numerator is 0; press at y 30 and move to y 20 gives 10 pixels, / 2 =
    // 5 steps up. Division truncates, so 1 pixel gives 0.
    const long long steps = (height() / 2 - m_verticalReference - point.y()) / kPixelsPerStep;
    // The span is taken in 64 bits so that maxValue minus minValue cannot overflow.
    const long long range = static_cast<long long>(maxValue()) - minValue();
    // Example: range 0..2000, width 90, press at x 20 (left third) gives factor 100, so 5 steps
    // add 500 to the press value before bound.
    return bound(saturateTextSliderValue(m_pressValue + steps * dragStepFactor(range, m_pressX)));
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
    // This offset makes valueFromPoint give zero steps at the press point, so the press itself
    // sets the bounded press value.
    m_verticalReference = height() / 2 - point.y();
    setValue(valueFromPoint(point));
    emit dialPressed();
}

void CTextSlider::mouseMoveEvent(QMouseEvent* event)
{
    // Without tracking, moves leave the value alone and the release alone sets it.
    if (!m_pressed || !tracking() || (event->buttons() & Qt::LeftButton) == 0) {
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
