#pragma once

#include "effects/reverb/reverb_envelope.h"
#include "widgets/filter_maths/filter_cascade.h"

#include <array>

// Predicts the console reverb's response from its parameters (console units): the level over time
// of three frequency bands, the decay time over frequency and the input filters' response. Holds one
// measured envelope per algorithm (0 hall, 1 room, 2 plate) and the four response filters; every
// setter holds its argument within the parameter's range and updates what depends on it.
//
// All parameters are 0 until the first setType(), which applies them to the selected envelope.
class CReverbModel {
public:
    static constexpr int kBandCount = CReverbEnvelope::kBandCount;
    static constexpr std::array<float, kBandCount> kBandFrequencies{100.0f, 1000.0f, 10000.0f};
    static constexpr float kFloorDb = -96.0f;

    CReverbModel();

    void setType(int algorithm);
    void setRevTimeIndex(int index);
    void setInitialDelay(int tenths);
    void setDiffusion(int diffusion);
    void setRoomSize(int size);
    void setDecay(int decay);
    void setHpf(int index);
    void setLpf(int index);
    void setHiRatio(int ratio);
    void setLoRatio(int ratio);
    void setLoFreq(int index);
    void setSpare(int spare);

    void setTimeSpan(float milliseconds) { m_timeSpan = milliseconds; }
    // The number of band values bandValues() writes; at least 1.
    void setPointCount(int count);

    // pointCount() values of band 0-2 over the time span, dB relative to full scale.
    void bandValues(int band, float* values) const;
    // The input filters' response in dB (not below -96) at n frequencies 20 × 1000^(i / n) Hz.
    void filterCurve(float* values, int n) const;
    // Decay time plus initial delay in ms at the same n frequencies.
    void decayTimeCurve(float* values, int n) const;
    // The time of the decay knob: past the initial delay by three points at least, else the knee's end.
    float decayKnobTime() const;

    // The frequency of the curves' point i of n.
    static float curveFrequency(int i, int n);

    int type() const { return m_type; }
    int revTimeIndex() const { return m_revTimeIndex; }
    int initialDelay() const { return m_initialDelay; }
    float initialDelayMs() const { return m_initialDelayMs; }
    int diffusion() const { return m_diffusion; }
    int roomSize() const { return m_roomSize; }
    int decay() const { return m_decay; }
    int hpf() const { return m_hpf; }
    int lpf() const { return m_lpf; }
    int hiRatio() const { return m_hiRatio; }
    int loRatio() const { return m_loRatio; }
    int loFreq() const { return m_loFreq; }
    int spare() const { return m_spare; }
    float hpfHz() const { return m_hpfHz; }
    float lpfHz() const { return m_lpfHz; }
    float loFreqHz() const { return m_loFreqHz; }
    float timeSpan() const { return m_timeSpan; }
    int pointCount() const { return m_pointCount; }
    const CReverbEnvelope& envelope() const { return *m_current; }
    const CReverbEnvelope& envelope(int algorithm) const { return m_envelopes[algorithm]; }

private:
    void updateBandFactors();
    void designLowShelf();
    float shelvesDb(float f) const;
    float inputFiltersDb(float f) const;

    std::array<CReverbEnvelope, ReverbTables::kAlgorithmCount> m_envelopes;
    CReverbEnvelope* m_current = nullptr;
    TFilterCascade m_hpfFilter;
    TFilterCascade m_lpfFilter;
    TFilterCascade m_highShelf;
    TFilterCascade m_lowShelf;
    int m_type = 0;
    int m_revTimeIndex = 0;
    int m_initialDelay = 0;
    int m_diffusion = 0;
    int m_roomSize = 0;
    int m_decay = 0;
    int m_hpf = 0;
    int m_lpf = 0;
    int m_hiRatio = 0;
    int m_loRatio = 0;
    int m_loFreq = 0;
    int m_spare = 0;
    float m_initialDelayMs = 0;
    float m_hpfHz = 0;
    float m_lpfHz = 0;
    float m_loFreqHz = 0;
    float m_timeSpan = 800;
    int m_pointCount = 1024;
};
