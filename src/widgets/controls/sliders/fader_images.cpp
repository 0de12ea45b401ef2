/*
 * Draws a fader as one frame of a picture strip and converts between values and handle pixels
 * through the bound fader law. A value reaches a position through lawValue (flipValue, the memory
 * API's law, flipValue again), then RangeControl over availableLength, mirrored for vertical or
 * right-to-left travel; valueFromPosition undoes the mirror in rangeValueAt and then applies
 * lawInverse. A Shift drag begun on the handle bypasses CSlider's drag: fineStep builds
 * m_preciseValue, releasedValue hands it to CSlider's drag end, and keyReleaseEvent can end fine
 * mode and put the handle back under m_lastPointer. Moves and leave events also drive the
 * mouseEnter/mouseLeave hover signals.
 */
#include "widgets/controls/sliders/fader_images.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/qt3_keys.h"
#include "widgets/wheel_accumulator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

// m_sliderRange starts as the widget's rectangle at construction time; setSliderRange replaces it.
CFaderImages::CFaderImages(QWidget* parent, const char* name)
    : CFader(parent, name)
    , m_sliderRange(rect())
{
    setRange(0, 99);
    setValue(0);
    setFocusPolicy(Qt::ClickFocus);
}

CFaderImages::~CFaderImages() = default;

WheelAccumulator& CFaderImages::imageWheelAccumulator()
{
    // A function-local static, so every picture fader adds partial notches into this one
    // accumulator, apart from CSlider::wheelAccumulator.
    static WheelAccumulator accumulator;
    return accumulator;
}

// The group of Qt 3's codes with both bits 0x1000 and 0x20 set: the modifier keys (Shift 0x1020 to
// Alt 0x1023), the lock keys (Caps Lock, Num Lock, Scroll Lock) and the function keys (F1 0x1030 on).
bool CFaderImages::endsFineMode(int key)
{
    constexpr int kFineModeGroup = 0x1000 | 0x20;
    return (Qt3Keys::keyCode(key) & kFineModeGroup) == kFineModeGroup;
}

// ---- Geometry -----------------------------------------------------------------------------------------------

QRect CFaderImages::sliderRect() const
{
    // Without a strip, or with a zero-width handle area, the style's handle from CSlider is used
    // instead.
    if (thumbImage().isNull() || m_slider.width() == 0) {
        return CSlider::sliderRect();
    }
    // m_slider lies at the start of the travel and is shifted along the axis by the handle
    // position; with the default 12x16 area and a horizontal handle at 30 it covers x 30..41.
    return orientation() == Qt::Vertical ? m_slider.translated(0, handlePosition())
                                         : m_slider.translated(handlePosition(), 0);
}

int CFaderImages::availableLength() const
{
    // QRect's bottom() - top() is the height minus one, which the + 1 restores: a range 100 high
    // with a 16-pixel handle gives 99 - 16 + 1 = 84.
    const int extent = orientation() == Qt::Vertical ? m_sliderRange.bottom() - m_sliderRange.top()
                                                     : m_sliderRange.right() - m_sliderRange.left();
    return extent - sliderLength() + 1;
}

bool CFaderImages::mirroredTravel() const
{
    // Pixel 0 is at the top of a vertical fader, so its maximum must map to position 0;
    // right-to-left horizontal layouts mirror the same way.
    return orientation() == Qt::Vertical || layoutDirection() == Qt::RightToLeft;
}

int CFaderImages::lawValue(int value) const
{
    if (memoryAPI() == nullptr) {
        return value;
    }
    // The law works on memory values, so the value is flipped into memory form, mapped, and
    // flipped back; flipValue is its own inverse.
    return flipValue(memoryAPI()->faderValueToPosition(element(), parameter(), flipValue(value)));
}

int CFaderImages::lawInverse(int value) const
{
    if (memoryAPI() == nullptr) {
        return value;
    }
    return flipValue(memoryAPI()->faderPositionToValue(element(), parameter(), flipValue(value)));
}

int CFaderImages::positionFromValue(int value) const
{
    const int travel = availableLength();
    const int position = RangeControl::positionFromValue(lawValue(value), travel);
    // With travel 84, a law value at position 20 ends up at 64 when mirrored.
    return mirroredTravel() ? travel - position : position;
}

int CFaderImages::rangeValueAt(int position) const
{
    const int value = RangeControl::valueFromPosition(position, availableLength());
    if (!mirroredTravel()) {
        return value;
    }
    // The mirror is taken in value space in long long and clamped to int, so extreme ranges cannot
    // overflow; over 0..99 a raw value of 30 becomes 69.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(maxValue()) - value + minValue(), INT_MIN, INT_MAX));
}

int CFaderImages::valueFromPosition(int position) const
{
    // The reverse order of positionFromValue: undo the mirror first, then the law.
    return lawInverse(rangeValueAt(position));
}

int CFaderImages::frameCount() const
{
    // The logical size (pixmap pixels divided by the device pixel ratio) is compared with the
    // widget's logical size; integer division drops a partial last frame, so a 40x1000 strip on a
    // 40x50 horizontal fader gives 20 frames.
    const QSize strip = thumbImage().deviceIndependentSize().toSize();
    if (thumbImage().isNull()) {
        return 0;
    }
    if (orientation() == Qt::Horizontal) {
        return height() > 0 ? strip.height() / height() : 0;
    }
    return width() > 0 ? strip.width() / width() : 0;
}

int CFaderImages::frameOf(int value, int minimum, int maximum, int count)
{
    // Working in double keeps maximum - minimum from overflowing int.
    const double span = static_cast<double>(maximum) - minimum;
    if (span == 0 || count <= 0) {
        return 0;
    }
    // Truncation then clamping: over 0..99 with 20 frames, 50 gives 50 / 99 * 19 = 9.6, so frame
    // 9, 99 gives 19, and values outside the range clamp to the first or last frame.
    const double frame = std::trunc((static_cast<double>(value) - minimum) / span * (count - 1));
    return static_cast<int>(std::clamp(frame, 0.0, double(count - 1)));
}

// ---- Face ----------------------------------------------------------------------------------------------

int CFaderImages::currentFrame()
{
    // Stored so frame() reports what was last drawn.
    m_frame = frameOf(value(), minValue(), maxValue(), frameCount());
    return m_frame;
}

void CFaderImages::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    paintBackground(painter);
    // The background is painted even when there is no strip to draw a frame from.
    if (thumbImage().isNull() || frameCount() == 0) {
        return;
    }
    const int frame = currentFrame();
    // Subclasses may return -1 to leave the face empty.
    if (frame < 0) {
        return;
    }
    const qreal ratio = thumbImage().devicePixelRatio();
    // Horizontal faders stack frames downwards, so frame 3 of a 50-high widget starts at y 150.
    const QPointF origin = orientation() == Qt::Horizontal ? QPointF(0, height() * frame) : QPointF(width() * frame, 0);
    // The source rectangle is in pixmap pixels, hence the scaling of origin and size by the device
    // pixel ratio.
    painter.drawPixmap(QRectF(0, 0, width(), height()), thumbImage(),
                       QRectF(origin * ratio, QSizeF(width(), height()) * ratio));
}

void CFaderImages::valueChange()
{
    // repaint() draws at once, so the frame matches the value before any signal below is handled.
    repaint();
    if (announcesPoint()) {
        const int position = positionFromValue(value());
        // This is the QPoint overload declared here, not CSlider's sliderMoved(int); the other
        // coordinate is always 0.
        emit sliderMoved(orientation() == Qt::Horizontal ? QPoint(position, 0) : QPoint(0, position));
    }
    CFader::valueChange();
}

// ---- Pointer -------------------------------------------------------------------------------------------

void CFaderImages::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        // A new drag starts without the fine mode of an earlier one.
        m_fineMode = false;
        // The press coordinate, and for a press on the handle its distance from the handle's
        // start, let keyReleaseEvent put the handle back under the pointer later.
        m_anchor = along(point);
        m_pressedOnHandle = sliderRect().contains(point);
        if (m_pressedOnHandle) {
            m_pressOffset = m_anchor - handlePosition();
        }
    }
    // The base press still runs, so CSlider starts its usual drag as well.
    CSlider::mousePressEvent(event);
}

void CFaderImages::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_lastPointer = point;
    // Only Shift alone counts (Shift with Control drags normally), and only after a press on the
    // handle; the base move is then skipped, so the handle does not follow the pointer.
    if (event->modifiers() == Qt::ShiftModifier && m_pressedOnHandle) {
        fineStep(along(point));
    } else {
        CSlider::mouseMoveEvent(event);
    }
    // Hover is checked on every move, during a drag or not.
    followHover(point);
}

void CFaderImages::fineStep(int coordinate)
{
    // The first fine move starts from the current value, and m_preciseValue keeps the fraction so
    // quarter steps add up.
    if (!m_fineMode) {
        m_fineMode = true;
        m_anchor = coordinate;
        m_preciseValue = value();
    }
    const int travel = availableLength();
    // A quarter of one pixel's worth of value per move event, whatever the distance moved: over
    // 0..99 with travel 84 that is 99 / 84 * 0.25, about 0.29.
    const double step = travel > 0 ? (static_cast<double>(maxValue()) - minValue()) / travel * 0.25 : 0.0;
    // On a vertical fader the maximum is at the top, so a smaller y moves towards it.
    const bool towardsMaximum = orientation() == Qt::Horizontal ? coordinate > m_anchor : coordinate < m_anchor;
    if (coordinate != m_anchor) {
        m_preciseValue += towardsMaximum ? step : -step;
    }
    m_preciseValue = std::clamp(m_preciseValue, double(minValue()), double(maxValue()));
    // Only the truncated value is set; the remainder stays in m_preciseValue for the next step.
    setValue(static_cast<int>(std::trunc(m_preciseValue)));
    // Each move is compared with the one before, not with the press.
    m_anchor = coordinate;
}

int CFaderImages::releasedValue() const
{
    // In fine mode the handle did not follow the pointer, so the drag ends on the precise value
    // instead of the value at the handle position.
    if (m_fineMode) {
        return static_cast<int>(std::trunc(m_preciseValue));
    }
    return CFader::releasedValue();
}

void CFaderImages::followHover(const QPoint& point)
{
    // Hovering means the pointer is over the handle rectangle, not merely over the widget.
    const bool inside = sliderRect().contains(point);
    if (inside && !m_hovering) {
        m_hovering = true;
        emit mouseEnter();
    } else if (!inside && m_hovering) {
        m_hovering = false;
        emit mouseLeave();
    }
}

void CFaderImages::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Fine mode itself stays set until the next press or a releasing key.
        m_pressedOnHandle = false;
    }
    CSlider::mouseReleaseEvent(event);
}

void CFaderImages::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Accepted without calling the base handler, so double clicks do nothing here.
    event->accept();
}

void CFaderImages::leaveEvent(QEvent* event)
{
    if (hasMouseTracking() && m_hovering) {
        m_hovering = false;
        emit mouseLeave();
    }
    CFader::leaveEvent(event);
}

// ---- Keys and wheel -------------------------------------------------------------------------------------

void CFaderImages::keyReleaseEvent(QKeyEvent* event)
{
    // If the left button is still held on the handle, the value jumps to the last pointer position
    // less the press offset, so the handle returns to the grab point.
    if (endsFineMode(event->key()) && m_fineMode) {
        m_fineMode = false;
        if (m_pressedOnHandle) {
            setValue(valueFromPosition(along(m_lastPointer) - m_pressOffset));
        }
    }
    CFader::keyReleaseEvent(event);
}

WheelAccumulator& CFaderImages::familyWheelAccumulator() const
{
    return imageWheelAccumulator();
}
