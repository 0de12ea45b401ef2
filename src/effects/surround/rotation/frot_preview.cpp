/*
 * Runs the field-rotation preview widget. Each watched effect parameter reaches one slot. The slot
 * rereads the value by its number, decodes it into the FrotMotion settings, then rebuilds the
 * tables, restarts the cycle, or does neither. A single-shot timer drives the play: each timeout
 * ticks the motion, repaints and restarts the timer with the interval the tick answered. The paint
 * event draws the present frame's ellipse and direction line, the two offset keys and the path
 * between them. It takes the field from the frame and the keys and path from the settings.
 */
#include "effects/surround/rotation/frot_preview.h"

#include "link/notifiers/simple_notifier.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The watched parameters by key number and the slot each calls.
struct SWatchRow {
    int number;
    const char* slot;
};
// Each number must match the number its slot passes to effectValue, because the slots ignore their
// int argument and reread the parameter by that number.
const SWatchRow kWatches[] = {
    {26, SLOT(setIpModeOffset(int))}, {30, SLOT(setRotMode(int))},      {12, SLOT(setRadiusKey1(int))},
    {13, SLOT(setRadiusKey2(int))},   {16, SLOT(setRratioKey1(int))},   {17, SLOT(setRratioKey2(int))},
    {20, SLOT(setOffsetXKey1(int))},  {24, SLOT(setOffsetXKey2(int))},  {21, SLOT(setOffsetYKey1(int))},
    {25, SLOT(setOffsetYKey2(int))},  {14, SLOT(setSpRadius(int))},     {18, SLOT(setSpRRatio(int))},
    {22, SLOT(setSpOffset(int))},     {10, SLOT(setSpDegree(int))},     {15, SLOT(setPbModeRadius(int))},
    {19, SLOT(setPbModeRRatio(int))}, {23, SLOT(setPbModeOffset(int))}, {11, SLOT(setPbModeDegree(int))},
    {5, SLOT(setRadius(int))},        {6, SLOT(setRratio(int))},        {7, SLOT(setOffsetX(int))},
    {8, SLOT(setOffsetY(int))},       {1, SLOT(setDegree(int))},
};

constexpr int kCentreX = 56;
constexpr int kCentreY = 55;
constexpr double kPreviewPi = 3.14159265;
const QColor kField(0, 255, 255);
const QColor kPath(29, 57, 121);

// Maps motion units to preview pixels at 41 per 63, truncating toward zero: 63 gives 41 and -10
// gives -6.
int pixels(int units)
{
    return units * FrotMotion::kPixels / FrotMotion::kLimit;
}

// Where the ray at a degree (0 at the top, clockwise) meets the ellipse of half-axes rx, ry.
QPointF previewRayOnEllipse(double rx, double ry, int degree)
{
    // Handled apart because the tangent at 90 and 270 has no finite value; the ray then lies on
    // the x axis.
    if (degree == 90)
        return {rx, 0};
    if (degree == 270)
        return {-rx, 0};
    // Rays pointing into the lower half use the opposite ray's tangent and take the negative y, so
    // 180 gives t = 0 and the point (0, -ry).
    const bool back = degree > 90 && degree <= 270;
    const double t = std::tan((back ? degree - 180 : degree) * kPreviewPi / 180);
    // Solves x = t y on x²/rx² + y²/ry² = 1 for y; the answer has y growing upwards.
    double yl = rx * ry / std::sqrt(ry * ry * t * t + rx * rx);
    if (back)
        yl = -yl;
    return {t * yl, yl};
}

} // namespace

CFrotPreview::CFrotPreview(QWidget* parent, const char* name)
    : QWidget(parent)
    , CachedBackground(this)
{
    setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The timer is first started at the tick interval. A pause answered by restartCycle replaces
    // that start, while an answer of -1 leaves the 45 ms tick in place.
    m_rateTimer.setSingleShot(true);
    connect(&m_rateTimer, &QTimer::timeout, this, &CFrotPreview::rateTimerSlot);
    m_rateTimer.start(FrotMotion::kTickInterval);
    schedule(m_motion.restartCycle());
}

CFrotPreview::~CFrotPreview() = default;

void CFrotPreview::attach()
{
    // Nothing is watched until the proxy is bound.
    if (!isBound())
        return;
    for (const SWatchRow& row : kWatches)
        createNotifier(memoryAPI(), this, effectAddress(row.number), channel(), row.slot);
}

// The preview takes nothing from this call; values reach it only through the watched-parameter
// slots.
void CFrotPreview::process(const UINT8*, int, UInt32) {}

void CFrotPreview::schedule(int interval)
{
    // A negative interval, such as restartCycle's -1, leaves the timer as it is.
    if (interval >= 0)
        m_rateTimer.start(interval);
}

void CFrotPreview::restartCycle()
{
    schedule(m_motion.restartCycle());
    // Repaints at once rather than waiting for the next timeout, which may be a 1000 ms pause.
    update();
}

void CFrotPreview::keysChanged()
{
    // Tables come first so the restarted cycle indexes tables built from the new keys.
    m_motion.buildMotionTables();
    restartCycle();
}

void CFrotPreview::setIpModeOffset(int)
{
    m_motion.settings().offsetPath = effectValue(26);
    restartCycle();
}

void CFrotPreview::setRotMode(int)
{
    m_motion.settings().rotationMode = effectValue(30);
    // Rebuilds and recomputes without restarting, so the phases carry on while the picture at once
    // shows the new angle warping.
    m_motion.buildMotionTables();
    m_motion.computeFrame();
    update();
}

void CFrotPreview::setRadiusKey1(int)
{
    // decodeRadius turns a negative raw value into 1 and any other into value + 1, so raw 0 gives
    // radius 1.
    m_motion.settings().radiusKey[0] = FrotMotion::decodeRadius(effectValue(12));
    keysChanged();
}

void CFrotPreview::setRadiusKey2(int)
{
    m_motion.settings().radiusKey[1] = FrotMotion::decodeRadius(effectValue(13));
    keysChanged();
}

void CFrotPreview::setRratioKey1(int)
{
    m_motion.settings().ratioKey[0] = effectValue(16);
    keysChanged();
}

void CFrotPreview::setRratioKey2(int)
{
    m_motion.settings().ratioKey[1] = effectValue(17);
    keysChanged();
}

void CFrotPreview::setOffsetXKey1(int)
{
    m_motion.settings().offsetXKey[0] = FrotMotion::decodeOffset(effectValue(20));
    keysChanged();
}

void CFrotPreview::setOffsetXKey2(int)
{
    m_motion.settings().offsetXKey[1] = FrotMotion::decodeOffset(effectValue(24));
    keysChanged();
}

void CFrotPreview::setOffsetYKey1(int)
{
    m_motion.settings().offsetYKey[0] = FrotMotion::decodeOffset(effectValue(21));
    keysChanged();
}

void CFrotPreview::setOffsetYKey2(int)
{
    m_motion.settings().offsetYKey[1] = FrotMotion::decodeOffset(effectValue(25));
    keysChanged();
}

void CFrotPreview::setSpRadius(int)
{
    // decodeSpeed centres on raw 64 and triples: 64 gives 0, 70 gives 18, 60 gives -12. A speed
    // change restarts the cycle but keeps the tables.
    m_motion.settings().speed[FrotMotion::kRadius] = FrotMotion::decodeSpeed(effectValue(14));
    restartCycle();
}

void CFrotPreview::setSpRRatio(int)
{
    m_motion.settings().speed[FrotMotion::kRatio] = FrotMotion::decodeSpeed(effectValue(18));
    restartCycle();
}

void CFrotPreview::setSpOffset(int)
{
    m_motion.settings().speed[FrotMotion::kOffset] = FrotMotion::decodeSpeed(effectValue(22));
    restartCycle();
}

void CFrotPreview::setSpDegree(int)
{
    m_motion.settings().speed[FrotMotion::kDegree] = FrotMotion::decodeSpeed(effectValue(10));
    restartCycle();
}

void CFrotPreview::setPbModeRadius(int)
{
    // A mode change restarts the cycle because whether cycles play at all depends on which
    // quantities run one way with a speed.
    m_motion.settings().mode[FrotMotion::kRadius] = effectValue(15);
    restartCycle();
}

void CFrotPreview::setPbModeRRatio(int)
{
    m_motion.settings().mode[FrotMotion::kRatio] = effectValue(19);
    restartCycle();
}

void CFrotPreview::setPbModeOffset(int)
{
    m_motion.settings().mode[FrotMotion::kOffset] = effectValue(23);
    restartCycle();
}

void CFrotPreview::setPbModeDegree(int)
{
    m_motion.settings().mode[FrotMotion::kDegree] = effectValue(11);
    restartCycle();
}

void CFrotPreview::setRadius(int)
{
    m_motion.settings().radius = FrotMotion::decodeRadius(effectValue(5));
    // The present radius is rebuilt into the tables only while the radius speed is 0; otherwise it
    // waits for a later rebuild. Nothing is repainted here, so the next tick shows it.
    if (m_motion.settings().speed[FrotMotion::kRadius] == 0)
        m_motion.buildMotionTables();
}

void CFrotPreview::setRratio(int)
{
    m_motion.settings().ratio = effectValue(6);
    if (m_motion.settings().speed[FrotMotion::kRatio] == 0)
        m_motion.buildMotionTables();
}

void CFrotPreview::setOffsetX(int)
{
    m_motion.settings().offsetX = FrotMotion::decodeOffset(effectValue(7));
    // Both offset coordinates go by the single offset speed.
    if (m_motion.settings().speed[FrotMotion::kOffset] == 0)
        m_motion.buildMotionTables();
}

void CFrotPreview::setOffsetY(int)
{
    m_motion.settings().offsetY = FrotMotion::decodeOffset(effectValue(8));
    if (m_motion.settings().speed[FrotMotion::kOffset] == 0)
        m_motion.buildMotionTables();
}

void CFrotPreview::setDegree(int)
{
    // Stored only: no rebuild and no repaint.
    m_motion.settings().degree = effectValue(1);
}

void CFrotPreview::setDegreeStep(int step)
{
    // FrotMotion holds the step to 1 or more.
    m_motion.setDegreeStep(step);
}

void CFrotPreview::rateTimerSlot()
{
    // Ticks before repainting so the repaint shows the advanced frame; the single-shot timer must
    // then be started again with the interval the tick answered.
    const int interval = m_motion.tick();
    update();
    schedule(interval);
}

void CFrotPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
    const FrotMotion::Frame& frame = m_motion.frame();
    const FrotMotion::Settings& s = m_motion.settings();
    // Frame offsets are preview pixels added to the fixed centre (56, 55).
    const QPointF centre(kCentreX + frame.xOffset, kCentreY + frame.yOffset);
    // Half-axes are rounded by + 0.5 and kept at least 1. Radius 20 with x scale 0.5 gives 10.5,
    // drawn at zero offset in a rect from int(56 - 10.5) = 45, 1 + 21 = 22 pixels wide.
    const double rx = std::max(1.0, frame.radius * frame.xScale + 0.5);
    const double ry = std::max(1.0, frame.radius * frame.yScale + 0.5);
    painter.setPen(QPen(kField, 2));
    painter.drawEllipse(QRect(int(centre.x() - rx), int(centre.y() - ry), 1 + int(2 * rx), 1 + int(2 * ry)));
    painter.setPen(QPen(kField, 1));
    const QPointF ray = previewRayOnEllipse(rx, ry, frame.degree);
    // The ray's y grows upwards, so it is subtracted from the downward screen y.
    painter.drawLine(centre.toPoint(), QPoint(int(centre.x()) + int(ray.x()), int(centre.y()) - int(ray.y())));
    QPoint keys[2];
    for (int k = 0; k < 2; ++k) {
        // Key offsets go through pixels() with y inverted, and each key gets a 7 by 7 square
        // centred on it.
        keys[k] = QPoint(kCentreX + pixels(s.offsetXKey[k]), kCentreY - pixels(s.offsetYKey[k]));
        painter.fillRect(QRect(keys[k] - QPoint(3, 3), QSize(7, 7)), kField);
    }
    painter.setPen(QPen(kPath, 1));
    // A straight path ends the painting with the line between the two keys.
    if (s.offsetPath == 0) {
        painter.drawLine(keys[0], keys[1]);
        return;
    }
    const int dx = s.offsetXKey[1] - s.offsetXKey[0];
    const int dy = s.offsetYKey[1] - s.offsetYKey[0];
    // The circle's diameter is the key distance in pixels and its centre the keys' midpoint, each
    // coordinate halved before adding. Keys 63 units apart horizontally give r = 63 × 41 / 63 ×
    // 0.5 + 0.5 = 21.
    const double r = std::sqrt(double(dx * dx + dy * dy)) * FrotMotion::kPixels / FrotMotion::kLimit * 0.5 + 0.5;
    painter.drawEllipse(QRect(keys[0].x() / 2 + keys[1].x() / 2 - int(r), keys[0].y() / 2 + keys[1].y() / 2 - int(r),
                              1 + int(2 * r), 1 + int(2 * r)));
}
