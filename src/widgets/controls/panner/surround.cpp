/*
 * Implements the surround panner. The pictures set the widget's fixed size and the scale from
 * value units to pixels. Pointer drags and memory refreshes both put the new position at the front
 * of m_positions. updatePosition writes that pair to the memory unless the reentrancy guard is
 * held, and announces it while the widget is shown. attach and detach register and drop the
 * observers for the x and y parameters. process handles default, restore, store and refresh for
 * both parameters. The timer handler shortens the trail by one entry per tick, and paintEvent ORs
 * the puck at the front position and at each trail position.
 */
#include "widgets/controls/panner/surround.h"

#include "hostsdk/app_server.h"
#include "link/memapi/mem_api_basic.h"
#include "link/texts/param_value_record.h"

#include <QDataStream>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// Side of the square field used when there is no background picture or its size is not positive.
constexpr int kFallbackField = 16;
// A press stores this in m_trailDelay; the next trail tick only clears it and does not shorten the
// trail.
constexpr int kTrailDelay = 4;

// Negative x is left, zero is centre and positive is right.
QChar xPrefix(int x)
{
    return x < 0 ? QLatin1Char('L') : (x == 0 ? QLatin1Char('C') : QLatin1Char('R'));
}

// Negative y is front, matching pixelOfValue, which draws a negative y above the middle.
QChar yPrefix(int y)
{
    return y < 0 ? QLatin1Char('F') : (y == 0 ? QLatin1Char('C') : QLatin1Char('R'));
}

// An empty string for 0, so the centre prints as "C C".
QString magnitude(int value)
{
    return value == 0 ? QString() : QString::number(std::abs(value));
}

// value / scale truncated towards zero; 0 for a field without travel.
int pixelOffset(int value, int travel, double scale)
{
    // With a travel of 112 the scale is 127/112, so a value of 63 gives 63 * 112 / 127 = 55.56,
    // truncated to 55 pixels from the middle.
    return travel > 0 ? int(double(value) / scale) : 0;
}

} // namespace

// Opaque painting is declared because paintEvent covers the whole widget with the background
// colour or the background picture, whose size the widget takes. adjustGeometry gives the 16 x 16
// fallback size until pictures are set.
CSurround::CSurround(QWidget* parent, const char* name)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    adjustGeometry();
}

// Detached while the object is still a QObject, so that its hub connections go by name.
CSurround::~CSurround()
{
    detach();
}

// For an input channel the pair is fixed at parameters 5 and 6. For an effect it is the bound
// parameter and the next one.
int CSurround::xParameter() const
{
    return m_kind == InChSurr ? kSurroundX : parameter();
}

int CSurround::yParameter() const
{
    return m_kind == InChSurr ? kSurroundY : parameter() + 1;
}

void CSurround::setPixmapBgnd(const QPixmap& picture)
{
    m_imageBgnd = picture;
    adjustGeometry();
}

void CSurround::setPixmapMain(const QPixmap& picture)
{
    m_imageMain = picture;
    adjustGeometry();
}

void CSurround::setPixmapGhst(const QPixmap& picture)
{
    m_imageGhst = picture;
    adjustGeometry();
}

// Travel is the field minus the puck. With a 100 x 100 background and a 12 x 12 puck, travel is 88
// x 88 and the scale is 127/88, about 1.44 value units per pixel. An axis with zero travel keeps a
// scale of 1, so nothing is divided by zero.
void CSurround::adjustGeometry()
{
    QSize field = m_imageBgnd.isNull() ? QSize(kFallbackField, kFallbackField) : m_imageBgnd.size();
    const QSize puck = m_imageMain.isNull() ? QSize(1, 1) : m_imageMain.size();
    m_halfPuck = puck / 2;
    // This check runs after the half puck is taken, so an unusable background size changes only
    // the field.
    if (field.width() < 1 || field.height() < 1) {
        field = QSize(kFallbackField, kFallbackField);
    }
    // Travel can be zero or negative when the puck is as large as the field; valueOfPointer then
    // returns the centre.
    m_travel = field - puck;
    setFixedSize(field);
    m_scale = QPointF(m_travel.width() != 0 ? 127.0 / m_travel.width() : 1.0,
                      m_travel.height() != 0 ? 127.0 / m_travel.height() : 1.0);
    update();
    updateGeometry();
}

void CSurround::setGhosts(int count)
{
    if (count == m_maxGhosts || count < 1 || count > kMaxGhosts) {
        return;
    }
    m_maxGhosts = count;
    // The vector has count + 1 slots, the front for the current position and one for each trail
    // entry. Resizing it moves the current position back to the centre too.
    m_positions.assign(size_t(count) + 1, QPoint(0, 0));
    m_trailCount = 0;
}

void CSurround::setInterval(int milliseconds)
{
    m_interval = milliseconds;
}

// Value 0 places the puck's top-left corner at half the travel, which centres the puck in the
// field.
QPoint CSurround::pixelOfValue(const QPoint& value) const
{
    return QPoint(m_travel.width() / 2 + pixelOffset(value.x(), m_travel.width(), m_scale.x()),
                  m_travel.height() / 2 + pixelOffset(value.y(), m_travel.height(), m_scale.y()));
}

// The pointer is treated as the puck's centre. Half the puck is subtracted, the result is clamped
// into the travel, shifted so the middle is 0, then scaled. Example: travel 88, half puck 6,
// pointer x 94 gives 88, then 44 after the shift, then 44 * 127/88 = 63.5, which becomes 63.
QPoint CSurround::valueOfPointer(const QPoint& pointer) const
{
    if (m_imageMain.isNull() || m_travel.width() <= 0 || m_travel.height() <= 0) {
        return QPoint(0, 0);
    }
    const double px = std::clamp(pointer.x() - m_halfPuck.width(), 0, m_travel.width()) - m_travel.width() * 0.5;
    const double py = std::clamp(pointer.y() - m_halfPuck.height(), 0, m_travel.height()) - m_travel.height() * 0.5;
    // Float rounding or an odd travel could otherwise give 64 at an edge.
    return QPoint(std::clamp(int(m_scale.x() * px), -kLimit, kLimit), std::clamp(int(m_scale.y() * py), -kLimit, kLimit));
}

QString CSurround::positionText(const QPoint& value)
{
    return QStringLiteral("%1%2 %3%4")
        .arg(xPrefix(value.x()))
        .arg(magnitude(value.x()))
        .arg(yPrefix(value.y()))
        .arg(magnitude(value.y()));
}

void CSurround::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (!isValidAddress() || api == nullptr) {
        return;
    }
    {
        // While the guard is held, updatePosition writes nothing to the memory.
        ReentrancyGuard guard(*this);
        const int element = elementIndex();
        api->registerObserver(this, TMemAPIBasic::makeObserverKey(element, xParameter(), channel()), nullptr);
        api->registerObserver(this, TMemAPIBasic::makeObserverKey(element, yParameter(), channel()), nullptr);
    }
    update();
}

void CSurround::detach()
{
    TMemAPIBasic* api = memoryAPI();
    // Observers are removed only when the proxy is marked active, but the flag is cleared in every
    // case.
    if (isValidAddress() && isActive() && api != nullptr) {
        const int element = elementIndex();
        api->unregisterObserver(this, TMemAPIBasic::makeObserverKey(element, xParameter(), channel()));
        api->unregisterObserver(this, TMemAPIBasic::makeObserverKey(element, yParameter(), channel()));
    }
    setActive(false);
}

QPoint CSurround::memoryPosition() const
{
    const TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    const int x = api->getValue(element, xParameter(), channel());
    const int y = api->getValue(element, yParameter(), channel());
    // Input channels store front as a positive y, so y is negated to put front above the middle.
    // Effect values from 0 to 126 are shifted by 63, so 0 becomes -63 and 126 becomes 63.
    return m_kind == InChSurr ? QPoint(x, -y) : QPoint(x - kLimit, y - kLimit);
}

// Each parameter is written on its own, unlike a drag, which writes both together.
void CSurround::writeDefault(int parameterIndex)
{
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    api->setValue(element, parameterIndex, channel(), api->defaultValue(element, parameterIndex, channel()),
                  api->allMarks(), 1);
}

void CSurround::restoreFrom(QDataStream* stream, int parameterIndex)
{
    ParamValueRecord record;
    // A record that reads but belongs elsewhere is still consumed, so process must read x before
    // y, the order procStore writes them.
    if (record.read(stream) && record.matches(element(), parameterIndex)) {
        TMemAPIBasic* api = memoryAPI();
        api->setValue(elementIndex(), parameterIndex, channel(), record.value, api->allMarks(), 1);
    }
}

void CSurround::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    TMemAPIBasic* api = memoryAPI();
    if (!isValidAddress() || api == nullptr) {
        return;
    }
    // Off the user-interface thread the widget is not touched; the memory API posts the event to
    // be handled later.
    if (!isGuiThread()) {
        api->postObserverEvent(this);
        return;
    }
    // The data pointer is used as a stream only by the store and restore cases.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
    const ParamAddress address{element(), parameter(), channel(), area()};
    switch (operation) {
    case procSetDefault:
        writeDefault(xParameter());
        writeDefault(yParameter());
        break;
    case procRestore:
        if (stream != nullptr) {
            restoreFrom(stream, xParameter());
            restoreFrom(stream, yParameter());
        }
        break;
    case procStore:
        if (stream != nullptr) {
            // x is written first, then y, which is the order restoreFrom reads them back.
            for (const int parameterIndex : {xParameter(), yParameter()}) {
                ParamValueRecord record;
                record.fromProxy(address, api->getValue(elementIndex(), parameterIndex, channel()), stream, parameterIndex);
            }
        }
        break;
    // Any other operation, such as a refresh, reloads the position from memory. The guard stops
    // updatePosition from writing it back, but the new position is still announced while shown.
    default: {
        const QPoint shown = memoryPosition();
        if (shown != position()) {
            m_positions.front() = shown;
            ReentrancyGuard guard(*this);
            updatePosition();
        }
        break;
    }
    }
    update();
}

void CSurround::updatePosition()
{
    TMemAPIBasic* api = memoryAPI();
    if (reentrancy() == 0 && isValidAddress() && api != nullptr) {
        const QPoint value = position();
        // Converts back to memory values. Input channels negate y again; effects add 63, so
        // position (-63, 10) is written as 0 and 73.
        const QPoint written = m_kind == InChSurr ? QPoint(value.x(), -value.y()) : value + QPoint(kLimit, kLimit);
        api->setValuesTogether(elementIndex(), channel(), {{xParameter(), written.x()}, {yParameter(), written.y()}},
                               api->allMarks(), 1);
    }
    // A change made while hidden is announced when showEvent calls this under the guard.
    if (isVisible()) {
        emit textualPositionChange(positionText(position()));
        emit positionChange(position());
    }
}

// A pointer that maps to the current value writes and repaints nothing.
void CSurround::dragTo(const QPoint& pointer)
{
    const QPoint value = valueOfPointer(pointer);
    if (value != position()) {
        m_positions.front() = value;
        updatePosition();
        update();
    }
}

void CSurround::mousePressEvent(QMouseEvent* event)
{
    // A press during a drag, with another button, or with no puck picture is ignored.
    if (m_dragging || event->button() != Qt::LeftButton || m_imageMain.isNull()) {
        return;
    }
    // The rectangle grown by one pixel on each side decides whether the press grabs the puck; a
    // press elsewhere starts no drag.
    const QRect puck(pixelOfValue(position()), m_imageMain.size());
    m_dragging = puck.adjusted(-1, -1, 1, 1).contains(event->position().toPoint());
    // Set even when the press misses the puck.
    m_trailDelay = kTrailDelay;
}

void CSurround::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        dragTo(event->position().toPoint());
    }
}

// The release position is applied once more before the drag ends.
void CSurround::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging) {
        dragTo(event->position().toPoint());
        m_dragging = false;
    }
}

void CSurround::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ReentrancyGuard guard(*this);
    updatePosition();
}

void CSurround::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_trailTimer) {
        QWidget::timerEvent(event);
        return;
    }
    if (m_trailCount > 0 && m_trailDelay <= 0) {
        // Moves slots 2 to trailCount down by one, so slot 1 is dropped. With trailCount 3, slots
        // 2 and 3 move to 1 and 2 and the count becomes 2.
        std::copy(m_positions.begin() + 2, m_positions.begin() + 1 + m_trailCount, m_positions.begin() + 1);
        --m_trailCount;
        update();
        if (m_trailCount == 0) {
            killTimer(m_trailTimer);
            m_trailTimer = 0;
        }
    }
    // A press's delay therefore holds off a single tick.
    m_trailDelay = 0;
}

// The trail and the puck are drawn with OR over the background, as on the console's display. The
// widget's backing store is the off-screen picture, so nothing is allocated here.
void CSurround::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    if (m_imageBgnd.isNull()) {
        painter.fillRect(rect(), palette().color(backgroundRole()));
    } else {
        painter.drawPixmap(0, 0, m_imageBgnd);
    }
    if (!m_imageMain.isNull()) {
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        // Index 0 is the current position and the rest are the trail. The loop is also bounded by
        // the vector's size.
        for (int i = 0; i <= m_trailCount && i < int(m_positions.size()); ++i) {
            painter.drawPixmap(pixelOfValue(m_positions[size_t(i)]), m_imageMain);
        }
    }
}
