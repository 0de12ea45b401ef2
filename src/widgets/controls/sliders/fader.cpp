/*
 * Runs a level fader bound to one memory parameter: notifications reload limits and value through
 * process(), and changes reach valueChange(), which writes the value back and announces its text.
 * Values cross between the slider's domain and the memory's through flipValue(), which undoes
 * itself, while the memory API's fader law maps values to handle positions and back.
 */
#include "widgets/controls/sliders/fader.h"

#include "link/memapi/channel_mapping.h"
#include "link/memapi/mem_api_basic.h"
#include "widgets/controls/bound_control.h"
#include "widgets/opaque_face.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

int saturateFaderValue(long long value)
{
    // Clamps to the int range: with range 0..2125315823 and value -559038801, hi - value is
    // 2684354624, so the result is INT_MAX.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

CFader::CFader(QWidget* parent, const char* name)
    : CSlider(kUnboundMinimum, kUnboundMaximum, 10, kUnboundMinimum, Qt::Vertical, parent, name)
    , CachedBackground(this)
{
    setFocusPolicy(Qt::ClickFocus);
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CFader::~CFader()
{
    detach();
}

int CFader::flipValue(int value) const
{
    if (!m_flipValues) {
        return value;
    }
    const long long lo = minValue();
    const long long hi = maxValue();
    // Applied twice each branch gives the value back: range 0..100 maps 30 to 70 and 70 to 30;
    // range -10..10 maps 30 to -30.
    if (hi > 0) {
        return saturateFaderValue(lo >= 0 ? hi - value : -static_cast<long long>(value));
    }
    // With no positive maximum, range -100..0 maps -30 to 30 - 100 = -70, and -70 back to -30.
    return saturateFaderValue(-static_cast<long long>(value) - std::llabs(hi - lo));
}

bool CFader::mirrored() const
{
    return orientation() == Qt::Horizontal && layoutDirection() == Qt::RightToLeft;
}

QRect CFader::sliderRect() const
{
    if (m_thumb.isNull()) {
        return CSlider::sliderRect();
    }
    // The device-independent size keeps the thumb's logical size on high-density screens; the
    // handle moves along the orientation axis only.
    const QSize size = m_thumb.deviceIndependentSize().toSize();
    const QPoint origin = orientation() == Qt::Vertical ? QPoint(0, handlePosition()) : QPoint(handlePosition(), 0);
    return QRect(origin, size);
}

int CFader::positionFromValue(int value) const
{
    int shown = value;
    if (usesFaderLaw()) {
        // The law works on memory values, so the value is flipped into the memory domain and the
        // law's result flipped back.
        shown = flipValue(memoryAPI()->faderValueToPosition(element(), parameter(), flipValue(value)));
    }
    const int position = CSlider::positionFromValue(shown);
    // Mirrored, positions count from the far end of the travel.
    return mirrored() ? availableLength() - position : position;
}

int CFader::valueFromPosition(int position) const
{
    int value = CSlider::valueFromPosition(position);
    if (mirrored()) {
        // Mirrors across the range: with 0..100, 30 becomes 70.
        value = saturateFaderValue(static_cast<long long>(maxValue()) + minValue() - value);
    }
    if (usesFaderLaw()) {
        value = flipValue(memoryAPI()->faderPositionToValue(element(), parameter(), flipValue(value)));
    }
    return value;
}

QSize CFader::sizeHint() const
{
    const QRect handle = sliderRect();
    // Four handle lengths of travel: a 20x40 vertical thumb hints 20x160.
    return orientation() == Qt::Vertical ? QSize(handle.width(), 4 * handle.height())
                                         : QSize(4 * handle.width(), handle.height());
}

QSize CFader::minimumSizeHint() const
{
    QSize size = sizeHint();
    if (orientation() == Qt::Vertical) {
        size.setHeight(sliderLength());
    } else {
        size.setWidth(sliderLength());
    }
    return size;
}

void CFader::setFlipValues(bool on)
{
    if (on == m_flipValues) {
        return;
    }
    m_flipValues = on;
    // The same value now sits elsewhere on the track, so the handle is placed again.
    placeHandle();
    update();
}

void CFader::attach()
{
    if (!isActive() || !BoundControl::isBound(*this)) {
        return;
    }
    BoundControl::registerObserver(*this, TObserverProxy::kDirectDelivery);
    // Makes the next process() run valueChange() once, so the value is written and its text
    // announced even when unchanged.
    m_forcedRefresh = true;
}

void CFader::reloadMemoryAPIValues()
{
    m_forcedRefresh = true;
    process(nullptr, procRefresh, 0);
}

// The thread is tested first: off the user-interface thread only the memory API pointer is read.
void CFader::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    if (BoundControl::repostedOffThread(*this) || !isActive() || !BoundControl::isBound(*this)) {
        return;
    }
    {
        ReentrancyGuard guard(*this);
        int minimum = 0;
        int maximum = 0;
        BoundControl::limits(*this, &minimum, &maximum);
        setRange(minimum, maximum);
    }
    const int memoryValue = BoundControl::operationValue(*this, data, operation, BoundControl::kWithNominal);
    if (operation == procRefresh) {
        ReentrancyGuard guard(*this);
        setValue(flipValue(memoryValue));
    } else {
        setValue(flipValue(memoryValue));
    }
    // Forced mode runs valueChange() under the guard; valueChange() clears the flag.
    if (m_forcedRefresh) {
        ReentrancyGuard guard(*this);
        valueChange();
    }
}

void CFader::valueChange()
{
    CSlider::valueChange();
    // Cleared before the bound check, so an unbound fader leaves forced mode too.
    m_forcedRefresh = false;
    if (!BoundControl::isBound(*this)) {
        return;
    }
    // Flipped back into the memory domain before writing and formatting.
    const int memoryValue = flipValue(value());
    BoundControl::writeEdit(*this, memoryValue);
    emitValueText(memoryValue);
}

void CFader::emitValueText(int memoryValue)
{
    const int globalChannel = channel() + segmentOffset();
    QString text;
    // Remote layer strips show their raw value.
    if (ChannelMapping::kindOfChannel(globalChannel, nullptr) == ChannelMapping::kKindRemote) {
        text = QString::number(memoryValue);
    } else {
        TMemAPIBasic* api = memoryAPI();
        QPixmap picture;
        // The text comes from the value read back from memory through table m_tableId, not from
        // memoryValue.
        api->formatValue(globalChannel, m_tableId, text, picture,
                         api->getValue(elementIndex(), parameter(), channel(), 0), 0);
    }
    emit textualValueChange(text);
}

void CFader::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    OpaqueFace::paintBackground(*this, *this, painter);
    if (!m_thumb.isNull()) {
        painter.drawPixmap(sliderRect().topLeft(), m_thumb);
    }
}
