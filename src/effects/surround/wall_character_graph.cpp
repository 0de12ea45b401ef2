/*
 * Draws and drags the walls' characteristic figure. attach creates two notifiers on the unit's
 * level and length, and their changes call valueChange, which renders the figure into the back
 * buffer and, during a drag, repaints at once. Mouse presses hit-test the handle square around the
 * corner, moves add the pointer's displacement to the level and length and write both to memory,
 * and the release writes the last step. Hover and drag state choose which handle picture render
 * draws, and every state change renders again.
 */
#include "effects/surround/wall_character_graph.h"

#include "effects/surround/wall_character_geometry.h"
#include "hostsdk/app_server.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "link/texts/param_value_record.h"
#include "ui_support/utilities_pictures.h"

#include <QBitmap>
#include <QDataStream>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kWallEffectElement = 87;
constexpr int kLevelParameter = 26;  // kEffectParam11
constexpr int kLengthParameter = 27; // kEffectParam12
constexpr int kWallHandleSize = WallCharacterGeometry::kHandleSize;

} // namespace

CWallCharacterGraph::CWallCharacterGraph(QWidget* parent, const char* name)
    : QFrame(parent)
    , CachedBackground(this)
{
    setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Only the unit part of the address is set here; the channel comes from the proxy's binding.
    setNamedAddress(QStringLiteral("FEkEffect/"));
    // The handles are loaded before the first render, which draws them.
    loadHandles();
    render();
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CWallCharacterGraph::~CWallCharacterGraph()
{
    detach();
}

void CWallCharacterGraph::loadHandles()
{
    const QString directory = QStringLiteral("images/");
    const QPixmap strip = NS_Utilities::loadPixmap(QStringLiteral("rmer_hnd_wal.png"), &directory);
    if (strip.isNull()) {
        return;
    }
    // The strip holds the plain handle on top and the hover handle in the 9-pixel row below it.
    m_handle = strip.copy(0, 0, kWallHandleSize, kWallHandleSize);
    m_hoverHandle = strip.copy(0, kWallHandleSize, kWallHandleSize, kWallHandleSize);
    // Only the hover handle gets a mask, built from its corner colour, so its background is left
    // out when drawn.
    m_hoverHandle.setMask(m_hoverHandle.createHeuristicMask(true));
}

bool CWallCharacterGraph::hasValues() const
{
    return memoryAPI() != nullptr && isValidAddress();
}

int CWallCharacterGraph::readLevel() const
{
    return memoryAPI()->getValue(kWallEffectElement, kLevelParameter, channel());
}

int CWallCharacterGraph::readLength() const
{
    return memoryAPI()->getValue(kWallEffectElement, kLengthParameter, channel());
}

void CWallCharacterGraph::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || !isValidAddress()) {
        return;
    }
    // The earlier watchers are deleted first, so a re-bound graph does not keep reacting to its
    // old unit.
    qDeleteAll(m_watchers);
    m_watchers.clear();
    for (const char* address : {"FEkEffect/kEffectParam11", "FEkEffect/kEffectParam12"}) {
        m_watchers.append(createNotifier(api, this, QString::fromLatin1(address), channel(), SLOT(valueChange())));
    }
}

void CWallCharacterGraph::process(const UINT8* data, int operation, UInt32)
{
    // Only store operations on the GUI thread with bound values and a stream are handled;
    // everything else is ignored.
    if (operation != procStore || !isGuiThread() || !hasValues() || data == nullptr) {
        return;
    }
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
    // Records are built in watcher order, level first, then length, each from the watcher's
    // address and current value and the shared stream.
    for (CSimpleNotifier* watcher : std::as_const(m_watchers)) {
        ParamValueRecord record;
        record.fromProxy(ParamAddress{watcher->element(), watcher->parameter(), watcher->channel(), watcher->area()},
                         watcher->value(), stream, -1);
    }
}

void CWallCharacterGraph::valueChange()
{
    // mouseMoveEvent clears this flag around its two writes, so they do not render twice; it then
    // calls valueChange itself once.
    if (!m_redrawEnabled) {
        return;
    }
    render();
    if (m_redrawAtOnce) {
        repaint();
    }
}

void CWallCharacterGraph::render()
{
    QPixmap buffer = composeBase();
    if (hasValues()) {
        QPainter painter(&buffer);
        const int level = readLevel();
        const int length = readLength();
        const QPoint corner = WallCharacterGeometry::corner(level, length);
        painter.setPen(QColor(108, 13, 107));
        // Worked case: level 40, length 50 gives corner (57, 67); 40 × 2/3 + 50 = 76.7 is within
        // 101, so the slope ends on the floor at (83, 107). With level 90, length 60 the sum is
        // 120, so the slope is cut at the right border at (108, 78).
        painter.drawLine(QPoint(WallCharacterGeometry::kLeft, corner.y()), corner);
        painter.drawLine(corner, WallCharacterGeometry::slopeEnd(level, length));
        // The plain handle shows while dragging and the hover handle otherwise, but only while the
        // pointer is over the graph.
        const QPixmap& handle = m_dragging ? m_handle : m_hoverHandle;
        if (m_hover && !handle.isNull()) {
            painter.drawPixmap(WallCharacterGeometry::handleRect(level, length).topLeft(), handle);
        }
    }
    // The finished buffer becomes the erase picture, which paintEvent copies without drawing
    // anything itself.
    setErasePixmap(buffer);
}

void CWallCharacterGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
}

void CWallCharacterGraph::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    render();
}

void CWallCharacterGraph::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_dragging || !hasValues()) {
        return;
    }
    // The values are read fresh at the press, so the drag starts from what memory holds, not from
    // a stale earlier drag.
    m_level = readLevel();
    m_length = readLength();
    // For level 40, length 50 the square is (53, 63) to (61, 71), centred on the corner (57, 67);
    // a press outside it does nothing.
    if (!WallCharacterGeometry::handleRect(m_level, m_length).contains(event->position().toPoint())) {
        return;
    }
    m_dragging = true;
    m_pressPoint = event->position().toPoint();
    render();
}

void CWallCharacterGraph::applyDrag(QPoint pointer)
{
    // Moving up raises the level: a step from (57, 67) to (60, 62) adds 5 to the level and 3 to
    // the length.
    m_level += m_pressPoint.y() - pointer.y();
    m_length += pointer.x() - m_pressPoint.x();
    TMemAPIBasic* api = memoryAPI();
    api->setValue(kWallEffectElement, kLevelParameter, channel(), m_level, api->allMarks(), 1);
    api->setValue(kWallEffectElement, kLengthParameter, channel(), m_length, api->allMarks(), 1);
}

void CWallCharacterGraph::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton) || !hasValues()) {
        return;
    }
    const QPoint pointer = event->position().toPoint();
    m_redrawEnabled = false;
    applyDrag(pointer);
    m_redrawEnabled = true;
    m_redrawAtOnce = true;
    valueChange();
    m_redrawAtOnce = false;
    // The press point moves with each step, so the next step adds only the new displacement.
    m_pressPoint = pointer;
}

void CWallCharacterGraph::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        return;
    }
    if (hasValues()) {
        // The release point's displacement is written too, so the last bit of movement before
        // release is not lost.
        applyDrag(event->position().toPoint());
    }
    m_dragging = false;
    // Rendering after clearing the drag flag swaps back to the hover handle.
    render();
}

void CWallCharacterGraph::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    m_hover = true;
    // Entering shows the handle and leaving hides it; both re-render the buffer.
    render();
}

void CWallCharacterGraph::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    m_hover = false;
    render();
}
