/*
 * Draws a compressor's transfer curve from five values of one element and channel read from the
 * memory API. attach registers deferred observers for them and posts a first drawing. Each refresh
 * reads the values and their limits into a TCache and redraws only when the cache differs from the
 * last one. drawCurve copies the cache into the model's parameters, plots the model's segments
 * pixel by pixel over a cached background into m_picture, and paintEvent shows that picture, or
 * only the background while there is none. detach unregisters the same five keys.
 */
#include "widgets/controls/curves/comp_curve.h"

#include "hostsdk/marshall_event.h"
#include "link/memapi/mem_api_basic.h"
#include "widgets/cached_background.h"
#include "widgets/controls/bound_control.h"
#include "widgets/curve_maths/pixel_line.h"

#include <QPainter>

#include <array>

namespace {

// Used when there is no background picture.
constexpr QSize kDefaultSize(40, 30);

} // namespace

const QColor CCompCurve::kLineColour(139, 183, 212);

CCompCurve::CCompCurve(QWidget* parent, const char* name)
    : QWidget(parent)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setNumDefaultKind(0);
    setUndoEnable(false);
}

CCompCurve::~CCompCurve()
{
    detach();
}

QSize CCompCurve::sizeHint() const
{
    const QPixmap picture = CachedBackground::backgroundPictureOf(this);
    // Measured in device-independent pixels: an 80 by 60 picture at device pixel ratio 2 gives 40
    // by 30.
    return picture.isNull() ? kDefaultSize : picture.deviceIndependentSize().toSize();
}

void CCompCurve::attach()
{
    if (!BoundControl::isBound(*this)) {
        return;
    }
    {
        ReentrancyGuard guard(*this);
        TMemAPIBasic* api = memoryAPI();
        // The bound parameter plus gain, knee, ratio and type, each on the same element and
        // channel; detach unregisters this same list.
        for (const int parameter : {this->parameter(), kGain, kKnee, kRatio, kType}) {
            api->registerObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), parameter, channel()), nullptr,
                                  TObserverProxy::kDeferredDelivery);
        }
    }
    // Binding runs under the memory API's lock: the drawing follows on the event loop, unless a
    // refresh has drawn by then.
    m_drawPending = true;
    TMarshallEvent::post(this, &CCompCurve::drawIfPending);
}

void CCompCurve::drawIfPending(CCompCurve* curve)
{
    // A refresh that drew in the meantime has cleared m_drawPending, so the posted call then draws
    // nothing.
    if (curve->m_drawPending) {
        curve->drawCurve();
    }
}

void CCompCurve::detach()
{
    // Unregisters only an active, bound curve, but always leaves the curve inactive.
    if (isActive() && BoundControl::isBound(*this)) {
        TMemAPIBasic* api = memoryAPI();
        for (const int parameter : {this->parameter(), kGain, kKnee, kRatio, kType}) {
            api->unregisterObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), parameter, channel()));
        }
    }
    setActive(false);
}

CCompCurve::TCache CCompCurve::readCache() const
{
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    const auto minimum = [&](int parameter) { return api->minimumValue(element, parameter, channel()); };
    const auto maximum = [&](int parameter) { return api->maximumValue(element, parameter, channel()); };
    const auto value = [&](int parameter) { return api->getValue(element, parameter, channel(), 0); };
    TCache cache;
    cache.thresholdMin = minimum(parameter());
    cache.thresholdMax = maximum(parameter());
    cache.gainMin = minimum(kGain);
    cache.gainMax = maximum(kGain);
    cache.kneeMin = minimum(kKnee);
    cache.kneeMax = maximum(kKnee);
    cache.ratioMin = minimum(kRatio);
    cache.ratioMax = maximum(kRatio);
    cache.threshold = value(parameter());
    cache.gain = value(kGain);
    cache.knee = value(kKnee);
    cache.ratio = value(kRatio);
    cache.type = value(kType);
    return cache;
}

// Only a refresh counts: the curve edits nothing, so it has nothing to default, store or restore.
void CCompCurve::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)data;
    (void)extra;
    // Nothing runs here when BoundControl reposts the call off the thread, or when the curve is
    // not bound.
    if (operation != procRefresh || BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    const TCache cache = readCache();
    // The comparison covers the limits as well as the values, so a changed range alone redraws,
    // while an unchanged cache draws nothing.
    if (cache == m_cache) {
        return;
    }
    m_cache = cache;
    drawCurve();
}

QPixmap CCompCurve::background()
{
    // Captured once and kept. Without a palette picture it is filled at the current size; a widget
    // of empty size leaves it null, and the next call tries again.
    if (m_background.isNull()) {
        m_background = CachedBackground::backgroundPictureOf(this);
        if (m_background.isNull() && !size().isEmpty()) {
            m_background = QPixmap(size());
            m_background.fill(palette().color(backgroundRole()));
        }
    }
    return m_background;
}

void CCompCurve::drawCurve()
{
    // Clearing the flag makes the posted first drawing skip once this one has run.
    m_drawPending = false;
    // Only these fields reach the model; the other limits are cached and compared but not passed
    // on.
    m_params.threshold = m_cache.threshold;
    m_params.thresholdMin = m_cache.thresholdMin;
    m_params.thresholdMax = m_cache.thresholdMax;
    m_params.gain = m_cache.gain;
    m_params.gainMax = m_cache.gainMax;
    m_params.knee = m_cache.knee;
    m_params.ratio = m_cache.ratio;
    m_params.type = m_cache.type;

    // An empty widget has no picture, so paintEvent shows the background alone.
    if (size().isEmpty()) {
        m_picture = QPixmap();
        return;
    }
    QPixmap picture(size());
    // The fill shows wherever the background picture is smaller than the widget or transparent.
    picture.fill(palette().color(backgroundRole()));
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, background());
    // A width of 0 gives a cosmetic pen, one pixel wide whatever the painter's transform.
    painter.setPen(QPen(kLineColour, 0, Qt::SolidLine));
    // The model gives the segments in widget pixels for the current width and height, and each one
    // is plotted point by point.
    for (const TCompCurveModel::TSegment& segment : TCompCurveModel::segments(m_params, width(), height())) {
        plotPixelLine(segment.x0, segment.y0, segment.x1, segment.y1, [&](int x, int y) { painter.drawPoint(x, y); });
    }
    painter.end();
    m_picture = picture;
    ++m_drawCount;
    update();
}

void CCompCurve::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.drawPixmap(0, 0, background());
        return;
    }
    painter.drawPixmap(0, 0, m_picture);
}
