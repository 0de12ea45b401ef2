/*
 * Drives the System Setup dialog through a memory API whose MIDI link and port lists are fakes.
 * The tests check how port texts become chooser items, how chosen ports, the device id and the
 * switches reach the editor settings and the link, and how running the dialog with OK or Cancel
 * commits or discards edits. The fixture builds the API, gives it the fake link and calls
 * postInitialize in its constructor; each test then calls load with its accessor before reading
 * the widgets, and apply to commit what the widgets hold. SetupPortList is also tested on its own
 * for name extraction and ordering.
 */
#include "setup_fixture.h"

#include "link/memapi/editor_settings.h"
#include "windows/library_setup/setup/setup_port_list.h"
#include "windows/library_setup/setup/system_setup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

using namespace SetupTest;

namespace {

// Collects every item text of a combo box in order, so a whole chooser can be compared with one
// QStringList.
QStringList items(const QComboBox& chooser)
{
    QStringList texts;
    for (int i = 0; i < chooser.count(); ++i)
        texts << chooser.itemText(i);
    return texts;
}

class SystemSetupTest : public ::testing::Test {
protected:
    SystemSetupTest()
    {
        // The link goes to the API before postInitialize, so the dialog sees it from the start;
        // the test keeps the raw pointer to read back what apply selected.
        link = new FakeLink;
        api.setMidiOutput(link);
        dialog.postInitialize(api);
    }

    TEditorSettings& settings() { return api.settings(); }

    // Members are destroyed in reverse order, so the dialog goes before the accessor and the API
    // it was initialised with.
    SetupMemAPI api;
    FakeLink* link = nullptr;
    FakeAccessor accessor;
    SystemSetup dialog;
};

} // namespace

// ---- Port lists -----------------------------------------------------------------------------------

TEST(SetupPortListTest, NamesAreTheSecondPieceOfThePortText)
{
    // The expected name is the second non-empty piece between semicolons: ';;' acts as one
    // separator, and ';Name' has only one non-empty piece, so its name is empty, as are texts with
    // no second piece at all.
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"3;Port name", "Port name"},
        {"3;;Port name", "Port name"},
        {"3;A;B", "A"},
        {"3", ""},
        {"", ""},
        {";Name", ""},
        {"12;In <[Inp]>", "In <[Inp]>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetupPortList::nameFromPortText(QString::fromLatin1(c.text)), QString::fromLatin1(c.name)) << c.text;
}

TEST(SetupPortListTest, SortsByThePortTextCharacterByCharacter)
{
    FakeAccessor accessor;
    // Sorting compares the whole port text as a string, so '10;Ten' comes before '1;One' because
    // '0' sorts below ';', and '2;Two' comes last; numeric order would give One, Two, Ten.
    accessor.inputs = {{uuid(1), "2;Two"}, {uuid(2), "10;Ten"}, {uuid(3), "1;One"}};
    SetupPortList list;
    list.build(&accessor, false);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.records()[0].name, "Ten");
    EXPECT_EQ(list.records()[1].name, "One");
    EXPECT_EQ(list.records()[2].name, "Two");
    // The uuid travels with its record, so the sort reorders whole records, not just names.
    EXPECT_EQ(list.records()[0].uuid, uuid(2));

    // A list that holds records is not built again; no accessor builds nothing.
    accessor.inputs.clear();
    // The second build sees an empty accessor yet the list keeps its three records.
    list.build(&accessor, false);
    EXPECT_EQ(list.count(), 3);
    SetupPortList none;
    none.build(nullptr, false);
    EXPECT_TRUE(none.isEmpty());
}

// ---- Choosers -------------------------------------------------------------------------------------

TEST_F(SystemSetupTest, ChoosersListThePortsWithoutTheirMarkersAndSelectTheCurrentOnes)
{
    // The marker '<[Inp]>' is removed but the space before it stays, so 'Desk In <[Inp]>' shows as
    // 'Desk In '; the output 'Desk Out<[Out]>' has no such space.
    accessor.inputs = {{uuid(1), "1;Desk In <[Inp]>"}, {uuid(2), "2;Spare In"}};
    accessor.outputs = {{uuid(3), "1;Desk Out<[Out]>"}};
    link->input = uuid(2);
    link->output = uuid(3);
    dialog.load(&accessor);
    EXPECT_EQ(items(*dialog.combobox_inp_item), (QStringList{"Not Assigned", "Desk In ", "Spare In"}));
    // Index 2, because item 0 is 'Not Assigned' and the link's current input uuid(2) is the second
    // port.
    EXPECT_EQ(dialog.combobox_inp_item->currentIndex(), 2);
    EXPECT_EQ(items(*dialog.combobox_iout_tem), (QStringList{"Not Assigned", "Desk Out"}));
    // The output chooser holds a single port after 'Not Assigned', so the link's uuid(3) is item
    // 1.
    EXPECT_EQ(dialog.combobox_iout_tem->currentIndex(), 1);
}

TEST_F(SystemSetupTest, ChoosingAPortStoresItsIdAndItsNameAsTheHostGaveIt)
{
    accessor.inputs = {{uuid(1), "1;Desk In <[Inp]>"}};
    accessor.outputs = {{uuid(3), "1;Desk Out"}};
    dialog.load(&accessor);
    dialog.combobox_inp_item->setCurrentIndex(1);
    dialog.combobox_iout_tem->setCurrentIndex(1);
    // apply writes the settings and also passes both chosen ports to the link.
    dialog.apply();
    EXPECT_EQ(settings().value(TEditorSettings::MidiInPortId).toString(), uuid(1).toString());
    // The stored name is the full name piece with its marker, not the trimmed text the chooser
    // shows.
    EXPECT_EQ(settings().value(TEditorSettings::MidiInPortName).toString(), "Desk In <[Inp]>");
    EXPECT_EQ(settings().value(TEditorSettings::MidiOutPortId).toString(), uuid(3).toString());
    EXPECT_EQ(settings().value(TEditorSettings::MidiOutPortName).toString(), "Desk Out");
    EXPECT_EQ(link->input, uuid(1));
    EXPECT_EQ(link->output, uuid(3));
}

// Without a selection in the link the stored ports count; a port the host no longer lists stays
// visible under "N/A - " and stays chosen.
TEST_F(SystemSetupTest, AnUnpluggedConfiguredPortIsKeptOnOk)
{
    const QUuid gone = uuid(7);
    const QUuid goneOut = uuid(8);
    settings().setValue(TEditorSettings::MidiInPortId, gone.toString());
    settings().setValue(TEditorSettings::MidiInPortName, "Old In");
    settings().setValue(TEditorSettings::MidiOutPortId, goneOut.toString());
    accessor.inputs = {{uuid(1), "1;Desk In"}};
    dialog.load(&accessor);
    // The stored input name follows 'N/A - '; the output has no stored name, so its id string is
    // shown after the prefix instead.
    EXPECT_EQ(dialog.combobox_inp_item->currentText(), "N/A - Old In");
    EXPECT_EQ(dialog.combobox_iout_tem->currentText(), "N/A - " + goneOut.toString());
    dialog.apply();
    EXPECT_EQ(settings().value(TEditorSettings::MidiInPortId).toString(), gone.toString());
    EXPECT_EQ(settings().value(TEditorSettings::MidiInPortName).toString(), "Old In");
    EXPECT_EQ(settings().value(TEditorSettings::MidiOutPortId).toString(), goneOut.toString());
    // The output name stays empty because no name was ever stored for that port.
    EXPECT_EQ(settings().value(TEditorSettings::MidiOutPortName).toString(), "");
    // apply also hands the missing ports to the link, although the link had no selection before.
    EXPECT_EQ(link->input, gone);
    EXPECT_EQ(link->output, goneOut);
}

TEST_F(SystemSetupTest, NotAssignedStoresTheNullIdAndReleasesThePort)
{
    accessor.inputs = {{uuid(1), "1;Desk In"}};
    link->input = uuid(1);
    settings().setValue(TEditorSettings::MidiInPortName, "Desk In");
    dialog.load(&accessor);
    dialog.combobox_inp_item->setCurrentIndex(0);
    dialog.apply();
    // Item 0 stores the string form of the null QUuid rather than an empty value, and clears the
    // stored name.
    EXPECT_EQ(settings().value(TEditorSettings::MidiInPortId).toString(), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(settings().value(TEditorSettings::MidiInPortName).toString(), "");
    EXPECT_TRUE(link->input.isNull());
    // Exactly one selectPorts call: apply passes the null id to the link once.
    EXPECT_EQ(link->selections, 1);
}

// A port whose text has no name piece, or whose name is only the marker, gets its own item; every
// item after it still saves its own port.
TEST_F(SystemSetupTest, EveryItemSavesItsOwnPortWhateverTheNamesBefore)
{
    // The first two ports have names that strip to nothing, yet each must still get its own item,
    // so the chooser holds 'Not Assigned' plus four.
    accessor.inputs = {{uuid(1), "1"}, {uuid(2), "2;<[Inp]>"}, {uuid(3), "3;Third"}, {uuid(4), "4;Fourth"}};
    dialog.load(&accessor);
    ASSERT_EQ(dialog.combobox_inp_item->count(), 5);
    const struct {
        int item;
        QUuid port;
        const char* name;
    } cases[] = {{1, uuid(1), ""}, {2, uuid(2), "<[Inp]>"}, {3, uuid(3), "Third"}, {4, uuid(4), "Fourth"}};
    // Each item is chosen and applied in turn, so an item list shifted by a dropped entry would
    // save a neighbour's id.
    for (const auto& c : cases) {
        dialog.combobox_inp_item->setCurrentIndex(c.item);
        dialog.apply();
        EXPECT_EQ(settings().value(TEditorSettings::MidiInPortId).toString(), c.port.toString()) << c.item;
        // The stored name is the raw name piece: empty for uuid(1) and '<[Inp]>' for uuid(2).
        EXPECT_EQ(settings().value(TEditorSettings::MidiInPortName).toString(), c.name) << c.item;
    }
    EXPECT_EQ(dialog.combobox_inp_item->itemText(3), "Third");
    EXPECT_FALSE(dialog.combobox_inp_item->itemText(1).isEmpty());
}

TEST_F(SystemSetupTest, WithoutPortsOnlyNotAssignedIsOffered)
{
    // A null accessor leaves only the fixed first item in each chooser.
    dialog.load(nullptr);
    EXPECT_EQ(items(*dialog.combobox_inp_item), QStringList{"Not Assigned"});
    EXPECT_EQ(items(*dialog.combobox_iout_tem), QStringList{"Not Assigned"});
}

// ---- Settings -------------------------------------------------------------------------------------

TEST_F(SystemSetupTest, DeviceIdAndSwitchesFollowTheSettingsBothWays)
{
    // Device id 3 selects the fourth radio button, whose label reads 4: ids count from zero,
    // labels from one.
    settings().setValue(TEditorSettings::DeviceId, 3);
    const struct {
        // A pointer to member lets one table pair each check box with the numeric settings key it
        // edits.
        QCheckBox* SystemSetup::*box;
        int key;
    } rows[] = {
        {&SystemSetup::cs_pc2console, 2},      {&SystemSetup::cs_console2pc, 3},
        {&SystemSetup::ls_pc2console, 4},      {&SystemSetup::ls_console2pc, 5},
        {&SystemSetup::confirmation_patch, 6}, {&SystemSetup::confirmation_store, 7},
        {&SystemSetup::confirmation_recall, 8}, {&SystemSetup::window_control_from_console, 11},
    };
    // Alternate on and off, so that a box wired to its neighbour's setting shows.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        settings().setValue(rows[i].key, static_cast<int>(i % 2));
    // Odd rows were stored as 1, so their boxes must load checked and even rows unchecked.
    dialog.load(&accessor);
    EXPECT_TRUE(dialog.radio[3]->isChecked());
    EXPECT_EQ(dialog.radio[3]->text(), "4");
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ((dialog.*rows[i].box)->isChecked(), i % 2 == 1) << rows[i].key;

    // Every box is then toggled, so each stored value must come out opposite to what was loaded;
    // for example row 0 loaded 0 and must store 1.
    dialog.radio[7]->setChecked(true);
    for (const auto& row : rows)
        (dialog.*row.box)->toggle();
    dialog.apply();
    EXPECT_EQ(settings().value(TEditorSettings::DeviceId).toInt(), 7);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const QVariant stored = settings().value(rows[i].key);
        // The switches must be stored as ints, not bools.
        EXPECT_EQ(stored.typeId(), QMetaType::Int) << rows[i].key;
        EXPECT_EQ(stored.toInt(), i % 2 == 1 ? 0 : 1) << rows[i].key;
    }
}

TEST_F(SystemSetupTest, LevelMeterSwitchesTheMetering)
{
    // Metering starts off, so a true value after apply shows that apply switched it on.
    api.setMeteringEnabled(false);
    dialog.load(&accessor);
    EXPECT_FALSE(dialog.level_meter->isChecked());
    dialog.level_meter->setChecked(true);
    dialog.apply();
    EXPECT_TRUE(api.meteringEnabled());
}

// ---- Running --------------------------------------------------------------------------------------

TEST_F(SystemSetupTest, OkRunWritesCancelRunChangesNothing)
{
    accessor.inputs = {{uuid(1), "1;Desk In"}};
    settings().setValue(TEditorSettings::DeviceId, 2);
    settings().setValue(TEditorSettings::StoreConfirmation, 0);

    // The single shot fires once execute's modal loop runs, so these edits are made inside the
    // open dialog.
    QTimer::singleShot(0, &dialog, [this] {
        dialog.radio[5]->setChecked(true);
        dialog.confirmation_store->setChecked(true);
        dialog.level_meter->toggle();
        dialog.combobox_inp_item->setCurrentIndex(1);
        dialog.buttonCancel->click();
    });
    // Metering is read before the run, since the timer callback toggles the level meter box.
    const bool metering = api.meteringEnabled();
    dialog.execute(&accessor);
    EXPECT_EQ(settings().value(TEditorSettings::DeviceId).toInt(), 2);
    EXPECT_EQ(settings().value(TEditorSettings::StoreConfirmation).toInt(), 0);
    EXPECT_EQ(api.meteringEnabled(), metering);
    // After Cancel no port id has been written at all, and selectPorts was never called.
    EXPECT_FALSE(settings().contains(TEditorSettings::MidiInPortId));
    EXPECT_EQ(link->selections, 0);

    // The second run only changes the device id and presses OK, which commits it and selects ports
    // once.
    QTimer::singleShot(0, &dialog, [this] {
        dialog.radio[5]->setChecked(true);
        dialog.buttonOk->click();
    });
    dialog.execute(&accessor);
    EXPECT_EQ(settings().value(TEditorSettings::DeviceId).toInt(), 5);
    EXPECT_EQ(link->selections, 1);
}

// No postInitialize here: with no memory API, execute leaves the input chooser empty and the
// dialog not visible.
TEST(SystemSetupRunTest, WithoutTheMemoryApiItOnlyCloses)
{
    SystemSetup dialog;
    FakeAccessor accessor;
    accessor.inputs = {{uuid(1), "1;Desk In"}};
    dialog.execute(&accessor);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.combobox_inp_item->count(), 0);
}

TEST_F(SystemSetupTest, HelpAsksForTheHelpDocument)
{
    // The spy counts helpRequested emissions caused by the Help button.
    QSignalSpy help(&dialog, &SystemSetup::helpRequested);
    dialog.buttonHelp->click();
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(dialog.windowTitle(), "System Setup");
    EXPECT_EQ(dialog.objectName(), "SystemSetup");
    // OK is the default button, so Enter in the dialog presses it.
    EXPECT_TRUE(dialog.buttonOk->isDefault());
}
