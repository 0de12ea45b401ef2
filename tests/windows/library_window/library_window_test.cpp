// The Library window against the console emulator: the tabs and what they set up, the five command
// buttons with their confirmations and refusals, the save question when the tab changes, library
// files through the file panel, the effect-unit label, and maximising at a fixed width. No message
// box is shown while the memory API's lock is held.
#include "window_fixture.h"

#include "windows/library_setup/library_document/library_list_document.h"
#include "windows/library_setup/library_window/library_pictures.h"
#include "windows/library_setup/operators/library_disk_data.h"

#include "link/memapi/editor_settings.h"
#include "widgets/chrome/ost_tab_widget.h"
#include "widgets/controls/buttons/on_off_button.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace library_window_test {

using namespace LibraryWindowTest;
using Answer = NS_Utilities::IShellDialogs::EAnswer;

namespace {

// Drives the Library window from the fixture against the console emulator, through dialog fakes.
// One fake records warnings, criticals and questions and returns queued answers. The other records
// recall and sacrifice confirmations. Tests switch tabs, select rows with focusRows so that the
// focused list is the one the buttons act on, set the input gate's attack through the api, and
// press command buttons by object name. Checks read back row data and status, dialog texts and api
// values, and several end with noBoxUnderLock. A last group builds a CLibraryPanel alone to check
// its layout, mouse presses and property forwarding.
constexpr int kSceneTab = 0;
constexpr int kGateTab = 2;
constexpr int kCompTab = 3;
// Tab index and library kind differ past tab 4: per the table below, the effect tab's lists report
// kind 6 and the automix tab's lists report kind 11.
constexpr int kEffectTab = 7;
constexpr int kAutomixTab = 9;
// Gate presets are entries 1-4 (rows 0-3 of the console side); row 4 is the first user entry.
constexpr int kFirstUserGateRow = 4;
// The element and parameter used to set the input gate's attack. A gate store captures this value,
// and a recall writes it back.
constexpr int kInputGate = 29;
constexpr int kGateAttack = 6;

class LibraryWindowTest : public LibraryWindowFixture {
protected:
    // Finds a command button among the window's children by its object name.
    COnOffButton* button(const char* name) const { return window->findChild<COnOffButton*>(QString::fromLatin1(name)); }
    void click(const char* name) { button(name)->click(); }
    // Writes the attack value, focuses the single console row and presses store. Whether a
    // question comes first depends on the StoreConfirmation value the caller set.
    void storeGate(int row, int attack)
    {
        api->setValue(kInputGate, kGateAttack, 0, attack, api->localMarks(), 0);
        focusRows(consoleList(), row, row);
        click("store_button");
    }
};

TEST_F(LibraryWindowTest, EachTabSetsUpBothSidesForItsLibrary)
{
    struct Case {
        int kind;
        int fileOrigin, fileRows;
        bool fileProtect, fileLinks;
        int consoleOrigin, consoleRows;
        bool consoleProtect, consoleLinks;
        bool unitLabel;
        bool protectButton;
    };
    // Each row is indexed by tab. Only tab 0 (scene) shows patch links. Tabs 0 and 9 show protect
    // marks and the protect button. Only tab 7 shows the unit label. Origins differ by side: on
    // the gate tab, file rows count from 5 and console rows from 1.
    const Case cases[Library::kTabCount] = {
        {0, 1, 99, true, true, 0, 100, true, true, false, true},
        {1, 2, 127, false, false, 0, 129, false, false, false, false},
        {2, 5, 124, false, false, 1, 128, false, false, false, false},
        {3, 37, 92, false, false, 1, 128, false, false, false, false},
        {4, 41, 160, false, false, 1, 200, false, false, false, false},
        {7, 1, 32, false, false, 0, 33, false, false, false, false},
        {8, 1, 32, false, false, 0, 33, false, false, false, false},
        {6, 53, 76, false, false, 1, 128, false, false, true, false},
        {5, 1, 128, false, false, 0, 129, false, false, false, false},
        {11, 1, 16, true, false, 1, 16, true, false, false, true},
    };
    // Counting down from 9 makes the first call a real change, since the fixture starts on scene
    // tab 0, as the current-tab test shows. The last step, from 1 to 0, is a change as well.
    for (int tab = Library::kTabCount - 1; tab >= 0; --tab) {
        const Case& c = cases[tab];
        window->changeTab(tab);
        ASSERT_EQ(window->currentTab(), tab);
        EXPECT_EQ(window->tabWidget()->currentTab(), tab);
        CLibraryPanel* file = window->filePanel();
        CLibraryPanel* console = window->consolePanel();
        EXPECT_EQ(file->list()->libraryKind(), c.kind) << tab;
        EXPECT_EQ(console->list()->libraryKind(), c.kind) << tab;
        EXPECT_EQ(file->indexOrigin(), c.fileOrigin) << tab;
        EXPECT_EQ(file->rowNumber(), c.fileRows) << tab;
        EXPECT_EQ(file->protectShow(), c.fileProtect) << tab;
        EXPECT_EQ(file->patchLinkShow(), c.fileLinks) << tab;
        EXPECT_EQ(console->indexOrigin(), c.consoleOrigin) << tab;
        EXPECT_EQ(console->rowNumber(), c.consoleRows) << tab;
        EXPECT_EQ(console->protectShow(), c.consoleProtect) << tab;
        EXPECT_EQ(console->patchLinkShow(), c.consoleLinks) << tab;
        EXPECT_EQ(window->unitLabel()->isVisible(), c.unitLabel) << tab;
        EXPECT_EQ(button("protect_button")->isVisible(), c.protectButton) << tab;
        // On every tab the file list is external and the console list is internal, and both have
        // an operator.
        EXPECT_FALSE(file->list()->isInternalMode());
        EXPECT_TRUE(console->list()->isInternalMode());
        EXPECT_NE(console->list()->libraryOperator(), nullptr) << tab;
        EXPECT_NE(file->list()->libraryOperator(), nullptr) << tab;
    }
}

TEST_F(LibraryWindowTest, TheWindowHasItsFixedWidthCaptionsAndPictures)
{
    EXPECT_EQ(window->width(), Library::kWidth);
    EXPECT_EQ(window->minimumWidth(), Library::kWidth);
    EXPECT_EQ(window->maximumWidth(), Library::kWidth);
    EXPECT_EQ(window->minimumHeight(), Library::kMinimumHeight);
    EXPECT_EQ(window->windowTitle(), "Library");
    EXPECT_EQ(window->consolePanel()->libTitleString(), "INTERNAL DATA");
    EXPECT_EQ(window->filePanel()->libTitleString(), "FILE");
    EXPECT_EQ(window->tabWidget()->titleString(),
              "Scene;Channel;Gate;Compressor;Equalizer;Input Patch;Output Patch;Effect;GEQ;Automix");
    // Spot checks at each end of a run of picture numbers: 3 and 14 share 40x14, 15 and 26 share
    // 38x18, and 27 and 29 share 53x21. Numbers 0 and 30 give null images.
    const std::pair<int, QSize> sizes[] = {{1, {11, 11}}, {2, {12, 11}},  {3, {40, 14}},  {14, {40, 14}},
                                           {15, {38, 18}}, {26, {38, 18}}, {27, {53, 21}}, {29, {53, 21}}};
    for (const auto& [n, size] : sizes) {
        EXPECT_EQ(LibraryPictures::picture(n).size(), size) << n;
    }
    EXPECT_TRUE(LibraryPictures::picture(0).isNull());
    EXPECT_TRUE(LibraryPictures::picture(30).isNull());
    // The store button has the same 38x18 size as pictures 15-26.
    EXPECT_EQ(button("store_button")->size(), QSize(38, 18));
    EXPECT_TRUE(button("protect_button")->isCheckable());
    EXPECT_FALSE(button("store_button")->isCheckable());
}

TEST_F(LibraryWindowTest, ClickingTheCurrentTabAsksNothingAndChangesNothing)
{
    // The spy is attached before the call, so any tabChanged emitted by changeTab would be
    // counted.
    QSignalSpy changes(window.get(), &Library::tabChanged);
    window->changeTab(kSceneTab);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

// ---- STORE ----------------------------------------------------------------------------------------------

TEST_F(LibraryWindowTest, StoreAsksWhenSettingSevenIsOnAndOnlyYesStores)
{
    struct Case {
        int setting;
        QList<Answer> answers;
        int questions;
        bool stored;
    };
    // Setting 0 stores without asking. Setting 1 asks once, and only a Yes answer stores; a No
    // leaves the row empty.
    const Case cases[] = {{0, {}, 0, true}, {1, {Answer::kYes}, 1, true}, {1, {Answer::kNo}, 1, false}};
    window->changeTab(kGateTab);
    // Each case uses a fresh row, 4, 5 and then 6, so a row filled by an earlier case cannot make
    // a later case pass.
    int row = kFirstUserGateRow;
    for (const Case& c : cases) {
        setting(TEditorSettings::StoreConfirmation, c.setting);
        dialogs.questions.clear();
        dialogs.answers = c.answers;
        storeGate(row, 40 + row);
        EXPECT_EQ(dialogs.questions, c.questions > 0 ? QStringList{"Storing. - Are you sure ?"} : QStringList{})
            << c.setting;
        EXPECT_EQ(consoleList().rowHasData(row), c.stored) << c.setting;
        ++row;
    }
    // Across all three cases the api must count no modal dialog.
    EXPECT_EQ(api->modalDialogCount(), 0);
    EXPECT_TRUE(noBoxUnderLock());
}

TEST_F(LibraryWindowTest, StoreIntoThreeRowsCopiesTheFirstAndUndoesAsOneStep)
{
    setting(TEditorSettings::StoreConfirmation, 0);
    window->changeTab(kGateTab);
    api->setValue(kInputGate, kGateAttack, 0, 33, api->localMarks(), 0);
    // Selecting three rows stores the same gate state into rows 6, 7 and 8.
    focusRows(consoleList(), 6, 8);
    click("store_button");
    for (int row = 6; row <= 8; ++row) {
        EXPECT_TRUE(consoleList().rowHasData(row)) << row;
    }
    // Undo is pressed with the focus on the file list, yet it takes back the console store. Undo
    // is not tied to the focused side.
    focusRows(fileList(), 0, 0);
    click("undo_button");
    for (int row = 6; row <= 8; ++row) {
        EXPECT_FALSE(consoleList().rowHasData(row)) << "undone from either side " << row;
        // After the undo each row's view reports no data, not just the row query.
        EXPECT_EQ(consoleList().rowView(row).status, CLibraryList::kRowNoData);
    }
}

TEST_F(LibraryWindowTest, StoreIsRefusedWithTheReasonAndChangesNothing)
{
    setting(TEditorSettings::StoreConfirmation, 0);
    window->changeTab(kGateTab);

    // Straight after the tab change no row is selected, so store stops with a warning.
    click("store_button");
    EXPECT_EQ(dialogs.warnings, QStringList{"Library is not Selected."});

    // Console row 0 is a gate preset, so the store is refused as read-only.
    focusRows(consoleList(), 0, 0);
    click("store_button");
    EXPECT_EQ(dialogs.criticals.last(), "Read only.") << "a gate preset";

    // Channel 97 has no gate data on the emulator, so the store is refused with a critical and the
    // user row stays empty.
    selectChannel(97);
    storeGate(kFirstUserGateRow, 20);
    EXPECT_EQ(dialogs.criticals.last(), "This channel has no Gate data.");
    EXPECT_FALSE(consoleList().rowHasData(kFirstUserGateRow));
    EXPECT_TRUE(noBoxUnderLock());
}

TEST_F(LibraryWindowTest, TheListWithTheFocusIsUsedWhenBothHaveSelections)
{
    setting(TEditorSettings::StoreConfirmation, 0);
    window->changeTab(kGateTab);
    // The console gets row 5 first, then the file list takes the focus with row 2. The assert
    // shows the console's selection survives, so only the focus picks the file side.
    focusRows(consoleList(), 5, 5);
    focusRows(fileList(), 2, 2);
    ASSERT_EQ(consoleList().selectedCount(), 1);
    click("store_button");
    EXPECT_TRUE(fileList().rowHasData(2));
    EXPECT_FALSE(consoleList().rowHasData(5));
    // File row 2 maps to document entry 2.
    EXPECT_TRUE(window->libraryDocument()->hasEntryData(2));
}

// ---- RECALL -------------------------------------------------------------------------------------------

TEST_F(LibraryWindowTest, RecallAsksWithTheNumberTheUserSeesAndNoStops)
{
    setting(TEditorSettings::StoreConfirmation, 0);
    setting(TEditorSettings::RecallConfirmation, 1);
    window->changeTab(kGateTab);
    // Row 4 keeps attack 77, then the live value is changed to 5 so that a recall is visible.
    storeGate(kFirstUserGateRow, 77);
    api->setValue(kInputGate, kGateAttack, 0, 5, api->localMarks(), 0);

    confirmations.answers = {false};
    click("recall_button");
    // Row 4 appears as No. 5 because the gate tab's console side counts from origin 1.
    EXPECT_EQ(confirmations.asked, QStringList{"Recalling No. 5 - Are you sure ?"});
    // A No answer leaves the live attack at 5.
    EXPECT_EQ(api->getValue(kInputGate, kGateAttack, 0), 5);

    confirmations.answers = {true};
    click("recall_button");
    EXPECT_EQ(api->getValue(kInputGate, kGateAttack, 0), 77);
    EXPECT_TRUE(noBoxUnderLock());
}

TEST_F(LibraryWindowTest, RecallNumbersRowsByEachSidesOrigin)
{
    setting(TEditorSettings::RecallConfirmation, 1);
    struct Case {
        int tab;
        bool fileSide;
        const char* question;
    };
    // Compressor file row 0 appears as 37, its file origin. Scene console row 0 appears as 0, that
    // side's origin.
    const Case cases[] = {{kCompTab, true, "Recalling No. 37 - Are you sure ?"},
                          {kSceneTab, false, "Recalling No. 0 - Are you sure ?"}};
    for (const Case& c : cases) {
        window->changeTab(c.tab);
        CLibraryList& list = c.fileSide ? fileList() : consoleList();
        // The compressor file list starts empty, so its row 0 is stored first. The scene console
        // row 0 must already hold data, since a recall of an empty row is refused before any
        // question.
        if (c.fileSide) {
            setting(TEditorSettings::StoreConfirmation, 0);
            focusRows(list, 0, 0);
            click("store_button");
        }
        focusRows(list, 0, 0);
        confirmations.asked.clear();
        click("recall_button");
        EXPECT_EQ(confirmations.asked, QStringList{c.question}) << c.tab;
        // Erasing the stored kind and clearing the modified flag keep the next changeTab from
        // raising the save question.
        window->libraryDocument()->eraseCurrentKind();
        fileList().document()->setModified(false);
    }
}

TEST_F(LibraryWindowTest, RecallOfAnEmptyRowOrOfSeveralRowsIsRefused)
{
    window->changeTab(kGateTab);
    // Gate console row 20 holds nothing, and the second recall selects two rows. Each is refused
    // with its own critical, in order, and neither asks for confirmation.
    focusRows(consoleList(), 20, 20);
    click("recall_button");
    focusRows(consoleList(), 20, 21);
    click("recall_button");
    EXPECT_EQ(dialogs.criticals,
              (QStringList{"Selected Library is empty.", "This operation requires single selection."}));
    EXPECT_TRUE(confirmations.asked.isEmpty());
}

// ---- CLEAR, PROTECT, UNDO -----------------------------------------------------------------------------------

TEST_F(LibraryWindowTest, ClearEmptiesTheRowsUnlessOneIsProtected)
{
    setting(TEditorSettings::StoreConfirmation, 0);
    window->changeTab(kSceneTab);
    focusRows(consoleList(), 3, 4);
    click("store_button");
    ASSERT_TRUE(consoleList().rowHasData(4));
    focusRows(consoleList(), 4, 4);
    // Protecting row 4 also leaves the checkable protect button checked.
    click("protect_button");
    ASSERT_EQ(consoleList().rowStatus(4), CLibraryList::kRowProtected);
    EXPECT_TRUE(button("protect_button")->isChecked());

    // One protected row refuses the whole clear, so row 3 keeps its data as well.
    focusRows(consoleList(), 3, 4);
    click("clear_button");
    EXPECT_EQ(dialogs.criticals, QStringList{"Protected."});
    EXPECT_TRUE(consoleList().rowHasData(3));

    focusRows(consoleList(), 3, 3);
    click("clear_button");
    EXPECT_FALSE(consoleList().rowHasData(3));
    EXPECT_TRUE(noBoxUnderLock());
}

TEST_F(LibraryWindowTest, ProtectTogglesTheSelectionByItsFirstRowWithData)
{
    setting(TEditorSettings::StoreConfirmation, 0);
    window->changeTab(kSceneTab);
    focusRows(consoleList(), 2, 3);
    click("store_button");
    // The toggle follows the first row with data in the selection. Rows 2 and 3 both end
    // protected, and a second press makes row 2 writable again and unchecks the button.
    focusRows(consoleList(), 1, 3);
    click("protect_button");
    EXPECT_EQ(consoleList().rowStatus(2), CLibraryList::kRowProtected);
    EXPECT_EQ(consoleList().rowStatus(3), CLibraryList::kRowProtected);
    click("protect_button");
    EXPECT_EQ(consoleList().rowStatus(2), CLibraryList::kRowWritable);
    EXPECT_FALSE(button("protect_button")->isChecked());
}

TEST_F(LibraryWindowTest, ProtectWithoutASelectionPutsTheButtonBack)
{
    window->changeTab(kSceneTab);
    // With no selection and the focus on the window, no list is selected. The warning is shown and
    // the checkable button drops back to unchecked.
    consoleList().clearSelection();
    window->setFocus();
    ASSERT_FALSE(button("protect_button")->isChecked());
    click("protect_button");
    EXPECT_FALSE(button("protect_button")->isChecked());
    EXPECT_EQ(dialogs.warnings, QStringList{"Library is not Selected."});
}

TEST_F(LibraryWindowTest, UndoNeedsNoSelectionAndTakesBackTheLastOperation)
{
    setting(TEditorSettings::StoreConfirmation, 0);
    window->changeTab(kGateTab);
    storeGate(kFirstUserGateRow, 12);
    ASSERT_TRUE(consoleList().rowHasData(kFirstUserGateRow));
    // Undo still works with the selection cleared and shows no warning.
    consoleList().clearSelection();
    click("undo_button");
    EXPECT_FALSE(consoleList().rowHasData(kFirstUserGateRow));
    EXPECT_TRUE(dialogs.warnings.isEmpty());
}

// ---- Automix ----------------------------------------------------------------------------------------------

TEST_F(LibraryWindowTest, AutomixStoreAndRecallRefuseOfflineWhileClearAndProtectWork)
{
    window->changeTab(kAutomixTab);
    // The emulator starts offline. Store and recall on automix each warn once and stop before any
    // selection check, while clear and protect add no warning.
    ASSERT_FALSE(api->isConsoleOnline());
    focusRows(consoleList(), 0, 1);
    click("store_button");
    click("recall_button");
    EXPECT_EQ(dialogs.warnings, (QStringList{"This does not work when offline.", "This does not work when offline."}));
    EXPECT_TRUE(dialogs.criticals.isEmpty()) << "no other check ran";
    click("clear_button");
    click("protect_button");
    EXPECT_EQ(dialogs.warnings.size(), 2);
}

TEST_F(LibraryWindowTest, AutomixStoreOnlineNeedsASingleRow)
{
    // Once online, the automix store gets past the offline check and refuses the two-row
    // selection.
    goOnline();
    window->changeTab(kAutomixTab);
    focusRows(consoleList(), 0, 1);
    click("store_button");
    EXPECT_EQ(dialogs.criticals, QStringList{"This operation requires single selection."});
}

// ---- Tabs and the document -----------------------------------------------------------------------------

TEST_F(LibraryWindowTest, ATabChangeWithAModifiedDocumentAsksAndCancelKeepsTheTab)
{
    setting(TEditorSettings::StoreConfirmation, 0);
    window->changeTab(kGateTab);
    focusRows(fileList(), 0, 0);
    // Storing into the file list modifies the document, which is what makes a tab change ask.
    click("store_button");
    ASSERT_TRUE(fileList().document()->isModified());

    // Cancel keeps the gate tab: the window and the tab bar both stay on it, and the file list
    // keeps kind 2.
    dialogs.answers = {Answer::kCancel};
    window->tabWidget()->changeTab(kCompTab);
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(window->currentTab(), kGateTab);
    EXPECT_EQ(window->tabWidget()->currentTab(), kGateTab) << "the tab bar goes back";
    EXPECT_EQ(fileList().libraryKind(), 2);

    // No discards the changes and lets the compressor tab take over.
    dialogs.answers = {Answer::kNo};
    window->tabWidget()->changeTab(kCompTab);
    EXPECT_EQ(window->currentTab(), kCompTab);
    EXPECT_TRUE(noBoxUnderLock());
}

TEST_F(LibraryWindowTest, LibraryFilesSaveAndOpenThroughTheFilePanel)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // A file name with the .Q7G suffix, inside a temporary directory removed at the end of the
    // test.
    const QString path = directory.filePath(QStringLiteral("gates.Q7G"));
    setting(TEditorSettings::StoreConfirmation, 0);
    window->changeTab(kGateTab);
    api->setValue(kInputGate, kGateAttack, 0, 61, api->localMarks(), 0);
    focusRows(fileList(), 3, 3);
    click("store_button");
    ASSERT_TRUE(fileList().rowHasData(3));

    dialogs.saveNames = {path};
    // cOnOffButton24 takes the queued save name and writes the file, and the label shows the name
    // after a leading space.
    window->filePanel()->findChild<COnOffButton*>(QStringLiteral("cOnOffButton24"))->click();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(window->fileNameLabel()->text(), " gates.Q7G");

    // cOnOffButton22 empties the file list and sets the label to No File.
    window->filePanel()->findChild<COnOffButton*>(QStringLiteral("cOnOffButton22"))->click();
    EXPECT_FALSE(fileList().rowHasData(3));
    EXPECT_EQ(window->fileNameLabel()->text(), " No File");

    dialogs.openNames = {path};
    // cOnOffButton21 opens the queued path, and the stored row comes back writable without any
    // critical.
    window->filePanel()->findChild<COnOffButton*>(QStringLiteral("cOnOffButton21"))->click();
    EXPECT_TRUE(fileList().rowHasData(3));
    EXPECT_EQ(fileList().rowView(3).status, CLibraryList::kRowWritable);
    EXPECT_TRUE(dialogs.criticals.isEmpty()) << dialogs.criticals.join(';').toStdString();
}

TEST_F(LibraryWindowTest, CloseAsksToSaveAndCancelKeepsTheWindowOpen)
{
    setting(TEditorSettings::StoreConfirmation, 0);
    window->changeTab(kGateTab);
    focusRows(fileList(), 0, 0);
    click("store_button");
    // With unsaved file data, Cancel makes close return false and keeps the window visible, while
    // No lets it close.
    dialogs.answers = {Answer::kCancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    dialogs.answers = {Answer::kNo};
    EXPECT_TRUE(window->close());
}

// ---- The sacrifice question ------------------------------------------------------------------------

TEST_F(LibraryWindowTest, RecallingATwoUnitEffectIntoUnitOneAsksWhichUnitsItSacrifices)
{
    constexpr int kEffectElement = 87;
    constexpr int kEffectType = 49;
    constexpr int kTwoUnitType = 43;
    // Both confirmations are off, so the only question the recall can raise is the sacrifice one.
    setting(TEditorSettings::StoreConfirmation, 0);
    setting(TEditorSettings::RecallConfirmation, 0);
    window->changeTab(kEffectTab);
    ASSERT_EQ(api->currentEffectUnit(), 0);
    // Unit 0 gets type 43, which is stored into file row 0. Units 0 and 1 are then set to type 1,
    // so the recall would change them.
    api->setValue(kEffectElement, kEffectType, 0, kTwoUnitType, api->localMarks(), 0);
    focusRows(fileList(), 0, 0);
    click("store_button");
    ASSERT_TRUE(fileList().rowHasData(0));
    api->setValue(kEffectElement, kEffectType, 0, 1, api->localMarks(), 0);
    api->setValue(kEffectElement, kEffectType, 1, 1, api->localMarks(), 0);

    confirmations.answers = {false};
    focusRows(fileList(), 0, 0);
    click("recall_button");
    // No to the sacrifice question stops the recall, and unit 0 keeps type 1.
    EXPECT_EQ(confirmations.asked, QStringList{"Sacrifice Effect 6,7,8.?"});
    EXPECT_EQ(api->getValue(kEffectElement, kEffectType, 0), 1) << "No keeps the unit's effect";

    // Entry 5 of the file list holds nothing, so confirmSacrifice returns true and adds no
    // question.
    EXPECT_TRUE(window->filePanel()->confirmSacrifice(5)) << "an empty entry asks nothing";
    EXPECT_EQ(confirmations.asked.size(), 1);
    EXPECT_TRUE(noBoxUnderLock());
}

// ---- Effect unit and geometry -------------------------------------------------------------------------

TEST_F(LibraryWindowTest, TheUnitLabelFollowsTheConsolesSelectedEffectUnit)
{
    window->changeTab(kEffectTab);
    EXPECT_TRUE(window->unitLabel()->isVisible());
    // The label shows the unit number plus one: handle_unitChange(5) gives 6.
    EXPECT_EQ(window->unitLabel()->text(), QString::number(api->currentEffectUnit() + 1));
    window->handle_unitChange(5);
    EXPECT_EQ(window->unitLabel()->text(), "6");
    window->changeTab(kGateTab);
    EXPECT_FALSE(window->unitLabel()->isVisible());
}

TEST_F(LibraryWindowTest, MaximisingKeepsTheWidthAndTakesTheWorkspacesHeight)
{
    QMdiArea workspace;
    workspace.resize(1200, 900);
    workspace.show();
    // A separate Library inside an MDI sub-window. addSubWindow gives the workspace ownership of
    // it, so no delete follows.
    auto* library = new Library();
    library->setDialogs(&dialogs);
    QMdiSubWindow* frame = workspace.addSubWindow(library);
    frame->move(100, 50);
    frame->resize(frame->width(), 400);
    frame->show();
    const int width = frame->width();
    // The event goes straight to the library widget, not to the frame. The frame keeps its width
    // and x, moves to y 0 and takes the viewport's full height.
    QEvent maximise(QEvent::Type(28));
    QCoreApplication::sendEvent(library, &maximise);
    EXPECT_EQ(frame->width(), width);
    EXPECT_EQ(frame->y(), 0);
    EXPECT_EQ(frame->x(), 100);
    EXPECT_EQ(frame->height(), workspace.viewport()->height());
}

TEST(LibraryWindowAlone, ButtonsBeforeTheMemoryAPIShowNothingAndChangeNothing)
{
    FakeShellDialogs dialogs;
    Library window;
    window.setDialogs(&dialogs);
    window.setViewState(kSceneTab);
    window.show();
    // With no memory API attached, each of the five buttons is pressed. None shows a warning or
    // critical, and protect stays unchecked.
    for (const char* name : {"store_button", "recall_button", "clear_button", "undo_button", "protect_button"}) {
        window.findChild<COnOffButton*>(QString::fromLatin1(name))->click();
    }
    EXPECT_TRUE(dialogs.warnings.isEmpty());
    EXPECT_TRUE(dialogs.criticals.isEmpty());
    EXPECT_FALSE(window.findChild<COnOffButton*>(QStringLiteral("protect_button"))->isChecked());
}

} // namespace

namespace {

TEST(LibraryPanel, TheListFillsThePanelBetweenTheCaptionsAndTheTitleBand)
{
    QWidget parent;
    parent.resize(600, 600);
    CLibraryPanel panel(&parent, "librarypanel_left");
    parent.show();
    panel.resize(380, 400);
    // At 380x400 the list is inset 3 on each side (374 wide) and starts at y 80. Its height of 296
    // leaves 24 below for the title band: 400 - 80 - 296 = 24.
    EXPECT_EQ(panel.list()->geometry(), QRect(3, 80, 374, 296));
    panel.resize(420, 400);
    EXPECT_EQ(panel.list()->width(), 414);
    panel.setListY(60);
    // Moving the list to y 60 gives 400 - 60 - 24 = 316. A 40-high title band then gives 400 - 60
    // - 40 = 300.
    EXPECT_EQ(panel.list()->geometry(), QRect(3, 60, 414, 316));
    panel.setLibTitleHeight(40);
    EXPECT_EQ(panel.list()->height(), 300);

    panel.move(10, 20);
    panel.setAnchorMarginRight(30);
    panel.setAnchorMarginBottom(40);
    panel.setAnchor(true);
    // Anchoring with the panel at (10, 20) and margins of 30 right and 40 bottom gives 600 - 10 -
    // 30 = 560 by 600 - 20 - 40 = 540. A 700x650 parent then gives 660x590.
    EXPECT_EQ(panel.size(), QSize(560, 540));
    parent.resize(700, 650);
    EXPECT_EQ(panel.size(), QSize(660, 590));
}

TEST(LibraryPanel, OnlyALeftPressOnThePanelCommitsAPendingTitle)
{
    CLibraryPanel panel(nullptr, "librarypanel_left");
    QSignalSpy presses(&panel, &CLibraryPanel::mousePressed);
    // Right and middle presses emit nothing, and only the left press emits mousePressed, so the
    // spy counts one.
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::LeftButton}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, {});
        QCoreApplication::sendEvent(&panel, &press);
    }
    EXPECT_EQ(presses.size(), 1);
}

TEST(LibraryPanel, PropertiesReachTheList)
{
    CLibraryPanel panel(nullptr, "librarypanel_right");
    // The panel's setters reach its list, and the panel named librarypanel_right reports the title
    // FILE.
    panel.setRowNumber(33);
    panel.setIndexOrigin(0);
    panel.setIndexWidth(24);
    panel.setPatchLinkShow(true);
    EXPECT_EQ(panel.list()->rowNumber(), 33);
    EXPECT_EQ(panel.list()->indexOrigin(), 0);
    EXPECT_EQ(panel.list()->indexWidth(), 24);
    EXPECT_TRUE(panel.list()->patchLinkShow());
    EXPECT_EQ(panel.libTitleString(), "FILE");
}

} // namespace

} // namespace library_window_test
