/*
 * Maps the numbers of the insert-out chooser onto memory API destinations, and reads, clears or
 * writes which destinations carry an input channel's insert out. The constructor resolves four
 * named parameters once, and decodeInsertOutIndex turns a chooser value into a Destination: one of
 * those parameters, possibly moved to a neighbouring parameter number, plus the channel index
 * passed to read and write and the source offset. getInsertOutPatch and clearInsertOutPatch scan
 * every value from 1 to kDestinationCount through decodeInsertOutIndex, while writeInsertOutPatch
 * decodes a single value. A key the registry cannot resolve leaves its destinations invalid, so
 * every scan skips them.
 */
#include "windows/selected_channel/window/insert_out_patch.h"

#include "link/memapi/mem_api_basic.h"

namespace {

constexpr int kInputChannels = 96;
constexpr int kLastSlotValue = 96;
constexpr int kFirstOmniValue = 97;
constexpr int kFirstTwoTrackValue = 105;
constexpr int kFirstEffectValue = 111;
constexpr int kFirstSmallEffectValue = 127;
constexpr int kSlotOutputs = 16;
constexpr int kLargeEffectInputs = 8;
constexpr int kSmallEffectInputs = 2;
constexpr int kOutputSourceOffset = 31;
constexpr int kEffectSourceOffset = 13;

} // namespace

InsertOutPatch::InsertOutPatch(const TMemAPIBasic& api)
    : m_slotOutput(api, "kSlotOutput", "kSlotOut1")
    , m_omniOutput(api, "kOmniOutput", "kOmniOut")
    , m_twoTrackOutput(api, "kDigital2trOut", "kDigital2trOutIndex")
    , m_effectInput(api, "kEffectInput", "kEffectIn1")
{
}

InsertOutPatch::Destination InsertOutPatch::decodeInsertOutIndex(int value) const
{
    // Value 0, negative values and anything above 138 give the default Destination, whose invalid
    // parameter and channel of -1 make every caller skip it.
    if (value < 1 || value > kDestinationCount)
        return {};
    if (value <= kLastSlotValue) {
        const int index = value - 1;
        // The sixteen outputs of a slot are consecutive parameters after the first slot output,
        // and the slot becomes the channel. For value 20, index is 19, so the parameter is +3 and
        // the channel is 1: slot 2, output 4.
        return {m_slotOutput.withParameter(m_slotOutput.parameter() + index % kSlotOutputs), index / kSlotOutputs,
                kOutputSourceOffset};
    }
    if (value < kFirstTwoTrackValue)
        return {m_omniOutput, value - kFirstOmniValue, kOutputSourceOffset};
    if (value < kFirstEffectValue)
        return {m_twoTrackOutput, value - kFirstTwoTrackValue, kOutputSourceOffset};
    if (value < kFirstSmallEffectValue) {
        const int index = value - kFirstEffectValue;
        // A large effect unit has eight consecutive inputs. For value 120, index is 9, so the
        // parameter is +1 and the channel is 1: the second input of unit 2.
        return {m_effectInput.withParameter(m_effectInput.parameter() + index % kLargeEffectInputs),
                index / kLargeEffectInputs, kEffectSourceOffset};
    }
    const int index = value - kFirstSmallEffectValue;
    // The two-input units begin at channel 2. For value 130, index is 3, so the parameter is +1
    // and the channel is 3: the second input of unit 4.
    return {m_effectInput.withParameter(m_effectInput.parameter() + index % kSmallEffectInputs),
            2 + index / kSmallEffectInputs, kEffectSourceOffset};
}

int InsertOutPatch::getInsertOutPatch(const TMemAPIBasic& api, int channel) const
{
    if (channel < 0 || channel >= kInputChannels)
        return 0;
    int found = 0;
    for (int value = 1; value <= kDestinationCount; ++value) {
        const Destination destination = decodeInsertOutIndex(value);
        if (!destination.isValid()
            || destination.parameter.read(api, destination.channel) != insertOutSourceCode(channel, destination))
            continue;
        // For example, with the channel found at values 5 and 100, the scan answers -5 when it
        // reaches 100 and never looks at later values.
        if (found != 0)
            return -found;
        found = value;
    }
    return found;
}

bool InsertOutPatch::clearInsertOutPatch(TMemAPIBasic& api, int channel) const
{
    if (channel < 0 || channel >= kInputChannels)
        return false;
    bool cleared = false;
    for (int value = 1; value <= kDestinationCount; ++value) {
        const Destination destination = decodeInsertOutIndex(value);
        if (destination.isValid()
            && destination.parameter.read(api, destination.channel) == insertOutSourceCode(channel, destination)) {
            // Every matching destination is cleared, not only the first, so a channel patched to
            // several destinations ends up patched to none.
            destination.parameter.write(api, destination.channel, 0);
            cleared = true;
        }
    }
    return cleared;
}

void InsertOutPatch::writeInsertOutPatch(TMemAPIBasic& api, int channel, int value) const
{
    const Destination destination = decodeInsertOutIndex(value);
    if (destination.isValid() && channel >= 0 && channel < kInputChannels)
        destination.parameter.write(api, destination.channel, insertOutSourceCode(channel, destination));
}
