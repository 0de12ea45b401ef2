/*
 * Draws the reverb graph. Parameter values are kept in a CReverbModel and turned into five cached
 * layers: three band profiles, a decay-time curve and a filter curve. Tables built from the
 * included .inc files supply the knob placements, the per-type presets and the diffusion fill
 * colours. setParameter updates the model, may refit the zoom and flags only the layers that the
 * type changes. The next paintEvent recomputes the flagged layers and draws them over the parent's
 * picture, then draws the knobs and the guide for the dragged knob. Mouse events go to the knob
 * under the pointer, and m_buttonReleased keeps auto zoom from refitting while the left button is
 * held.
 */
#include "effects/reverb/reverb_graph.h"

#include "effects/reverb/reverb_knob.h"
#include "link/memapi/mem_api_basic.h"
#include "widgets/filter_maths/skew_map.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// One knob per row: a and b are the start and end of its axis, c is its text offset, and rows set
// to 3 selects a three-row picture (any other value gives two rows).
struct KnobRow {
    const char* name;
    int type;
    const char* picture;
    int rows;
    int min;
    int max;
    int ax, ay, bx, by, cx, cy, textWidth;
};
// createKnobs reads the first kKnobCount rows in order, so the table needs at least that many, and
// its order decides which knob knob(n) and the kEffectParamN addresses refer to.
constexpr KnobRow kKnobRows[] = {
#define REVERB_KNOB(name, type, picture, rows, min, max, ax, ay, bx, by, cx, cy, width) \
    {name, type, picture, rows, min, max, ax, ay, bx, by, cx, cy, width},
#include "effects/reverb/reverb_knobs.inc"
#undef REVERB_KNOB
};

// values[t - 1] is the value that applyPreset gives graph type t.
struct PresetRow {
    int type;
    const char* name;
    std::array<int, 12> values; // graph types 1-12
};
constexpr PresetRow kPresets[] = {
#define REVERB_PRESET(type, name, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12) \
    {type, name, {t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12}},
#include "effects/reverb/reverb_presets.inc"
#undef REVERB_PRESET
};

// applyDiffusionColours picks a row by its index (diffusion clamped to 0-10), not by the diffusion
// field, so the table needs 11 rows in order.
struct FillRow {
    int diffusion;
    std::array<QRgb, 3> colours;
};
const FillRow kFills[] = {
#define REVERB_FILL(d, r0, g0, b0, r1, g1, b1, r2, g2, b2) {d, {qRgb(r0, g0, b0), qRgb(r1, g1, b1), qRgb(r2, g2, b2)}},
#include "effects/reverb/reverb_fill_colours.inc"
#undef REVERB_FILL
};

// Time span of each zoom index. fittingZoom picks the first span whose 95% exceeds the envelope's
// end time.
constexpr float kSpans[CReverbGraph::kZoomCount] = {500, 1000, 2000, 3000, 4000, 5000, 10000, 25000, 50000};
// One band sample per pixel column: kRight - kLeft = 280, which matches the size of m_bandBuffer.
constexpr int kPoints = 280;
// One curve point per pixel of depth (kDepth = 90), which matches the sizes of m_decayValues and
// m_filterValues.
constexpr int kCurvePoints = 90;

// The box: front edge from x 39 (time 0) to 319 on the floor at y 293; the back 90 pixels deeper
// (one pixel right and up per pixel of depth); the top face 84 pixels (60 dB) above the floor.
constexpr int kLeft = 39;
constexpr int kRight = 319;
constexpr int kFloor = 293;
constexpr int kDepth = 90;
// 84 pixels for 60 dB; levelHeight scales to this.
constexpr int kHeight = 84;
// Floor-left corners of the three band profiles, at kLeft + d, kFloor - d for depths d = 20, 50
// and 80 along the box's diagonal.
const QPoint kBandBaseLeft[3] = {{59, 273}, {89, 243}, {119, 213}};

// Band outline colours set once a diffusion value has been applied.
const QColor kOutlines[3] = {QColor(0, 0, 255), QColor(0, 139, 255), QColor(0, 204, 255)};
// Outline colours used before any diffusion value is applied.
const QColor kDimOutlines[3] = {QColor(0, 0, 91), QColor(0, 34, 91), QColor(0, 51, 91)};
// Colours of the vertical hatching lines, one per band.
const QColor kHatching[3] = {QColor(6, 10, 176), QColor(6, 99, 176), QColor(6, 141, 176)};
const QColor kCurveColour(255, 0, 255);
const QColor kGuideColour(204, 255, 0);

// The effect element and its parameters 1, 2 and 6 (kEffectParamN is parameter 15 + N).
constexpr int kEffectElement = 87;
constexpr int effectParameter(int number)
{
    return 15 + number;
}

// A level in dB as a height above the floor line: -60 dB on it, 0 dB 84 pixels above.
int levelHeight(float db)
{
    // Example: -30 dB gives 84 * 30 / 60 = 42 pixels; -90 dB clamps to -60 and gives 0; +5 dB
    // clamps to 0 and gives 84.
    return static_cast<int>(static_cast<float>(kHeight) * (std::clamp(db, -60.0f, 0.0f) + 60.0f) / 60.0f);
}

// Which layers a graph parameter type changes.
bool changesLayer(int layer, int type)
{
    // Layers follow the Layer enum: 0-2 are bands, 3 is the decay curve and 4 (default) is the
    // filter curve. kNoType and kSpare match no layer, so they mark nothing.
    switch (layer) {
    case 2: // 10 kHz: the high ratio, not the low ratio
        return type == 1 || type == 2 || type == 3 || type == 4 || type == 5 || type == 6 || type == 7 || type == 9
            || type == 11 || type == 12;
    case 0:
    case 1:
        return type == 1 || type == 2 || type == 3 || type == 4 || type == 5 || type == 6 || type == 8 || type == 9
            || type == 11 || type == 12;
    case 3:
        return type == 1 || type == 3 || type == 6 || type == 7 || type == 8 || type == 12;
    default:
        return type == 4 || type == 5;
    }
}

void drawMarker(QPainter& painter, QPoint centre)
{
    // A 5x5 square covering centre -2 to centre +2 on both axes.
    painter.drawRect(QRect(centre - QPoint(2, 2), QSize(5, 5)));
}

} // namespace

CReverbGraph::CReverbGraph(QWidget* parent, const char* name)
    : QWidget(parent)
    , CachedBackground(this)
{
    setObjectName(QString::fromLatin1(name));
    // The model is set up before the knobs exist. The initial span is that of the default zoom 8,
    // which is 50000.
    m_model.setType(0);
    m_model.setTimeSpan(spanOf(m_zoom));
    m_model.setPointCount(kPoints);
    // These colours last only until a diffusion value is set; applyPreset(0) below sets one
    // whenever a preset of type 0 exists.
    for (int b = 0; b < CReverbModel::kBandCount; ++b) {
        m_outline[b] = kDimOutlines[b];
        m_fill[b] = QColor(kFills[0].colours[b]);
    }
    // Knobs must exist before applyPreset, because it looks them up with knobOfType and
    // dereferences m_knobs.
    createKnobs();
    applyPreset(0);
    setNumDefaultKind(0);
    setUndoEnable(false);
}

CReverbGraph::~CReverbGraph()
{
    detach();
}

void CReverbGraph::createKnobs()
{
    // Each knob is created with the graph as its QObject parent, so children() in attach lists
    // them in this same table order.
    for (int n = 0; n < kKnobCount; ++n) {
        const KnobRow& row = kKnobRows[n];
        auto* knob = new ReverbKnob(row.type, QPoint(row.ax, row.ay), QPoint(row.bx, row.by), QPoint(row.cx, row.cy),
                                    row.textWidth, QString::fromLatin1(row.picture),
                                    row.rows == 3 ? ReverbKnob::Rows::Three : ReverbKnob::Rows::Two, this, row.name);
        knob->setRange(static_cast<float>(row.min), static_cast<float>(row.max));
        m_knobs[n] = knob;
    }
}

float CReverbGraph::spanOf(int zoom)
{
    // An out-of-range zoom is clamped: 12 gives span 50000 and -3 gives span 500.
    return kSpans[std::clamp(zoom, 0, kZoomCount - 1)];
}

QString CReverbGraph::presetName(int type)
{
    // The first matching row wins; an unknown type gives an empty string.
    for (const PresetRow& row : kPresets) {
        if (row.type == type) {
            return QString::fromLatin1(row.name);
        }
    }
    return {};
}

ReverbKnob* CReverbGraph::knobOfType(int type) const
{
    // Returns the first knob of that type, or null when none has it; applyPreset checks for null.
    for (ReverbKnob* knob : m_knobs) {
        if (knob->type() == type) {
            return knob;
        }
    }
    return nullptr;
}

ReverbKnob* CReverbGraph::knobAt(QPoint point) const
{
    // Searches last to first because paintEvent draws the knobs in array order, so where
    // rectangles overlap the topmost knob wins.
    for (auto it = m_knobs.rbegin(); it != m_knobs.rend(); ++it) {
        if ((*it)->position().contains(point)) {
            return *it;
        }
    }
    return nullptr;
}

void CReverbGraph::setParameter(int type, float value)
{
    // Truncates toward zero, so 3.9 becomes 3.
    const auto v = static_cast<int>(value);
    switch (type) {
    case kRevTime: m_model.setRevTimeIndex(v); break;
    case kDiffusion: m_model.setDiffusion(v); break;
    case kInitialDelay: m_model.setInitialDelay(v); break;
    case kHpf: m_model.setHpf(v); break;
    case kLpf: m_model.setLpf(v); break;
    case kRoomSize: m_model.setRoomSize(v); break;
    case kHiRatio: m_model.setHiRatio(v); break;
    case kLoRatio: m_model.setLoRatio(v); break;
    case kDecay: m_model.setDecay(v); break;
    case kSpare: m_model.setSpare(v); break;
    case kAlgorithm: m_model.setType(v); break;
    case kLoFreq: m_model.setLoFreq(v); break;
    default: break;
    }
    // The model is updated first so that fittingZoom reads the new envelope end time. kNoType (-1)
    // is outside this range and never refits here.
    if (type >= 0 && type <= 13) {
        runAutoZoom(type);
    }
    if (type == kDiffusion) {
        applyDiffusionColours(v);
    }
    markLayers(type);
    update();
}

int CReverbGraph::parameter(int type) const
{
    switch (type) {
    case kRevTime: return m_model.revTimeIndex();
    case kDiffusion: return m_model.diffusion();
    case kInitialDelay: return m_model.initialDelay();
    case kHpf: return m_model.hpf();
    case kLpf: return m_model.lpf();
    case kRoomSize: return m_model.roomSize();
    case kHiRatio: return m_model.hiRatio();
    case kLoRatio: return m_model.loRatio();
    case kDecay: return m_model.decay();
    case kSpare: return m_model.spare();
    case kAlgorithm: return m_model.type();
    case kLoFreq: return m_model.loFreq();
    default: return 0;
    }
}

void CReverbGraph::applyDiffusionColours(int diffusion)
{
    // Diffusion 14 uses row 10. From this point the full outline colours replace the dim ones.
    const FillRow& row = kFills[std::clamp(diffusion, 0, 10)];
    for (int b = 0; b < CReverbModel::kBandCount; ++b) {
        m_outline[b] = kOutlines[b];
        m_fill[b] = QColor(row.colours[b]);
    }
}

void CReverbGraph::markLayers(int type)
{
    // Only sets flags; recomputeLayers clears them after computing.
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (changesLayer(layer, type)) {
            m_dirty[layer] = true;
        }
    }
}

void CReverbGraph::applyPreset(int type)
{
    // An unknown type changes nothing.
    const auto* row = std::find_if(std::begin(kPresets), std::end(kPresets),
                                   [type](const PresetRow& preset) { return preset.type == type; });
    if (row == std::end(kPresets)) {
        return;
    }
    // Types go in order 1-12, so type 11 (algorithm) comes from the preset as well.
    // setDisplayValue already calls setParameter for types that have a knob; types without a knob
    // reach the model only through the call below.
    for (int t = 1; t <= static_cast<int>(row->values.size()); ++t) {
        const int value = row->values[t - 1];
        if (ReverbKnob* knob = knobOfType(t)) {
            knob->setDisplayValue(value);
        }
        setParameter(t, static_cast<float>(value));
    }
}

void CReverbGraph::setReverbType(const revType type)
{
    // Repeating the current type does nothing, so reapplying its preset has to go through
    // applyPreset.
    if (type == m_reverbType) {
        return;
    }
    m_reverbType = type;
    applyPreset(type);
    // Set after the preset so it overrides the preset's type-11 value. Halls (0, 1) give algorithm
    // 0, rooms (2, 3) give 1 and plates (4, 5) give 2. Because the type is kAlgorithm, the zoom
    // refits whenever no button is held.
    setParameter(kAlgorithm, static_cast<float>(type / 2));
}

void CReverbGraph::setZoom(int index)
{
    // The index is compared before clamping, so setZoom(20) at zoom 8 still emits and redraws.
    if (index == m_zoom) {
        return;
    }
    m_zoom = std::clamp(index, 0, kZoomCount - 1);
    m_model.setTimeSpan(spanOf(m_zoom));
    emit zoomUpdated(m_zoom);
    // Every layer is marked because the span changes the horizontal scale of all of them.
    m_dirty.fill(true);
    update();
}

int CReverbGraph::fittingZoom() const
{
    const float end = m_model.envelope().endTime();
    for (int i = 0; i < kZoomCount; ++i) {
        // Example: end 1800 fails 475 and 950, then passes 1900, so index 2 (span 2000) is chosen.
        // End 48000 fails every span and falls through to index 8.
        if (kSpans[i] * 0.95f > end) {
            return i;
        }
    }
    return kZoomCount - 1;
}

// Zooms to fit only while no button is held on the graph, and only with auto zoom on, except that a
// change of algorithm always fits.
void CReverbGraph::runAutoZoom(int type)
{
    if (!m_buttonReleased || !(m_autoZoom || type == kAlgorithm)) {
        return;
    }
    // kNoType arrives from mouseReleaseEvent after the knob's released() has cleared the dragged
    // type, so the end of any drag refits when auto zoom is on.
    if (type == kNoType || type == kRevTime || type == kRoomSize || type == kAlgorithm) {
        setZoom(fittingZoom());
    }
}

void CReverbGraph::zoomToUnit(int unit)
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr) {
        return;
    }
    // Raw values of element 87, parameters 16, 17 and 21, for the given unit.
    const int revTime = api->getValue(kEffectElement, effectParameter(1), unit);
    const int delay = api->getValue(kEffectElement, effectParameter(2), unit);
    const int roomSize = api->getValue(kEffectElement, effectParameter(6), unit);
    // Converts through the knobs' raw-to-value rules. Only the model changes, not the knobs or the
    // memory, until the next setParameter overwrites these values.
    m_model.setRevTimeIndex(static_cast<int>(knob(1)->knobValueOf(revTime)));
    m_model.setInitialDelay(static_cast<int>(knob(2)->knobValueOf(delay)));
    m_model.setRoomSize(static_cast<int>(knob(6)->knobValueOf(roomSize)));
    markLayers(kRevTime);
    markLayers(kInitialDelay);
    markLayers(kRoomSize);
    // Refits regardless of auto zoom and m_buttonReleased.
    setZoom(fittingZoom());
    update();
}

void CReverbGraph::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || !isValidAddress()) {
        return;
    }
    int n = 0;
    // Knobs are numbered 1, 2, … in children() order, giving addresses namedAddress +
    // kEffectParam1, kEffectParam2 and so on.
    for (QObject* child : children()) {
        if (auto* knob = qobject_cast<ReverbKnob*>(child)) {
            ++n;
            knob->setNamedAddress(namedAddress() + QStringLiteral("kEffectParam%1").arg(n));
            knob->setMemoryAPI(api, channel());
        }
    }
    update();
}

TMemProxy* CReverbGraph::proxyAt(QMouseEvent* event)
{
    // Null when no knob is under the pointer.
    return knobAt(event->position().toPoint());
}

// The graph shows no value of its own address.
void CReverbGraph::process(const UINT8*, int, UInt32)
{
}

void CReverbGraph::recomputeLayers()
{
    // Runs only from paintEvent, so several setParameter calls between paints cost one recompute
    // per flagged layer.
    for (int band = CReverbModel::kBandCount - 1; band >= 0; --band) {
        if (m_dirty[band]) {
            computeBand(band);
            m_dirty[band] = false;
        }
    }
    if (m_dirty[kDecayCurve]) {
        computeDecayCurve();
        m_dirty[kDecayCurve] = false;
    }
    if (m_dirty[kFilterCurve]) {
        computeFilterCurve();
        m_dirty[kFilterCurve] = false;
    }
}

void CReverbGraph::computeBand(int band)
{
    m_model.bandValues(band, m_bandBuffer.data());
    const QPoint base = kBandBaseLeft[band];
    QPolygon& polygon = m_bands[band];
    // Closed outline: the base point, 280 samples rising from the base line, then back down to the
    // base 280 pixels to the right, so the fill reaches down to the base line.
    polygon.resize(kPoints + 2);
    polygon[0] = base;
    for (int i = 0; i < kPoints; ++i) {
        // Example: band 0 with -30 dB at i = 10 gives (69, 273 - 42) = (69, 231).
        polygon[i + 1] = QPoint(base.x() + i, base.y() - levelHeight(m_bandBuffer[i]));
    }
    polygon[kPoints + 1] = base + QPoint(kPoints, 0);
}

void CReverbGraph::computeDecayCurve()
{
    // One decay time per depth row i, turned into a column along the time axis and then skewed
    // onto the floor.
    m_model.decayTimeCurve(m_decayValues.data(), kCurvePoints);
    TSkewMap map;
    map.setSkewedYAxis(kLeft, kFloor, kRight, kFloor - kDepth, kLeft, kFloor, kLeft + kDepth, kFloor - kDepth,
                       kRight - kLeft);
    const float span = m_model.timeSpan();
    m_decayCurve.resize(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) {
        // Example: span 2000 and time 1000 give column 140, so x = 179. The inner clamp keeps huge
        // values in int range before the cast, and the outer clamp keeps x inside the box.
        const float column = static_cast<float>(kRight - kLeft) * m_decayValues[i] / span;
        int x = std::clamp(kLeft + static_cast<int>(std::clamp(column, -1e6f, 1e6f)), kLeft, kRight);
        int y = kFloor - i;
        map.map(x, y);
        m_decayCurve[i] = QPoint(x, y);
    }
}

void CReverbGraph::computeFilterCurve()
{
    // One level per frequency step i, placed at x = kLeft + i, held between floor and top, then
    // skewed onto the left wall.
    m_model.filterCurve(m_filterValues.data(), kCurvePoints);
    TSkewMap map;
    map.setSkewedXAxis(kLeft, kFloor, kLeft + kDepth, kFloor - kHeight, kLeft, kFloor, kLeft + kDepth,
                       kFloor - kDepth, -kHeight);
    m_filterCurve.resize(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) {
        int x = kLeft + i;
        int y = std::clamp(kFloor - levelHeight(m_filterValues[i]), kFloor - kHeight, kFloor);
        map.map(x, y);
        m_filterCurve[i] = QPoint(x, y);
    }
}

void CReverbGraph::paintEvent(QPaintEvent*)
{
    // Without a parent picture only the composed base is shown, and the layers are not recomputed.
    QPixmap buffer = composeBase();
    const QPixmap background = parentBackground();
    if (!background.isNull()) {
        recomputeLayers();
        QPainter painter(&buffer);
        drawBands(painter);
        painter.setPen(kCurveColour);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(m_decayCurve);
        painter.drawPolyline(m_filterCurve);
        painter.setFont(font());
        for (const ReverbKnob* knob : m_knobs) {
            // Each knob draws in its own coordinates, so the painter is moved to the knob's corner
            // and reset afterwards.
            painter.translate(knob->position().topLeft());
            knob->draw(&painter);
            painter.resetTransform();
        }
        // Guides are drawn last so they lie above the bands, curves and knobs.
        drawGuides(painter);
    }
    QPainter screen(this);
    screen.drawPixmap(0, 0, buffer);
}

void CReverbGraph::drawBands(QPainter& painter) const
{
    // Back band first, so nearer bands cover farther ones. Outlines and hatching go in a second
    // pass so no fill covers them.
    for (int band = CReverbModel::kBandCount - 1; band >= 0; --band) {
        painter.setPen(m_fill[band]);
        painter.setBrush(m_fill[band]);
        painter.drawPolygon(m_bands[band]);
    }
    painter.setBrush(Qt::NoBrush);
    for (int band = CReverbModel::kBandCount - 1; band >= 0; --band) {
        const QPolygon& polygon = m_bands[band];
        painter.setPen(m_outline[band]);
        painter.drawPolygon(polygon);
        painter.setPen(kHatching[band]);
        const int baseY = kBandBaseLeft[band].y();
        for (int i = 1; i <= kPoints && i < polygon.size(); ++i) {
            // Hatches every third pixel column, shifted by the band index, so the three bands'
            // hatching lines interleave.
            if (polygon[i].x() % 3 == band) {
                painter.drawLine(polygon[i].x(), baseY, polygon[i].x(), polygon[i].y());
            }
        }
    }
}

void CReverbGraph::drawGuides(QPainter& painter) const
{
    // Guides appear only while a knob is dragged and active.
    ReverbKnob* knob = m_draggedType == kNoType ? nullptr : knobOfType(m_draggedType);
    if (knob == nullptr || !knob->dragging() || !knob->isActive()) {
        return;
    }
    const QRect r = knob->position();
    // c is the knob's column measured from the box's front-left corner. Example: knob left 136
    // gives c = 100.
    int c = r.left() + 3 - kLeft;
    painter.setPen(QPen(kGuideColour, 1));
    painter.setBrush(Qt::NoBrush);
    switch (m_draggedType) {
    case kRevTime:
    case kInitialDelay:
    case kDecay:
        // Runs from the knob to the floor at column c, then back along the depth.
        painter.drawLine(r.left() + 3, r.top(), kLeft + c, kFloor);
        painter.drawLine(kLeft + c, kFloor, kLeft + kDepth + c, kFloor - kDepth);
        for (int band = 0; band < CReverbModel::kBandCount; ++band) {
            const QPolygon& polygon = m_bands[band];
            if (c < 0 || c + 1 >= polygon.size()) {
                continue;
            }
            // Index c + 1 because polygon[0] is the base point, so this is the sample at column c.
            const QPoint point = polygon[c + 1];
            const QPoint base = kBandBaseLeft[band];
            painter.drawLine(base.x() + c, base.y(), base.x() + c, point.y() + 2);
            drawMarker(painter, QPoint(base.x() + c, point.y()));
        }
        break;
    case kHpf:
        if (c >= 0 && c < m_filterCurve.size()) {
            // c indexes the filter curve by frequency step from the knob's left edge.
            painter.drawLine(r.left() + 3, r.bottom(), kLeft + c, m_filterCurve[c].y() - 2);
            drawMarker(painter, QPoint(kLeft + c, m_filterCurve[c].y()));
        }
        break;
    case kLpf:
        // LPF measures from the knob's right edge and reads curve point c - 1.
        c = r.right() - 5 - kLeft;
        if (c >= 1 && c <= m_filterCurve.size()) {
            painter.drawLine(r.right() - 5, r.bottom(), kLeft + c, m_filterCurve[c - 1].y() - 2);
            drawMarker(painter, QPoint(kLeft + c, m_filterCurve[c - 1].y()));
        }
        break;
    case kRoomSize:
        // Outlines a vertical plane through the box at column c (front floor, back floor, back
        // top, front top), then rises back to the knob's top.
        painter.drawPolyline(QPolygon({QPoint(r.left() + 3, r.top()), QPoint(kLeft + c, kFloor),
                                       QPoint(kLeft + kDepth + c, kFloor - kDepth),
                                       QPoint(kLeft + kDepth + c, kFloor - kDepth - kHeight),
                                       QPoint(kLeft + c, kFloor - kHeight), QPoint(kLeft + c, r.top())}));
        break;
    case kHiRatio:
        painter.drawLine(r.left() + 3, r.bottom(), r.left() + 3, kFloor - kDepth - 2);
        drawMarker(painter, QPoint(r.left() + 3, kFloor - kDepth));
        break;
    case kLoRatio:
        painter.drawLine(r.left() + 3, r.bottom(), r.left() + 3, kFloor - kDepth);
        // Comes down to the back floor edge, then goes diagonally forward to the front floor.
        painter.drawLine(r.left() + 3, kFloor - kDepth, r.left() + 3 - kDepth, kFloor);
        drawMarker(painter, QPoint(r.left() + 3 - kDepth, kFloor));
        break;
    case kLoFreq: {
        // d is the knob's distance to the right of the box, read as a depth row. kFloor + 1 - d is
        // row d - 1 before skewing.
        const int d = r.left() - kRight;
        if (d >= 1 && d <= m_decayCurve.size()) {
            const QPoint point = m_decayCurve[d - 1];
            painter.drawLine(r.left(), r.top(), r.left(), kFloor + 1 - d);
            painter.drawLine(r.left(), kFloor + 1 - d, point.x() + 3, kFloor + 1 - d);
            drawMarker(painter, QPoint(point.x() + 1, kFloor + 1 - d));
        }
        break;
    }
    default:
        break;
    }
}

void CReverbGraph::mousePressEvent(QMouseEvent* event)
{
    // Cleared first so a non-left press leaves no knob dragged.
    m_dragged = nullptr;
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Any left press clears the flag, even on an empty spot.
    m_buttonReleased = false;
    m_dragged = knobAt(event->position().toPoint());
    if (m_dragged != nullptr) {
        m_dragged->pressed(event);
    }
}

void CReverbGraph::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragged == nullptr) {
        return;
    }
    m_buttonReleased = false;
    m_dragged->moved(event);
}

// The flag tells that no button is held on the graph: the release of the left button sets it again
// whether or not it dragged a knob, so that a click on an empty spot does not stop auto zoom.
void CReverbGraph::mouseReleaseEvent(QMouseEvent* event)
{
    // buttons() no longer contains the released button, so the flag is set only once the left
    // button is up.
    if (!event->buttons().testFlag(Qt::LeftButton))
        m_buttonReleased = true;
    if (m_dragged != nullptr) {
        m_dragged->released(event);
        // Called after released() so the knob's last value is in place and the dragged type has
        // been cleared.
        runAutoZoom(m_draggedType);
    }
    m_dragged = nullptr;
}
