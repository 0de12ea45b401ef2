#pragma once

#include "effects/reverb/reverb_tables.h"

#include <array>
#include <span>
#include <vector>

// The measured decay envelope of one reverb algorithm, sampled once per millisecond as levels in dB,
// and its stretch to the current parameters: the build-up ramp keeps its length in proportion to the
// reverb time, the decay after the knee is scaled per frequency band. Also the times at which the
// graph's knobs sit and the inverse maps from a dragged time back to a parameter value.
//
// Times are in milliseconds; "after the initial delay" times start at the end of the delay.
class CReverbEnvelope {
public:
    static constexpr int kBandCount = 3; // low (100 Hz), mid (1 kHz), high (10 kHz)

    CReverbEnvelope();

    // Builds the level buffer from the ramp and the segments (44100 samples per second).
    void load(const ReverbRamp* ramp, const ReverbSegment* segments, int count);
    // The algorithm and the settings the envelope was measured at; the base time is T[baseIndex].
    void setBase(int algorithm, int baseRoomSize, int baseRevTimeIndex);
    // The decay the envelope was measured at; also fixes the ramp ratio (ramp length / base time).
    void setDecayBase(int decay);

    // Level in dB of the stored envelope at a millisecond. An amplitude of 0 (at the very start)
    // has no level in dB: it gives kSilentDb.
    float level(int millisecond) const;
    // Level in dB of band 0-2 at a time after the initial delay.
    float bandLevel(int band, float time) const;

    void setInitialDelay(float milliseconds) { m_initialDelay = milliseconds; }
    void setRevTimeIndex(int index);
    void setRoomSize(int size);
    void setDecay(int decay);
    void setHiRatio(int ratio) { m_hiRatio = ratio; }
    void setLoRatio(int ratio) { m_loRatio = ratio; }
    // Factors (linear) by which the decay of each band lasts longer; 0 silences the band.
    void setBandFactors(const std::array<float, kBandCount>& factors);

    // Reverb time in ms of the algorithm at the current room size and rev-time index.
    int reverbTime() const;
    float endTime() const;
    float kneeEnd() const { return m_initialDelay + m_knee; }
    float roomSizeKnobTime() const;
    float hiRatioKnobTime() const;
    float loRatioKnobTime() const;

    // Inverse maps from a time (ms, from time 0 of the graph) to a parameter value. A time at or
    // before the initial delay gives the parameter's smallest value.
    int revTimeIndexFor(float time) const;
    static int initialDelayFor(float time);
    int roomSizeFor(float time) const;
    float roomSizeRealFor(float time) const;
    int hiRatioFor(float time) const;
    float hiRatioRealFor(float time) const;
    int loRatioFor(float time) const;
    float loRatioRealFor(float time) const;
    int decayFor(float time) const;

    int algorithm() const { return m_algorithm; }
    int length() const { return static_cast<int>(m_buffer.size()); }
    float rampLength() const { return m_rampLength; }
    float finalSlope() const { return m_finalSlope; }
    float baseTime() const { return m_baseTime; }
    int baseDecay() const { return m_baseDecay; }
    int baseRoomSize() const { return m_baseRoomSize; }
    int baseRevTimeIndex() const { return m_baseRevTimeIndex; }
    float rampRatio() const { return m_rampRatio; }
    float initialDelay() const { return m_initialDelay; }
    int revTimeIndex() const { return m_revTimeIndex; }
    int roomSize() const { return m_roomSize; }
    int decay() const { return m_decay; }
    int hiRatio() const { return m_hiRatio; }
    int loRatio() const { return m_loRatio; }
    float bandFactor(int band) const { return m_bandFactors[band]; }
    float bandScale(int band) const { return m_bandScales[band]; }
    float bandOffset(int band) const { return m_bandOffsets[band]; }
    float knee() const { return m_knee; }
    float rampScale() const { return m_rampScale; }
    // The decay growth k before its limit of 0.4 (exposed for the limit's test).
    float kneeFraction() const;
    std::span<const float> buffer() const { return m_buffer; }

    static constexpr float kSilentDb = -100.0f;

private:
    void recompute();
    // The part of a time after the initial delay; 0 or less when the time is not after it.
    float afterDelay(float time) const { return time - m_initialDelay; }
    float ratioReal(float time, float high) const;

    std::vector<float> m_buffer;
    ReverbRamp m_ramp{0, 0.0};
    std::vector<ReverbSegment> m_segments;
    float m_rampLength = 0;
    float m_finalSlope = 0;
    int m_algorithm = 0;
    int m_baseRoomSize = 0;
    int m_baseRevTimeIndex = 0;
    float m_baseTime = 1;
    int m_baseDecay = 0;
    float m_rampRatio = 0;
    float m_initialDelay = 0;
    int m_revTimeIndex = 0;
    int m_roomSize = 0;
    int m_decay = 0;
    int m_hiRatio = 0;
    int m_loRatio = 0;
    std::array<float, kBandCount> m_bandFactors{1.0f, 1.0f, 1.0f};
    std::array<float, kBandCount> m_bandScales{};
    std::array<float, kBandCount> m_bandOffsets{};
    float m_knee = 0;
    float m_rampScale = 0;
};
