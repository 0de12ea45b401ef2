#include "windows/mixer/strip_channel_map.h"

#include <cstddef>

namespace {

constexpr int kMappedInputs = 96;

// Vertical pair mode interleaves the two halves of a 48-channel block: the strips of the first
// layer of a block show the even channels, those of the second layer the odd ones.
int pairedInput(int c)
{
    if (c < 24)
        return 2 * c;
    if (c < 48)
        return 2 * c - 47;
    if (c < 72)
        return 2 * c - 48;
    return 2 * c - 95;
}

int matrixOfPair(int pair, const StripChannelMap::Inputs& inputs)
{
    return StripChannelMap::kFirstMatrix + 2 * pair + (inputs.matrixSelect[std::size_t(pair)] > 0 ? 1 : 0);
}

} // namespace

int StripChannelMap::channel(int layer, int position, bool pair, const Inputs& inputs)
{
    if (layer < 0 || layer >= kLayers)
        return -1;
    if (layer < kInternalLayers)
        return internalChannel(layer * kStripsPerLayer + position, pair, inputs);
    const int remote = layer - kInternalLayers;
    const int fallback = kFirstRemote + kStripsPerLayer * remote + position;
    if (inputs.remoteTarget != kTargetUserAssignable)
        return fallback;
    return assignedChannel(inputs.assignedChannel, fallback, inputs);
}

int StripChannelMap::matrixPairOf(int layer, int position)
{
    if (layer < 0 || layer >= kInternalLayers)
        return -1;
    const int pair = layer * kStripsPerLayer + position - kFirstMatrix;
    return pair >= 0 && pair < kMatrixPairs ? pair : -1;
}

int StripChannelMap::internalChannel(int c, bool pair, const Inputs& inputs)
{
    if (c >= 0 && c < kMappedInputs)
        return pair ? pairedInput(c) : c;
    // The last four strips of layer 4 show one matrix pair each, on the side its key selects.
    if (c >= kFirstMatrix && c < kFirstMatrix + kMatrixPairs)
        return matrixOfPair(c - kFirstMatrix, inputs);
    return c;
}

// Entries 1-116 name an input, bus or AUX channel, 117-120 a matrix pair (the side its key selects),
// 125-136 a fader-group master; everything else shows the layer's own remote strip.
int StripChannelMap::assignedChannel(int entry, int fallback, const Inputs& inputs)
{
    if (entry >= 1 && entry <= 116)
        return entry - 1;
    if (entry >= 117 && entry <= 120)
        return matrixOfPair(entry - 117, inputs);
    if (entry >= 125 && entry <= 136)
        return entry + 97;
    return fallback;
}
