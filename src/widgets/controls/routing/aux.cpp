/*
 * Implements the send-level bar. attach takes the range from the bound parameter and registers for
 * deferred delivery. process loads memory values into the range control. valueChange writes each
 * change through BoundControl, emits valueChanged and, during a drag, announces the formatted
 * value. The mouse handlers map x to a value across the widget's width, and paintEvent clips the
 * bar picture at the value's position over the cached parent background.
 */
#include "widgets/controls/routing/aux.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/controls/bound_control.h"
#include "widgets/opaque_face.h"

#include <QMouseEvent>
#include <QPainter>

CAux::CAux(QWidget* parent, const char* name)
    : QWidget(parent)
    , CachedBackground(this)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setNumDefaultKind(2);
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CAux::~CAux()
{
    detach();
}

int CAux::barWidth() const
{
    return positionFromValue(value(), width());
}

void CAux::setThumbImage(const QPixmap& picture)
{
    // Uses the picture's device-independent size, so a high-density picture does not enlarge the
    // widget.
    setFixedSize(picture.deviceIndependentSize().toSize());
    m_thumb = picture;
    updateGeometry();
}

void CAux::attach()
{
    if (!BoundControl::isBound(*this)) {
        return;
    }
    {
        // The range is set under the reentrancy guard, as a refresh value is in process.
        ReentrancyGuard guard(*this);
        TMemAPIBasic* api = memoryAPI();
        setRange(api->minimumValue(elementIndex(), parameter(), channel()),
                 api->maximumValue(elementIndex(), parameter(), channel()));
    }
    BoundControl::registerObserver(*this, TObserverProxy::kDeferredDelivery);
    update();
}

// Operations beyond set nominal leave the value as it is.
void CAux::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    // Calls off the user-interface thread are reposted by BoundControl and end here.
    if (BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this) || operation > procSetNominal) {
        return;
    }
    const int memoryValue = BoundControl::operationValue(*this, data, operation, BoundControl::kWithNominal);
    // Only a refresh is set under the guard. Defaults, nominal and restore pass as edits that
    // valueChange writes back.
    if (operation == procRefresh) {
        ReentrancyGuard guard(*this);
        setValue(memoryValue);
    } else {
        setValue(memoryValue);
    }
}

void CAux::valueChange()
{
    BoundControl::writeEdit(*this, value());
    emit valueChanged(value());
    // The flag is set by a left press and cleared at release, so text is announced only while
    // dragging.
    if (m_alternativeDisplay) {
        announceValue();
    }
    update();
}

void CAux::rangeChange()
{
    update();
}

void CAux::announceValue()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr) {
        return;
    }
    QString text;
    QPixmap picture;
    // The value is passed relative to the minimum; with a range of 10 to 100, a value of 25 is
    // formatted as 15.
    api->formatValue(segmentOffset() + channel(), m_tableId, text, picture, value() - minValue(), 0);
    // A picture wins over text, so only one of the two signals is emitted.
    if (!picture.isNull()) {
        emit pixmapValueChange(picture);
    } else {
        emit textualValueChange(text);
    }
}

void CAux::setValueFromX(int x)
{
    setValue(valueFromPosition(x, width()));
}

void CAux::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The press sets the value at once, so a click jumps the bar to the pointer.
    m_dragging = true;
    m_alternativeDisplay = true;
    emit alternativeDisplayBegin();
    setValueFromX(event->position().toPoint().x());
}

void CAux::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        setValueFromX(event->position().toPoint().x());
    }
}

// The final value is set after the alternative display ended, so it is not announced.
void CAux::mouseReleaseEvent(QMouseEvent* event)
{
    m_alternativeDisplay = false;
    // A release without a matching left press only clears the flag.
    if (!m_dragging) {
        return;
    }
    setValueFromX(event->position().toPoint().x());
    m_dragging = false;
    emit alternativeDisplayEnd();
}

// The window's picture under the bar (cached) and the bar picture up to the value's position.
void CAux::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    if (parentBackground().isNull()) {
        painter.fillRect(rect(), palette().window());
        OpaqueFace::setOpaque(*this, false);
    } else {
        OpaqueFace::paintParentBackground(*this, *this, painter);
    }
    // barWidth maps the value to pixels across the full width, and the clip shows that many
    // columns of the bar picture.
    const int bar = barWidth();
    if (bar > 0 && !m_thumb.isNull()) {
        painter.setClipRect(QRect(0, 0, bar, height()));
        painter.drawPixmap(0, 0, m_thumb);
    }
}
