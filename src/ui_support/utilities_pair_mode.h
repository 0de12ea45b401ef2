#pragma once

// Input channels under vertical pair mode. A paired block of 48 inputs (0-47 or 48-95) shows its
// channels as pairs side by side: positions 0-23 hold the odd-numbered inputs 1, 3, ..., 47 of the
// block and positions 24-47 the even-numbered ones, and the number shown for an input counts the
// pairs.
namespace NS_Utilities {

// The 1-based number shown for input channel 0-95: channel + 1 without pair mode; with pair mode
// (channel mod 48) / 2 + 1, plus 24 for an odd channel, plus 48 in the second block.
int pairModeChannelNumber(bool paired, int channel);

// Maps a strip position to its channel (toChannel) or a channel to its position within a paired
// block; indexes of 96 and above, and those of an unpaired block, stay as they are.
int mapPairModeIndex(int index, bool toChannel, bool firstBlockPaired, bool secondBlockPaired);

} // namespace NS_Utilities
