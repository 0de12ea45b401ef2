// The effect patch page: the port numbering and the destination table, the reverse lookup of effect
// outputs (the first destination wins), moving an output with a choice, the entries each pop-up
// offers under the pair modes, the effect-type labels, and one refresh for a whole patch reset.
#include "widgets/controls/choosers/popup.h"
#include "windows/library_setup/patch_editor/effect_patch_map.h"
#include "windows/library_setup/patch_editor/lvn_patch_effect.h"
#include "windows/library_setup/patch_editor/patch_matrix.h"

#include "patch_fixture.h"

#include <QLabel>

using namespace PatchTest;
using LinkTest::waitUntil;

namespace {

// Units 1 and 2 take eight indexes each, and units 3 to 8 take two each, so unit 8 port 2 lands at
// 16 + 5 * 2 + 1 = 27. Only ports 1 and 2 of each unit have an effect source; the other ports give
// -1. Both confirm kinds step by 10 per unit and by 1 per port.
TEST(EffectPatchMapTest, PortsNumberUnitsOneAndTwoByEightAndTheOthersByTwo)
{
    struct Case {
        int unit, port, index, source, outputKind, inputKind;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 400, 300},   {1, 2, 1, 1, 401, 301},  {1, 3, 2, -1, 402, 302}, {1, 8, 7, -1, 407, 307},
        {2, 1, 8, 2, 410, 310},   {2, 2, 9, 3, 411, 311},  {2, 8, 15, -1, 417, 317}, {3, 1, 16, 4, 420, 320},
        {3, 2, 17, 5, 421, 321},  {8, 2, 27, 15, 471, 371},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EffectPatchMap::portIndex(c.unit, c.port), c.index) << c.unit << "/" << c.port;
        int unit = 0;
        int port = 0;
        EffectPatchMap::portOf(c.index, &unit, &port);
        EXPECT_EQ(unit, c.unit);
        EXPECT_EQ(port, c.port);
        // outputOfSourceIndex is checked only where a source exists, because -1 has no output to
        // map back to.
        EXPECT_EQ(EffectPatchMap::sourceIndexOfOutput(c.index), c.source) << c.index;
        if (c.source >= 0) {
            EXPECT_EQ(EffectPatchMap::outputOfSourceIndex(c.source), c.index);
        }
        EXPECT_EQ(EffectPatchMap::outputConfirmKind(c.index), c.outputKind);
        EXPECT_EQ(EffectPatchMap::inputConfirmKind(c.index), c.inputKind);
    }
}

TEST(EffectPatchMapTest, PopUpsLeaveOutTheirOwnUnitsPorts)
{
    // range lists the values from last down to first, the same descending order in which the
    // removal lists come back.
    auto range = [](int last, int first) {
        QList<int> values;
        for (int value = last; value >= first; --value)
            values << value;
        return values;
    };
    // Output pop-up values are 223 plus an effect input's port index, so unit 1's ports 0 to 7
    // lose 223 to 230. Index 17, unit 3 port 2, loses 239 and 240. Outputs with no effect source,
    // such as indexes 2 and 15, lose all 28 effect inputs.
    EXPECT_EQ(EffectPatchMap::removedOutputEntries(0), range(230, 223));
    EXPECT_EQ(EffectPatchMap::removedOutputEntries(2), range(250, 223)) << "unit 1 output 3 feeds no effect input";
    EXPECT_EQ(EffectPatchMap::removedOutputEntries(8), range(238, 231));
    EXPECT_EQ(EffectPatchMap::removedOutputEntries(15), range(250, 223));
    EXPECT_EQ(EffectPatchMap::removedOutputEntries(17), range(240, 239));
    EXPECT_EQ(EffectPatchMap::removedOutputEntries(26), range(250, 249));
    // Input pop-up values are 139 plus the effect source index, so a unit loses its own two
    // sources: unit 4 loses sources 6 and 7, and unit 1 loses sources 0 and 1.
    EXPECT_EQ(EffectPatchMap::removedInputEntries(18), range(146, 145)) << "unit 4 loses FX4-1 and FX4-2";
    EXPECT_EQ(EffectPatchMap::removedInputEntries(3), range(140, 139));
}

class EffectDestinationTest : public PatchGridTest {};

TEST_F(EffectDestinationTest, DestinationsRunChannelsFirstThenEffectInputs)
{
    // Destinations 0 to 95 are the channel inputs, then come the insert and stereo insert inputs,
    // and the 28 effect inputs start at 222. Within the effect run, the port steps the parameter
    // and the unit steps the channel, so 239 is unit 3 port 2, at parameter effect1 + 1 on channel
    // 2.
    const auto [channelIn, in] = address("00kChannelInput/kChannelIn");
    const auto [insertIn, insert] = address("00kChannelInsertInput/kChannelInsert");
    const auto [stereoIn, stereo] = address("00kStereoInsertInput/kStereoInsertIn");
    const auto [effectIn, effect1] = address("00kEffectInput/kEffectIn1");
    struct Case {
        int d, element, parameter, channel;
    };
    const Case cases[] = {
        {0, channelIn, in, 0},     {95, channelIn, in, 95},  {96, insertIn, insert, 0},  {221, stereoIn, stereo, 1},
        {222, effectIn, effect1, 0}, {229, effectIn, effect1 + 7, 0}, {230, effectIn, effect1, 1},
        {238, effectIn, effect1, 2}, {239, effectIn, effect1 + 1, 2}, {249, effectIn, effect1 + 1, 7},
    };
    for (const Case& c : cases) {
        const EffectDestination at = EffectPatchMap::destination(c.d);
        EXPECT_EQ(at.element, c.element) << c.d;
        EXPECT_EQ(at.parameter, c.parameter) << c.d;
        EXPECT_EQ(at.channel, c.channel) << c.d;
    }
    // There are 250 destinations, so 250 and -1 lie outside the table and come back with a
    // negative element.
    EXPECT_LT(EffectPatchMap::destination(250).element, 0);
    EXPECT_LT(EffectPatchMap::destination(-1).element, 0);
}

TEST(EffectPatchMapTest, TheFirstDestinationOfAnOutputWinsAndOtherValuesAreIgnored)
{
    QMap<int, int> values; // destination -> value
    // 132 is output code 121 + 11. Two destinations hold it, and the lower one, 2, wins whatever
    // order they were written in.
    values[2] = 132;       // CH3 takes unit 2 output 4
    values[96 + 9] = 132;  // and so does the insert input of CH10
    // Output codes run from 121 to 148, so 120 and 149 fall outside the map.
    values[5] = 120;       // not an effect output
    values[7] = 149;       // not one either
    // An effect input holds an effect source code rather than an output code. 141 is source 2,
    // which maps to output index 8 and so to output code 129 at destination 225; the output code
    // 121 found at destination 226 is ignored.
    values[222 + 3] = 141; // FX1-4 takes effect source 2: unit 2 output 1
    values[222 + 4] = 121; // an output code at an effect input is no effect source
    const QMap<int, int> lookup = EffectPatchMap::reverseLookup([&](const EffectDestination& at) {
        // reverseLookup hands the reader an address, not an index, so the reader searches for the
        // index whose address matches. Destinations that were never set read 0.
        for (int d = 0; d < EffectPatchMap::kDestinations; ++d) {
            const EffectDestination here = EffectPatchMap::destination(d);
            if (here.element == at.element && here.parameter == at.parameter && here.channel == at.channel)
                return values.value(d, 0);
        }
        return 0;
    });
    EXPECT_EQ(lookup.value(132, -1), 2);
    EXPECT_EQ(lookup.value(129, -1), 225);
    EXPECT_EQ(lookup.size(), 2);
}

class EffectPageTest : public PatchGridTest {
protected:
    EffectPageTest()
    {
        // The window is the editor's parent, so the window deletes it. Binding comes before
        // postInitialize, and the drain lets each test start with a quiet cable.
        editor = new PatchMatrix(&window, "PatchMatrix");
        api->bindMemoryProxies(editor, 0);
        editor->postInitialize(*api);
        page = editor->effectPage();
        EXPECT_TRUE(cable.drain(*api));
    }
    void setDestination(int d, int value)
    {
        const EffectDestination at = EffectPatchMap::destination(d);
        api->setValue(at.element, at.parameter, at.channel, value, api->allMarks(), 1);
    }
    int destinationValue(int d) const
    {
        const EffectDestination at = EffectPatchMap::destination(d);
        return api->getValue(at.element, at.parameter, at.channel);
    }
    int consoleDestination(int d) const
    {
        const EffectDestination at = EffectPatchMap::destination(d);
        return cable.console.memory().element(at.element)->value(at.channel, at.parameter);
    }
    // The text shown is the label of the selected entry, taken from the pop-up's own table.
    QString shown(CPopup* popup) const { return popup->labelOfEntry(popup->selection()); }

    PatchMatrix* editor = nullptr;
    CLVNPatchEffect* page = nullptr;
};

TEST_F(EffectPageTest, ChoosingADestinationMovesTheOutputThere)
{
    CPopup* unit1out1 = page->outputPopup(0);
    // Unit 1 output 1 is preloaded on three destinations: as 121 on CH11 and on insert input 4,
    // and as its effect source code 139 on an effect input. Choosing a new destination clears all
    // three.
    setDestination(10, 121);
    setDestination(96 + 3, 121);
    setDestination(222 + 20, 139); // unit 6 input 1 takes effect source 0 (unit 1 output 1)
    // Entry values are destination + 1, so the value 5 is destination 4, CH5.
    page->selectEffOut(unit1out1->entryOfValue(5), unit1out1);
    EXPECT_EQ(destinationValue(4), 121) << "CH5";
    EXPECT_EQ(destinationValue(10), 0);
    EXPECT_EQ(destinationValue(96 + 3), 0);
    EXPECT_EQ(destinationValue(222 + 20), 0);
    EXPECT_TRUE(waitUntil([&] { return consoleDestination(4) == 121 && consoleDestination(10) == 0; }));
    EXPECT_TRUE(waitUntil([&] { return shown(unit1out1) == QStringLiteral("CH5"); }));

    // 223 + portIndex(3, 2) = 240, which is destination 239. Being an effect input, it receives
    // the source code 139 and not the output code 121.
    const int fx32 = 223 + EffectPatchMap::portIndex(3, 2);
    page->selectEffOut(unit1out1->entryOfValue(fx32), unit1out1);
    EXPECT_EQ(destinationValue(222 + 17), 139) << "input 2 of unit 3 takes effect source 0";
    EXPECT_EQ(destinationValue(4), 0);

    // Entry 0 is NONE. Choosing it clears the destination and leaves the output unrouted.
    page->selectEffOut(0, unit1out1);
    EXPECT_EQ(destinationValue(222 + 17), 0);
    EXPECT_TRUE(waitUntil([&] { return shown(unit1out1) == QStringLiteral("NONE"); }));
}

TEST_F(EffectPageTest, AnOutputFeedingSeveralDestinationsShowsTheFirst)
{
    setDestination(96 + 9, 132);
    setDestination(2, 132);
    // Output 11 (code 132) shows CH3, destination 2, even though the insert input holding the same
    // code was written first.
    EXPECT_TRUE(waitUntil([&] { return shown(page->outputPopup(11)) == QStringLiteral("CH3"); }));
}

TEST_F(EffectPageTest, PopUpsOfferNoneOfTheirOwnUnitsPorts)
{
    // Unit 1 output 3 has no effect source, so every effect input (223 to 250) is left out, but
    // 222 (destination 221) stays. Unit 2's output loses only its own inputs. Unit 4's input
    // pop-ups lose 145 and 146 and keep 147.
    EXPECT_LT(page->outputPopup(2)->entryOfValue(223), 0);
    EXPECT_LT(page->outputPopup(2)->entryOfValue(250), 0);
    EXPECT_GE(page->outputPopup(2)->entryOfValue(222), 0);
    EXPECT_LT(page->outputPopup(8)->entryOfValue(231), 0);
    EXPECT_GE(page->outputPopup(8)->entryOfValue(223), 0);
    EXPECT_GE(page->outputPopup(8)->entryOfValue(239), 0);
    EXPECT_LT(page->inputPopup(18)->entryOfValue(145), 0);
    EXPECT_LT(page->inputPopup(19)->entryOfValue(146), 0);
    EXPECT_GE(page->inputPopup(18)->entryOfValue(147), 0);
    EXPECT_EQ(page->outputPopup(0)->labelOfEntry(page->outputPopup(0)->entryOfValue(223 + 8)), QStringLiteral("FX2-1"));
}

TEST_F(EffectPageTest, PairModesReloadTheTablesAndRemoveTheOwnEntriesAgain)
{
    // Only the magnitude of a table id is compared, through std::abs. Pair mode 1 swaps both
    // tables, and the own-unit entries are removed again after each reload.
    EXPECT_EQ(std::abs(page->outputPopup(0)->tableId()), 2100);
    EXPECT_EQ(std::abs(page->inputPopup(0)->tableId()), 20);
    setMemory("00kScenePairMode/kPairMode", 0, 1);
    EXPECT_TRUE(waitUntil([&] { return std::abs(page->outputPopup(0)->tableId()) == 2101; }));
    EXPECT_EQ(std::abs(page->inputPopup(0)->tableId()), 21);
    // In pair mode, the value 2 (destination 1) is labelled CH25.
    EXPECT_EQ(page->outputPopup(0)->labelOfEntry(page->outputPopup(0)->entryOfValue(2)), QStringLiteral("CH25"));
    EXPECT_LT(page->outputPopup(0)->entryOfValue(223), 0);
    setMemory("00kScenePairMode/kPairMode", 0, 0);
    EXPECT_TRUE(waitUntil([&] { return std::abs(page->outputPopup(0)->tableId()) == 2100; }));
    EXPECT_EQ(std::abs(page->inputPopup(0)->tableId()), 20);
    EXPECT_LT(page->outputPopup(0)->entryOfValue(223), 0);
    EXPECT_LT(page->inputPopup(0)->entryOfValue(139), 0);
}

TEST_F(EffectPageTest, LabelsNameTheEffectTypeOrSayTheUnitDoesNotWork)
{
    for (int unit = 0; unit < CLVNPatchEffect::kUnits; ++unit)
        EXPECT_FALSE(page->nameLabel(unit)->text().isEmpty()) << unit;
    EXPECT_NE(page->nameLabel(0)->text(), QStringLiteral("EFFECT 1 NAME"));
    // The labels follow the effect types; the unit's working state is read with them.
    setMemory("00kEffect/kEffectUtility", 2, 1);
    setMemory("00kEffect/kEffectType", 2, 3);
    EXPECT_TRUE(waitUntil([&] { return page->nameLabel(2)->text() != QStringLiteral("Not Work !!"); }));
    setMemory("00kEffect/kEffectUtility", 2, 0);
    setMemory("00kEffect/kEffectType", 2, 4);
    EXPECT_TRUE(waitUntil([&] { return page->nameLabel(2)->text() == QStringLiteral("Not Work !!"); }))
        << page->nameLabel(2)->text().toStdString();
}

TEST(EffectTypeLabelTest, NamesAreCollapsedAndAMissingNameShowsDashes)
{
    // typeLabel trims the ends and collapses runs of spaces into one. An empty name becomes "---".
    EXPECT_EQ(CLVNPatchEffect::typeLabel("DUAL PHASER "), QStringLiteral("DUAL PHASER"));
    EXPECT_EQ(CLVNPatchEffect::typeLabel("Not Work !! "), QStringLiteral("Not Work !!"));
    EXPECT_EQ(CLVNPatchEffect::typeLabel(" REV  HALL  "), QStringLiteral("REV HALL"));
    EXPECT_EQ(CLVNPatchEffect::typeLabel(""), QStringLiteral("---")) << "a type code the console does not name";
}

TEST_F(EffectPageTest, APatchResetRefreshesTheOutputPopUpsOnce)
{
    // resetInputPatch is called through TMemAPI, so the test first checks that the API really is
    // one.
    auto* complete = dynamic_cast<TMemAPI*>(api.get());
    ASSERT_NE(complete, nullptr);
    // CH1 to CH8 take outputs 0 to 7 (codes 121 to 128). The test waits for the last of them to
    // show and drains the cable before counting refreshes.
    for (int channel = 0; channel < 8; ++channel)
        setDestination(channel, 121 + channel);
    ASSERT_TRUE(waitUntil([&] { return shown(page->outputPopup(7)) == QStringLiteral("CH8"); }));
    ASSERT_TRUE(cable.drain(*api));
    const int before = page->outputRefreshCount();
    complete->resetInputPatch();
    ASSERT_TRUE(waitUntil([&] { return page->outputRefreshCount() > before; }));
    // The second drain makes sure no later refresh is still on its way before the count is checked
    // for exactly one.
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(page->outputRefreshCount() - before, 1);
    const QMap<int, int> lookup = EffectPatchMap::reverseLookup([&](const EffectDestination& at) {
        return api->getValue(at.element, at.parameter, at.channel);
    });
    for (int output = 0; output < EffectPatchMap::kPorts; ++output) {
        CPopup* popup = page->outputPopup(output);
        const int code = EffectPatchMap::kFirstOutputCode + output;
        // Each output pop-up must select destination + 1 of the first destination found in the
        // mirror, or 0 (NONE) when its code is found nowhere.
        EXPECT_EQ(popup->selection(), popup->entryOfValue(lookup.contains(code) ? lookup[code] + 1 : 0)) << output;
    }
    EXPECT_NE(destinationValue(1), 122) << "the reset replaced the patch";
}

} // namespace
