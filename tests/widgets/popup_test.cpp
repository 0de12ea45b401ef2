/*
 * Tests CPopup, the chooser button, and the CPopupItem grid it opens. Some tests need no console:
 * entry maps, labels, the disabled state, grid key rules and PatchConfirmation's names. The
 * PopupTest fixture joins a TMemAPI to a console emulator through a ConsoleCable, so values move
 * both ways between the chooser and the console's memory. Confirmation questions go to a
 * ScriptedConfirmation, which answers them in place of a dialog and records them. Most fixture
 * tests must call bindAndShow, or bind and show by hand, before they read or set values.
 */
#include "widgets/confirmation_service.h"
#include "widgets/controls/hardware_widget.h"
#include "widgets/controls/choosers/patch_confirmation.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/choosers/popup_item.h"
#include "widgets/controls/choosers/popup_label.h"

#include "link/memapi/editor_settings.h"

#include "link_thread_fixture.h"
#include "mem_api_fixture.h"
#include "support/paint_counter.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace popup_test {

using namespace LinkTest;

namespace {

constexpr int kChannelInput = 105;
constexpr int kSlotOutput = 109;
constexpr int kChannel = 3;

class PopupMemAPI : public TMemAPI {
public:
    PopupMemAPI()
        : TMemAPI(nullptr)
    {
    }
    // shutDown runs here, before the TMemAPI destructor.
    ~PopupMemAPI() override { shutDown(); }
};

// Answers the questions as told and remembers them; installed for the lifetime of a test.
class ScriptedConfirmation : public ConfirmationService {
public:
    // setCurrent returns the service it replaces, and the destructor puts it back, so instances
    // must end in the reverse of the order they were made.
    ScriptedConfirmation() { m_previous = ConfirmationService::setCurrent(this); }
    ~ScriptedConfirmation() override { ConfirmationService::setCurrent(m_previous); }

    bool confirm(QWidget*, const QString& caption, const QString& question) override
    {
        captions.push_back(caption);
        questions.push_back(question);
        return answer;
    }

    bool answer = true;
    std::vector<QString> captions;
    std::vector<QString> questions;

private:
    ConfirmationService* m_previous = nullptr;
};

// Letters follow 'A' by character code, so 20 gives "A;B;…;T"; past 26 they run beyond 'Z'.
QString letters(int count)
{
    QStringList labels;
    for (int i = 0; i < count; ++i) {
        labels.append(QString(QChar('A' + i)));
    }
    return labels.join(QLatin1Char(';'));
}

// A window with an input-patch chooser bound to channel 3, and the console emulator behind it.
class PopupTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the cable and the API already exist here. They
    // are destroyed in reverse: the window and its widgets first, then the API, whose destructor
    // calls shutDown, then the cable.
    PopupTest()
    {
        cable.connect(*api);
        window.resize(200, 60);
        chooser = new CPopup(&window, "inputPatch");
        chooser->setGeometry(10, 10, 60, 16);
        chooser->setLabels(letters(20));
        chooser->setNamedAddress(QStringLiteral("FEkChannelInput"));
    }
    // A test may leave a grid open, so it is closed before the window and the chooser go.
    ~PopupTest() override
    {
        if (CPopupItem* grid = chooser->grid()) {
            grid->close();
        }
    }

    // ASSERT_* failures here end only this helper, not the test that called it, so the caller
    // carries on after a failed wait.
    void bindAndShow()
    {
        api->bindMemoryProxies(&window, kChannel);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(cable.drain(*api));
    }
    // Returns null when dynamicPopup made no grid.
    CPopupItem* open()
    {
        chooser->dynamicPopup();
        return chooser->grid();
    }
    // Reads the value of the kChannelInput element at channel 3 straight from the emulator's
    // memory, not through the chooser.
    int consoleValue() { return cable.console.memory().element(kChannelInput)->value(kChannel, 0); }

    ConsoleCable cable;
    std::unique_ptr<PopupMemAPI> api = std::make_unique<PopupMemAPI>();
    QWidget window;
    CPopup* chooser = nullptr;
};

} // namespace

// ---- Entries and labels --------------------------------------------------------------------------

TEST(Popup, RemovedEntriesKeepTheValuesOfTheOthers)
{
    CPopup chooser;
    chooser.setLabels(QStringLiteral("A;B;;C;D;E"));
    EXPECT_EQ(chooser.labels(), QStringLiteral("A;B;C;D;E")) << "empty items are dropped";
    // Each removal drops one entry and the others keep their values; 7 matches no entry and
    // changes nothing.
    chooser.removeMenuEntry(4);
    chooser.removeMenuEntry(2);
    chooser.removeMenuEntry(7);
    EXPECT_EQ(chooser.labels(), QStringLiteral("A;B;D"));
    EXPECT_EQ(chooser.valueOfEntry(0), 0);
    EXPECT_EQ(chooser.valueOfEntry(1), 1);
    // D, now entry 2, still has value 3.
    EXPECT_EQ(chooser.valueOfEntry(2), 3);
    EXPECT_EQ(chooser.valueOfEntry(9), 0) << "outside the entries: entry 0's value";
    chooser.setSelectText(3);
    EXPECT_EQ(chooser.text(), QStringLiteral("D"));
    EXPECT_EQ(chooser.selection(), 2);
    // Value 2 went with C, so the chooser shows the first label and reports no selection.
    chooser.setSelectText(2);
    EXPECT_EQ(chooser.text(), QStringLiteral("A"));
    EXPECT_EQ(chooser.selection(), -1);
    chooser.clearEntryMap();
    // With the map cleared, an entry's value equals its index.
    EXPECT_EQ(chooser.valueOfEntry(2), 2);
}

TEST(Popup, DisabledChooserShowsDashesAndIgnoresSelections)
{
    CPopup chooser;
    chooser.setLabels(QStringLiteral("A;B;C"));
    QSignalSpy changes(&chooser, qOverload<int>(&CPopup::selectionChanged));
    chooser.setSelection(1);
    ASSERT_EQ(changes.count(), 1);
    chooser.setSelection(1);
    EXPECT_EQ(changes.count(), 1) << "the entry shown already";
    chooser.setEnabled(false);
    EXPECT_EQ(chooser.text(), QStringLiteral("---"));
    // While disabled, setSelection and setSelectText leave both the selection and the signal count
    // alone.
    chooser.setSelection(2);
    chooser.setSelectText(0);
    EXPECT_EQ(chooser.selection(), 1);
    EXPECT_EQ(changes.count(), 1);
    chooser.setEnabled(true);
    EXPECT_EQ(chooser.text(), QStringLiteral("B"));
}

TEST_F(PopupTest, LabelsComeFromTheValueTextTableOnce)
{
    // The table id is set before binding; the test expects it to be negative once the labels have
    // come from the table.
    chooser->setTableId(37);
    QSignalSpy ids(chooser, &CPopup::updateTableId);
    bindAndShow();
    ASSERT_GE(chooser->labelList().size(), 126);
    EXPECT_EQ(chooser->labelList().at(0), QStringLiteral("CH1"));
    EXPECT_EQ(chooser->labelList().at(96), QStringLiteral("BUS1"));
    EXPECT_EQ(chooser->tableId(), -37);
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_EQ(ids.first().at(0).toInt(), 37);
}

// ---- Binding -------------------------------------------------------------------------------------

TEST_F(PopupTest, RefreshShowsTheValueAndSelectionWritesIt)
{
    api->setValue(kChannelInput, 0, kChannel, 5, MemApiTest::kLocal, 0);
    QSignalSpy changes(chooser, qOverload<int, CPopup*>(&CPopup::selectionChanged));
    const size_t sentBefore = cable.atConsole.size();
    // The refresh at binding emits selectionChanged for 5, which is the first of the two signals
    // counted below.
    bindAndShow();
    EXPECT_EQ(chooser->selection(), 5);
    // Label 5 of "A;…;T" is "F".
    EXPECT_EQ(chooser->text(), QStringLiteral("F"));
    EXPECT_EQ(cable.atConsole.size(), sentBefore) << "a refresh was written back";

    // The user index set here travels with the chooser pointer that the two-argument signal
    // carries.
    chooser->setUserIndex(7);
    chooser->setSelection(9);
    ASSERT_TRUE(waitUntil([&] { return consoleValue() == 9; }));
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.last().at(0).toInt(), 9);
    EXPECT_EQ(changes.last().at(1).value<CPopup*>()->userIndex(), 7);

    // The emulator changes its own memory and reports it; the chooser has to follow with no call
    // on it.
    cable.console.setParameter(kChannelInput, 0, kChannel, 2);
    ASSERT_TRUE(cable.console.reportParameter(kChannelInput, 0, kChannel));
    ASSERT_TRUE(waitUntil([&] { return chooser->selection() == 2; }));
    EXPECT_EQ(chooser->text(), QStringLiteral("C"));
}

// The chooser's picture is drawn again only when what it shows changes; it covers the chooser with
// its colour, so that a console change repaints the chooser alone and not the window under it.
TEST_F(PopupTest, AConsoleChangeRedrawsThePictureAndRepaintsTheChooserAlone)
{
    api->setValue(kChannelInput, 0, kChannel, 5, MemApiTest::kLocal, 0);
    const PaintCounter windowPaints(&window);
    const PaintCounter chooserPaints(chooser);
    bindAndShow();
    ASSERT_TRUE(waitUntil([&] { return chooserPaints.count > 0; }));
    const qint64 shown = chooser->buttonPicture().cacheKey();
    // Repainting reuses the picture, so its cache key stays the same.
    chooser->repaint();
    EXPECT_EQ(chooser->buttonPicture().cacheKey(), shown) << "a repaint drew the same picture again";
    EXPECT_TRUE(chooser->testAttribute(Qt::WA_OpaquePaintEvent));
    const int windowBefore = windowPaints.count;
    const int chooserBefore = chooserPaints.count;

    cable.console.setParameter(kChannelInput, 0, kChannel, 2);
    ASSERT_TRUE(cable.console.reportParameter(kChannelInput, 0, kChannel));
    ASSERT_TRUE(waitUntil([&] { return chooser->text() == QStringLiteral("C") && chooserPaints.count > chooserBefore; }));
    EXPECT_NE(chooser->buttonPicture().cacheKey(), shown);
    EXPECT_EQ(windowPaints.count, windowBefore);
    // Both sides are converted to RGB32 so the comparison ignores the two images' pixel formats.
    EXPECT_EQ(window.grab(chooser->geometry()).toImage().convertToFormat(QImage::Format_RGB32),
              chooser->buttonPicture().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(PopupTest, AttachedTrackerIsShownAndChangedInsteadOfTheParameter)
{
    auto* tracker = new CHardwareWidget(&window, "HARDWARE");
    chooser->setHardwareWidget(tracker);
    bindAndShow();
    const int patched = consoleValue();
    // With a tracker attached, the chooser shows the tracker's channel and setSelection moves the
    // tracker.
    tracker->changeChannel(4);
    EXPECT_EQ(chooser->selection(), 4);
    chooser->setSelection(6);
    EXPECT_EQ(tracker->ownChannel(), 6);
    ASSERT_TRUE(cable.drain(*api));
    // After the cable is drained the console still holds the value read before, so the selection
    // reached the tracker only.
    EXPECT_EQ(consoleValue(), patched) << "the parameter was written";
}

// ---- The grid ------------------------------------------------------------------------------------

TEST(PopupGrid, KeyMovesWrapByTheConsolesRule)
{
    struct Case {
        int key;
        int from;
        int to;
    };
    // Arguments to keyTarget are the key, the start index, 20 entries and 12 per row. Down from 9
    // would reach 21, past the last entry, so the case expects 10, the top of the next column;
    // Down from 19 expects 8 in the same way. Return keeps the index and an unhandled key gives
    // -1.
    const Case cases[] = {
        {Qt::Key_Down, 9, 10},  {Qt::Key_Down, 19, 8}, {Qt::Key_Down, 2, 14}, {Qt::Key_Up, 10, 9},
        {Qt::Key_Up, 14, 2},    {Qt::Key_Left, 0, 19}, {Qt::Key_Right, 19, 0}, {Qt::Key_Right, 4, 5},
        {Qt::Key_Return, 7, 7}, {Qt::Key_A, 7, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPopupItem::keyTarget(c.key, c.from, 20, 12), c.to) << c.key << " from " << c.from;
    }
}

TEST_F(PopupTest, GridOpensUnderTheChooserWithTheCurrentEntryMarked)
{
    bindAndShow();
    chooser->setSelection(3);
    CPopupItem* grid = open();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), grid);
    EXPECT_EQ(grid->cells().size(), 20);
    EXPECT_EQ(grid->preselectedIndex(), 3);
    EXPECT_EQ(grid->cell(3)->look(), CPopupLabel::kCurrentLook);
    EXPECT_EQ(grid->cell(4)->look(), CPopupLabel::kNormalLook);
    // Each cell is 37x16 and the grid opens at the chooser's bottom-left corner in global
    // coordinates.
    EXPECT_EQ(grid->cell(0)->size(), QSize(37, 16));
    // Cell 13 is right under cell 1. QRect::bottom is top + height − 1, so a one-pixel gap puts
    // the next row's top at bottom + 2.
    EXPECT_EQ(grid->cell(13)->geometry().top(), grid->cell(1)->geometry().bottom() + 2) << "12 per row, spacing 1";
    EXPECT_EQ(grid->pos(), chooser->mapToGlobal(QPoint(0, chooser->height())));
}

TEST_F(PopupTest, GridStaysInsideTheScreen)
{
    const QRect area = window.screen()->availableGeometry();
    // The window is put near the lower right corner of the available area, where a grid below the
    // chooser would run past the screen.
    window.move(area.right() - 120, area.bottom() - 40);
    bindAndShow();
    CPopupItem* grid = open();
    ASSERT_NE(grid, nullptr);
    // frameGeometry is checked so the window frame counts as well.
    EXPECT_TRUE(area.contains(grid->frameGeometry())) << "the grid passes the screen's edge";
}

TEST_F(PopupTest, KeysMoveTheHoverAndReturnChooses)
{
    bindAndShow();
    chooser->setSelection(9);
    CPopupItem* grid = open();
    // Down from 9 goes to 10, as in the key-rule cases.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->hoveredIndex(), 10);
    EXPECT_EQ(grid->cell(10)->look(), CPopupLabel::kHoverLook);
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->hoveredIndex(), 9);
    EXPECT_EQ(grid->cell(10)->look(), CPopupLabel::kNormalLook) << "the cell left returns to its look";
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(chooser->selection(), 8);
    // The grid deletes itself with a deferred delete, so posted deletions are run before grid() is
    // checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(chooser->grid(), nullptr) << "the grid deletes itself";
    ASSERT_TRUE(waitUntil([&] { return consoleValue() == 8; }));
}

TEST_F(PopupTest, EscapeAndAClickOutsideCloseWithoutAChoice)
{
    bindAndShow();
    chooser->setSelection(1);
    QSignalSpy released(chooser, &QPushButton::released);
    // The same open-and-close cycle runs twice: once closed by Escape, once by a click outside.
    for (const bool escape : {true, false}) {
        // A press alone opens the grid, and the button stays down while the grid is open.
        QTest::mousePress(chooser, Qt::LeftButton, {}, QPoint(5, 5));
        CPopupItem* grid = chooser->grid();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(grid->isVisible());
        EXPECT_TRUE(chooser->isDown());
        if (escape) {
            QTest::keyClick(grid, Qt::Key_Escape);
        } else {
            // (-20, -20) is in grid coordinates, so it falls outside the grid.
            QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(-20, -20));
        }
        EXPECT_FALSE(grid->isVisible()) << (escape ? "Escape" : "click outside");
        EXPECT_FALSE(chooser->isDown()) << "the button comes up again";
        EXPECT_EQ(chooser->selection(), 1);
    }
    // Each close brings the button up again, so released fires once for each of the two cycles.
    EXPECT_EQ(released.count(), 2);
}

// ---- Confirmation --------------------------------------------------------------------------------

TEST(PatchConfirmationNames, SourceNamesByRule)
{
    using P = PatchConfirmation;
    struct Case {
        P::ESourceRule rule;
        int value;
        const char* name;
    };
    // The cases sample several values for each source rule. The last one expects a value with no
    // name to be shown as its number in parentheses.
    const Case cases[] = {
        {P::Output, 0, "NONE"},           {P::Output, 3, "BUS3"},
        {P::Output, 22, "MATRIX1-R"},     {P::Output, 30, "STEREO-R"},
        {P::Output, 31, "Ins_Out CH1"},   {P::Output, 148, "Ins_Out MATRIX1-R"},
        {P::Output, 161, "SURR C"},       {P::Output, 164, "SURR RS2"},
        {P::TwoTrack, 158, "CR-R"},       {P::EffectInput, 12, "AUX12"},
        {P::EffectInput, 140, "FX1-2"},   {P::EffectInput, 141, "FX2-1"},
        {P::Input, 24, "AD24"},           {P::Input, 25, "SLOT1-IN1"},
        {P::Input, 41, "SLOT2-IN1"},      {P::Input, 121, "FX1-OUT1"},
        {P::Input, 137, "FX3-OUT1"},      {P::Input, 150, "2TRD1-R"},
        {P::Input, 159, "BUS1"},          {P::Input, 178, "AUX12"},
        {P::Output, 170, "(170)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(P::sourceName(c.rule, c.value), QString::fromLatin1(c.name)) << c.value;
    }
    EXPECT_EQ(P::channelName(116), QStringLiteral("MATRIX1-L"));
    EXPECT_EQ(P::channelName(125), QStringLiteral("STEREO-R"));
    // 126 is past the named channels.
    EXPECT_EQ(P::channelName(126), QStringLiteral("Illigal"));
}

TEST_F(PopupTest, InsertOutQuestionNamesWhatIsPatchedAndTheCancelledPatch)
{
    ScriptedConfirmation answers;
    answers.answer = false;
    auto* tracker = new CHardwareWidget(&window, "HARDWARE");
    tracker->setLocalMode(true);
    // With no named address the chooser holds no parameter, so only the confirmation decides its
    // selection.
    chooser->setNamedAddress(QString());
    chooser->setLabels(QStringLiteral("NONE;SLOT1-1;SLOT1-2;SLOT1-3"));
    chooser->setConfirmKind(CPopup::kInsertOutChooser);
    // The window is bound to channel 116, whose name, by channelName, is MATRIX1-L, the name the
    // question uses.
    api->bindMemoryProxies(&window, 116);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(tracker->currentChannel(), 116);
    api->setValue(kSlotOutput, 0, 0, 3, MemApiTest::kLocal, 0); // bus 3 feeds the first slot output
    chooser->setSelection(2);

    CPopupItem* grid = open();
    // Choosing SLOT1-1 while bus 3 already feeds it asks a three-line question about the clash.
    grid->cell(1)->click();
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0], QStringLiteral("Change Patch? MATRIX1-L Insert OUT : SLOT1-1\n"
                                                   "BUS3 Already Patched to SLOT1-1.\n\n"
                                                   "Cancel the Existing MATRIX1-L Insert-Out Patch."));
    EXPECT_EQ(answers.captions[0], api->mainCaption());
    EXPECT_EQ(chooser->selection(), 2) << "answered No";
    // The scripted service answers the question, so the API counts no modal dialog.
    EXPECT_EQ(api->modalDialogCount(), 0);

    answers.answer = true;
    grid = open();
    grid->cell(1)->click();
    EXPECT_EQ(answers.questions.size(), 2u);
    EXPECT_EQ(chooser->selection(), 1) << "answered Yes";
}

TEST_F(PopupTest, PatchWithoutWarningIsTakenWithoutAQuestionWhenConfirmationIsOff)
{
    ScriptedConfirmation answers;
    auto* tracker = new CHardwareWidget(&window, "HARDWARE");
    tracker->setLocalMode(true);
    chooser->setNamedAddress(QString());
    chooser->setLabels(QStringLiteral("NONE;SLOT1-1;SLOT1-2"));
    chooser->setConfirmKind(CPopup::kInsertOutChooser);
    api->bindMemoryProxies(&window, 5);
    // Confirmation is off, and both slot outputs hold 0, so the first choice below is taken with
    // no question.
    api->settings().setValue(TEditorSettings::PatchConfirmation, 0);
    for (const int output : {0, 1}) {
        api->setValue(kSlotOutput, output, 0, 0, MemApiTest::kLocal, 0); // nothing patched there
    }
    chooser->setSelection(0);
    CPopupItem* grid = open();
    grid->cell(2)->click();
    EXPECT_TRUE(answers.questions.empty());
    EXPECT_EQ(chooser->selection(), 2);

    // Once confirmation is on, even a patch with no clash asks a one-line question. The window's
    // channel 5 appears in it as CH6.
    api->settings().setValue(TEditorSettings::PatchConfirmation, 1);
    chooser->setSelection(0);
    open()->cell(1)->click();
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0], QStringLiteral("Change Patch? CH6 Insert OUT : SLOT1-1"));
}

TEST_F(PopupTest, ChoosingTheShownEntryOfAPlainOrSurroundChooserChangesNothing)
{
    ScriptedConfirmation answers;
    api->settings().setValue(TEditorSettings::PatchConfirmation, 1);
    bindAndShow();
    // 150 goes through the same path as the surround kind, and the test expects the plain "Change
    // Patch?" question for it.
    for (const int kind : {150, CPopup::kSurroundModeChooser}) {
        chooser->setConfirmKind(kind);
        chooser->setSelection(4);
        // The spy is made after setSelection(4), so it counts only what the clicks emit.
        QSignalSpy changes(chooser, qOverload<int>(&CPopup::selectionChanged));
        CPopupItem* grid = open();
        grid->cell(4)->click();
        EXPECT_TRUE(answers.questions.empty()) << kind;
        EXPECT_FALSE(grid->isVisible()) << kind;
        EXPECT_EQ(changes.count(), 0) << kind;
        // A different entry asks the question; the service answers Yes by default, so entry 5 is
        // taken.
        open()->cell(5)->click();
        ASSERT_FALSE(answers.questions.empty()) << kind;
        EXPECT_EQ(answers.questions.back(),
                  kind == 150 ? QStringLiteral("Change Patch?") : QStringLiteral("Change Surround Mode?"));
        EXPECT_EQ(chooser->selection(), 5);
        answers.questions.clear();
    }
}

TEST_F(PopupTest, ChannelChooserChangesTheWindowsTracker)
{
    auto* tracker = new CHardwareWidget(&window, "HARDWARE");
    chooser->setNamedAddress(QString());
    chooser->setConfirmKind(CPopup::kChannelChooser);
    bindAndShow();
    open()->cell(7)->click();
    EXPECT_EQ(tracker->ownChannel(), 7);
    // The API learns the new channel later, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return api->selectedChannel() == 7; }));
}

} // namespace popup_test
