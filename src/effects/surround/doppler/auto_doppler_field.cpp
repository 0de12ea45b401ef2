/*
 * Draws and edits the doppler path of one effect unit, reading the unit's rotation, curvature,
 * offset, speed and times. attach creates notifiers for the path and followed parameters and an
 * online-state connection, all calling valueChange, which re-reads the key points and schedules a
 * paint. calcPoints runs the trajectory calculation into the unit's store and keeps the start and
 * end points it finds. recalculate chains calculation, path reading, geometry, transit bearing and
 * key points; requestRecalculate coalesces calls through a zero-interval single-shot timer. Zoom
 * changes move the mapping and rebuild the geometry.
 */
#include "effects/surround/doppler/auto_doppler_field.h"

#include "effects/surround/doppler/trajectory_calculation.h"
#include "hostsdk/app_server.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "link/texts/param_value_record.h"

#include <QDataStream>

#include <algorithm>
#include <array>
#include <cmath>

using namespace AutoDopplerHelpers;

// Field area in widget pixels; hitTest ignores any point outside it.
const QRect CAutoDopplerField::kFieldRect(FieldMapping::kLeft, FieldMapping::kTop, FieldMapping::kWidth,
                                          FieldMapping::kHeight);

namespace {

// The parameters of the path, whose watchers a store writes, then those only followed.
constexpr std::array kKeptParameters = {5, 6, 7, 8};
// Both lists call valueChange, but process walks only the m_watchers built from kKeptParameters.
constexpr std::array kFollowedParameters = {1, 3, 9, 17, 18, 19, 20, 21, 22, 31};
// setAirAbsorption refuses values above this.
constexpr int kMaxAirAbsorption = 100;
// Cap on patternIndex.
constexpr int kMaxPattern = 10;

const QColor kGreen(33, 155, 57);
const QColor kYellow(255, 255, 0);

QString namedEffectParameter(int number)
{
    return QStringLiteral("FEkEffect/kEffectParam%1").arg(number);
}

} // namespace

CAutoDopplerField::CAutoDopplerField(QWidget* parent, const char* name)
    : QWidget(parent)
    , CachedBackground(this)
    , m_entrySpread(this, kGreen, 1)
    , m_rotationSpread(this, kYellow, 1)
    , m_curvatureStretch0(this, kYellow, 1)
    , m_curvatureStretch1(this, kYellow, 1)
{
    setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_recalculateTimer.setSingleShot(true);
    m_recalculateTimer.setInterval(0);
    connect(&m_recalculateTimer, &QTimer::timeout, this, &CAutoDopplerField::recalculate);
    // Builds handles and polyline from the default shown path, so painting and hit tests have
    // geometry before any binding.
    updateGeometry();
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CAutoDopplerField::~CAutoDopplerField()
{
    detach();
}

void CAutoDopplerField::setAnimationClock(const AnimationClock& clock)
{
    // All four animations run on the same clock.
    m_entrySpread.setClock(clock);
    m_rotationSpread.setClock(clock);
    m_curvatureStretch0.setClock(clock);
    m_curvatureStretch1.setClock(clock);
}

bool CAutoDopplerField::isBound() const
{
    return memoryAPI() != nullptr && isValidAddress();
}

void CAutoDopplerField::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || !isValidAddress()) {
        return;
    }
    // attach may run again, so the old notifiers are deleted first, leaving one notifier per
    // parameter.
    qDeleteAll(m_watchers);
    qDeleteAll(m_followers);
    m_watchers.clear();
    m_followers.clear();
    const char* slot = SLOT(valueChange());
    for (int number : kKeptParameters) {
        m_watchers.append(createNotifier(api, this, namedEffectParameter(number), channel(), slot));
    }
    for (int number : kFollowedParameters) {
        m_followers.append(createNotifier(api, this, namedEffectParameter(number), channel(), slot));
    }
    // Drops the previous online connection so that valueChange is not connected twice.
    QObject::disconnect(m_onlineConnection);
    m_onlineConnection = api->connectOnlineChanged(this, SLOT(valueChange()));
    // Reads the state at once instead of waiting for the first change.
    valueChange();
}

void CAutoDopplerField::process(const UINT8* data, int operation, UInt32)
{
    if (operation != procStore || data == nullptr || !isGuiThread() || !isBound()) {
        return;
    }
    // data carries a QDataStream; each kept watcher reads its record from that stream in turn, in
    // m_watchers order (parameters 5 to 8).
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<UINT8*>(data));
    for (CSimpleNotifier* watcher : std::as_const(m_watchers)) {
        ParamValueRecord record;
        record.fromProxy(ParamAddress{watcher->element(), watcher->parameter(), watcher->channel(), watcher->area()},
                         watcher->value(), stream, -1);
    }
}

void CAutoDopplerField::valueChange()
{
    refreshKeyPoints();
    update();
}

void CAutoDopplerField::readPath()
{
    if (!isBound()) {
        return;
    }
    // The code is kept next to the path because the rotation handle is placed from it.
    m_shown.curvatureCode = curvatureCode();
    m_shown.path = DopplerPath::fromDegrees(rotation(), curvatureOfCode(m_shown.curvatureCode), offset());
}

void CAutoDopplerField::refreshKeyPoints()
{
    // Records the bound state even when unbound; the other shown values stay as last read.
    m_shown.bound = isBound();
    if (!m_shown.bound) {
        return;
    }
    TMemAPIBasic* api = memoryAPI();
    m_shown.online = api->isConsoleOnline();
    m_shown.timeReference = timeReference();
    m_shown.transit = transitPoint();
    bool rewind = false;
    m_shown.source = sourcePosition(&rewind);
    // m_rewindPending stops further rewinds from being queued until writePendingRewind has run.
    if (rewind && !m_rewindPending) {
        m_rewindPending = true;
        QMetaObject::invokeMethod(this, &CAutoDopplerField::writePendingRewind, Qt::QueuedConnection);
    }
}

// The console's current frame goes back to 0 from the event loop, never from within a refresh or a
// repaint.
void CAutoDopplerField::writePendingRewind()
{
    m_rewindPending = false;
    // The flag clears even when the write is skipped, so a later refresh that still needs the
    // rewind queues it again.
    if (isBound() && reentrancy() == 0) {
        setCurrentFrame(0);
    }
}

void CAutoDopplerField::calcPoints()
{
    if (!isBound()) {
        return;
    }
    TrajectoryCalculation::Inputs inputs;
    inputs.path = DopplerPath::fromDegrees(rotation(), curvature(), offset());
    inputs.transitPoint = transitPoint();
    inputs.speedKmh = speedKmh();
    inputs.framesPerSecond = TrajectoryCalculation::framesPerSecond(timeRefFrames());
    inputs.startTime = startTime();
    inputs.transitTime = transitTime();
    inputs.endTime = endTime();
    // The result goes into the unit's store, and the unit is marked changed after the run.
    const TrajectoryCalculation::Result result = TrajectoryCalculation::run(inputs, trajectoryStore(unit()));
    markTrajectoryChanged(unit());
    m_startFound = result.startFound;
    m_endFound = result.endFound;
    // A start or end point that was not found keeps its previous value.
    if (result.startFound) {
        setStartPoint(result.startPoint);
    }
    if (result.endFound) {
        setEndPoint(result.endPoint);
    }
}

// The handles and the polyline at the current zoom, from the path last read.
void CAutoDopplerField::updateGeometry()
{
    m_curvatureHandles = FieldGeometry::curvatureHandles(m_shown.path, m_mapping);
    m_rotationHandle = FieldGeometry::rotationHandle(m_shown.path, m_shown.curvatureCode, m_mapping);
    m_polyline = FieldGeometry::polyline(m_shown.path, m_mapping, startPoint(), endPoint());
}

void CAutoDopplerField::recalculate()
{
    // Stops a pending request so that it does not run a second time after this direct call.
    m_recalculateTimer.stop();
    // Order matters: updateGeometry uses the start and end points set by calcPoints and the path
    // set by readPath.
    calcPoints();
    readPath();
    updateGeometry();
    if (isBound()) {
        const TrajectoryPoint transit = transitPoint();
        m_transitBearing = FieldGeometry::bearing(transit, m_transitBearing);
        m_transitDistance = FieldGeometry::distance(transit);
    }
    refreshKeyPoints();
    updateHover(m_lastMouse);
    update();
}

void CAutoDopplerField::requestRecalculate()
{
    // Several requests before control returns to the event loop give a single recalculation, while
    // the paint is scheduled each time.
    if (!m_recalculateTimer.isActive()) {
        m_recalculateTimer.start();
    }
    update();
}

void CAutoDopplerField::recalculateIfPending()
{
    // Runs only when a request is pending; recalculate itself stops the timer.
    if (m_recalculateTimer.isActive()) {
        recalculate();
    }
}

void CAutoDopplerField::setSpeed()
{
    calcPoints();
    // Only the polyline is rebuilt; the handles depend on m_shown.path, which is not re-read here.
    m_polyline = FieldGeometry::polyline(m_shown.path, m_mapping, startPoint(), endPoint());
    refreshKeyPoints();
    // Repaints synchronously, unlike update.
    paintField();
}

void CAutoDopplerField::setTimeCode()
{
    setSpeed();
}

void CAutoDopplerField::paintField()
{
    repaint();
}

void CAutoDopplerField::setZoom(int value)
{
    setZoom(double(value));
}

void CAutoDopplerField::setZoom(double value)
{
    m_mapping.setZoom(value);
    updateGeometry();
    updateHover(m_lastMouse);
    paintField();
}

void CAutoDopplerField::getZoom(double factor)
{
    // Picks the level only, without rebuilding the geometry or repainting.
    m_mapping.chooseLevel(factor);
}

void CAutoDopplerField::zoomFitAct()
{
    int largest = 0;
    // While unbound, the last shown transit point stands in.
    const TrajectoryPoint transit = isBound() ? transitPoint() : m_shown.transit;
    for (const TrajectoryPoint& point : {transit, startPoint(), endPoint()}) {
        // Largest absolute coordinate: transit (-120, 40), start (300, -500) and end (0, 0) give
        // 500.
        largest = std::max({largest, std::abs(int(point.x)), std::abs(int(point.y))});
    }
    const int value = FieldMapping::fitSliderValue(largest);
    // The slider is told first, then the field zooms itself, so the zoom applies even with no
    // fader connected.
    emit setZoomSlider(value);
    setZoom(value);
    update();
}

bool CAutoDopplerField::setAirAbsorption(int airAbs)
{
    // Out-of-range values return false and keep the previous absorption.
    if (airAbs < 0 || airAbs > kMaxAirAbsorption) {
        return false;
    }
    m_airAbsorption = airAbs;
    update();
    return true;
}

int CAutoDopplerField::patternIndex() const
{
    // For example, absorption 45 and slider 75 give 4 + int(4.5) = 8; absorption 100 already
    // reaches the cap of 10.
    return std::min(m_airAbsorption / 10 + int(0.06 * m_mapping.sliderValue()), kMaxPattern);
}

int CAutoDopplerField::hitTest(QPoint point) const
{
    if (!kFieldRect.contains(point)) {
        return kNone;
    }
    constexpr int size = FieldPictures::kHandleSize;
    // Handles are tried from kCurvature0 to kRotation, and the first square containing the point
    // wins where squares overlap.
    for (int handle = kCurvature0; handle <= kRotation; ++handle) {
        const QRect hit(handlePixel(handle) - QPoint(size / 2, size / 2), QSize(size, size));
        if (hit.contains(point)) {
            return handle;
        }
    }
    return kNone;
}

QPoint CAutoDopplerField::handlePixel(int handle) const
{
    switch (handle) {
    case kCurvature0: return pixelOf(m_curvatureHandles.first);
    case kCurvature1: return pixelOf(m_curvatureHandles.second);
    case kVertex: return pixelOf(m_shown.path.vertex);
    // The default covers kRotation and any other number.
    default: return pixelOf(m_rotationHandle);
    }
}
