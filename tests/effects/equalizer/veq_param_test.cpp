/*
 * Tests the equaliser's value mappings. The frequency table turns an index into hertz. The maps
 * that createVEQParam builds for each kind convert between a model value and a real value. Two
 * functions relate editor positions to model indexes. Each map is checked by round trips over its
 * whole range, by points that its formula fixes, and by meaningless inputs, which must answer the
 * start of the range. The position functions must be inverse to each other and answer -1 outside
 * their domain.
 */
#include "effects/equalizer/veq_frequency_table.h"
#include "effects/equalizer/veq_param.h"
#include "effects/equalizer/veq_positions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

TEST(VEQFrequencyTableTest, FortyStepsPerDecade)
{
    // At forty steps per decade, index 32 sits at 100 Hz and index 72 at 1000 Hz. Index 0 is 32
    // steps below 100 Hz: 100 × 10^(−0.8) ≈ 15.8489. Index 136 is 24 steps above 10000 Hz: 10^4.6
    // ≈ 39810.7. The tolerance is relative, one part in 100000 of each frequency.
    const std::pair<int, double> cases[] = {{0, 15.8489}, {32, 100}, {72, 1000}, {112, 10000}, {136, 39810.7}};
    for (const auto& [index, hertz] : cases)
        EXPECT_NEAR(VEQFrequencyTable::frequency(index), hertz, hertz * 1e-5) << index;
}

// Indexes below 0, down to the most negative int, read the first entry, and indexes past 136 read
// the last, so no index reads outside the table.
TEST(VEQFrequencyTableTest, IndexesOutsideTheTableAreClamped)
{
    EXPECT_EQ(VEQFrequencyTable::frequency(-1), VEQFrequencyTable::frequency(0));
    EXPECT_EQ(VEQFrequencyTable::frequency(std::numeric_limits<int>::min()), VEQFrequencyTable::frequency(0));
    EXPECT_EQ(VEQFrequencyTable::frequency(137), VEQFrequencyTable::frequency(136));
    EXPECT_EQ(VEQFrequencyTable::frequency(100000), VEQFrequencyTable::frequency(136));
}

TEST(VEQParamTest, EveryKindRoundTripsOverItsRange)
{
    struct Case {
        int kind, vmin, vmax;
        float rmin, rmax;
    };
    const Case cases[] = {
        {VEQParam::kLinear, 0, 72, -18, 18},
        {VEQParam::kLinear, 0, 1, 0, 1},
        {VEQParam::kLog, 0, 50, 0.5f, 16},
        {VEQParam::kNull, 0, 3, 0, 0},
        {VEQParam::kFrequencyTable, 0, 136, 0, 0},
    };
    for (const Case& c : cases) {
        // Every kind listed must yield a map, including those that ignore the real range; a null
        // map ends the test before the loop dereferences it.
        const auto map = createVEQParam(c.kind, c.vmin, c.vmax, c.rmin, c.rmax);
        ASSERT_NE(map, nullptr);
        // Both ends of the range are included, so a map that is off by one at vmax fails here.
        for (int value = c.vmin; value <= c.vmax; ++value) {
            // The real value as the model takes it (a float); a computed one a hair above, so that
            // truncation does not turn float rounding into one step down.
            const double real = map->toReal(value);
            const bool computed = c.kind == VEQParam::kLinear || c.kind == VEQParam::kLog;
            const float taken = float(computed ? real + std::fabs(real) * 1e-6 : real);
            EXPECT_EQ(map->toValue(taken), value) << "kind " << c.kind << " value " << value;
        }
    }
}

TEST(VEQParamTest, ConversionsFollowTheirFormulas)
{
    // With 72 steps over a span of 36, each step is 0.5, so value 36 sits at 0 and value 0 at −18.
    // toValue(−17.9) computes (−17.9 + 18) / 0.5 = 0.2, which truncates to 0 rather than rounding.
    const auto linear = createVEQParam(VEQParam::kLinear, 0, 72, -18, 18);
    EXPECT_DOUBLE_EQ(linear->toReal(36), 0);
    EXPECT_DOUBLE_EQ(linear->toReal(0), -18);
    EXPECT_EQ(linear->toValue(0), 36);
    EXPECT_EQ(linear->toValue(-17.9f), 0) << "truncated";
    // The log map is geometric from 0.5 to 16, a ratio of 32, so the middle value 50 gives 0.5 ×
    // √32 = √8.
    const auto log = createVEQParam(VEQParam::kLog, 0, 100, 0.5f, 16);
    EXPECT_NEAR(log->toReal(0), 0.5, 1e-6);
    EXPECT_NEAR(log->toReal(100), 16, 1e-5);
    EXPECT_NEAR(log->toReal(50), std::sqrt(8.0), 1e-5);
    // The table map ignores its range arguments and uses the whole frequency table. toValue picks
    // the first index whose frequency is at least the real: 1001 Hz gives 73, 1 Hz gives the first
    // index, and 50000 Hz, above every entry, gives the last.
    const auto table = createVEQParam(VEQParam::kFrequencyTable, 0, 0, 0, 0);
    EXPECT_NEAR(table->toReal(72), 1000, 1e-9);
    EXPECT_EQ(table->toValue(1000), 72);
    EXPECT_EQ(table->toValue(1001), 73) << "the first entry at least as high";
    EXPECT_EQ(table->toValue(1), 0);
    EXPECT_EQ(table->toValue(50000), 136);
    // The kNull map truncates the real it is given, so 2.9 gives 2.
    EXPECT_EQ(createVEQParam(VEQParam::kNull, 0, 3, 0, 0)->toValue(2.9f), 2);
    // Kinds outside those known, such as 4 and −1, give no map at all.
    EXPECT_EQ(createVEQParam(4, 0, 1, 0, 1), nullptr);
    EXPECT_EQ(createVEQParam(-1, 0, 1, 0, 1), nullptr);
}

TEST(VEQParamTest, MeaninglessInputsAnswerTheStartOfTheRange)
{
    const auto log = createVEQParam(VEQParam::kLog, 3, 50, 0.5f, 16);
    // The logarithm of zero, of a negative number, of −infinity or of NaN has no meaning, and each
    // answers vmin, which is 3 here.
    const float bad[] = {0.0f, -1.0f, -std::numeric_limits<float>::infinity(), std::nanf("")};
    for (float real : bad)
        EXPECT_EQ(log->toValue(real), 3) << "the logarithm of " << real;
    // With rmin 0 the log range has no ratio, so toReal answers 0 and toValue answers vmin.
    const auto zeroRange = createVEQParam(VEQParam::kLog, 0, 50, 0, 16);
    EXPECT_EQ(zeroRange->toReal(25), 0) << "a range starting at 0 has no logarithm";
    EXPECT_EQ(zeroRange->toValue(4), 0);
    // vmin equal to vmax leaves no span to divide by, and toReal answers rmin.
    const auto emptyLinear = createVEQParam(VEQParam::kLinear, 5, 5, -18, 18);
    EXPECT_EQ(emptyLinear->toReal(5), -18);
    // rmin equal to rmax likewise leaves no span, and toValue answers vmin.
    const auto flatLinear = createVEQParam(VEQParam::kLinear, 0, 72, 1, 1);
    EXPECT_EQ(flatLinear->toValue(1), 0);
    const auto linear = createVEQParam(VEQParam::kLinear, 0, 72, -18, 18);
    // A real far above the range saturates at the largest int instead of overflowing the
    // conversion.
    EXPECT_EQ(linear->toValue(std::numeric_limits<float>::max()), std::numeric_limits<int>::max()) << "held in range";
    const auto table = createVEQParam(VEQParam::kFrequencyTable, 0, 0, 0, 0);
    // toReal clamps its index the same way frequency does.
    EXPECT_EQ(table->toReal(-3), VEQFrequencyTable::frequency(0));
    EXPECT_EQ(table->toReal(500), VEQFrequencyTable::frequency(136));
}

TEST(VEQPositionsTest, PositionsAndModelIndexesAreInverse)
{
    std::set<int> indexes;
    // Each position from 0 up to kCount must yield a distinct model index, and veqParamPosition
    // must map that index back to the position.
    for (int position = 0; position < VEQPositions::kCount; ++position) {
        const int index = veqModelIndex(position);
        EXPECT_TRUE(indexes.insert(index).second) << position;
        EXPECT_EQ(veqParamPosition(index), position);
    }
    // Positions outside the range, such as −1 and 26, answer −1. So do model indexes that no
    // position feeds, such as 0, 1, 28, 35 and 99.
    EXPECT_EQ(veqModelIndex(-1), -1);
    EXPECT_EQ(veqModelIndex(26), -1);
    for (int unfed : {0, 1, 28, 35, 99})
        EXPECT_EQ(veqParamPosition(unfed), -1) << unfed;
    // Fixed pairs pin the mapping. It is not monotonic: position 24 maps to index 2, while
    // position 25 maps to 27.
    const std::pair<int, int> cases[] = {{0, 3}, {1, 6}, {4, 9}, {5, 10}, {19, 19}, {21, 26}, {24, 2}, {25, 27}};
    for (const auto& [position, index] : cases)
        EXPECT_EQ(veqModelIndex(position), index) << position;
}
