/*
 * Shows the console's running time code or date in large digits, built from the five time bytes of
 * each message. Messages reach process on the reader thread and are posted through the inbox to
 * the user-interface thread. There takeTime stores a changed value, composeText turns it into
 * text, and afterValue decides whether to repaint and whether to renew the time-stream request.
 * Showing the widget subscribes and hiding it unsubscribes. Repaint timing is measured against one
 * stamp kept as a property of the memory API, which every display bound to that API shares.
 */
#include "widgets/controls/displays/time_display.h"

#include "hostsdk/app_server.h"
#include "link/memapi/mem_api_basic.h"
#include "widgets/interval_service.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVariant>

#include <algorithm>

namespace {

// The repaint stamp that all time displays of one memory API share, kept on the memory API.
constexpr char kRepaintStampProperty[] = "calvanTimeDisplayRepaintStamp";

const QString kFrameSettingAddress = QStringLiteral("00kSetupTimeReference/kTimeRefFrames");
// Texts used only for measuring: the time code with its final point sets the widget's width, and
// the narrower date text sets how far a date is shifted right.
const QString kSizeText = QStringLiteral("00:00:00.00.");
const QString kDateSizeText = QStringLiteral("0000.00.00");

qint64 now()
{
    return IntervalService::current().nowMs();
}

} // namespace

CTimeDisplay::CTimeDisplay(QWidget* parent, const char* name)
    : QWidget(parent)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    // The paint event covers every pixel from the off-screen picture, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setUndoEnable(false);
    setNumDefaultKind(0);
    m_renewalStart = now();
    m_frameWatcher = new CSimpleNotifier(this);
    m_frameWatcher->setNamedAddress(kFrameSettingAddress);
    connect(m_frameWatcher, &CSimpleNotifier::valueChanged, this, &CTimeDisplay::frameSettingChanged);
}

CTimeDisplay::~CTimeDisplay()
{
    subscribe(false);
}

int CTimeDisplay::updateFrequency() const
{
    return m_updateFrequency <= 0 ? kUnsetUpdateFrequency : m_updateFrequency;
}

int CTimeDisplay::repaintInterval() const
{
    const int frequency = std::max(updateFrequency(), kLowestUpdateFrequency);
    // Integer division: the default 20 gives 1000 / 5 = 200 ms, the unset 25 gives 1000 / 6 = 166
    // ms, and 4 to 7 all give 1000 ms.
    return 1000 / (frequency / 4);
}

QString CTimeDisplay::formatTime(const std::array<uint8_t, 5>& time, int frameSetting)
{
    if (time[0] != 0) {
        // Example: bytes 1, 1, 2, 3, 4 give year 2 + 128 x 1 = 130 and the text 0130.03.04.
        return QString::asprintf("%04d.%02d.%02d", time[2] + 128 * time[1], time[3], time[4]);
    }
    const bool point = frameSetting == 1 || frameSetting == 3;
    return QString::asprintf(point ? "%02d:%02d:%02d.%02d." : "%02d:%02d:%02d.%02d", time[1], time[2], time[3],
                             time[4]);
}

void CTimeDisplay::subscribe(bool on)
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || on == m_subscribed) {
        return;
    }
    if (on) {
        m_renewalStart = now();
    }
    api->requestCurrentTime(on, this);
    m_subscribed = on;
}

void CTimeDisplay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    subscribe(true);
}

void CTimeDisplay::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    subscribe(false);
}

// Called on the reader thread by the time stream: only the message's time bytes are copied, into
// the event that carries them over.
void CTimeDisplay::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    // Any other delivery carries a null: posted, it only re-runs afterValue; on the user-interface
    // thread it also recomposes the text, e.g. after the frame setting was reloaded.
    const bool withTime = data != nullptr && operation == procRefresh;
    if (!isGuiThread()) {
        m_inbox.post(withTime ? data + kTimeBytesOffset : nullptr);
        return;
    }
    if (withTime) {
        takeTime(data + kTimeBytesOffset);
    } else {
        composeText();
    }
    afterValue();
}

bool CTimeDisplay::event(QEvent* event)
{
    return m_inbox.take(event) || QWidget::event(event);
}

// A repeated identical value is no new data.
void CTimeDisplay::takeTime(const uint8_t* bytes)
{
    // A repeated value neither raises the new-data count nor recomposes the text, so it never
    // causes a repaint.
    if (bytes == nullptr || std::equal(m_time.begin(), m_time.end(), bytes)) {
        return;
    }
    std::copy_n(bytes, m_time.size(), m_time.begin());
    ++m_newData;
    composeText();
}

// The time-code format follows the frame setting; without a memory API the time-code text stays.
void CTimeDisplay::composeText()
{
    TMemAPIBasic* api = memoryAPI();
    if (m_time[0] != 0) {
        m_text = formatTime(m_time, 0);
    } else if (api != nullptr) {
        m_text = formatTime(m_time, api->getValue(kSetupTimeReference, kTimeRefFrames, 0, 0));
    }
}

void CTimeDisplay::frameSettingChanged()
{
    const QString before = m_text;
    composeText();
    if (m_text != before)
        update();
}

// Renewed also while hidden, as long as values arrive.
void CTimeDisplay::afterValue()
{
    updateIfNeeded();
    renewWhenDue();
}

void CTimeDisplay::renewWhenDue()
{
    if (now() - m_renewalStart <= IntervalService::current().interval(IntervalService::kTimeStreamRenewal)) {
        return;
    }
    m_renewalStart = now();
    if (TMemAPIBasic* api = memoryAPI()) {
        api->requestCurrentTime(true, this);
    }
}

void CTimeDisplay::updateIfNeeded()
{
    if (!isVisible()) {
        return;
    }
    renewWhenDue();
    // Because the stamp is shared, a paint of another display on the same memory API postpones
    // this check. Without a new value the stamp is restarted anyway, so a value arriving just
    // after waits up to one more interval.
    if (now() - repaintStamp() <= repaintInterval()) {
        return;
    }
    if (m_newData > 0) {
        repaint();
    } else {
        restartRepaintStamp();
    }
}

qint64 CTimeDisplay::repaintStamp() const
{
    const TMemAPIBasic* api = memoryAPI();
    // Before any paint the property is absent and reads as 0, so the first check passes.
    return api != nullptr ? api->property(kRepaintStampProperty).toLongLong() : m_ownRepaintStamp;
}

void CTimeDisplay::restartRepaintStamp()
{
    if (TMemAPIBasic* api = memoryAPI()) {
        api->setProperty(kRepaintStampProperty, QVariant::fromValue(now()));
    } else {
        m_ownRepaintStamp = now();
    }
}

void CTimeDisplay::computeSize() const
{
    const QFontMetrics metrics = fontMetrics();
    const QRect bounds = metrics.boundingRect(kSizeText);
    // Example: an ascent of 50 pixels gives a baseline of 40 and a height of 50; the width adds 10
    // to the measured time-code text.
    m_baseline = metrics.ascent() * 80 / 100;
    m_size = QSize(bounds.width() + 10, m_baseline + 10);
    // The date starts this many pixels further right, so it ends where a time code would end.
    m_dateOffset = bounds.width() - metrics.boundingRect(kDateSizeText).width();
    if (m_offscreen.size() != m_size) {
        m_offscreen = QPixmap(m_size);
    }
}

QSize CTimeDisplay::sizeHint() const
{
    computeSize();
    return m_size;
}

// Drawn into the off-screen picture and copied in one block, so that the large digits do not
// flicker; nothing visible before the first size computation.
void CTimeDisplay::paintEvent(QPaintEvent* event)
{
    (void)event;
    // The count and the shared stamp are reset before the null check, so even a paint that draws
    // nothing counts as the latest repaint.
    m_newData = 0;
    ++m_paints;
    restartRepaintStamp();
    if (m_offscreen.isNull()) {
        return;
    }
    const int x = 5 + (m_time[0] != 0 ? m_dateOffset : 0);
    m_offscreen.fill(palette().color(backgroundRole()));
    {
        QPainter painter(&m_offscreen);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(x, m_baseline + 7, m_text);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_offscreen);
}
