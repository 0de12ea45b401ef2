/*
 * Reads and writes the auto-doppler parameters of the current effect unit through the memory
 * interface, turning biased or split raw values into signed numbers, speeds, curvatures and times.
 * Each effect parameter N is parameter 15 + N of one element, on the proxy's channel. The
 * time-reference values are read from another element on channel 0. sourcePosition combines these
 * values with the unit's stored trajectory and keeps a one-entry cache keyed by frame and
 * trajectory revision.
 */
#include "effects/surround/doppler/atdp_mem_proxy.h"

#include "link/memapi/mem_api_basic.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace AutoDopplerHelpers {

namespace {

constexpr int kEffectElement = 87;
constexpr int kFirstEffectParameter = 15; // kEffectParamN is parameter 15 + N
constexpr int kTimeReferenceElement = 210; // kSetupTimeReference
constexpr int kTimeReferenceParameter = 0;  // kTimeReference
constexpr int kTimeRefFramesParameter = 4;  // kTimeRefFrames

constexpr int kSpeed = 1;
constexpr int kDoppler = 2;
constexpr int kOffsetX = 5;
constexpr int kOffsetY = 6;
constexpr int kRotation = 7;
constexpr int kCurvature = 8;
constexpr int kAutoStart = 9;
constexpr int kStartHigh = 17;
constexpr int kTransitHigh = 19;
constexpr int kEndHigh = 21;
constexpr int kTransitX = 27;
constexpr int kTransitY = 28;
constexpr int kCurrentFrame = 31;

// Signed values are stored with these biases added: an X offset of -100 is stored as 3100, and a
// rotation of -90 as 90.
constexpr int kOffsetBias = 3200;
constexpr int kRotationBias = 180;
constexpr int kTransitBias = 6400;
// The curvature code for a straight path; codes below it give negative curvature and codes above
// it positive.
constexpr int kStraight = 64;
constexpr int kAutoStartPlay = 1;
constexpr int kAutoStartRtz = 2;
// A time spans two 14-bit parameters: the high half at parameter N, the low half at N + 1.
constexpr int kHalfWordBits = 14;
constexpr int kHalfWordMask = 0x3fff;

constexpr std::array<int, CATDPMemProxy::kSpeedCount> kSpeeds = {
#define SPEED(index, kmh) kmh,
#include "effects/surround/doppler/speed_table.inc"
#undef SPEED
};

} // namespace

CATDPMemProxy::CATDPMemProxy()
{
    setNamedAddress(QStringLiteral("FEkEffect/"));
}

void CATDPMemProxy::attachToCurrentUnit(TMemAPIBasic* api)
{
    // Without an API the proxy is given channel -1.
    setMemoryAPI(api, api != nullptr ? api->currentEffectUnit() : -1);
}

int CATDPMemProxy::speedOfIndex(int index)
{
    return kSpeeds[size_t(std::clamp(index, 0, kSpeedCount - 1))];
}

double CATDPMemProxy::curvatureOfCode(int code)
{
    if (code == kStraight) {
        return 0.0;
    }
    if (code < kStraight) {
        // Magnitudes grow away from 64: code 56 gives -0.005 × 2^-8 ≈ -0.0000195, and code 0 gives
        // -0.0025.
        return -0.005 * std::pow(2.0, (-8.0 - code) / 8.0);
    }
    // Code 72 gives about +0.0000195, and code 127 gives 0.005 × 2^(-9/8) ≈ 0.00229.
    return 0.005 * std::pow(2.0, (code - 136.0) / 8.0);
}

int CATDPMemProxy::codeOfCurvature(double k)
{
    const double a = 200.0 * k;
    if (a < 0) {
        // The inverse of curvatureOfCode: k = -0.0025 gives a = -0.5, so log2 is -1 and the code
        // is 8 - 8 = 0; int() truncates toward zero.
        return int(-8.0 * std::log2(-a) - 8.0);
    }
    if (a > 0) {
        return int(8.0 * std::log2(a) + 136.0);
    }
    return kStraight;
}

// An unbound proxy reads 0 and writes nothing.
int CATDPMemProxy::effectValue(int number) const
{
    TMemAPIBasic* api = memoryAPI();
    // Numbers are relative: number 9 (auto start) reads parameter 24.
    return api != nullptr && isValidAddress() ? api->getValue(kEffectElement, kFirstEffectParameter + number, channel()) : 0;
}

void CATDPMemProxy::setEffectValue(int number, int value)
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || !isValidAddress()) {
        return;
    }
    api->setValue(kEffectElement, kFirstEffectParameter + number, channel(), value, api->allMarks(), 1);
}

int CATDPMemProxy::speedIndex() const { return effectValue(kSpeed); }
int CATDPMemProxy::speedKmh() const { return speedOfIndex(speedIndex()); }
bool CATDPMemProxy::dopplerOn() const { return effectValue(kDoppler) != 0; }
int CATDPMemProxy::offsetX() const { return effectValue(kOffsetX) - kOffsetBias; }
int CATDPMemProxy::offsetY() const { return effectValue(kOffsetY) - kOffsetBias; }
TrajectoryPoint CATDPMemProxy::offset() const { return {double(offsetX()), double(offsetY())}; }
int CATDPMemProxy::rotation() const { return effectValue(kRotation) - kRotationBias; }
int CATDPMemProxy::curvatureCode() const { return effectValue(kCurvature); }
double CATDPMemProxy::curvature() const { return curvatureOfCode(curvatureCode()); }
int CATDPMemProxy::autoStartMode() const { return effectValue(kAutoStart); }
int CATDPMemProxy::startTime() const { return timeWord(kStartHigh); }
int CATDPMemProxy::transitTime() const { return timeWord(kTransitHigh); }
int CATDPMemProxy::endTime() const { return timeWord(kEndHigh); }
int CATDPMemProxy::currentFrame() const { return effectValue(kCurrentFrame); }

// A stored 0 in either coordinate stands for the point 5 m straight ahead: x 0, y 50.
int CATDPMemProxy::transitPointX() const
{
    const int stored = effectValue(kTransitX);
    return stored == 0 ? 0 : stored - kTransitBias;
}

int CATDPMemProxy::transitPointY() const
{
    const int stored = effectValue(kTransitY);
    return stored == 0 ? 50 : stored - kTransitBias;
}

TrajectoryPoint CATDPMemProxy::transitPoint() const
{
    return {double(transitPointX()), double(transitPointY())};
}

int CATDPMemProxy::timeReference() const
{
    TMemAPIBasic* api = memoryAPI();
    // Needs only an API, not a valid address.
    return api != nullptr ? api->getValue(kTimeReferenceElement, kTimeReferenceParameter, 0) : 0;
}

int CATDPMemProxy::timeRefFrames() const
{
    TMemAPIBasic* api = memoryAPI();
    return api != nullptr ? api->getValue(kTimeReferenceElement, kTimeRefFramesParameter, 0) : 0;
}

int CATDPMemProxy::timeWord(int high) const
{
    // A high half of 3 and a low half of 5 give (3 << 14) | 5 = 49157; each half is masked to 14
    // bits first.
    return ((effectValue(high) & kHalfWordMask) << kHalfWordBits) | (effectValue(high + 1) & kHalfWordMask);
}

// Both halves go in as one change, low half first, so that nobody reads a time made of one new and
// one old half.
void CATDPMemProxy::setTimeWord(int high, int word)
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || !isValidAddress()) {
        return;
    }
    api->setValuesTogether(kEffectElement, channel(),
                           {{kFirstEffectParameter + high + 1, word & kHalfWordMask},
                            {kFirstEffectParameter + high, (word >> kHalfWordBits) & kHalfWordMask}},
                           api->allMarks(), 1);
}

// Truncating after adding the bias rounds down for values above -3200: -0.5 is stored as 3199 and
// reads back as -1.
void CATDPMemProxy::setOffsetX(double x) { setEffectValue(kOffsetX, int(x + kOffsetBias)); }
void CATDPMemProxy::setOffsetY(double y) { setEffectValue(kOffsetY, int(y + kOffsetBias)); }

void CATDPMemProxy::setOffset(TrajectoryPoint point)
{
    setOffsetX(point.x);
    setOffsetY(point.y);
}

void CATDPMemProxy::setRotation(double degrees) { setEffectValue(kRotation, int(degrees + kRotationBias)); }
void CATDPMemProxy::setCurvatureCode(int code) { setEffectValue(kCurvature, code); }
void CATDPMemProxy::setCurvature(double k) { setCurvatureCode(codeOfCurvature(k)); }
void CATDPMemProxy::setStartTime(int word) { setTimeWord(kStartHigh, word); }
void CATDPMemProxy::setTransitTime(int word) { setTimeWord(kTransitHigh, word); }
void CATDPMemProxy::setEndTime(int word) { setTimeWord(kEndHigh, word); }
void CATDPMemProxy::setCurrentFrame(double frame) { setEffectValue(kCurrentFrame, int(frame)); }

TrajectoryPoint CATDPMemProxy::sourcePosition()
{
    bool rewind = false;
    const TrajectoryPoint point = sourcePosition(&rewind);
    // Writes frame 0 back so the stored frame matches the first trajectory point returned.
    if (rewind) {
        setCurrentFrame(0);
    }
    return point;
}

TrajectoryPoint CATDPMemProxy::sourcePosition(bool* rewindNeeded)
{
    *rewindNeeded = false;
    const Trajectory& trajectory = trajectoryStore(unit());
    if (trajectory.empty()) {
        // An empty trajectory falls back to the transit point and leaves the cache untouched.
        return transitPoint();
    }
    const uint64_t revision = trajectoryRevision(unit());
    const int mode = autoStartMode();
    // Return-to-zero mode, or play mode with the trigger flag set in the start time, pins the
    // source at the first trajectory point and asks for a rewind.
    if (mode == kAutoStartRtz || (mode == kAutoStartPlay && (startTime() & kTriggerFlag) != 0)) {
        m_cachedFrame = 0;
        m_cachedSource = trajectory.front();
        m_cachedRevision = revision;
        m_cacheValid = true;
        *rewindNeeded = true;
        return m_cachedSource;
    }
    const int frame = currentFrame();
    // The cached point stays valid while both the frame and the trajectory's revision are
    // unchanged.
    if (m_cacheValid && frame == m_cachedFrame && revision == m_cachedRevision) {
        return m_cachedSource;
    }
    // Negative frames go to the first point and frames past the end go to the last; the emptiness
    // check above makes size() - 1 valid.
    const size_t index = std::min(size_t(std::max(frame, 0)), trajectory.size() - 1);
    m_cachedFrame = frame;
    m_cachedSource = trajectory[index];
    m_cachedRevision = revision;
    m_cacheValid = true;
    return m_cachedSource;
}

} // namespace AutoDopplerHelpers
