/*
 * Tests the equaliser's response model without any widgets: its state before defaults, flat
 * defaults, single-band and whole responses, frequency clamping, level storage, the flat and
 * default commands, and out-of-range accessors. The helpers recompute each expected magnitude
 * directly from the analogue prototype, so the model is checked against a separate derivation.
 * response(f, 0) is the whole curve and response(f, band) is one band alone.
 */
#include "effects/equalizer/veq_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFs = 44100;

// An independent evaluation of a bilinear-transformed second-order analogue section
// (n2 s^2 + n1 s + n0) / (s^2 + d1 s + 1), with s normalised to the design frequency fc: at f,
// s = j tan(pi f / fs) / tan(pi fc / fs).
double analogueSectionDb(double f, double fc, double n2, double n1, double n0, double d1, double fs = kFs)
{
    // The tangents prewarp the frequency, so at f = fc the value of s is exactly j.
    const std::complex<double> s(0, std::tan(kPi * f / fs) / std::tan(kPi * fc / fs));
    const std::complex<double> h = (n2 * s * s + n1 * s + n0) / (s * s + d1 * s + 1.0);
    return 20 * std::log10(std::abs(h));
}

// Second-order Butterworth high-pass at fc.
double highPassDb(double f, double fc)
{
    // At the corner s = j, so H = -1 / (√2 j), whose magnitude is 1/√2, or -3.0103 dB.
    return analogueSectionDb(f, fc, 1, 0, 0, std::sqrt(2.0));
}

// A peaking band: (s^2 + V s / Q + 1) / (s^2 + s / Q + 1) for a boost, its inverse for a cut.
double peakingDb(double f, double fc, double q, double gainDb)
{
    const double v = std::pow(10.0, std::fabs(gainDb) / 20);
    const double boost = analogueSectionDb(f, fc, 1, v / q, 1, 1 / q);
    // A cut is the boost's inverse, so its decibels are the boost's negated.
    return gainDb >= 0 ? boost : -boost;
}

class VEQModelTest : public ::testing::Test {
protected:
    // Every fixture test starts from the defaults, which are flat.
    VEQModelTest() { model.applyDefaults(); }

    TVEQModel model;
};

const double kProbeFrequencies[] = {20, 63, 100, 250, 700, 1000, 1500, 4000, 12000, 20000};

} // namespace

TEST(VEQModelInitial, BeforeAnyDesignTheOuterBandsAnswerSilence)
{
    TVEQModel model;
    // Before any design, both outer bands answer -100 at 1 kHz.
    EXPECT_EQ(model.response(1000, 1), -100);
    EXPECT_EQ(model.response(1000, 6), -100);
    EXPECT_EQ(model.bandFrequency(1), 100);
    EXPECT_EQ(model.bandFrequency(6), 3200);
    EXPECT_EQ(model.bandType(1), 2);
}

TEST_F(VEQModelTest, TheDefaultsAreFlatEverywhere)
{
    for (double f : kProbeFrequencies) {
        EXPECT_NEAR(model.response(f, 0), 0, 1e-9) << f;
        for (short band = 1; band <= 6; ++band)
            EXPECT_NEAR(model.response(f, band), 0, 1e-9) << f << " band " << band;
    }
}

TEST_F(VEQModelTest, AHighPassBandMatchesAnIndependentButterworthSection)
{
    model.setParameter(TVEQModel::kBand1Type, 0);
    model.setParameter(TVEQModel::kBand1Frequency, 100);
    EXPECT_NEAR(model.response(100, 1), -3.0103, 0.001) << "-3 dB at its corner";
    for (double f : kProbeFrequencies)
        EXPECT_NEAR(model.response(f, 0), highPassDb(f, 100), 0.001) << f;

    model.setParameter(TVEQModel::kBand1On, 0);
    // A band that is off drops out of the whole response, yet its own curve is still reported.
    EXPECT_NEAR(model.response(100, 0), 0, 1e-9) << "the whole response ignores a band that is off";
    EXPECT_NEAR(model.response(100, 1), -3.0103, 0.001) << "the band alone still answers its curve";
}

TEST_F(VEQModelTest, PeakingBandsMatchAnIndependentEvaluation)
{
    struct Case {
        short band;
        double frequency, q, gain;
    };
    // Centre frequencies below 2 kHz, where the console's bandwidth correction leaves Q as it is.
    const Case cases[] = {{2, 1000, 2, 6}, {3, 400, 0.7, -9}, {4, 1500, 8, 12}, {5, 250, 1, -3}};
    for (const Case& c : cases) {
        TVEQModel fresh;
        fresh.applyDefaults();
        // Parameters run from band 2's on switch in steps of four per band; gain is +1, Q +2 and
        // frequency +3.
        const int first = TVEQModel::kBand2On + 4 * (c.band - 2);
        fresh.setParameter(first + 1, float(c.gain));
        fresh.setParameter(first + 2, float(c.q));
        fresh.setParameter(first + 3, float(c.frequency));
        for (double f : kProbeFrequencies) {
            const double expected = peakingDb(f, c.frequency, c.q, c.gain);
            EXPECT_NEAR(fresh.response(f, c.band), expected, 0.001) << "band " << c.band << " at " << f;
            EXPECT_NEAR(fresh.response(f, 0), expected, 0.001) << "whole, band " << c.band << " at " << f;
        }
        // At the centre s = j, so H = (jV/Q) / (j/Q) = V, which is exactly the gain.
        EXPECT_NEAR(fresh.response(c.frequency, c.band), c.gain, 0.001) << "the gain at the centre";
    }
}

TEST_F(VEQModelTest, AnEqualBoostAndCutCancel)
{
    // These are the model's own parameter indexes: band 2 uses 8 to 10, band 3 uses 12 to 14. With
    // equal Q and frequency the cut is the boost's inverse, and the product is 0 dB everywhere.
    model.setParameter(8, 6);      // band 2 gain
    model.setParameter(9, 2);      // band 2 Q
    model.setParameter(10, 800);   // band 2 frequency
    model.setParameter(12, -6);    // band 3 gain
    model.setParameter(13, 2);
    model.setParameter(14, 800);
    for (double f : kProbeFrequencies)
        EXPECT_NEAR(model.response(f, 0), 0, 1e-9) << f;
    EXPECT_NEAR(model.response(800, 2), 6, 0.001);
    EXPECT_NEAR(model.response(800, 3), -6, 0.001);
}

TEST_F(VEQModelTest, FrequenciesAboveTheLimitAreEvaluatedAtIt)
{
    model.setParameter(8, 9);
    model.setParameter(10, 12000);
    model.setParameter(TVEQModel::kBand6Gain, -4);
    // 0.48 × 44100 = 21168 Hz; anything above that is evaluated at it, for single bands too.
    const double atLimit = model.response(0.48 * kFs, 0);
    EXPECT_DOUBLE_EQ(model.response(30000, 0), atLimit);
    EXPECT_DOUBLE_EQ(model.response(30000, 0), model.response(21168, 0));
    EXPECT_DOUBLE_EQ(model.response(30000, 2), model.response(21168, 2));
}

TEST_F(VEQModelTest, ABandSetAboveHalfTheRateStillDesignsASoundFilter)
{
    model.setParameter(TVEQModel::kBand6Type, 3);
    model.setParameter(TVEQModel::kBand6Gain, 6);
    // Above half the 44.1 kHz rate. The shelf must still give finite values between 0 and 6 dB.
    model.setParameter(TVEQModel::kBand6Frequency, 39810.7f);
    for (double f : kProbeFrequencies) {
        const double db = model.response(f, 6);
        EXPECT_TRUE(std::isfinite(db)) << f;
        EXPECT_GE(db, -0.01) << "a boosting shelf never cuts, at " << f;
        EXPECT_LE(db, 6.01) << f;
    }
}

TEST_F(VEQModelTest, LevelsAreStoredAsFactors)
{
    // A level is stored as 10^(dB/20): 6 becomes 10^0.3 and -18 becomes 10^-0.9, while -100 is
    // stored as exactly 0.
    const std::pair<float, double> cases[] = {{-100, 0}, {0, 1}, {6, std::pow(10.0, 0.3)}, {-18, std::pow(10.0, -0.9)}};
    for (const auto& [db, factor] : cases) {
        model.setParameter(TVEQModel::kInputLevel, db);
        model.setParameter(TVEQModel::kOutputLevel, db);
        EXPECT_NEAR(model.inputLevel(), factor, 1e-9) << db;
        EXPECT_NEAR(model.outputLevel(), factor, 1e-9) << db;
    }
}

TEST_F(VEQModelTest, FlatZeroesOnlyTheGainsAndDefaultRestoresEverything)
{
    model.setParameter(TVEQModel::kBand1Type, 0);
    model.setParameter(TVEQModel::kBand1Gain, 5);
    model.setParameter(9, 4);
    model.setParameter(10, 1234);
    model.setParameter(8, -7);
    model.setParameter(TVEQModel::kBand6On, 0);
    model.setParameter(TVEQModel::kBand6Type, 1);
    model.setParameter(TVEQModel::kFlatOrDefault, TVEQModel::kFlatCommand);
    EXPECT_EQ(model.bandGain(1), 0);
    EXPECT_EQ(model.bandGain(2), 0);
    EXPECT_EQ(model.bandQ(2), 4);
    EXPECT_EQ(model.bandFrequency(2), 1234);
    // Band 1 was a type-0 band that was on, so flat makes it type 2; band 6 is off and keeps type
    // 1.
    EXPECT_EQ(model.bandType(1), 2) << "an outer band that is on becomes a first-order shelf";
    EXPECT_EQ(model.bandType(6), 1) << "an outer band that is off keeps its type";

    // Writing 0 applies the defaults: band 2 gets Q 1 and 200 Hz, band 6 is on again with type 2,
    // and the curve is flat.
    model.setParameter(TVEQModel::kFlatOrDefault, 0);
    EXPECT_EQ(model.bandQ(2), 1);
    EXPECT_EQ(model.bandFrequency(2), 200);
    EXPECT_EQ(model.bandOn(6), 1);
    EXPECT_EQ(model.bandType(6), 2);
    for (double f : kProbeFrequencies)
        EXPECT_NEAR(model.response(f, 0), 0, 1e-9) << f;
}

TEST_F(VEQModelTest, AccessorsAnswerMinusOneOutsideTheirBands)
{
    // Bands 1 and 6 have no Q, and indexes outside 1 to 6 answer -1.
    EXPECT_EQ(model.bandQ(1), -1);
    EXPECT_EQ(model.bandQ(6), -1);
    EXPECT_EQ(model.bandOn(0), -1);
    EXPECT_EQ(model.bandOn(7), -1);
    EXPECT_EQ(model.bandFrequency(0), -1);
    EXPECT_EQ(model.bandGain(9), -1);
    EXPECT_EQ(model.response(1000, 7), 0);
    // Indexes 40 and -1 must be ignored; 30 is kept and read back with extraValue.
    model.setParameter(40, 5);
    model.setParameter(-1, 5);
    model.setParameter(30, 3.5f);
    EXPECT_EQ(model.extraValue(30), 3.5f);
}
