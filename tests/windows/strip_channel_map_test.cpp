/*
 * Tests StripChannelMap's static mapping from a layer and strip position to a console channel.
 * Inputs carries the matrix side selections, the remote target and the assigned entry. Expected
 * numbers are traced case by case in tables. One test checks that pair mode shows each input of a
 * block exactly once.
 */
#include "windows/mixer/strip_channel_map.h"

#include <gtest/gtest.h>

namespace {

using Inputs = StripChannelMap::Inputs;

struct Case {
    int layer;
    int position;
    bool pair;
    int expected;
};

TEST(StripChannelMap, InternalLayersWithAndWithoutPairMode)
{
    // Without pair mode, layers 0-3 give layer * 24 + position, e.g. {3, 23} is 95, and layer 4
    // carries on from 96, e.g. {4, 19} is 115.
    const Case cases[] = {
        {0, 0, false, 0},   {0, 23, false, 23}, {1, 0, false, 24}, {3, 23, false, 95}, {4, 0, false, 96},
        {4, 7, false, 103}, {4, 8, false, 104}, {4, 19, false, 115},
        // Vertical pair mode: layers 0/1 interleave inputs 0-47, layers 2/3 inputs 48-95.
        {0, 0, true, 0},    {0, 1, true, 2},    {0, 23, true, 46}, {1, 0, true, 1},   {1, 23, true, 47},
        {2, 0, true, 48},   {2, 23, true, 94},  {3, 0, true, 49},  {3, 23, true, 95},
        // Pair mode never touches the outputs.
        {4, 3, true, 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripChannelMap::channel(c.layer, c.position, c.pair, Inputs{}), c.expected)
            << "layer " << c.layer << " position " << c.position << " pair " << c.pair;
}

TEST(StripChannelMap, PairModeShowsEveryInputOnceAcrossABlock)
{
    for (int block = 0; block < 2; ++block) {
        // Sized for all 96 inputs, so every channel a block yields must be below 96.
        std::vector<int> seen(96, 0);
        for (int layer = 2 * block; layer < 2 * block + 2; ++layer)
            for (int position = 0; position < 24; ++position)
                ++seen[size_t(StripChannelMap::channel(layer, position, true, Inputs{}))];
        // Each of the block's 48 channels must be seen exactly once from its 2 layers of 24
        // positions.
        for (int channel = 48 * block; channel < 48 * block + 48; ++channel)
            EXPECT_EQ(seen[size_t(channel)], 1) << channel;
    }
}

TEST(StripChannelMap, MatrixPositionsFollowTheKeySelectionOfTheirPair)
{
    Inputs inputs;
    for (int pair = 0; pair < 4; ++pair) {
        // Cleared each round, so only this pair's own selection is in effect.
        inputs.matrixSelect = {};
        // Positions 20-23 of layer 4 are matrix pairs: left side 116 + 2 * pair, right side one
        // more, e.g. pair 2 gives 120 or 121.
        EXPECT_EQ(StripChannelMap::channel(4, 20 + pair, false, inputs), 116 + 2 * pair);
        EXPECT_EQ(StripChannelMap::matrixPairOf(4, 20 + pair), pair);
        inputs.matrixSelect[size_t(pair)] = 1;
        EXPECT_EQ(StripChannelMap::channel(4, 20 + pair, false, inputs), 117 + 2 * pair);
    }
    // Position 19 and any position on layer 0 give -1, meaning no matrix pair.
    EXPECT_EQ(StripChannelMap::matrixPairOf(4, 19), -1);
    EXPECT_EQ(StripChannelMap::matrixPairOf(0, 20), -1);
}

TEST(StripChannelMap, RemoteLayers)
{
    struct RemoteCase {
        int layer;
        int position;
        int target;
        int assigned;
        int matrixRight;
        int expected;
    };
    const RemoteCase cases[] = {
        // Any target but the user-assignable layer shows the layer's own remote strips.
        {5, 0, 1, 0, 0, 126},     {6, 3, 2, 0, 0, 153},   {8, 23, -1, 40, 0, 221},
        // User-assignable: entries 1-116 are inputs, buses and AUX; 117-120 matrix pairs; 125-136 masters.
        {5, 0, 5, 1, 0, 0},       {5, 1, 5, 116, 0, 115}, {5, 2, 5, 117, 0, 116}, {5, 2, 5, 117, 1, 117},
        {5, 3, 5, 120, 1, 123},   {5, 4, 5, 125, 0, 222}, {5, 5, 5, 136, 0, 233},
        // Nothing assigned or an entry with no channel: the default remote strip.
        {5, 6, 5, 0, 0, 132},     {5, 7, 5, -3, 0, 133},  {5, 8, 5, 121, 0, 134}, {5, 9, 5, 124, 0, 135},
        {5, 10, 5, 137, 0, 136},
    };
    for (const RemoteCase& c : cases) {
        Inputs inputs;
        inputs.remoteTarget = c.target;
        inputs.assignedChannel = c.assigned;
        // Only a matrix entry sets a side selection, at index entry - 117.
        if (c.assigned >= 117 && c.assigned <= 120)
            inputs.matrixSelect[size_t(c.assigned - 117)] = c.matrixRight;
        EXPECT_EQ(StripChannelMap::channel(c.layer, c.position, false, inputs), c.expected)
            << "layer " << c.layer << " position " << c.position << " entry " << c.assigned;
    }
}

TEST(StripChannelMap, LayersOutsideTheWindowGiveNoChannel)
{
    // Layers -1 and 9 lie outside the window of layers 0-8 and give -1.
    EXPECT_EQ(StripChannelMap::channel(-1, 0, false, Inputs{}), -1);
    EXPECT_EQ(StripChannelMap::channel(9, 0, false, Inputs{}), -1);
    // Layers 0 and 3 fall in pair blocks 0 and 1; layer 4 gets block 2.
    EXPECT_EQ(StripChannelMap::pairBlock(0), 0);
    EXPECT_EQ(StripChannelMap::pairBlock(3), 1);
    EXPECT_EQ(StripChannelMap::pairBlock(4), 2);
}

} // namespace
