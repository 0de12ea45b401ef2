/*
 * Draws a column of send-level bars and turns mouse input into changes of them. Each bar is a
 * CAuxChild child holding its own level, limits and on/pre state. The column derives the bars'
 * addresses from a template, places them in layout, and paints each bar's state picture clipped to
 * the width its level gives. A press on a bar starts a drag whose pointer x becomes the level
 * through valueFromX and setValue, which calls back valueChange. A press left of a bar waits for
 * the release, which then toggles the bar's switch notifier; m_pressed and m_zone carry the press
 * between mouse events.
 */
#include "widgets/controls/routing/composite_aux.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "widgets/controls/routing/aux_child.h"
#include "widgets/opaque_face.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CCompositeAux::CCompositeAux(QWidget* parent, const char* name)
    : CCompositeControl(parent, name)
{
}

// The bars go first, while the composite they redraw is still whole.
CCompositeAux::~CCompositeAux()
{
    // m_pressed is cleared before the bars it may point to are deleted.
    m_pressed = nullptr;
    qDeleteAll(bars());
}

QList<CAuxChild*> CCompositeAux::bars() const
{
    return findChildren<CAuxChild*>(QString(), Qt::FindDirectChildrenOnly);
}

void CCompositeAux::setNamedAddress(const QString& address)
{
    if (address == namedAddress()) {
        return;
    }
    const QObjectList& objects = children();
    // The number comes from the child's position among all children, not among bars. With
    // childIndexStart 1, the first child gets "%1" replaced by "1" and the third by "3".
    for (qsizetype i = objects.size() - 1; i >= 0; --i) {
        auto* bar = qobject_cast<CAuxChild*>(objects[i]);
        if (bar == nullptr) {
            continue;
        }
        const int number = int(i) + m_childIndexStart;
        bar->setNamedAddress(QString(address).replace(QStringLiteral("%1"), QString::number(number)));
        bar->switchNotifier()->setNamedAddress(
            QString(m_altNamedAddress).replace(QStringLiteral("%1"), QString::number(number)));
    }
    // The column's own address always takes "1", whatever childIndexStart is.
    storeOwnAddress(QString(address).replace(QStringLiteral("%1"), QStringLiteral("1")));
}

void CCompositeAux::applyConnection(int index)
{
    (void)index;
    const QList<CAuxChild*> all = bars();
    // The index is ignored; the last bar's binding decides whether the column shows.
    showForLastPart(all.isEmpty() ? nullptr : all.last());
}

void CCompositeAux::setPicture(EStatePicture which, const QPixmap& picture)
{
    m_pictures[size_t(which)] = picture;
    // Each picture relays out, though only thumbImage gives the bar size.
    layout();
}

void CCompositeAux::setThumbImage(const QPixmap& picture)
{
    setPicture(kOnPostFader, picture);
}

void CCompositeAux::setOffPreFader(const QPixmap& picture)
{
    setPicture(kOffPreFader, picture);
}

void CCompositeAux::setOnPreFader(const QPixmap& picture)
{
    setPicture(kOnPreFader, picture);
}

void CCompositeAux::setOffPostFader(const QPixmap& picture)
{
    setPicture(kOffPostFader, picture);
}

void CCompositeAux::setNumChildren(int count)
{
    if (count == m_numChildren) {
        return;
    }
    m_pressed = nullptr;
    qDeleteAll(bars());
    // Negative counts give zero bars.
    m_numChildren = std::max(0, count);
    for (int i = 0; i < m_numChildren; ++i) {
        new CAuxChild(this);
    }
    layout();
}

void CCompositeAux::setHeaderSpace(int space)
{
    if (space != m_headerSpace) {
        m_headerSpace = space;
        layout();
    }
}

void CCompositeAux::setSeparation(int separation)
{
    if (separation != m_separation && separation >= 0) {
        m_separation = separation;
        layout();
    }
}

void CCompositeAux::setChildIndexStart(int start)
{
    if (start != m_childIndexStart && start > 0) {
        m_childIndexStart = start;
    }
}

void CCompositeAux::layout()
{
    // Every bar takes the size of the on-after-fader picture. With headerSpace 0 and separation 8
    // the bars start at y 0, 8, 16 and 24, then at 35 for the fifth, after the extra 3.
    const QSize size = thumbImage().deviceIndependentSize().toSize();
    int y = m_headerSpace;
    int placed = 0;
    for (CAuxChild* bar : bars()) {
        bar->setBarRect(QRect(QPoint(kLeftOffset, y), size));
        ++placed;
        if (placed % 4 == 0) {
            y += 3;
        }
        y += m_separation;
    }
    update();
}

void CCompositeAux::valueChange(int value)
{
    TMemAPIBasic* api = memoryAPI();
    if (m_pressed != nullptr && m_zone == 0 && api != nullptr) {
        QString text;
        QPixmap picture;
        // Text is formatted only while a level press is in progress. mousePressEvent sets
        // m_pressed before setValue, so the first value of a press is announced too.
        api->formatValue(channel() + segmentOffset(), m_tableId, text, picture, value, 0);
        emit textualValueChange(text);
    }
    update();
}

int CCompositeAux::barWidth(const CAuxChild& bar) const
{
    const int span = bar.maximum() - bar.minimum();
    // Equal limits would divide by zero; such a bar draws nothing.
    if (span == 0) {
        return 0;
    }
    const double fraction = double(bar.value() - bar.minimum()) / double(span);
    // Example: limits 0 to 100, level 50 and an 80-pixel picture give 40 pixels.
    return int(std::trunc(fraction * thumbImage().width()));
}

int CCompositeAux::valueFromX(const CAuxChild& bar, int x) const
{
    const int width = thumbImage().width();
    if (width <= 0) {
        return bar.minimum();
    }
    // Example: bar at x 10, picture 80 wide, limits 0 to 100. x 50 gives 50, and x 5 gives -6.25,
    // truncated to -6 and clamped to 0.
    const double value = bar.minimum()
                         + double(x - bar.barRect().left()) / double(width) * double(bar.maximum() - bar.minimum());
    const double truncated = std::trunc(value);
    return int(std::clamp(truncated, double(bar.minimum()), double(bar.maximum())));
}

QRect CCompositeAux::switchZone(const CAuxChild& bar) const
{
    // Reaches from x 0 to the bar's right edge, so it also covers the bar; hitTest checks the bar
    // rectangle first, so the bar keeps that overlap.
    return bar.barRect().adjusted(-kLeftOffset, -1, 0, 2);
}

CAuxChild* CCompositeAux::hitTest(const QPoint& point, int* zone) const
{
    *zone = 0;
    const QObjectList& objects = children();
    for (qsizetype k = 0; k < objects.size(); ++k) {
        auto* bar = qobject_cast<CAuxChild*>(objects[k]);
        if (bar == nullptr) {
            continue;
        }
        if (bar->barRect().adjusted(0, -1, 0, 2).contains(point)) {
            return bar;
        }
        if (switchZone(*bar).contains(point)) {
            *zone = int(k) + 1;
            return bar;
        }
    }
    return nullptr;
}

TMemProxy* CCompositeAux::proxyAt(QMouseEvent* event)
{
    // Also leaves the zone in m_zone: zone 0 gives the bar's level proxy, any other zone its
    // switch notifier.
    CAuxChild* bar = hitTest(event->position().toPoint(), &m_zone);
    if (bar == nullptr) {
        return nullptr;
    }
    return m_zone == 0 ? static_cast<TMemProxy*>(bar) : static_cast<TMemProxy*>(bar->switchNotifier());
}

void CCompositeAux::mousePressEvent(QMouseEvent* event)
{
    m_zone = 0;
    m_pressed = nullptr;
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = hitTest(event->position().toPoint(), &m_zone);
    // A switch-zone press only records the bar; the toggle waits for the release.
    if (m_pressed == nullptr || m_zone != 0) {
        return;
    }
    emit alternativeDisplayBegin();
    // With Shift or Control the press starts the alternative display but sets no level and starts
    // no drag; the release still ends the display.
    if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0) {
        return;
    }
    m_pressed->setValue(valueFromX(*m_pressed, event->position().toPoint().x()));
    m_pressed->setDragging(true);
    update();
}

void CCompositeAux::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed != nullptr && m_zone == 0 && m_pressed->isDragging()) {
        m_pressed->setValue(valueFromX(*m_pressed, event->position().toPoint().x()));
        update();
    }
}

// A switch-zone click toggles the send only when it is released inside the bar's zone.
void CCompositeAux::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed == nullptr) {
        return;
    }
    const QPoint point = event->position().toPoint();
    if (m_zone == 0) {
        if (m_pressed->isDragging()) {
            m_pressed->setValue(valueFromX(*m_pressed, point.x()));
            update();
            m_pressed->setDragging(false);
        }
        emit alternativeDisplayEnd();
    } else if (switchZone(*m_pressed).contains(point)) {
        CSimpleNotifier* on = m_pressed->switchNotifier();
        // Any nonzero switch value turns the send off; 0 turns it on.
        on->setValue(on->value() == 0 ? 1 : 0);
    }
    m_pressed = nullptr;
}

// The window's picture under the column (cached), then each bar's state picture up to its level.
// Everything drawn comes from what the bars last took; nothing is read from the memory here.
void CCompositeAux::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    OpaqueFace::paintBackground(*this, *this, painter);
    for (const CAuxChild* bar : bars()) {
        const int width = barWidth(*bar);
        const QPixmap& picture = statePicture(bar->shownState());
        if (width <= 0 || picture.isNull()) {
            continue;
        }
        const QPoint corner = bar->barRect().topLeft();
        // The clip keeps the picture to the bar's level width and the picture's own height.
        painter.setClipRect(QRect(corner, QSize(width, picture.deviceIndependentSize().toSize().height())));
        painter.drawPixmap(corner, picture);
    }
}
