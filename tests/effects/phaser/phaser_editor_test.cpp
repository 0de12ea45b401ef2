/*
 * Tests the three phaser editors, first as bare forms and then opened for a unit through the
 * binding fixture. As bare forms it checks their widget tables, dial settings, readout text and
 * the colour-knob rule. Once opened, values set at the console must reach the controls, and values
 * set on the controls must reach the console. PhaserTest fixes the effect type as a template
 * argument, so each alias opens one editor type. Console-side checks use LinkTest::waitUntil or
 * consoleReaches rather than reading at once.
 */
#include "editor_fixture.h"

#include "effects/phaser/dual_phaser.h"
#include "effects/phaser/vintage_phaser.h"
#include "effects/phaser/zarn40.h"
#include "widgets/controls/dials/dial_high_precision.h"
#include "widgets/controls/dials/dial_switch.h"
#include "widgets/controls/displays/indicator.h"
#include "widgets/controls/buttons/on_off_button_images.h"
#include "widgets/controls/buttons/toggle_control_images.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <functional>

using namespace EditorTest;

namespace {

// Effect type numbers of the three phasers; factory_open_test pairs the same numbers with their
// names.
constexpr int kZarnType = 65;
constexpr int kVintageType = 66;
constexpr int kDualType = 67;

template <int Type>
class PhaserTest : public EditorBindingTest {
protected:
    // Hands the type to EditorBindingTest, whose open<T>() and console helpers then act on an
    // editor of that type.
    PhaserTest()
        : EditorBindingTest(Type)
    {
    }
};

using ZarnTest = PhaserTest<kZarnType>;
using VintageTest = PhaserTest<kVintageType>;
using DualTest = PhaserTest<kDualType>;

template <typename T>
T* child(const QWidget* form, const char* name)
{
    // Finds a descendant by object name; returns null when no widget of type T carries that name.
    return form->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

// ---- The forms --------------------------------------------------------------------------------------

TEST(PhaserFormTest, TheSinglePhaserHasTheWidgetsOfItsTable)
{
    Zarn40 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zarn40"));
    EXPECT_EQ(form.size(), QSize(200, 250));
    EXPECT_EQ(form.ownEffectType(), kZarnType);
    // Each row gives a widget's object name, class name, geometry and named address, with an empty
    // address where none is bound. The first row is a label covering the whole form.
    expectForm(form, {
                         {"textLabel4", "QLabel", {0, 0, 200, 250}, ""},
                         {"cOnOffButtonImages_Foot", "COnOffButtonImages", {84, 146, 46, 67}, "FEkEffect/kEffectBypass"},
                         {"cDialSwitch_SPEED", "CDialSwitch", {119, 23, 62, 66}, "FEkEffect/kEffectParam2"},
                         {"cIndicator_SPEED", "CIndicator", {124, 88, 44, 13}, ""},
                         {"cDialHighPrecision_MODE", "CDialHighPrecision", {26, 23, 65, 66}, "FEkEffect/kEffectParam1"},
                         {"cIndicator_MODE", "CIndicator", {20, 88, 72, 13}, ""},
                     });
    EXPECT_EQ(form.speedDial()->value(), 1);
    EXPECT_EQ(form.speedDial()->maxValue(), 251);
    EXPECT_EQ(form.speedDial()->offDegree(), -156.0);
    EXPECT_EQ(form.speedDial()->nSubImages(), 52);
    EXPECT_FALSE(form.modeDial()->clockwise());
    // These rectangles are given by corner points, which are inclusive, so (71, 64) to (88, 83) is
    // 18 by 20 pixels.
    EXPECT_EQ(form.modeDial()->effectiveScope4(), QRect(QPoint(71, 64), QPoint(88, 83)));
    EXPECT_EQ(form.footSwitch()->effective(), QRect(QPoint(1, 23), QPoint(31, 53)));
    EXPECT_TRUE(form.footSwitch()->reverse());
}

TEST(PhaserFormTest, TheVintagePhaserHasTheWidgetsOfItsTable)
{
    VintagePhaser form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vintage Phaser"));
    EXPECT_EQ(form.size(), QSize(330, 250));
    expectForm(form, {
                         {"textLabel1", "QLabel", {0, 0, 330, 250}, ""},
                         {"cToggleControlImages_MODE", "CToggleControlImages", {53, 108, 49, 15}, "FEkEffect/kEffectParam6"},
                         {"cDialSwitch_SPEED", "CDialSwitch", {27, 49, 48, 52}, "FEkEffect/kEffectParam1"},
                         {"cDialHighPrecision_MANUAL", "CDialHighPrecision", {85, 49, 48, 44}, "FEkEffect/kEffectParam2"},
                         {"cDialHighPrecision1_DEPTH", "CDialHighPrecision", {143, 49, 48, 44}, "FEkEffect/kEffectParam3"},
                         {"cDialHighPrecision_FEEDBACK", "CDialHighPrecision", {201, 49, 48, 44}, "FEkEffect/kEffectParam4"},
                         {"cDialHighPrecision_COLOR", "CDialHighPrecision", {259, 38, 48, 55}, "FEkEffect/kEffectParam5"},
                         {"cDialHighPrecision_STAGE", "CDialHighPrecision", {32, 152, 89, 83}, "FEkEffect/kEffectParam7"},
                         {"cIndicator_SPEED", "CIndicator", {26, 95, 46, 16}, ""},
                         {"cIndicator_MANUAL", "CIndicator", {89, 95, 36, 16}, ""},
                         {"cIndicator_DEPTH", "CIndicator", {147, 95, 36, 16}, ""},
                         {"cIndicator_FEEDBACK", "CIndicator", {205, 95, 36, 16}, ""},
                         {"cIndicator_COLOR", "CIndicator", {263, 95, 36, 16}, ""},
                         {"cOnOffButtonImages_FOOT", "COnOffButtonImages", {196, 106, 59, 123}, "FEkEffect/kEffectBypass"},
                     });
    // levelDial(3) is the COLOR dial, as the colour-knob test also uses it.
    EXPECT_EQ(form.levelDial(3)->effective(), QRect(QPoint(0, 8), QPoint(44, 52)));
    EXPECT_EQ(form.stageDial()->maxDegree(), -60.0);
    EXPECT_TRUE(form.stageDial()->opposite());
    EXPECT_EQ(form.footSwitch()->clickDelay(), 0);
}

TEST(PhaserFormTest, TheDualPhaserHasTheWidgetsOfItsTable)
{
    DualPhaser form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Dual Phaser"));
    EXPECT_EQ(form.size(), QSize(530, 210));
    expectForm(form, {
                         {"textLabel1", "QLabel", {0, 0, 530, 210}, ""},
                         {"LFO1_RATE", "CDialSwitch", {36, 50, 60, 58}, "FEkEffect/kEffectParam1"},
                         {"LFO2_RATE", "CDialSwitch", {36, 137, 60, 58}, "FEkEffect/kEffectParam3"},
                         {"LFO1_SHAPE", "CToggleControlImages", {106, 55, 21, 52}, "FEkEffect/kEffectParam2"},
                         {"LFO2_SHAPE", "CToggleControlImages", {106, 143, 21, 52}, "FEkEffect/kEffectParam4"},
                         {"Phaser_A_DEPTH", "CDialHighPrecision", {150, 50, 60, 57}, "FEkEffect/kEffectParam5"},
                         {"Phaser_B_DEPTH", "CDialHighPrecision", {151, 137, 60, 57}, "FEkEffect/kEffectParam8"},
                         {"Phaser_A_FEEDBACK", "CDialHighPrecision", {217, 50, 60, 57}, "FEkEffect/kEffectParam6"},
                         {"Phaser_B_FEEDBACK", "CDialHighPrecision", {217, 137, 60, 57}, "FEkEffect/kEffectParam9"},
                         {"cIndicator_LFO1_RATE", "CIndicator", {44, 105, 44, 13}, ""},
                         {"cIndicator_LFO2_RATE", "CIndicator", {44, 193, 44, 13}, ""},
                         {"cIndicator_Phaser_A_DEPTH", "CIndicator", {164, 105, 34, 13}, ""},
                         {"cIndicator_Phaser_A_FEEDBACK", "CIndicator", {230, 105, 34, 13}, ""},
                         {"cIndicator_Phaser_B_DEPTH", "CIndicator", {164, 193, 34, 13}, ""},
                         {"cIndicator_Phaser_B_FEEDBACK", "CIndicator", {230, 193, 34, 13}, ""},
                         {"Phaser_B_SWEEP_LFO_LFO2", "CToggleControlImages", {297, 135, 28, 54}, "FEkEffect/kEffectParam11"},
                         {"Phaser_B_SWEEP_NORM_REV", "CToggleControlImages", {329, 135, 28, 54}, "FEkEffect/kEffectParam12"},
                         {"Phaser_A_ON_OFF", "CToggleControlImages", {384, 50, 22, 50}, "FEkEffect/kEffectParam7"},
                         {"Phaser_B_ON_OFF", "CToggleControlImages", {384, 138, 22, 50}, "FEkEffect/kEffectParam10"},
                         {"ModeDial", "CDialHighPrecision", {439, 135, 52, 60}, "FEkEffect/kEffectParam13"},
                     });
    EXPECT_TRUE(child<CToggleControlImages>(&form, "LFO2_SHAPE")->turnoverOrder());
    EXPECT_TRUE(child<CToggleControlImages>(&form, "Phaser_B_SWEEP_NORM_REV")->swReverse());
    EXPECT_EQ(form.depthDial(1)->minDegree(), -144.0);
    EXPECT_EQ(form.modeDial()->minValue(), 1);
    EXPECT_EQ(form.modeDial()->maxValue(), 4);
}

// What a read-out shows for a value: its text function's entry, the sync picture at 0, and value / 25
// with two decimals outside the table.
TEST(PhaserFormTest, ReadoutsShowTheirTablesAndFallBackOutsideThem)
{
    Zarn40 zarn;
    VintagePhaser vintage;
    DualPhaser dual;
    const struct {
        CIndicator* readout;
        int value;
        const char* text;
    } cases[] = {
        {zarn.speedReadout(), 1, "0.100"},
        {zarn.speedReadout(), 126, "1.000"},
        {zarn.speedReadout(), 251, "10.00"},
        {zarn.speedReadout(), 252, "10.08"},
        {vintage.levelReadout(0), 1, " 0.04"},
        {vintage.levelReadout(3), 250, "10.00"},
        {vintage.speedReadout(), 252, "10.08"},
        {dual.depthReadout(0), 0, " 1.00"},
        {dual.depthReadout(1), 250, "10.00"},
        {dual.feedbackReadout(1), 1, " 0.04"},
        {dual.rateReadout(0), 207, "10.19"},
        {dual.rateReadout(1), 1, "0.111"},
    };
    // 252 lies past the speed table's top entry of 251, so it falls back to 252 / 25 = 10.08. Some
    // entries are padded to five characters, such as " 0.04".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readout->objectName().toStdString() + " " + std::to_string(c.value));
        // The readout's text follows its own setValue; no dial is involved.
        c.readout->setValue(c.value);
        EXPECT_EQ(c.readout->valueText(), QString::fromLatin1(c.text));
    }
    // The Zarn speed readout holds a single picture, used only at value 0, while its mode readout
    // has four.
    EXPECT_EQ(zarn.speedReadout()->nSubImages(), 1) << "the sync picture shows at 0 alone";
    EXPECT_FALSE(zarn.speedReadout()->image().isNull());
    EXPECT_EQ(zarn.modeReadout()->nSubImages(), 4) << "one picture per mode";
}

TEST(PhaserFormTest, TheColourKnobIsActiveForItsModeAndStages)
{
    const struct {
        bool modeOn;
        int stage;
        bool active;
    } cases[] = {{true, 0, false}, {true, 1, true}, {true, 2, true}, {true, 3, false},
                 {false, 0, false}, {false, 1, false}, {false, 2, false}, {false, 3, true}};
    // With the mode switch on, the colour knob is active only at stages 1 and 2. With it off, it
    // is active only at stage 3. Stage 0 is never active.
    for (const auto& c : cases)
        EXPECT_EQ(VintagePhaser::colourActive(c.modeOn, c.stage), c.active) << c.modeOn << " stage " << c.stage;
}

// ---- Opened for a unit --------------------------------------------------------------------------------

TEST_F(ZarnTest, TheControllerOpensItAndItsControlsFollowBothWays)
{
    Zarn40* editor = open<Zarn40>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->effectUnitId(), kUnit);
    // On the Zarn form, parameter 2 is speed and parameter 1 is mode, as its table's addresses
    // show. 126 reads "1.000", as in the readout test.
    setParameterAtConsole(2, 126);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return editor->speedDial()->value() == 126; }));
    EXPECT_EQ(editor->speedReadout()->valueText(), QStringLiteral("1.000"));
    setParameterAtConsole(1, 2);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return editor->modeDial()->value() == 2; }));
    EXPECT_EQ(editor->modeReadout()->value(), 2);
    // Setting a dial directly must carry the value back to the console; consoleReaches waits for
    // it.
    editor->modeDial()->setValue(3);
    EXPECT_TRUE(consoleReaches(1, 3));
    editor->speedDial()->setValue(200);
    EXPECT_TRUE(consoleReaches(2, 200));
}

// The speed dial's off position is its parameter's minimum. Every key and the wheel leave the dial's
// value, its off position, its face, the memory and the console in agreement: stepping onto the
// minimum (also by a page that stops there, or by Home) shows the off face and sends the minimum;
// any step away from it leaves the off face.
TEST_F(ZarnTest, KeysAndTheWheelTakeTheSpeedDialInAndOutOfItsOffPositionAsTheConsoleSeesIt)
{
    constexpr int kSpeed = 2;
    Zarn40* editor = open<Zarn40>();
    ASSERT_NE(editor, nullptr);
    CDialSwitch* dial = editor->speedDial();
    // off and top come from the bound parameter's range, so the cases follow that range instead of
    // fixed numbers.
    const int off = minimum(kSpeed);
    const int top = maximum(kSpeed);
    ASSERT_EQ(dial->offValue(), off) << "the off value lies inside the bound range";
    ASSERT_EQ(dial->maxValue(), top);
    // A page step above 1 lets the Page Up case from off + 3 be told apart from a single step.
    ASSERT_GT(dial->pageStep(), 1);
    setParameterAtConsole(kSpeed, off);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return dial->offPosition(); }));
    // The off face is captured once and compared pixel for pixel after every case. Cases ending at
    // off must draw exactly this image, and all others must differ from it.
    const QImage offFace = dial->grab().toImage();

    const auto key = [dial](Qt::Key code) { return [dial, code] { QTest::keyClick(dial, code); }; };
    // Sends a wheel event at the dial's centre with 120 units of angle per notch, Qt's standard
    // one-notch step. Negative notches scroll down.
    const auto wheel = [dial](int notches) {
        return [dial, notches] {
            const QPointF at(dial->width() / 2.0, dial->height() / 2.0);
            QWheelEvent event(at, dial->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(dial, &event);
        };
    };
    // Page Up from off lands on off + 1, not off + pageStep, while from off + 3 it moves a full
    // page. Page Down from off + 3 stops at off.
    const struct {
        const char* input;
        int start;
        std::function<void()> send;
        int expected;
    } cases[] = {
        {"End from off", off, key(Qt::Key_End), top},
        {"Home", top, key(Qt::Key_Home), off},
        {"Up from off", off, key(Qt::Key_Up), off + 1},
        {"Right from off", off, key(Qt::Key_Right), off + 1},
        {"Down onto off", off + 1, key(Qt::Key_Down), off},
        {"Left onto off", off + 1, key(Qt::Key_Left), off},
        {"Page Down stopping at off", off + 3, key(Qt::Key_PageDown), off},
        {"Page Up from off", off, key(Qt::Key_PageUp), off + 1},
        {"Page Up", off + 3, key(Qt::Key_PageUp), off + 3 + dial->pageStep()},
        {"wheel down onto off", off + 1, wheel(-1), off},
        {"wheel up from off", off, wheel(1), off + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Each case sets its start at the console and waits until switchValue shows it, so the
        // input begins from an agreed state.
        setParameterAtConsole(kSpeed, c.start);
        ASSERT_TRUE(LinkTest::waitUntil([&] { return dial->switchValue() == c.start; }));
        c.send();
        EXPECT_TRUE(consoleReaches(kSpeed, c.expected));
        // Console, memory and dial must all end on the same expected value.
        EXPECT_EQ(memoryValue(kSpeed), c.expected);
        EXPECT_EQ(dial->switchValue(), c.expected);
        const bool shouldBeOff = c.expected == off;
        EXPECT_EQ(dial->offPosition(), shouldBeOff);
        // Sub-image 0 is the off face, shown exactly when the value is off.
        EXPECT_EQ(dial->currentImageIndex() == 0, shouldBeOff);
        EXPECT_EQ(dial->grab().toImage() == offFace, shouldBeOff);
    }
}

// A click inside a click zone of the mode dial selects the zone's position.
TEST_F(ZarnTest, AClickInAModeZoneSelectsItsPosition)
{
    Zarn40* editor = open<Zarn40>();
    ASSERT_NE(editor, nullptr);
    setParameterAtConsole(1, 0);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return editor->modeDial()->value() == 0; }));
    CDialHighPrecision* dial = editor->modeDial();
    // QPoint(60, 80) is in form coordinates; subtracting the dial's position gives the point
    // inside the dial. Starting from 0, the click must send 2.
    const QPoint inZone3 = QPoint(60, 80) - dial->pos();
    click(dial, inZone3);
    EXPECT_TRUE(consoleReaches(1, 2));
}

TEST_F(ZarnTest, UncoveringLeavesTheReadoutsHidden)
{
    Zarn40* editor = open<Zarn40>();
    ASSERT_NE(editor, nullptr);
    // Utility 0 covers the editor and 1 uncovers it. Afterwards every readout stays hidden while
    // the speed dial shows again.
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 0);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return editor->isCovered(); }));
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 1);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return !editor->isCovered(); }));
    for (CIndicator* readout : editor->readouts())
        EXPECT_TRUE(readout->isHidden()) << readout->objectName().toStdString();
    EXPECT_FALSE(editor->speedDial()->isHidden());
}

TEST_F(VintageTest, TheColourKnobFollowsTheModeSwitchAndTheStage)
{
    // Mode, parameter 6, and stage, parameter 7, are set before opening, so the editor's first
    // state is mode on, stage 3.
    setParameterAtConsole(6, 1);
    setParameterAtConsole(7, 3);
    VintagePhaser* editor = open<VintagePhaser>();
    ASSERT_NE(editor, nullptr);
    CDialHighPrecision* colour = editor->levelDial(3);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return editor->stageDial()->value() == 3; }));
    // The image list ending in _dis marks the inactive look; mode on at stage 3 is inactive by
    // colourActive.
    EXPECT_EQ(colour->imageList(), QStringLiteral("vph_Vo_Color_dis.png")) << "mode on, stage 3";
    setParameterAtConsole(6, 0);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return colour->imageList() == QStringLiteral("vph_Vo_Color.png"); }))
        << "mode off, stage 3";
    // Mode off at stage 3 is the active case, and the readout is enabled there.
    EXPECT_TRUE(editor->levelReadout(3)->isEnabled());
    setParameterAtConsole(7, 1);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return colour->imageList() == QStringLiteral("vph_Vo_Color_dis.png"); }))
        << "mode off, stage 1";
    // Parameter 5 is the COLOR dial's in the form's table.
    colour->setValue(77);
    EXPECT_TRUE(consoleReaches(5, 77)) << "the disabled look stays usable";
}

TEST_F(DualTest, TheControllerOpensItAndItsControlsFollowBothWays)
{
    DualPhaser* editor = open<DualPhaser>();
    ASSERT_NE(editor, nullptr);
    const struct {
        CDialHighPrecision* dial;
        int parameter;
    } cases[] = {{editor->rateDial(1), 3}, {editor->depthDial(0), 5}, {editor->feedbackDial(1), 9}, {editor->modeDial(), 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dial->objectName().toStdString());
        // Setting minimum + 1 at the console and then minimum + 2 on the dial keeps the two values
        // apart, and needs a range at least three wide. For the mode dial, 1 to 4, that is 2 and
        // then 3.
        const int value = minimum(c.parameter) + 1;
        setParameterAtConsole(c.parameter, value);
        EXPECT_TRUE(LinkTest::waitUntil([&] { return c.dial->value() == value; }));
        c.dial->setValue(value + 1);
        EXPECT_TRUE(consoleReaches(c.parameter, value + 1));
    }
    auto* onOff = child<CToggleControlImages>(editor, "Phaser_B_ON_OFF");
    // Parameter 10 is Phaser_B_ON_OFF's in the table, so setting it to 1 at the console must turn
    // the toggle's state on.
    setParameterAtConsole(10, 1);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return onOff->getState(); }));
}
