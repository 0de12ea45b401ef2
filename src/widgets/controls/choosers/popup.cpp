/*
 * A flat push button that shows one label of a list and, when pressed, opens a CPopupItem grid of
 * all labels. The labels come from setLabels or, for a positive table id, from the memory API,
 * loaded once and then marked loaded by negating the id. An optional entry map translates between
 * label positions and parameter values. Memory notifications reach setSelection through process,
 * which writes back through BoundControl unless a hardware widget drives the selection. The face
 * is painted from a cached picture that is rebuilt only when size, text, colours or font change.
 */
#include "widgets/controls/choosers/popup.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/controls/bound_control.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/choosers/popup_item.h"

#include <QPainter>

#include <utility>

CPopup::CPopup(QWidget* parent, const char* name)
    : QPushButton(parent)
{
    setObjectName(QString::fromLatin1(name));
    setFlat(true);
    // A release redraws the face and a press builds and opens the grid.
    connect(this, &QPushButton::released, this, &CPopup::updateErasePixmapBridge);
    connect(this, &QPushButton::pressed, this, &CPopup::dynamicPopup);
    setFocusPolicy(Qt::NoFocus);
    TMemProxy::setNumDefaultKind(0);
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CPopup::~CPopup()
{
    delete m_grid;
    detach();
}

CPopupItem* CPopup::grid() const
{
    return m_grid;
}

CHardwareWidget* CPopup::hardwareWidget() const
{
    return m_tracker;
}

// An out-of-range entry falls back to entry 0. With an entry map, a position past its end gives 0;
// for example the map [0,2,5] turns entry 2 into value 5.
int CPopup::valueOfEntry(int n) const
{
    const int count = int(m_labels.size());
    if (n < 0 || n >= count) {
        n = 0;
    }
    if (m_entryMap.has_value()) {
        return n < m_entryMap->size() ? m_entryMap->at(n) : 0;
    }
    return n;
}

int CPopup::entryOfValue(int value) const
{
    // Without a map the value is the entry. With one, a value not in the map gives -1, which
    // setSelection ignores and labelOfEntry shows as the first label.
    return m_entryMap.has_value() ? int(m_entryMap->indexOf(value)) : value;
}

QString CPopup::labelOfEntry(int n) const
{
    if (n >= 0 && n < m_labels.size()) {
        return m_labels.at(n);
    }
    return m_labels.isEmpty() ? QString() : m_labels.first();
}

void CPopup::setLabels(const QString& text)
{
    // Unchanged text is not split again, and empty parts are dropped, so "A;;B" gives two labels.
    if (text == labels()) {
        return;
    }
    m_labels = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

void CPopup::loadTableLabels()
{
    // The id is announced on every call, also after loading, when it is already negative.
    emit updateTableId(m_tableId);
    TMemAPIBasic* api = memoryAPI();
    // Only a positive id loads; negating it stops later calls from reloading, and ids of 0 or
    // below never load.
    if (m_tableId > 0 && api != nullptr) {
        api->valueTextList(m_tableId, m_labels);
        m_tableId = -m_tableId;
    }
}

void CPopup::setSelection(int n)
{
    loadTableLabels();
    // An out-of-range, unchanged or disabled selection is ignored, but the picture is refreshed
    // either way.
    if (n >= 0 && n < m_labels.size() && n != m_selection && isEnabled()) {
        m_selection = n;
        setText(m_labels.at(n));
        // With a tracker the change goes to the tracker instead of being written to memory.
        if (m_tracker != nullptr) {
            m_tracker->changeChannel(n);
        } else {
            BoundControl::writeEdit(*this, valueOfEntry(n));
        }
        emit selectionChanged(n);
        emit selectionChanged(n, this);
    }
    refreshPicture();
}

void CPopup::setSelectText(int value)
{
    if (isEnabled()) {
        // This only shows a value, without writing it or signalling; a disabled popup keeps its
        // "---" text.
        m_selection = entryOfValue(value);
        loadTableLabels();
        setText(labelOfEntry(m_selection));
    }
    refreshPicture();
}

void CPopup::removeMenuEntry(int n)
{
    loadTableLabels();
    if (n < 0 || n >= m_labels.size()) {
        return;
    }
    // The first removal builds an identity map so that later entries keep their values. Example:
    // with labels A, B, C, removing 1 leaves the map [0,2], and entry 1 (C) still means value 2.
    if (!m_entryMap.has_value()) {
        QList<int> values;
        for (int value = 0; value < m_labels.size(); ++value) {
            values.append(value);
        }
        m_entryMap = values;
    }
    if (!m_entryMap->contains(n) || n >= m_entryMap->size()) {
        return;
    }
    m_entryMap->removeAt(n);
    m_labels.removeAt(n);
}

void CPopup::setHardwareWidget(CHardwareWidget* tracker)
{
    // Only one tracker at a time drives setSelection through channelChanged; the previous one is
    // disconnected.
    if (tracker == m_tracker) {
        return;
    }
    if (m_tracker != nullptr) {
        disconnect(m_tracker, &CHardwareWidget::channelChanged, this, &CPopup::setSelection);
    }
    m_tracker = tracker;
    if (tracker != nullptr) {
        connect(tracker, &CHardwareWidget::channelChanged, this, &CPopup::setSelection);
    }
}

void CPopup::attach()
{
    BoundControl::registerObserver(*this, TObserverProxy::kDeferredDelivery);
}

void CPopup::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    // Notifications are ignored while a tracker drives the selection, or when the address is
    // invalid or there is no memory API.
    if (m_tracker != nullptr || !isValidAddress() || memoryAPI() == nullptr) {
        return;
    }
    if (BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    const int value = BoundControl::operationValue(*this, data, operation, BoundControl::kWithoutNominal);
    const int entry = entryOfValue(value);
    // Only a refresh is selected under a ReentrancyGuard scoped to this block; other operations
    // select without it.
    if (operation == procRefresh) {
        ReentrancyGuard guard(*this);
        setSelection(entry);
    } else {
        setSelection(entry);
    }
    // An open grid is moved to the new entry as well.
    if (m_grid != nullptr) {
        m_grid->updateSelected(entry);
    }
}

void CPopup::updateErasePixmapBridge()
{
    refreshPicture();
}

void CPopup::setButtonTextColor(const QColor& colour)
{
    if (colour == m_textColor) {
        return;
    }
    m_textColor = colour;
    refreshPicture();
}

// The button's picture: its background and the text in buttonTextColor, without a bevel; drawn again
// only when what it shows changes. A button whose background colour is opaque is marked opaque, so
// that a change of it repaints neither its parent nor its siblings.
void CPopup::updateErasePixmap()
{
    PictureSource source{size(), text(), m_textColor, palette().color(backgroundRole()), font()};
    if (source == m_pictureSource && !m_picture.isNull()) {
        return;
    }
    // The pixmap is reallocated only on a size change; a zero size leaves it null and nothing is
    // drawn.
    if (m_picture.size() != size()) {
        m_picture = QPixmap(size());
    }
    if (m_picture.isNull()) {
        return;
    }
    setAttribute(Qt::WA_OpaquePaintEvent, source.paper.alpha() == 255);
    m_pictureSource = std::move(source);
    m_picture.fill(m_pictureSource.paper);
    QPainter painter(&m_picture);
    painter.setFont(font());
    painter.setPen(QPen(m_textColor, 0, Qt::SolidLine));
    painter.drawText(m_picture.rect(), Qt::TextSingleLine | Qt::AlignHCenter | Qt::AlignVCenter, text());
}

void CPopup::refreshPicture()
{
    updateErasePixmap();
    update();
}

void CPopup::paintEvent(QPaintEvent* event)
{
    (void)event;
    updateErasePixmap();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void CPopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (isEnabled()) {
        // closePopup is emitted before the base class handles the release, and only while the
        // button is enabled.
        emit closePopup();
    }
    QPushButton::mouseReleaseEvent(event);
}

void CPopup::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    // Only enable changes matter: a disabled popup shows "---", and enabling it again restores the
    // current label.
    if (event->type() != QEvent::EnabledChange) {
        return;
    }
    setText(isEnabled() ? labelOfEntry(m_selection) : QStringLiteral("---"));
    refreshPicture();
}

void CPopup::dynamicPopup()
{
    // Each press discards the previous grid and builds a new one from the current labels and
    // selection.
    delete m_grid;
    loadTableLabels();
    m_grid = new CPopupItem(this, m_labels, parentWidget());
    m_grid->setSelectedItem(m_selection);
    m_grid->buildCells();
    m_grid->popup();
}
