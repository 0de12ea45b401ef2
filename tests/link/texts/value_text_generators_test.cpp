/*
 * Checks the text tables ValueTextGenerators builds, and the same tables as TValueTexts serves
 * them, against snapshot files entry by entry at every sampling rate. It then spot-checks the
 * first and last entries, the indices where the level scales change step, and the sample counts
 * behind the duration tables.
 */
#include "link/texts/value_text_generators.h"
#include "link/texts/value_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The generated tables against snapshots written by an independent construction of the same rules
// in exact fractions: the whole table, every entry, at every sampling rate.

namespace {

using ValueTextGenerators::SamplingRate;

// Each line must be an index, a tab and the text, and the index check catches a missing or
// reordered line. A file that cannot be opened fails the test and yields an empty table, which
// then fails the size comparison.
std::vector<std::string> snapshot(const std::string& name)
{
    std::ifstream in(std::string(LINK_TEXTS_SNAPSHOT_DIR) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::vector<std::string> texts;
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        EXPECT_EQ(std::stoul(line.substr(0, tab)), texts.size()) << name;
        texts.push_back(line.substr(tab + 1));
    }
    return texts;
}

// The table as TValueTexts shows it for a kind at a rate.
std::vector<std::string> shown(int kind, double rate)
{
    // The pointer table holds valueTextCount entries, and all of them are copied.
    const TValueTexts texts;
    const char* const* table = texts.valueTextTable(kind, rate);
    return std::vector<std::string>(table, table + texts.valueTextCount(kind, rate));
}

// Reports the first differing entry instead of two thousand lines.
void expectSameTable(const std::vector<std::string>& actual, const std::vector<std::string>& expected,
                     const std::string& what)
{
    // ASSERT stops at the first difference, so a wrong table reports one entry.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << what << " entry " << i;
    }
}

TEST(ValueTextGeneratorsTest, LevelTablesMatchTheirSnapshots)
{
    // The labels name the TValueTexts kind of each table; the level kinds are compared at 48 kHz
    // only.
    expectSameTable(ValueTextGenerators::inputFaderLevels(), snapshot("fader_input_levels.txt"), "kind 5");
    expectSameTable(ValueTextGenerators::outputFaderLevels(), snapshot("fader_output_levels.txt"), "kind 15");
    expectSameTable(ValueTextGenerators::eightBitFaderLevels(), snapshot("fader_8bit_levels.txt"), "kind 508");
    expectSameTable(ValueTextGenerators::gains(), snapshot("gains.txt"), "kind 9");
    expectSameTable(shown(5, 48), snapshot("fader_input_levels.txt"), "shown kind 5");
    expectSameTable(shown(15, 48), snapshot("fader_output_levels.txt"), "shown kind 15");
    expectSameTable(shown(508, 48), snapshot("fader_8bit_levels.txt"), "shown kind 508");
    expectSameTable(shown(9, 48), snapshot("gains.txt"), "shown kind 9");
}

TEST(ValueTextGeneratorsTest, DurationTablesMatchTheirSnapshotsAtEveryRate)
{
    struct Rate {
        SamplingRate rate;
        double kilohertz;
        const char* suffix;
    };
    // Each rate is given twice, as the generator's enum and as the kilohertz value TValueTexts
    // takes, and kinds 6 and 7 must serve exactly the generated short and long tables.
    for (const Rate& r : {Rate{SamplingRate::k44k1, 44.1, "44_1"}, Rate{SamplingRate::k48k, 48.0, "48_0"},
                          Rate{SamplingRate::k88k2, 88.2, "88_2"}, Rate{SamplingRate::k96k, 96.0, "96_0"}}) {
        const std::string shortName = std::string("short_durations_") + r.suffix + ".txt";
        const std::string longName = std::string("long_durations_") + r.suffix + ".txt";
        expectSameTable(ValueTextGenerators::shortDurations(r.rate), snapshot(shortName), shortName);
        expectSameTable(ValueTextGenerators::longDurations(r.rate), snapshot(longName), longName);
        expectSameTable(shown(6, r.kilohertz), snapshot(shortName), "shown " + shortName);
        expectSameTable(shown(7, r.kilohertz), snapshot(longName), "shown " + longName);
    }
}

TEST(ValueTextGeneratorsTest, TablesStartAndEndAsTheConsoleShowsThem)
{
    struct Ends {
        std::vector<std::string> table;
        const char* first;
        const char* last;
    };
    // Texts are compared exactly, so the blank in "2.13 s" at 44.1 kHz is part of the expectation.
    const std::vector<Ends> cases = {
        {ValueTextGenerators::shortDurations(SamplingRate::k44k1), "0.02ms", "2.13 s"},
        {ValueTextGenerators::shortDurations(SamplingRate::k48k), "0.02ms", "1.96s"},
        {ValueTextGenerators::shortDurations(SamplingRate::k88k2), "0.01ms", "1.06s"},
        {ValueTextGenerators::shortDurations(SamplingRate::k96k), "0.01ms", "981ms"},
        {ValueTextGenerators::longDurations(SamplingRate::k44k1), "6ms", "46.0s"},
        {ValueTextGenerators::longDurations(SamplingRate::k48k), "5ms", "42.3s"},
        {ValueTextGenerators::longDurations(SamplingRate::k88k2), "3ms", "23.0s"},
        {ValueTextGenerators::longDurations(SamplingRate::k96k), "3ms", "21.1s"},
        {ValueTextGenerators::inputFaderLevels(), "-INF", "10.00dB"},
        {ValueTextGenerators::outputFaderLevels(), "-INF", "0.00dB"},
        {ValueTextGenerators::eightBitFaderLevels(), "-INF", "10.00dB"},
        {ValueTextGenerators::gains(), "-18.0dB", "18.0dB"},
    };
    for (const Ends& c : cases) {
        EXPECT_EQ(c.table.front(), c.first);
        EXPECT_EQ(c.table.back(), c.last);
    }
}

TEST(ValueTextGeneratorsTest, LevelsChangeStepWhereTheScaleSays)
{
    struct Case {
        int index;
        const char* input;
        const char* output;
    };
    // The input scale steps 3 dB up to index 15, 1 dB to 33, 0.2 dB to 223, 0.1 dB to 423 and 0.05
    // dB after, so 823 is -19.95 + 399 × 0.05 = 0.00. From 223 on, the output scale sits exactly
    // 10 dB lower. In these cases texts at -100 dB or below keep one decimal and the rest two.
    const std::vector<Case> cases = {
        {1, "-138.0dB", "-138.0dB"}, {2, "-135.0dB", "-136.0dB"}, {3, "-132.0dB", "-134.0dB"},
        {15, "-96.00dB", "-122.0dB"}, {16, "-95.00dB", "-121.0dB"}, {33, "-78.00dB", "-104.0dB"},
        {34, "-77.80dB", "-103.0dB"}, {36, "-77.40dB", "-101.5dB"}, {41, "-76.40dB", "-99.00dB"},
        {223, "-40.00dB", "-50.00dB"}, {224, "-39.90dB", "-49.90dB"}, {423, "-20.00dB", "-30.00dB"},
        {424, "-19.95dB", "-29.95dB"}, {823, "0.00dB", "-10.00dB"}, {1022, "9.95dB", "-0.05dB"},
    };
    const std::vector<std::string> input = ValueTextGenerators::inputFaderLevels();
    const std::vector<std::string> output = ValueTextGenerators::outputFaderLevels();
    for (const Case& c : cases) {
        EXPECT_EQ(input[static_cast<size_t>(c.index)], c.input) << c.index;
        EXPECT_EQ(output[static_cast<size_t>(c.index)], c.output) << c.index;
    }
    const std::vector<std::string> eightBit = ValueTextGenerators::eightBitFaderLevels();
    EXPECT_EQ(eightBit[0], "-INF");
    EXPECT_EQ(eightBit[1], "-INF");
    EXPECT_EQ(eightBit[12], "-49.17dB");
    EXPECT_EQ(eightBit[207], "0.00dB");
    // Above 207 the 8-bit scale climbs 0.625 dB every three steps, so 210 is exactly 0.625 and
    // shows 0.62, and 252, 45 steps up, is 9.375 and shows 9.37.
    EXPECT_EQ(eightBit[210], "0.62dB") << "an exact half rounds toward zero";
    EXPECT_EQ(eightBit[252], "9.37dB");
}

TEST(ValueTextGeneratorsTest, DurationSamplesDoubleEverySixteenSteps)
{
    // Entries 0 to 31 give entry + 1 samples. After that, group k of 16 entries starts at 1 + 32 ×
    // 2^k and steps by 2^(k+1). For 159, k = 7 and it is 15 steps of 256 into the group: 4097 +
    // 3840 = 7937.
    const std::vector<std::pair<int, uint32_t>> cases = {
        {0, 1}, {31, 32}, {32, 33}, {33, 35}, {47, 63}, {48, 65}, {49, 69}, {64, 129}, {215, 94209}, {159, 7937},
    };
    for (const auto& [entry, samples] : cases) {
        EXPECT_EQ(ValueTextGenerators::durationSamples(entry), samples) << entry;
    }
}

} // namespace
