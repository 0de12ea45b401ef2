/*
 * Drives a bar meter from samples of the memory API's meter hub. attach subscribes on the mapped
 * channel, and process posts the four bytes through the inbox. takeSample then runs on the
 * user-interface thread and maps the raw 14-bit values to scale indexes by binary search. The
 * range control's value is the level index. redraw recomputes the lit and peak rectangles, and
 * paintEvent only clips the shown picture to them. initScale picks the scale from mode and
 * orientation and resets value, peak and step.
 */
#include "widgets/controls/displays/meter.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/opaque_face.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace {

#define METER_SCALE(name, ...) constexpr std::array name##Entries{__VA_ARGS__};
#include "widgets/controls/displays/meter_scales.inc"
#undef METER_SCALE

// The scales as 16-bit tables, in the order of CMeter::EScale.
template <std::size_t N, typename T>
constexpr std::array<uint16_t, N> to16(const std::array<T, N>& in)
{
    std::array<uint16_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = uint16_t(in[i]);
    }
    return out;
}

constexpr auto kScale12 = to16(k12PointEntries);
constexpr auto kScale32 = to16(k32PointEntries);
constexpr auto kScaleReduction = to16(kReductionEntries);

// The meter's channel of a pair: even rounds down, odd sets bit 0.
int mapChannel(int channel, CMeter::meterChMode mode)
{
    switch (mode) {
    case CMeter::evenCh:
        // Channel 5 gives 4 in even mode and channel 4 gives 5 in odd mode; anyCh passes the
        // channel unchanged.
        return channel - channel % 2;
    case CMeter::oddCh:
        return channel | 1;
    default:
        return channel;
    }
}

uint16_t value14(const UINT8* bytes)
{
    // Two 7-bit bytes, high byte first: bytes 0x01 and 0x02 give 128 + 2 = 130. The top bit of
    // each byte is dropped, so the result never exceeds 16383.
    return uint16_t((bytes[0] & 0x7F) << 7 | (bytes[1] & 0x7F));
}

} // namespace

CMeter::CMeter(QWidget* parent, const char* name)
    : QWidget(parent)
    , CachedBackground(this)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setNumDefaultKind(0);
    setUndoEnable(false);
    initScale();
}

CMeter::~CMeter()
{
    m_subscription.unsubscribe(*this);
}

std::span<const uint16_t> CMeter::scaleEntries(EScale scale)
{
    switch (scale) {
    case k32Point:
        return kScale32;
    case kReduction:
        return kScaleReduction;
    default:
        return kScale12;
    }
}

int CMeter::scalePosition(EScale scale, uint16_t value)
{
    const std::span<const uint16_t> entries = scaleEntries(scale);
    // upper_bound counts the entries not greater than value, so a value at or above the last entry
    // gives the full count N. kReductionResetLevel is above any 14-bit sample and always maps to
    // N.
    return int(std::upper_bound(entries.begin(), entries.end(), value) - entries.begin());
}

int CMeter::meterChannel() const
{
    return mapChannel(channel(), m_chMode);
}

bool CMeter::connectsWhileInactive(int index) const
{
    return index < 126;
}

void CMeter::attach()
{
    if (!isValidAddress() || memoryAPI() == nullptr) {
        return;
    }
    if (isActive()) {
        // The subscription keeps the channel it used, so a mode change while active would not
        // reach the hub; that is why setChMode refuses one then.
        m_subscription.subscribe(*this, this, meterChannel(), [this](bool online) { onlineChange(online); });
    }
    resetMeter();
}

void CMeter::detach()
{
    m_subscription.unsubscribe(*this);
    setActive(false);
}

void CMeter::setMeterImage(const QPixmap& picture)
{
    m_meterImage = picture;
    if (picture.width() > 0) {
        setFixedSize(picture.deviceIndependentSize().toSize());
        m_vertical = picture.width() < picture.height();
    }
    initScale();
    updateGeometry();
}

void CMeter::setReductionMode(bool on)
{
    m_reductionMode = on;
    initScale();
    updateGeometry();
}

void CMeter::setPoints32Mode(bool on)
{
    m_points32Mode = on;
    initScale();
    updateGeometry();
}

void CMeter::setChMode(meterChMode mode)
{
    if (!isActive()) {
        m_chMode = mode;
    }
}

void CMeter::initScale()
{
    // Reduction mode wins over orientation. A vertical picture gets 12 points unless 32-point mode
    // is on, and a horizontal one always gets 32.
    m_scale = m_reductionMode ? kReduction : (m_vertical && !m_points32Mode ? k12Point : k32Point);
    const int points = int(scaleEntries(m_scale).size());
    setRange(0, points);
    m_rawPeak = 0;
    m_peakIndex = 0;
    m_rawLevel = m_reductionMode ? kReductionResetLevel : 0;
    // A gain-reduction meter rests at N, the index its reset level maps to, so value and
    // m_rawLevel agree; a level meter rests at 0.
    directSetValue(m_reductionMode ? points : 0);
    m_step = 0;
    redraw();
}

void CMeter::resetMeter()
{
    m_rawPeak = 0;
    m_peakIndex = 0;
    m_rawLevel = m_reductionMode ? kReductionResetLevel : 0;
    directSetValue(m_reductionMode ? maxValue() : 0);
    redraw();
}

void CMeter::onlineChange(bool online)
{
    (void)online;
    resetMeter();
}

// Off the user-interface thread the bytes travel inside the posted event; nothing of the meter is
// touched there.
void CMeter::process(const UINT8* data, int operation, UInt32)
{
    m_inbox.deliverRefresh(data, operation);
}

bool CMeter::event(QEvent* event)
{
    return m_inbox.take(event) || QWidget::event(event);
}

// The peak index is recomputed only when the raw peak changed; one redraw per change of either index.
void CMeter::takeSample(const UINT8* data)
{
    if (data != nullptr) {
        // Bytes 0-1 carry the level and bytes 2-3 the peak, and reduction meters ignore the peak.
        // A null pointer, as from reloadMemoryAPIValues, re-evaluates the stored raw values
        // against the current scale.
        m_rawLevel = value14(data);
        if (!m_reductionMode) {
            m_rawPeak = value14(data + 2);
        }
    }
    const int level = scalePosition(m_scale, m_rawLevel);
    bool peakChanged = false;
    if (m_rawPeak != m_lastRawPeak) {
        m_lastRawPeak = m_rawPeak;
        const int peak = scalePosition(m_scale, m_rawPeak);
        peakChanged = peak != m_peakIndex;
        m_peakIndex = peak;
    }
    if (level != value() || peakChanged) {
        // redraw clears this flag, so if setValue leads to valueChange and thus to a redraw, the
        // redraw below is skipped. When only the peak moved, the redraw happens here.
        m_redrawNeeded = true;
        setValue(level);
        if (m_redrawNeeded) {
            redraw();
        }
    }
}

void CMeter::valueChange()
{
    redraw();
}

void CMeter::redraw()
{
    swapPicturesForMode();
    computeGeometry();
    m_redrawNeeded = false;
    ++m_redraws;
    update();
}

// In reduction mode the reduction picture stands in for the meter picture; leaving it exchanges them
// back. The properties keep their own pictures, so a copy made from a meter in reduction mode gets
// them the right way round.
void CMeter::swapPicturesForMode()
{
    if (m_reductionMode == m_swapped) {
        return;
    }
    m_swapped = m_reductionMode;
    if (m_reductionImage.width() > 0) {
        m_step = 0;
    }
}

const QPixmap& CMeter::shownImage() const
{
    return m_swapped && m_reductionImage.width() > 0 ? m_reductionImage : m_meterImage;
}

// pos is the unlit length along the meter; rectangles are built from inclusive corners.
void CMeter::computeGeometry()
{
    m_litRect = QRect();
    m_peakRect = QRect();
    if (shownImage().width() <= 0) {
        return;
    }
    const int w = width();
    const int h = height();
    const int length = m_vertical ? h : w;
    const int points = maxValue();
    // Step is the pixel length of one point, by integer division: a 120-pixel vertical meter on 12
    // points has step 10. It is kept until resize, initScale or a picture swap clears it.
    if (m_step == 0 && points > 0) {
        m_step = length / points;
    }
    const int pos = RangeControl::positionFromValue(points - value(), length, 0, points);
    int left = 0;
    int top = 0;
    int right = w - 1;
    int bottom = h - 1;
    if (m_vertical) {
        if (m_reductionMode) {
            // A vertical reduction bar hangs from just below the first step down to pos; a
            // vertical level bar runs from pos to the bottom.
            top = m_step + 1;
            bottom = pos;
        } else {
            top = pos;
        }
    } else if (m_reductionMode) {
        left = w - pos;
    } else {
        right = w - pos - 1;
    }
    if (left <= right && top <= bottom) {
        m_litRect = QRect(QPoint(left, top), QPoint(right, bottom));
    }
    if (m_reductionMode) {
        return;
    }
    const int peakPos = RangeControl::positionFromValue(points - m_peakIndex, length, 0, points);
    // Only a peak beyond the end of the lit bar (peakPos smaller than pos) gets its own one-step
    // segment, and none is drawn while step is 0.
    if (peakPos >= pos || m_step <= 0) {
        return;
    }
    m_peakRect = m_vertical ? QRect(0, peakPos, w, m_step) : QRect(w - peakPos - m_step, 0, m_step, h);
}

void CMeter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_step = 0;
    computeGeometry();
}

// Draws the parent's picture under the meter (cached) and the lit parts of the meter picture; no
// allocation and no model access here.
void CMeter::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    if (parentBackground().isNull()) {
        painter.fillRect(rect(), palette().window());
        OpaqueFace::setOpaque(*this, false);
    } else {
        OpaqueFace::paintParentBackground(*this, *this, painter);
    }
    // The whole picture is drawn under a clip, so only the lit bar and the peak segment show,
    // taken from the picture at their own positions.
    for (const QRect& part : {m_litRect, m_peakRect}) {
        if (!part.isEmpty()) {
            painter.setClipRect(part);
            painter.drawPixmap(0, 0, shownImage());
        }
    }
}
