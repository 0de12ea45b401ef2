/*
 * Tests the Tezla31 compressor editors: DBX160 with two channel rows and DBX160s with one stereo
 * row, first as bare forms and then opened for a unit through the fixture. One table of widget
 * places describes both forms. formRows projects that table into the expected rows of channel 1,
 * channel 2 and the stereo form, which expectForm checks, with channel 2 offset 60 pixels down.
 * The unit tests cover two-way dial sync, the three-state knee button and display, the shared link
 * lamps, meter binding, covering and closing, and the text each readout label shows.
 */
#include "editor_fixture.h"

#include "effects/compressor/compressor_readout.h"
#include "effects/compressor/dbx160.h"
#include "effects/compressor/dbx160s.h"
#include "link/notifiers/simple_notifier.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/displays/pixmap_meter.h"
#include "widgets/controls/displays/state_display_widget.h"
#include "widgets/controls/buttons/toggle_control.h"

#include <QLabel>
#include <QPointer>

#include <vector>

namespace tezla31_editor_test {

using namespace EditorTest;

namespace {

// Type numbers of the two forms; kLink is the parameter that both channels' link buttons and lamps
// bind as kEffectParam13.
constexpr int kTwoChannelType = 54;
constexpr int kStereoType = 55;
constexpr int kLink = 13;

// One widget of the Tezla31 forms: its name in channel 1 and channel 2 of the two-channel form and in
// the stereo form (nullptr: not in that form), its class and geometry (channel 2 lies 60 pixels lower),
// the address of channel 1 and of the stereo form, and the address of channel 2.
struct WidgetPlace {
    const char* channel1;
    const char* channel2;
    const char* stereo;
    const char* className;
    QRect geometry;
    const char* address;
    // Only read for channel 2 rows; where channel2 is null, as for the stereo right level meter,
    // formRows never reads it.
    const char* address2;
};

// A null name leaves that widget out of that form's rows, so expectForm does not check it there.
// The link button and lamp bind the same parameter in both channels, and each channel's knee
// toggle and knee display share one parameter.
const WidgetPlace kPlaces[] = {
    {"background", "background_2", "background", "QLabel", {0, 0, 530, 60}, "", ""},
    {"dbx_thresholdDial_1", "dbx_thresholdDial_2", "dbx_thresholdDial", "CDial", {53, 15, 39, 32},
     "FEkEffect/kEffectParam1", "FEkEffect/kEffectParam7"},
    {"dbx_attackDial_1", "dbx_attackDial_2", "dbx_attackDial", "CDial", {176, 15, 39, 32}, "FEkEffect/kEffectParam3",
     "FEkEffect/kEffectParam9"},
    {"dbx_releaseDial_1", "dbx_releaseDial_2", "dbx_releaseDial", "CDial", {227, 15, 39, 32},
     "FEkEffect/kEffectParam4", "FEkEffect/kEffectParam10"},
    {"dbx_ratioDial_1", "dbx_ratioDial_2", "dbx_ratioDial", "CDial", {279, 15, 39, 32}, "FEkEffect/kEffectParam5",
     "FEkEffect/kEffectParam11"},
    {"dbx_outputDial_1", "dbx_outputDial_2", "dbx_outputDial", "CDial", {327, 15, 39, 32}, "FEkEffect/kEffectParam6",
     "FEkEffect/kEffectParam12"},
    {"dbx_thresholdLabel_1", nullptr, "dbx_thresholdLabel", "CLabelDisplay", {58, 47, 30, 8}, "", ""},
    {"dbx_attackLabel_1", nullptr, nullptr, "CLabelDisplay", {183, 47, 25, 8}, "", ""},
    {"dbx_releaseLabel_1", nullptr, nullptr, "CLabelDisplay", {232, 47, 30, 8}, "", ""},
    {"dbx_ratioLabel_1", nullptr, "dbx_ratioLabel", "CLabelDisplay", {287, 47, 25, 8}, "", ""},
    {"dbx_outputLabel_1", "dbx_outputLabel_2", nullptr, "CLabelDisplay", {332, 47, 30, 8}, "", ""},
    {"dbx_swKneeButton_1", "dbx_swKneeButton_2", "dbx_swKneeButton", "CToggleControl", {144, 41, 27, 16},
     "FEkEffect/kEffectParam2", "FEkEffect/kEffectParam8"},
    {"stateDisplayWidget1", "stateDisplayWidget2", "stateDisplayWidget", "StateDisplayWidget", {141, 18, 9, 21},
     "FEkEffect/kEffectParam2", "FEkEffect/kEffectParam8"},
    {"dbx_swLinkButton_1", "dbx_swLinkButton_2", nullptr, "COnOffButton", {108, 41, 27, 16},
     "FEkEffect/kEffectParam13", "FEkEffect/kEffectParam13"},
    {"linkLED", "linkLED_2", nullptr, "StateDisplayWidget", {106, 24, 9, 9}, "FEkEffect/kEffectParam13",
     "FEkEffect/kEffectParam13"},
    {"dbxGRMeter_1", "dbxGRMeter_2", "dbxGRMeter", "CPixmapMeter", {391, 16, 117, 7}, "FEkMeterEffectRaw/kMeterGR1",
     "FEkMeterEffectRaw/kMeterGR2"},
    {"dbxLvlMeter_1", "dbxLvlMeter_2", "dbxLvlMeter_L", "CPixmapMeter", {391, 24, 117, 7},
     "FEkMeterEffectRaw/kMeterVU1", "FEkMeterEffectRaw/kMeterVU2"},
    {nullptr, nullptr, "dbxLvlMeter_R", "CPixmapMeter", {391, 32, 117, 7}, "FEkMeterEffectRaw/kMeterVU2", ""},
};

// The rows of one form: the places named in it, by the name and address that form gives them.
template <typename Name, typename Address>
std::vector<FormRow> formRows(Name name, Address address)
{
    std::vector<FormRow> rows;
    for (const WidgetPlace& place : kPlaces) {
        // Rows keep table order, and places whose name is null for this form are skipped.
        if (name(place) != nullptr)
            rows.push_back({name(place), place.className, place.geometry, address(place)});
    }
    return rows;
}

// Channel 1 and the stereo form both take the first address column; channel 2 takes the second.
const std::vector<FormRow> kChannel1 = formRows([](const WidgetPlace& p) { return p.channel1; },
                                                [](const WidgetPlace& p) { return p.address; });
const std::vector<FormRow> kChannel2 = formRows([](const WidgetPlace& p) { return p.channel2; },
                                                [](const WidgetPlace& p) { return p.address2; });
const std::vector<FormRow> kStereo = formRows([](const WidgetPlace& p) { return p.stereo; },
                                              [](const WidgetPlace& p) { return p.address; });

// Returns null when no descendant of that name and type exists, which the form tests use to prove
// absence.
template <typename T>
T* child(const QWidget* form, const char* name)
{
    return form->findChild<T*>(QString::fromLatin1(name));
}

// A unit holding one of the two Tezla31 effects.
template <int EffectType>
class Tezla31Unit : public EditorBindingTest {
protected:
    Tezla31Unit()
        : EditorBindingTest(EffectType)
    {
    }

    // A readout label and what it shows once the console sets its parameter to a value.
    struct Readout {
        const char* label;
        int parameter;
        int value;
        const char* shown;
    };

    // For each case, it sets the parameter at the console and waits until the label equals the
    // expected UTF-8 text; on timeout it reports the value and the text last shown.
    void expectReadouts(const QWidget* editor, std::initializer_list<Readout> cases)
    {
        for (const auto& [name, parameter, value, shown] : cases) {
            SCOPED_TRACE(name);
            auto* label = child<CLabelDisplay>(editor, name);
            setParameterAtConsole(parameter, value);
            // The init-capture copies shown into the lambda, since a structured binding cannot be
            // named in a lambda capture before C++20.
            EXPECT_TRUE(LinkTest::waitUntil([&, shown = shown] { return label->text() == QString::fromUtf8(shown); }))
                << value << " shows " << label->text().toStdString();
        }
    }
};

using Tezla31Test = Tezla31Unit<kTwoChannelType>;
using Tezla31sTest = Tezla31Unit<kStereoType>;

} // namespace

// ---- The forms --------------------------------------------------------------------------------------

TEST(Tezla31FormTest, TheTwoChannelFormHasTheWidgetsOfItsTable)
{
    DBX160 form;
    EXPECT_EQ(form.objectName(), QStringLiteral("DBX160"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tezla31"));
    EXPECT_EQ(form.size(), QSize(530, 120));
    EXPECT_EQ(form.ownEffectType(), kTwoChannelType);
    expectForm(form, kChannel1);
    // Channel 2's rows are checked against channel 1's geometries moved 60 pixels down.
    expectForm(form, kChannel2, QPoint(0, 60));
    EXPECT_EQ(child<QWidget>(&form, "dbxLvlMeter_R"), nullptr);
    // The gain-reduction and level meters share one meter table id and sub-image count, and a bare
    // form gives them no bindings.
    for (const char* name : {"dbxGRMeter_1", "dbxLvlMeter_2"}) {
        auto* meter = child<CPixmapMeter>(&form, name);
        EXPECT_EQ(meter->nSubImages(), 20);
        EXPECT_EQ(meter->meterTableId(), 1110);
        EXPECT_TRUE(meter->boundList().isEmpty());
    }
    // Channel 2's ratio dial picks one of 51 frames from its image list by lookup.
    auto* dial = child<CDial>(&form, "dbx_ratioDial_2");
    EXPECT_TRUE(dial->imageLookup());
    EXPECT_EQ(dial->nSubImages(), 51);
    EXPECT_EQ(dial->imageList(), QStringLiteral("DBX160Vo_Ratio.png"));
}

TEST(Tezla31FormTest, TheStereoFormHasTheWidgetsOfItsTable)
{
    DBX160s form;
    EXPECT_EQ(form.objectName(), QStringLiteral("DBX160s"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tezla31s"));
    EXPECT_EQ(form.size(), QSize(530, 60));
    EXPECT_EQ(form.ownEffectType(), kStereoType);
    expectForm(form, kStereo);
    // The stereo form has no link lamp or link button.
    EXPECT_EQ(child<QWidget>(&form, "linkLED"), nullptr);
    EXPECT_EQ(child<QWidget>(&form, "dbx_swLinkButton_1"), nullptr);
}

TEST(Tezla31FormTest, ANewFormShowsTheFirstKneeAndNoLink)
{
    DBX160 form;
    // A fresh form shows knee state 0 and link off on both channels before any parameter is read.
    for (const char* name : {"stateDisplayWidget1", "stateDisplayWidget2", "linkLED", "linkLED_2"})
        EXPECT_EQ(child<StateDisplayWidget>(&form, name)->value(), 0) << name;
    EXPECT_FALSE(child<CToggleControl>(&form, "dbx_swKneeButton_1")->getState());
}

TEST(Tezla31FormTest, ADialsTextShowsInItsLabelTheRatioWithItsUnit)
{
    DBX160s form;
    // The threshold label drops its dB unit, while the ratio label keeps the :1 suffix, which the
    // readout rule treats as part of the value.
    emit child<CDial>(&form, "dbx_thresholdDial")->textualValueChange(QStringLiteral("-20dB"));
    emit child<CDial>(&form, "dbx_ratioDial")->textualValueChange(QStringLiteral("4.0:1"));
    EXPECT_EQ(child<CLabelDisplay>(&form, "dbx_thresholdLabel")->text(), QStringLiteral("-20"));
    EXPECT_EQ(child<CLabelDisplay>(&form, "dbx_ratioLabel")->text(), QStringLiteral("4.0:1"));
}

// ---- Opened for a unit --------------------------------------------------------------------------------

TEST_F(Tezla31Test, TheControllerOpensItAndTheDialsFollowBothWays)
{
    DBX160* editor = open<DBX160>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->effectUnitId(), kUnit);
    EXPECT_FALSE(editor->isCovered());
    const struct {
        const char* dial;
        int parameter;
    } cases[] = {{"dbx_thresholdDial_1", 1}, {"dbx_outputDial_1", 6}, {"dbx_attackDial_2", 9}, {"dbx_ratioDial_2", 11}};
    for (const auto& [name, parameter] : cases) {
        SCOPED_TRACE(name);
        auto* dial = child<CDial>(editor, name);
        // The dial's range must match the parameter's maximum as the fixture reports it.
        EXPECT_EQ(dial->maxValue(), maximum(parameter));
        // The value sits above the minimum, and the dial step adds 5 more, so the two directions
        // use different values.
        const int fromConsole = minimum(parameter) + 3;
        setParameterAtConsole(parameter, fromConsole);
        EXPECT_TRUE(LinkTest::waitUntil([&] { return dial->value() == fromConsole; })) << "console to dial";
        dial->setValue(fromConsole + 5);
        EXPECT_TRUE(consoleReaches(parameter, fromConsole + 5)) << "dial to console";
    }
}

TEST_F(Tezla31Test, TheKneeDisplayShowsThePictureOfTheKnee)
{
    DBX160* editor = open<DBX160>();
    ASSERT_NE(editor, nullptr);
    auto* display = child<StateDisplayWidget>(editor, "stateDisplayWidget2");
    // Knee values 0, 1 and 2 must each show the picture of that index from the display's
    // three-image list.
    for (int knee = 0; knee < 3; ++knee) {
        setParameterAtConsole(8, knee);
        ASSERT_TRUE(LinkTest::waitUntil([&] { return display->value() == knee; }));
        EXPECT_EQ(display->currentPicture().toImage(), display->picture(knee).toImage()) << knee;
    }
    EXPECT_EQ(display->imageList(), QStringLiteral("dbx_kneeyellow.png;dbx_kneered.png;dbx_kneenone.png"));
}

// A click on a knee button steps the knee once; holding the button down writes nothing.
TEST_F(Tezla31Test, AKneeButtonClickStepsTheKneeThroughItsThreeValues)
{
    DBX160* editor = open<DBX160>();
    ASSERT_NE(editor, nullptr);
    auto* button = child<CToggleControl>(editor, "dbx_swKneeButton_1");
    // Each pair is the knee before and after one click; the last pair wraps 2 back to 0.
    const std::pair<int, int> steps[] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& [from, to] : steps) {
        setParameterAtConsole(2, from);
        ASSERT_TRUE(LinkTest::waitUntil([&, from = from] { return button->currentOutState() == from; }));
        mouse(button, QEvent::MouseButtonPress, QPoint(5, 5));
        // The write happens on release, so after the press memory still holds the old knee.
        EXPECT_EQ(memoryValue(2), from) << "pressing writes nothing";
        mouse(button, QEvent::MouseButtonRelease, QPoint(5, 5));
        EXPECT_TRUE(consoleReaches(2, to)) << from;
    }
    // Clicking channel 1's button must leave channel 2's knee, parameter 8, unchanged.
    EXPECT_EQ(memoryValue(8), consoleValue(8)) << "channel 2 untouched";
}

TEST_F(Tezla31Test, TheKneeSlotsAdvanceTheKneeOfTheirChannel)
{
    DBX160* editor = open<DBX160>();
    ASSERT_NE(editor, nullptr);
    // Starting channel 2 at 2 tests the wrap, so its slot must write 0; channel 1's slot then
    // steps 0 to 1.
    setParameterAtConsole(8, 2);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return child<StateDisplayWidget>(editor, "stateDisplayWidget2")->value() == 2; }));
    editor->kneeButton2Pushed();
    EXPECT_TRUE(consoleReaches(8, 0));
    setParameterAtConsole(2, 0);
    editor->kneeButtonPushed();
    EXPECT_TRUE(consoleReaches(2, 1));
}

// The lamps show the link parameter itself, however it was set and whatever it was when opened.
TEST_F(Tezla31Test, BothLinkLampsShowTheLinkParameter)
{
    // The link is set before the editor opens, so the lamps must read it during set-up, not only
    // on later changes.
    setParameterAtConsole(kLink, 1);
    DBX160* editor = open<DBX160>();
    ASSERT_NE(editor, nullptr);
    auto* lamp1 = child<StateDisplayWidget>(editor, "linkLED");
    auto* lamp2 = child<StateDisplayWidget>(editor, "linkLED_2");
    auto bothShow = [&](int value) {
        return LinkTest::waitUntil([&] { return lamp1->value() == value && lamp2->value() == value; });
    };
    EXPECT_TRUE(bothShow(1)) << "linked when opened";
    setParameterAtConsole(kLink, 0);
    EXPECT_TRUE(bothShow(0)) << "from the console";
    auto* button2 = child<COnOffButton>(editor, "dbx_swLinkButton_2");
    // Channel 2's button writes parameter 13, which channel 1's button also binds, so both end up
    // checked.
    click(button2, QPoint(5, 5));
    EXPECT_TRUE(consoleReaches(kLink, 1));
    EXPECT_TRUE(bothShow(1)) << "from channel 2's button";
    EXPECT_TRUE(child<COnOffButton>(editor, "dbx_swLinkButton_1")->isChecked());
    // The slot is called while linked, and the lamps must still show 1 afterwards.
    editor->linkButtonPushed();
    EXPECT_TRUE(bothShow(1)) << "the old slot no longer inverts the lamps";
}

TEST_F(Tezla31Test, TheMetersAreBoundToTheUnit)
{
    DBX160* editor = open<DBX160>();
    ASSERT_NE(editor, nullptr);
    for (const char* name : {"dbxGRMeter_1", "dbxGRMeter_2", "dbxLvlMeter_1", "dbxLvlMeter_2"}) {
        auto* meter = child<CPixmapMeter>(editor, name);
        // A bare form's meters have no bindings; opening for the unit must give each a valid
        // address with the unit as channel.
        EXPECT_TRUE(meter->isValidAddress()) << name;
        EXPECT_EQ(meter->channel(), kUnit) << name;
    }
}

TEST_F(Tezla31Test, TheWorkingFlagCoversAndAnotherEffectCloses)
{
    // QPointer becomes null once the editor is deleted, which is how the close is detected.
    QPointer<DBX160> editor = open<DBX160>();
    ASSERT_FALSE(editor.isNull());
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 0);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return editor->isCovered(); }));
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 1);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return !editor->isCovered(); }));
    // Switching the unit's effect type to the stereo type must close the two-channel editor.
    setAtConsole(kEffect, EffectElements::kEffectType, kUnit, kStereoType);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return editor.isNull(); }));
}

TEST_F(Tezla31sTest, TheStereoEditorBindsItsKneeAndMetersAndWatchesOnce)
{
    DBX160s* editor = open<DBX160s>();
    ASSERT_NE(editor, nullptr);
    // Counts the notifiers, runs set-up a second time, and requires the count not to grow.
    const auto watchers = editor->findChildren<CSimpleNotifier*>().size();
    editor->postInitialize(*api);
    EXPECT_EQ(editor->findChildren<CSimpleNotifier*>().size(), watchers) << "a second set-up adds no watcher";
    auto* button = child<CToggleControl>(editor, "dbx_swKneeButton");
    // With the knee at 2, one click must wrap it to 0.
    setParameterAtConsole(2, 2);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return button->currentOutState() == 2; }));
    click(button, QPoint(5, 5));
    EXPECT_TRUE(consoleReaches(2, 0));
    EXPECT_EQ(child<CPixmapMeter>(editor, "dbxLvlMeter_R")->channel(), kUnit);
    auto* dial = child<CDial>(editor, "dbx_releaseDial");
    setParameterAtConsole(4, 17);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return dial->value() == 17; }));
}

// ---- Readouts ---------------------------------------------------------------------------------------

TEST(CompressorReadoutTest, AReadoutKeepsTheWholeValueAndDropsOnlyBlanksAndTheUnit)
{
    // Blanks and a unit are dropped, but the sign, digits, decimals, the :1 ratio suffix and words
    // such as -INF and Off are kept; empty text stays empty.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"150", "150"},          {"-20dB", "-20"},   {"-  30.0", "-30.0"}, {"999.0ms", "999.0"},
                 {"  6.00:1", "6.00:1"}, {"-INF", "-INF"},   {"Off", "Off"},       {"100%", "100"},
                 {"1.2", "1.2"},          {"", ""}};
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(CCompressorReadout::shownText(QString::fromLatin1(text)), QString::fromLatin1(shown)) << text;
}

TEST_F(Tezla31Test, EveryReadoutShowsTheWholeValueTheConsoleSets)
{
    DBX160* editor = open<DBX160>();
    ASSERT_NE(editor, nullptr);
    // Each case pairs a raw parameter value with the text its label must show, across all five
    // readouts of both channels; channel 2's labels use parameters 7 and 9 to 12.
    expectReadouts(editor, {{"dbx_thresholdLabel_1", 1, 150, "-30.0"}, {"dbx_thresholdLabel_1", 1, 300, "0.0"},
                            {"dbx_attackLabel_1", 3, 150, "1.172"},    {"dbx_releaseLabel_1", 4, 300, "999.0"},
                            {"dbx_ratioLabel_1", 5, 1, "1.05:1"},      {"dbx_outputLabel_1", 6, 150, "10.0"},
                            {"dbx_thresholdLabel_2", 7, 50, "-50.0"},  {"dbx_attackLabel_2", 9, 283, "80.00"},
                            {"dbx_releaseLabel_2", 10, 50, "14.6"},    {"dbx_ratioLabel_2", 11, 50, "5.00:1"},
                            {"dbx_outputLabel_2", 12, 0, "-20.0"}});
}

TEST_F(Tezla31sTest, TheStereoReadoutsShowTheirOwnParameters)
{
    DBX160s* editor = open<DBX160s>();
    ASSERT_NE(editor, nullptr);
    // A raw ratio of 120 must show the infinity sign, given as UTF-8 and compared after fromUtf8.
    expectReadouts(editor, {{"dbx_thresholdLabel", 1, 150, "-30.0"}, {"dbx_attackLabel", 3, 1, "0.011"},
                            {"dbx_releaseLabel", 4, 1, "6.3"},       {"dbx_ratioLabel", 5, 120, "\u221E"},
                            {"dbx_outputLabel", 6, 0, "-20.0"}});
}

} // namespace tezla31_editor_test
