/*
 * Tests the pure scale helpers of the equaliser graph: the logarithmic frequency-to-pixel map, the
 * linear dB-to-pixel map and their inverses, their results for meaningless inputs, the nine gain
 * marks for a zoom range, and the frequency marks with their labels. No widgets or memory are
 * involved, so each expectation follows directly from the arguments.
 */
#include "effects/equalizer/veq_graph_scales.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

using namespace VEQGraphScales;

TEST(VEQGraphScalesTest, CoordinateMapsTruncateAndInvert)
{
    EXPECT_EQ(freqToPixel(20, 20, 20000, 473), 0);
    EXPECT_EQ(freqToPixel(20000, 20, 20000, 473), 473);
    // log10(1000 / 20) = log10(50) ≈ 1.699; dividing by 3 / 473 ≈ 0.006342 gives about 267.9,
    // which truncates to 267.
    EXPECT_EQ(freqToPixel(1000, 20, 20000, 473), 267) << "log10(50) / (3 / 473), truncated";
    EXPECT_NEAR(pixelToFreq(473, 20, 20000, 473), 20000, 1e-6);
    EXPECT_NEAR(pixelToFreq(0, 20, 20000, 473), 20, 1e-9);
    EXPECT_EQ(dbToPixel(18, 18, -18, 139), 0);
    // 0 dB is halfway down 36 dB spread over 139 pixels: 69.5, truncated to 69.
    EXPECT_EQ(dbToPixel(0, 18, -18, 139), 69);
    EXPECT_EQ(dbToPixel(-18, 18, -18, 139), 139);
    // 70 of 140 pixels is exactly halfway, so 18 - 36 × 0.5 = 0 dB.
    EXPECT_DOUBLE_EQ(pixelToDb(70, 18, -18, 140), 0);
}

TEST(VEQGraphScalesTest, MapsOfMeaninglessInputsAnswerTheStartOfTheAxis)
{
    // Zero, negative and NaN frequencies, a zero lower bound, equal bounds and a zero height all
    // give the start of the axis instead of a log of a non-positive value or a division by zero.
    EXPECT_EQ(freqToPixel(0, 20, 20000, 473), 0);
    EXPECT_EQ(freqToPixel(-5, 20, 20000, 473), 0);
    EXPECT_EQ(freqToPixel(std::numeric_limits<double>::quiet_NaN(), 20, 20000, 473), 0);
    EXPECT_EQ(freqToPixel(100, 0, 20000, 473), 0);
    EXPECT_EQ(freqToPixel(100, 20, 20, 473), 0);
    EXPECT_EQ(pixelToFreq(10, 20, 20, 473), 20);
    EXPECT_EQ(dbToPixel(3, 5, 5, 139), 0);
    EXPECT_EQ(pixelToDb(3, 18, -18, 0), 18);
}

TEST(VEQGraphScalesTest, GainLabelsFollowTheZoom)
{
    struct Case {
        double range;
        std::vector<QString> labels;
    };
    // Ranges of 18 and 72 label whole decibels; 9 and 1.125 use one decimal. For 18 the steps are
    // 4.5 dB, so 13.5 shows as +14 and 4.5 as +5.
    const Case cases[] = {
        {18, {"+18", "+14", "+9", "+5", "0dB", "-5", "-9", "-14", "-18"}},
        {72, {"+72", "+54", "+36", "+18", "0dB", "-18", "-36", "-54", "-72"}},
        {9, {"+9.0", "+6.8", "+4.5", "+2.2", "0dB", "-2.2", "-4.5", "-6.8", "-9.0"}},
        {1.125, {"+1.1", "+0.8", "+0.6", "+0.3", "0dB", "-0.3", "-0.6", "-0.8", "-1.1"}},
    };
    for (const Case& c : cases) {
        const std::vector<SGainMark> marks = gainScale(c.range, -c.range);
        ASSERT_EQ(marks.size(), 9u);
        for (size_t i = 0; i < marks.size(); ++i)
            EXPECT_EQ(marks[i].text, c.labels[i]) << c.range << " mark " << i;
        // The mark positions do not depend on the range: 22 at the top, 69 further down for 0dB,
        // and 160 at the bottom.
        EXPECT_EQ(marks.front().y, 22);
        EXPECT_EQ(marks[4].y, 22 + 69);
        EXPECT_EQ(marks.back().y, 160);
    }
}

TEST(VEQGraphScalesTest, TheFrequencyScaleLabelsTheDecadesSteps)
{
    // Keeps only the texts of major marks; minor marks have no label that is checked.
    auto labels = [](double fmax) {
        QStringList texts;
        for (const SFrequencyMark& mark : frequencyScale(20, fmax)) {
            if (mark.major)
                texts << mark.text;
        }
        return texts;
    };
    EXPECT_EQ(labels(20000), (QStringList{"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
    EXPECT_EQ(labels(40000).last(), QStringLiteral("40k"));
    const std::vector<SFrequencyMark> marks = frequencyScale(20, 20000);
    EXPECT_EQ(marks.front().x, 29);
    // log10(20000 / 20) = 3, and 3 / (3 / 472) lands a hair under 472 in floating point, so it
    // truncates to 471.
    EXPECT_EQ(marks.back().x, 29 + 471) << "log10(1000) / (3 / 472) is a hair under 472";
    // Nine marks for 20 to 100, nine for 200 to 1000, nine for 2000 to 10000, and 20000: 28 in
    // all.
    EXPECT_EQ(marks.size(), 28u) << "20-100 by 10, to 1000 by 100, to 10000 by 1000, then 20000";
    // A zero lower bound gives no marks at all.
    EXPECT_TRUE(frequencyScale(0, 20000).empty());
}
