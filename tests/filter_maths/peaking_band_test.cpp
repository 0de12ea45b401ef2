/*
 * Checks a single peaking band: setPeaking designs it from a frequency, sampling rate, Q and gain
 * in dB, which sets its kind, its gain factor and three coefficients. correctedQ adjusts Q above a
 * frequency that depends on the sampling rate, and the response evaluators take the gain factor as
 * an argument. copyFrom takes another band's design, which later changes to the source do not
 * affect.
 */
#include "widgets/filter_maths/peaking_band.h"

#include <gtest/gtest.h>

#include <cmath>

namespace peaking_band_test {

namespace {

TEST(PeakingBand, ConstructsUndesignedAtOrderTwo)
{
    TPeakingBand band;
    EXPECT_EQ(band.order(), 2);
    EXPECT_EQ(band.kind(), TPeakingBand::kindUndesigned);
    EXPECT_EQ(band.gainFactor(), 0.0);
    EXPECT_EQ(band.coefficients()[2], 0.0);
}

TEST(PeakingBand, BandwidthCorrectionByFrequencyAndSamplingRate)
{
    struct Case {
        double f, fs, q, expected;
    };
    // Above the threshold Q is multiplied by a factor from these formulas; a factor above 1 leaves
    // Q as it is, and a result below 0.1 is held at 0.1.
    const double m44 = 1.25513 - 0.0301 * std::log2(50.0) - 0.00004817 * 2001;
    const double m88 = 1.29486 - 0.0317 * std::log2(100.0) - 0.00002462 * 4001;
    const Case cases[] = {
        {2000, 44100, 50, 50},         // at the threshold: kept
        {2001, 44100, 50, m44 * 50},   // above it: corrected
        {2001, 44100, 1, 1},           // m above 1: kept
        {20000, 44100, 0.15, 0.1},     // corrected below 0.1: 0.1
        {4000, 88200, 100, 100},       // 88.2 kHz: threshold 4000 Hz
        {4001, 88200, 100, m88 * 100},
        {3000, 96000, 1000, 1000},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TPeakingBand::correctedQ(c.f, c.fs, c.q), c.expected, 1e-12) << c.f << " Hz at " << c.fs;
    }
}

TEST(PeakingBand, DesignSetsKindGainFactorAndEqualCoefficientForms)
{
    TPeakingBand band;
    band.setPeaking(1000, 48000, 2, 6);
    EXPECT_EQ(band.kind(), TPeakingBand::kindBoost);
    // The gain factor is 10^(g / 20) - 1, so 6 dB gives 10^0.3 - 1, and 0 dB gives 0 with the kind
    // set to flat.
    EXPECT_NEAR(band.gainFactor(), std::pow(10.0, 0.3) - 1, 1e-12);
    EXPECT_NEAR(band.scaledNumerator(), band.coefficients()[2] * band.gainFactor(), 1e-15);

    // K = tan(π f / fs), so B = 4K² and C = B + w + 4 normalises all three coefficients.
    const double K = std::tan(M_PI * 1000 / 48000);
    const double W = 2 * 48000 * K;
    const double B = (W / 48000) * (W / 48000);
    const double w = 2 * (W / 48000) / 2;
    const double C = B + w + 4;
    EXPECT_NEAR(band.coefficients()[0], (2 * B - 8) / C, 1e-12);
    EXPECT_NEAR(band.coefficients()[1], (B + 4 - w) / C, 1e-12);
    EXPECT_NEAR(band.coefficients()[2], w / C, 1e-12);

    band.setPeaking(1000, 48000, 2, -6);
    EXPECT_EQ(band.kind(), TPeakingBand::kindCut);
    band.setPeaking(1000, 48000, 2, 0);
    EXPECT_EQ(band.kind(), TPeakingBand::kindFlat);
    EXPECT_EQ(band.gainFactor(), 0.0);
}

TEST(PeakingBand, EvaluatorsAtTheCentreAndWithoutGain)
{
    for (double g : {3.0, 9.0, 15.0}) {
        TPeakingBand band;
        band.setPeaking(1200, 48000, 1.4, -g);
        const double k = band.gainFactor();
        // At the centre frequency the cut and boost evaluators reach exactly -g and +g, and the
        // band-pass magnitude is 1.
        EXPECT_NEAR(band.cutResponseDb(1200, 48000, k), -g, 1e-9);
        EXPECT_NEAR(band.boostResponseDb(1200, 48000, k), g, 1e-9);
        EXPECT_NEAR(std::abs(band.bandPassResponse(1200, 48000)), 1.0, 1e-12);
        for (double f : {30.0, 1200.0, 18000.0}) {
            EXPECT_NEAR(band.boostResponseDb(f, 48000, 0), 0.0, 1e-12);
            EXPECT_NEAR(band.cutResponseDb(f, 48000, k), -band.boostResponseDb(f, 48000, k), 1e-9);
        }
    }
}

TEST(PeakingBand, AMagnitudeThatIsNotANumberGivesTheFloor)
{
    TPeakingBand band;
    band.setPeaking(1000, 48000, 1, 6);
    // A gain factor that is not a number gives the -100 dB floor, while an undesigned band's cut
    // evaluator gives 0 dB.
    EXPECT_EQ(band.boostResponseDb(1000, 48000, std::nan("")), -100.0);
    EXPECT_EQ(band.cutResponseDb(1000, 48000, std::nan("")), -100.0);
    TPeakingBand undesigned;
    EXPECT_EQ(undesigned.cutResponseDb(1000, 48000, 1), 0.0);
}

TEST(PeakingBand, CopyTakesTheDesign)
{
    TPeakingBand source;
    source.setPeaking(500, 44100, 3, -4);
    TPeakingBand copy;
    copy.copyFrom(source);
    EXPECT_EQ(copy.kind(), source.kind());
    EXPECT_EQ(copy.gainFactor(), source.gainFactor());
    EXPECT_EQ(copy.coefficients(), source.coefficients());
    // Designing the source again leaves the copy's coefficients and its cut kind unchanged.
    source.setPeaking(8000, 44100, 0.5, 9);
    EXPECT_NE(copy.coefficients(), source.coefficients());
    EXPECT_EQ(copy.kind(), TPeakingBand::kindCut);
}

} // namespace

} // namespace peaking_band_test
