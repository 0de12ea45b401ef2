/*
 * Animates the field-rotation values over a cycle. The constructor fills per-phase tables for
 * degree, radius, ratio scales and the straight and circular offset paths between key 1 and key 2,
 * then calls restartCycle. restartCycle decides whether a cycle runs and how many ticks it lasts.
 * Each tick either moves every quantity's phase by its speed according to its mode, or ends the
 * cycle with the end picture and a pause. computeFrame turns the phases, or the fixed values of
 * zero-speed quantities, into the frame's pixel radius, offsets, scales and degree.
 */
#include "effects/surround/rotation/frot_motion.h"

#include "effects/surround/rotation/frot_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kPi = 3.14159265;

// Ratio indexes from the memory are held to the table (a key index outside it is never looked up).
int ratioRow(int index)
{
    return std::clamp(index, 0, FrotTables::kRatioCount - 1);
}

bool validRatio(int index)
{
    return index >= 0 && index < FrotTables::kRatioCount;
}

} // namespace

FrotMotion::FrotMotion()
{
    buildMotionTables();
    restartCycle();
}

int FrotMotion::decodeOffset(int value)
{
    // Stored offsets are centred on kLimit: a stored kLimit gives 0, 2 x kLimit gives kLimit, and
    // anything further is clamped.
    return std::clamp(value - kLimit, -kLimit, kLimit);
}

void FrotMotion::setDegreeStep(int degrees)
{
    // Held at 1 or more so the quantum in degreeAt is never zero and its division is defined.
    m_degreeStep = std::max(1, degrees);
}

void FrotMotion::buildMotionTables()
{
    const Settings& s = m_settings;
    m_degreeTable.assign(kWay, 0);
    m_radiusTable.assign(kWay, 0);
    m_xScaleTable.assign(kWay, 0.0);
    m_yScaleTable.assign(kWay, 0.0);
    m_lineX.assign(kWay, 0);
    m_lineY.assign(kWay, 0);
    m_circleX.assign(kWay, 0);
    m_circleY.assign(kWay, 0);
    // Without warping, each degree entry is i / 10, so ten phases share one degree; warping
    // applies only with a nonzero rotation mode and a ratio inside the table.
    const bool warp = s.rotationMode != 0 && validRatio(s.ratio);
    const FrotTables::Scale first = FrotTables::ratioScale()[size_t(ratioRow(s.ratioKey[0]))];
    const FrotTables::Scale second = FrotTables::ratioScale()[size_t(ratioRow(s.ratioKey[1]))];
    const float step = 1.0f / float(kLastPhase);
    const int x1 = s.offsetXKey[0];
    const int y1 = s.offsetYKey[0];
    const int x2 = s.offsetXKey[1];
    const int y2 = s.offsetYKey[1];
    // Example: key 1 at (0, 10) and key 2 at (0, -10) give diameter 20 and start angle atan2(0,
    // 20) = 0, so phase 0 puts the circle point at (10 x sin 0, 10 x cos 0) = (0, 10), which is
    // key 1.
    const double diameter = std::sqrt(double((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)));
    const int startAngle = int(std::atan2(double(x1 - x2), double(y1 - y2)) * 1800 / kPi);
    for (int i = 0; i < kWay; ++i) {
        const size_t at = size_t(i);
        m_degreeTable[at] = warp ? FrotTables::warpAngle(s.ratio, i / 10, FrotTables::arcToPolar()) : i / 10;
        // Integer interpolation that reaches key 2 exactly at phase kLastPhase.
        m_radiusTable[at] = s.radiusKey[0] + (s.radiusKey[1] - s.radiusKey[0]) * i / kLastPhase;
        m_xScaleTable[at] = first.x + (second.x - first.x) * double(i) * double(step);
        m_yScaleTable[at] = first.y + (second.y - first.y) * double(i) * double(step);
        m_lineX[at] = x1 + (x2 - x1) * i / kLastPhase;
        m_lineY[at] = y1 + (y2 - y1) * i / kLastPhase;
        // Each phase turns the circle point a further tenth of a degree around the midpoint of the
        // keys.
        const double angle = (startAngle + i) * kPi / 1800;
        m_circleX[at] = int(diameter / 2 * std::sin(angle)) + (x1 + x2) / 2;
        m_circleY[at] = int(diameter / 2 * std::cos(angle)) + (y1 + y2) / 2;
    }
}

int FrotMotion::restartCycle()
{
    const Settings& s = m_settings;
    bool oneWay = false;
    // A cycle runs only when some quantity is one-way (mode 0) with a nonzero speed; otherwise -1
    // is returned and tick only advances.
    for (int q = 0; q < kQuantities; ++q)
        oneWay = oneWay || (s.mode[size_t(q)] == 0 && s.speed[size_t(q)] != 0);
    if (!oneWay) {
        m_running = false;
        return -1;
    }
    m_running = true;
    // One-way speeds count in full and other modes at half. Example: speed 4 in mode 0 and speed 6
    // in mode 1 give 4 and 3, so the slowest is 3 and the cycle lasts kWay / 3 ticks.
    double slowest = 189.0;
    for (int q = 0; q < kQuantities; ++q) {
        const int speed = s.speed[size_t(q)];
        if (speed == 0)
            continue;
        const double effective = s.mode[size_t(q)] == 0 ? std::abs(speed) : std::abs(speed) / 2.0;
        slowest = std::min(slowest, effective);
    }
    m_cycleLength = int(kWay / slowest);
    // If the degree sets the pace, the cycle is lengthened by its end hold plus one: step 5 at
    // speed 2 adds 5 x 10 / 2 + 1 = 26 ticks.
    if (s.speed[kDegree] == slowest)
        m_cycleLength = m_degreeStep * 10 / s.speed[kDegree] + m_cycleLength + 1;
    m_countdown = m_cycleLength;
    resetPhases();
    computeFrame();
    // Truncated, so setEnds can match it against |speed| or the integer |speed| / 2; speed 7 in
    // mode 1 counts as 3.5 and becomes 3, which 7 / 2 matches.
    m_cycleSpeed = int(slowest);
    return kPauseInterval;
}

void FrotMotion::resetPhases()
{
    for (int q = 0; q < kQuantities; ++q) {
        const bool backwards = m_settings.mode[size_t(q)] == 0 && m_settings.speed[size_t(q)] < 0;
        // Backward one-way quantities start at their far end: the degree at kWay, the others at
        // kLastPhase.
        m_phase[size_t(q)] = backwards ? (q == kDegree ? kWay : kLastPhase) : 0;
    }
}

int FrotMotion::tick()
{
    if (m_running) {
        --m_countdown;
        // The countdown goes below zero after cycleLength + 1 ticks; the end picture is then shown
        // for one pause interval and the phases restart.
        if (m_countdown < 0) {
            setEnds();
            computeFrame();
            m_countdown = m_cycleLength;
            resetPhases();
            return kPauseInterval;
        }
    }
    advance();
    computeFrame();
    return kTickInterval;
}

// The quantities of the cycle's speed stand at the end of their way for the end picture.
void FrotMotion::setEnds()
{
    for (int q = 0; q < kQuantities; ++q) {
        const int speed = m_settings.speed[size_t(q)];
        const int mode = m_settings.mode[size_t(q)];
        if (std::abs(speed) != m_cycleSpeed && std::abs(speed) / 2 != m_cycleSpeed)
            continue;
        int& phase = m_phase[size_t(q)];
        switch (q) {
        case kRadius:
        case kRatio:
            if (mode == 0 && speed != 0)
                phase = speed < 0 ? 0 : kLastPhase;
            break;
        case kOffset:
            phase = mode == 0 && speed < 0 ? 0 : kLastPhase;
            break;
        default:
            // The degree ends at kWay, which degreeAt wraps to table entry 0.
            phase = mode == 0 && speed < 0 ? 0 : kWay;
            break;
        }
    }
}

void FrotMotion::advance()
{
    advanceWay(kRadius);
    advanceWay(kRatio);
    advanceWay(kOffset);
    advanceDegree();
}

void FrotMotion::advanceWay(Quantity quantity)
{
    const int speed = m_settings.speed[quantity];
    int& phase = m_phase[quantity];
    bool& forwards = m_forwards[quantity];
    switch (m_settings.mode[quantity]) {
    // Loop mode: running past either end wraps the phase by kWay.
    case 2:
        phase += speed;
        if (phase > kLastPhase)
            phase %= kWay;
        if (phase < 0)
            phase += kWay;
        break;
    // Go-and-return mode: the phase bounces off both ends by flipping its direction.
    case 1:
        phase = forwards ? phase + speed : phase - speed;
        if (phase > kLastPhase) {
            phase = kLastPhase;
            forwards = !forwards;
        }
        if (phase < 0) {
            forwards = !forwards;
            phase = 0;
        }
        break;
    default:
        // One-way mode stops at the ends.
        phase = std::clamp(phase + speed, 0, kLastPhase);
        break;
    }
}

// In go-and-return mode the degree waits at its upper end for |step x 10 / speed| ticks before it
// turns; without a speed it stands still.
void FrotMotion::advanceDegree()
{
    const int speed = m_settings.speed[kDegree];
    int& phase = m_phase[kDegree];
    bool& forwards = m_forwards[kDegree];
    switch (m_settings.mode[kDegree]) {
    case 2:
        advanceWay(kDegree);
        break;
    case 1: {
        if (speed == 0)
            break;
        const int held = m_degreeHold;
        // While a hold is counting, the phase stays pinned at kWay.
        phase = held == 0 ? (forwards ? phase + speed : phase - speed) : kWay;
        if (phase > kLastPhase) {
            if (held == 0) {
                m_degreeHold = std::abs(m_degreeStep * 10 / speed);
                forwards = !forwards;
                phase = kWay;
            } else {
                --m_degreeHold;
            }
        }
        if (phase < 0) {
            forwards = !forwards;
            // On the way back, the phase restarts one degree step (step x 10 phases) above zero
            // instead of at 0.
            phase = m_degreeStep * 10;
        }
        break;
    }
    default:
        phase += speed;
        // One-way degree past the end rests at kWay, not at kLastPhase.
        if (phase > kLastPhase)
            phase = kWay;
        if (phase < 0)
            phase = 0;
        break;
    }
}

int FrotMotion::degreeAt(int phase) const
{
    // Phases are rounded down to whole degree steps: step 5 gives quantum 50, so phase 137 reads
    // entry 100 (degree 10 unwarped).
    const int quantum = m_degreeStep * 10;
    return m_degreeTable[size_t(((phase / quantum) * quantum) % kWay)];
}

void FrotMotion::computeFrame()
{
    const Settings& s = m_settings;
    // Brings negative or overlong phases into the table: -1 maps to kWay - 1 and kWay maps to 0.
    const auto index = [this](Quantity q) { return size_t(((m_phase[q] % kWay) + kWay) % kWay); };
    const int radius = s.speed[kRadius] == 0 ? s.radius : m_radiusTable[index(kRadius)];
    // A fixed ratio is read straight from the scale table only if it is a valid row; otherwise the
    // interpolated tables are used even at zero speed.
    if (s.speed[kRatio] == 0 && validRatio(s.ratio)) {
        m_frame.xScale = FrotTables::ratioScale()[size_t(s.ratio)].x;
        m_frame.yScale = FrotTables::ratioScale()[size_t(s.ratio)].y;
    } else {
        m_frame.xScale = m_xScaleTable[index(kRatio)];
        m_frame.yScale = m_yScaleTable[index(kRatio)];
    }
    int x = s.offsetX;
    int y = s.offsetY;
    if (s.speed[kOffset] != 0) {
        const size_t at = index(kOffset);
        x = s.offsetPath == 0 ? m_lineX[at] : m_circleX[at];
        y = s.offsetPath == 0 ? m_lineY[at] : m_circleY[at];
    }
    x = std::clamp(x, -kLimit, kLimit);
    // y is negated before clamping, so a positive stored y becomes a negative frame offset; then
    // every value is scaled so kLimit becomes kPixels.
    y = std::clamp(-y, -kLimit, kLimit);
    m_frame.radius = radius * kPixels / kLimit;
    m_frame.xOffset = x * kPixels / kLimit;
    m_frame.yOffset = y * kPixels / kLimit;
    if (s.speed[kDegree] == 0) {
        const bool warp = s.rotationMode != 0;
        m_frame.degree = warp ? FrotTables::warpAngle(s.ratio, s.degree, FrotTables::arcToPolar()) : s.degree;
    } else {
        m_frame.degree = degreeAt(m_phase[kDegree]);
    }
}
