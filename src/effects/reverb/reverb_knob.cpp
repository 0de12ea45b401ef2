/*
 * Binds one graph parameter to one effect parameter in the memory API and places its picture on a
 * graph axis. Raw memory values and graph values are converted both ways: most types shift by a
 * fixed offset, while initial delay maps linearly between the memory range and the knob range.
 * process serves refresh, default, restore and store requests; refresh passes the value on to
 * CReverbGraph::setParameter. The knob's rectangle is recomputed from the graph's model each time,
 * along a time axis, a logarithmic frequency axis or a linear one. A drag turns the pointer into a
 * value through the model's envelope and writes it as raw, while the reentrancy guard blocks
 * writes while values coming from the memory are applied.
 */
#include "effects/reverb/reverb_knob.h"

#include "effects/reverb/reverb_graph.h"
#include "hostsdk/app_server.h"
#include "link/memapi/mem_api_basic.h"
#include "link/texts/param_value_record.h"
#include "ui_support/utilities_pictures.h"

#include <QBitmap>
#include <QDataStream>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kInactiveText(106, 116, 121);
const QColor kDraggedText(204, 255, 0);
constexpr int kTextHeight = 9;
// Initial delay always uses this span, and pressing it switches the graph to zoom 0, whose span is
// also 500, so the knob and the graph agree.
constexpr float kInitialDelaySpan = 500.0f;
// The graph's place in the editor form; the drag's anchor is counted in form pixels.
constexpr int kFormOffsetX = 13;
constexpr int kFormOffsetY = 30;

// Raw value offsets of the knob types whose raw value starts above 0.
int rawOffset(int type)
{
    // Knob value = raw + offset. For example, LPF raw 0 is knob value 34, the lower LPF limit in
    // frequencyIndexLimit.
    switch (type) {
    case CReverbGraph::kLpf:
        return 34;
    case CReverbGraph::kHiRatio:
    case CReverbGraph::kLoRatio:
    case CReverbGraph::kLoFreq:
        return 1;
    default:
        return 0;
    }
}

bool isFrequencyType(int type)
{
    return type == CReverbGraph::kHpf || type == CReverbGraph::kLpf || type == CReverbGraph::kLoFreq;
}

bool isTimeType(int type)
{
    switch (type) {
    case CReverbGraph::kRevTime:
    case CReverbGraph::kInitialDelay:
    case CReverbGraph::kRoomSize:
    case CReverbGraph::kHiRatio:
    case CReverbGraph::kLoRatio:
    case CReverbGraph::kDecay:
        return true;
    default:
        return false;
    }
}

int frequencyIndexLimit(int type, int index)
{
    switch (type) {
    case CReverbGraph::kHpf:
        // The LoFreq type, and any other type, falls to the default range 1-59.
        return std::clamp(index, 0, 52);
    case CReverbGraph::kLpf:
        return std::clamp(index, 34, 60);
    default:
        return std::clamp(index, 1, 59);
    }
}

int heldBetween(int value, int a, int b)
{
    // Works with either order of the ends, for axes that run left or upward: heldBetween(15, 10,
    // 0) gives 10.
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

} // namespace

// Zoom saved while initial delay is dragged; -1 means none. It is shared by all knobs.
int ReverbKnob::s_savedZoom = -1;

ReverbKnob::ReverbKnob(int type, QPoint start, QPoint end, QPoint textOffset, int textWidth, const QString& picture,
                       Rows rows, CReverbGraph* graph, const char* name)
    : QObject(graph)
    , m_graph(graph)
    , m_type(type)
    , m_start(start)
    , m_end(end)
    , m_textOffset(textOffset)
    , m_textWidth(textWidth)
    , m_rows(rows)
{
    setObjectName(QString::fromLatin1(name));
    const QString directory = QStringLiteral("images/");
    m_picture = NS_Utilities::loadPixmap(picture, &directory);
    if (!m_picture.isNull() && !m_picture.hasAlphaChannel()) {
        // Pictures without alpha get a mask from Qt's heuristic, which cuts away the corner colour
        // from the borders inward.
        m_picture.setMask(m_picture.createHeuristicMask());
    }
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
ReverbKnob::~ReverbKnob()
{
    detach();
}

void ReverbKnob::setRange(float minimum, float maximum)
{
    // Bounds for the drag clamp in moved, the linear placement and the initial-delay scaling.
    m_min = minimum;
    m_max = maximum;
}

void ReverbKnob::setDisplayValue(int value)
{
    // Updates only the shown value and the model; nothing is written to the memory.
    m_shown = value;
    m_graph->setParameter(m_type, static_cast<float>(value));
}

bool ReverbKnob::isBound() const
{
    return memoryAPI() != nullptr && isValidAddress() && elementIndex() >= 0;
}

float ReverbKnob::knobValueOf(int raw) const
{
    if (m_type == CReverbGraph::kInitialDelay) {
        if (m_rawMax == m_rawMin) {
            return static_cast<float>(raw);
        }
        // Example: raw range 0-1000 and knob range 0-500 turn raw 400 into 200. Equal raw bounds
        // pass the raw value through unchanged.
        return m_min + static_cast<float>(raw - m_rawMin) / static_cast<float>(m_rawMax - m_rawMin) * (m_max - m_min);
    }
    return static_cast<float>(raw + rawOffset(m_type));
}

int ReverbKnob::rawValueOf(float value) const
{
    if (m_type == CReverbGraph::kInitialDelay) {
        if (m_rawMax == m_rawMin || m_max == m_min) {
            return static_cast<int>(value);
        }
        // Inverse of knobValueOf, truncated: 200 gives back 400 in the example above.
        return static_cast<int>((value - m_min) / (m_max - m_min) * static_cast<float>(m_rawMax - m_rawMin)
                                + static_cast<float>(m_rawMin));
    }
    return static_cast<int>(value) - rawOffset(m_type);
}

void ReverbKnob::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || !isValidAddress()) {
        return;
    }
    ReentrancyGuard guard(*this);
    // The guard is held across registration so any value delivered during it is not written back.
    api->registerObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), parameter(), channel()), nullptr);
    m_rawMin = api->minimumValue(elementIndex(), parameter(), channel());
    m_rawMax = api->maximumValue(elementIndex(), parameter(), channel());
}

void ReverbKnob::process(const UINT8* data, int operation, UInt32)
{
    TMemAPIBasic* api = memoryAPI();
    if (!isBound()) {
        return;
    }
    // Off the GUI thread it only posts an observer event and touches no widget state.
    if (!isGuiThread()) {
        api->postObserverEvent(this);
        return;
    }
    // For restore and store, data carries a QDataStream.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
    switch (operation) {
    case procRefresh:
        refresh();
        break;
    case procSetDefault:
    case procSetNominal:
        writeRaw(api->defaultValue(elementIndex(), parameter(), channel()));
        break;
    case procRestore:
        if (stream != nullptr) {
            ParamValueRecord record;
            // A record for another element or parameter is ignored.
            if (record.read(stream) && record.matches(element(), parameter())) {
                writeRaw(record.value);
            }
        }
        break;
    case procStore:
        if (stream != nullptr) {
            ParamValueRecord record;
            record.fromProxy(ParamAddress{element(), parameter(), channel(), area()},
                             api->getValue(elementIndex(), parameter(), channel()), stream, -1);
        }
        break;
    default:
        break;
    }
}

// Only a change of the integer part reaches the graph, so that a refresh with the shown value does
// not recompute the layers.
void ReverbKnob::refresh()
{
    const int raw = memoryAPI()->getValue(elementIndex(), parameter(), channel());
    updateText(raw);
    const float value = knobValueOf(raw);
    // Example: 12.0 when the shown value is 12 skips the call; 13.0 goes through.
    if (static_cast<int>(value) != m_shown) {
        m_shown = static_cast<int>(value);
        // While the guard is held, writeRaw refuses to write, so applying a value from the memory
        // cannot send it back.
        ReentrancyGuard guard(*this);
        m_graph->setParameter(m_type, value);
    }
    m_graph->update();
}

void ReverbKnob::updateText(int raw)
{
    QString text;
    QPixmap picture;
    memoryAPI()->formatEffectAddress(elementIndex(), parameter(), channel(), text, picture, raw);
    // All whitespace is removed, not just collapsed; the returned picture is discarded.
    m_text = text.simplified().remove(QLatin1Char(' '));
}

void ReverbKnob::writeRaw(int raw)
{
    TMemAPIBasic* api = memoryAPI();
    if (reentrancy() == 0) {
        api->setValue(elementIndex(), parameter(), channel(), raw, api->allMarks(), 1);
    }
}

void ReverbKnob::setValue(float value)
{
    // Inactive knobs, unbound knobs and calls made during a guarded update write nothing.
    if (!isActive() || !isBound() || reentrancy() != 0) {
        return;
    }
    writeRaw(rawValueOf(value));
}

float ReverbKnob::spanOfDrag() const
{
    return m_type == CReverbGraph::kInitialDelay ? kInitialDelaySpan : m_graph->span();
}

bool ReverbKnob::isActive() const
{
    const CReverbEnvelope& envelope = m_graph->model().envelope();
    const float span = m_graph->span();
    switch (m_type) {
    case CReverbGraph::kRoomSize:
        // Room size is active only while its real value at the current span is above 0; the ratios
        // need values above 1.
        return envelope.roomSizeRealFor(span) > 0.0f;
    case CReverbGraph::kHiRatio:
        return envelope.hiRatioRealFor(span) > 1.0f;
    case CReverbGraph::kLoRatio:
        return envelope.loRatioRealFor(span) > 1.0f;
    default:
        return true;
    }
}

float ReverbKnob::knobTime() const
{
    const CReverbModel& model = m_graph->model();
    const CReverbEnvelope& envelope = model.envelope();
    switch (m_type) {
    case CReverbGraph::kRevTime:
        return envelope.endTime();
    case CReverbGraph::kInitialDelay:
        return envelope.initialDelay();
    case CReverbGraph::kRoomSize:
        return envelope.roomSizeKnobTime();
    case CReverbGraph::kHiRatio:
        return envelope.hiRatioKnobTime();
    case CReverbGraph::kLoRatio:
        return envelope.loRatioKnobTime();
    default:
        // Reached by kDecay among the time types.
        return model.decayKnobTime();
    }
}

QPoint ReverbKnob::timeCorner() const
{
    const float span = spanOfDrag();
    const float time = std::clamp(knobTime(), 0.0f, span);
    // Example: span 2000, time 500, axis from x 40 to 320 gives 40 + 70 = 110. y stays on the axis
    // start.
    const auto x = static_cast<int>(std::lround(time / span * static_cast<float>(m_end.x() - m_start.x())))
        + m_start.x();
    return {heldBetween(x, m_start.x(), m_end.x()), m_start.y()};
}

float ReverbKnob::frequencyOfParameter() const
{
    const CReverbModel& model = m_graph->model();
    switch (m_type) {
    case CReverbGraph::kHpf:
        return model.hpfHz();
    case CReverbGraph::kLpf:
        return model.lpfHz();
    default:
        return model.loFreqHz();
    }
}

QPoint ReverbKnob::frequencyCorner() const
{
    const float f = std::clamp(frequencyOfParameter(), 20.0f, 20000.0f);
    // Holds ln(f / 20); the axis covers ln(1000), so 20 Hz sits at the start, 20000 Hz at the end
    // and about 632 Hz midway.
    const float decades = std::log(f / 20.0f);
    const float perX = std::log(1000.0f) / static_cast<float>(m_end.x() - m_start.x());
    const float perY = std::log(1000.0f) / static_cast<float>(m_end.y() - m_start.y());
    const int x = m_start.x() + static_cast<int>(decades / perX);
    const int y = m_start.y() + static_cast<int>(decades / perY);
    // x and y move by the same fraction, so the knob slides along the line from start to end.
    return {heldBetween(x, m_start.x(), m_end.x()), heldBetween(y, m_start.y(), m_end.y())};
}

QPoint ReverbKnob::linearCorner() const
{
    const float range = m_max - m_min;
    // Example: range 0-10 with value 5 gives 0.5, the midpoint. A zero range leaves the knob at
    // the start.
    const float h = range != 0 ? (static_cast<float>(m_graph->parameter(m_type)) - m_min) / range : 0.0f;
    const int x = static_cast<int>(h * static_cast<float>(m_end.x() - m_start.x()) + static_cast<float>(m_start.x()));
    const int y = static_cast<int>(h * static_cast<float>(m_end.y() - m_start.y()) + static_cast<float>(m_start.y()));
    return {heldBetween(x, m_start.x(), m_end.x()), heldBetween(y, m_start.y(), m_end.y())};
}

QRect ReverbKnob::position() const
{
    QPoint corner;
    if (isTimeType(m_type)) {
        corner = timeCorner();
    } else if (isFrequencyType(m_type)) {
        corner = frequencyCorner();
    } else {
        corner = linearCorner();
    }
    // The hit rectangle is the picture's width by half its height.
    return {corner, QSize(m_picture.width(), m_picture.height() / 2)};
}

void ReverbKnob::draw(QPainter* painter) const
{
    const bool active = isActive();
    if (!m_picture.isNull()) {
        const int rowHeight = m_picture.height() / (m_rows == Rows::Three ? 3 : 2);
        // Row 0 is idle, row 1 is pressed and row 2 is inactive. One pixel line of each row is
        // left out.
        const int row = active ? (m_pressed ? 1 : 0) : 2;
        painter->drawPixmap(QPoint(0, 0), m_picture, QRect(0, row * rowHeight, m_picture.width(), rowHeight - 1));
    }
    painter->setPen(!active ? kInactiveText : m_dragging ? kDraggedText : QColor(Qt::white));
    painter->drawText(QRect(m_textOffset, QSize(m_textWidth, kTextHeight)), Qt::AlignHCenter | Qt::AlignVCenter,
                      m_text);
}

void ReverbKnob::pressed(QMouseEvent* event)
{
    m_dragging = true;
    m_pressed = true;
    // The press point and rectangle are kept so the drag moves the knob by the pointer's offset
    // from the press.
    m_pressPoint = event->position().toPoint();
    m_pressRect = position();
    m_graph->setDraggedType(m_type);
    if (m_type == CReverbGraph::kInitialDelay) {
        // Restored by released().
        s_savedZoom = m_graph->zoom();
        m_graph->setZoom(0);
    }
    m_graph->update();
}

float ReverbKnob::timeAt(QPoint anchor) const
{
    // Example: anchor 140 pixels past the axis start on a 280-pixel axis with span 2000 gives
    // 1000.
    return static_cast<float>(anchor.x() - m_start.x() - kFormOffsetX) / static_cast<float>(m_end.x() - m_start.x())
        * spanOfDrag();
}

float ReverbKnob::frequencyAt(QPoint anchor) const
{
    // p is half of rightward plus upward movement from the axis start; n is the same for the axis
    // end, so p = 0 gives 20 and p = n gives 20000.
    const int p = (m_start.y() + kFormOffsetY + anchor.x() - m_start.x() - kFormOffsetX - anchor.y()) / 2;
    const int n = (m_start.y() + m_end.x() - m_end.y() - m_start.x()) / 2;
    return 20.0f * std::pow(1000.0f, static_cast<float>(p) / static_cast<float>(n));
}

int ReverbKnob::valueAt(QPoint anchor, QPoint pointer) const
{
    const CReverbEnvelope& envelope = m_graph->model().envelope();
    const float t = timeAt(anchor);
    switch (m_type) {
    case CReverbGraph::kRevTime:
        return envelope.revTimeIndexFor(t);
    case CReverbGraph::kInitialDelay:
        return CReverbEnvelope::initialDelayFor(t);
    case CReverbGraph::kRoomSize:
        return envelope.roomSizeFor(t);
    case CReverbGraph::kHiRatio:
        return envelope.hiRatioFor(t);
    case CReverbGraph::kLoRatio:
        return envelope.loRatioFor(t);
    case CReverbGraph::kDecay:
        return envelope.decayFor(t);
    case CReverbGraph::kHpf:
    case CReverbGraph::kLpf:
    case CReverbGraph::kLoFreq:
        return frequencyIndexLimit(m_type, ReverbTables::nearestFrequencyIndex(frequencyAt(anchor)));
    default:
        // Other types use the pointer's own x, less the axis start and 10 pixels, as a fraction of
        // the axis width times the range.
        return static_cast<int>(static_cast<float>(pointer.x() - m_start.x() - 10)
                                / static_cast<float>(m_end.x() - m_start.x()) * (m_max - m_min));
    }
}

void ReverbKnob::moved(QMouseEvent* event)
{
    if (!m_dragging) {
        return;
    }
    const QPoint pointer = event->position().toPoint();
    // The knob's corner at press moved by the pointer's offset, in form pixels.
    const QPoint anchor = pointer - m_pressPoint + m_pressRect.topLeft() + QPoint(kFormOffsetX, kFormOffsetY);
    const int value = std::clamp(valueAt(anchor, pointer), static_cast<int>(m_min), static_cast<int>(m_max));
    // m_shown itself changes only when refresh reports the new value, so repeated moves to the
    // same value can write it again before then.
    if (value != m_shown) {
        setValue(static_cast<float>(value));
    }
}

void ReverbKnob::released(QMouseEvent*)
{
    m_dragging = false;
    m_pressed = false;
    m_graph->setDraggedType(CReverbGraph::kNoType);
    m_graph->update();
    if (s_savedZoom >= 0) {
        const int zoom = s_savedZoom;
        // Cleared before setZoom so a second release cannot restore the zoom again.
        s_savedZoom = -1;
        m_graph->setZoom(zoom);
    }
}
