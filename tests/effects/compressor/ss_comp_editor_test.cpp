/*
 * Tests the Tezla48 compressor editors: SSComp with two channel panels and SSCompSingle with one
 * stereo panel, first as bare forms and then opened for a unit through the fixture. On each side
 * of a panel, gain-reduction, VU and off meters are stacked in one place, and four radio buttons
 * choose which is visible. The helpers expectMeter and choose check and set that choice. The unit
 * tests check knob sync in both directions, the VU source each choice assigns, and that the choice
 * returns after the effect is covered and uncovered.
 */
#include "editor_fixture.h"

#include "effects/compressor/ss_comp.h"
#include "effects/compressor/ss_comp_single.h"
#include "widgets/button_group.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/displays/pixmap_meter.h"
#include "widgets/controls/buttons/radio_button.h"
#include "widgets/controls/buttons/toggle_control.h"

#include <QLabel>

using namespace EditorTest;

namespace {

// Effect type numbers the two forms report as their own; they also pick which effect the fixture's
// unit holds.
constexpr int kTwoChannelType = 52;
constexpr int kStereoType = 53;

using Selection = CSSCompPanel::ESelection;

// Looks up a descendant by object name; it returns null when none exists or it is of another type,
// which some tests use to prove a widget is absent.
template <typename T>
T* child(const QWidget* form, const char* name)
{
    return form->findChild<T*>(QString::fromLatin1(name));
}

// Exactly the meter of the selection is visible on every side of a panel (checked while the editor is
// shown).
void expectMeter(const CSSCompPanel& panel, Selection selection)
{
    for (int side = 0; side < panel.sides(); ++side) {
        SCOPED_TRACE("side " + std::to_string(side));
        // Both push choices share the one VU meter, so only its address tells them apart; the
        // tests check that address separately.
        EXPECT_EQ(panel.grMeter(side)->isVisible(), selection == CSSCompPanel::kGainReduction);
        EXPECT_EQ(panel.vuMeter(side)->isVisible(), selection == CSSCompPanel::kPush10 || selection == CSSCompPanel::kPush20);
        EXPECT_EQ(panel.offMeter(side)->isVisible(), selection == CSSCompPanel::kOff);
    }
}

// The user's choice of a meter button: a click on it.
void choose(const CSSCompPanel& panel, Selection selection)
{
    // The point lies inside the button; callers check the new selection right after the call,
    // without waiting on the link.
    click(panel.button(selection), QPoint(3, 3));
}

// Fixture whose unit holds the given effect type; it adds nothing to the base set-up.
template <int Type>
class VintageCompressorTest : public EditorBindingTest {
protected:
    VintageCompressorTest()
        : EditorBindingTest(Type)
    {
    }
};

using Tezla48Test = VintageCompressorTest<kTwoChannelType>;
using Tezla48sTest = VintageCompressorTest<kStereoType>;

} // namespace

// ---- The forms --------------------------------------------------------------------------------------

TEST(SSCompFormTest, TheTwoChannelFormHasItsWidgetsAndBindings)
{
    SSComp form;
    EXPECT_EQ(form.objectName(), QStringLiteral("SSComp"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tezla48"));
    EXPECT_EQ(form.size(), QSize(530, 400));
    EXPECT_EQ(form.ownEffectType(), kTwoChannelType);
    // Rows give name, class, geometry and expected named address; the meters of one channel share
    // a single rectangle, and channel 2's sit 200 pixels below channel 1's.
    expectForm(form, {
                         {"background", "QLabel", {0, 0, 530, 200}, ""},
                         {"background_2", "QLabel", {0, 200, 530, 200}, ""},
                         {"buttonGroup", "ButtonGroup", {478, 52, 29, 116}, ""},
                         {"buttonGroup_2", "ButtonGroup", {478, 252, 29, 116}, ""},
                         {"sscmp_GRMeter_1", "CPixmapMeter", {329, 75, 127, 43}, "FEkMeterEffectRaw/kMeterGR1"},
                         {"sscmp_VUMeter_1", "CPixmapMeter", {329, 75, 127, 43}, ""},
                         {"sscmp_OffMeter_1", "CPixmapMeter", {329, 75, 127, 43}, ""},
                         {"sscmp_GRMeter_2", "CPixmapMeter", {329, 275, 127, 43}, "FEkMeterEffectRaw/kMeterGR2"},
                         {"sscmp_OffMeter_2", "CPixmapMeter", {329, 275, 127, 43}, ""},
                     });
    // Each dial's name, bound address and table id; the ratio dials carry table 0 and the others
    // negative ids, and channel 2's dials start at parameter 8.
    const std::tuple<const char*, const char*, int> bound[] = {
        {"sscmp_inputDial_1", "FEkEffect/kEffectParam1", -101}, {"sscmp_ratioDial_1", "FEkEffect/kEffectParam2", 0},
        {"sscmp_attackDial_1", "FEkEffect/kEffectParam3", -103}, {"sscmp_releaseDial_1", "FEkEffect/kEffectParam4", -104},
        {"sscmp_outputDial_1", "FEkEffect/kEffectParam5", -102}, {"sscmp_inputDial_2", "FEkEffect/kEffectParam8", -109},
        {"sscmp_ratioDial_2", "FEkEffect/kEffectParam9", 0},     {"sscmp_attackDial_2", "FEkEffect/kEffectParam10", -111},
        {"sscmp_releaseDial_2", "FEkEffect/kEffectParam11", -112}, {"sscmp_outputDial_2", "FEkEffect/kEffectParam12", -110}};
    for (const auto& [name, address, table] : bound) {
        auto* dial = child<CDial>(&form, name);
        ASSERT_NE(dial, nullptr) << name;
        EXPECT_EQ(dial->namedAddress(), QString::fromLatin1(address)) << name;
        EXPECT_EQ(dial->tableId(), table) << name;
    }
    EXPECT_EQ(child<CToggleControl>(&form, "sscmp_autoToggle_2")->namedAddress(), QStringLiteral("FEkEffect/kEffectParam13"));
    EXPECT_EQ(child<CToggleControl>(&form, "sscmp_sideToggle_1")->namedAddress(), QStringLiteral("FEkEffect/kEffectParam7"));
    EXPECT_EQ(child<CDial>(&form, "sscmp_ratioDial_1")->nSubImages(), 5);
    const char* const buttons[] = {"sscmp_GRRadio_2", "sscmp_Push_10Radio_2", "sscmp_Push_20Radio_2", "sscmp_OffRadio_2"};
    // The four radio buttons sit 29 pixels apart inside channel 2's group, in the order gain
    // reduction, push 10, push 20, off.
    for (int i = 0; i < 4; ++i) {
        auto* button = child<CRadioButton>(&form, buttons[i]);
        ASSERT_NE(button, nullptr) << buttons[i];
        EXPECT_EQ(button->parentWidget()->objectName(), QStringLiteral("buttonGroup_2"));
        EXPECT_EQ(button->pos(), QPoint(0, 29 * i)) << buttons[i];
        EXPECT_TRUE(button->namedAddress().isEmpty()) << "the meter choice is the window's own";
    }
    // The VU meter uses a meter table id different from the gain-reduction meter's.
    auto* vu = child<CPixmapMeter>(&form, "sscmp_VUMeter_2");
    EXPECT_EQ(vu->nSubImages(), 52);
    EXPECT_EQ(vu->meterTableId(), 1101);
    EXPECT_EQ(child<CPixmapMeter>(&form, "sscmp_GRMeter_1")->meterTableId(), 1100);
}

TEST(SSCompFormTest, TheStereoFormHasOnePanelWithLeftAndRightMeters)
{
    SSCompSingle form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tezla48s"));
    EXPECT_EQ(form.size(), QSize(530, 200));
    expectForm(form, {
                         {"background", "QLabel", {0, 0, 530, 200}, ""},
                         {"buttonGroup", "ButtonGroup", {478, 52, 29, 116}, ""},
                         {"sscmp_inputDial", "CDial", {20, 70, 48, 48}, "FEkEffect/kEffectParam1"},
                         {"sscmp_sideToggle", "CToggleControl", {210, 142, 20, 32}, "FEkEffect/kEffectParam7"},
                         {"sscmp_GRMeter_L", "CPixmapMeter", {329, 44, 127, 43}, "FEkMeterEffectRaw/kMeterGR1"},
                         {"sscmp_GRMeter_R", "CPixmapMeter", {329, 118, 127, 43}, "FEkMeterEffectRaw/kMeterGR2"},
                         {"sscmp_VUMeter_L", "CPixmapMeter", {329, 44, 127, 43}, ""},
                         {"sscmp_OffMeter_R", "CPixmapMeter", {329, 118, 127, 43}, ""},
                     });
    // The stereo form names its widgets without a channel suffix, so a suffixed name must not be
    // found.
    EXPECT_EQ(child<QWidget>(&form, "sscmp_inputDial_1"), nullptr);
}

TEST(SSCompFormTest, TheKnobTextsShowWithoutTheirUnits)
{
    SSComp form;
    // Emitting the dial's text signal directly drives the connected label with no link involved;
    // the unit is dropped whether or not a space precedes it.
    emit child<CDial>(&form, "sscmp_releaseDial_2")->textualValueChange(QStringLiteral("1.2 s"));
    EXPECT_EQ(child<CLabelDisplay>(&form, "sscmp_releaseLabel_2")->text(), QStringLiteral("1.2"));
    emit child<CDial>(&form, "sscmp_inputDial_1")->textualValueChange(QStringLiteral("-10dB"));
    EXPECT_EQ(child<CLabelDisplay>(&form, "sscmp_inputLabel_1")->text(), QStringLiteral("-10"));
}

// Before a memory API the VU choices are refused; gain reduction and off act at once.
TEST(SSCompFormTest, WithoutAMemoryApiOnlyGainReductionAndOffAreChosen)
{
    SSComp form;
    // isVisible only reports true for a shown window, so the form must be shown before the meter
    // checks.
    form.show();
    expectMeter(form.panel(0), CSSCompPanel::kGainReduction);
    expectMeter(form.panel(1), CSSCompPanel::kGainReduction);
    EXPECT_TRUE(form.panel(0).button(CSSCompPanel::kGainReduction)->isChecked());
    // The slot for channel 1's push-20 choice leaves selection(0) at gain reduction here.
    form.VU20Meter1Changed();
    EXPECT_EQ(form.selection(0), CSSCompPanel::kGainReduction);
    expectMeter(form.panel(0), CSSCompPanel::kGainReduction);
    form.VUMeter2Off();
    EXPECT_EQ(form.selection(1), CSSCompPanel::kOff);
    expectMeter(form.panel(1), CSSCompPanel::kOff);
    // Checks that panel 1's change did not spill into panel 0.
    expectMeter(form.panel(0), CSSCompPanel::kGainReduction);
}

// ---- Opened for a unit --------------------------------------------------------------------------------

TEST_F(Tezla48Test, TheControllerOpensItShowingGainReductionAndTheKnobsFollowBothWays)
{
    SSComp* editor = open<SSComp>();
    ASSERT_NE(editor, nullptr);
    expectMeter(editor->panel(0), CSSCompPanel::kGainReduction);
    expectMeter(editor->panel(1), CSSCompPanel::kGainReduction);
    // The meters take the fixture's unit as their channel, so they read the meters of that unit.
    EXPECT_EQ(editor->panel(1).grMeter(0)->channel(), kUnit);
    const std::pair<const char*, int> knobs[] = {{"sscmp_inputDial_1", 1}, {"sscmp_releaseDial_2", 11}};
    for (const auto& [name, parameter] : knobs) {
        auto* dial = child<CDial>(editor, name);
        // Console writes reach the dial asynchronously, hence the wait; values are taken relative
        // to the parameter's minimum.
        setParameterAtConsole(parameter, minimum(parameter) + 2);
        EXPECT_TRUE(LinkTest::waitUntil([&, parameter = parameter] { return dial->value() == minimum(parameter) + 2; })) << name;
        // The dial-to-console direction: setValue must carry through to the console parameter.
        dial->setValue(minimum(parameter) + 6);
        EXPECT_TRUE(consoleReaches(parameter, minimum(parameter) + 6)) << name;
    }
    auto* autoSwitch = child<CToggleControl>(editor, "sscmp_autoToggle_2");
    // Parameter 13 is bound to channel 2's auto toggle; writing 1 must switch it on.
    setParameterAtConsole(13, 1);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return autoSwitch->getState(); }));
}

TEST_F(Tezla48Test, AChannelsMeterButtonsChooseItsMeterAndSource)
{
    SSComp* editor = open<SSComp>();
    ASSERT_NE(editor, nullptr);
    const CSSCompPanel& channel2 = editor->panel(1);
    // Expected VU source after each step: push 20 binds channel 2 to kMeterVU4 and push 10 to
    // kMeterVU2, while off and gain reduction leave the last source in place. Channel 1's push 20
    // gives kMeterVU3, checked after the loop.
    const struct {
        Selection selection;
        const char* source; // of the VU meter afterwards
    } steps[] = {{CSSCompPanel::kPush20, "FEkMeterEffectRaw/kMeterVU4"},
                 {CSSCompPanel::kPush10, "FEkMeterEffectRaw/kMeterVU2"},
                 {CSSCompPanel::kOff, "FEkMeterEffectRaw/kMeterVU2"},
                 {CSSCompPanel::kGainReduction, "FEkMeterEffectRaw/kMeterVU2"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.selection);
        choose(channel2, step.selection);
        EXPECT_EQ(editor->selection(1), step.selection);
        EXPECT_TRUE(channel2.button(step.selection)->isChecked());
        expectMeter(channel2, step.selection);
        EXPECT_EQ(channel2.vuMeter(0)->namedAddress(), QString::fromLatin1(step.source));
        EXPECT_EQ(channel2.vuMeter(0)->channel(), kUnit);
        // A choice only rebinds the VU meter; the gain-reduction binding stays fixed and channel 1
        // keeps its own choice.
        EXPECT_EQ(channel2.grMeter(0)->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterGR2")) << "kept";
        expectMeter(editor->panel(0), CSSCompPanel::kGainReduction);
    }
    choose(editor->panel(0), CSSCompPanel::kPush20);
    EXPECT_EQ(editor->panel(0).vuMeter(0)->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterVU3"));
}

// Uncovering shows every child; the refresh then shows each channel's chosen meter again.
TEST_F(Tezla48Test, TheMeterChoiceSurvivesCoverAndUncover)
{
    SSComp* editor = open<SSComp>();
    ASSERT_NE(editor, nullptr);
    choose(editor->panel(0), CSSCompPanel::kPush10);
    choose(editor->panel(1), CSSCompPanel::kOff);
    // Writing 0 to the unit's utility element covers the editor and writing 1 uncovers it; both
    // transitions arrive asynchronously.
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 0);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return editor->isCovered(); }));
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 1);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return !editor->isCovered(); }));
    expectMeter(editor->panel(0), CSSCompPanel::kPush10);
    expectMeter(editor->panel(1), CSSCompPanel::kOff);
    // Push 10 on channel 1 gives kMeterVU1, so the source survives as well as the visibility.
    EXPECT_EQ(editor->panel(0).vuMeter(0)->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterVU1"));
}

TEST_F(Tezla48sTest, OneChoiceSwitchesTheLeftAndRightMetersTogether)
{
    SSCompSingle* editor = open<SSCompSingle>();
    ASSERT_NE(editor, nullptr);
    const CSSCompPanel& panel = editor->panel(0);
    expectMeter(panel, CSSCompPanel::kGainReduction);
    // In the stereo panel one choice sets both sides: push 20 binds left to kMeterVU3 and right to
    // kMeterVU4, and push 10 binds them to kMeterVU1 and kMeterVU2.
    choose(panel, CSSCompPanel::kPush20);
    expectMeter(panel, CSSCompPanel::kPush20);
    EXPECT_EQ(panel.vuMeter(0)->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterVU3"));
    EXPECT_EQ(panel.vuMeter(1)->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterVU4"));
    choose(panel, CSSCompPanel::kPush10);
    EXPECT_EQ(panel.vuMeter(0)->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterVU1"));
    EXPECT_EQ(panel.vuMeter(1)->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterVU2"));
    choose(panel, CSSCompPanel::kOff);
    expectMeter(panel, CSSCompPanel::kOff);
    auto* input = child<CDial>(editor, "sscmp_inputDial");
    // The knobs keep following the console while the meters are switched off.
    setParameterAtConsole(1, minimum(1) + 3);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return input->value() == minimum(1) + 3; }));
}
