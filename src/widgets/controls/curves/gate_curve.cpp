/*
 * Draws a gate's transfer curve from the threshold, range and type of its bound element and
 * channel. attach() registers for those three parameters. Each refresh in process() reads their
 * values and limits, clamps them with TGateCurveModel::limited() and recomputes the line segments,
 * and resizeEvent() recomputes the segments for the new size. paintEvent() only plots the stored
 * segments over the background picture. Every other operation is ignored.
 */
#include "widgets/controls/curves/gate_curve.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/cached_background.h"
#include "widgets/controls/bound_control.h"
#include "widgets/curve_maths/pixel_line.h"

#include <QPainter>

namespace {

constexpr QSize kGateDefaultSize(40, 30);

} // namespace

const QColor CGateCurve::kLineColour(139, 183, 212);

CGateCurve::CGateCurve(QWidget* parent, const char* name)
    : QWidget(parent)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setNumDefaultKind(0);
    setUndoEnable(false);
    // Segments exist from construction, computed from default parameters at the initial size, so a
    // paint before the first refresh still has something to plot.
    computeSegments();
}

CGateCurve::~CGateCurve()
{
    detach();
}

QSize CGateCurve::sizeHint() const
{
    const QPixmap picture = CachedBackground::backgroundPictureOf(this);
    return picture.isNull() ? kGateDefaultSize : picture.deviceIndependentSize().toSize();
}

// Attaching draws nothing: the first refresh does.
void CGateCurve::attach()
{
    if (!BoundControl::isBound(*this)) {
        return;
    }
    // One guard covers all three registrations.
    ReentrancyGuard guard(*this);
    TMemAPIBasic* api = memoryAPI();
    for (const int parameter : {this->parameter(), kRange, kType}) {
        api->registerObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), parameter, channel()), nullptr,
                              TObserverProxy::kDeferredDelivery);
    }
}

void CGateCurve::detach()
{
    if (isActive() && BoundControl::isBound(*this)) {
        TMemAPIBasic* api = memoryAPI();
        for (const int parameter : {this->parameter(), kRange, kType}) {
            api->unregisterObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), parameter, channel()));
        }
    }
    setActive(false);
}

void CGateCurve::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)data;
    (void)extra;
    // Only a refresh does anything; every other operation returns here.
    if (operation != procRefresh || BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    TGateCurveModel::TParams params;
    params.thresholdMin = api->minimumValue(element, parameter(), channel());
    params.thresholdMax = api->maximumValue(element, parameter(), channel());
    params.rangeMin = api->minimumValue(element, kRange, channel());
    params.rangeMax = api->maximumValue(element, kRange, channel());
    params.threshold = api->getValue(element, parameter(), channel(), 0);
    params.range = api->getValue(element, kRange, channel(), 0);
    params.type = api->getValue(element, kType, channel(), 0);
    // Threshold and range are clamped before the segments are computed, so the geometry is built
    // only from limited values.
    m_params = TGateCurveModel::limited(params);
    computeSegments();
    update();
}

void CGateCurve::computeSegments()
{
    m_segments = TGateCurveModel::segments(m_params, width(), height());
}

void CGateCurve::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    computeSegments();
}

void CGateCurve::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    const QPixmap picture = CachedBackground::backgroundPictureOf(this);
    if (!picture.isNull()) {
        painter.drawPixmap(0, 0, picture);
    }
    // A width of 0 gives a one-pixel pen; each segment is plotted point by point through
    // plotPixelLine rather than drawn as a line.
    painter.setPen(QPen(kLineColour, 0, Qt::SolidLine));
    for (const TGateCurveModel::TSegment& segment : m_segments) {
        plotPixelLine(segment.x0, segment.y0, segment.x1, segment.y1, [&](int x, int y) { painter.drawPoint(x, y); });
    }
}
