/*
 * Applies the dependent-parameter rules of the surround effects to a unit's working copy after one
 * slot changed. ROOM ER keeps its key frames ordered and turns source and listener toward each
 * other. AUTO DOPPLER keeps its three times in range and recomputes the point of its path closest
 * to the listener. The rotation type snaps its degree to a step. The key and offsets kept in the
 * additional element between calls are how a later edit tells which value moved.
 */
#include "link/effects_model/surround_effect_rules.h"

#include "link/effects_model/effect_element_access.h"
#include "link/effects_model/effect_elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace SurroundEffectRules {
namespace {

using namespace EffectElements;
namespace Access = EffectElementAccess;

constexpr uint32_t kAllMarks = 0xFFF;
constexpr uint32_t kLockDroppedMark = 0x002; // mark kind 1

uint16_t& word(EffectUnitValues& values, int slot)
{
    return values.values[static_cast<size_t>(slot)];
}

int wordOf(const EffectUnitValues& values, int slot)
{
    return values.values[static_cast<size_t>(slot)];
}

uint16_t clampWord(long long value)
{
    return static_cast<uint16_t>(std::clamp<long long>(value, 0, EffectWords::kWordMask));
}

// t(k) = round(arctan(k / 128)) in degrees, k = 0-128.
struct ArcTangentTable {
    std::array<int, 129> degrees{};
};

const ArcTangentTable& arcTangents()
{
    // The table is built once on first use. Entries run from 0 at k = 0 to 45 at k = 128.
    static const ArcTangentTable table = [] {
        ArcTangentTable t;
        for (int k = 0; k <= 128; ++k) {
            t.degrees[static_cast<size_t>(k)] =
                static_cast<int>(std::lround(std::atan(k / 128.0) * 180.0 / std::numbers::pi));
        }
        return t;
    }();
    return table;
}

// t of (smaller * 128) / larger on the absolute values.
int octantAngle(long long smaller, long long larger)
{
    smaller = std::llabs(smaller);
    larger = std::llabs(larger);
    // A zero larger value takes k = 128. Example: 1 over 2 gives k = 64, and atan(0.5) rounds to
    // 27.
    const long long k = larger == 0 ? 128 : std::clamp<long long>(smaller * 128 / larger, 0, 128);
    return arcTangents().degrees[static_cast<size_t>(k)];
}

// DIV F and DIV R follow each other while F/R LINK is on.
void applyDivisionLink(int slot, int divFront, int divRear, int link, EffectUnitValues& values)
{
    if (wordOf(values, link) != 1) {
        return;
    }
    if (slot == divFront) {
        word(values, divRear) = word(values, divFront);
    } else if (slot == divRear) {
        word(values, divFront) = word(values, divRear);
    } else if (slot == link) {
        word(values, divRear) = word(values, divFront);
    }
}

// A 27-bit doppler time from two words: the first gives bits 14-26 (its bit 13 is a flag), the second
// the low 14 bits.
int32_t dopplerTime(const EffectUnitValues& values, int slot)
{
    return ((wordOf(values, slot) & 0x1FFF) << 14) | (wordOf(values, slot + 1) & EffectWords::kWordMask);
}

int frameTicks(ElementArray elements)
{
    // One frame in 1/600 s: 24 at 25 frames, 25 at 24 frames, 20 at 30 frames.
    switch (Access::read(elements, kSetupTimeReference, 0, kTimeRefFrames)) {
    case 4: return 600 / 25;
    case 5: return 600 / 24;
    default: return 600 / 30;
    }
}

// Squared distance of the path point at u to the listener in the path's frame.
double pathDistance(double u, double c, double u0, double t0)
{
    const double du = u - u0;
    const double dt = c * u * u - t0;
    return du * du + dt * dt;
}

} // namespace

// Gives the angle of (a, b) in whole degrees, measured from the positive b axis toward positive a
// and built octant by octant from the table. Examples: (1, 1) gives 90 − 45 = 45; (−1, 1000) gives
// 360 − 0, which the final modulo turns into 0; a = 0 with b ≤ 0 gives 180.
int directionAngle(int a, int b)
{
    if (a == 0) {
        return b > 0 ? 0 : 180;
    }
    int angle = 0;
    if (b >= 0 && a > 0) {
        angle = a < b ? octantAngle(a, b) : 90 - octantAngle(b, a);
    } else if (b < 0 && a > 0) {
        angle = a >= -b ? 90 + octantAngle(b, a) : 180 - octantAngle(a, b);
    } else if (b < 0 && a < 0) {
        angle = a >= b ? 180 + octantAngle(a, b) : 270 - octantAngle(b, a);
    } else {
        angle = -a >= b ? 270 + octantAngle(b, a) : 360 - octantAngle(a, b);
    }
    return ((angle % 360) + 360) % 360;
}

int roomHalfExtent(int aspectTerm)
{
    const int term = std::clamp(aspectTerm, 10, 40);
    // ((x >> 11) + 1) >> 1 rounds x / 4096. Term 10 gives 63, the whole half range around centre
    // 63; term 20 gives 28; term 40 gives 10.
    return ((((10240 / term) * 280 - 28735) >> 11) + 1) >> 1;
}

void applyRoomErRules(ElementArray elements, int unit, int slot, EffectUnitValues& values)
{
    constexpr int kSrcX = 0, kSrcY = 1, kSrcDir = 2, kLisX = 4, kLisY = 5, kLisDir = 6, kAspect = 9;
    constexpr int kSrcMode = 12, kLisMode = 13, kFrameLength = 20, kKey1 = 21, kKey2 = 22;
    constexpr int kDivFront = 24, kDivRear = 25, kLink = 26;
    constexpr int kCentre = 63;

    // Comparing key 2 with its last stored copy tells whether the user moved key 2 or another
    // value, and that decides which value gives way. The resolved key 2 then becomes the new
    // reference.
    if (slot == kFrameLength || slot == kKey1 || slot == kKey2) {
        const uint16_t last = static_cast<uint16_t>(Access::read(elements, kEffectAdditional, unit, kEffectAddParam1));
        uint16_t frames = word(values, kFrameLength);
        uint16_t key1 = word(values, kKey1);
        uint16_t key2 = word(values, kKey2);
        if (key1 > key2) {
            if (key2 == last) {
                key2 = key1; // the first key moved past the second: the second follows
            } else {
                key1 = key2;
            }
        }
        // If key 2 is unchanged, the frame length was shortened and the keys are pulled in: frames
        // 50 with keys 40 and 60 gives 40 and 50. Otherwise key 2 was moved out, and the length
        // grows to meet it.
        if (key2 > frames) {
            if (key2 == last) {
                key2 = frames;
                key1 = std::min(key1, frames);
            } else {
                frames = key2;
            }
        }
        word(values, kFrameLength) = frames;
        word(values, kKey1) = key1;
        word(values, kKey2) = key2;
        Access::writeMarked(elements, kEffectAdditional, unit, kEffectAddParam1, key2, kAllMarks);
    }

    if (slot == kSrcX || slot == kSrcY || slot == kLisX || slot == kLisY || slot == kAspect || slot == kSrcMode
        || slot == kLisMode) {
        // Aspects below 30 narrow the Y range and aspects of 30 and above narrow the X range.
        // Aspects 0 and 60 both give a half extent of 10, and aspects 29 and 30 give 57 and 63.
        const int aspect = std::clamp(wordOf(values, kAspect), 0, 60);
        int halfX = kCentre;
        int halfY = kCentre;
        if (aspect < 30) {
            halfY = roomHalfExtent(40 - aspect);
        } else {
            halfX = roomHalfExtent(aspect - 20);
        }
        // Positions are clamped only to compute the facing angles; the position words are left as
        // set.
        const auto limit = [](int position, int half) { return std::clamp(position, kCentre - half, kCentre + half); };
        const int srcX = limit(wordOf(values, kSrcX), halfX);
        const int srcY = limit(wordOf(values, kSrcY), halfY);
        const int lisX = limit(wordOf(values, kLisX), halfX);
        const int lisY = limit(wordOf(values, kLisY), halfY);
        const bool apart = srcX != lisX || srcY != lisY;
        if (apart && wordOf(values, kSrcMode) == 2) {
            // In mode 2 the source faces the listener. directionAngle(dy, dx) is measured from +X
            // toward +Y, and (630 − angle) % 360 gives the stored heading; a listener straight
            // along +X gives 270.
            word(values, kSrcDir) = static_cast<uint16_t>((630 - directionAngle(lisY - srcY, lisX - srcX)) % 360);
        }
        if (apart && wordOf(values, kLisMode) == 2) {
            word(values, kLisDir) = static_cast<uint16_t>((630 - directionAngle(srcY - lisY, srcX - lisX)) % 360);
        }
    }

    applyDivisionLink(slot, kDivFront, kDivRear, kLink, values);
}

void applyDopplerRules(ElementArray elements, int unit, int slot, EffectUnitValues& values)
{
    if (slot >= 16 && slot <= 21) {
        clampDopplerTimes(elements, unit, slot, values);
    }
    // An edit of the start tests the marks on both offsets, and the closest point is refreshed
    // only if either mark was set.
    if (slot == 16 || slot == 17) {
        CElement* additional = Access::element(elements, kEffectAdditional);
        if (additional != nullptr) {
            // Both marks are tested so that both are cleared.
            const bool first = additional->testMark(unit, kEffectAddParam1, kLockDroppedMark, true);
            const bool second = additional->testMark(unit, kEffectAddParam2, kLockDroppedMark, true);
            if (first || second) {
                updateDopplerClosestPoint(values);
            }
        }
    }
    // Slots 4-7 hold the inflection point, angle and curve that updateDopplerClosestPoint reads.
    if (slot == 0 || slot == 4 || slot == 5 || slot == 6 || slot == 7 || (slot >= 18 && slot <= 21)) {
        updateDopplerClosestPoint(values);
    }
    applyDivisionLink(slot, 12, 13, 14, values);
}

void clampDopplerTimes(ElementArray elements, int unit, int slot, EffectUnitValues& values)
{
    constexpr int32_t kDay = 51840000;            // 24 hours in 1/600 s
    constexpr int32_t kTwentyMinutes = 720000;
    constexpr int32_t kTwoMinutes = 72000;
    constexpr int32_t kLatestStart = kDay - kTwentyMinutes;
    // kLatestB is 648000 ticks (18 minutes) before the end of the day. The start may reach at most
    // twenty minutes before the end.
    constexpr int32_t kLatestB = 51192000;
    const int32_t frame = frameTicks(elements);

    int32_t start = dopplerTime(values, 16);
    if (start >= kLatestStart) {
        start = kLatestStart - frame;
    }
    const int32_t offsetA = Access::read(elements, kEffectAdditional, unit, kEffectAddParam1);
    const int32_t offsetB = Access::read(elements, kEffectAdditional, unit, kEffectAddParam2);
    int64_t pointA = 0;
    int64_t pointB = 0;
    // Moving the start carries A and B by their stored offsets, while editing A or B takes the
    // times from the words. Example: moving the start to 100000 with a B offset of 10000 puts B at
    // 110000.
    if (slot == 16 || slot == 17) {
        pointA = static_cast<int64_t>(start) + offsetA;
        pointB = static_cast<int64_t>(start) + offsetB;
    } else {
        pointA = dopplerTime(values, 18);
        pointB = dopplerTime(values, 20);
    }
    // B stays between the start and one frame short of two minutes after it; start 0 at 30 frames
    // caps B at 71980. A stays within twenty minutes either side of the start.
    pointB = std::clamp<int64_t>(pointB, start, static_cast<int64_t>(start) - frame + kTwoMinutes);
    pointB = std::max<int64_t>(pointB, 0);
    if (pointB >= kLatestB) {
        pointB = kLatestB - frame;
    }
    pointA = std::clamp<int64_t>(pointA, static_cast<int64_t>(start) - kTwentyMinutes,
                                 static_cast<int64_t>(start) + kTwentyMinutes);
    pointA = std::max<int64_t>(pointA, 0);
    if (pointA >= kDay) {
        pointA = kDay - frame;
    }
    const int32_t newOffsetA = static_cast<int32_t>(pointA - start);
    const int32_t newOffsetB = static_cast<int32_t>(pointB - start);
    // The offsets are written only when they change, so an edit that moves nothing leaves the
    // additional element unmarked.
    if (newOffsetA != offsetA || newOffsetB != offsetB) {
        Access::writeMarked(elements, kEffectAdditional, unit, kEffectAddParam1, newOffsetA, kAllMarks);
        Access::writeMarked(elements, kEffectAdditional, unit, kEffectAddParam2, newOffsetB, kAllMarks);
    }
    // Bit 13 of word 16 is kept, and only bits 0-12 receive bits 14-26 of the start.
    word(values, 16) = static_cast<uint16_t>(((start >> 14) & 0x1FFF) | (wordOf(values, 16) & 0x2000));
    word(values, 17) = EffectWords::lowWord(start);
    EffectWords::storeTwoWords(values, 18, static_cast<int32_t>(pointA));
    EffectWords::storeTwoWords(values, 20, static_cast<int32_t>(pointB));
}

// The start value max(|x|, 1) is never below the cube root. Each step equals Newton's step at the
// root, where the denominator becomes 3c², and the sign is restored at the end.
double cubeRootEstimate(double x)
{
    if (x == 0.0 || std::isnan(x)) {
        return 0.0;
    }
    const double magnitude = std::fabs(x);
    double c = std::max(magnitude, 1.0);
    // Each step lands below the previous one until the root is reached; the cap only guards against
    // a value that cannot converge (infinity).
    for (int step = 0; step < 2000; ++step) {
        const double next = c + (magnitude - c * c * c) / (magnitude / c + 2.0 * c * c);
        if (!(next < c)) {
            break;
        }
        c = next;
    }
    return x < 0 ? -c : c;
}

double cubeRoot(double x)
{
    const double a = cubeRootEstimate(x);
    if (a == 0.0) {
        return 0.0;
    }
    // One more Newton step refines the estimate. For x = 8, an estimate of 2 stays 2, since (8/4 +
    // 4) / 3 = 2.
    return (x / (a * a) + 2.0 * a) / 3.0;
}

int updateDopplerClosestPoint(EffectUnitValues& values)
{
    constexpr int kInflX = 4, kInflY = 5, kAngle = 6, kCurve = 7, kPointX = 26, kPointY = 27;
    constexpr double kNotReal = 1e-10;
    // Coordinates are offsets from 3200, so the listener sits at (3200, 3200). The path's frame is
    // turned by 180 − angle degrees about the inflection point.
    const double px = wordOf(values, kInflX) - 3200.0;
    const double py = wordOf(values, kInflY) - 3200.0;
    const double theta = (180.0 - wordOf(values, kAngle)) * std::numbers::pi / 180.0;
    const int curve = wordOf(values, kCurve);
    double c = 0.0;
    // Curve 64 is a straight line; the curve bends one way below 64 and the other way above it.
    // Curve 0 gives c = −0.0025, and curve 72 gives c = 0.005 × 2⁻⁸.
    if (curve < 64) {
        c = -0.005 * std::pow(2.0, (-curve - 8) / 8.0);
    } else if (curve > 64) {
        c = 0.005 * std::pow(2.0, (curve - 136) / 8.0);
    }
    const double cosT = std::cos(theta);
    const double sinT = std::sin(theta);
    // (u0, t0) is the listener in the path frame, where the path is t = c·u². For a straight line,
    // the closest point is u = u0.
    const double u0 = -(px * cosT + py * sinT);
    const double t0 = px * sinT - py * cosT;

    double u = u0;
    if (c != 0.0) {
        // Setting the derivative of pathDistance to zero gives u³ + p·u − q = 0. A non-negative d
        // means one real root, found by Cardano's formula.
        const double p = (1.0 - 2.0 * c * t0) / (2.0 * c * c);
        const double q = u0 / (2.0 * c * c);
        const double d = p * p * p / 27.0 + q * q / 4.0;
        if (d >= 0.0) {
            const double root = std::sqrt(d);
            u = cubeRoot(root + q / 2.0) - cubeRoot(root - q / 2.0);
        } else {
            using Complex = std::complex<double>;
            const double imaginary = std::sqrt(-d);
            const Complex w1 = std::pow(Complex(q / 2.0, imaginary), 1.0 / 3.0);
            const Complex w2 = std::pow(Complex(q / 2.0, -imaginary), 1.0 / 3.0);
            const Complex omega(-0.5, std::sqrt(3.0) / 2.0);
            const Complex omega2 = omega * omega;
            const std::array<Complex, 3> roots = {omega * w1 + omega2 * w2, omega2 * w1 + omega * w2, w1 + w2};
            std::array<double, 3> distance{};
            bool anyReal = false;
            for (size_t i = 0; i < roots.size(); ++i) {
                const bool real = std::fabs(roots[i].imag()) < kNotReal && std::isfinite(roots[i].real());
                distance[i] = real ? pathDistance(roots[i].real(), c, u0, t0) : std::numeric_limits<double>::infinity();
                anyReal = anyReal || real;
            }
            if (!anyReal) {
                return -1;
            }
            const double r1 = roots[0].real(), r2 = roots[1].real(), r3 = roots[2].real();
            const double d1 = distance[0], d2 = distance[1], d3 = distance[2];
            // Root 3 wins when it is nearer than the other two by at least 1.0. If it ties with
            // another root within 1.0, the smaller u is taken; otherwise the nearer of roots 1 and
            // 2 is used.
            if (d3 + 1.0 <= d1 && d3 + 1.0 <= d2) {
                u = r3;
            } else if (std::fabs(d3 - d1) < 1.0 && d3 + 1.0 <= d2) {
                u = std::min(r3, r1);
            } else if (std::fabs(d3 - d2) < 1.0 && d3 + 1.0 <= d1) {
                u = std::min(r3, r2);
            } else {
                u = d1 >= d2 ? r2 : r1;
            }
        }
    }
    const double t = c * u * u;
    const double x = u * cosT - t * sinT + px;
    const double y = u * sinT + t * cosT + py;
    // A cubic with no real root, or a point that is not finite, leaves both point words unchanged
    // and answers −1.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return -1;
    }
    word(values, kPointX) = clampWord(static_cast<long long>(x + 6400.0));
    word(values, kPointY) = clampWord(static_cast<long long>(y + 6400.0));
    return 0;
}

void applyRotationRules(int slot, EffectUnitValues& values)
{
    constexpr int kDegree = 0, kStep = 1;
    static constexpr std::array<int, 11> kSteps = {1, 2, 3, 6, 10, 20, 30, 45, 60, 90, 120};
    if (slot == kDegree || slot == kStep) {
        const int step = kSteps[static_cast<size_t>(std::clamp(wordOf(values, kStep), 0, 10))];
        const int degree = wordOf(values, kDegree);
        // Rounds the degree to the nearest multiple of the step, wrapping before the division.
        // Example: degree 100 at step 45 gives 90, and degree 359 at step 2 gives 0.
        word(values, kDegree) = static_cast<uint16_t>(step * (((degree + step / 2) % 360) / step));
    }
    applyDivisionLink(slot, 26, 27, 28, values);
}

} // namespace SurroundEffectRules
