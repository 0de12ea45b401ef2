/*
 * Checks that the generic effect editor builds its form to match the loaded effect type: which
 * slot groups and fixed panels show, and which address, value-text table, channel and companion
 * parameter each dial binds. It also covers an effect that stops running, a slave editor fixed to
 * one unit, and an editor that follows the console. The fixture runs without the console cable, so
 * a type only has to be accepted by the local mixer memory. Each test loads a type, opens the
 * editor as the window opener does, inspects widgets by object name, and may then call a handler
 * directly and check the form again.
 */
#include "generic_fixture.h"

#include "effects/generic/generic_slots.h"
#include "link/effects_model/effect_param_info.h"
#include "link/notifiers/name_observer.h"
#include "widgets/controls/displays/meter.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/buttons/radio_button.h"
#include "widgets/controls/buttons/toggle_control.h"

#include <QFrame>

#include <map>
#include <set>

using namespace GenericTest;

namespace {

// Base id of the value-text tables. Each unit owns a block of 256 ids, indexed by slot: unit 2,
// slot 5 gives 4096 + 512 + 5 = 4613.
constexpr int kValueTextKeys = 4096;

class GenericBuildTest : public GenericEditorTest {
protected:
    // Without the console, loadType recalls presets only into the memory API's own mixer memory.
    GenericBuildTest()
        : GenericEditorTest(kWithoutConsole)
    {
    }

    // The first unit that takes the type's preset; a type without one arrives in unit 0 as the
    // console would report it.
    int loadAnywhere(int type)
    {
        // Units are tried in ascending order. The first one whose recall succeeds and whose type
        // byte reads back as the requested type is returned.
        for (int unit = 0; unit < kUnitCount; ++unit) {
            if (loadType(unit, type))
                return unit;
        }
        // Fallback for a type with no usable preset: the type is written straight into unit 0's
        // effect-type parameter while the API is locked. The low byte is then read back, giving 0
        // on a match and -1 otherwise.
        api->lock();
        api->mixerMemory()->element(kEffect)->writeValue(0, kEffectType, type, false);
        api->unlock();
        return (memoryValue(kEffect, kEffectType, 0) & 0xFF) == type ? 0 : -1;
    }

    // Returns the parameter name reported by the effect model, with whitespace collapsed. A failed
    // lookup yields "DOH", so the label comparison fails visibly instead of matching an empty
    // string.
    QString modelName(int element, int parameter, int unit) const
    {
        EffectParamInfo info;
        if (!api->effectParameterInfo(&info, element, parameter, unit, EffectParamInfo::kName))
            return QStringLiteral("DOH");
        return QString::fromLatin1(info.name.data()).simplified();
    }
};

TEST_F(GenericBuildTest, EveryEffectTypeShowsAndBindsTheSlotsItsModelUses)
{
    genericEditor& form = open(0);
    for (int type = 0; type < kTypeCount; ++type) {
        const int unit = loadAnywhere(type);
        ASSERT_GE(unit, 0) << "type " << type << " fits no unit";
        // The unit change and the rebuild are both driven explicitly, because open(0) switched the
        // editor to unit 0 only.
        form.handle_unitChange(unit);
        form.buildUI(unit);
        // A utility value of exactly 1 means the effect is running. The editor's isWorking must
        // agree with it.
        const bool working = memoryValue(kEffect, kEffectUtility, unit) == 1;
        ASSERT_EQ(form.unit(), unit);
        ASSERT_EQ(form.isWorking(), working) << type;

        std::map<QString, bool> groupShown;
        for (int slot = 0; slot < GenericSlots::kSlotCount; ++slot) {
            const GenericSlots::SlotWidgets names = GenericSlots::slotWidgetNames(slot);
            auto* group = form.formWidget<QFrame>(names.group);
            // Slots without a group frame in the form are skipped, and so is slot 65.
            if (group == nullptr || slot == 65)
                continue;
            const bool used = !api->isEffectParameterUnused(unit, slot);
            // The expected visibility is keyed by group name. When several slots share a group,
            // the last slot checked decides the expected value.
            groupShown[names.group] = working && used;
            // Only used dial slots have their bindings checked; unused ones and non-dial slots
            // stop here.
            if (!used || !GenericSlots::isDialSlot(slot))
                continue;
            GenericSlots::SlotAddress address;
            ASSERT_EQ(GenericSlots::resolveSlotAddress(type, slot, address), GenericSlots::kBound) << type << "/" << slot;
            CDial* dial = form.groupDial(slot + 1);
            // The expected address has the form "0<unit>kEffect/kEffectParam<N>", where N is the
            // parameter minus 15. For example, unit 3 with parameter 20 gives
            // "03kEffect/kEffectParam5".
            const QString expected = QStringLiteral("0%1kEffect/kEffectParam%2").arg(unit).arg(address.parameter - 15);
            EXPECT_EQ(dial->namedAddress(), expected) << "type " << type << " slot " << slot;
            EXPECT_EQ(dial->tableId(), kValueTextKeys + 256 * unit + slot) << type << "/" << slot;
            EXPECT_EQ(dial->channel(), unit);
            // A zero companion means the dial has no sub-parameter (-1). Otherwise the
            // sub-parameter is the slot's parameter plus the companion offset.
            EXPECT_EQ(dial->subParameter(), address.companion == 0 ? -1 : address.parameter + address.companion)
                << "type " << type << " slot " << slot;
            EXPECT_EQ(form.formWidget<QLabel>(names.textLabel)->text(), modelName(kEffect, address.parameter, unit))
                << type << "/" << slot;
        }
        // Fixed panels: GR shows only for type 49, GR_51 for types 50 and 51, the large meter for
        // units 0 and 1, and the small meter from unit 2 up. The invalid-effect message shows only
        // when the effect is not running.
        groupShown["GR"] = working && type == 49;
        groupShown["GR_51"] = working && (type == 50 || type == 51);
        groupShown["largeMeter"] = working && unit < 2;
        groupShown["smallMeter"] = working && unit >= 2;
        groupShown["mix_bypass"] = working;
        groupShown["radioInOutMeterGroup"] = working;
        groupShown["libraryGroup"] = working;
        groupShown["validMessageBox"] = !working;
        for (const auto& [name, shown] : groupShown) {
            EXPECT_EQ(!form.formWidget(name)->isHidden(), shown) << "type " << type << " unit " << unit << " "
                                                                  << name.toStdString();
        }
        EXPECT_EQ(form.formWidget<CDial>(QStringLiteral("mixBalanceDial"))->namedAddress(),
                  QStringLiteral("0%1kEffect/kEffectMix").arg(unit));
        // The tempo dial's binding is checked only when slot 66 is in use for this unit.
        if (!api->isEffectParameterUnused(unit, 66)) {
            EXPECT_EQ(form.formWidget<CDial>(QStringLiteral("tempoBPMDial"))->namedAddress(),
                      QStringLiteral("0%1kEffect/kEffectBPM").arg(unit))
                << type;
        }
    }
}

TEST_F(GenericBuildTest, ATypeWithFewSlotsShowsExactlyThoseAndHidesTheRest)
{
    ASSERT_TRUE(loadType(2, 10));
    genericEditor& form = open(2);
    int shown = 0;
    // Dial groups are numbered from 1, so group number n corresponds to slot n - 1.
    for (int number = 1; number <= genericEditor::kDialGroups; ++number) {
        const bool used = !api->isEffectParameterUnused(2, number - 1);
        EXPECT_EQ(!form.dialGroup(number)->isHidden(), used) << number;
        shown += used ? 1 : 0;
        if (!used) {
            EXPECT_TRUE(form.groupDial(number)->namedAddress().isEmpty()) << "a hidden dial keeps no address";
        }
    }
    EXPECT_GT(shown, 0);
    // Type 10 is expected to use some but not all dial groups, so both the shown and hidden paths
    // are exercised.
    EXPECT_LT(shown, genericEditor::kDialGroups);
    EXPECT_EQ(text("effectLabel1"), QStringLiteral("DELAY LCR"));
    EXPECT_FALSE(text("effectLabel2").isEmpty());
    // Unit 2 falls in the small-meter range.
    EXPECT_TRUE(hidden("largeMeter"));
    EXPECT_FALSE(hidden("smallMeter"));
    EXPECT_EQ(form.formWidget<CDial>(QStringLiteral("mixBalanceDial"))->namedAddress(), QStringLiteral("02kEffect/kEffectMix"));
}

TEST_F(GenericBuildTest, AnEffectThatDoesNotRunShowsTheMessageUntilItRunsAgain)
{
    ASSERT_TRUE(loadType(1, 10));
    genericEditor& form = open(1);
    ASSERT_TRUE(form.isWorking());
    // The utility value is written to memory and then the handler is called with the same value,
    // since no console delivers the change.
    setFromEditor(kEffect, kEffectUtility, 1, 0);
    form.handle_utilityChanged(0);
    EXPECT_FALSE(form.isWorking());
    EXPECT_TRUE(hidden("libraryGroup"));
    EXPECT_FALSE(hidden("validMessageBox"));
    EXPECT_EQ(text("validMessageBox"), QStringLiteral("This Effect Disappeared!"));
    for (int number = 1; number <= genericEditor::kDialGroups; ++number)
        EXPECT_TRUE(form.dialGroup(number)->isHidden()) << number;
    for (const char* name : {"mix_bypass", "largeMeter", "smallMeter", "GR", "GR_51", "radioInOutMeterGroup", "tempoGroup"})
        EXPECT_TRUE(hidden(name)) << name;
    // While the effect is stopped, only the unit selector remains among the controls.
    EXPECT_FALSE(hidden("radioButtonGroup")) << "the unit selector stays";

    setFromEditor(kEffect, kEffectUtility, 1, 1);
    form.handle_utilityChanged(1);
    EXPECT_TRUE(form.isWorking());
    EXPECT_FALSE(hidden("libraryGroup"));
    EXPECT_TRUE(hidden("validMessageBox"));
    EXPECT_FALSE(hidden("mix_bypass"));
    EXPECT_FALSE(hidden("largeMeter"));
    EXPECT_FALSE(form.dialGroup(1)->isHidden());
}

TEST_F(GenericBuildTest, ASlaveEditorOpenedForUnit6BindsEveryPanelThere)
{
    ASSERT_TRUE(loadType(6, 49));
    genericEditor& form = open(6);
    EXPECT_TRUE(form.isSlaveWindow());
    EXPECT_EQ(form.unit(), 6);
    EXPECT_EQ(form.effectUnitId(), QVariant(6));
    EXPECT_EQ(form.property("effectUnitId"), QVariant(6));
    // Selector buttons are numbered from 1, so effect_7 stands for unit 6.
    EXPECT_TRUE(widget<CRadioButton>("effect_7")->isChecked());
    EXPECT_FALSE(widget<CRadioButton>("effect_1")->isChecked());
    EXPECT_TRUE(widget<CRadioButton>("effect_1")->namedAddress().isEmpty()) << "the selector writes nothing";
    for (const char* name : {"bypassButton", "lowToggle", "midToggle", "FxInMeter",
                             "effect_small_meter_1", "effect_GR_meter_2"}) {
        EXPECT_EQ(widget<QWidget>(name)->property("namedAddress").isValid(), true) << name;
        // Each named panel control must be a memory proxy on channel 6, not on the bind index's
        // default.
        EXPECT_EQ(dynamic_cast<TMemProxy*>(widget<QWidget>(name))->channel(), 6) << name;
    }
    EXPECT_EQ(form.nameObserver()->channel(), 6);
    EXPECT_EQ(widget<CToggleControl>("tempoMIDIClockButton")->memoryAPI(), nullptr) << "no tempo: released";
    EXPECT_TRUE(hidden("ge_libraryButton"));
    EXPECT_FALSE(hidden("ge_libraryButtonDisable"));
    EXPECT_FALSE(hidden("GR"));
    EXPECT_TRUE(hidden("GR_51"));
    EXPECT_FALSE(hidden("soloGroup"));

    // A click on another unit's button changes only this editor's unit.
    const int selectedBefore = memoryValue(kBackupKeySelect, kKeySelectEffUnit, 0);
    ASSERT_TRUE(loadType(3, 10));
    // Unit 3 gets type 10 first, so the switch lands on a loaded unit. The mix dial and bypass
    // button must then rebind to channel 3.
    form.handle_radioButtonGroup(3);
    EXPECT_EQ(form.unit(), 3);
    EXPECT_EQ(form.effectUnitId(), QVariant(3));
    EXPECT_EQ(widget<CDial>("mixBalanceDial")->namedAddress(), QStringLiteral("03kEffect/kEffectMix"));
    EXPECT_EQ(dynamic_cast<TMemProxy*>(widget<QWidget>("bypassButton"))->channel(), 3);
    EXPECT_EQ(memoryValue(kBackupKeySelect, kKeySelectEffUnit, 0), selectedBefore);
}

TEST_F(GenericBuildTest, AFollowingEditorAnswersNoUnitAndShowsTheLibraryButton)
{
    ASSERT_TRUE(loadType(0, 10));
    // A following editor is bound at index 0, with no unit override and no explicit unit change.
    genericEditor& form = open(0, false);
    EXPECT_FALSE(form.isSlaveWindow());
    EXPECT_FALSE(form.property("effectUnitId").isValid());
    EXPECT_FALSE(hidden("ge_libraryButton"));
    EXPECT_TRUE(hidden("ge_libraryButtonDisable"));
    EXPECT_NE(form.unitWatcher(), nullptr);
    // Here the selector does write: it is bound to the shared key-select parameter, unlike in the
    // slave editor.
    EXPECT_EQ(widget<CRadioButton>("effect_1")->namedAddress(), QStringLiteral("00kBackupKeySelect/kKeySelectEffUnit"));
}

TEST_F(GenericBuildTest, TypesWithTheirOwnPanelsShowThem)
{
    struct Case {
        int type;
        const char* panel;
    };
    // Each case pairs a type with the panel that must be visible for it.
    const Case cases[] = {{43, "rev51Group"}, {41, "plyRecGroup"}, {45, "triggerGroup"}, {56, "NEXOR5Group"},
                          {64, "FRotGroup"}, {50, "GR_51"}, {51, "soloGroup"}};
    for (const Case& c : cases) {
        const int unit = loadAnywhere(c.type);
        ASSERT_GE(unit, 0) << c.type;
        // Each open replaces the previous editor, so only one form exists at a time.
        genericEditor& form = open(unit);
        EXPECT_FALSE(hidden(c.panel)) << c.type << " " << c.panel;
        EXPECT_EQ(form.isWorking(), true) << c.type;
    }
}

// A group hidden for the new type is released: resetting every control in it writes nothing, so no
// hidden control reaches a parameter that now means something else.
TEST_F(GenericBuildTest, HiddenGroupsWriteNothingAfterATypeChange)
{
    ASSERT_TRUE(loadType(2, 49));
    genericEditor& form = open(2);
    ASSERT_FALSE(hidden("soloGroup"));
    std::set<int> usedBefore;
    for (int slot = 0; slot < 32; ++slot) {
        if (!api->isEffectParameterUnused(2, slot))
            usedBefore.insert(slot);
    }
    ASSERT_TRUE(loadType(2, 10));
    // The handler is driven directly after type 10 replaces type 49 in unit 2.
    form.handle_effectTypeChanged(10);
    ASSERT_TRUE(hidden("soloGroup"));
    // Snapshot of every kEffect parameter of unit 2, taken after the type change and before any
    // reset.
    std::vector<int> before;
    for (int parameter = 0; parameter < api->parameterCount(kEffect); ++parameter)
        before.push_back(memoryValue(kEffect, parameter, 2));

    int released = 0;
    for (QWidget* panel : form.findChildren<QWidget*>()) {
        // Only hidden frames are searched. Proxies under them are reset to their defaults and
        // counted.
        if (!panel->isHidden() || (qobject_cast<QFrame*>(panel) == nullptr))
            continue;
        for (QObject* object : panel->findChildren<QObject*>()) {
            if (auto* proxy = dynamic_cast<TMemProxy*>(object)) {
                proxy->resetToDefault(0);
                ++released;
            }
        }
    }
    EXPECT_GT(released, 0);
    // Each parameter must still equal its snapshot, proving that no released proxy wrote to
    // memory.
    for (int parameter = 0; parameter < api->parameterCount(kEffect); ++parameter)
        EXPECT_EQ(memoryValue(kEffect, parameter, 2), before[size_t(parameter)]) << "kEffect parameter " << parameter;
}

} // namespace
