// Pictures of the Library window and of two lists during a drag, for a person to look at, with a
// few pixel checks: the panels' dark ground, the list rows' colours, the drop marker.
#include "list_fixture.h"
#include "window_fixture.h"

#include "support/screenshot.h"

#include "windows/library_setup/library_list/library_drag_data.h"
#include "windows/library_setup/library_window/library_pictures.h"

#include "link/memapi/editor_settings.h"
#include "widgets/controls/buttons/on_off_button.h"

#include <QDragEnterEvent>

using namespace LibraryWindowTest;

namespace {

// Renders the Library window on three tabs, and two bare lists in the middle of a drag, into saved
// pictures, then checks a few pixels in each. The window test reuses the fixture's window: it
// switches tabs, selects console rows and presses buttons so that each picture shows a live state.
// The drag test builds its own ListWindow, fills both lists, and sends enter and move events to
// them. It takes the picture only after both lists report their drop marker shown. Every colour
// check allows a tolerance of 2 inside a rectangle mapped into the captured widget's coordinates.
const QColor kRowGround(29, 26, 43);
const QColor kRowText(165, 207, 211);

class LibraryScreenshotTest : public LibraryWindowFixture {};

TEST_F(LibraryScreenshotTest, TheWindowOnTheSceneGateAndEffectTabs)
{
    // Store confirmation is off, so the store clicks below go through without a question dialog.
    setting(TEditorSettings::StoreConfirmation, 0);
    struct Case {
        int tab;
        const char* name;
    };
    for (const Case& c : {Case{0, "library_window_scene"}, Case{2, "library_window_gate"},
                          Case{7, "library_window_effect"}}) {
        window->changeTab(c.tab);
        // The gate tab selects rows 4-5, past the gate presets, and the other tabs select rows
        // 2-3.
        focusRows(consoleList(), c.tab == 2 ? 4 : 2, c.tab == 2 ? 5 : 3);
        // Store is pressed on the scene and gate tabs only, and protect on the scene tab only, so
        // the three pictures show different row states.
        if (c.tab != 7) {
            window->findChild<COnOffButton*>(QStringLiteral("store_button"))->click();
        }
        if (c.tab == 0) {
            window->findChild<COnOffButton*>(QStringLiteral("protect_button"))->click();
        }
        const Screenshot shot = Screenshot::of(*window, QString::fromLatin1(c.name));
        ASSERT_TRUE(shot.saved());
        EXPECT_EQ(shot.size(), QSize(Library::kWidth, Library::kHeight));
        // The list's geometry is relative to the file panel, so it is shifted by the panel's
        // offset in the window to match the screenshot's coordinates.
        const QRect fileList = window->filePanel()->list()->geometry().translated(
            window->filePanel()->mapTo(window.get(), QPoint(0, 0)));
        EXPECT_TRUE(shot.hasColourNear(kRowGround, 2, fileList)) << c.name;
        EXPECT_TRUE(shot.hasColourNear(kRowText, 2, fileList)) << c.name;
        // A blank or near single-colour capture would fail this count.
        EXPECT_GT(shot.distinctColours(), 8) << c.name;
    }
}

TEST(LibraryListScreenshot, TwoListsDuringADrag)
{
    ListWindow w(12, 12, 0);
    // An auto-filled black ground gives the row colours a known background to be sampled against.
    w.window.setAutoFillBackground(true);
    QPalette black = w.window.palette();
    black.setColor(QPalette::Window, Qt::black);
    w.window.setPalette(black);
    w.fileList->op()->fill(0, "abcdefg");
    w.consoleList->op()->fill(0, "vwxyz");
    // Console entry 1 is protected and entry 0 is read-only, so the console list holds rows in
    // more than one state.
    w.consoleList->op()->protectedEntries.insert(1);
    w.consoleList->op()->readOnly.insert(0);
    for (TestList* list : {w.fileList, w.consoleList}) {
        // Both lists get the tri and cross mark pictures before their rows are reloaded.
        list->setTriMarkImg(LibraryPictures::picture(LibraryPictures::kTriMark));
        list->setCrossMarkImg(LibraryPictures::picture(LibraryPictures::kCrossMark));
        list->reloadRows();
    }
    w.window.show();
    w.fileList->setFocus();
    selectRows(*w.fileList, 2, 3);
    CLibraryDragData data(w.fileList);
    // The payload carries the file list's selected rows 2-3. The drag enters the console list at
    // row 3's centre, then moves there and over the top edge of the file list's row 6, so each
    // list has a marker position.
    QDragEnterEvent enter(rowCentre(*w.consoleList, 3), Qt::CopyAction, &data, Qt::LeftButton, {});
    sendToList(*w.consoleList, enter);
    dragMove(*w.consoleList, data, rowCentre(*w.consoleList, 3));
    dragMove(*w.fileList, data, rowTop(*w.fileList, 6));
    // Both markers must be up before the picture is taken, or the mark check below would sample an
    // ordinary row.
    ASSERT_TRUE(w.consoleList->dragState().markerShown);
    ASSERT_TRUE(w.fileList->dragState().markerShown);
    const Screenshot shot = Screenshot::of(w.window, QStringLiteral("library_lists_drag"));
    ASSERT_TRUE(shot.saved());
    const QRect row3 = w.consoleList->visualItemRect(w.consoleList->item(3))
                           .translated(w.consoleList->viewport()->mapTo(&w.window, QPoint(0, 0)));
    // The mark area is console row 3's index column: the row's left edge, top and height, with the
    // list's index width.
    const QRect mark(row3.left(), row3.top(), w.consoleList->indexWidth(), row3.height());
    EXPECT_TRUE(shot.hasColourNear(QColor(206, 222, 231), 2, mark)) << "the overwrite mark";
    // One leave event goes to each list the drag moved over.
    QDragLeaveEvent leave;
    sendToList(*w.consoleList, leave);
    sendToList(*w.fileList, leave);
}

} // namespace
