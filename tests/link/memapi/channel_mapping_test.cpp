// Channel, layer, selection and fader mapping: the pure tables, and the selection that the memory
// API writes into the console's memory.
#include "support/mem_api_fixture.h"

#include "link/memapi/channel_mapping.h"
#include "link/memapi/editor_settings.h"

using namespace MemApiTest;

namespace {

// ---- Channel kinds -------------------------------------------------------------------------

TEST(ChannelMappingTest, KindAndIndexOfEveryBlockEdge)
{
    // Each row holds a channel with the kind and index that kindOfChannel gives and the index that
    // kindIndexOfChannel gives.
    struct Case {
        int channel;
        int kind;
        int kindIndex;  // kindOfChannel's index
        int indexOfKind; // kindIndexOfChannel
    };
    // The rows sit at the edges of each block of channels. The two indexes only differ for kinds
    // 5, 7 and 8. For kind 5 the second is half the first (123 gives 7 and then 3). For kind 7 it
    // is the first mod 24 (221 gives 95 and then 23). For kind 8 it is the first mod 8 (233 gives
    // 11 and then 3).
    const Case cases[] = {
        {0, 1, 0, 0},    {95, 1, 95, 95},  {96, 3, 0, 0},   {103, 3, 7, 7},  {104, 4, 0, 0},
        {115, 4, 11, 11}, {116, 5, 0, 0},  {117, 5, 1, 0},  {123, 5, 7, 3},  {124, 6, 0, 0},
        {125, 6, 1, 1},  {126, 7, 0, 0},   {150, 7, 24, 0}, {221, 7, 95, 23}, {222, 8, 0, 0},
        {229, 8, 7, 7},  {230, 8, 8, 0},   {233, 8, 11, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // The index starts at -1 so the test sees that kindOfChannel writes it.
        int index = -1;
        EXPECT_EQ(ChannelMapping::kindOfChannel(c.channel, &index), c.kind);
        EXPECT_EQ(index, c.kindIndex);
        EXPECT_EQ(ChannelMapping::kindIndexOfChannel(c.channel), c.indexOfKind);
    }
}

TEST(ChannelMappingTest, ChannelsOutsideTheNumbering)
{
    // Outside 0-233 the kind is 0 and the index is set to 0; a null index pointer is accepted.
    for (const int channel : {-1, 234, 100000}) {
        int index = -1;
        EXPECT_EQ(ChannelMapping::kindOfChannel(channel, &index), 0) << channel;
        EXPECT_EQ(index, 0) << channel;
        EXPECT_EQ(ChannelMapping::kindOfChannel(channel, nullptr), 0);
    }
    // kindIndexOfChannel clamps first: below the range is input 0, above it the last output master.
    EXPECT_EQ(ChannelMapping::kindIndexOfChannel(-1), 0);
    // 500 clamps to 233, which is kind 8 index 11, and 11 mod 8 gives 3.
    EXPECT_EQ(ChannelMapping::kindIndexOfChannel(500), 3);

    // bindingChannelOf clamps into 0-233, keeping numbers inside that range.
    EXPECT_EQ(ChannelMapping::bindingChannelOf(-5), 0);
    EXPECT_EQ(ChannelMapping::bindingChannelOf(100), 100);
    EXPECT_EQ(ChannelMapping::bindingChannelOf(500), 233);
    // validMixChannel keeps 0-125 and gives 0 for anything else.
    EXPECT_EQ(ChannelMapping::validMixChannel(125), 125);
    EXPECT_EQ(ChannelMapping::validMixChannel(126), 0);
    EXPECT_EQ(ChannelMapping::validMixChannel(-1), 0);
}

TEST(ChannelMappingTest, SplitMixChannelIntoLibraryKinds)
{
    struct Case {
        int channel;
        int answer;
        short kind;
        short index;
    };
    // splitMixChannel returns and writes the index within the library kind: for example 115 is
    // library kind 2 index 11. A channel outside 0-125 comes back unchanged, with kind and index
    // 0.
    const Case cases[] = {{0, 0, 0, 0},    {95, 95, 0, 95}, {96, 0, 1, 0},    {104, 0, 2, 0}, {115, 11, 2, 11},
                          {117, 1, 3, 1},  {123, 7, 3, 7},  {125, 1, 4, 1},   {126, 126, 0, 0}, {-1, -1, 0, 0}};
    for (const Case& c : cases) {
        short kind = -1;
        short index = -1;
        EXPECT_EQ(ChannelMapping::splitMixChannel(c.channel, &kind, &index), c.answer) << c.channel;
        EXPECT_EQ(kind, c.kind) << c.channel;
        EXPECT_EQ(index, c.index) << c.channel;
    }
}

// ---- Layers --------------------------------------------------------------------------------

TEST(ChannelMappingTest, ChannelOfLayerStrip)
{
    struct Case {
        int layer;
        int position;
        int channel;
        int kind;
        int index;
    };
    // Layers 0-3 hold 24 input channels each. Layer 4 holds channels 96-103, 104-115 and then one
    // strip per pair of kind 5 channels, so strip 21 is channel 118 at pair index 1. Layers 5-8
    // hold the remote channels 24 each, so layer 6 strip 3 is 126 + 24 + 3 = 153.
    const Case cases[] = {
        {0, 0, 0, 1, 0},      {3, 23, 95, 1, 95},  {4, 0, 96, 3, 0},     {4, 7, 103, 3, 7},
        {4, 8, 104, 4, 0},    {4, 19, 115, 4, 11}, {4, 20, 116, 5, 0},   {4, 21, 118, 5, 1},
        {4, 23, 122, 5, 3},   {5, 0, 126, 7, 0},   {6, 3, 153, 7, 27},   {8, 23, 221, 7, 95},
        // Outside the layers and their strips.
        {9, 0, 0, 0, 0},      {-1, 0, 0, 0, 0},    {4, 24, 0, 0, 0},     {0, -1, 0, 0, 0},
        {3, 24, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " position " << c.position);
        int kind = -1;
        int index = -1;
        EXPECT_EQ(ChannelMapping::channelOfLayerStrip(c.layer, c.position, &kind, &index), c.channel);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(index, c.index);
        // The result is the same without the kind and index pointers.
        EXPECT_EQ(ChannelMapping::channelOfLayerStrip(c.layer, c.position, nullptr, nullptr), c.channel);
    }
}

TEST(ChannelMappingTest, LayerStripOfChannel)
{
    struct Case {
        int channel;
        int position;
        int kind;
        int layer;
    };
    // Kind 5 channels of one pair share a strip: 119 is pair (119 - 116) / 2 = 1, so it is strip
    // 20 + 1 = 21.
    const Case cases[] = {
        {0, 0, 1, 0},   {30, 6, 1, 1},  {95, 23, 1, 3}, {96, 0, 3, 4},  {104, 8, 4, 4}, {115, 19, 4, 4},
        {116, 20, 5, 4}, {119, 21, 5, 4}, {123, 23, 5, 4},
        // Stereo, remote strips, group masters and channels outside the numbering have no strip here.
        {124, 0, 0, 0}, {150, 0, 0, 0}, {230, 0, 0, 0}, {-1, 0, 0, 0}, {234, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        int kind = -1;
        int layer = -1;
        EXPECT_EQ(ChannelMapping::layerStripOfChannel(c.channel, &kind, &layer), c.position);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(layer, c.layer);
        // The position is the same when both out pointers are null.
        EXPECT_EQ(ChannelMapping::layerStripOfChannel(c.channel, nullptr, nullptr), c.position);
    }
}

TEST(ChannelMappingTest, EveryStripOfTheMixerLayersMapsBack)
{
    // Only layers 0-4 round-trip, because layerStripOfChannel gives remote channels no strip even
    // though channelOfLayerStrip maps them.
    for (int layer = 0; layer <= 4; ++layer) {
        for (int position = 0; position < 24; ++position) {
            int kind = 0;
            const int channel = ChannelMapping::channelOfLayerStrip(layer, position, &kind, nullptr);
            int backKind = 0;
            int backLayer = -1;
            EXPECT_EQ(ChannelMapping::layerStripOfChannel(channel, &backKind, &backLayer), position) << channel;
            EXPECT_EQ(backLayer, layer) << channel;
            EXPECT_EQ(backKind, kind) << channel;
        }
    }
}

// ---- Fader laws ----------------------------------------------------------------------------

constexpr int kRemote = 90;
constexpr int kInFaderGrpMaster = 91;
constexpr int kMatrixFader = 68;

// Positions 0 and 1023 map to themselves both ways for every element tried, with or without a law.
TEST(ChannelMappingTest, FaderEndsAreFixedForEveryElement)
{
    for (const int element : {kInputFader, kInFaderGrpMaster, kBusFader, kMatrixFader, kRemote, kInputAUX}) {
        SCOPED_TRACE(element);
        EXPECT_EQ(ChannelMapping::faderPositionToValue(element, 0, 1023), 1023);
        EXPECT_EQ(ChannelMapping::faderPositionToValue(element, 0, 0), 0);
        EXPECT_EQ(ChannelMapping::faderValueToPosition(element, 0, 0), 0);
        EXPECT_EQ(ChannelMapping::faderValueToPosition(element, 0, 1023), 1023);
    }
    // Outside 0-1023 a law element's number is clamped first.
    for (const int element : {kInputFader, kInFaderGrpMaster, kBusFader, kMatrixFader}) {
        SCOPED_TRACE(element);
        EXPECT_EQ(ChannelMapping::faderPositionToValue(element, 0, 5000), 1023);
        EXPECT_EQ(ChannelMapping::faderValueToPosition(element, 0, -5), 0);
    }
}

// An element without a law travels linearly over its own range, which may be signed (the graphic
// equaliser's gains run from -15 dB to +15 dB): its numbers pass through whole.
TEST(ChannelMappingTest, ElementsWithoutALawPassSignedNumbersThrough)
{
    // Element 50 is treated here as one with no law, like the remote and AUX elements.
    constexpr int kElementWithoutLaw = 50;
    for (const int element : {kRemote, kInputAUX, kElementWithoutLaw}) {
        SCOPED_TRACE(element);
        // Unlike the law elements, these numbers are not clamped: -150 and 5000 come back as they
        // went in.
        for (const int number : {-150, -5, 0, 150, 5000}) {
            EXPECT_EQ(ChannelMapping::faderValueToPosition(element, 0, number), number);
            EXPECT_EQ(ChannelMapping::faderPositionToValue(element, 0, number), number);
        }
    }
}

TEST(ChannelMappingTest, LawElementsRoundTripEveryLawPosition)
{
    // Law positions 0 and 1 both give 0, which maps to position 0; from law position 2 the laws
    // rise strictly, so every position that is a multiple of 4 comes back unchanged.
    for (const int element : {kInputFader, kInFaderGrpMaster, kBusFader, kMatrixFader}) {
        EXPECT_EQ(ChannelMapping::faderPositionToValue(element, 0, 4), 0);
        // The loop steps by 4 from 8 up to 1016.
        for (int position = 8; position <= 1016; position += 4) {
            const int value = ChannelMapping::faderPositionToValue(element, 0, position);
            EXPECT_EQ(ChannelMapping::faderValueToPosition(element, 0, value), position)
                << "element " << element << " position " << position;
        }
    }
    // The two laws differ; the remote layer and other elements pass numbers through.
    EXPECT_NE(ChannelMapping::faderPositionToValue(kInputFader, 0, 512),
              ChannelMapping::faderPositionToValue(kBusFader, 0, 512));
    EXPECT_EQ(ChannelMapping::faderPositionToValue(kRemote, 0, 513), 513);
    EXPECT_EQ(ChannelMapping::faderValueToPosition(kInputAUX, 1, 513), 513);
}

TEST(ChannelMappingTest, SamplingFrequencyCodes)
{
    // Codes 0-3 each have their own frequency; any other code, 4 or -1 included, gives 48 kHz.
    EXPECT_DOUBLE_EQ(ChannelMapping::samplingFrequencyOfCode(0), 44.1);
    EXPECT_DOUBLE_EQ(ChannelMapping::samplingFrequencyOfCode(1), 48.0);
    EXPECT_DOUBLE_EQ(ChannelMapping::samplingFrequencyOfCode(2), 88.2);
    EXPECT_DOUBLE_EQ(ChannelMapping::samplingFrequencyOfCode(3), 96.0);
    EXPECT_DOUBLE_EQ(ChannelMapping::samplingFrequencyOfCode(4), 48.0);
    EXPECT_DOUBLE_EQ(ChannelMapping::samplingFrequencyOfCode(-1), 48.0);
}

// ---- Through the memory API ----------------------------------------------------------------

class MemApiSelectionTest : public MemApiFixture {
protected:
    MemApiSelectionTest()
    {
        // Each channelChanged emission is recorded in order, so tests can check both how many were
        // announced and which channels.
        QObject::connect(api.get(), &TMemAPIBasic::channelChanged, [this](int channel) { changes.push_back(channel); });
    }

    // Reads one parameter of the key-select element at channel 0.
    int keySelect(int parameter) const { return api->getValue(kBackupKeySelect, parameter, 0); }

    std::vector<int> changes;
};

TEST_F(MemApiSelectionTest, SamplingFrequencyFollowsTheConsolesRate)
{
    EXPECT_DOUBLE_EQ(api->samplingFrequency(), 48.0) << "factory state";
    // Code 2 written to the current sampling frequency element gives 88.2, matching the code table
    // above.
    api->setValue(kBackupCurrentFs, 0, 0, 2, kLocal, 0);
    EXPECT_DOUBLE_EQ(api->samplingFrequency(), 88.2);
}

TEST_F(MemApiSelectionTest, RemoteStripSelectsItsLayerWithoutAnnouncingAChannel)
{
    // Channel 150 is remote index 24, the first strip of the second remote layer, so that layer's
    // key-select parameter gets strip 0 and layer 6 becomes current. No channel is announced and
    // the selected channel stays 0.
    api->selectChannel(150);
    EXPECT_EQ(keySelect(kKeySelectSelRmt2), 0);
    EXPECT_EQ(api->currentLayer(), 6);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(api->selectedChannel(), 0);
}

TEST_F(MemApiSelectionTest, MatrixChannelSelectsItsSideThenItself)
{
    // The matrix parameter gets the channel's place in its pair: 117 is index 1 of kind 5, so 1,
    // and 116 gives 0. Then the channel itself is written, marked for sending and announced.
    api->selectChannel(117);
    EXPECT_EQ(keySelect(kKeySelectSelMtrx1), 1);
    EXPECT_EQ(keySelect(kKeySelectSelCh), 117);
    EXPECT_EQ(api->currentLayer(), 4);
    EXPECT_EQ(changes, std::vector<int>{117});
    EXPECT_TRUE(api->testMark(kBackupKeySelect, kKeySelectSelCh, 0, kTransmit, false)) << "sent to the console";

    api->selectChannel(116);
    EXPECT_EQ(keySelect(kKeySelectSelMtrx1), 0);
    // 125 is index 1 of the stereo pair, so the stereo parameter gets 1.
    api->selectChannel(125);
    EXPECT_EQ(keySelect(kKeySelectSelStereo), 1);
    EXPECT_EQ(changes, (std::vector<int>{117, 116, 125}));
}

TEST_F(MemApiSelectionTest, SelectingTheSelectedChannelAnnouncesNothing)
{
    api->selectChannel(30);
    EXPECT_EQ(api->currentLayer(), 1);
    // Choosing the same channel again neither announces it nor moves the layer back to the
    // channel's own layer.
    api->setInternalLayer(3);
    api->selectChannel(30);
    EXPECT_EQ(changes, std::vector<int>{30});
    EXPECT_EQ(api->currentLayer(), 3) << "nothing changed";
}

TEST_F(MemApiSelectionTest, ChannelsOutsideTheSelectableRangeAreIgnored)
{
    api->selectChannel(30);
    // 222 is the first kind 8 channel, so the selectable channels end at 221; these selections are
    // all ignored.
    for (const int channel : {-1, 222, 233, 1000}) {
        api->selectChannel(channel);
    }
    EXPECT_EQ(api->selectedChannel(), 30);
    EXPECT_EQ(changes, std::vector<int>{30});
}

TEST_F(MemApiSelectionTest, SelectionIsWrittenButNotSentWhileTheSettingIsOff)
{
    // With the setting off, the selection still changes in the mirror, but nothing is marked for
    // sending.
    api->settings().setValue(TEditorSettings::ChannelSelectPcToConsole, 0);
    api->selectChannel(40);
    EXPECT_EQ(api->selectedChannel(), 40);
    EXPECT_FALSE(api->testMark(kBackupKeySelect, kKeySelectSelCh, 0, kTransmit, false));
}

TEST_F(MemApiSelectionTest, PreviousAndNextWrapAroundTheSelectableChannels)
{
    // Going back from 0 wraps to channel 221, which is strip 23 of the fourth remote layer, layer
    // 8.
    api->selectPreviousChannel(); // from 0
    EXPECT_EQ(keySelect(kKeySelectSelRmt1 + 3), 23) << "channel 221: strip 23 of remote layer 4";
    EXPECT_EQ(api->currentLayer(), 8);

    api->selectChannel(5);
    api->selectNextChannel();
    EXPECT_EQ(api->selectedChannel(), 6);
    api->selectPreviousChannel();
    api->selectPreviousChannel();
    EXPECT_EQ(api->selectedChannel(), 4);

    api->selectChannel(125);
    // Going on from 125 reaches 126, the first remote strip, on layer 5.
    api->selectNextChannel();
    EXPECT_EQ(keySelect(kKeySelectSelRmt1), 0) << "channel 126";
    EXPECT_EQ(api->currentLayer(), 5);
}

TEST_F(MemApiSelectionTest, InternalLayerKeepsToTheLayers)
{
    api->setInternalLayer(6);
    EXPECT_EQ(api->currentLayer(), 6);
    // Layers 9 and -1 are ignored; a memory reset brings the layer back to 0.
    api->setInternalLayer(9);
    api->setInternalLayer(-1);
    EXPECT_EQ(api->currentLayer(), 6);
    api->resetMemory();
    EXPECT_EQ(api->currentLayer(), 0);
}

TEST_F(MemApiSelectionTest, CurrentEffectUnit)
{
    EXPECT_EQ(api->currentEffectUnit(), 0);
    // The unit stored in the key-select element is what currentEffectUnit reports while no
    // override is set.
    api->setValue(kBackupKeySelect, kKeySelectEffUnit, 0, 5, kAll, 1);
    EXPECT_EQ(api->currentEffectUnit(), 5);
    struct Case {
        int override;
        int unit;
    };
    // An override of 9 gives unit 7, 3 and 0 stand as given, and -1 drops the override so the
    // stored unit 5 comes back.
    const Case cases[] = {{9, 7}, {3, 3}, {0, 0}, {-1, 5}};
    for (const Case& c : cases) {
        api->setEffectUnitOverride(c.override);
        EXPECT_EQ(api->currentEffectUnit(), c.unit) << c.override;
    }
}

TEST_F(MemApiSelectionTest, MappingOperationsOfTheMemoryApi)
{
    int kind = -1;
    int index = -1;
    // These calls give the same answers as the ChannelMapping functions above, for example strip
    // 21 of layer 4 is channel 118.
    EXPECT_EQ(api->channelOfLayerStrip(4, 21, &kind, &index), 118);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(api->layerStripOfChannel(119, &kind, &index), 21);
    EXPECT_EQ(api->kindOfChannel(230, &index), 8);
    EXPECT_EQ(index, 8);
    EXPECT_EQ(api->kindIndexOfChannel(230), 0);
    EXPECT_EQ(api->kindIndexOfChannel2(117), 0);
    EXPECT_EQ(api->bindingChannelOf(300), 233);
    EXPECT_EQ(api->validMixChannel(200), 0);
    short mixKind = -1;
    short mixIndex = -1;
    EXPECT_EQ(api->splitMixChannel(104, &mixKind, &mixIndex), 0);
    EXPECT_EQ(mixKind, 2);
    EXPECT_EQ(api->faderValueToPosition(kInputFader, 0, 1023), 1023);
    EXPECT_EQ(api->faderPositionToValue(kBusFader, 0, 1023), 1023);
}

} // namespace
