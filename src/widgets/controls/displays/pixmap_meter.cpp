/*
 * Shows one slice of a strip picture chosen by the metered level. The picture is cut into
 * nSubImages equal slices along a row or a column, and the widget is fixed to one slice's size.
 * Samples arrive from the meter hub through the inbox into takeLevel, which counts thresholds to
 * pick a slice. The thresholds come from a memory API scale table when tableId names one, else
 * from the hex bound list.
 */
#include "widgets/controls/displays/pixmap_meter.h"

#include "link/memapi/mem_api_basic.h"
#include "ui_support/utilities_pictures.h"

#include <QPainter>

#include <algorithm>

CPixmapMeter::CPixmapMeter(QWidget* parent, const char* name)
    : QWidget(parent)
    , CachedBackground(this)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setNumDefaultKind(0);
    setUndoEnable(false);
}

CPixmapMeter::~CPixmapMeter()
{
    m_subscription.unsubscribe(*this);
}

int CPixmapMeter::levelIndex(int level) const
{
    // Counts the thresholds not greater than level, at most nSubImages - 1 of them. Example: 3
    // slices with bound list "100;200" give bounds 0x100, 0x200, 0xFFFF; only the first two are
    // searched, and level 0x150 gives index 1.
    const quint16* entries = m_table != nullptr ? m_table : m_bounds.data();
    const int searched = m_table != nullptr ? m_tableSearched : int(m_bounds.size()) - 1;
    int index = 0;
    for (int i = 0; i < searched; ++i) {
        if (entries[i] <= level) {
            ++index;
        }
    }
    return index;
}

void CPixmapMeter::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (!isValidAddress() || api == nullptr) {
        return;
    }
    m_table = nullptr;
    // The table is looked up afresh on each attach; a missing or empty table falls back to the
    // bound list.
    if (m_tableId != 0) {
        int last = 0;
        const quint16* table = api->scaleTable(m_tableId, last);
        if (table != nullptr && last > 0) {
            m_table = table;
            m_tableSearched = std::min(last, m_nSubImages - 1);
        }
    }
    if (isActive()) {
        m_subscription.subscribe(*this, this, channel(), [this](bool online) { onlineChange(online); });
    }
    resetMeter();
}

void CPixmapMeter::detach()
{
    m_subscription.unsubscribe(*this);
    setActive(false);
}

void CPixmapMeter::process(const UINT8* data, int operation, UInt32)
{
    m_inbox.deliverRefresh(data, operation);
}

bool CPixmapMeter::event(QEvent* event)
{
    return m_inbox.take(event) || QWidget::event(event);
}

void CPixmapMeter::takeLevel(const UINT8* data)
{
    if (data != nullptr) {
        // Two 7-bit bytes, high byte first. Null data keeps the last index and repaints only if it
        // differs from the shown slice.
        m_levelIndex = levelIndex((data[0] & 0x7F) << 7 | (data[1] & 0x7F));
    }
    if (m_levelIndex != m_shownSlice) {
        showLevelIndex(m_levelIndex);
    }
}

// A level index beyond the slices shows slice 0.
void CPixmapMeter::showLevelIndex(int index)
{
    if (index < m_nSubImages) {
        m_shownSlice = index;
    } else {
        m_shownSlice = 0;
        m_levelIndex = 0;
    }
    update();
}

void CPixmapMeter::resetMeter()
{
    m_levelIndex = 0;
    showLevelIndex(0);
}

void CPixmapMeter::onlineChange(bool online)
{
    (void)online;
    resetMeter();
}

void CPixmapMeter::setCurrentImage(int index)
{
    if (index < 0 || index >= m_pictures.size()) {
        return;
    }
    m_current = index;
    reslice();
    update();
}

void CPixmapMeter::setImageList(const QString& names)
{
    if (names == imageList()) {
        return;
    }
    m_names = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    reslice();
}

void CPixmapMeter::setPathPrefix(const QString& prefix)
{
    if (prefix == m_pathPrefix) {
        return;
    }
    m_pathPrefix = prefix;
    reslice();
}

void CPixmapMeter::setSubDirection(SubDirection direction)
{
    if (direction == m_direction) {
        return;
    }
    m_direction = direction;
    reslice();
}

void CPixmapMeter::setBoundList(const QString& text)
{
    if (text == m_boundText) {
        return;
    }
    m_boundText = text;
    parseBounds();
}

void CPixmapMeter::setnSubImages(int count)
{
    count = std::max(1, count);
    if (count == m_nSubImages) {
        return;
    }
    // All bounds start at 0xFFFF before the list is parsed again, so a 14-bit sample never reaches
    // a slice without a listed bound through the bound list.
    m_bounds.assign(size_t(count), 0xFFFF);
    m_nSubImages = count;
    if (m_table != nullptr) {
        m_tableSearched = std::min(m_tableSearched, m_nSubImages - 1);
    }
    parseBounds();
    reslice();
}

// A malformed part reads as 0; entries without a part keep their value.
void CPixmapMeter::parseBounds()
{
    const QStringList parts = m_boundText.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const qsizetype count = std::min<qsizetype>({parts.size(), m_nSubImages, qsizetype(m_bounds.size())});
    for (qsizetype i = 0; i < count; ++i) {
        bool ok = false;
        // Bounds are hexadecimal, and a value above 0xFFFF also reads as 0.
        const uint value = parts[i].trimmed().toUInt(&ok, 16);
        m_bounds[size_t(i)] = ok && value <= 0xFFFF ? uint16_t(value) : 0;
    }
}

void CPixmapMeter::reslice()
{
    m_pictures.clear();
    for (const QString& name : m_names) {
        // Every picture is reloaded from its file on each call, and a null prefix pointer is
        // passed when the prefix is empty.
        m_pictures.push_back(NS_Utilities::loadPixmap(name, m_pathPrefix.isEmpty() ? nullptr : &m_pathPrefix));
    }
    if (m_current >= m_pictures.size() || m_pictures[m_current].width() <= 0) {
        return;
    }
    const QSize size = m_pictures[m_current].deviceIndependentSize().toSize();
    if (m_direction == RowImages) {
        // A 300-pixel-wide row picture with 5 slices fixes the widget to 60 pixels wide.
        setFixedSize(size.width() / m_nSubImages, size.height());
    } else {
        setFixedSize(size.width(), size.height() / m_nSubImages);
    }
    update();
}

void CPixmapMeter::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    paintBackground(painter);
    if (m_current >= m_pictures.size() || m_pictures[m_current].width() <= 0) {
        return;
    }
    const QPixmap& picture = m_pictures[m_current];
    const QSize size = picture.deviceIndependentSize().toSize();
    // Slice 2 of that picture starts at x = 60 x 2 = 120, and the source rectangle has the
    // widget's size, so exactly one slice is drawn.
    const QPoint source = m_direction == RowImages ? QPoint(size.width() / m_nSubImages * m_shownSlice, 0)
                                                   : QPoint(0, size.height() / m_nSubImages * m_shownSlice);
    painter.drawPixmap(QPoint(0, 0), picture, QRect(source, this->size()));
}
