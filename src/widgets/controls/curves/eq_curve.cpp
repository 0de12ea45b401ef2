/*
 * Draws a parametric EQ's response and lets the user drag its bands. Notifications reach
 * process(), which asks postRedraw() for at most one pending redraw. redrawNow() reads the
 * parameters, builds the model from the shared shape table once that exists, and renders into
 * m_picture, which paintEvent() only copies. tablesReady(), resizes and notifications all go
 * through postRedraw(), and m_drawnOnce keeps the first two from drawing before any notification
 * has arrived. A press picks a band from the model last drawn, and each move writes that band's
 * frequency and gain, whose notifications bring the redraw back.
 */
#include "widgets/controls/curves/eq_curve.h"

#include "hostsdk/marshall_event.h"
#include "link/memapi/mem_api_basic.h"
#include "widgets/cached_background.h"
#include "widgets/controls/bound_control.h"
#include "widgets/controls/curves/curve_tables.h"
#include "widgets/controls/curves/parameter_run.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <tuple>

namespace {

// All 15 parameters of the element, in order, so ParameterRun treats mode, bands and pass switches
// as one run.
constexpr std::array<int, CEqCurve::kParameterCount> kEqWatched{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int kFrequencyLimits = 2; // the limits of the first band's frequency and gain serve all bands
constexpr int kGainLimits = 3;
constexpr QSize kEqDefaultSize(40, 30);

} // namespace

const QColor CEqCurve::kFillColour(50, 74, 113);
const QColor CEqCurve::kLineColour(139, 183, 212);

// Uses the process's shared tables; the other constructor lets a caller supply its own, as tests
// do.
CEqCurve::CEqCurve(QWidget* parent, const char* name)
    : CEqCurve(parent, name, CCurveTables::shared())
{
}

CEqCurve::CEqCurve(QWidget* parent, const char* name, CCurveTables& tables)
    : QWidget(parent)
    , m_tables(tables)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    // The curve's picture covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Connected before warm(). If the tables were made already, warm() returns at once and no
    // ready() follows, but the first drawCurve() then finds the table by itself.
    connect(&m_tables, &CCurveTables::ready, this, &CEqCurve::tablesReady);
    m_tables.warm();
}

// Detached while the object is still a QObject, so that its hubs disconnect it by name.
CEqCurve::~CEqCurve()
{
    detach();
}

QSize CEqCurve::sizeHint() const
{
    const QPixmap picture = CachedBackground::backgroundPictureOf(this);
    // The palette's picture sets the natural size; without one the hint is 40 by 30.
    return picture.isNull() ? kEqDefaultSize : picture.deviceIndependentSize().toSize();
}

// The first refresh draws; attaching reads nothing.
void CEqCurve::attach()
{
    if (BoundControl::isBound(*this)) {
        ParameterRun::registerObservers(*this, kEqWatched);
    }
}

void CEqCurve::detach()
{
    // Observers are removed only when attach() could have added them; the control is marked
    // inactive either way.
    if (isActive() && BoundControl::isBound(*this)) {
        ParameterRun::unregisterObservers(*this, kEqWatched);
    }
    setActive(false);
}

// Set default and store change nothing on screen by themselves: their writes come back as refreshes.
void CEqCurve::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    if (BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    switch (operation) {
    case procSetDefault:
        ParameterRun::setDefaults(*this, kEqWatched);
        return;
    case procStore:
        ParameterRun::store(*this, data, kEqWatched);
        return;
    case procRestore:
        ParameterRun::restore(*this, data, kEqWatched);
        break;
    default:
        break;
    }
    postRedraw();
}

// One redraw per burst of notifications: later ones find it pending.
void CEqCurve::postRedraw()
{
    // Set before posting so that later ready() and resize events may redraw. If post() fails, the
    // pending flag stays false and the next notification tries again.
    m_drawnOnce = true;
    if (m_redrawPending) {
        return;
    }
    m_redrawPending = TMarshallEvent::post(this, &CEqCurve::redrawNow);
}

void CEqCurve::redrawNow(CEqCurve* curve)
{
    // Cleared first, so any notification after this point posts a new redraw.
    curve->m_redrawPending = false;
    curve->drawCurve();
    curve->update();
}

void CEqCurve::tablesReady()
{
    // Before any notification there are no parameters to draw from, so a curve never drawn waits
    // for its first refresh.
    if (m_drawnOnce) {
        postRedraw();
    }
}

void CEqCurve::readParameters()
{
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    // Every read uses value slot 0 of the bound channel.
    const auto value = [&](int parameter) { return api->getValue(element, parameter, channel(), 0); };
    for (int band = 0; band < TEqCurveModel::kBandCount; ++band) {
        const auto& numbers = kBandParameters[band];
        // Each value is narrowed to 16 bits, as the model's parameters hold it.
        m_params.bands[size_t(band)] = {int16_t(value(numbers[0])), int16_t(value(numbers[1])), int16_t(value(numbers[2]))};
    }
    m_params.highPassOn = value(kHighPassOn) != 0;
    m_params.lowPassOn = value(kLowPassOn) != 0;
    m_params.mode = value(kMode);
    m_params.fMin = int16_t(api->minimumValue(element, kFrequencyLimits, channel()));
    m_params.fMax = int16_t(api->maximumValue(element, kFrequencyLimits, channel()));
    m_params.gMin = int16_t(api->minimumValue(element, kGainLimits, channel()));
    m_params.gMax = int16_t(api->maximumValue(element, kGainLimits, channel()));
}

// Taken once, at the first drawing, and kept: later resizes do not change it.
QPixmap CEqCurve::background()
{
    // With neither a palette picture nor a size yet, m_background stays null and the next call
    // tries again; a colour fill made at the current size is kept just like a picture.
    if (m_background.isNull()) {
        m_background = CachedBackground::backgroundPictureOf(this);
        if (m_background.isNull() && !size().isEmpty()) {
            m_background = QPixmap(size());
            m_background.fill(palette().color(backgroundRole()));
        }
    }
    return m_background;
}

void CEqCurve::drawCurve()
{
    if (BoundControl::isBound(*this)) {
        // When unbound, the curve draws from the parameters it last held.
        readParameters();
    }
    if (!m_model) {
        // eqTable() returns null and starts the work while the table is being made; the model is
        // then built on the redraw that ready() posts.
        if (const TEqShapeTable* table = m_tables.eqTable()) {
            m_model.emplace(*table);
        }
    }
    // A zero-sized widget keeps no picture, so paintEvent() falls back to the background.
    if (size().isEmpty()) {
        m_picture = QPixmap();
        return;
    }
    const int w = width();
    const int h = height();
    QPixmap picture(size());
    // Filled first because the background may be null or smaller than the widget.
    picture.fill(palette().color(backgroundRole()));
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, background());
    if (m_model) {
        m_model->setParams(m_params);
        m_model->update();
        const TEqCurveModel::TCurvePoints points = m_model->curvePoints(w, h);
        const int c = TEqCurveModel::zeroLineY(h);
        // The area between the zero line and the curve as one polygon, the curve over it as one line.
        std::array<QPoint, std::tuple_size_v<TEqCurveModel::TCurvePoints> + 2> area;
        // For n curve points the array holds n + 2. Slots 1 to n carry the curve, and slots 0 and
        // n + 1 drop the first and last x onto the zero line c, so the polygon closes along that
        // line. With three points at x 0, 5 and 9, the polygon runs (0,c), the three points, then
        // (9,c).
        for (size_t i = 0; i < points.size(); ++i) {
            area[i + 1] = QPoint(points[i].x, points[i].y);
        }
        area.front() = QPoint(points.front().x, c);
        area.back() = QPoint(points.back().x, c);
        painter.setPen(kFillColour);
        painter.setBrush(kFillColour);
        painter.drawPolygon(area.data(), int(area.size()));
        painter.setPen(kLineColour);
        // The polyline starts one slot in and takes only the n curve points, leaving out the two
        // zero-line corners.
        painter.drawPolyline(area.data() + 1, int(points.size()));
    }
    painter.end();
    m_picture = picture;
}

// A picture of another size is not shown: the redraw the resize posted follows.
void CEqCurve::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    // A null picture or one of a stale size is not copied; the fill and background are drawn
    // instead.
    if (m_picture.isNull() || m_picture.size() != size()) {
        painter.fillRect(rect(), palette().color(backgroundRole()));
        painter.drawPixmap(0, 0, background());
        return;
    }
    painter.drawPixmap(0, 0, m_picture);
}

void CEqCurve::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only a curve drawn before redraws, and only when the picture no longer fits the widget.
    if (m_drawnOnce && m_picture.size() != size()) {
        postRedraw();
    }
}

// The band is chosen from the curve last drawn: what the user sees.
void CEqCurve::mousePressEvent(QMouseEvent* event)
{
    // Without a model there is no curve to pick a band from, so presses before the table exists
    // are ignored.
    if (event->button() != Qt::LeftButton || !m_model) {
        return;
    }
    const QPoint at = event->position().toPoint();
    m_dragging = true;
    m_pressPoint = at;
    // Clamped so that a press at or beyond either edge still maps to a valid column: a computed
    // column of -1 becomes 0.
    const int column = std::clamp(TEqCurveModel::pressColumn(at.x(), width()), 0, TEqCurveModel::kColumnCount - 1);
    m_selectedBand = m_model->nearestBand(column);
    // The frequency and curve value at the press are kept, so each move is measured from the press
    // and not from the previous move.
    m_pressFrequency = m_params.bands[size_t(m_selectedBand)].f;
    m_pressCurveValue = m_model->curve()[size_t(column)];
}

void CEqCurve::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !m_model) {
        return;
    }
    const QPoint at = event->position().toPoint();
    const int frequency = m_model->dragFrequency(m_pressFrequency, at.x() - m_pressPoint.x(), width());
    // Screen y grows downward, so press y minus pointer y is positive when dragging up: a press at
    // y 40 moved to y 30 gives +10.
    const int target = TEqCurveModel::dragTarget(m_pressCurveValue, m_pressPoint.y() - at.y(), height());
    const int gain = m_model->gainForCurveValue(m_selectedBand, target);
    // The values are computed first but written only when bound; an unbound drag changes nothing.
    if (!BoundControl::isBound(*this)) {
        return;
    }
    TMemAPIBasic* api = memoryAPI();
    const auto& numbers = kBandParameters[m_selectedBand];
    // Slots 1 and 2 of the band's triple are its frequency and gain; its Q is left as it is.
    api->setValue(elementIndex(), numbers[1], channel(), frequency, api->allMarks(), 1);
    api->setValue(elementIndex(), numbers[2], channel(), gain, api->allMarks(), 1);
}

void CEqCurve::mouseReleaseEvent(QMouseEvent* event)
{
    (void)event;
    // Any button release ends the drag; the selected band is kept.
    m_dragging = false;
}
