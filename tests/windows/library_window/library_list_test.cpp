// The library list on its own: its messages and result codes, the tests that guard the commands
// (read-only and protected rows refuse edits), title editing on a second click, the patch-link
// columns of scene rows, rows and their painting, and the keys that hand the focus over.
#include "list_fixture.h"

#include "windows/library_setup/library_list/lib_list_item.h"
#include "windows/library_setup/library_list/lib_title_edit.h"

#include "memory/base/mem_result.h"
#include "memory/tables/element_keys.h"
#include "widgets/controls/choosers/popup.h"

#include <QSignalSpy>
#include <QTest>

using namespace LibraryWindowTest;

namespace {

TEST(LibraryListMessages, EveryTextByNumberAndNothingOutsideTheTable)
{
    const char* const texts[] = {
        "Read only.",
        "Selected Library is empty.",
        "Protected.",
        "Read only  or  Protected.",
        "Selected Library is empty or Read only.",
        "Different kinds of data.",
        "This channel has no Gate data.",
        "This channel has no Comp data.",
        "Effect is unavailable.",
        "Unsupported Operation : multiple selection swap.",
        "Unsupported Operation : Separated rows cannot be inserted.",
        "Insufficient memory capacity.",
        "No Data to be stored.",
        "Selected Library is damaged.",
    };
    ListWindow w;
    // Indexes 0-13 each show one text; -1 and 14 fall outside the table and show nothing, so
    // exactly 14 messages are recorded, in order.
    for (int n = -1; n <= 14; ++n) {
        w.consoleList->showLibraryError(n);
    }
    ASSERT_EQ(w.dialogs.criticals.size(), 14);
    for (int n = 0; n < 14; ++n) {
        EXPECT_EQ(w.dialogs.criticals[n], texts[n]) << n;
    }
}

TEST(LibraryListMessages, ResultCodesMapToTheirTexts)
{
    struct Case {
        int result;
        CLibraryList::EStoreKind store;
        int message;
    };
    // kMemErrNoData depends on the kind of operation: a store reports nothing to store, any other
    // operation an empty library. Range and not-ready errors give no message, and bad data, size
    // and layout errors all map to the damaged text.
    const Case cases[] = {
        {kMemOk, CLibraryList::kStoreOperation, CLibraryList::kNoMessage},
        {kMemErrNoData, CLibraryList::kStoreOperation, CLibraryList::kMsgNothingToStore},
        {kMemErrNoData, CLibraryList::kOtherOperation, CLibraryList::kMsgEmpty},
        {kMemErrNoSpace, CLibraryList::kOtherOperation, CLibraryList::kMsgNoCapacity},
        {kMemErrEffectPlacement, CLibraryList::kOtherOperation, CLibraryList::kMsgEffectUnavailable},
        {kMemErrProtected, CLibraryList::kOtherOperation, CLibraryList::kMsgProtected},
        {kMemErrKind, CLibraryList::kOtherOperation, CLibraryList::kMsgDifferentKinds},
        {kMemErrReadOnly, CLibraryList::kStoreOperation, CLibraryList::kMsgReadOnly},
        {kMemErrRange, CLibraryList::kOtherOperation, CLibraryList::kNoMessage},
        {kMemErrBadData, CLibraryList::kStoreOperation, CLibraryList::kMsgDamaged},
        {kMemErrSize, CLibraryList::kOtherOperation, CLibraryList::kMsgDamaged},
        {kMemErrNoLayout, CLibraryList::kOtherOperation, CLibraryList::kMsgDamaged},
        {kMemErrNotReady, CLibraryList::kOtherOperation, CLibraryList::kNoMessage},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CLibraryList::errorMessageIndex(c.result, c.store), c.message) << c.result;
    }
}

TEST(LibraryListMessages, TheCaptionIsTheMemoryAPIsOrElseTheWindowsTitle)
{
    ListWindow w;
    w.window.setWindowTitle(QStringLiteral("Library"));
    // Without a memory API the window's title is the caption; once one is set, its mainCaption is
    // used.
    w.fileList->showLibraryError(CLibraryList::kMsgProtected);
    PlainMemAPI api;
    w.fileList->setMemoryAPI(&api);
    w.fileList->showLibraryError(CLibraryList::kMsgProtected);
    EXPECT_EQ(w.dialogs.captions, (QStringList{"Library", api.mainCaption()}));
}

TEST(LibraryListMessages, TheProcessorElementsAreTheInputGateAndCompressor)
{
    // Element 29 is the number the damaged-entry tests use for the gate.
    EXPECT_STREQ(ElementKeys::elementKey(29), "kInputGate");
    EXPECT_STREQ(ElementKeys::elementKey(30), "kInputComp");
}

class LibraryListRowsTest : public ::testing::Test {
protected:
    // Row 0 is both read-only and protected, row 1 protected, row 4 empty; reloadRows refreshes
    // the rows after the operator was changed directly.
    LibraryListRowsTest()
    {
        op().fill(0, "abcd-f");
        op().readOnly.insert(0);
        op().protectedEntries.insert(1);
        op().protectedEntries.insert(0);
        list().reloadRows();
    }
    TestList& list() { return *w.consoleList; }
    TestOperator& op() { return *w.consoleList->op(); }

    ListWindow w;
};

TEST_F(LibraryListRowsTest, RowStatusIsNoDataThenReadOnlyThenProtected)
{
    // Row 0 has both flags and shows read-only, so no data is tested first, then read-only, then
    // protected.
    const int expected[] = {CLibraryList::kRowReadOnly, CLibraryList::kRowProtected, CLibraryList::kRowWritable,
                            CLibraryList::kRowWritable, CLibraryList::kRowNoData, CLibraryList::kRowWritable};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(list().rowStatus(row), expected[row]) << row;
        EXPECT_EQ(list().rowView(row).status, expected[row]) << row;
    }
}

TEST_F(LibraryListRowsTest, ReadOnlyAndProtectedRowsRefuseEditsWithTheirMessages)
{
    struct Case {
        int first;
        int last;
        bool writable;
        const char* message;
    };
    const Case cases[] = {
        {2, 3, true, nullptr},
        {1, 1, false, "Protected."},
        {0, 0, false, "Read only."},
        {0, 1, false, "Protected."}, // the protected test runs first over all rows
        {4, 4, true, nullptr},
    };
    for (const Case& c : cases) {
        // Cleared for each case so each check sees only its own message.
        w.dialogs.criticals.clear();
        selectRows(list(), c.first, c.last);
        EXPECT_EQ(list().selectionWritable(), c.writable) << c.first;
        EXPECT_EQ(w.dialogs.criticals, c.message ? QStringList{c.message} : QStringList{}) << c.first;
    }
}

TEST_F(LibraryListRowsTest, SelectionTestsForDataReadOnlyProtectAndSingleRow)
{
    // An empty selection fails the data test and says so.
    selectRows(list(), 4, 4);
    EXPECT_FALSE(list().selectionHasData());
    EXPECT_EQ(w.dialogs.criticals, QStringList{"Selected Library is empty."});
    selectRows(list(), 0, 2);
    EXPECT_TRUE(list().selectionReadOnly());
    // Three rows fail the single-selection test, which reports its own text.
    EXPECT_FALSE(list().checkSingleSelection());
    EXPECT_EQ(w.dialogs.criticals.last(), "This operation requires single selection.");
    selectRows(list(), 4, 5);
    EXPECT_FALSE(list().selectionProtected()) << "the first row with data decides";
    selectRows(list(), 1, 2);
    EXPECT_TRUE(list().selectionProtected());
}

TEST_F(LibraryListRowsTest, ClearLeavesProtectedRowsAndProtectTogglesTheSelection)
{
    selectRows(list(), 1, 3);
    list().clearSelectedEntries();
    // The protected row 1 keeps "b" while rows 2 and 3 are cleared.
    EXPECT_EQ(op().contents(0, 5), "ab---f");
    selectRows(list(), 5, 5);
    list().protectSelectedEntries(true);
    EXPECT_EQ(list().rowView(5).status, CLibraryList::kRowProtected);
}

TEST_F(LibraryListRowsTest, RowNumberRebuildsTheRowsAndSelectsTheFirst)
{
    selectRows(list(), 3, 4);
    // Growing to six keeps the count at six; shrinking to four below also drops the earlier
    // selection of rows 3-4 and selects row 0 alone.
    list().setRowNumber(6);
    EXPECT_EQ(list().count(), 6);
    list().setRowNumber(4);
    EXPECT_EQ(list().count(), 4);
    EXPECT_EQ(list().selectedRowList(), QList<quint16>{0});
    EXPECT_EQ(list().clickedRow(), 0);
}

// ---- Title editing --------------------------------------------------------------------------------------

class LibraryListTitleTest : public LibraryListRowsTest {
protected:
    LibraryListTitleTest()
    {
        // The window is shown and the list focused so clicks reach it and the editor can become
        // visible; isVisible is false while any parent is hidden.
        w.window.show();
        list().setFocus();
    }
    // A press and release at the row's centre, with the given modifiers on both events.
    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        const QPoint at = rowCentre(list(), row);
        sendMouse(list(), QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        sendMouse(list(), QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }
};

TEST_F(LibraryListTitleTest, ASecondClickOnTheSelectedWritableRowOpensTheEditor)
{
    click(2);
    EXPECT_FALSE(list().titleEditor()->isVisible());
    // The first click only selects; the second on the same selected, writable row opens the editor
    // holding that row's title, placed two pixels right of the index column.
    click(2);
    ASSERT_TRUE(list().titleEditor()->isVisible());
    EXPECT_EQ(list().titleEditor()->text(), "c");
    EXPECT_EQ(list().titleEditor()->x(), list().indexWidth() + 2);
}

TEST_F(LibraryListTitleTest, NoEditorOnProtectedReadOnlyOrEmptyRowsNorWithShiftOrAfterAnotherRow)
{
    // Read-only row 0, protected row 1 and empty row 4 each get two clicks and no editor.
    for (const int row : {0, 1, 4}) {
        click(row);
        click(row);
        EXPECT_FALSE(list().titleEditor()->isVisible()) << row;
    }
    click(2);
    // A second click with Control held does not open the editor.
    click(2, Qt::ControlModifier);
    EXPECT_FALSE(list().titleEditor()->isVisible());
    click(3);
    // A click on another row first means this click is a fresh selection, not a second click.
    click(2);
    EXPECT_FALSE(list().titleEditor()->isVisible());
}

TEST_F(LibraryListTitleTest, ReturnStoresTheFirstSixteenCharactersPaddedWithBlanks)
{
    click(3);
    click(3);
    ASSERT_TRUE(list().titleEditor()->isVisible());
    list().titleEditor()->setText(QString());
    // Twenty characters are typed but the editor holds at most 16, so only "A" to "P" are kept.
    QTest::keyClicks(list().titleEditor(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    QTest::keyClick(list().titleEditor(), Qt::Key_Return);
    EXPECT_FALSE(list().titleEditor()->isVisible());
    EXPECT_EQ(op().titles.value(3), "ABCDEFGHIJKLMNOP");
    click(2);
    click(2);
    list().titleEditor()->setText(QStringLiteral("KICK"));
    // Same result as Return: "KICK" is four characters, so twelve blanks pad it to sixteen.
    list().editCREnter();
    EXPECT_EQ(op().titles.value(2), "KICK            ");
}

TEST_F(LibraryListTitleTest, ScrollingEscapeOrAnotherRowCloseTheEditorWithoutAChange)
{
    list().setRowNumber(6);
    // Three ways to close, each checked with a fresh editor on row 2: Escape, moving the current
    // row, and losing focus.
    for (int way = 0; way < 3; ++way) {
        click(2);
        click(2);
        ASSERT_TRUE(list().titleEditor()->isVisible()) << way;
        list().titleEditor()->setText(QStringLiteral("CHANGED"));
        if (way == 0) {
            QTest::keyClick(list().titleEditor(), Qt::Key_Escape);
        } else if (way == 1) {
            list().setCurrentRow(3);
        } else {
            list().editFocusOut();
        }
        EXPECT_FALSE(list().titleEditor()->isVisible()) << way;
        // No title was written for row 2 whichever way the editor closed.
        EXPECT_FALSE(op().titles.contains(2)) << way;
    }
}

TEST(LibraryTitleEdit, TabTellsWhetherShiftAloneWasHeld)
{
    CLibTitleEdit edit;
    QSignalSpy tabs(&edit, &CLibTitleEdit::tabPressed);
    QTest::keyClick(&edit, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(&edit, Qt::Key_Tab, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Tab);
    ASSERT_EQ(tabs.size(), 3);
    // Only Shift alone gives true; Shift with Control and a plain Tab both give false.
    EXPECT_TRUE(tabs[0][0].toBool());
    EXPECT_FALSE(tabs[1][0].toBool());
    EXPECT_FALSE(tabs[2][0].toBool());
    EXPECT_EQ(edit.maxLength(), 16);
}

// ---- Patch links ---------------------------------------------------------------------------------------

class LibraryListPatchLinkTest : public ::testing::Test {
protected:
    // Scene rows: "ab-d" leaves row 2 empty; row 1 is protected, row 3 damaged, and row 0 starts
    // with input link 1.
    LibraryListPatchLinkTest()
        : w(10, 10, CLibOperatorBasic::kSceneKind)
    {
        w.consoleList->op()->fill(0, "ab-d");
        w.consoleList->op()->protectedEntries.insert(1);
        w.consoleList->op()->damaged.insert(3);
        w.consoleList->op()->inputLinks[0] = 1;
        w.consoleList->setPatchLinkShow(true);
        w.window.show();
    }
    // A press and release at the given x on the row's vertical centre, to hit a chosen column.
    void press(int row, int x)
    {
        const QPoint at(x, rowCentre(*w.consoleList, row).y());
        sendMouse(*w.consoleList, QEvent::MouseButtonPress, at);
        sendMouse(*w.consoleList, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    ListWindow w;
};

TEST_F(LibraryListPatchLinkTest, APressInALinkColumnOpensTheChooserForThatLink)
{
    struct Case {
        int x;
        bool output;
        int chooserX;
    };
    // x from 258 to 297 is the input column, with the chooser placed at 259; from 298 on it is the
    // output column, with the chooser at 309.
    for (const Case& c : {Case{258, false, 259}, Case{297, false, 259}, Case{298, true, 309}, Case{330, true, 309}}) {
        press(0, c.x);
        EXPECT_TRUE(w.consoleList->patchChooser()->isVisible()) << c.x;
        EXPECT_EQ(w.consoleList->isPatchChooserForOutput(), c.output) << c.x;
        EXPECT_EQ(w.consoleList->patchChooser()->x(), c.chooserX) << c.x;
        // Closes the chooser so the next case opens it again.
        w.consoleList->closedPatchPopup();
    }
    press(0, 260);
    // Choosing 5 in the input chooser writes link 5 into the operator and into the row's view.
    w.consoleList->patchSelected(5);
    EXPECT_EQ(w.consoleList->op()->inputLinks.value(0), 5);
    EXPECT_EQ(w.consoleList->rowView(0).inputLink, 5);
    press(0, 300);
    w.consoleList->patchSelected(0);
    EXPECT_EQ(w.consoleList->op()->outputLinks.value(0), 0);
    EXPECT_TRUE(w.dialogs.criticals.isEmpty());
}

TEST_F(LibraryListPatchLinkTest, RowsThatAreNotWritableRefuseTheChooser)
{
    press(2, 260);
    press(1, 300);
    // The empty, protected and damaged rows each refuse with their own message, in the order
    // pressed.
    press(3, 260);
    EXPECT_FALSE(w.consoleList->patchChooser()->isVisible());
    EXPECT_EQ(w.dialogs.criticals,
              (QStringList{"Selected Library is empty.", "Protected.", "Selected Library is damaged."}));
}

TEST_F(LibraryListPatchLinkTest, TheChooserOffersNoneAndThePatchEntries)
{
    CPopup* chooser = w.consoleList->patchChooser();
    // One "-" for no link plus link values 1 to 33, shown as "0" to "32", give 34 labels.
    EXPECT_EQ(chooser->labelList().size(), 34);
    EXPECT_EQ(chooser->labelList().first(), "-");
    EXPECT_EQ(chooser->labelList().last(), "32");
    EXPECT_EQ(chooser->columnsCount(), 6);
    EXPECT_EQ(chooser->labelSize(), QSize(44, 15));
}

TEST(LibraryListItem, LinksShowThePatchNumberOrADash)
{
    // A link value n shows as n - 1, so 1 shows "0" and 33 shows "32"; 0 means no link and shows a
    // dash.
    const std::pair<int, const char*> cases[] = {{0, "-"}, {1, "0"}, {2, "1"}, {33, "32"}};
    for (const auto& [link, text] : cases) {
        EXPECT_EQ(CLibListItem::linkText(link), text) << link;
    }
    EXPECT_EQ(CLibListItem::padlockPicture().size(), QSize(11, 13));
    EXPECT_EQ(CLibListItem::readOnlyPicture().size(), QSize(11, 13));
}

// ---- Focus and keys -------------------------------------------------------------------------------------

TEST(LibraryListKeys, TabLeftAndRightHandTheFocusToThePartnerAndSpaceIsSwallowed)
{
    ListWindow w;
    w.window.show();
    w.window.activateWindow();
    // Focus moves only inside an active window, so the test waits until the window really is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    QSignalSpy focus(w.fileList, &CLibraryList::getFocus);
    w.fileList->setFocus();
    ASSERT_TRUE(w.fileList->hasFocus());
    // The keys alternate the focus: Tab goes from the file list to the console list, Left back,
    // Right over again.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Left, Qt::Key_Right}) {
        CLibraryList* from = w.fileList->hasFocus() ? static_cast<CLibraryList*>(w.fileList) : w.consoleList;
        CLibraryList* to = from == w.fileList ? static_cast<CLibraryList*>(w.consoleList) : w.fileList;
        QTest::keyClick(from, key);
        EXPECT_TRUE(to->hasFocus()) << key;
    }
    ASSERT_GE(focus.size(), 2);
    EXPECT_TRUE(focus[0][0].toBool());
    EXPECT_FALSE(focus[1][0].toBool());
    const int current = w.consoleList->currentRow();
    // Space leaves the current row as it was and the focus stays in the console list.
    QTest::keyClick(w.consoleList, Qt::Key_Space);
    EXPECT_EQ(w.consoleList->currentRow(), current);
    EXPECT_TRUE(w.consoleList->hasFocus());
}

} // namespace
