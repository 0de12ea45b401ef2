/*
 * Checks a freshly built genericEditor form with no unit opened. It covers whether every row of
 * the form's property table found its widget, which panels start shown or hidden, the fixed window
 * size, where each dial group sits and what its dial is named, the address each control carries,
 * the name edit's limits, and how the unit selector and meter switches change visibility. Each
 * test gets a new editor from the fixture and only reads or pokes the form directly.
 */
#include "effects/generic/generic_editor.h"

#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dials/dial.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

class GenericFormTest : public ::testing::Test {
protected:
    genericEditor editor;

    // Looks a widget up by object name and reports whether it is hidden. The result is
    // dereferenced directly, so the name must exist in the form.
    bool hidden(const char* name) const { return editor.formWidget(QString::fromLatin1(name))->isHidden(); }
};

TEST_F(GenericFormTest, EveryTableRowReachesItsWidget)
{
    // An empty refused list means every table row was applied to a widget. On failure the refused
    // names are printed joined by spaces.
    EXPECT_TRUE(editor.refusedProperties().isEmpty()) << editor.refusedProperties().join(u' ').toStdString();
    EXPECT_EQ(editor.objectName(), QStringLiteral("genericEditor"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Effect Editor"));
}

TEST_F(GenericFormTest, AFreshEditorShowsTheSharedPartsAndHidesTheSpecialGroups)
{
    for (const char* name : {"radioButtonGroup", "radioButtonGroupPervo", "leftDialBank", "rightDialBank", "mix_bypass",
                             "largeMeter", "smallMeter", "radioInOutMeterGroup", "libraryGroup"}) {
        EXPECT_FALSE(hidden(name)) << name;
    }
    for (const char* name : {"plyRecGroup", "triggerGroup", "soloGroup", "GR", "tempoGroup", "GR_51", "rev51Group",
                             "NEXOR5Group", "FRotGroup"}) {
        EXPECT_TRUE(hidden(name)) << name;
    }
    // Dial groups are numbered from 1, so the loop runs up to kDialGroups inclusive. Every group's
    // name label starts with the text PARAMETER.
    for (int number = 1; number <= genericEditor::kDialGroups; ++number) {
        EXPECT_EQ(editor.formWidget<QLabel>(QStringLiteral("textLabel_%1").arg(number))->text(), QStringLiteral("PARAMETER"));
    }
    // The two meter panels share a place; the eight-meter panel, made later, lies on top.
    const QObjectList& children = editor.children();
    // Later children of one parent are painted above earlier ones, so the larger child index puts
    // largeMeter on top of smallMeter.
    EXPECT_GT(children.indexOf(editor.formWidget(QStringLiteral("largeMeter"))),
              children.indexOf(editor.formWidget(QStringLiteral("smallMeter"))));
    // With no unit opened there is no memory access, no valid unit id and no freeze progress.
    EXPECT_EQ(editor.memoryAPI(), nullptr);
    EXPECT_FALSE(editor.effectUnitId().isValid());
    EXPECT_EQ(editor.freezeProgressTotal(), 0);
}

TEST_F(GenericFormTest, TheWindowHasOneFixedSize)
{
    EXPECT_EQ(editor.minimumSize(), QSize(802, 452));
    EXPECT_EQ(editor.maximumSize(), QSize(802, 452));
    EXPECT_EQ(editor.size(), QSize(802, 452));
    EXPECT_TRUE(editor.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(GenericFormTest, DialGroupsFollowTheirNamingAndPlacingRule)
{
    struct Case {
        int group;
        const char* bank;
        QPoint place;
        const char* dial;
    };
    // Each bank lays out its groups four to a row, starting at (11, 11), with a 52-pixel column
    // step and an 81-pixel row step. Group 6 is the second of the second row: (11 + 52, 11 + 81) =
    // (63, 92). Group 27 is the eleventh of the right bank, third column of the third row: (115,
    // 173). Right-bank dial names are the left-bank names with "_2" appended, so group 17 is
    // cDial1_2.
    const Case cases[] = {
        {1, "leftDialBank", {11, 11}, "cDial1"},
        {2, "leftDialBank", {63, 11}, "cDial1_3"},
        {3, "leftDialBank", {115, 11}, "cDial1_5"},
        {6, "leftDialBank", {63, 92}, "cDial1_8"},
        {16, "leftDialBank", {167, 254}, "cDial1_18"},
        {17, "rightDialBank", {11, 11}, "cDial1_2"},
        {18, "rightDialBank", {63, 11}, "cDial1_3_2"},
        {19, "rightDialBank", {115, 11}, "cDial1_5_2"},
        {27, "rightDialBank", {115, 173}, "cDial1_13_2"},
        {32, "rightDialBank", {167, 254}, "cDial1_18_2"},
    };
    for (const Case& c : cases) {
        QFrame* group = editor.dialGroup(c.group);
        ASSERT_NE(group, nullptr) << c.group;
        EXPECT_EQ(group->parentWidget()->objectName(), QString::fromLatin1(c.bank)) << c.group;
        EXPECT_EQ(group->geometry(), QRect(c.place, QSize(46, 75))) << c.group;
        ASSERT_NE(editor.groupDial(c.group), nullptr);
        EXPECT_EQ(editor.groupDial(c.group)->objectName(), QString::fromLatin1(c.dial)) << c.group;
        // dialName is static, so the naming rule can be checked without an instance, and it must
        // match the widget's actual name.
        EXPECT_EQ(genericEditor::dialName(c.group), QString::fromLatin1(c.dial));
        // The dial sits at the same place, offset 4 by 32, inside every group.
        EXPECT_EQ(editor.groupDial(c.group)->geometry(), QRect(4, 32, 37, 37)) << c.group;
        // A bare form gives its dials no address; the failure message states that one is bound
        // only by a build.
        EXPECT_TRUE(editor.groupDial(c.group)->namedAddress().isEmpty()) << "bound only by a build";
    }
}

TEST_F(GenericFormTest, ControlsCarryTheirFormAddresses)
{
    struct Case {
        const char* name;
        const char* address;
    };
    const Case cases[] = {
        {"effect_1", "00kBackupKeySelect/kKeySelectEffUnit"},
        {"prv_effect_4", "00kBackupKeySelect/kKeySelectEffUnit"},
        {"FxOutMeter", "FEkBackupEffect/kEffectMeterPos"},
        {"effect_large_meter_8", "FEkMeterEffectRaw/kMeterOut8"},
        {"effect_GR51_meter_3", "FEkMeterEffectRaw/kMeterGR3"},
        {"lfeRadio", "FEkBackupEffect/kEffectGRSelect"},
        {"erSurround", "FEkEffect/kEffectParam13"},
        {"recordButton", "FEkBackupEffect/kEffectRecFlag"},
        {"highToggle", "FEkEffect/kEffectParam32"},
        {"mixBalanceDial", "00kEffect/kEffectMix"},
        {"bypassButton", "FEkEffect/kEffectBypass"},
        {"tempoMIDIClockButton", "FEkBackupEffect/kEffectMidiClkFlag"},
        {"DriveButton", "FEkEffect/kEffectParam27"},
        {"CleanButton_2", "FEkEffect/kEffectParam30"},
    };
    for (const Case& c : cases) {
        QWidget* widget = editor.formWidget(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        // Addresses are read through the dynamic namedAddress property, so the loop needs no
        // widget-specific type.
        EXPECT_EQ(widget->property("namedAddress").toString(), QString::fromLatin1(c.address)) << c.name;
    }
    // onValue differs per control: DriveButton holds 1 while the effect_6 selector holds 5.
    EXPECT_EQ(editor.formWidget(QStringLiteral("DriveButton"))->property("onValue").toInt(), 1);
    EXPECT_EQ(editor.formWidget(QStringLiteral("effect_6"))->property("onValue").toInt(), 5);
}

TEST_F(GenericFormTest, TheNameEditTakesSixteenCharactersOfTheConsoleSet)
{
    auto* edit = editor.formWidget<CNameEditor>(QStringLiteral("effectNameEdit"));
    ASSERT_NE(edit, nullptr);
    // The edit also has both drops and dragging turned off.
    EXPECT_EQ(edit->maxLength(), 16);
    EXPECT_FALSE(edit->acceptDrops());
    EXPECT_FALSE(edit->dragEnabled());
}

TEST_F(GenericFormTest, SelectorSwitchesShowOneUnitGroup)
{
    // setPervo and setCalvan each leave exactly one of the two unit selector groups visible.
    editor.setPervo();
    EXPECT_TRUE(hidden("radioButtonGroup"));
    EXPECT_FALSE(hidden("radioButtonGroupPervo"));
    editor.setCalvan();
    EXPECT_FALSE(hidden("radioButtonGroup"));
    EXPECT_TRUE(hidden("radioButtonGroupPervo"));
    // updateMeter hides the small meter for 0. Both 1 and 5 leave it shown.
    editor.updateMeter(0);
    EXPECT_TRUE(hidden("smallMeter"));
    editor.updateMeter(1);
    EXPECT_FALSE(hidden("smallMeter"));
    editor.updateMeter(5);
    EXPECT_FALSE(hidden("smallMeter"));
}

} // namespace
