/*
 * Maps pair-mode strip positions to input channels and back, and numbers the channels. Each block
 * of 48 inputs is handled on its own: even channel indexes sit at positions 0-23 and odd ones at
 * 24-47.
 */
#include "ui_support/utilities_pair_mode.h"

namespace NS_Utilities {

namespace {
constexpr int kBlock = 48;
constexpr int kHalfBlock = 24;
constexpr int kInputs = 96;
} // namespace

int pairModeChannelNumber(bool paired, int channel)
{
    if (!paired)
        return channel + 1;
    int number = (channel % kBlock) / 2 + 1;
    if (channel % 2 != 0)
        number += kHalfBlock;
    if (channel >= kBlock)
        number += kBlock;
    return number;
}

int mapPairModeIndex(int index, bool toChannel, bool firstBlockPaired, bool secondBlockPaired)
{
    if (index < 0 || index >= kInputs)
        return index;
    const int block = index / kBlock;
    if (!(block == 0 ? firstBlockPaired : secondBlockPaired))
        return index;
    const int r = index % kBlock;
    const int base = block * kBlock;
    if (toChannel)
        return base + (r < kHalfBlock ? 2 * r : 2 * r - (kBlock - 1));
    return base + r / 2 + (r % 2 != 0 ? kHalfBlock : 0);
}

} // namespace NS_Utilities
