// The Patch Editor window: its five pages and grids with their tables, the tab ids, the focus on a
// page's grid, the pair modes handed to every grid, auto setup against the emulator, and a picture of
// every page.
#include "support/screenshot.h"
#include "widgets/chrome/ost_tab_widget.h"
#include "windows/library_setup/patch/col_title_canvas.h"
#include "windows/library_setup/patch/matrix_canvas.h"
#include "windows/library_setup/patch/row_title_canvas.h"
#include "windows/library_setup/patch_editor/lvn_patch_effect.h"
#include "windows/library_setup/patch_editor/patch_matrix.h"

#include "patch_fixture.h"

#include <QApplication>
#include <QStackedWidget>

using namespace PatchTest;
using LinkTest::waitUntil;

namespace {

class PatchEditorTest : public PatchGridTest {
protected:
    // The editor has no parent, so the destructor deletes it. It is bound before postInitialize
    // and drained before each test.
    PatchEditorTest()
    {
        editor = new PatchMatrix(nullptr, nullptr);
        api->bindMemoryProxies(editor, 0);
        editor->postInitialize(*api);
        EXPECT_TRUE(cable.drain(*api));
    }
    ~PatchEditorTest() override { delete editor; }

    PatchMatrix* editor = nullptr;
};

TEST_F(PatchEditorTest, FivePagesHoldTheirGridsWithTheExpandedTables)
{
    EXPECT_EQ(editor->objectName(), QStringLiteral("PatchMatrix"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Patch Editor"));
    EXPECT_EQ(editor->widgetStack()->count(), 5);
    struct Expected {
        int grid;
        int page;
        int rowGroups;
        int rows;
        int columnGroups;
        int lines;
    };
    // Each row gives the grid number, its page in the stack, the row title groups, the rows, the
    // column title groups and the line count. Grids 3 and 4 share page 2, and page 3 holds no
    // grid.
    const Expected expected[] = {
        {1, 0, 1, 96, 22, 96},
        {2, 1, 6, 40, 10, 96 + 8 + 6},
        {3, 2, 5, 126, 18, 96 + 16 + 12 + 8 + 6},
        {4, 2, 5, 126, 20, 96 + 8 + 12 + 8 + 2},
        {5, 4, 1, 96, 10, 96},
    };
    for (const Expected& e : expected) {
        CPatchMatrix* grid = editor->grid(e.grid);
        ASSERT_NE(grid, nullptr) << e.grid;
        EXPECT_TRUE(editor->widgetStack()->widget(e.page)->isAncestorOf(grid)) << e.grid;
        EXPECT_EQ(grid->rowTitleCanvas()->titles().groups().size(), e.rowGroups) << e.grid;
        EXPECT_EQ(grid->geometry().rowCount, e.rows) << e.grid;
        EXPECT_EQ(grid->colTitleCanvas()->titles().groups().size(), e.columnGroups) << e.grid;
        EXPECT_EQ(grid->matrixCanvas()->lineTable().lineCount(), e.lines) << e.grid;
        EXPECT_EQ(grid->outputPatch(), e.grid);
    }
    EXPECT_EQ(editor->grid(1)->signalDirection(), CPatchMatrix::ColToRow);
    EXPECT_EQ(editor->grid(5)->signalDirection(), CPatchMatrix::OneToOne);
    EXPECT_EQ(editor->grid(4)->rowTitle1Width(), 0);
    EXPECT_EQ(editor->grid(3)->insertPartner(), editor->grid(4));
    // Grids are numbered 1 to 5, so 0 and 6 give null.
    EXPECT_EQ(editor->grid(0), nullptr);
    EXPECT_EQ(editor->grid(6), nullptr);
}

TEST_F(PatchEditorTest, MatrixRowsOfOnePairShowOneName)
{
    const auto [element, parameter] = address("00kMatrixModuleName/kMatrixModuleNameLong1");
    // "FOLD" is followed by spaces to fill the 16 characters of the long name on channel 1. The
    // two rows of that pair, 22 and 23, both show it.
    for (int i = 0; i < 16; ++i)
        api->setValue(element, parameter + i, 1, i < 4 ? "FOLD"[i] : ' ', api->allMarks(), 1);
    CRowTitleCanvas* rows = editor->grid(2)->rowTitleCanvas();
    // MATRIX rows 20-27 follow BUS and AUX; rows 22 and 23 are matrix 2 L and R.
    EXPECT_TRUE(waitUntil([&] { return rows->titleName(22) == QStringLiteral("FOLD"); }));
    EXPECT_EQ(rows->titleName(23), QStringLiteral("FOLD"));
    EXPECT_NE(rows->titleName(24), QStringLiteral("FOLD"));
}

TEST_F(PatchEditorTest, TabIdsOutsideZeroToFourAreRefused)
{
    editor->setViewState(1);
    EXPECT_EQ(editor->viewState(), 1);
    EXPECT_EQ(editor->widgetStack()->currentIndex(), 1);
    // Out-of-range ids from either setViewState or initTabs leave both the view state and the
    // stack on page 1.
    editor->setViewState(5);
    editor->setViewState(-1);
    editor->initTabs(7);
    EXPECT_EQ(editor->viewState(), 1);
    EXPECT_EQ(editor->widgetStack()->currentIndex(), 1);
}

TEST_F(PatchEditorTest, ShowingAPageGivesItsFirstGridTheFocus)
{
    editor->show();
    // The window has to be active before a grid can take the focus.
    QApplication::setActiveWindow(editor);
    ASSERT_TRUE(waitUntil([&] { return editor->isActiveWindow(); }));
    editor->initTabs(1);
    EXPECT_TRUE(waitUntil([&] { return editor->grid(2)->hasFocus(); }));
    QWidget* before = QApplication::focusWidget();
    editor->initTabs(3);
    // Page 3 has no grid, so the focus stays on whatever held it before.
    EXPECT_EQ(QApplication::focusWidget(), before) << "the EFFECT page has no grid";
    editor->setViewState(4);
    EXPECT_TRUE(waitUntil([&] { return editor->grid(5)->hasFocus(); }));
}

TEST_F(PatchEditorTest, EitherPairModeSwitchReachesEveryGrid)
{
    // The "01" pair mode switch on channel 1 sets pairBank2 and leaves pairBank1 at 0 on every
    // grid.
    setMemory("01kScenePairMode/kPairMode", 1, 1);
    for (int number = 1; number <= 5; ++number) {
        EXPECT_TRUE(waitUntil([&] { return editor->grid(number)->geometry().pairBank2 != 0; })) << number;
        EXPECT_EQ(editor->grid(number)->geometry().pairBank1, 0);
    }
    EXPECT_EQ(editor->grid(1)->rowTitleCanvas()->rowLabel(49), QStringLiteral("CH73"));
}

TEST_F(PatchEditorTest, AutoSetupAsksAndWritesTheDefaultPatchToTheConsole)
{
    ScriptedQuestions questions;
    CPatchMatrix* inputs = editor->grid(1);
    const MatrixLine line = inputs->matrixCanvas()->line(0);
    // Grid 1's first line is set to 40. Answering no leaves it at 40 after one question, and
    // answering yes writes the default patch, which the console then receives.
    api->setValue(line.element, line.parameter, line.channel, 40, api->allMarks(), 1);
    questions.answer = false;
    editor->autoSetupInput();
    EXPECT_EQ(questions.asked, 1);
    EXPECT_EQ(api->getValue(line.element, line.parameter, line.channel), 40);
    questions.answer = true;
    editor->autoSetupInput();
    const int patched = api->getValue(line.element, line.parameter, line.channel);
    EXPECT_NE(patched, 40);
    EXPECT_TRUE(waitUntil([&] {
        return cable.console.memory().element(line.element)->value(line.channel, line.parameter) == patched;
    }));
    // The question goes through the scripted service, so no modal dialog is counted.
    EXPECT_EQ(api->modalDialogCount(), 0);

    const MatrixLine slot = editor->grid(2)->matrixCanvas()->line(0);
    api->setValue(slot.element, slot.parameter, slot.channel, 7, api->allMarks(), 1);
    // The answer is still yes here, so the output setup overwrites the 7 in grid 2's first line.
    editor->autoSetupOutput();
    EXPECT_NE(api->getValue(slot.element, slot.parameter, slot.channel), 7);
}

TEST(PatchEditorAloneTest, WithoutAMemoryAPITheSlotsDoNothing)
{
    ScriptedQuestions questions;
    // This editor is never bound or initialised, so each slot returns without asking a question.
    PatchMatrix editor;
    editor.autoSetupInput();
    editor.handle_pairModeChange(0);
    editor.doLibOpen_InputPatch();
    EXPECT_EQ(questions.asked, 0);
}

class PatchEditorPictureTest : public PatchEditorTest {};

TEST_F(PatchEditorPictureTest, EveryPage)
{
    editor->show();
    const char* const names[] = {"patch_editor_input", "patch_editor_output", "patch_editor_insert",
                                 "patch_editor_effect", "patch_editor_direct_out"};
    for (int tab = 0; tab < 5; ++tab) {
        // Each tab is drained before its picture is taken. More than four colours inside the
        // region shows that something was drawn there.
        editor->setViewState(tab);
        ASSERT_TRUE(cable.drain(*api));
        const Screenshot shot = Screenshot::of(*editor, QString::fromLatin1(names[tab]));
        ASSERT_TRUE(shot.saved()) << tab;
        EXPECT_EQ(shot.size(), editor->size());
        EXPECT_GT(shot.distinctColours(QRect(40, 120, 600, 300)), 4) << names[tab];
    }
}

} // namespace
