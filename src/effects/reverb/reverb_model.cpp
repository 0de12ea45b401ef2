/*
 * Builds one envelope per algorithm from the measured tables and keeps the selected one in step
 * with the parameters: each setter clamps its argument, stores it and pushes it, or a frequency or
 * filter derived from it, to the envelope or the filters. The high and low shelves feed both the
 * per-band factors handed to the envelope and the decay-time curve. The high-pass and low-pass
 * filters only shape the input response that is added to the band values and the filter curve.
 * setType switches envelopes and replays every stored envelope parameter into the new one.
 */
#include "effects/reverb/reverb_model.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSampleRate = 44100.0;
constexpr float kHighShelfHz = 4000.0f;

struct EnvelopeBase {
    int roomSize;
    int revTimeIndex;
    int decay;
};
// Per algorithm, in table order: the room size and reverb-time index given to setBase and the
// decay given to setDecayBase.
constexpr EnvelopeBase kBases[ReverbTables::kAlgorithmCount] = {{30, 26, 51}, {19, 2, 26}, {15, 25, 0}};

// The shelf gain of a ratio in tenths: ratio 10 is flat, lower ratios cut.
double ratioGainDb(int ratio)
{
    // Ratio 10 gives log10(1) = 0 dB and ratio 5 about -6.02 dB; the low ratio reaches 14, which
    // gives a boost of about +2.92 dB.
    return 20.0 * std::log10(ratio * 0.1);
}

} // namespace

CReverbModel::CReverbModel()
{
    for (int a = 0; a < ReverbTables::kAlgorithmCount; ++a) {
        const auto segments = ReverbTables::segments(a);
        CReverbEnvelope& envelope = m_envelopes[a];
        envelope.load(&ReverbTables::ramp(a), segments.data(), static_cast<int>(segments.size()));
        envelope.setBase(a, kBases[a].roomSize, kBases[a].revTimeIndex);
        envelope.setDecayBase(kBases[a].decay);
    }
    // Until setType runs, the first envelope is selected but has none of the parameters applied.
    m_current = &m_envelopes[0];
}

void CReverbModel::setType(int algorithm)
{
    m_type = std::clamp(algorithm, 0, ReverbTables::kAlgorithmCount - 1);
    m_current = &m_envelopes[m_type];
    // Each envelope keeps its own parameter values, so the one just selected gets every
    // envelope-bound value again; diffusion, HPF, LPF and spare live only in the model and need no
    // replay.
    setRevTimeIndex(m_revTimeIndex);
    setInitialDelay(m_initialDelay);
    setRoomSize(m_roomSize);
    setDecay(m_decay);
    setHiRatio(m_hiRatio);
    setLoRatio(m_loRatio);
    setLoFreq(m_loFreq);
}

void CReverbModel::setRevTimeIndex(int index)
{
    m_revTimeIndex = std::clamp(index, 0, ReverbTables::kTimeCount - 1);
    m_current->setRevTimeIndex(m_revTimeIndex);
}

void CReverbModel::setInitialDelay(int tenths)
{
    m_initialDelay = std::clamp(tenths, 0, 1250);
    // Tenths of a millisecond: 1250 becomes 125.0 ms.
    m_initialDelayMs = static_cast<float>(m_initialDelay) * 0.1f;
    m_current->setInitialDelay(m_initialDelayMs);
}

void CReverbModel::setDiffusion(int diffusion)
{
    m_diffusion = std::clamp(diffusion, 0, 10);
}

void CReverbModel::setRoomSize(int size)
{
    m_roomSize = std::clamp(size, 0, 31);
    m_current->setRoomSize(m_roomSize);
}

void CReverbModel::setDecay(int decay)
{
    m_decay = std::clamp(decay, 0, 63);
    m_current->setDecay(m_decay);
}

void CReverbModel::setHpf(int index)
{
    m_hpf = std::clamp(index, 0, 52);
    m_hpfHz = ReverbTables::frequency(m_hpf);
    m_hpfFilter.setOnePoleHighPass(m_hpfHz, kSampleRate);
}

void CReverbModel::setLpf(int index)
{
    m_lpf = std::clamp(index, 34, 60);
    m_lpfHz = ReverbTables::frequency(m_lpf);
    m_lpfFilter.setOnePoleLowPass(m_lpfHz, kSampleRate);
}

void CReverbModel::setHiRatio(int ratio)
{
    m_hiRatio = std::clamp(ratio, 1, 10);
    m_current->setHiRatio(m_hiRatio);
    m_highShelf.setHighShelfFirstOrder(kHighShelfHz, ratioGainDb(m_hiRatio), kSampleRate);
    updateBandFactors();
}

void CReverbModel::setLoRatio(int ratio)
{
    m_loRatio = std::clamp(ratio, 1, 14);
    m_current->setLoRatio(m_loRatio);
    designLowShelf();
    updateBandFactors();
}

void CReverbModel::setLoFreq(int index)
{
    m_loFreq = std::clamp(index, 1, 59);
    m_loFreqHz = ReverbTables::frequency(m_loFreq);
    designLowShelf();
    updateBandFactors();
}

void CReverbModel::setSpare(int spare)
{
    m_spare = std::clamp(spare, 1, 127);
}

void CReverbModel::setPointCount(int count)
{
    m_pointCount = std::max(count, 1);
}

void CReverbModel::designLowShelf()
{
    // Before the first setLoFreq the frequency is still 0: design at the lowest allowed entry then.
    const float hertz = ReverbTables::reverbFrequency(12, m_loFreq);
    // The low ratio is 0 before its first setter runs; holding it at 1 keeps the logarithm finite.
    m_lowShelf.setLowShelfFirstOrder(hertz, ratioGainDb(std::max(m_loRatio, 1)), kSampleRate);
}

float CReverbModel::shelvesDb(float f) const
{
    return static_cast<float>(m_highShelf.responseDb(f, kSampleRate) + m_lowShelf.responseDb(f, kSampleRate));
}

float CReverbModel::inputFiltersDb(float f) const
{
    return static_cast<float>(m_hpfFilter.responseDb(f, kSampleRate) + m_lpfFilter.responseDb(f, kSampleRate));
}

// A shelf response of exactly -100 dB is the filter's "no response": that band does not decay.
void CReverbModel::updateBandFactors()
{
    std::array<float, kBandCount> factors{};
    for (int j = 0; j < kBandCount; ++j) {
        const float r = shelvesDb(kBandFrequencies[j]);
        // A band at 0 dB gets factor 1, and a band cut by 6 dB gets about 0.5 (10^(-6/20)).
        factors[j] = r == -100.0f ? 0.0f : std::pow(10.0f, r / 20.0f);
    }
    m_current->setBandFactors(factors);
}

float CReverbModel::curveFrequency(int i, int n)
{
    // Logarithmic steps from 20 Hz: i = 0 gives 20 Hz and i = n/2 gives about 632 Hz; i never
    // reaches n, so 20 kHz itself is never produced.
    return 20.0f * std::exp(std::log(1000.0f) / static_cast<float>(n) * static_cast<float>(i));
}

void CReverbModel::bandValues(int band, float* values) const
{
    // With the default 800 ms span and 1024 points, the points lie 0.78125 ms apart.
    const float step = m_timeSpan / static_cast<float>(m_pointCount);
    // Shifts the sampled envelope times by the remainder of the knee's end modulo the step; a span
    // of zero or less gives no shift.
    const float phase = step > 0 ? std::fmod(m_current->kneeEnd(), step) : 0.0f;
    const float filters = inputFiltersDb(kBandFrequencies[std::clamp(band, 0, kBandCount - 1)]);
    for (int i = 0; i < m_pointCount; ++i) {
        const float h = static_cast<float>(i) * step;
        float value = 0;
        // Before the initial delay a band contributes 0; after it, negative envelope levels are
        // raised to 0.
        if (h >= m_initialDelayMs) {
            value = std::max(m_current->bandLevel(band, h - m_initialDelayMs + phase), 0.0f);
        }
        // Values are relative to the floor: an envelope level of 0 shows -96 dB plus the input
        // filters' response at the band's frequency.
        values[i] = value + kFloorDb + filters;
    }
}

void CReverbModel::filterCurve(float* values, int n) const
{
    for (int i = 0; i < n; ++i) {
        values[i] = std::max(inputFiltersDb(curveFrequency(i, n)), kFloorDb);
    }
}

void CReverbModel::decayTimeCurve(float* values, int n) const
{
    const auto time = static_cast<float>(ReverbTables::reverbTime(m_type, m_roomSize, m_revTimeIndex));
    for (int i = 0; i < n; ++i) {
        const float r = shelvesDb(curveFrequency(i, n));
        // The linear shelf gain scales the reverb time in ms, so a -6 dB shelf roughly halves it.
        const float decay = r == -100.0f ? 0.0f : std::pow(10.0f, r / 20.0f) * time;
        values[i] = decay + m_current->initialDelay();
    }
}

float CReverbModel::decayKnobTime() const
{
    const float step = m_timeSpan / static_cast<float>(m_pointCount);
    // The negated test also catches a NaN step.
    if (!(step > 0)) {
        return 0.0f;
    }
    // With a 0.78125 ms step and a 10 ms delay this is 12 + 3 = 15 points; a 20 ms knee gives 25
    // points, so the result is 25 × 0.78125 = 19.53 ms.
    const int afterDelay = static_cast<int>(m_current->initialDelay() / step) + 3;
    const int knee = static_cast<int>(m_current->kneeEnd() / step);
    return static_cast<float>(std::max(afterDelay, knee)) * step;
}
