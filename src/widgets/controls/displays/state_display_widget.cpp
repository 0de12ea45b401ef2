#include "widgets/controls/displays/state_display_widget.h"

#include "link/memapi/mem_api_basic.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/controls/bound_control.h"
#include "widgets/opaque_face.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

const QString StateDisplayWidget::kPlaceholder = QStringLiteral("tazmo.png");

StateDisplayWidget::StateDisplayWidget(QWidget* parent, const char* name)
    : QFrame(parent)
    , CachedBackground(this)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setNumDefaultKind(0);
    setUndoEnable(false);
    setFocusPolicy(Qt::ClickFocus);
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
StateDisplayWidget::~StateDisplayWidget()
{
    detach();
}

void StateDisplayWidget::setImageList(const QString& list)
{
    if (list == imageList()) {
        return;
    }
    m_names = list.split(QLatin1Char(';'));
    reload();
}

void StateDisplayWidget::setPathPrefix(const QString& prefix)
{
    if (prefix == m_pathPrefix) {
        return;
    }
    m_pathPrefix = prefix;
    reload();
}

// The prefix is kept for the forms but the pictures come from the image loader's own folder, as
// every window leaves the prefix empty.
void StateDisplayWidget::reload()
{
    m_pictures.fill(QPixmap());
    const int count = std::min<int>(int(m_names.size()), kLoadedNames);
    int firstMissing = count;
    for (int slot = 0; slot < count; ++slot) {
        m_pictures[size_t(slot)] = NS_Utilities::loadPixmap(m_names[slot]);
        if (m_pictures[size_t(slot)].isNull() && firstMissing == count) {
            firstMissing = slot;
        }
    }
    const QPixmap placeholder = NS_Utilities::loadPixmap(kPlaceholder);
    for (int slot = firstMissing; slot < kSlots; ++slot) {
        if (m_pictures[size_t(slot)].isNull()) {
            m_pictures[size_t(slot)] = placeholder;
        }
    }
    followPicture();
}

int StateDisplayWidget::slotOf(int value) const
{
    const int shown = m_booleanLogic ? (value != 0 ? 1 : 0) : value;
    return std::clamp(shown, 0, kSlots - 1);
}

QPixmap StateDisplayWidget::currentPicture() const
{
    return m_value == kNoValue ? QPixmap() : m_pictures[size_t(slotOf(m_value))];
}

void StateDisplayWidget::setValue(int value)
{
    if (value == m_value) {
        return;
    }
    m_value = value;
    followPicture();
    update();
}

void StateDisplayWidget::setValueFromData(int value)
{
    if (!BoundControl::isBound(*this)) {
        return;
    }
    TMemAPIBasic* api = memoryAPI();
    api->setValue(elementIndex(), parameter(), channel(), value, api->allMarks(), 1);
}

QSize StateDisplayWidget::sizeHint() const
{
    for (int slot = 0; slot < 2; ++slot) {
        if (!m_pictures[size_t(slot)].isNull()) {
            return m_pictures[size_t(slot)].deviceIndependentSize().toSize();
        }
    }
    return QSize(15, 15);
}

void StateDisplayWidget::attach()
{
    if (!BoundControl::isBound(*this)) {
        return;
    }
    BoundControl::registerObserver(*this, TObserverProxy::kDeferredDelivery);
    ReentrancyGuard guard(*this);
    process(nullptr, procRefresh, 0);
}

// Only a refresh does anything: the display never writes and is no part of defaults or restores.
void StateDisplayWidget::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)data;
    (void)extra;
    if (operation != procRefresh || BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    setValue(memoryAPI()->getValue(elementIndex(), parameter(), channel(), 0));
}

void StateDisplayWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_armed = true;
    }
    QFrame::mousePressEvent(event);
}

void StateDisplayWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_armed) {
        m_armed = false;
        emit clicked(segmentOffset() + channel());
    }
    QFrame::mouseReleaseEvent(event);
}

void StateDisplayWidget::resizeEvent(QResizeEvent* event)
{
    followPicture();
    QFrame::resizeEvent(event);
}

// A display whose picture no longer covers it is painted again with what lies under the picture,
// before its next paint shows the new picture.
void StateDisplayWidget::followPicture()
{
    if (testAttribute(Qt::WA_OpaquePaintEvent) && !OpaqueFace::covers(currentPicture(), *this)) {
        OpaqueFace::setOpaque(*this, false);
    }
}

// A picture that covers the display with opaque pixels hides its background and its parent's
// picture: the display is then opaque and paints the picture alone.
void StateDisplayWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPixmap picture = currentPicture();
    if (OpaqueFace::covers(picture, *this)) {
        OpaqueFace::setOpaque(*this, true);
        OpaqueFace::drawPicture(painter, event->region(), OpaqueFace::opaqueCopy(picture));
        return;
    }
    OpaqueFace::paintParentBackground(*this, *this, painter);
    if (!picture.isNull()) {
        painter.drawPixmap(0, 0, picture);
    }
}
