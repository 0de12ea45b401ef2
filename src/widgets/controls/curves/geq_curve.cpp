/*
 * Draws a graphic EQ's summed response as bars, from the gains and display mode of its bound
 * element and channel. On each notification, process() reads all gains and the mode in
 * readValues(), then accumulate() sums them into the model. The model exists only once the shared
 * shape table is ready, and tablesReady() repeats the sum with the gains held so far. paintEvent()
 * draws the background picture and asks the model for one bar per inner column.
 */
#include "widgets/controls/curves/geq_curve.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/cached_background.h"
#include "widgets/controls/bound_control.h"
#include "widgets/controls/curves/curve_tables.h"
#include "widgets/controls/curves/parameter_run.h"

#include <QPainter>

#include <array>
#include <numeric>

namespace {

constexpr QSize kGeqDefaultSize(40, 30);

// Consecutive parameter numbers from kFirstGain, one per band; with kFirstGain 4, band 0 is
// parameter 4.
std::array<int, TGeqCurveModel::kBandCount> gainParameters()
{
    std::array<int, TGeqCurveModel::kBandCount> parameters{};
    std::iota(parameters.begin(), parameters.end(), CGEQCurve::kFirstGain);
    return parameters;
}

// The gains and the display mode: the curve paints from values it read, so it follows the mode too.
std::array<int, TGeqCurveModel::kBandCount + 1> watchedParameters()
{
    // One entry longer than the gains, so the run goes on to the parameter just after the last
    // gain.
    std::array<int, TGeqCurveModel::kBandCount + 1> parameters{};
    std::iota(parameters.begin(), parameters.end(), CGEQCurve::kFirstGain);
    return parameters;
}

const std::array<int, TGeqCurveModel::kBandCount> kGains = gainParameters();
const std::array<int, TGeqCurveModel::kBandCount + 1> kGeqWatched = watchedParameters();

} // namespace

CGEQCurve::CGEQCurve(QWidget* parent, const char* name)
    : CGEQCurve(parent, name, CCurveTables::shared())
{
}

CGEQCurve::CGEQCurve(QWidget* parent, const char* name, CCurveTables& tables)
    : QWidget(parent)
    , m_tables(tables)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setNumDefaultKind(0);
    setUndoEnable(false);
    connect(&m_tables, &CCurveTables::ready, this, &CGEQCurve::tablesReady);
    m_tables.warm();
}

CGEQCurve::~CGEQCurve()
{
    detach();
}

QSize CGEQCurve::sizeHint() const
{
    const QPixmap picture = CachedBackground::backgroundPictureOf(this);
    return picture.isNull() ? kGeqDefaultSize : picture.deviceIndependentSize().toSize();
}

void CGEQCurve::attach()
{
    if (BoundControl::isBound(*this)) {
        ParameterRun::registerObservers(*this, kGeqWatched);
    }
}

void CGEQCurve::detach()
{
    if (isActive() && BoundControl::isBound(*this)) {
        ParameterRun::unregisterObservers(*this, kGeqWatched);
    }
    setActive(false);
}

void CGEQCurve::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    if (BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    switch (operation) {
    case procSetDefault:
        // Set default and restore write only the gains, then go on to read and repaint; their
        // writes come back later as notifications too.
        ParameterRun::setDefaults(*this, kGains);
        break;
    case procRestore:
        ParameterRun::restore(*this, data, kGains);
        break;
    case procStore:
        ParameterRun::store(*this, data, kGains);
        // Store only records values and leaves the display as it is.
        return;
    default:
        break;
    }
    readValues();
    accumulate();
    update();
}

void CGEQCurve::readValues()
{
    TMemAPIBasic* api = memoryAPI();
    for (int band = 0; band < TGeqCurveModel::kBandCount; ++band) {
        m_gains[size_t(band)] = api->getValue(elementIndex(), kGains[size_t(band)], channel(), 0);
    }
    m_mode = uint16_t(api->getValue(elementIndex(), kLimitType, channel(), 0));
}

void CGEQCurve::accumulate()
{
    // geqTable() returns null and starts the work while the table is being made; the gains are
    // still kept, so tablesReady() can sum them later.
    if (!m_model) {
        if (const TGeqShapeTable* table = m_tables.geqTable()) {
            m_model.emplace(*table);
        }
    }
    if (m_model) {
        m_model->accumulate(m_gains, m_mode);
    }
}

void CGEQCurve::tablesReady()
{
    // Sums the gains already read; before any refresh these are all zero, since m_gains starts
    // zeroed.
    accumulate();
    update();
}

void CGEQCurve::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    const QPixmap picture = CachedBackground::backgroundPictureOf(this);
    if (picture.isNull()) {
        // Without a background picture only the colour is shown, even once the model exists.
        painter.fillRect(rect(), palette().color(backgroundRole()));
        return;
    }
    painter.drawPixmap(0, 0, picture);
    if (!m_model) {
        return;
    }
    painter.setPen(palette().color(foregroundRole()));
    // The outermost columns, x 0 and width - 1, get no bar, and the model may return none for a
    // column.
    for (int x = 1; x <= width() - 2; ++x) {
        if (const auto bar = m_model->bar(x, width(), height(), m_mode)) {
            painter.drawLine(bar->x, bar->y0, bar->x, bar->y1);
        }
    }
}
