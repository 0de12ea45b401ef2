/*
 * Drives a GEQCurve window against the console of MixerConsoleFixture: tests set console values
 * before or after open(), then poll with waitUntil until the window's widgets show them. They
 * cover the unit the window binds to, which link keys hide or disable, how the limit type switches
 * pictures and fader ranges, and gains moving both ways. They also cover Flat as a single undo
 * step, a repeated set-up and a screenshot of a shaped curve.
 */
#include "windows/mixer/geq_editor/geq_curve.h"

#include "support/screenshot.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/curves/geq_curve.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/displays/pixmap_switcher.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/buttons/radio_button.h"

#include "mixer_console_fixture.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace MixerTest;
using LinkTest::waitUntil;

namespace {

// Holds the unit index from 0: a value of 2 shows as GEQ3 and binds every band to channel 2.
const QString kUnitSelection = QStringLiteral("00kBackupKeySelect/kKeySelectGEQUnit");

QString gain(int band)
{
    // Bands are numbered from 1 with no padding; band n's gain sits at gains()[n - 1] of the
    // curve.
    return QStringLiteral("FEkGEQ/kGEQGain%1").arg(band);
}

// The window opened as the window factory opens it: bound, then set up.
class GEQEditorConsoleTest : public ::testing::Test, protected MixerConsoleFixture {
protected:
    void open()
    {
        // Bound at channel 0; the channel the tests then see comes from the console's unit
        // selection, as the first test shows with 2.
        api->bindMemoryProxies(window.get(), 0);
        window->postInitialize(*api);
    }
    template <class T = QWidget>
    T* widget(const QString& name) const
    {
        return window->formWidget<T>(name);
    }
    // Keys are link_01 to link_06, one per unit: key n belongs to unit n - 1, so with unit 2 shown
    // key 3 is its own.
    COnOffButton* linkKey(int key) const { return widget<COnOffButton>(QStringLiteral("link_%1").arg(key, 2, 10, QLatin1Char('0'))); }
    CFader* fader(int band) const { return widget<CFader>(window->faderName(band)); }

    std::unique_ptr<GEQCurve> window = std::make_unique<GEQCurve>();
};

TEST_F(GEQEditorConsoleTest, OpensOnTheConsolesSelectedUnit)
{
    // Set before open(), so the window must read the selection while it is set up.
    ASSERT_TRUE(consoleSets(kUnitSelection, 2));
    open();
    auto* chooser = widget<CPopup>(QStringLiteral("module_popup"));
    EXPECT_EQ(chooser->selection(), 2);
    EXPECT_EQ(chooser->text(), QStringLiteral("GEQ3"));
    for (int band = 1; band <= GEQCurve::kBands; ++band)
        EXPECT_EQ(fader(band)->channel(), 2) << band;
    for (const char* name : {"GEQCurveWidget", "on", "cPopup1_2", "limit_01", "link_01"})
        EXPECT_EQ(dynamic_cast<TMemProxy*>(widget(QString::fromLatin1(name)))->channel(), 2) << name;
    // Only the shown unit's own key is disabled.
    for (int key = 1; key <= 6; ++key)
        EXPECT_EQ(linkKey(key)->disabledUI(), key == 3) << key;
    EXPECT_EQ(widget<CPopup>(QStringLiteral("cPopup1_2"))->confirmKind(), GEQCurve::kInsertConfirmKind);
}

TEST_F(GEQEditorConsoleTest, AUnitChosenOnTheConsoleOrInTheWindowRebindsTheWindow)
{
    open();
    ASSERT_TRUE(consoleSets(kUnitSelection, 4));
    EXPECT_TRUE(waitUntil([&] { return fader(7)->channel() == 4; }));
    EXPECT_TRUE(linkKey(5)->disabledUI());
    EXPECT_FALSE(linkKey(1)->disabledUI());
    // Band 7's gain on unit 4, the unit now shown, lands at index 6 of the curve.
    ASSERT_TRUE(consoleSets(gain(7), -60, 4));
    EXPECT_TRUE(waitUntil([&] { return widget<CGEQCurve>(QStringLiteral("GEQCurveWidget"))->gains()[6] == -60; }));

    // A choice in the window goes back to the console's selection, and key 2 becomes the own key
    // of unit 1.
    widget<CPopup>(QStringLiteral("module_popup"))->setSelection(1);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kUnitSelection) == 1; }));
    EXPECT_EQ(fader(7)->channel(), 1);
    EXPECT_TRUE(linkKey(2)->disabledUI());
}

// Units 0 and 1 linked with each other while unit 2 is shown: their keys go, the others stay, and
// the shown unit's own key cannot be pressed. The keys come back when the link goes.
TEST_F(GEQEditorConsoleTest, LinkKeysHideAndDisableByTheLinkBits)
{
    ASSERT_TRUE(consoleSets(kUnitSelection, 2));
    // Unit 0 holds bit 1 and unit 1 holds bit 0: each names the other while unit 2's bits are
    // clear, so keys 1 and 2 hide.
    ASSERT_TRUE(consoleSets(QStringLiteral("00kGEQ/kGEQLinkType"), 0x02));
    ASSERT_TRUE(consoleSets(QStringLiteral("01kGEQ/kGEQLinkType"), 0x01));
    open();
    for (int key = 1; key <= 6; ++key)
        EXPECT_EQ(linkKey(key)->isHidden(), key <= 2) << key;
    EXPECT_TRUE(linkKey(3)->disabledUI());

    ASSERT_TRUE(consoleSets(QStringLiteral("00kGEQ/kGEQLinkType"), 0));
    ASSERT_TRUE(consoleSets(QStringLiteral("01kGEQ/kGEQLinkType"), 0));
    EXPECT_TRUE(waitUntil([&] { return !linkKey(1)->isHidden() && !linkKey(2)->isHidden(); }));
    // Unit 2 linked with 4 (a link key writes its bit and the unit's own): every key stays while
    // unit 2 is shown.
    ASSERT_TRUE(consoleSets(QStringLiteral("02kGEQ/kGEQLinkType"), 0x14));
    ASSERT_TRUE(consoleSets(QStringLiteral("04kGEQ/kGEQLinkType"), 0x14));
    // A single pass of the event loop: the keys are all shown already and must stay so, so there
    // is nothing to wait for.
    QCoreApplication::processEvents();
    for (int key = 1; key <= 6; ++key)
        EXPECT_FALSE(linkKey(key)->isHidden()) << key;
}

// The limit type switches the pictures and the faders' ranges.
TEST_F(GEQEditorConsoleTest, LimitTypesChangePicturesAndRanges)
{
    open();
    struct Case {
        int type;
        bool graphScales;
        int background;
        int minimum;
        int maximum;
    } const cases[] = {{3, true, 1, -240, 0}, {0, false, 0, -150, 150}, {1, false, 1, -120, 120}, {2, false, 1, -60, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(consoleSets(QStringLiteral("FEkGEQ/kGEQLimitType"), c.type));
        ASSERT_TRUE(waitUntil([&] { return widget<CPixmapSwitcher>(QStringLiteral("leftFaderScales"))->currentImage() == c.type; }));
        EXPECT_EQ(widget<CPixmapSwitcher>(QStringLiteral("rightFaderScales"))->currentImage(), c.type);
        EXPECT_EQ(!widget(QStringLiteral("leftGraphScale"))->isHidden(), c.graphScales);
        EXPECT_EQ(!widget(QStringLiteral("rightGraphScale"))->isHidden(), c.graphScales);
        EXPECT_EQ(widget<CPixmapSwitcher>(QStringLiteral("fader17BG"))->currentImage(), c.background);
        // Compared as low and high ends, whichever of minValue and maxValue holds which.
        EXPECT_EQ(std::min(fader(17)->minValue(), fader(17)->maxValue()), std::min(c.minimum, c.maximum));
        EXPECT_EQ(std::max(fader(17)->minValue(), fader(17)->maxValue()), std::max(c.minimum, c.maximum));
        // Radio buttons limit_01 to limit_04 stand for types 0 to 3.
        EXPECT_TRUE(widget<CRadioButton>(QStringLiteral("limit_0%1").arg(c.type + 1))->isChecked());
    }
}

// A band moved in the window reaches the console and its label shows the gain with one decimal;
// a gain changed on the console moves the fader, the label and the curve.
TEST_F(GEQEditorConsoleTest, BandsReachTheConsoleAndFollowIt)
{
    open();
    // One key step moves band 5; the test asks only that the console's gain has left 0 and matches
    // the editor's copy.
    QTest::keyClick(fader(5), Qt::Key_Up);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(gain(5)) != 0; }));
    EXPECT_EQ(consoleValue(gain(5)), editorValue(gain(5)));

    ASSERT_TRUE(consoleSets(gain(12), 35));
    // Gains are tenths of dB: 35 reads 3.5 and -120 reads -12.0.
    EXPECT_TRUE(waitUntil([&] { return widget<QLabel>(window->valueLabelName(12))->text() == QLatin1String("3.5"); }))
        << widget<QLabel>(window->valueLabelName(12))->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return widget<CGEQCurve>(QStringLiteral("GEQCurveWidget"))->gains()[11] == 35; }));
    ASSERT_TRUE(consoleSets(gain(13), -120));
    EXPECT_TRUE(waitUntil([&] { return widget<QLabel>(window->valueLabelName(13))->text() == QLatin1String("-12.0"); }));
}

// Flat is one undo step holding the limit type and all gains, taken at the press; undoing it
// restores every gain at once.
TEST_F(GEQEditorConsoleTest, FlatIsOneUndoStep)
{
    open();
    ASSERT_TRUE(consoleSets(gain(3), 60));
    ASSERT_TRUE(consoleSets(gain(30), -45));
    const qsizetype stepsBefore = api->undoList().size();
    QWidget* flat = widget(QStringLiteral("link_01_2"));
    // The undo step is taken at the press; the release that follows must not add a second.
    QTest::mousePress(flat, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(api->undoList().size(), stepsBefore + 1);
    QTest::mouseRelease(flat, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(waitUntil([&] { return consoleValue(gain(3)) == 0 && consoleValue(gain(30)) == 0; }));
    EXPECT_EQ(api->undoList().size(), stepsBefore + 1);

    // The editor's values come back at once, the console's only after they are sent, hence the
    // wait.
    api->applyUndoStep(true);
    EXPECT_EQ(editorValue(gain(3)), 60);
    EXPECT_EQ(editorValue(gain(30)), -45);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(gain(3)) == 60 && consoleValue(gain(30)) == -45; }));
}

TEST_F(GEQEditorConsoleTest, ALinkKeyClickClearsTheUndoLists)
{
    open();
    ASSERT_TRUE(consoleSets(gain(3), 60));
    QTest::mousePress(widget(QStringLiteral("link_01_2")), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_FALSE(api->undoList().isEmpty());
    // The click alone empties the undo list that the press had filled.
    emit linkKey(2)->clicked();
    EXPECT_TRUE(api->undoList().isEmpty());
}

TEST_F(GEQEditorConsoleTest, ASecondSetUpOnlyArmsTheInsertQuestionAgain)
{
    open();
    const int notifiers = window->findChildren<CSimpleNotifier*>().size();
    // One notifier more than there are units; a second postInitialize must add none but must set
    // the insert confirm kind again.
    EXPECT_EQ(notifiers, 1 + GEQCurve::kUnits);
    widget<CPopup>(QStringLiteral("cPopup1_2"))->setConfirmKind(0);
    window->postInitialize(*api);
    EXPECT_EQ(window->findChildren<CSimpleNotifier*>().size(), notifiers);
    EXPECT_EQ(widget<CPopup>(QStringLiteral("cPopup1_2"))->confirmKind(), GEQCurve::kInsertConfirmKind);
}

TEST_F(GEQEditorConsoleTest, Screenshot)
{
    ASSERT_TRUE(consoleSets(kUnitSelection, 1));
    ASSERT_TRUE(consoleSets(QStringLiteral("01kGEQ/kGEQOn"), 1));
    ASSERT_TRUE(consoleSets(QStringLiteral("01kGEQ/kGEQLimitType"), 0));
    // Tenths of dB for bands 1 to 31: band 9 is +12 dB, band 20 is -12 dB, band 15 is -2 dB and
    // band 19 is -11 dB, the pairs the thumb checks compare.
    const int shape[] = {0, 10, 25, 40, 60, 80, 95, 110, 120, 100, 70, 40, 15, 0, -20, -45,
                         -70, -90, -110, -120, -100, -80, -50, -20, 0, 20, 45, 60, 30, 10, 0};
    for (int band = 1; band <= GEQCurve::kBands; ++band)
        ASSERT_TRUE(consoleSets(QStringLiteral("01kGEQ/kGEQGain%1").arg(band), shape[band - 1]));
    open();
    // The shot waits for the curve to show every band at the console's gain.
    const auto* curve = widget<CGEQCurve>(QStringLiteral("GEQCurveWidget"));
    ASSERT_TRUE(waitUntil([&] {
        for (int band = 1; band <= GEQCurve::kBands; ++band) {
            if (curve->gains()[band - 1] != shape[band - 1])
                return false;
        }
        return true;
    }));
    // Each thumb stands at its gain: a cut below the 0 dB line as far as the same boost above it.
    const auto thumbY = [&](int band) { return fader(band)->sliderRect().center().y(); };
    EXPECT_LT(thumbY(9), thumbY(1)) << "+12 dB above 0 dB";
    EXPECT_GT(thumbY(20), thumbY(1)) << "-12 dB below 0 dB";
    // Equal distances within a pixel: a cut and the same boost sit equally far from the 0 dB
    // thumb.
    EXPECT_NEAR(thumbY(20) - thumbY(1), thumbY(1) - thumbY(9), 1);
    EXPECT_GT(thumbY(19), thumbY(15)) << "-11 dB below -2 dB";
    const Screenshot shot = Screenshot::of(*window, QStringLiteral("geq_editor"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), window->size());
    // The curve is drawn in its colour over its picture.
    EXPECT_TRUE(shot.hasColourNear(QColor(149, 187, 244), 40, QRect(47, 70, 571, 81)));
    // The strip below must hold more than four distinct colours, so it is not a flat fill.
    EXPECT_GT(shot.distinctColours(QRect(41, 198, 19 * 31, 80)), 4);
}

} // namespace
