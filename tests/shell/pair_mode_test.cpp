/*
 * Checks the pair-mode index helpers against tables. mapPairModeIndex takes an index, a direction
 * flag and two block flags, and pairModeChannelNumber gives the number shown for an index. A round
 * trip over 96 indices checks that the two directions of mapPairModeIndex undo each other.
 */
#include "ui_support/utilities_pair_mode.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using NS_Utilities::mapPairModeIndex;
using NS_Utilities::pairModeChannelNumber;

struct MapCase {
    int index;
    bool toChannel;
    bool first;
    bool second;
    int expected;
};

// PrintTo lets GoogleTest name a failing parameter by its fields instead of raw bytes, for example
// "24 to channel pairs 10".
void PrintTo(const MapCase& c, std::ostream* out)
{
    *out << c.index << (c.toChannel ? " to channel" : " to position") << " pairs " << c.first << c.second;
}

class PairModeMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(PairModeMap, MapsWithinPairedBlocks)
{
    const MapCase& c = GetParam();
    EXPECT_EQ(mapPairModeIndex(c.index, c.toChannel, c.first, c.second), c.expected);
}

// With only the first block paired, position 1 maps to channel 2 and 24 maps to 1, while 47 stays
// 47 in both directions. With only the second block paired, 50 maps to 52 and 1 stays 1.
INSTANTIATE_TEST_SUITE_P(Table, PairModeMap, ::testing::Values(
    MapCase{1, true, true, false, 2},
    MapCase{24, true, true, false, 1},
    MapCase{23, true, true, false, 46},
    MapCase{47, true, true, false, 47},
    MapCase{1, false, true, false, 24},
    MapCase{2, false, true, false, 1},
    MapCase{47, false, true, false, 47},
    MapCase{50, true, false, true, 52},
    MapCase{50, true, true, false, 50},
    MapCase{1, true, false, true, 1},
    MapCase{96, true, true, true, 96},
    MapCase{200, false, true, true, 200}
));

TEST(PairModeMap, TheTwoDirectionsAreInverse)
{
    for (int i = 0; i < 96; ++i) {
        ASSERT_EQ(mapPairModeIndex(mapPairModeIndex(i, true, true, true), false, true, true), i) << i;
        ASSERT_EQ(mapPairModeIndex(mapPairModeIndex(i, false, true, true), true, true, true), i) << i;
    }
}

TEST(PairModeNumber, CountsPairs)
{
    EXPECT_EQ(pairModeChannelNumber(false, 0), 1);
    EXPECT_EQ(pairModeChannelNumber(false, 95), 96);
    EXPECT_EQ(pairModeChannelNumber(true, 0), 1);
    EXPECT_EQ(pairModeChannelNumber(true, 1), 25);
    EXPECT_EQ(pairModeChannelNumber(true, 2), 2);
    EXPECT_EQ(pairModeChannelNumber(true, 47), 48);
    EXPECT_EQ(pairModeChannelNumber(true, 48), 49);
    // With both blocks paired, indices 0, 1 and 2 show 1, 25 and 2, so neighbouring indices
    // alternate between the two halves of a block. Indices 48 and 49 show 49 and 73 in the second
    // block.
    EXPECT_EQ(pairModeChannelNumber(true, 49), 73);
    // The number shown at each position of a paired block runs 1..48.
    for (int position = 0; position < 48; ++position)
        EXPECT_EQ(pairModeChannelNumber(true, mapPairModeIndex(position, true, true, true)), position + 1);
}

} // namespace
