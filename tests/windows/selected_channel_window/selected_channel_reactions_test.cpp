/*
 * Checks how the selected-channel window follows console parameters and its own controls: the gate
 * and compressor type labels, the gate key-in and insert-out choosers, the order cover, the grey
 * ON button under solo, the channel chooser's table, the name editor and undo recording. SetUp
 * opens the window on an input channel before every test. Most tests write a named parameter with
 * consoleSets and then use waitUntil for the window to catch up, or drive a chooser or button and
 * read the stored values back through the api. The last test calls handlers on a window that never
 * got a memory api.
 */
#include "selected_channel_fixture.h"

#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/choosers/popup.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <cstdlib>

using namespace SelectedChannelTest;

namespace {

class SelectedChannelReactionsTest : public SelectedChannelFixture {
protected:
    // Every test in this fixture starts with the window open on the input channel.
    void SetUp() override { open(kInput); }
    CPopup* chooser(const char* name) const { return widget<CPopup>(name); }
    // The entry the chooser currently selects, which the tests compare against the expected key-in
    // or channel entry.
    int shownEntry(const char* name) const { return chooser(name)->selection(); }
    QString shownLabel(const char* name) const { return chooser(name)->text(); }
};

// ---- Type labels ----------------------------------------------------------------------------------------

TEST_F(SelectedChannelReactionsTest, TheTypeLabelsNameTheGateAndCompressorTypes)
{
    show(kInput);
    const NamedParameter gateType = parameter("kInputGate", "kGateType");
    const NamedParameter compType = parameter("kInputComp", "kCompType");
    const struct {
        int type;
        const char* label;
    } gates[] = {{1, "DUCKING"}, {0, "GATE"}};
    for (const auto& c : gates) {
        consoleSets(gateType, kInput, c.type);
        // The label follows the console change only after its update arrives, so the check waits
        // instead of reading at once.
        EXPECT_TRUE(waitUntil([&] { return widget<QLabel>("sc_gate_type")->text() == QString::fromLatin1(c.label); }));
    }
    // Calling the handler directly with a type outside the known ones shows "WRONG" straight away.
    window->handle_gateTypeChange(5);
    EXPECT_EQ(widget<QLabel>("sc_gate_type")->text(), QStringLiteral("WRONG"));

    const struct {
        int type;
        const char* label;
        int gainTable;
    } comps[] = {{1, "EXPANDER", 90}, {2, "COMPANDER(H)", 91}, {3, "COMPANDER(S)", 91}, {0, "COMP", 90}};
    for (const auto& c : comps) {
        SCOPED_TRACE(c.type);
        consoleSets(compType, kInput, c.type);
        EXPECT_TRUE(waitUntil([&] { return widget<QLabel>("sc_comp_type")->text() == QString::fromLatin1(c.label); }));
        // The table id is compared by absolute value, so its sign does not matter.
        EXPECT_EQ(std::abs(widget<CDial>("comp_outgain")->tableId()), c.gainTable);
    }
    window->handle_compTypeChange(7);
    EXPECT_EQ(widget<QLabel>("sc_comp_type")->text(), QStringLiteral("WRONG"));
}

TEST_F(SelectedChannelReactionsTest, ABusShowsItsOwnCompressorType)
{
    const NamedParameter busType = parameter("kBusComp", "kCompType");
    // Bus index 1 of the bus compressor parameter is what channel kBus + 1 shows.
    consoleSets(busType, 1, 1);
    show(kBus + 1);
    EXPECT_EQ(widget<QLabel>("sc_comp_type")->text(), QStringLiteral("EXPANDER"));
}

// ---- Gate key-in chooser ---------------------------------------------------------------------------------

TEST_F(SelectedChannelReactionsTest, TheKeyInChooserShowsTheSourceInTheTableOfItsChannelsAndPairMode)
{
    const NamedParameter source = parameter("kInputGate", "kGateKeyIn");
    const NamedParameter keyChannel = parameter("kInputGate", "kGateKeyCh");
    const NamedParameter keyAux = parameter("kInputGate", "kGateKeyAUX");
    const NamedParameter pairMode = parameter("kScenePairMode", "kPairMode");
    const struct {
        int channel;
        int lowerPairMode;
        int upperPairMode;
        int source;
        int keyChannel;
        int keyAux;
        int table;
        int entry;
    } cases[] = {
        {5, 0, 0, 0, 0, 0, 1000, 0},  {5, 1, 0, 1, 4, 0, 1010, 5},   {60, 0, 1, 2, 0, 3, 1015, 16},
        {60, 1, 0, 1, 11, 0, 1005, 12}, {95, 0, 0, 2, 0, 11, 1007, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        consoleSets(pairMode, 0, c.lowerPairMode);
        consoleSets(pairMode, 1, c.upperPairMode);
        // Key channel and key AUX are written before the source, so each value is in place before
        // the source selects which one is shown.
        consoleSets(keyChannel, c.channel, c.keyChannel);
        consoleSets(keyAux, c.channel, c.keyAux);
        consoleSets(source, c.channel, c.source);
        show(c.channel);
        // Both the table and the entry must match at once, after the console changes and the
        // channel switch have been handled.
        EXPECT_TRUE(waitUntil([&] {
            return std::abs(chooser("popupMenu_2")->tableId()) == c.table && shownEntry("popupMenu_2") == c.entry;
        })) << "table " << chooser("popupMenu_2")->tableId() << " entry " << shownEntry("popupMenu_2");
    }
}

// Entries 1-12 pick a channel of the group, 13-24 an AUX; each choice is one undo step. An entry
// beyond the AUX entries writes nothing and leaves no undo step.
TEST_F(SelectedChannelReactionsTest, AKeyInEntryWritesSourceChannelAndAux)
{
    show(kInput);
    const NamedParameter source = parameter("kInputGate", "kGateKeyIn");
    const NamedParameter keyChannel = parameter("kInputGate", "kGateKeyCh");
    const NamedParameter keyAux = parameter("kInputGate", "kGateKeyAUX");
    const struct {
        int entry;
        bool writes;
        int source;
        int channel;
        int aux;
    } cases[] = {
        {13, true, 2, -1, 0}, {12, true, 1, 11, -1}, {1, true, 1, 0, -1},  {24, true, 2, -1, 11},
        {0, true, 0, -1, -1}, {25, false, 0, -1, -1}, {-1, true, 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each row starts from source 1, key channel 5 and key AUX 5, so a field the entry leaves
        // alone reads back as 5.
        consoleSets(source, kInput, 1);
        consoleSets(keyChannel, kInput, 5);
        consoleSets(keyAux, kInput, 5);
        // The undo list is emptied so the count afterwards is this entry's steps only.
        api->killUndo();
        window->handle_gateKeyInSelect(c.entry, chooser("popupMenu_2"));
        ASSERT_TRUE(cable.drain(*api));
        EXPECT_EQ(api->undoList().size(), c.writes ? 1 : 0);
        // Where nothing is written, the source keeps the preset 1.
        EXPECT_EQ(source.read(*api, kInput), c.writes ? c.source : 1);
        EXPECT_EQ(keyChannel.read(*api, kInput), c.channel >= 0 ? c.channel : 5);
        EXPECT_EQ(keyAux.read(*api, kInput), c.aux >= 0 ? c.aux : 5);
        if (c.writes) {
            // A row that leaves the source at 1 changes nothing, so the wait passes at once.
            EXPECT_TRUE(waitUntil([&] { return consoleReceived(source, kInput, c.source) || c.source == 1; }));
        }
    }
}

// ---- Insert-out chooser ------------------------------------------------------------------------------

TEST_F(SelectedChannelReactionsTest, TheInsertOutFeedsAtMostOneDestinationChosenHere)
{
    const NamedParameter slot = parameter("kSlotOutput", "kSlotOut1");
    const NamedParameter omni = parameter("kOmniOutput", "kOmniOut");
    const NamedParameter effect = parameter("kEffectInput", "kEffectIn1");
    // The third slot output and second effect input are reached by offsetting the parameter number
    // of the first one.
    const NamedParameter slotOutput3 = slot.withParameter(slot.parameter() + 2);
    const NamedParameter effectInput2 = effect.withParameter(effect.parameter() + 1);
    show(kInput);
    // Two destinations are patched to this channel at once, so the chooser must settle on one of
    // them.
    consoleSets(slotOutput3, 1, kInput + 31);
    consoleSets(omni, 3, kInput + 31);
    EXPECT_EQ(window->getInsertOutPatch(), -19);
    EXPECT_TRUE(waitUntil([&] { return shownLabel("popupMenu_2_3") == QStringLiteral("S2-3"); })) << "the first found";

    CPopup* insertOut = chooser("popupMenu_2_3");
    // Choosing FX1-2 clears both earlier patches and writes this channel to the second effect
    // input.
    insertOut->setSelection(112);
    EXPECT_EQ(insertOut->labelOfEntry(112), QStringLiteral("FX1-2"));
    EXPECT_EQ(slotOutput3.read(*api, 1), 0);
    EXPECT_EQ(omni.read(*api, 3), 0);
    EXPECT_EQ(effectInput2.read(*api, 0), kInput + 13);
    EXPECT_TRUE(waitUntil([&] { return consoleReceived(effectInput2, 0, kInput + 13); }));
    EXPECT_TRUE(waitUntil([&] { return consoleReceived(omni, 3, 0); }));
    EXPECT_TRUE(waitUntil([&] { return shownLabel("popupMenu_2_3") == QStringLiteral("FX1-2"); }));

    // Choosing entry 1 moves the patch to the first slot output and clears the effect input.
    insertOut->setSelection(1);
    EXPECT_EQ(slot.read(*api, 0), kInput + 31);
    EXPECT_EQ(effectInput2.read(*api, 0), 0);
    EXPECT_EQ(window->getInsertOutPatch(), 1);

    // A patch set on the console from outside is also cleared when NONE (entry 0) is chosen.
    consoleSets(omni, 7, kInput + 31);
    insertOut->setSelection(0);
    EXPECT_EQ(slot.read(*api, 0), 0);
    EXPECT_EQ(omni.read(*api, 7), 0);
    EXPECT_EQ(window->getInsertOutPatch(), 0);
    EXPECT_TRUE(waitUntil([&] { return shownLabel("popupMenu_2_3") == QStringLiteral("NONE"); }));
}

// What another channel patched stays; a destination the chosen one replaces is taken over.
TEST_F(SelectedChannelReactionsTest, ChoosingADestinationLeavesOtherChannelsPatches)
{
    const NamedParameter omni = parameter("kOmniOutput", "kOmniOut");
    show(kInput);
    // Omni outputs 0 and 1 start patched to channels 40 and 41.
    consoleSets(omni, 0, 40 + 31);
    consoleSets(omni, 1, 41 + 31);
    // Entry 97 puts this channel on omni output 0, taking it over from channel 40.
    chooser("popupMenu_2_3")->setSelection(97);
    EXPECT_EQ(omni.read(*api, 0), kInput + 31);
    EXPECT_EQ(omni.read(*api, 1), 41 + 31);
    // Clearing this channel's choice still leaves channel 41 on omni output 1.
    chooser("popupMenu_2_3")->setSelection(0);
    EXPECT_EQ(omni.read(*api, 1), 41 + 31);
}

// ---- Order cover, ON button, channel chooser table -------------------------------------------------------

TEST_F(SelectedChannelReactionsTest, TheOrderChooserIsCoveredUnlessCompressorAndInsertShareAPosition)
{
    const NamedParameter comp = parameter("kInputComp", "kCompLocComp");
    const NamedParameter insert = parameter("kInputInsert", "kInsertLocInsert");
    show(kInput);
    // Compressor and insert at the same position: the order applies and its cover stays hidden.
    consoleSets(comp, kInput, 1);
    consoleSets(insert, kInput, 1);
    window->updateOrderPopup();
    EXPECT_TRUE(widget("order_disable")->isHidden());
    consoleSets(insert, kInput, 2);
    // The emitted selection change makes the window check the positions again, which now differ,
    // so the cover shows.
    emit chooser("popupMenu_2_5")->selectionChanged(2);
    EXPECT_FALSE(widget("order_disable")->isHidden());

    const NamedParameter busComp = parameter("kBusComp", "kCompLocComp");
    const NamedParameter busInsert = parameter("kBusInsert", "kInsertLocInsert");
    consoleSets(busComp, 2, 1);
    consoleSets(busInsert, 2, 1);
    // A bus with matching positions hides the cover on show().
    show(kBus + 2);
    EXPECT_TRUE(widget("order_disable")->isHidden());
}

// While the order does not apply, nothing of the order chooser under the cover shows: the cover looks
// the same whichever order the chooser holds, and as if the chooser were not there at all.
TEST_F(SelectedChannelReactionsTest, TheOrderCoverHidesTheWholeOrderChooser)
{
    const NamedParameter order = parameter("kInputInsert", "kInsertLocInsertFirst");
    // Compressor at 1 and insert at 2 make the order not apply, so the cover is shown over the
    // chooser.
    consoleSets(parameter("kInputComp", "kCompLocComp"), kInput, 1);
    consoleSets(parameter("kInputInsert", "kInsertLocInsert"), kInput, 2);
    consoleSets(order, kInput, 0);
    show(kInput);
    window->show();
    QWidget* cover = widget("order_disable");
    CPopup* orderChooser = chooser("popupMenu_2_2_2");
    ASSERT_TRUE(cover->isVisible());
    ASSERT_TRUE(orderChooser->isVisible());
    ASSERT_TRUE(cover->geometry().contains(orderChooser->geometry())) << "the cover lies over the whole chooser";
    // The cover's area in window coordinates, so only the cover is grabbed.
    const QRect area(cover->mapTo(window.get(), QPoint(0, 0)), cover->size());
    const auto coverPicture = [&] {
        QApplication::processEvents();
        // Converting to RGB32 makes each grab comparable pixel by pixel whatever format grab()
        // returns.
        return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_TRUE(waitUntil([&] { return shownLabel("popupMenu_2_2_2") == QStringLiteral("ins-comp"); }));
    const QImage overInsertFirst = coverPicture();
    // Counts the pixels of a grab that differ from the picture taken over "ins-comp".
    const auto changedPixels = [&](const QImage& shown) {
        int changed = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                changed += shown.pixel(x, y) != overInsertFirst.pixel(x, y) ? 1 : 0;
        }
        return changed;
    };

    consoleSets(order, kInput, 1);
    ASSERT_TRUE(waitUntil([&] { return shownLabel("popupMenu_2_2_2") == QStringLiteral("comp-ins"); }));
    EXPECT_EQ(changedPixels(coverPicture()), 0) << "over comp-ins";

    // Hiding the chooser must not change the picture either, so nothing of it shows through the
    // cover.
    orderChooser->hide();
    EXPECT_EQ(changedPixels(coverPicture()), 0) << "without the chooser";
}

TEST_F(SelectedChannelReactionsTest, UnderSoloTheOnButtonGoesGreyForChannelsThatAreNotHeard)
{
    const NamedParameter status = parameter("kSetupSolo", "kSoloStatus");
    const NamedParameter mode = parameter("kBackupSolo", "kSoloInOutGlobal");
    const NamedParameter soloed = parameter("kSetupSoloChOn", "kSoloChTotalOn");
    const NamedParameter safe = parameter("kSetupSoloChOn", "kSoloChSafe");
    const NamedParameter inputOn = parameter("kInputChannelDSPOn", "kChannelOn");
    const NamedParameter busOn = parameter("kBusChannelDSPOn", "kChannelOn");
    show(kInput);
    const struct {
        int status;
        int mode;
        int soloed;
        int safe;
        int on;
        bool grey;
    } cases[] = {
        {1, 0, 0, 0, 1, true},  {1, 3, 0, 0, 1, true},   {1, 2, 0, 0, 1, false}, {1, 0, 1, 0, 1, false},
        {1, 3, 0, 1, 1, false}, {0, 0, 0, 0, 1, false},  {0, 0, 0, 0, 0, true},  {1, 2, 1, 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << c.mode << c.soloed << c.safe << c.on);
        consoleSets(status, 0, c.status);
        consoleSets(mode, 0, c.mode);
        consoleSets(soloed, kInput, c.soloed);
        consoleSets(safe, kInput, c.safe);
        consoleSets(inputOn, kInput, c.on);
        // The grey and normal ON buttons swap: exactly one of the two is shown.
        EXPECT_TRUE(waitUntil([&] { return widget("onButton_Gray")->isHidden() == !c.grey; }));
        EXPECT_EQ(widget("onButton")->isHidden(), c.grey);
    }
    // An output is grey only while it is off, whatever the solo.
    consoleSets(status, 0, 1);
    // The bus is switched on before show(), so it starts normal even with solo on.
    consoleSets(busOn, 0, 1);
    show(kBus);
    EXPECT_TRUE(widget("onButton_Gray")->isHidden());
    consoleSets(busOn, 0, 0);
    EXPECT_TRUE(waitUntil([&] { return !widget("onButton_Gray")->isHidden(); }));
    EXPECT_TRUE(widget("onButton")->isHidden());
}

TEST_F(SelectedChannelReactionsTest, ThePairModesChooseTheChannelChoosersTable)
{
    const NamedParameter pairMode = parameter("kScenePairMode", "kPairMode");
    show(kInput);
    const struct {
        int lower;
        int upper;
        int table;
    } cases[] = {{0, 0, 50}, {1, 0, 51}, {0, 1, 52}, {1, 1, 53}};
    for (const auto& c : cases) {
        consoleSets(pairMode, 0, c.lower);
        consoleSets(pairMode, 1, c.upper);
        // The handler is called directly; the selection must stay on the current input channel
        // whichever table is chosen.
        window->handle_pairModeChanged();
        EXPECT_EQ(std::abs(chooser("cPopup7")->tableId()), c.table) << c.lower << c.upper;
        EXPECT_EQ(shownEntry("cPopup7"), kInput);
    }
}

// ---- Channel name ------------------------------------------------------------------------------------

class SelectedChannelNameTest : public SelectedChannelReactionsTest {
protected:
    // Reads 16 consecutive name parameters, takes the low byte of each as a Latin-1 character and
    // trims the padding; "Kick In" comes back from 7 letters and 9 spaces.
    QString storedLongName(int channel) const
    {
        const NamedParameter first = parameter("kInputChannelName", "kChannelNameLong1");
        QString name;
        for (int i = 0; i < 16; ++i)
            name.append(QChar(first.withParameter(first.parameter() + i).read(*api, channel) & 0xFF));
        return name.trimmed();
    }
    // Pads the name with spaces to 16 characters and writes one character per name parameter; only
    // the first 16 characters of a longer name are written.
    void storeLongName(int channel, const QString& name)
    {
        const NamedParameter first = parameter("kInputChannelName", "kChannelNameLong1");
        const QString padded = name.leftJustified(16, QLatin1Char(' '));
        for (int i = 0; i < 16; ++i)
            consoleSets(first.withParameter(first.parameter() + i), channel, padded.at(i).toLatin1());
    }
    CNameEditor* editor() const { return widget<CNameEditor>("customname_display"); }
};

TEST_F(SelectedChannelNameTest, TheEditorShowsTheLongNameAndStoresAnEditOnReturn)
{
    show(kInput);
    storeLongName(kInput, QStringLiteral("Kick In"));
    EXPECT_TRUE(waitUntil([&] { return editor()->text() == QStringLiteral("Kick In"); }));

    window->show();
    editor()->setFocus();
    editor()->selectAll();
    // The new text replaces the selected old name before Return stores it.
    QTest::keyClicks(editor(), QStringLiteral("Snare"));
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(storedLongName(kInput), QStringLiteral("Snare"));
    EXPECT_FALSE(editor()->hasFocus());
}

TEST_F(SelectedChannelNameTest, EscapeRestoresTheStoredName)
{
    show(kInput);
    storeLongName(kInput, QStringLiteral("Bass DI"));
    EXPECT_TRUE(waitUntil([&] { return editor()->text() == QStringLiteral("Bass DI"); }));
    window->show();
    editor()->setFocus();
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("Guitar"));
    // Escape discards the typed text, so the editor shows the stored name again and nothing is
    // written.
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(editor()->text(), QStringLiteral("Bass DI"));
    EXPECT_EQ(storedLongName(kInput), QStringLiteral("Bass DI"));
}

// ---- Undo ------------------------------------------------------------------------------------------------

// Pressing a group key records the group before the change, so the change is one undo step.
TEST_F(SelectedChannelReactionsTest, AGroupKeyRecordsItsGroupAsOneUndoStep)
{
    const struct {
        int channel;
        const char* key;
    } cases[] = {{kInput, "radioA"}, {kInput, "radioM"}, {kBus, "radioR"}, {kBus, "radioX"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        show(c.channel);
        const auto steps = api->undoList().size();
        // Pressing emits the signal directly; the group before the change becomes exactly one undo
        // step.
        emit widget<COnOffButton>(c.key)->pressed();
        EXPECT_EQ(api->undoList().size(), steps + 1);
    }
}

TEST_F(SelectedChannelReactionsTest, ChangingALinkClearsTheUndoHistory)
{
    show(kInput);
    emit widget<COnOffButton>("radioA")->pressed();
    ASSERT_FALSE(api->undoList().isEmpty());
    // A step is recorded first, so an empty list afterwards proves the link change cleared it.
    emit widget<COnOffButton>("linkOnOffButton_2")->clicked();
    EXPECT_TRUE(api->undoList().isEmpty());
}

TEST_F(SelectedChannelReactionsTest, NothingReactsBeforeTheMemoryApi)
{
    // This window never receives a memory api; each handler call must return without acting.
    SelectedChannel unset;
    unset.handle_gateKeyInChange(0);
    unset.handle_gateKeyInSelect(3, nullptr);
    unset.handle_InsertOutChange(0);
    unset.handle_InsertOutSelect(3, nullptr);
    unset.handle_soloStatusChanged();
    unset.updateOrderPopup();
    unset.handle_auxSendObjChanged(0);
    unset.pushUndo_InFaderGrp();
    unset.doPairing(3);
    unset.doLibrary();
    // With no api there is no insert-out patch to report (0) and none to clear (false).
    EXPECT_EQ(unset.getInsertOutPatch(), 0);
    EXPECT_FALSE(unset.clearInsertOutPatch());
}

} // namespace
