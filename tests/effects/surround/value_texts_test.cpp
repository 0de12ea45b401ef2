/*
 * Table tests of the room early-reflection value texts: the decimal check, and the aspect and
 * high-cut conversions in both directions. Each text-to-value test runs the setup function through
 * a helper that turns a rejection into an empty optional. The round-trip tests feed every shown
 * text back into its setup function and check that it gives the value it was made from.
 */
#include "effects/surround/room_er_value_texts.h"

#include <gtest/gtest.h>

#include <optional>

using namespace RoomErValueTexts;

namespace {

std::optional<int> aspectOf(const char* typed)
{
    QString text = QString::fromUtf8(typed);
    // No valid entry has this value, so a setup that reported success without writing would fail
    // the comparison.
    int value = -1000;
    return aspectSetup(text, value) ? std::optional<int>(value) : std::nullopt;
}

std::optional<int> highCutOf(const char* typed)
{
    QString text = QString::fromUtf8(typed);
    int value = -1000;
    return highCutSetup(text, value) ? std::optional<int>(value) : std::nullopt;
}

} // namespace

TEST(DecimalNumberTest, SignDigitsAndOnePointNotLast)
{
    struct Row {
        const char* text;
        bool accepted;
        const char* stripped;
    };
    // The check strips spaces in place, so " +1.5 " and "1 0" are accepted in their stripped form.
    // Rejected texts come back unchanged.
    const Row rows[] = {
        {" +1.5 ", true, "+1.5"}, {"-2", true, "-2"}, {".5", true, ".5"},   {"1 0", true, "10"},
        {"1.", false, "1."},      {"", false, ""},    {"-", false, "-"},    {"1.2.3", false, "1.2.3"},
        {"2k", false, "2k"},      {"1e3", false, "1e3"},
    };
    for (const Row& row : rows) {
        QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(isDecimalNumber(text), row.accepted) << row.text;
        EXPECT_EQ(text, QString::fromUtf8(row.stripped)) << row.text;
    }
}

TEST(AspectTextTest, ValuesShowAsSideRatios)
{
    struct Row {
        int value;
        const char* text;
    };
    // Value 30 shows 1/1. Values above it put the larger number first and values below put it
    // second, reaching 4.0 at 60 and at 0.
    const Row rows[] = {{30, "1/1"}, {0, "1/4.0"}, {29, "1/1.1"}, {31, "1.1/1"}, {60, "4.0/1"}, {2, "1/3.8"}, {45, "2.5/1"}};
    for (const Row& row : rows) {
        QString text;
        ASSERT_TRUE(aspectLookup(text, row.value)) << row.value;
        EXPECT_EQ(text, QString::fromUtf8(row.text)) << row.value;
    }
}

TEST(AspectTextTest, TypedRatiosTruncateBetweenSteps)
{
    struct Row {
        const char* text;
        int value;
    };
    // A single number is a ratio to 1, so "2" reads as "2/1" and "0.5" as "1/2". A ratio between
    // two steps takes the lower of the two values: "1.16" gives 31, the "1.1/1" step, and "1/1.19"
    // gives 28, not 29.
    const Row rows[] = {
        {"2/1", 40}, {"2", 40},       {"1/2", 20},   {"0.5", 20},  {"1/4", 0},     {"3/2", 35},
        {"1/1", 30}, {"4/1", 60},     {" 1 / 2 ", 20}, {"1/3.8", 2}, {"1/1.1", 29}, {"1.16", 31},
        {"1.25", 32}, {"1/1.25", 27}, {"1.19", 31},  {"1/1.19", 28}, {"0.8", 27},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(aspectOf(row.text), std::optional<int>(row.value)) << row.text;
    }
}

TEST(AspectTextTest, EveryShownTextReadsBackAsItsValue)
{
    // Plain truncation turned one-decimal texts into the value below them ("1/3.8" computes as
    // 1.99999...); a ratio within rounding error of a step is that step.
    for (int value = 0; value <= 60; ++value) {
        QString text;
        ASSERT_TRUE(aspectLookup(text, value));
        const QByteArray typed = text.toUtf8();
        EXPECT_EQ(aspectOf(typed.constData()), std::optional<int>(value)) << typed.constData();
    }
}

TEST(AspectTextTest, NonPositiveAndMalformedRatiosAreRejected)
{
    // Zero or negative parts, a zero denominator, a missing side, letters and a second slash are
    // all rejected.
    for (const char* text : {"0", "-1", "1/0", "0/2", "-1/2", "1/-2", "abc", "/2", "1/", "2/x", "", "1/2/3"}) {
        EXPECT_EQ(aspectOf(text), std::nullopt) << text;
    }
}

TEST(HighCutTextTest, ValuesShowTheirTableEntry)
{
    struct Row {
        int value;
        const char* text;
    };
    // Thousands are written with a k, as 1.00k at 52 right after 950 at 51. Value 101, one past
    // the 16.0k entry, shows THRU.
    const Row rows[] = {{0, "50.0"}, {12, "100"}, {51, "950"}, {52, "1.00k"}, {64, "2.00k"}, {100, "16.0k"}, {101, "THRU"}};
    for (const Row& row : rows) {
        QString text;
        ASSERT_TRUE(highCutLookup(text, row.value)) << row.value;
        EXPECT_EQ(text, QString::fromUtf8(row.text)) << row.value;
    }
    // An out-of-range value returns false and leaves the text as it was.
    QString text = QStringLiteral("unchanged");
    EXPECT_FALSE(highCutLookup(text, -1));
    EXPECT_FALSE(highCutLookup(text, 102));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

TEST(HighCutTextTest, TypedFrequencyPicksTheNearestEntry)
{
    struct Row {
        const char* text;
        int value;
    };
    // A k or K multiplies by a thousand and spaces are dropped. Frequencies past either end take
    // the end entries, as "20000" gives 100 and "-5" gives 0. "t", "THRU" and "thru" give 101.
    // "51.4" and "51.5" fall on either side of the midpoint between entries 0 and 1.
    const Row rows[] = {
        {"2k", 64},    {"2K", 64},     {"51.5", 1},  {"51.4", 0},   {"20000", 100}, {"15.5k", 100},
        {"15.4k", 99}, {"1.06k", 53},  {"100", 12},  {"0", 0},      {"-5", 0},      {"t", 101},
        {"THRU", 101}, {"thru", 101},  {"1000", 52}, {" 2 k", 64},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(highCutOf(row.text), std::optional<int>(row.value)) << row.text;
    }
}

TEST(HighCutTextTest, EveryShownFrequencyReadsBackAsItsValue)
{
    for (int value = 0; value <= 101; ++value) {
        QString text;
        ASSERT_TRUE(highCutLookup(text, value));
        const QByteArray typed = text.toUtf8();
        EXPECT_EQ(highCutOf(typed.constData()), std::optional<int>(value)) << typed.constData();
    }
}

TEST(HighCutTextTest, TextsThatAreNoFrequencyAreRejected)
{
    // A unit other than a lone k, such as "kHz", is rejected, and so is a k with no number before
    // it.
    for (const char* text : {"abc", "k", "2x", "1.2.3k", "", "2 kHz"}) {
        EXPECT_EQ(highCutOf(text), std::nullopt) << text;
    }
}
