/*
 * Draws the equaliser's response curves and band points over a background picture, and lets a drag
 * on a band's point write that band's frequency and gain. attach registers observers for each
 * position's parameter. process either refreshes the model from the memory API or runs default,
 * restore and store over the twelve band values. refreshModel reads the sample rate and then every
 * position, turning values into reals through mappings that buildParamMappings builds once from
 * the API's ranges. render composes the picture from the background, the scales, the curves and
 * the pointers, with zoom halving or doubling the gain span within limits.
 */
#include "effects/equalizer/veq_graph.h"

#include "effects/equalizer/linear_veq_param.h"
#include "effects/equalizer/veq_graph_scales.h"
#include "effects/equalizer/veq_positions.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/controls/bound_control.h"
#include "widgets/controls/curves/parameter_run.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

using namespace VEQGraphScales;

namespace {

// The curves are drawn over 473 x 139 pixels from (29, 22); presses are measured over 474 x 140
// from the rectangle's corner (28, 21).
constexpr QPoint kCurveOrigin(29, 22);
constexpr int kCurveWidth = 473;
constexpr int kCurveHeight = 139;
constexpr int kHitWidth = 474;
constexpr int kHitHeight = 140;
// The pointer picture stacks 12 frames vertically: frames 0-5 hold the unselected bands 1-6, and
// frames 6-11 hold the selected ones.
constexpr int kPointerStates = 12;
const QColor kFrameColour(103, 119, 132);
const QColor kOverallColour(255, 255, 255);
// Per band 1-6: the colour of the selected band and of the others.
const QColor kBright[6] = {{255, 0, 0}, {255, 152, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {204, 0, 255}};
const QColor kDim[6] = {{120, 9, 11}, {120, 78, 12}, {108, 112, 13}, {6, 112, 13}, {6, 112, 115}, {108, 8, 139}};
// refreshModel reads the rate code from this element and parameter, on unit 0.
constexpr int kRateElement = 291;
constexpr int kRateParameter = 0;

// kEffectParam1-26, observed; and the twelve band frequencies and gains that defaults, undo
// snapshots and stored values cover.
const std::array<int, VEQPositions::kCount> kObserved = [] {
    // One entry per position, in position order, each holding that position's parameter.
    std::array<int, VEQPositions::kCount> parameters{};
    for (int position = 0; position < VEQPositions::kCount; ++position)
        parameters[size_t(position)] = VEQPositions::parameterOf(position);
    return parameters;
}();
constexpr std::array<int, 12> kBandValues = {17, 18, 21, 22, 25, 26, 29, 30, 33, 34, 37, 38};
constexpr int kDefaultFirst = 16; // doDefault: kEffectParam1-27
constexpr int kDefaultLast = 42;

// Turns the rate code into Hz. Code 1 and any unlisted code give 48000.
double rateOfCode(int code)
{
    switch (code) {
    case 0: return 44100;
    case 2: return 88200;
    case 3: return 96000;
    default: return 48000;
    }
}

} // namespace

CVEQGraph::CVEQGraph(QWidget* parent, const char* name)
    : QLabel(parent)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    // The model starts from its defaults, so a paint before the first refresh still has values to
    // draw.
    m_model.applyDefaults();
    setNumDefaultKind(0);
    m_pointer = NS_Utilities::loadPixmap(QStringLiteral("VEQPointer.png"));
    // render fills every pixel before drawing, so Qt doesn't need to clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Detached while the object is still a QObject, so that its hubs disconnect it by name.
CVEQGraph::~CVEQGraph()
{
    detach();
}

QSize CVEQGraph::sizeHint() const
{
    const QPixmap picture = pixmap();
    // Without a picture the hint is 40 x 30; with one it is the picture's size.
    return picture.isNull() ? QSize(40, 30) : picture.size();
}

void CVEQGraph::attach()
{
    // An unbound graph registers nothing and doesn't watch the rate.
    if (!BoundControl::isBound(*this))
        return;
    // Unregistering first keeps a repeated attach from registering the same observers twice.
    ParameterRun::unregisterObservers(*this, kObserved);
    ParameterRun::registerObservers(*this, kObserved);
    watchSampleRate();
}

void CVEQGraph::detach()
{
    // Only a graph that is active and bound unregisters, because only a bound graph registered;
    // either way the graph ends inactive.
    if (isActive() && BoundControl::isBound(*this))
        ParameterRun::unregisterObservers(*this, kObserved);
    setActive(false);
}

// The memory API's own watcher of the rate: it announces changes only, never the first reading, so
// that opening the graph writes nothing.
void CVEQGraph::watchSampleRate()
{
    // UniqueConnection keeps repeated attaches from connecting the handler more than once. Without
    // a notifier there is no rate handling.
    if (CSimpleNotifier* rate = memoryAPI()->sampleRateNotifier())
        connect(rate, &CSimpleNotifier::valueChanged, this, &CVEQGraph::handle_sampleFreqChange,
                Qt::UniqueConnection);
}

void CVEQGraph::buildParamMappings(TMemAPIBasic& api)
{
    // Built once; later calls, refreshModel's included, keep the first ranges.
    if (!m_mappings.empty())
        return;
    // Before an address is set, the ranges come from kEffectElement on unit 0.
    const int element = isValidAddress() ? elementIndex() : kEffectElement;
    const int unit = channel() >= 0 ? channel() : 0;
    for (const SVEQPosition& row : VEQPositions::all()) {
        const int parameter = VEQPositions::parameterOf(row.position);
        // One mapping per row of VEQPositions::all(), pushed in that order; mapping() indexes this
        // list by position.
        m_mappings.push_back(createVEQParam(row.kind, api.minimumValue(element, parameter, unit),
                                            api.maximumValue(element, parameter, unit), row.minimumReal,
                                            row.maximumReal));
    }
}

const VEQParam* CVEQGraph::mapping(int position) const
{
    // An index out of range, including any index before the mappings exist, gives null.
    return position >= 0 && size_t(position) < m_mappings.size() ? m_mappings[size_t(position)].get() : nullptr;
}

void CVEQGraph::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    // Either early return also skips the repaint at the end.
    if (BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this))
        return;
    switch (operation) {
    case procRefresh:
        refreshModel();
        break;
    // Default and nominal both reset the twelve band values only, not every observed parameter.
    case procSetDefault:
    case procSetNominal:
        ParameterRun::setDefaults(*this, kBandValues);
        break;
    case procRestore:
        ParameterRun::restore(*this, data, kBandValues);
        break;
    case procStore:
        ParameterRun::store(*this, data, kBandValues);
        break;
    default:
        break;
    }
    // Every operation reaching the switch ends in a repaint, even one the switch ignores.
    update();
}

void CVEQGraph::refreshModel()
{
    TMemAPIBasic* api = memoryAPI();
    // The rate is set first because the frequency axis depends on it: rates at or above kHighRate
    // use the wider maximum frequency.
    m_model.setSampleRate(rateOfCode(api->getValue(kRateElement, kRateParameter, 0)));
    m_maximumFrequency = m_model.sampleRate() >= kHighRate ? kHighRateMaximumFrequency : kMaximumFrequency;
    if (m_mappings.empty())
        buildParamMappings(*api);
    for (const SVEQPosition& row : VEQPositions::all()) {
        const VEQParam* map = mapping(row.position);
        const int value = api->getValue(elementIndex(), VEQPositions::parameterOf(row.position), channel());
        // A position without a mapping puts 0 into the model.
        m_model.setParameter(row.modelIndex, map != nullptr ? float(map->toReal(value)) : 0.0f);
    }
}

void CVEQGraph::writeParameter(int position, int value)
{
    BoundControl::writeEdit(*this, VEQPositions::parameterOf(position), value);
}

void CVEQGraph::doFlat()
{
    if (!BoundControl::isBound(*this))
        return;
    // Outer bands whose type is below 2 have no gain to flatten, so flat switches them off
    // instead.
    if (m_model.bandType(1) < 2)
        writeParameter(VEQPositions::kBand1On, 0);
    if (m_model.bandType(6) < 2)
        writeParameter(VEQPositions::kBand6On, 0);
    for (int position : VEQPositions::kGainPosition) {
        const VEQParam* map = mapping(position);
        // Only gains with a linear mapping are written; any other mapping, or a missing one, is
        // skipped.
        if (dynamic_cast<const LinearVEQParam*>(map) == nullptr)
            continue;
        // Writes the middle of the value range. For example, 0-60 gives 30, and the odd span 0-61
        // gives 30.5, truncated to 30.
        writeParameter(position, map->minimumValue() + int((map->maximumValue() - map->minimumValue()) * 0.5));
    }
    update();
}

void CVEQGraph::doDefault()
{
    if (!BoundControl::isBound(*this))
        return;
    TMemAPIBasic* api = memoryAPI();
    // Writes the API's default for each of parameters 16 through 42, 27 writes in all.
    for (int parameter = kDefaultFirst; parameter <= kDefaultLast; ++parameter)
        BoundControl::writeEdit(*this, parameter, api->defaultValue(elementIndex(), parameter, channel()));
    update();
}

// The console sets a band up when its frequency changes: writing each band frequency one step away
// and back has it set up every band again at the new rate, and leaves every value as it was.
void CVEQGraph::handle_sampleFreqChange(int value)
{
    (void)value;
    // The values are reloaded first, so each frequency below is the current one.
    reloadMemoryAPIValues();
    if (BoundControl::isBound(*this)) {
        TMemAPIBasic* api = memoryAPI();
        for (int position : VEQPositions::kFrequencyPosition) {
            const int parameter = VEQPositions::parameterOf(position);
            const int frequency = api->getValue(elementIndex(), parameter, channel());
            // For example, a band at index 72 is written as 71 and then as 72 again.
            BoundControl::writeEdit(*this, parameter, frequency - 1);
            BoundControl::writeEdit(*this, parameter, frequency);
        }
    }
    update();
}

void CVEQGraph::doZoomIn()
{
    // Halves the span unless the halved span would be 2 dB or less. For example, +/-12 becomes
    // +/-6, but a span of 4 stays.
    if ((m_top - m_bottom) * 0.5 > 2) {
        m_top *= 0.5;
        m_bottom *= 0.5;
    }
    update();
}

void CVEQGraph::doZoomOut()
{
    // Doubles the span unless the new span would reach 200. For example, +/-48 becomes +/-96 (a
    // span of 192), but +/-96 stays.
    if ((m_top - m_bottom) * 2 < 200) {
        m_top *= 2;
        m_bottom *= 2;
    }
    update();
}

void CVEQGraph::setG1Status(int type)
{
    // Types above 1 show band 1's gain. Otherwise its point sits at 0 dB and a press on it drags
    // frequency only.
    m_gain1 = type > 1;
}

void CVEQGraph::setG6Status(int type)
{
    m_gain6 = type > 1;
}

double CVEQGraph::shownGain(int band) const
{
    if ((band == 1 && !m_gain1) || (band == 6 && !m_gain6))
        return 0;
    return m_model.bandGain(short(band));
}

QPoint CVEQGraph::bandPoint(int band) const
{
    // x comes from the band's frequency across the curve width, and y from its shown gain between
    // m_top and m_bottom.
    return {freqToPixel(m_model.bandFrequency(short(band)), kMinimumFrequency, m_maximumFrequency, kCurveWidth),
            dbToPixel(shownGain(band), m_top, m_bottom, kCurveHeight)};
}

int CVEQGraph::hitTestBand(QPoint at) const
{
    // chosen 0 means none. The first band that is on is taken, then any strictly nearer one, so
    // ties keep the lower band; with no band on, the answer is 0.
    int chosen = 0;
    int nearest = 0;
    for (int band = 1; band <= TVEQModel::kBandCount; ++band) {
        if (m_model.bandOn(short(band)) == 0)
            continue;
        // Measured on the hit scale (474 x 140) from kGraphRect's corner, not from the curve
        // origin.
        const int px = freqToPixel(m_model.bandFrequency(short(band)), kMinimumFrequency, m_maximumFrequency, kHitWidth);
        const int py = dbToPixel(shownGain(band), m_top, m_bottom, kHitHeight);
        const double dx = at.x() - kGraphRect.left() - px;
        const double dy = at.y() - kGraphRect.top() - py;
        // The distance is truncated to whole pixels, so bands less than a pixel apart in distance
        // tie.
        const int distance = int(std::sqrt(dx * dx + dy * dy));
        if (chosen == 0 || distance < nearest) {
            chosen = band;
            nearest = distance;
        }
    }
    return chosen;
}

void CVEQGraph::setDragTarget(int position, double value)
{
    m_drag.targetPosition = position;
    m_drag.targetValue = value;
}

void CVEQGraph::writeDragValue()
{
    const VEQParam* map = mapping(m_drag.targetPosition);
    // No mapping for the target means nothing is written.
    if (map != nullptr)
        writeParameter(m_drag.targetPosition, map->toValue(float(m_drag.targetValue)));
}

void CVEQGraph::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QRect hits(kGraphRect.left(), kGraphRect.top(), kGraphRect.width(), kGraphRect.height());
    if (!hits.contains(at))
        return;
    // Reset on every press so that a previous drag's start point and target don't linger.
    m_drag = SDrag{};
    m_drag.pressed = true;
    m_drag.press = at;
    m_selected = hitTestBand(at);
    if (m_selected == 0)
        return;
    const int band = m_selected;
    // A vertical drag is allowed only when the band's gain is shown.
    m_drag.vertical = !((band == 1 && !m_gain1) || (band == 6 && !m_gain6));
    m_drag.frequency = m_model.bandFrequency(short(band));
    m_drag.gain = m_model.bandGain(short(band));
    setDragTarget(VEQPositions::kFrequencyPosition[band - 1], m_drag.frequency);
    // Repaints to show the selection only for presses inside the one-pixel frame.
    if (hits.adjusted(1, 1, -1, -1).contains(at))
        update();
}

void CVEQGraph::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag.pressed || m_selected == 0)
        return;
    const QPoint at = event->position().toPoint();
    const int band = m_selected;
    if (m_drag.vertical) {
        // The gain drag is relative: the gain's pixel at the press plus the vertical travel since
        // then, turned back into dB. Moving 10 pixels down lowers the gain by 10 pixels' worth on
        // the hit scale.
        const int y = dbToPixel(m_drag.gain, m_top, m_bottom, kHitHeight) + (at.y() - m_drag.press.y());
        setDragTarget(VEQPositions::kGainPosition[band - 1], pixelToDb(y, m_top, m_bottom, kHitHeight));
        writeDragValue();
    }
    // Frequency follows the horizontal travel the same way, and is written on every move, even
    // while the gain also changes.
    const int x = freqToPixel(m_drag.frequency, kMinimumFrequency, m_maximumFrequency, kHitWidth) + (at.x() - m_drag.press.x());
    setDragTarget(VEQPositions::kFrequencyPosition[band - 1], pixelToFreq(x, kMinimumFrequency, m_maximumFrequency, kHitWidth));
    writeDragValue();
}

void CVEQGraph::mouseReleaseEvent(QMouseEvent* event)
{
    (void)event;
    // Clearing the selection returns the selected band to its dim colour and unselected pointer
    // frame.
    m_drag = SDrag{};
    m_selected = 0;
    update();
}

void CVEQGraph::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.drawPixmap(0, 0, render());
}

QPixmap CVEQGraph::render() const
{
    // An empty size would give a null pixmap, so the picture is at least 1 x 1.
    QPixmap picture(size().isEmpty() ? QSize(1, 1) : size());
    picture.fill(palette().color(backgroundRole()));
    const QPixmap background = pixmap();
    // Without a background picture only the fill is returned: no frame, scales, curves or points.
    if (background.isNull())
        return picture;
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, background);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    font.setWeight(QFont::Light);
    painter.setFont(font);
    painter.setPen(QPen(kFrameColour, 1));
    // Shrinking by one pixel keeps the one-pixel frame inside kGraphRect.
    painter.drawRect(kGraphRect.adjusted(0, 0, -1, -1));
    drawGainScale(painter);
    drawFrequencyScale(painter);
    drawCurves(painter);
    drawPoints(painter);
    return picture;
}

void CVEQGraph::drawGainScale(QPainter& painter) const
{
    for (const SGainMark& mark : gainScale(m_top, m_bottom)) {
        // Each mark gets a tick from x 26 to 29, with its text right-aligned in x 2-21 around the
        // mark's y.
        painter.drawLine(26, mark.y, 29, mark.y);
        painter.drawText(QRect(QPoint(2, mark.y - 5), QPoint(21, mark.y + 4)), Qt::AlignRight | Qt::AlignVCenter,
                         mark.text);
    }
}

void CVEQGraph::drawFrequencyScale(QPainter& painter) const
{
    // The last row of kGraphRect. Major ticks reach 4 pixels below it and minor ticks 2; major
    // labels sit in y 166-175.
    const int bottom = kGraphRect.top() + kGraphRect.height() - 1;
    for (const SFrequencyMark& mark : frequencyScale(kMinimumFrequency, m_maximumFrequency)) {
        painter.drawLine(mark.x, bottom, mark.x, bottom + (mark.major ? 4 : 2));
        if (mark.major)
            painter.drawText(QRect(QPoint(mark.x - 10, 166), QPoint(mark.x + 9, 175)), Qt::AlignCenter, mark.text);
    }
}

void CVEQGraph::drawCurve(QPainter& painter, short band, const QColor& colour) const
{
    QPainterPath path;
    // One point per pixel column, with f taken from the column's place on the frequency axis; band
    // 0 is drawn in the overall colour.
    for (int x = 0; x < kCurveWidth; ++x) {
        const double f = pixelToFreq(x, kMinimumFrequency, m_maximumFrequency, kCurveWidth);
        const QPointF point(x, dbToPixel(m_model.response(f, band), m_top, m_bottom, kCurveHeight));
        if (x == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    painter.setPen(QPen(colour, 1));
    painter.drawPath(path);
}

void CVEQGraph::drawCurves(QPainter& painter) const
{
    painter.save();
    // Clipped to kGraphRect, then shifted so that curve coordinates start at the curve origin.
    painter.setClipRect(kGraphRect);
    painter.translate(kCurveOrigin);
    const int zero = dbToPixel(0, m_top, m_bottom, kCurveHeight);
    painter.drawLine(0, zero, kCurveWidth - 1, zero);
    // Dim bands are drawn from 6 down to 1, skipping the selected band; then the overall curve;
    // then the selected band on top in its bright colour.
    for (int band = TVEQModel::kBandCount; band >= 1; --band) {
        if (m_model.bandOn(short(band)) != 0 && band != m_selected)
            drawCurve(painter, short(band), kDim[band - 1]);
    }
    drawCurve(painter, 0, kOverallColour);
    if (m_selected != 0 && m_model.bandOn(short(m_selected)) != 0)
        drawCurve(painter, short(m_selected), kBright[m_selected - 1]);
    painter.restore();
}

void CVEQGraph::drawPoints(QPainter& painter) const
{
    if (m_pointer.isNull())
        return;
    const int w = m_pointer.width();
    // Each of the 12 stacked frames is a twelfth of the picture's height.
    const int h = m_pointer.height() / kPointerStates;
    painter.save();
    painter.translate(kCurveOrigin);
    for (int band = 1; band <= TVEQModel::kBandCount; ++band) {
        if (m_model.bandOn(short(band)) <= 0)
            continue;
        const QPoint point = bandPoint(band);
        const int state = band == m_selected ? band + 5 : band - 1;
        // Centred horizontally. The vertical offset is the picture's height over 24, which is half
        // a frame, so the frame's middle sits on the point.
        painter.drawPixmap(point.x() - w / 2, point.y() - m_pointer.height() / 24, m_pointer, 0, state * h, w, h);
    }
    painter.restore();
}
