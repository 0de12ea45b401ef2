/*
 * Shows one of a list of pictures for a threshold comparison. Picture 0 shows while offline or
 * while the watched state is 0. Otherwise picture 1 shows when the level reaches the table entry
 * that the threshold selects, and picture 2 when it is below. Attach loads the table, subscribes
 * to online changes and creates notifiers for the state and threshold addresses. The level arrives
 * in refresh deliveries, through the inbox when off the user-interface thread. Detach removes the
 * watchers and resets the meter.
 */
#include "widgets/controls/displays/threshold_meter.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/opaque_face.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

CThresholdMeter::CThresholdMeter(QWidget* parent, const char* name)
    : QWidget(parent)
    , CachedBackground(this)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setFocusPolicy(Qt::ClickFocus);
    setNumDefaultKind(0);
    setUndoEnable(false);
    // Points at the single threshold value so that pictureIndex has one entry to read before any
    // table is loaded.
    m_table = &m_thresholdLevel;
}

CThresholdMeter::~CThresholdMeter()
{
    m_subscription.unsubscribe(*this);
}

// Without a usable table the threshold is thresholdLevel alone.
void CThresholdMeter::loadTable()
{
    m_table = &m_thresholdLevel;
    // With the fallback, a last index of 0 confines every lookup to thresholdLevel.
    m_lastUsable = 0;
    TMemAPIBasic* api = memoryAPI();
    if (m_tableId != 0 && isValidAddress() && api != nullptr) {
        int last = 0;
        // last comes back as the table's entry count; only a non-empty table replaces the
        // fallback, and its last index is last - 1.
        const quint16* table = api->scaleTable(m_tableId, last);
        if (table != nullptr && last > 0) {
            m_table = table;
            m_lastUsable = last - 1;
        }
    }
    // The threshold restarts at 0, so the first entry is used until the threshold notifier reports
    // a value.
    m_threshold = 0;
}

void CThresholdMeter::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (!isValidAddress() || api == nullptr) {
        return;
    }
    loadTable();
    if (isActive()) {
        m_subscription.subscribe(*this, this, channel(), [this](bool online) { onlineChange(online); });
        m_online = api->isUserOnline();
        // Watchers from an earlier attach are deleted before new ones replace them.
        deleteWatchers();
        // The notifiers watch the strip's global channel: the segment offset plus the local
        // channel.
        const int index = segmentOffset() + channel();
        if (!m_stateAddress.isEmpty()) {
            m_stateWatcher = createNotifier(api, this, m_stateAddress, index, SLOT(changeState(int)));
        }
        if (!m_thresholdAddress.isEmpty()) {
            m_thresholdWatcher = createNotifier(api, this, m_thresholdAddress, index, SLOT(changeThreshold(int)));
        }
    }
    // The reset runs even when inactive, so the meter starts at picture 0 with level 0.
    resetMeter();
}

void CThresholdMeter::detach()
{
    if (isValidAddress() && memoryAPI() != nullptr) {
        if (isActive()) {
            m_subscription.unsubscribe(*this);
            m_online = false;
            deleteWatchers();
        }
        resetMeter();
    }
    // Marked inactive in every case, also when no memory API is reachable.
    setActive(false);
}

void CThresholdMeter::deleteWatchers()
{
    // Deleting a null pointer does nothing, so this works with no watchers.
    delete m_stateWatcher;
    m_stateWatcher = nullptr;
    delete m_thresholdWatcher;
    m_thresholdWatcher = nullptr;
}

int CThresholdMeter::pictureIndex() const
{
    if (!m_online || m_state == 0) {
        return 0;
    }
    // Example: threshold -5 with a 20-entry table reads entry 5; threshold 40 is capped at entry
    // 19.
    const long long magnitude = std::llabs(static_cast<long long>(m_threshold));
    const int entry = int(std::min<long long>(magnitude, m_lastUsable));
    // A level exactly equal to the entry counts as reached and shows picture 1.
    return m_level >= m_table[entry] ? 1 : 2;
}

void CThresholdMeter::selectPicture(int index)
{
    // An index with no loaded picture keeps the current one, so with fewer than three pictures a
    // state can keep the picture last shown.
    if (index < 0 || index >= m_pictures.size()) {
        return;
    }
    m_current = index;
    update();
}

void CThresholdMeter::process(const UINT8* data, int operation, UInt32)
{
    // Refresh bytes reach takeLevel on the user-interface thread, posted when needed.
    m_inbox.deliverRefresh(data, operation);
}

bool CThresholdMeter::event(QEvent* event)
{
    // Posted level events are consumed here; every other event goes to QWidget.
    return m_inbox.take(event) || QWidget::event(event);
}

void CThresholdMeter::takeLevel(const UINT8* data)
{
    // Null data re-evaluates with the level already held.
    if (data != nullptr) {
        // Two 7-bit bytes form a 14-bit level: 0x12 and 0x34 give 18 * 128 + 52 = 2356.
        m_level = (data[0] & 0x7F) << 7 | (data[1] & 0x7F);
    }
    const int index = pictureIndex();
    // Repaints only when the picture changes.
    if (index != m_current) {
        selectPicture(index);
    }
}

void CThresholdMeter::triggerUpdate()
{
    // Unlike takeLevel, this always calls selectPicture, so it repaints even when the index is
    // unchanged.
    selectPicture(pictureIndex());
}

void CThresholdMeter::changeState(int value)
{
    if (value != m_state) {
        m_state = value;
        triggerUpdate();
    }
}

void CThresholdMeter::changeThreshold(int value)
{
    if (value != m_threshold) {
        m_threshold = value;
        triggerUpdate();
    }
}

void CThresholdMeter::onlineChange(bool online)
{
    // The old level is discarded on every online change.
    m_level = 0;
    m_online = online;
    triggerUpdate();
}

void CThresholdMeter::resetMeter()
{
    m_level = 0;
    selectPicture(0);
}

void CThresholdMeter::setImageList(const QString& names)
{
    if (names == imageList()) {
        return;
    }
    // Empty names are skipped, so ";;" adds no null pictures.
    m_names = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    reloadPictures();
}

void CThresholdMeter::setPathPrefix(const QString& prefix)
{
    if (prefix == m_pathPrefix) {
        return;
    }
    m_pathPrefix = prefix;
    reloadPictures();
}

void CThresholdMeter::reloadPictures()
{
    m_pictures.clear();
    for (const QString& name : m_names) {
        // An empty prefix passes null, leaving the directory to the loader.
        m_pictures.push_back(NS_Utilities::loadPixmap(name, m_pathPrefix.isEmpty() ? nullptr : &m_pathPrefix));
    }
    if (!m_pictures.isEmpty() && m_pictures.first().width() > 0) {
        // The first picture sets the fixed size; later pictures are drawn from the top-left at
        // their own size.
        setFixedSize(m_pictures.first().deviceIndependentSize().toSize());
    }
    // Each reload shows picture 0.
    selectPicture(0);
}

void CThresholdMeter::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    // The background is painted first so that transparent parts of the picture show what lies
    // under it.
    OpaqueFace::paintBackground(*this, *this, painter);
    if (m_pictures.isEmpty()) {
        return;
    }
    // An index past the list falls back to the first picture.
    const int index = m_current < m_pictures.size() ? m_current : 0;
    painter.drawPixmap(0, 0, m_pictures[index]);
}
