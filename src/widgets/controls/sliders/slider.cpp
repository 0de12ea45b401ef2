/*
 * Implements a Qt 3-style slider on top of RangeControl, which holds the value. The valueChange
 * and rangeChange hooks move the handle (m_handlePos) to positionFromValue(value()), while
 * m_sliderValue holds the value shown by the handle, which can run ahead of value() during an
 * untracked drag. A press sets kDragging, moves go through moveSlider, and a release calls
 * finishDrag, which commits releasedValue() and returns to kIdle. Keys step the range control, and
 * the wheel adds notches through the family's accumulator.
 */
#include "widgets/controls/sliders/slider.h"

#include "widgets/wheel_accumulator.h"

#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

Q_LOGGING_CATEGORY(lcSlider, "calvan.widgets.slider")

CSlider::CSlider(int minValue, int maxValue, int pageStep, int value, Qt::Orientation orientation, QWidget* parent,
                 const char* name)
    : QWidget(parent)
    , RangeControl(minValue, maxValue, 1, pageStep, value)
    , m_orientation(orientation)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setFocusPolicy(Qt::ClickFocus);
    // Starting equal to value() means the first valueChange moves the handle only if the value
    // really changed.
    m_sliderValue = this->value();
    if (orientation == Qt::Vertical) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // setSizePolicy sets WA_WState_OwnSizePolicy, so it is cleared again to mark the policy as the
    // default, which setOrientation may transpose; a policy set later by the user is kept.
    setAttribute(Qt::WA_WState_OwnSizePolicy, false);
}

CSlider::~CSlider() = default;

WheelAccumulator& CSlider::wheelAccumulator()
{
    static WheelAccumulator accumulator;
    return accumulator;
}

void CSlider::setOrientation(Qt::Orientation orientation)
{
    if (orientation == m_orientation) {
        return;
    }
    m_orientation = orientation;
    if (!testAttribute(Qt::WA_WState_OwnSizePolicy)) {
        QSizePolicy policy = sizePolicy();
        policy.transpose();
        setSizePolicy(policy);
        setAttribute(Qt::WA_WState_OwnSizePolicy, false);
    }
    placeHandle();
    update();
}

void CSlider::setTickmarks(int setting)
{
    m_tickmarks = setting;
    update();
}

void CSlider::setTickInterval(int interval)
{
    // Negative intervals become 0.
    m_tickInterval = std::max(0, interval);
    update();
}

QRect CSlider::sliderRect() const
{
    const int length = style()->pixelMetric(QStyle::PM_SliderLength, nullptr, this);
    // The handle spans the whole thickness; only its length comes from the style.
    return m_orientation == Qt::Vertical ? QRect(0, m_handlePos, width(), length)
                                         : QRect(m_handlePos, 0, length, height());
}

int CSlider::sliderLength() const
{
    const QRect handle = sliderRect();
    return m_orientation == Qt::Vertical ? handle.height() : handle.width();
}

int CSlider::sliderThickness() const
{
    const QRect handle = sliderRect();
    return m_orientation == Qt::Vertical ? handle.width() : handle.height();
}

int CSlider::availableLength() const
{
    return (m_orientation == Qt::Vertical ? height() : width()) - sliderLength();
}

int CSlider::positionFromValue(int value) const
{
    return RangeControl::positionFromValue(value, availableLength());
}

int CSlider::valueFromPosition(int position) const
{
    return RangeControl::valueFromPosition(position, availableLength());
}

void CSlider::setValue(int value)
{
    RangeControl::setValue(value);
}

int CSlider::along(const QPoint& point) const
{
    return m_orientation == Qt::Vertical ? point.y() : point.x();
}

void CSlider::valueChange()
{
    // During a tracking drag moveSlider has already set m_sliderValue, so the handle is not
    // snapped back here; valueChanged is emitted in every case.
    if (value() != m_sliderValue) {
        moveHandle(positionFromValue(value()));
        m_sliderValue = value();
    }
    emit valueChanged(value());
}

void CSlider::rangeChange()
{
    const int pos = positionFromValue(value());
    if (pos != m_handlePos) {
        moveHandle(pos);
    }
}

void CSlider::placeHandle()
{
    moveHandle(positionFromValue(value()));
}

void CSlider::moveHandle(int pos)
{
    if (pos == m_handlePos) {
        return;
    }
    // Taken before the move, so both the old and the new handle area are repainted.
    const QRect before = sliderRect();
    m_handlePos = pos;
    updateHandleArea(before);
}

// Only the old and the new handle area are repainted.
void CSlider::updateHandleArea(const QRect& before)
{
    update(before.united(sliderRect()));
}

void CSlider::moveSlider(int pos)
{
    // The inner max keeps the upper bound from going negative when the widget is shorter than the
    // handle.
    pos = std::clamp(pos, 0, std::max(0, availableLength()));
    const int newValue = valueFromPosition(pos);
    if (style()->styleHint(QStyle::SH_Slider_SnapToValue, nullptr, this) != 0) {
        pos = positionFromValue(newValue);
    }
    moveHandle(pos);
    if (newValue != m_sliderValue) {
        m_sliderValue = newValue;
        // sliderMoved fires only when the dragged value changes; without tracking, value() waits
        // for the release.
        emit sliderMoved(newValue);
    }
    if (m_tracking && m_sliderValue != value()) {
        setValue(m_sliderValue);
    }
}

void CSlider::finishDrag()
{
    if (m_repeatTimer != nullptr) {
        m_repeatTimer->stop();
        m_repeatTimer->disconnect();
    }
    if (m_state == kDragging) {
        // The drag is committed with releasedValue(), which subclasses may override.
        setValue(releasedValue());
        emit sliderReleased();
    } else if (m_state != kIdle) {
        // Any state other than idle or dragging is logged and reset.
        const QString name = objectName().isEmpty() ? QStringLiteral("unnamed") : objectName();
        qCWarning(lcSlider, "CSlider: (%s) in wrong state", qPrintable(name));
    }
    m_state = kIdle;
}

void CSlider::mousePressEvent(QMouseEvent* event)
{
    // A drag still open, for instance after a lost release, is finished before a new press starts.
    if (m_state != kIdle) {
        finishDrag();
    }
    m_pressValue = m_sliderValue;
    if (event->button() == Qt::RightButton) {
        return;
    }
    ++m_pressCount;
    emit alternativeDisplayBegin();
    // Re-announces the current value right after alternativeDisplayBegin, so a label switching
    // display receives it.
    valueChange();
    const int coordinate = along(event->position().toPoint());
    if (sliderRect().contains(event->position().toPoint())) {
        m_state = kDragging;
        // The grab point is kept: with the handle at 30 and a press at 36 the offset is 6, so a
        // move to 50 calls moveSlider(44).
        m_clickOffset = coordinate - m_handlePos;
        emit sliderPressed();
    } else if (event->button() == Qt::MiddleButton) {
        // A middle press centres the handle on the pointer and then drags from its middle.
        moveSlider(coordinate - sliderLength() / 2);
        m_state = kDragging;
        m_clickOffset = sliderLength() / 2;
    }
    update(sliderRect());
}

void CSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_state == kDragging) {
        moveSlider(along(event->position().toPoint()) - m_clickOffset);
    }
}

void CSlider::mouseReleaseEvent(QMouseEvent* event)
{
    (void)event;
    finishDrag();
    emit alternativeDisplayEnd();
    --m_pressCount;
    update(sliderRect());
}

void CSlider::keyPressEvent(QKeyEvent* event)
{
    // With the sloppy style hint the arrow keys of either axis step the slider.
    const bool sloppy = style()->styleHint(QStyle::SH_Slider_SloppyKeyEvents, nullptr, this) != 0;
    const bool vertical = m_orientation == Qt::Vertical;
    const bool upRaises = upRaisesValue();
    switch (event->key()) {
    case Qt::Key_Home:
        setValue(minValue());
        return;
    case Qt::Key_End:
        setValue(maxValue());
        return;
    case Qt::Key_PageUp:
        upRaises ? addPage() : subtractPage();
        return;
    case Qt::Key_PageDown:
        upRaises ? subtractPage() : addPage();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (vertical || sloppy) {
            (event->key() == Qt::Key_Up) == upRaises ? addLine() : subtractLine();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!vertical || sloppy) {
            event->key() == Qt::Key_Right ? addLine() : subtractLine();
            return;
        }
        break;
    default:
        break;
    }
    // Unhandled keys are ignored so they reach the parent.
    event->ignore();
}

// A turn across the travel counts only over the control; parts of a notch from high-resolution
// wheels add up.
void CSlider::wheelEvent(QWheelEvent* event)
{
    Qt::Orientation turned = Qt::Vertical;
    const int delta = WheelAccumulator::eventDelta(*event, &turned);
    if (turned != m_orientation && !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    // The accumulator returns whole steps; the sign of wheelUnitsPerNotch sets the direction, and
    // no complete notch yet means the event is passed on.
    const int steps = familyWheelAccumulator().add(this, delta, wheelUnitsPerNotch());
    if (steps == 0) {
        event->ignore();
        return;
    }
    // Widened and clamped so a step near the int limits cannot overflow.
    const long long target = std::clamp<long long>(static_cast<long long>(value()) + steps, INT_MIN, INT_MAX);
    setValue(static_cast<int>(target));
    event->accept();
}

void CSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize changes the travel, so the handle is placed again from the value.
    placeHandle();
}
