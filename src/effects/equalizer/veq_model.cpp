/*
 * Keeps the equaliser's band settings, turns each change into a redesigned filter, and evaluates
 * magnitude responses in decibels. setParameter dispatches a model index to a field, then
 * designBand rebuilds the affected filter: a cascade chosen by type for band 1 or 6, or a peaking
 * band for bands 2-5. response reads those designed filters at a frequency held below 0.48 of the
 * sample rate. wholeResponse adds the outer bands in decibels and combines the peaking bands
 * through their weighted band-pass terms.
 */
#include "effects/equalizer/veq_model.h"

#include <cmath>
#include <complex>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSilenceDb = -100;
constexpr double kInitialFrequencies[TVEQModel::kBandCount] = {100, 200, 400, 800, 1600, 3200};

// Fields of a peaking band's group of four model indices (7 + 4 (band - 2) + field).
enum EPeakField : int { kOnField = 0, kGainField = 1, kQField = 2, kFrequencyField = 3 };

// The outer shelves are designed at a frequency shifted by a factor on the prewarped axis.
double shiftedFrequency(double f, double fs, double factor)
{
    // Example: f 100 at fs 44100 with factor 10. tan(pi * 100 / 44100) is about 0.00712; times 10
    // is 0.0712; atan of that times fs / pi gives about 998 Hz, close to f times the factor while
    // f is far below fs.
    return fs / kPi * std::atan(factor * std::tan(kPi * f / fs));
}

double peakFactor(double gain)
{
    // The gain's size as a linear excess over unity: 6 dB gives 10^0.3 - 1, about 0.995, and 0 dB
    // gives 0. The sign is dropped because callers choose boost or cut by it.
    return std::pow(10.0, std::fabs(gain) * 0.05) - 1;
}

} // namespace

// Applied in index order. The 0 at kFlatOrDefault is not the flat command, so it resets every band
// before later entries set them. Level entries of 0 dB give factor 1, and entries 28-35 land in
// m_extra.
const std::array<float, TVEQModel::kIndexCount + 1> TVEQModel::kDefaultValues = {
    0, 0, 0, 2, 1, 0, 100, 1, 0, 1, 200, 1, 0, 1, 400, 1, 0, 1, 800, 1, 0, 1, 1600, 2, 1, 0, 3200, 0,
    0, 307.4f, 10.53f, 0.029f, -1.32f, 1.84f, 0, 0, 44100,
};

TVEQModel::TVEQModel()
{
    // Only fields are set here; no filter is designed until a parameter arrives, as in
    // applyDefaults.
    resetFields();
}

void TVEQModel::resetFields()
{
    // Bands start at 0 dB, Q 1, on, at 100 to 3200 Hz in octaves. Outer type 2 makes designBand
    // use first-order shelves.
    for (int band = 0; band < kBandCount; ++band)
        m_bands[size_t(band)] = TBand{0, 1, kInitialFrequencies[band], 1};
    m_band1Type = 2;
    m_band6Type = 2;
    m_inputLevel = 1;
    m_outputLevel = 1;
}

void TVEQModel::applyDefaults()
{
    for (int index = 0; index < kIndexCount; ++index)
        setParameter(index, kDefaultValues[size_t(index)]);
}

double TVEQModel::levelFactor(float db)
{
    // Exactly -100 dB means silence (factor 0); otherwise 20 dB gives 10 and 0 dB gives 1.
    return db == -100.0f ? 0.0 : std::pow(10.0, double(db) * 0.05);
}

void TVEQModel::setParameter(int index, float value)
{
    switch (index) {
    case kCommand:
        m_command = int16_t(value);
        designAll();
        return;
    case kFlatOrDefault:
        // Flat zeroes every gain, and sets type 2 on an outer band whose on flag is exactly 1. Any
        // other value resets all fields. Either way, all six bands are redesigned.
        if (int(value) == kFlatCommand) {
            for (TBand& band : m_bands)
                band.gain = 0;
            if (m_bands[0].on == 1)
                m_band1Type = 2;
            if (m_bands[5].on == 1)
                m_band6Type = 2;
        } else {
            resetFields();
        }
        designAll();
        return;
    case kInputLevel:
        m_inputLevel = levelFactor(value);
        return;
    case kBand1Type:
        m_band1Type = int16_t(value);
        designBand(1);
        return;
    case kBand1On:
        // On flags redesign nothing; they only decide in wholeResponse which filters are counted.
        m_bands[0].on = int16_t(value);
        return;
    case kBand1Gain:
        m_bands[0].gain = value;
        designBand(1);
        return;
    case kBand1Frequency:
        m_bands[0].frequency = value;
        designBand(1);
        return;
    case kBand6Type:
        m_band6Type = int16_t(value);
        designBand(6);
        return;
    case kBand6On:
        m_bands[5].on = int16_t(value);
        return;
    case kBand6Gain:
        m_bands[5].gain = value;
        designBand(6);
        return;
    case kBand6Frequency:
        m_bands[5].frequency = value;
        designBand(6);
        return;
    case kOutputLevel:
        m_outputLevel = levelFactor(value);
        return;
    default:
        break;
    }
    // Indices 7-22 come in groups of four per peaking band. For index 14: 14 - 7 = 7, so band 2 +
    // 7 / 4 = 3, field 7 % 4 = 3, the frequency of band 3. Indices 28-35 go to m_extra at index -
    // 28; all others are ignored.
    if (index >= kBand2On && index < kBand6Type) {
        setBandField(2 + (index - kBand2On) / 4, (index - kBand2On) % 4, value);
    } else if (index > kOutputLevel && index < kIndexCount) {
        m_extra[size_t(index - kOutputLevel - 1)] = value;
    }
}

void TVEQModel::setBandField(int band, int field, float value)
{
    // band is 2-5 here, so band - 1 addresses m_bands 1-4; only the on field returns without a
    // redesign.
    TBand& b = m_bands[size_t(band - 1)];
    switch (field) {
    case kOnField:
        b.on = int16_t(value);
        return;
    case kGainField:
        b.gain = value;
        break;
    case kQField:
        b.q = value;
        break;
    default:
        b.frequency = value;
        break;
    }
    designBand(band);
}

void TVEQModel::designAll()
{
    for (int band = 1; band <= kBandCount; ++band)
        designBand(band);
}

// Design frequencies are kept below the highest evaluated frequency: a band set above half the
// sample rate would otherwise fold its prewarped frequency over and design a wrong filter.
void TVEQModel::designBand(int band)
{
    const double fs = m_sampleRate;
    const TBand& b = m_bands[size_t(band - 1)];
    // At fs 44100 the cap is 21168 Hz: a band at 20000 is designed as set, but one at 22000 is
    // designed at 21168.
    const double f = std::fmin(b.frequency, kHighestFraction * fs);
    if (band == 1) {
        switch (m_band1Type) {
        case 0: m_lowFilter.setHighPass(2, f, fs); break;
        case 1: m_lowFilter.setOnePoleHighPass(f, fs); break;
        // Shelves are designed at a frequency shifted on the prewarped axis, upward for band 1
        // (factor 10 or sqrt 10) and downward for band 6 (0.1 or 1/sqrt 10). Types 0 and 1 use the
        // frequency unchanged, and any other type takes the second-order shelf.
        case 2: m_lowFilter.setLowShelfFirstOrderEdge(shiftedFrequency(f, fs, 10), b.gain, fs); break;
        default: m_lowFilter.setLowShelf(shiftedFrequency(f, fs, std::sqrt(10.0)), b.gain, fs); break;
        }
    } else if (band == kBandCount) {
        switch (m_band6Type) {
        case 0: m_highFilter.setLowPass(2, f, fs); break;
        case 1: m_highFilter.setOnePoleLowPass(f, fs); break;
        case 2: m_highFilter.setHighShelfFirstOrder(shiftedFrequency(f, fs, 0.1), b.gain, fs); break;
        default: m_highFilter.setHighShelf(shiftedFrequency(f, fs, 1 / std::sqrt(10.0)), b.gain, fs); break;
        }
    } else {
        m_peaks[size_t(band - 2)].setPeaking(f, fs, b.q, b.gain);
    }
}

double TVEQModel::peakingResponse(double f, int band) const
{
    const TBand& b = m_bands[size_t(band - 1)];
    const TPeakingBand& peak = m_peaks[size_t(band - 2)];
    // Boost and cut read different responses of the same designed band, each scaled by the gain's
    // size.
    const double k = peakFactor(b.gain);
    return b.gain >= 0 ? peak.boostResponseDb(f, m_sampleRate, k) : peak.cutResponseDb(f, m_sampleRate, k);
}

double TVEQModel::wholeResponse(double f) const
{
    const double fs = m_sampleRate;
    double total = 0;
    // An outer band adds its dB response only while its flag is nonzero; when off it contributes 0
    // dB.
    if (m_bands[0].on != 0)
        total += m_lowFilter.responseDb(f, fs);
    if (m_bands[5].on != 0)
        total += m_highFilter.responseDb(f, fs);
    // Both sums start at 1, so with no peaking band on the ratio is 1 and the peaking part is 0
    // dB.
    std::complex<double> boosts(1, 0);
    std::complex<double> cuts(1, 0);
    for (int band = 2; band <= 5; ++band) {
        const TBand& b = m_bands[size_t(band - 1)];
        if (b.on == 0)
            continue;
        // A band at 0 dB has factor 0 and adds nothing; any other band joins the boost or cut sum
        // by the sign of its gain.
        const std::complex<double> term = m_peaks[size_t(band - 2)].bandPassResponse(f, fs) * peakFactor(b.gain);
        (b.gain >= 0 ? boosts : cuts) += term;
    }
    // norm is the squared magnitude, hence 10 log10 rather than 20. A ratio of exactly zero would
    // be minus infinity, so it answers -100 dB instead.
    const double m2 = std::norm(boosts / cuts);
    return total + (m2 > 0 ? 10 * std::log10(m2) : kSilenceDb);
}

double TVEQModel::response(double f, short band) const
{
    // Clamped as in designBand: at 44100 Hz, any f above 21168 is read at 21168.
    f = std::fmin(f, kHighestFraction * m_sampleRate);
    if (band == 0)
        return wholeResponse(f);
    if (band == 1)
        return m_lowFilter.responseDb(f, m_sampleRate);
    if (band == kBandCount)
        return m_highFilter.responseDb(f, m_sampleRate);
    if (band >= 2 && band <= 5)
        return peakingResponse(f, band);
    return 0;
}

int TVEQModel::bandOn(short band) const
{
    return band >= 1 && band <= kBandCount ? m_bands[size_t(band - 1)].on : -1;
}

double TVEQModel::bandFrequency(short band) const
{
    return band >= 1 && band <= kBandCount ? m_bands[size_t(band - 1)].frequency : -1;
}

double TVEQModel::bandGain(short band) const
{
    return band >= 1 && band <= kBandCount ? m_bands[size_t(band - 1)].gain : -1;
}

double TVEQModel::bandQ(short band) const
{
    return band >= 2 && band <= 5 ? m_bands[size_t(band - 1)].q : -1;
}

int TVEQModel::bandType(short band) const
{
    if (band == 1)
        return m_band1Type;
    return band == kBandCount ? m_band6Type : -1;
}

float TVEQModel::extraValue(int index) const
{
    // Indices 28-35 read m_extra 0-7; all others answer 0.
    return index > kOutputLevel && index < kIndexCount ? m_extra[size_t(index - kOutputLevel - 1)] : 0;
}
