// Drag and drop between and inside the two lists of a window: when a drag starts, copy with its
// store question, Shift-swap, moving a block between rows, the "Too many rows" partial store, rows
// that refuse drops, drops from another window, and the guard against a second operation.
#include "list_fixture.h"

#include "windows/library_setup/library_list/library_drag_data.h"

#include "link/memapi/editor_settings.h"

#include <QAbstractItemView>
#include <QDragEnterEvent>

#include <functional>
#include <initializer_list>

using namespace LibraryWindowTest;
using Answer = NS_Utilities::IShellDialogs::EAnswer;

namespace {

// Each list gets ten rows filled one character per row, with '-' for empty; reloadRows is needed
// because the operator was changed directly, not through the list.
class LibraryListDragTest : public ::testing::Test {
protected:
    LibraryListDragTest()
    {
        w.fileList->op()->fill(0, "abcde-----");
        w.consoleList->op()->fill(0, "vwxyz-----");
        w.fileList->reloadRows();
        w.consoleList->reloadRows();
    }

    ListWindow w;
    // Drag data tied to a source list; declared after w, so w's lists already exist when these are
    // built.
    CLibraryDragData fromFile{w.fileList};
    CLibraryDragData fromConsole{w.consoleList};
};

TEST_F(LibraryListDragTest, ADragStartsOnceThePointerMovedThreePixelsInXOrY)
{
    struct Case {
        int dx;
        int dy;
        int drags;
    };
    // Two pixels in both directions starts nothing; three in either direction starts a drag,
    // whatever the sign or the other axis.
    const Case cases[] = {{2, 2, 0}, {-2, 2, 0}, {3, 0, 1}, {0, 3, 1}, {-3, -1, 1}, {2, -3, 1}};
    for (const Case& c : cases) {
        TestList& list = *w.fileList;
        // The counter is reset so each case counts only its own drag.
        list.drags = 0;
        const QPoint press = rowCentre(list, 2);
        sendMouse(list, QEvent::MouseButtonPress, press);
        sendMouse(list, QEvent::MouseMove, press + QPoint(c.dx, c.dy));
        sendMouse(list, QEvent::MouseButtonRelease, press + QPoint(c.dx, c.dy), Qt::NoButton);
        EXPECT_EQ(list.drags, c.drags) << c.dx << "," << c.dy;
        // After the release no drag may be left marked active, or the next case would run inside
        // it.
        EXPECT_FALSE(CLibraryList::isDragActive());
    }
}

// The toolkit starts a view's drag through the view's virtual startDrag: the list's own drag must run
// then as well, not the item view's.
struct ToolkitDragStart : QAbstractItemView {
    static void start(QAbstractItemView& view) { (view.*(&ToolkitDragStart::startDrag))(Qt::MoveAction); }
};

TEST_F(LibraryListDragTest, ADragTheToolkitStartsIsTheListsOwn)
{
    TestList& list = *w.fileList;
    const QPoint press = rowCentre(list, 2);
    sendMouse(list, QEvent::MouseButtonPress, press);
    // A press and release without movement must start nothing, so the count of 1 below comes from
    // the toolkit call alone.
    sendMouse(list, QEvent::MouseButtonRelease, press, Qt::NoButton);
    ASSERT_EQ(list.drags, 0);

    ToolkitDragStart::start(list);
    EXPECT_EQ(list.drags, 1);
    EXPECT_FALSE(CLibraryList::isDragActive());
    // A pointer drag of the row afterwards starts one more.
    sendMouse(list, QEvent::MouseButtonPress, press);
    sendMouse(list, QEvent::MouseMove, press + QPoint(0, 3));
    sendMouse(list, QEvent::MouseButtonRelease, press + QPoint(0, 3), Qt::NoButton);
    // Two means the toolkit-started drag left no state that blocks the next pointer drag.
    EXPECT_EQ(list.drags, 2);
}

TEST_F(LibraryListDragTest, CopyFromThePartnerPastesTheSelectedRowsFromTheDropRow)
{
    selectRows(*w.fileList, 1, 2);
    drop(*w.consoleList, fromFile, rowCentre(*w.consoleList, 6));
    // File rows 1 and 2 ("b", "c") land on console rows 6 and 7; the source is unchanged because
    // this is a copy.
    EXPECT_EQ(w.consoleList->op()->contents(0, 9), "vwxyz-bc--");
    EXPECT_EQ(w.fileList->op()->contents(0, 9), "abcde-----");
    EXPECT_TRUE(w.dialogs.questions.isEmpty());
    EXPECT_EQ(w.consoleList->rowView(6).title, "b");
}

TEST_F(LibraryListDragTest, CopyAsksTheStoreQuestionOnlyWhenTheSettingIsOn)
{
    struct Case {
        int setting;
        QList<Answer> answers;
        int questions;
        const char* after;
    };
    const Case cases[] = {
        {0, {}, 0, "vwxyzab---"},
        {1, {Answer::kYes}, 1, "vwxyzab---"},
        {1, {Answer::kNo}, 1, "vwxyz-----"},
    };
    // Each case builds its own memory API and window, so the setting and the answers of one case
    // cannot leak into the next.
    for (const Case& c : cases) {
        PlainMemAPI api;
        ListWindow window;
        api.settings().setValue(TEditorSettings::StoreConfirmation, c.setting);
        window.consoleList->setMemoryAPI(&api);
        window.fileList->setMemoryAPI(&api);
        window.fileList->op()->fill(0, "ab");
        window.consoleList->op()->fill(0, "vwxyz");
        window.dialogs.answers = c.answers;
        selectRows(*window.fileList, 0, 1);
        CLibraryDragData data(window.fileList);
        // File rows "a" and "b" are dropped on console row 5, the first empty one, giving
        // "vwxyzab---" when stored.
        drop(*window.consoleList, data, rowCentre(*window.consoleList, 5));
        EXPECT_EQ(window.dialogs.questions,
                  c.questions > 0 ? QStringList{"Storing - Are you sure ?"} : QStringList{})
            << c.setting;
        EXPECT_EQ(window.consoleList->op()->contents(0, 9), c.after) << c.setting;
        // The question goes through the window's dialogs service; the memory API opens no modal
        // dialog of its own.
        EXPECT_EQ(api.modalDialogCount(), 0);
    }
}

TEST_F(LibraryListDragTest, ShiftDropSwapsOneRowAndRefusesSeveral)
{
    selectRows(*w.fileList, 0, 0);
    // One row with Shift exchanges file row 0 ("a") with console row 2 ("x").
    drop(*w.consoleList, fromFile, rowCentre(*w.consoleList, 2), Qt::ShiftModifier);
    EXPECT_EQ(w.fileList->op()->contents(0, 4), "xbcde");
    EXPECT_EQ(w.consoleList->op()->contents(0, 4), "vwayz");

    selectRows(*w.fileList, 0, 1);
    // Two selected rows with Shift are refused with a message and the console is not touched.
    drop(*w.consoleList, fromFile, rowCentre(*w.consoleList, 3), Qt::ShiftModifier);
    EXPECT_EQ(w.dialogs.criticals, QStringList{"Unsupported Operation : multiple selection swap."});
    EXPECT_EQ(w.consoleList->op()->contents(0, 4), "vwayz");
}

TEST_F(LibraryListDragTest, ShiftDropInsideOneListSwapsTwoRows)
{
    selectRows(*w.fileList, 0, 0);
    // The move over row 3 with Shift must already switch the list into swap mode before the drop.
    dragMove(*w.fileList, fromFile, rowCentre(*w.fileList, 3), Qt::ShiftModifier);
    EXPECT_TRUE(w.fileList->dragState().swapMode);
    drop(*w.fileList, fromFile, rowCentre(*w.fileList, 3), Qt::ShiftModifier);
    EXPECT_EQ(w.fileList->op()->contents(0, 4), "dbcae");
}

TEST_F(LibraryListDragTest, DroppingBetweenRowsMovesTheBlockUnlessItWouldStayWhereItIs)
{
    struct Case {
        int lineAboveRow;
        const char* after;
    };
    // Rows 4-6 ("efg") are moved. Line above row 2 puts them before "c"; above row 5 is inside the
    // block and above row 7 is right after it, so both leave the list unchanged; above row 9 puts
    // them before "j".
    const Case cases[] = {{2, "ab" "efg" "cd" "hij"}, {5, "abcdefghij"}, {7, "abcdefghij"}, {9, "abcd" "hi" "efg" "j"}};
    for (const Case& c : cases) {
        ListWindow window;
        window.fileList->op()->fill(0, "abcdefghij");
        selectRows(*window.fileList, 4, 6);
        CLibraryDragData data(window.fileList);
        // Pointing at the top edge of a row of the source list itself selects an insert line, not
        // an overwrite.
        dragMove(*window.fileList, data, rowTop(*window.fileList, c.lineAboveRow));
        EXPECT_TRUE(window.fileList->dragState().insertMode) << c.lineAboveRow;
        drop(*window.fileList, data, rowTop(*window.fileList, c.lineAboveRow));
        EXPECT_EQ(window.fileList->op()->contents(0, 9), c.after) << c.lineAboveRow;
    }
}

TEST_F(LibraryListDragTest, AMoveNeedsOneRunOfRows)
{
    w.fileList->op()->fill(0, "abcdefghij");
    w.fileList->clearSelection();
    // Rows 4 and 6 are selected with row 5 between them unselected, so they are not one run.
    w.fileList->item(4)->setSelected(true);
    w.fileList->item(6)->setSelected(true);
    drop(*w.fileList, fromFile, rowTop(*w.fileList, 1));
    EXPECT_EQ(w.dialogs.criticals, QStringList{"Unsupported Operation : Separated rows cannot be inserted."});
    EXPECT_EQ(w.fileList->op()->contents(0, 9), "abcdefghij");
}

TEST_F(LibraryListDragTest, TooManyRowsAsksAndYesStoresWhatFits)
{
    struct Case {
        Answer answer;
        const char* after;
    };
    for (const Case& c : {Case{Answer::kYes, "vwxyz--abc"}, Case{Answer::kNo, "vwxyz-----"}}) {
        ListWindow window;
        window.fileList->op()->fill(0, "abcde");
        window.consoleList->op()->fill(0, "vwxyz");
        window.dialogs.answers = {c.answer};
        selectRows(*window.fileList, 0, 4);
        CLibraryDragData data(window.fileList);
        // Five rows dropped on console row 7 of ten: only rows 7, 8 and 9 remain, so "Yes" stores
        // the first three, "abc".
        drop(*window.consoleList, data, rowCentre(*window.consoleList, 7));
        EXPECT_EQ(window.dialogs.questions, QStringList{"Too many rows are selected. - Storing anyway ?"});
        EXPECT_EQ(window.consoleList->op()->contents(0, 9), c.after);
    }
}

TEST_F(LibraryListDragTest, TooManyRowsOverAProtectedRowIsRefused)
{
    // Row 8 lies inside the three rows the partial store would use; even after "Yes" the whole
    // store is refused and rows 7 and 9 stay empty too.
    w.consoleList->op()->fill(8, "p");
    w.consoleList->op()->protectedEntries.insert(8);
    w.dialogs.answers = {Answer::kYes};
    selectRows(*w.fileList, 0, 4);
    drop(*w.consoleList, fromFile, rowCentre(*w.consoleList, 7));
    EXPECT_EQ(w.dialogs.criticals, QStringList{"Read only  or  Protected."});
    EXPECT_EQ(w.consoleList->op()->contents(5, 9), "---p-");
}

TEST_F(LibraryListDragTest, ReadOnlyAndProtectedRowsShowNoMarkerAndRefuseTheDrop)
{
    struct Case {
        bool readOnly;
        const char* message;
    };
    for (const Case& c : {Case{true, "Read only."}, Case{false, "Protected."}}) {
        ListWindow window;
        window.fileList->op()->fill(0, "ab");
        window.consoleList->op()->fill(0, "vwxyz");
        (c.readOnly ? window.consoleList->op()->readOnly : window.consoleList->op()->protectedEntries).insert(2);
        window.consoleList->reloadRows();
        selectRows(*window.fileList, 0, 0);
        CLibraryDragData data(window.fileList);
        QDragEnterEvent enter(rowCentre(*window.consoleList, 2), Qt::CopyAction, &data, Qt::LeftButton, {});
        sendToList(*window.consoleList, enter);
        dragMove(*window.consoleList, data, rowCentre(*window.consoleList, 2));
        // Over the refused row no marker is drawn; one row further down the marker comes back.
        EXPECT_FALSE(window.consoleList->dragState().markerShown) << c.message;
        dragMove(*window.consoleList, data, rowCentre(*window.consoleList, 3));
        EXPECT_TRUE(window.consoleList->dragState().markerShown) << c.message;
        EXPECT_EQ(window.consoleList->dragState().markerRow, 3);
        // Dropping on the refused row anyway reports its message, changes nothing, and leaves no
        // marker or active drag behind.
        drop(*window.consoleList, data, rowCentre(*window.consoleList, 2));
        EXPECT_EQ(window.dialogs.criticals, QStringList{c.message});
        EXPECT_EQ(window.consoleList->op()->contents(0, 4), "vwxyz");
        EXPECT_FALSE(window.consoleList->dragState().markerShown);
        EXPECT_FALSE(CLibraryList::isDragActive());
    }
}

TEST_F(LibraryListDragTest, ADragFromAnotherWindowOrProgramIsRefused)
{
    ListWindow other;
    other.fileList->op()->fill(0, "q");
    selectRows(*other.fileList, 0, 0);
    CLibraryDragData foreign(other.fileList);
    QMimeData plainText;
    plainText.setText(QString());
    // Drag data from another window's list and plain text from outside are both refused at drag
    // enter, and a drop of either changes nothing.
    for (const QMimeData* data : std::initializer_list<const QMimeData*>{&foreign, &plainText}) {
        QDragEnterEvent enter(rowCentre(*w.consoleList, 6), Qt::CopyAction, data, Qt::LeftButton, {});
        sendToList(*w.consoleList, enter);
        EXPECT_FALSE(enter.isAccepted());
        drop(*w.consoleList, *data, rowCentre(*w.consoleList, 6));
    }
    EXPECT_EQ(w.consoleList->op()->contents(0, 9), "vwxyz-----");
    // Foreign data is refused silently, unlike read-only or protected rows, which report a
    // message.
    EXPECT_TRUE(w.dialogs.criticals.isEmpty());
}

TEST_F(LibraryListDragTest, TheMarkerShowsTheRowToOverwriteOrTheLineToInsertAt)
{
    selectRows(*w.fileList, 1, 1);
    // The top edge of a row in the other list still means overwrite: insert lines appear only
    // inside the source list.
    dragMove(*w.consoleList, fromFile, rowTop(*w.consoleList, 4));
    EXPECT_FALSE(w.consoleList->dragState().insertMode) << "another list's rows are only overwritten";
    EXPECT_EQ(w.consoleList->dragState().markerRow, 4);

    dragMove(*w.fileList, fromFile, rowTop(*w.fileList, 4));
    EXPECT_TRUE(w.fileList->dragState().insertMode);
    EXPECT_EQ(w.fileList->dragState().markerRow, 4);
    const QRect row4 = w.fileList->visualItemRect(w.fileList->item(4));
    // The bottom edge of row 4 is the line above row 5, so the marker row becomes 5; the centre of
    // the row means overwrite of row 4.
    dragMove(*w.fileList, fromFile, QPoint(40, row4.bottom()));
    EXPECT_TRUE(w.fileList->dragState().insertMode);
    EXPECT_EQ(w.fileList->dragState().markerRow, 5);
    dragMove(*w.fileList, fromFile, row4.center());
    EXPECT_FALSE(w.fileList->dragState().insertMode);
    EXPECT_EQ(w.fileList->dragState().markerRow, 4);

    // Leaving the list hides the marker.
    QDragLeaveEvent leave;
    sendToList(*w.fileList, leave);
    EXPECT_FALSE(w.fileList->dragState().markerShown);
}

// A dialogs service that, while its question is open, tries a second operation on the same list.
class ReenteringDialogs : public FakeShellDialogs {
public:
    std::function<void()> meanwhile;
    EAnswer question(QWidget* parent, const QString& caption, const QString& text, bool withCancel) override
    {
        if (meanwhile) {
            meanwhile();
        }
        return FakeShellDialogs::question(parent, caption, text, withCancel);
    }
};

TEST_F(LibraryListDragTest, AnOperationArrivingWhileADropAsksDoesNothing)
{
    ReenteringDialogs dialogs;
    w.consoleList->setDialogs(&dialogs);
    w.fileList->op()->fill(0, "abcde");
    dialogs.answers = {Answer::kYes};
    // During the question: tries to clear console rows 0-1, then tries to drop file row 0 onto
    // console row 0, then restores the file list's five-row selection that the inner call
    // replaced.
    dialogs.meanwhile = [&] {
        w.consoleList->clearSelectedEntries();
        selectRows(*w.fileList, 0, 0);
        drop(*w.consoleList, fromFile, rowCentre(*w.consoleList, 0));
        selectRows(*w.fileList, 0, 4);
    };
    selectRows(*w.consoleList, 0, 1);
    selectRows(*w.fileList, 0, 4);
    // Five file rows on console row 7 raise the "Too many rows" question, during which meanwhile
    // runs.
    drop(*w.consoleList, fromFile, rowCentre(*w.consoleList, 7));
    EXPECT_EQ(dialogs.questions.size(), 1);
    // Console rows 0 and 1 still hold "v" and "w" and row 0 was not overwritten, so neither inner
    // operation ran; only the outer partial store of "abc" on rows 7-9 took place.
    EXPECT_EQ(w.consoleList->op()->contents(0, 9), "vwxyz--abc");
}

} // namespace
