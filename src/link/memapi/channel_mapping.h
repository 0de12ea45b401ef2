#pragma once

// Where a channel lives: its kind, its index within the kind, the strip of a layer that shows it,
// and how a fader control's 0-1023 position relates to the console's fader value. Pure functions
// over constant tables; the memory API answers its channel and layer questions with them.
//
// Channel numbers 0-233: 0-95 inputs, 96-103 buses, 104-115 AUX, 116-123 matrices, 124-125
// stereo, 126-221 the four remote layers of 24 strips, 222-229 input fader-group masters,
// 230-233 output fader-group masters.
//
// Layers 0-8: 0-3 show 24 inputs each, 4 (the master layer) shows buses, AUX and one strip per
// matrix pair, 5-8 are the remote layers 1-4.
namespace ChannelMapping {

constexpr int kMixChannelCount = 126;     // inputs to stereo: the channels of the mixer itself
constexpr int kSelectableChannelCount = 222; // mixer channels and remote strips
constexpr int kChannelCount = 234;         // every channel number, group masters included
constexpr int kLayerCount = 9;
constexpr int kStripsPerLayer = 24;
constexpr int kFirstRemoteChannel = 126;
constexpr int kFirstRemoteLayer = 5;
constexpr int kMasterLayer = 4;

// The kind codes that kindOfChannel answers (2 is not used).
enum ChannelKind : int {
    kKindNone = 0,
    kKindInput = 1,
    kKindBus = 3,
    kKindAUX = 4,
    kKindMatrix = 5,
    kKindStereo = 6,
    kKindRemote = 7,
    kKindGroupMaster = 8,
};

// The channel kinds of the libraries and their target codes, as splitMixChannel answers them.
enum MixKind : int {
    kMixInput = 0,
    kMixBus = 1,
    kMixAUX = 2,
    kMixMatrix = 3,
    kMixStereo = 4,
};

// The channel when it is a mixer channel (0-125), else 0.
int validMixChannel(int channel);

// The channel clamped to 0-233.
int bindingChannelOf(int channel);

// Index within the kind after clamping to 0-233: inputs 0-95, buses 0-7, AUX 0-11, matrices the
// pair 0-3, stereo 0-1, remote strips 0-23 within their layer, input group masters 0-7, output
// group masters 0-3.
int kindIndexOfChannel(int channel);

// Kind code, and through index (when given) the index within the kind: matrices 0-7 (not the pair),
// remote strips 0-95 across the four layers, group masters 0-11 across input and output masters.
// Kind 0 and index 0 outside 0-233.
int kindOfChannel(int channel, int* index);

// The channel shown at a strip position (0-23) of a layer, with its kind code and index within the
// kind (each out pointer may be null). Channel 0, kind 0 and index 0 for a layer outside 0-8 or a
// position outside the layer's strips.
int channelOfLayerStrip(int layer, int position, int* kind, int* index);

// The strip position of a channel on the layer that shows it, with its kind code and layer (each out
// pointer may be null). Inputs, buses, AUX and matrices only (a matrix pair shares one strip);
// position 0, kind 0 and layer 0 for stereo, remote, group masters and channels outside 0-233.
int layerStripOfChannel(int channel, int* kind, int* layer);

// The library channel kind (MixKind) and index within it, for a mixer channel 0-125; the answer is
// the index. Any other channel gives kind 0, index 0 and answers the channel unchanged.
int splitMixChannel(int channel, short* kind, short* index);

// Fader laws. The input law serves kInputFader, kInFaderGrpMaster and kOutFaderGrpMaster, the output
// law kBusFader, kAUXFader, kMatrixFader and kStereoFader, whatever the parameter; kRemote and every
// other element pass the number through unchanged.
//
// Position to value: position 0 gives 0 and 1023 gives 1023 for every element; a law element reads
// its law at position / 4. Value to position: value 0 gives 0; a law element's law position p gives
// 4p, 1023 at the top. Arguments outside 0-1023 are clamped into it first.
int faderPositionToValue(int element, int parameter, int position);
int faderValueToPosition(int element, int parameter, int value);

// kHz of a kCurrentFs code: 0 44.1, 1 48, 2 88.2, 3 96, any other 48.
double samplingFrequencyOfCode(int code);

} // namespace ChannelMapping
