#pragma once

#include "widgets/filter_maths/filter_cascade.h"
#include "widgets/filter_maths/peaking_band.h"

#include <array>
#include <cstdint>

// The arithmetic model of the modelled six-band equaliser: the band settings as real values (Hz, dB,
// Q, outer band types, on flags), the sample rate, one designed filter per band, and the magnitude
// response of one band or of the whole equaliser. No user interface, no binding, no threads.
//
// Band 1 (low) and band 6 (high) are pass filters or shelves by their type; bands 2-5 are peaking
// bands. In the whole response the peaking bands combine in parallel: boosts add their band-pass
// terms to one sum B, cuts to another C, and the response is |B / C|, so an equal boost and cut at
// the same frequency and Q cancel exactly.
class TVEQModel {
public:
    static constexpr int kBandCount = 6;
    static constexpr int kIndexCount = 36;
    // Model indices of setParameter.
    enum EIndex : int {
        kCommand = 0,
        kFlatOrDefault = 1,
        kInputLevel = 2,
        kBand1Type = 3,
        kBand1On = 4,
        kBand1Gain = 5,
        kBand1Frequency = 6,
        kBand2On = 7, // bands 2-5: on, gain, Q, frequency at 7 + 4 (band - 2)
        kBand6Type = 23,
        kBand6On = 24,
        kBand6Gain = 25,
        kBand6Frequency = 26,
        kOutputLevel = 27,
    };
    // The value of kFlatOrDefault that only zeroes the gains.
    static constexpr int kFlatCommand = 2;
    // The highest frequency the response is evaluated at, as a fraction of the sample rate.
    static constexpr double kHighestFraction = 0.48;

    // The defaults the graph applies to a new model, index by index from 0 (the last value lies
    // outside the indices and is ignored).
    static const std::array<float, kIndexCount + 1> kDefaultValues;

    TVEQModel();

    // Stores the rate; designs nothing until parameters are set again.
    void setSampleRate(double rate) { m_sampleRate = rate; }
    double sampleRate() const { return m_sampleRate; }
    // Stores a value by model index and redesigns what it affects; other indices do nothing.
    void setParameter(int index, float value);
    // Applies kDefaultValues in order.
    void applyDefaults();

    // Response in dB at frequency f of band 1-6, or of the whole equaliser for band 0; 0 for a band
    // above 6. Frequencies above 0.48 x the sample rate are evaluated there.
    double response(double f, short band) const;

    // Band 1-6 fields; -1 for any other band (bandQ: for bands other than 2-5).
    int bandOn(short band) const;
    double bandFrequency(short band) const;
    double bandGain(short band) const;
    double bandQ(short band) const;
    int bandType(short band) const;

    int commandValue() const { return m_command; }
    double inputLevel() const { return m_inputLevel; }
    double outputLevel() const { return m_outputLevel; }
    float extraValue(int index) const;

private:
    struct TBand {
        double gain = 0;
        double q = 1;
        double frequency = 100;
        int16_t on = 1;
    };

    void resetFields();
    void designBand(int band);
    void designAll();
    void setBandField(int band, int field, float value);
    static double levelFactor(float db);
    double peakingResponse(double f, int band) const;
    double wholeResponse(double f) const;

    double m_sampleRate = 44100;
    int16_t m_command = 0;
    std::array<TBand, kBandCount> m_bands{};
    int16_t m_band1Type = 2;
    int16_t m_band6Type = 2;
    double m_inputLevel = 1;
    double m_outputLevel = 1;
    std::array<float, kIndexCount - kOutputLevel - 1> m_extra{};
    TFilterCascade m_lowFilter;
    TFilterCascade m_highFilter;
    std::array<TPeakingBand, 4> m_peaks{};
};
