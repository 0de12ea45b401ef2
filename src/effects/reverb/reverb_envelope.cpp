/*
 * Stores a measured reverb decay as a per-millisecond dB table and stretches it to the current
 * reverb time, decay and band factors. load builds the table from the ramp and segments;
 * setDecayBase must follow load and setBase, since the ramp ratio it fixes reads the ramp length
 * and the base time. Each parameter setter calls recompute, which derives the knee and the
 * per-band scales and offsets that bandLevel uses to map a graph time onto the table. The *For
 * functions invert the knob-time formulas, so a dragged time gives back a parameter value held
 * within its range.
 */
#include "effects/reverb/reverb_envelope.h"

#include <algorithm>
#include <cmath>

namespace {

// 63 decay steps multiply the knee fraction by 16: exp(63 x kDecayStep) = 16.
const float kDecayStep = std::log(16.0f) / 63.0f; // one decay step in natural-log units
constexpr float kDbPerNeper = 8.685889638f; // 20 / ln(10)
// Largest value initialDelayFor returns, reached at 125 ms.
constexpr int kMaxInitialDelay = 1250;

// Truncates toward zero and holds the result within low … high; a value that is not a number, or
// not above low, gives low.
int heldTruncation(float value, int low, int high)
{
    if (!(value > static_cast<float>(low))) {
        return low;
    }
    if (value >= static_cast<float>(high)) {
        return high;
    }
    return static_cast<int>(value);
}

// Like heldTruncation without the truncation: NaN or not above low gives low, above high gives
// high.
float heldReal(float value, float low, float high)
{
    if (!(value > low)) {
        return low;
    }
    return std::min(value, high);
}

} // namespace

CReverbEnvelope::CReverbEnvelope() = default;

void CReverbEnvelope::load(const ReverbRamp* ramp, const ReverbSegment* segments, int count)
{
    // A null ramp counts as no ramp, and a null segment array or negative count as no segments.
    m_ramp = ramp != nullptr ? *ramp : ReverbRamp{0, 0.0};
    m_segments.assign(segments, segments + (segments != nullptr ? std::max(count, 0) : 0));
    // Ramp samples plus whole segments, turned into whole milliseconds: 88200 samples at 44100 per
    // second give a 2000-entry buffer.
    const auto samples = static_cast<float>(static_cast<int>(m_segments.size()) * ReverbTables::kSegmentSamples
                                            + m_ramp.samples);
    const int length = static_cast<int>(samples / ReverbTables::kSampleRate * 1000.0f);
    m_buffer.assign(static_cast<size_t>(std::max(length, 0)), kSilentDb);
    // Entries 1 to length-1 come from level; entry 0 is set below.
    for (int m = 1; m < length; ++m) {
        m_buffer[static_cast<size_t>(m)] = level(m);
    }
    // Entry 0 is extrapolated from entries 1 and 2 because a ramp starts at zero amplitude, whose
    // level would be kSilentDb; -40 and -34 give -46. Shorter buffers keep kSilentDb there.
    if (length >= 3) {
        m_buffer[0] = 2 * m_buffer[1] - m_buffer[2];
    }
    // The final slope converts the last segment's per-sample rate to natural-log units per ms,
    // used by bandLevel past the table's end; it is 0 with no segments.
    m_rampLength = static_cast<float>(m_ramp.samples) / ReverbTables::kSampleRate * 1000.0f;
    m_finalSlope = m_segments.empty()
        ? 0.0f
        : static_cast<float>(ReverbTables::kSampleRate * m_segments.back().rate / 1000.0);
}

void CReverbEnvelope::setBase(int algorithm, int baseRoomSize, int baseRevTimeIndex)
{
    m_algorithm = algorithm;
    m_baseRoomSize = baseRoomSize;
    m_baseRevTimeIndex = baseRevTimeIndex;
    // The table holds seconds; the base time is kept in ms.
    m_baseTime = ReverbTables::time(baseRevTimeIndex) * 1000.0f;
}

void CReverbEnvelope::setDecayBase(int decay)
{
    m_baseDecay = decay;
    // Reads m_rampLength and m_baseTime, so load and setBase must come first; m_baseTime starts at
    // 1, so an earlier call divides by 1, not 0.
    m_rampRatio = m_rampLength / m_baseTime;
}

float CReverbEnvelope::level(int millisecond) const
{
    // Sample index at 44100 per second: millisecond 10 is sample 441.
    const long long n = static_cast<long long>(millisecond) * 44100 / 1000;
    double amplitude = 0;
    if (n < m_ramp.samples) {
        amplitude = static_cast<double>(n) * m_ramp.slope;
    } else if (!m_segments.empty()) {
        // Times past the last segment stay in it with a growing remainder r, so its exponential
        // carries on beyond its length.
        const long long k = n - m_ramp.samples;
        const long long s = std::min<long long>(k / ReverbTables::kSegmentSamples,
                                                static_cast<long long>(m_segments.size()) - 1);
        const long long r = k - ReverbTables::kSegmentSamples * s;
        const ReverbSegment& segment = m_segments[static_cast<size_t>(s)];
        amplitude = segment.start * std::exp(static_cast<double>(r) * segment.rate);
    }
    // Zero or negative amplitude has no dB value and gives kSilentDb.
    return amplitude > 0 ? static_cast<float>(20.0 * std::log10(amplitude)) : kSilentDb;
}

void CReverbEnvelope::setRevTimeIndex(int index)
{
    // Each parameter setter recomputes the knee and band scales at once.
    m_revTimeIndex = index;
    recompute();
}

void CReverbEnvelope::setRoomSize(int size)
{
    m_roomSize = size;
    recompute();
}

void CReverbEnvelope::setDecay(int decay)
{
    m_decay = decay;
    recompute();
}

void CReverbEnvelope::setBandFactors(const std::array<float, kBandCount>& factors)
{
    m_bandFactors = factors;
    recompute();
}

int CReverbEnvelope::reverbTime() const
{
    return ReverbTables::reverbTime(m_algorithm, m_roomSize, m_revTimeIndex);
}

float CReverbEnvelope::kneeFraction() const
{
    // At the base decay this is the ramp ratio itself; each decay step above the base multiplies
    // it by exp(kDecayStep).
    return std::exp(static_cast<float>(m_decay - m_baseDecay) * kDecayStep) * m_rampRatio;
}

// The ramp keeps its share of the reverb time up to the knee (k of the reverb time, at most 0.4);
// after it each band runs through the rest of the measured decay at its own speed.
void CReverbEnvelope::recompute()
{
    const auto time = static_cast<float>(reverbTime());
    const float k = std::min(kneeFraction(), 0.4f);
    // Worked case: base time 1000, reverb time 2000, ramp ratio 0.1 and k 0.1 give d = 0.5 x 0.9 /
    // 0.9 = 0.5, knee 200 ms, ramp scale 100 / 200 = 0.5, and a band factor of 2 gives a band
    // scale of 0.25.
    const float d = m_baseTime / time * (1.0f - m_rampRatio) / (1.0f - k);
    m_knee = k * time;
    m_rampScale = m_knee > 0 ? m_rampLength / m_knee : 0.0f;
    for (int j = 0; j < kBandCount; ++j) {
        m_bandScales[j] = m_bandFactors[j] != 0 ? d / m_bandFactors[j] : 0.0f;
        // The offset makes both pieces meet at the knee: knee x scale + offset = ramp length for
        // every band.
        m_bandOffsets[j] = m_rampLength - m_knee * m_bandScales[j];
    }
}

float CReverbEnvelope::bandLevel(int band, float time) const
{
    if (band < 0 || band >= kBandCount || m_bandFactors[band] == 0 || m_buffer.empty()) {
        return kSilentDb;
    }
    // u is the position in the table in ms: before the knee the ramp is stretched by rampScale,
    // after it the band's scale and offset apply; negative positions read entry 0.
    const float u = std::max(time > m_knee ? time * m_bandScales[band] + m_bandOffsets[band] : time * m_rampScale,
                             0.0f);
    const auto length = static_cast<float>(m_buffer.size());
    const int last = static_cast<int>(m_buffer.size()) - 1;
    // Past the table's end the level continues as a straight dB line at the final slope,
    // kDbPerNeper turning natural-log units into dB.
    if (u > length) {
        return m_buffer.back() + (u - length) * m_finalSlope * kDbPerNeper;
    }
    // Linear interpolation between neighbouring entries; between the last entry and the end, next
    // equals i and the level stays flat.
    const int i = std::min(static_cast<int>(u), last);
    const int next = std::min(i + 1, last);
    const float fraction = u - static_cast<float>(i);
    return m_buffer[static_cast<size_t>(i)]
        + (m_buffer[static_cast<size_t>(next)] - m_buffer[static_cast<size_t>(i)]) * fraction;
}

float CReverbEnvelope::endTime() const
{
    return m_initialDelay + static_cast<float>(reverbTime());
}

float CReverbEnvelope::roomSizeKnobTime() const
{
    // Uses the current room size with the base rev-time index, not the current one.
    return m_initialDelay + static_cast<float>(ReverbTables::reverbTime(m_algorithm, m_roomSize, m_baseRevTimeIndex));
}

float CReverbEnvelope::hiRatioKnobTime() const
{
    // Ratios are tenths of the reverb time: ratio 5 with 2000 ms sits 1000 ms after the delay.
    return m_initialDelay + static_cast<float>(m_hiRatio) * static_cast<float>(reverbTime()) / 10.0f;
}

float CReverbEnvelope::loRatioKnobTime() const
{
    return m_initialDelay + static_cast<float>(m_loRatio) * static_cast<float>(reverbTime()) / 10.0f;
}

int CReverbEnvelope::revTimeIndexFor(float time) const
{
    const float g = ReverbTables::roomSizeFactor(m_algorithm, m_roomSize);
    // Divides out the room size's factor and converts to seconds before picking the nearest table
    // entry.
    return ReverbTables::nearestTimeIndex(afterDelay(time) / g / 1000.0f);
}

int CReverbEnvelope::initialDelayFor(float time)
{
    // Held to 0.1 to 125 ms, truncated, then times ten: 37.8 ms gives 370, 200 ms gives 1250, and
    // anything at or below 0.1 ms gives 0.
    const float held = heldReal(time, 0.1f, 125.0f);
    return std::clamp(static_cast<int>(held) * 10, 0, kMaxInitialDelay);
}

float CReverbEnvelope::roomSizeRealFor(float time) const
{
    const float after = afterDelay(time);
    if (!(after > 0)) {
        return 0.0f;
    }
    const float base = ReverbTables::time(m_baseRevTimeIndex) * 1000.0f;
    const float ratio = std::log(after / base);
    // Each room-size step below the base shortens the time by 0.965 and each above lengthens it by
    // 1.035; e.g. 1.035 squared times the base time gives the base size + 2.
    const float steps = after < base ? ratio / std::log(0.965f) : -ratio / std::log(1.035f);
    return heldReal(static_cast<float>(m_baseRoomSize) - steps, 0.0f, 31.0f);
}

int CReverbEnvelope::roomSizeFor(float time) const
{
    return heldTruncation(roomSizeRealFor(time), 0, 31);
}

float CReverbEnvelope::ratioReal(float time, float high) const
{
    // Inverse of the ratio knob times: 700 ms after the delay at a 2000 ms reverb time gives 3.5,
    // which hiRatioFor truncates to 3.
    return heldReal(afterDelay(time) / static_cast<float>(reverbTime()) * 10.0f, 1.0f, high);
}

float CReverbEnvelope::hiRatioRealFor(float time) const
{
    return ratioReal(time, 10.0f);
}

int CReverbEnvelope::hiRatioFor(float time) const
{
    return heldTruncation(hiRatioRealFor(time), 1, 10);
}

float CReverbEnvelope::loRatioRealFor(float time) const
{
    return ratioReal(time, 14.0f);
}

int CReverbEnvelope::loRatioFor(float time) const
{
    return heldTruncation(loRatioRealFor(time), 1, 14);
}

int CReverbEnvelope::decayFor(float time) const
{
    const float after = afterDelay(time);
    // These cases would take the log of 0 or divide by 0, so the smallest decay is returned.
    if (!(after > 0) || !(m_rampRatio > 0)) {
        return 0;
    }
    // Inverse of kneeFraction: a time whose share of the reverb time equals the ramp ratio gives
    // the base decay; the +0.5 rounds to the nearest step before truncation.
    const float c = std::log(after / static_cast<float>(reverbTime()) / m_rampRatio);
    return heldTruncation(c / kDecayStep + static_cast<float>(m_baseDecay) + 0.5f, 0, 63);
}
