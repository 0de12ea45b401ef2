/*
 * Tests the tape-deck editor, first as a bare form built from its widget table with its switches
 * driven directly, then opened for one unit with the emulated console at the other end of the
 * link. A tape-type choice for one side moves that side's switcher, menu and dial pictures and its
 * label colours, so most checks read several widgets after one change. The record switch swaps the
 * level meters' addresses and picture groups. The VU-adjust view swaps the adjust dial for the
 * lower meter pair, and the tests check that it holds across covering and record changes.
 */
#include "editor_fixture.h"

#include "effects/tape_deck/dravo.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/displays/movie_widget.h"
#include "widgets/controls/displays/pixmap_meter.h"
#include "widgets/controls/displays/pixmap_switcher.h"
#include "widgets/controls/buttons/toggle_control.h"
#include "widgets/menus/pull_down_menu.h"

#include <QLabel>
#include <QTest>

using namespace EditorTest;

namespace {

// The effect type the editor is opened for; the form reports it as its own type.
constexpr int kTapeDeckType = 57;
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

// The label displays that take their text colour from the right or the left tape type.
const char* const kRightLabels[] = {"lHighDisplay_2_2_2_2", "lHighDisplay_2_2_2_2_2", "lHighDisplay_2_2_2_2_2_2"};
const char* const kLeftLabels[] = {"lHighDisplay", "lHighDisplay_2", "lHighDisplay_2_2"};

QColor textColour(const Dravo& editor, const char* label)
{
    // The colour a label's text is drawn in.
    return editor.formWidget<CLabelDisplay>(label)->palette().color(QPalette::WindowText);
}

// The VU-adjust dial and the lower meter pair are never visible together.
void expectVuLayout(const Dravo& editor, bool adjustView)
{
    // The dial is hidden and disabled together, so it cannot be used while the meters show.
    EXPECT_EQ(editor.formWidget<CDial>("vuAdjustDial")->isHidden(), !adjustView);
    EXPECT_EQ(editor.formWidget<CDial>("vuAdjustDial")->isEnabled(), adjustView);
    EXPECT_EQ(editor.formWidget<CLabelDisplay>("lHighDisplay_2_2_2")->isHidden(), !adjustView) << "the dial's label";
    EXPECT_EQ(editor.formWidget<CPixmapMeter>("LevelMeter2")->isHidden(), adjustView);
    EXPECT_EQ(editor.formWidget<CPixmapMeter>("VuMeter2")->isHidden(), adjustView);
}

class TapeDeckTest : public EditorBindingTest {
protected:
    TapeDeckTest()
        : EditorBindingTest(kTapeDeckType)
    {
    }
    // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions that
    // return void. Callers check the pointer themselves.
    Dravo* openDeck()
    {
        Dravo* editor = open<Dravo>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    // Writes the record switch's own element, parameter and channel at the console, then waits
    // until the switch has followed. Later checks therefore see the editor after the change.
    void setRecordAtConsole(Dravo* editor, bool on)
    {
        auto* record = editor->formWidget<CToggleControl>("recordToggleControl");
        setAtConsole(record->elementIndex(), record->parameter(), record->channel(), on ? 1 : 0);
        ASSERT_TRUE(LinkTest::waitUntil([&] { return record->getState() == on; }));
    }
};

} // namespace

// ---- The form ---------------------------------------------------------------------------------------

TEST(DravoFormTest, TheFormHasTheWidgetsOfItsTable)
{
    Dravo form;
    EXPECT_EQ(form.objectName(), QStringLiteral("Dravo"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Dravo"));
    EXPECT_EQ(form.size(), QSize(533, 270));
    EXPECT_EQ(form.ownEffectType(), kTapeDeckType);
    // Each row lists a widget's name, class, geometry and named address.
    expectForm(form, {
                         {"Background", "QLabel", {0, 0, 530, 270}, ""},
                         {"leftPixmapSwitcher", "CPixmapSwitcher", {24, 23, 318, 177}, ""},
                         {"leftPullDownMenu", "CPullDownMenu", {113, 6, 68, 12}, "FEkEffect/kEffectParam1"},
                         {"rightPullDownMenu", "CPullDownMenu", {349, 6, 68, 12}, "FEkEffect/kEffectParam5"},
                         {"farLeftDial", "CDial", {45, 83, 59, 48}, "FEkEffect/kEffectParam2"},
                         {"leftTopDial", "CDial", {116, 54, 47, 43}, "FEkEffect/kEffectParam3"},
                         {"bottomLeftDial", "CDial", {116, 129, 47, 43}, "FEkEffect/kEffectParam4"},
                         {"farRightDial", "CDial", {426, 83, 59, 48}, "FEkEffect/kEffectParam6"},
                         {"rightTopDial", "CDial", {367, 54, 47, 43}, "FEkEffect/kEffectParam7"},
                         {"lowDial", "CDial", {367, 126, 47, 43}, "FEkEffect/kEffectParam8"},
                         {"vuAdjustDial", "CDial", {242, 126, 47, 43}, "FEkBackupEffect/kEffectVUAdjust"},
                         {"recordToggleControl", "CToggleControl", {251, 6, 28, 15}, "FEkBackupEffect/kEffectVUType"},
                         {"speedToggleControl", "CToggleControl", {287, 254, 58, 15}, "FEkEffect/kEffectParam9"},
                         {"oldNewToggleControl", "CToggleControl", {428, 254, 70, 15}, "FEkEffect/kEffectParam10"},
                         {"MakeUpToggle", "CToggleControl", {48, 169, 52, 11}, "FEkEffect/kEffectParam11"},
                         {"vuAdjustToggle", "CToggleControl", {34, 254, 11, 11}, ""},
                         {"tapeMovie", "CMovieWidget", {0, 210, 530, 37}, ""},
                         {"LevelMeter1", "CPixmapMeter", {206, 47, 119, 7}, "FEkMeterEffectRaw/kMeterVU3"},
                         {"LevelMeter2", "CPixmapMeter", {203, 102, 127, 32}, "FEkMeterEffectRaw/kMeterVU4"},
                         {"VuMeter1", "CPixmapMeter", {206, 55, 118, 47}, "FEkMeterEffectRaw/kMeterVU1"},
                         {"VuMeter2", "CPixmapMeter", {206, 134, 118, 59}, "FEkMeterEffectRaw/kMeterVU2"},
                         {"lHighDisplay", "CLabelDisplay", {124, 100, 29, 8}, ""},
                         {"lHighDisplay_2", "CLabelDisplay", {124, 172, 29, 8}, ""},
                         {"lHighDisplay_2_2", "CLabelDisplay", {60, 136, 29, 8}, ""},
                         {"lHighDisplay_2_2_2", "CLabelDisplay", {260, 172, 11, 8}, ""},
                         {"lHighDisplay_2_2_2_2", "CLabelDisplay", {378, 172, 24, 8}, ""},
                         {"lHighDisplay_2_2_2_2_2", "CLabelDisplay", {375, 100, 29, 8}, ""},
                         {"lHighDisplay_2_2_2_2_2_2", "CLabelDisplay", {441, 136, 29, 8}, ""},
                     });
    // The right switcher is checked on its own. It sits at the left one's right edge, 24 + 318 =
    // 342, and uses the left one's images with "_left" replaced by "_right".
    auto* right = form.formWidget<CPixmapSwitcher>("rightPixmapSwitcher");
    EXPECT_EQ(right->pos(), QPoint(342, 23));
    EXPECT_EQ(right->imageList(), form.formWidget<CPixmapSwitcher>("leftPixmapSwitcher")->imageList().replace(
                                      QStringLiteral("_left"), QStringLiteral("_right")));
    auto* dial = form.formWidget<CDial>("farLeftDial");
    // Four image categories, as many as the menu has tape types.
    EXPECT_EQ(dial->tableId(), -105);
    EXPECT_EQ(dial->nImageCategories(), 4);
    EXPECT_TRUE(dial->disableDblBuffering());
    EXPECT_EQ(form.formWidget<CPullDownMenu>("rightPullDownMenu")->menuItemList(),
              QStringLiteral("Swiss 70;Swiss 78;Swiss 85;America 70"));
    EXPECT_EQ(form.formWidget<CPixmapMeter>("VuMeter2")->nSubImages(), 60);
    EXPECT_EQ(form.formWidget<CPixmapMeter>("LevelMeter1")->meterTableId(), 1120);
}

TEST(DravoFormTest, ANewDeckShowsTapeTypeOneAndTheLowerMeters)
{
    Dravo form;
    // A new deck starts on tape type 1 on both sides.
    EXPECT_EQ(form.leftImage(), 1);
    EXPECT_EQ(form.rightImage(), 1);
    EXPECT_EQ(form.meterMode(), 0);
    EXPECT_FALSE(form.vuAdjustView());
    EXPECT_EQ(form.formWidget<CPixmapSwitcher>("leftPixmapSwitcher")->currentImage(), 1);
    EXPECT_EQ(form.formWidget<CPullDownMenu>("rightPullDownMenu")->currentImage(), 1);
    EXPECT_EQ(form.formWidget<CDial>("lowDial")->currentCategory(), 1);
    EXPECT_EQ(form.formWidget<CMovieWidget>("tapeMovie")->currentMovie(), 0);
    expectVuLayout(form, false);
    // Changing the meter mode does not rebind anything before a memory API exists, so the address
    // stays.
    form.meterModeChange(1);
    EXPECT_EQ(form.formWidget<CPixmapMeter>("LevelMeter1")->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterVU3"))
        << "no memory API yet: nothing changes";
}

// A menu choice moves every picture of its side to the tape type and colours the side's labels.
TEST(DravoFormTest, ATapeTypeChoiceMovesItsSidesPicturesAndLabelColour)
{
    Dravo form;
    // Emitting the menu's signal plays a user's choice directly, with no popup.
    emit form.formWidget<CPullDownMenu>("rightPullDownMenu")->valueChanged(2);
    EXPECT_EQ(form.rightImage(), 2);
    EXPECT_EQ(form.formWidget<CPixmapSwitcher>("rightPixmapSwitcher")->currentImage(), 2);
    EXPECT_EQ(form.formWidget<CPullDownMenu>("rightPullDownMenu")->currentImage(), 2);
    for (const char* dial : {"farRightDial", "rightTopDial", "lowDial"})
        EXPECT_EQ(form.formWidget<CDial>(dial)->currentCategory(), 2) << dial;
    for (const char* label : kRightLabels)
        EXPECT_EQ(textColour(form, label), kWhite) << label;
    EXPECT_EQ(form.formWidget<CDial>("farLeftDial")->currentCategory(), 1) << "the left side keeps its type";

    // Tape type 0 turns the same labels red.
    emit form.formWidget<CPullDownMenu>("rightPullDownMenu")->valueChanged(0);
    for (const char* label : kRightLabels)
        EXPECT_EQ(textColour(form, label), kRed) << label;

    // The left type also sets the make-up switch and the VU-adjust dial and label while not
    // recording.
    form.setLeftImage(3);
    EXPECT_EQ(form.formWidget<CToggleControl>("MakeUpToggle")->currentImage(), 3);
    EXPECT_EQ(form.formWidget<CDial>("vuAdjustDial")->currentCategory(), 3);
    for (const char* label : kLeftLabels)
        EXPECT_EQ(textColour(form, label), kWhite) << label;
    EXPECT_EQ(textColour(form, "lHighDisplay_2_2_2"), kWhite) << "the VU-adjust label goes with the left side";
}

TEST(DravoFormTest, TheVuAdjustSwitchSwapsTheDialAndTheLowerMeters)
{
    Dravo form;
    auto* toggle = form.formWidget<CToggleControl>("vuAdjustToggle");
    // Each push flips the view.
    emit toggle->pushed();
    EXPECT_TRUE(form.vuAdjustView());
    expectVuLayout(form, true);
    emit toggle->pushed();
    expectVuLayout(form, false);
}

TEST(DravoFormTest, TheSwitchesDriveTheTapeAnimation)
{
    Dravo form;
    auto* movie = form.formWidget<CMovieWidget>("tapeMovie");
    // The old/new switch selects the movie: 1 when on, 0 when off. The playback speed sets the
    // animation speed to 100 or 50.
    form.formWidget<CToggleControl>("oldNewToggleControl")->setState(true);
    EXPECT_EQ(movie->currentMovie(), 1);
    form.formWidget<CToggleControl>("oldNewToggleControl")->setState(false);
    EXPECT_EQ(movie->currentMovie(), 0);
    form.setPlaybackSpeed(true);
    EXPECT_TRUE(form.playbackSpeed());
    EXPECT_EQ(movie->speed(), 100);
    form.setPlaybackSpeed(false);
    EXPECT_EQ(movie->speed(), 50);
}

// ---- Opened for a unit --------------------------------------------------------------------------------

TEST_F(TapeDeckTest, TheControllerOpensItAndTheControlsFollowBothWays)
{
    Dravo* editor = openDeck();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->effectUnitId(), kUnit);
    EXPECT_FALSE(editor->isHidden());
    auto* dial = editor->formWidget<CDial>("leftTopDial");
    // Offsets from the parameter's minimum keep the values inside its range, whatever that range
    // is.
    setParameterAtConsole(3, minimum(3) + 4);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return dial->value() == minimum(3) + 4; }));
    dial->setValue(minimum(3) + 9);
    EXPECT_TRUE(consoleReaches(3, minimum(3) + 9));

    setParameterAtConsole(5, 2);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return editor->rightImage() == 2; })) << "the console's tape type";
    EXPECT_EQ(editor->formWidget<CDial>("lowDial")->currentCategory(), 2);
    // Choosing the menu entry at index 3 by its id writes tape type 3 to parameter 1.
    editor->formWidget<CPullDownMenu>("leftPullDownMenu")->changedTheMenu(
        editor->formWidget<CPullDownMenu>("leftPullDownMenu")->menuIds().at(3));
    EXPECT_TRUE(consoleReaches(1, 3)) << "the menu's tape type";
    EXPECT_EQ(editor->leftImage(), 3);

    auto* speed = editor->formWidget<CToggleControl>("speedToggleControl");
    // Parameter 9 is the speed switch; once it follows, the tape animation runs at speed 100.
    setParameterAtConsole(9, 1);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return speed->getState(); }));
    EXPECT_EQ(editor->formWidget<CMovieWidget>("tapeMovie")->speed(), 100);
}

// The make-up switch of the left machine shows its picture off and on for each of the four tape
// machines: the machine's pair of pictures, never an empty face.
TEST_F(TapeDeckTest, TheMakeUpSwitchShowsItsMachinesPictureOffAndOn)
{
    Dravo* editor = openDeck();
    ASSERT_NE(editor, nullptr);
    auto* toggle = editor->formWidget<CToggleControl>("MakeUpToggle");
    // Two pictures per machine, off then on, so machine m's off picture is at 2 * m and its on
    // picture at 2 * m + 1. For example, machine 2 switched on shows index 5.
    ASSERT_EQ(toggle->pictures().size(), 8);
    for (int machine = 0; machine < 4; ++machine) {
        for (int on = 0; on <= 1; ++on) {
            SCOPED_TRACE(testing::Message() << "machine " << machine << (on != 0 ? " on" : " off"));
            setParameterAtConsole(1, machine);
            setParameterAtConsole(11, on);
            ASSERT_TRUE(LinkTest::waitUntil([&] { return editor->leftImage() == machine && toggle->getState() == (on != 0); }));
            EXPECT_EQ(toggle->shownIndex(), 2 * machine + on);
            const QImage shown = toggle->grab().toImage();
            const QImage picture = toggle->pictures().at(2 * machine + on).toImage().convertToFormat(shown.format());
            EXPECT_EQ(shown, picture);
            EXPECT_GT(picture.size().width() * picture.size().height(), 0);
            // A face counts as drawn when some pixel is not fully transparent and differs from the
            // top-left pixel, so a plain fill fails.
            bool drawn = false;
            for (int y = 0; y < picture.height() && !drawn; ++y)
                for (int x = 0; x < picture.width() && !drawn; ++x)
                    drawn = qAlpha(picture.pixel(x, y)) != 0 && picture.pixel(x, y) != picture.pixel(0, 0);
            EXPECT_TRUE(drawn) << "the face shows something";
        }
        // A click turns it off again: the console hears it and the off picture shows once the
        // switch's animation has run.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        EXPECT_TRUE(consoleReaches(11, 0));
        EXPECT_TRUE(LinkTest::waitUntil([&] { return toggle->shownIndex() == 2 * machine; }));
        EXPECT_EQ(toggle->grab().toImage(),
                  toggle->pictures().at(2 * machine).toImage().convertToFormat(toggle->grab().toImage().format()));
    }
}

// Recording: the record pictures, the level meters on kMeterVU5/6, the right side's tape type on the
// meters and the VU-adjust dial, and the right machine one pixel right of the left one.
TEST_F(TapeDeckTest, RecordingSwitchesPicturesMetersAndTheirTapeType)
{
    // The left side is set to type 0 and the right to type 3, so the checks can tell which side
    // the meters follow.
    setParameterAtConsole(1, 0);
    setParameterAtConsole(5, 3);
    Dravo* editor = openDeck();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return editor->rightImage() == 3 && editor->leftImage() == 0; }));
    auto* left = editor->formWidget<CPixmapSwitcher>("leftPixmapSwitcher");
    auto* right = editor->formWidget<CPixmapSwitcher>("rightPixmapSwitcher");
    auto* level1 = editor->formWidget<CPixmapMeter>("LevelMeter1");
    auto* level2 = editor->formWidget<CPixmapMeter>("LevelMeter2");
    EXPECT_EQ(level1->currentImage(), 0) << "the left side's type";

    // With recording on, the meters and the VU-adjust dial show the right side's type 3, and both
    // switchers move to picture group 1.
    setRecordAtConsole(editor, true);
    EXPECT_EQ(editor->meterMode(), 1);
    EXPECT_EQ(left->imageGroup(), 1);
    EXPECT_EQ(right->imageGroup(), 1);
    // The level meters are rebound to the record meter addresses on the same unit.
    EXPECT_EQ(level1->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterVU5"));
    EXPECT_EQ(level2->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterVU6"));
    EXPECT_EQ(level2->channel(), kUnit);
    for (const char* meter : {"LevelMeter1", "LevelMeter2", "VuMeter1", "VuMeter2"})
        EXPECT_EQ(editor->formWidget<CPixmapMeter>(meter)->currentImage(), 3) << meter;
    EXPECT_EQ(editor->formWidget<CDial>("vuAdjustDial")->currentCategory(), 3);
    EXPECT_EQ(right->x(), left->geometry().right() + 1);
    EXPECT_EQ(right->y(), left->y());
    EXPECT_EQ(textColour(*editor, "lHighDisplay_2_2_2"), kWhite) << "the VU-adjust label follows the right side";

    setRecordAtConsole(editor, false);
    EXPECT_EQ(left->imageGroup(), 0);
    EXPECT_EQ(level1->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterVU3"));
    // When recording goes off, LevelMeter1 returns to its own address and to the left side's type
    // 0.
    EXPECT_EQ(level1->currentImage(), 0);
}

// The record state of the console when the editor opens is taken at once.
TEST_F(TapeDeckTest, ADeckOpenedWhileRecordingShowsTheRecordMeters)
{
    Dravo probe;
    // A spare form's record switch is bound only to learn which element, parameter and channel to
    // write at the console before the editor exists.
    auto* record = probe.formWidget<CToggleControl>("recordToggleControl");
    api->bindMemoryProxies(record, kUnit);
    setAtConsole(record->elementIndex(), record->parameter(), record->channel(), 1);
    Dravo* editor = openDeck();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->meterMode(), 1);
    EXPECT_EQ(editor->formWidget<CPixmapMeter>("LevelMeter1")->namedAddress(), QStringLiteral("FEkMeterEffectRaw/kMeterVU5"));
}

// Uncovering shows every child; the VU-adjust choice still holds afterwards, and rebinding the level
// meters does not bring the hidden pair back.
TEST_F(TapeDeckTest, TheVuAdjustChoiceSurvivesCoverAndRecordChanges)
{
    Dravo* editor = openDeck();
    ASSERT_NE(editor, nullptr);
    editor->doVUChange();
    expectVuLayout(*editor, true);
    setRecordAtConsole(editor, true);
    expectVuLayout(*editor, true);
    // The utility parameter of the effect element covers the editor at 0 and uncovers it at 1.
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 0);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return editor->isCovered(); }));
    setAtConsole(kEffect, EffectElements::kEffectUtility, kUnit, 1);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return !editor->isCovered(); }));
    expectVuLayout(*editor, true);
    // A second call flips back to the meters.
    editor->doVUChange();
    expectVuLayout(*editor, false);
}
