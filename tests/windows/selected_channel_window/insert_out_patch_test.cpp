/*
 * Checks how the insert-out patch turns a chooser value into a destination, and how it writes,
 * reads and clears the patch in the editor's memory. decodeInsertOutIndex maps values 1 to 138
 * onto four named destinations (slot outputs, omni outputs, two-track outputs and effect inputs),
 * each with its own parameter offset and channel. insertOutSourceCode then adds a per-destination
 * offset to the source channel. The second test writes through writeInsertOutPatch, reads back
 * with getInsertOutPatch and removes with clearInsertOutPatch.
 */
#include "selected_channel_fixture.h"

#include "windows/selected_channel/window/insert_out_patch.h"

using namespace SelectedChannelTest;

namespace {

class InsertOutPatchTest : public ::testing::Test {
protected:
    WindowMemAPI api;
    InsertOutPatch patch{api};
};

// Chooser values against the destinations they name.
TEST_F(InsertOutPatchTest, ChooserValuesNameTheirDestinations)
{
    // The four destinations are looked up by name; each case below gives its expected parameter as
    // an offset from these.
    const NamedParameter slot(api, "kSlotOutput", "kSlotOut1");
    const NamedParameter omni(api, "kOmniOutput", "kOmniOut");
    const NamedParameter twoTrack(api, "kDigital2trOut", "kDigital2trOutIndex");
    const NamedParameter effect(api, "kEffectInput", "kEffectIn1");
    const struct {
        int value;
        NamedParameter element;
        int parameterOffset;
        int channel;
        int sourceOffset;
    } cases[] = {
        {1, slot, 0, 0, 31},      {16, slot, 15, 0, 31},    {19, slot, 2, 1, 31},    {96, slot, 15, 5, 31},
        {97, omni, 0, 0, 31},     {104, omni, 0, 7, 31},    {105, twoTrack, 0, 0, 31}, {110, twoTrack, 0, 5, 31},
        {111, effect, 0, 0, 13},  {112, effect, 1, 0, 13},  {118, effect, 7, 0, 13}, {119, effect, 0, 1, 13},
        {126, effect, 7, 1, 13},  {127, effect, 0, 2, 13},  {128, effect, 1, 2, 13}, {137, effect, 0, 7, 13},
        {138, effect, 1, 7, 13},
    };
    // Reading across: values 1 to 96 go to slot outputs in runs of 16 per channel (19 gives
    // parameter +2 on channel 1), 97 to 104 go to omni channels 0 to 7, and 105 to 110 go to
    // two-track channels 0 to 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(c.element.isValid());
        const InsertOutPatch::Destination destination = patch.decodeInsertOutIndex(c.value);
        ASSERT_TRUE(destination.isValid());
        EXPECT_EQ(destination.parameter.element(), c.element.element());
        EXPECT_EQ(destination.parameter.parameter(), c.element.parameter() + c.parameterOffset);
        EXPECT_EQ(destination.channel, c.channel);
        // Output destinations add 31 to the source and effect inputs add 13, so source 5 gives 36
        // or 18.
        EXPECT_EQ(InsertOutPatch::insertOutSourceCode(5, destination), 5 + c.sourceOffset);
    }
    // Zero, negatives and anything past 138 decode to no destination.
    for (const int none : {0, -1, 139, 1000})
        EXPECT_FALSE(patch.decodeInsertOutIndex(none).isValid()) << none;
}

// Only input channels have an insert out here: other channels find and clear nothing.
TEST_F(InsertOutPatchTest, OnlyInputChannelsArePatched)
{
    const NamedParameter omni(api, "kOmniOutput", "kOmniOut");
    const int before = omni.read(api, 0);
    // Channel 96 is the first bus, so writing its patch leaves omni out 0 as it was.
    patch.writeInsertOutPatch(api, 96, 97);
    EXPECT_EQ(omni.read(api, 0), before);
    patch.writeInsertOutPatch(api, 95, 97);
    // Input 95 patched to value 97 (omni out 0) stores 95 + 31 = 126 there, and reading the patch
    // back yields 97.
    EXPECT_EQ(omni.read(api, 0), 95 + 31);
    EXPECT_EQ(patch.getInsertOutPatch(api, 95), 97);
    // A negative channel reads as no patch.
    EXPECT_EQ(patch.getInsertOutPatch(api, -1), 0);
    // Clearing reports whether anything was cleared: nothing for the bus, and the input's entry is
    // reset to 0.
    EXPECT_FALSE(patch.clearInsertOutPatch(api, 96));
    EXPECT_TRUE(patch.clearInsertOutPatch(api, 95));
    EXPECT_EQ(omni.read(api, 0), 0);
}

} // namespace
