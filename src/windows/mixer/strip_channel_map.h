#pragma once

#include <array>

// Which console channel a strip of a mixer layer shows: the pure rule, with the few console values
// it depends on passed in. Channel numbers are the memory API's global numbering (inputs 0-95,
// buses 96-103, AUX 104-115, matrix 116-123, stereo 124-125, remote 126-221, input fader-group
// masters 222-229, output fader-group masters 230-233).
class StripChannelMap {
public:
    static constexpr int kStripsPerLayer = 24;
    static constexpr int kInternalLayers = 5;
    static constexpr int kLayers = 9;
    static constexpr int kFirstMatrix = 116;
    static constexpr int kMatrixPairs = 4;
    static constexpr int kFirstRemote = 126;
    static constexpr int kFirstGroupMaster = 222;
    // The remote target of a user-assignable layer.
    static constexpr int kTargetUserAssignable = 5;

    // The console values the rule reads.
    struct Inputs {
        // Key selection of each matrix pair: above 0 selects the right (odd) channel.
        std::array<int, 4> matrixSelect{};
        // Remote target of the remote layer (layers 5-8).
        int remoteTarget = -1;
        // Assigned entry of the strip's position in the user-assignable layer (0 = none).
        int assignedChannel = 0;
    };

    // The channel of a position (0-23) on a layer (0-4 internal, 5-8 remote); pair is the vertical
    // pair mode of the 48-channel block of the layer. A layer outside 0-8 gives -1.
    static int channel(int layer, int position, bool pair, const Inputs& inputs);
    // The 48-channel pair-mode block a layer lies in (the channel of its pair-mode parameter).
    static int pairBlock(int layer) { return layer * kStripsPerLayer / 48; }
    // The matrix pair (0-3) whose key selection decides what a layer position shows; -1 when none.
    static int matrixPairOf(int layer, int position);

private:
    static int internalChannel(int channel, bool pair, const Inputs& inputs);
    static int assignedChannel(int entry, int fallback, const Inputs& inputs);
};
