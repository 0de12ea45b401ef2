#include "link/memapi/channel_mapping.h"

#include "memory/base/mem_result.h"
#include "memory/tables/fader_law.h"

#include <algorithm>
#include <array>

namespace ChannelMapping {
namespace {

// One block of consecutive channel numbers of one kind.
//   kindIndexOfChannel = (channel - first) / indexDivisor, modulo indexModulo when that is not 0
//   kindOfChannel's index = channel - kindBase
struct ChannelBlock {
    int first;
    int last;
    int kind;         // ChannelKind
    int kindBase;     // first channel of the kind as kindOfChannel counts it
    int mixKind;      // MixKind, -1 for channels outside the mixer
    int indexDivisor; // channels per kind index (2: a matrix pair)
    int indexModulo;  // 0, or strips per layer for the remote layers
};

// clang-format off
constexpr std::array<ChannelBlock, 8> kChannelBlocks = {{
    // first last  kind              kindBase mixKind     divisor modulo
    {  0,    95,  kKindInput,        0,      kMixInput,  1,      0},
    { 96,   103,  kKindBus,          96,     kMixBus,    1,      0},
    {104,   115,  kKindAUX,          104,    kMixAUX,    1,      0},
    {116,   123,  kKindMatrix,       116,    kMixMatrix, 2,      0},
    {124,   125,  kKindStereo,       124,    kMixStereo, 1,      0},
    {126,   221,  kKindRemote,       126,    -1,         1,      kStripsPerLayer},
    {222,   229,  kKindGroupMaster,  222,    -1,         1,      0},
    {230,   233,  kKindGroupMaster,  222,    -1,         1,      0},
}};
// clang-format on

// One run of strips of a layer range.
//   channel = firstChannel + (layer - firstLayer) * layerStride + (position - firstPosition) * positionStride
//   index   = (channel - indexBase) / positionStride
// Rows marked reversible are the ones layerStripOfChannel maps back from a channel.
struct StripBlock {
    int firstLayer;
    int lastLayer;
    int firstPosition;
    int lastPosition;
    int firstChannel;
    int layerStride;
    int positionStride;
    int kind;
    int indexBase;
    bool reversible;
};

// clang-format off
constexpr std::array<StripBlock, 5> kStripBlocks = {{
    // layers  positions  channel layerStride posStride kind          indexBase reversible
    {0, 3,     0, 23,     0,      24,         1,        kKindInput,   0,        true},
    {4, 4,     0,  7,     96,     0,          1,        kKindBus,     96,       true},
    {4, 4,     8, 19,     104,    0,          1,        kKindAUX,     104,      true},
    {4, 4,    20, 23,     116,    0,          2,        kKindMatrix,  116,      true},
    {5, 8,     0, 23,     126,    24,         1,        kKindRemote,  126,      false},
}};
// clang-format on

enum class Law { kNone, kInput, kOutput };

struct FaderLawRow {
    int element;
    Law law;
};

// The elements with a fader law, by global element number.
constexpr std::array<FaderLawRow, 7> kFaderLaws = {{
    {27, Law::kInput},  // kInputFader
    {91, Law::kInput},  // kInFaderGrpMaster
    {93, Law::kInput},  // kOutFaderGrpMaster
    {42, Law::kOutput}, // kBusFader
    {56, Law::kOutput}, // kAUXFader
    {68, Law::kOutput}, // kMatrixFader
    {78, Law::kOutput}, // kStereoFader
}};

constexpr std::array<double, 4> kSamplingFrequencies = {44.1, 48.0, 88.2, 96.0};
constexpr double kDefaultSamplingFrequency = 48.0;

constexpr int kFaderTop = 1023;
constexpr int kLawTop = FaderLaw::kPositionCount - 1;

const ChannelBlock* blockOf(int channel)
{
    for (const ChannelBlock& block : kChannelBlocks) {
        if (channel >= block.first && channel <= block.last) {
            return &block;
        }
    }
    return nullptr;
}

Law lawOf(int element)
{
    for (const FaderLawRow& row : kFaderLaws) {
        if (row.element == element) {
            return row.law;
        }
    }
    return Law::kNone;
}

template <class T>
void store(T* out, int value)
{
    if (out != nullptr) {
        *out = static_cast<T>(value);
    }
}

} // namespace

int validMixChannel(int channel)
{
    return channel >= 0 && channel < kMixChannelCount ? channel : 0;
}

int bindingChannelOf(int channel)
{
    return std::clamp(channel, 0, kChannelCount - 1);
}

int kindIndexOfChannel(int channel)
{
    channel = bindingChannelOf(channel);
    const ChannelBlock& block = *blockOf(channel); // every clamped channel lies in a block
    const int index = (channel - block.first) / block.indexDivisor;
    return block.indexModulo != 0 ? index % block.indexModulo : index;
}

int kindOfChannel(int channel, int* index)
{
    const ChannelBlock* block = blockOf(channel);
    store(index, block != nullptr ? channel - block->kindBase : 0);
    return block != nullptr ? block->kind : kKindNone;
}

int channelOfLayerStrip(int layer, int position, int* kind, int* index)
{
    for (const StripBlock& block : kStripBlocks) {
        if (layer < block.firstLayer || layer > block.lastLayer || position < block.firstPosition
            || position > block.lastPosition) {
            continue;
        }
        const int channel = block.firstChannel + (layer - block.firstLayer) * block.layerStride
            + (position - block.firstPosition) * block.positionStride;
        store(kind, block.kind);
        store(index, (channel - block.indexBase) / block.positionStride);
        return channel;
    }
    store(kind, kKindNone);
    store(index, 0);
    return 0;
}

int layerStripOfChannel(int channel, int* kind, int* layer)
{
    for (const StripBlock& block : kStripBlocks) {
        if (!block.reversible) {
            continue;
        }
        const int perLayer = (block.lastPosition - block.firstPosition + 1) * block.positionStride;
        const int layers = block.lastLayer - block.firstLayer + 1;
        const int offset = channel - block.firstChannel;
        if (offset < 0 || offset >= perLayer * layers) {
            continue;
        }
        const int layerOffset = block.layerStride != 0 ? offset / block.layerStride : 0;
        const int withinLayer = block.layerStride != 0 ? offset % block.layerStride : offset;
        store(kind, block.kind);
        store(layer, block.firstLayer + layerOffset);
        return block.firstPosition + withinLayer / block.positionStride;
    }
    store(kind, kKindNone);
    store(layer, 0);
    return 0;
}

int splitMixChannel(int channel, short* kind, short* index)
{
    const ChannelBlock* block = blockOf(channel);
    if (block == nullptr || block->mixKind < 0) {
        store(kind, 0);
        store(index, 0);
        return channel;
    }
    store(kind, block->mixKind);
    store(index, channel - block->first);
    return channel - block->first;
}

int faderPositionToValue(int element, int parameter, int position)
{
    (void)parameter;
    // Elements without a law travel linearly over their own range, negative values too.
    const Law law = lawOf(element);
    if (law == Law::kNone) {
        return position;
    }
    position = std::clamp(position, 0, kFaderTop);
    if (position == 0 || position == kFaderTop) {
        return position;
    }
    int value = 0;
    const int lawPosition = position / 4;
    const int result = law == Law::kInput ? FaderLaw::inFaderPositionToValue(lawPosition, value)
                                          : FaderLaw::outFaderPositionToValue(lawPosition, value);
    return result == kMemOk ? std::clamp(value, 0, kFaderTop) : 0;
}

int faderValueToPosition(int element, int parameter, int value)
{
    (void)parameter;
    const Law law = lawOf(element);
    if (law == Law::kNone) {
        return value;
    }
    value = std::clamp(value, 0, kFaderTop);
    if (value == 0) {
        return value;
    }
    int lawPosition = 0;
    const int result = law == Law::kInput ? FaderLaw::inFaderValueToPosition(value, lawPosition)
                                          : FaderLaw::outFaderValueToPosition(value, lawPosition);
    if (result != kMemOk || lawPosition < 0) {
        return 0;
    }
    return lawPosition >= kLawTop ? kFaderTop : 4 * lawPosition;
}

double samplingFrequencyOfCode(int code)
{
    return code >= 0 && code < static_cast<int>(kSamplingFrequencies.size())
        ? kSamplingFrequencies[static_cast<size_t>(code)]
        : kDefaultSamplingFrequency;
}

} // namespace ChannelMapping
