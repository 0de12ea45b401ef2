// The Patch Editor's INSERT page as the user opens it by its tab: the insert-output grid takes the
// keyboard and the column cursor while the insert-input grid shows none, the titles above the grids
// read whole at the window's sizes, and a picture of the page.
#include "support/screenshot.h"
#include "widgets/chrome/ost_tab_bar.h"
#include "widgets/chrome/ost_tab_widget.h"
#include "windows/library_setup/patch/matrix_canvas.h"
#include "windows/library_setup/patch_editor/patch_matrix.h"

#include "patch_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>

using namespace PatchTest;
using LinkTest::waitUntil;

namespace {

constexpr int kInsertTab = 2;
constexpr int kInsertOutputs = 3;
constexpr int kInsertInputs = 4;
const QColor kCursorGreen(0, 255, 0);

class PatchInsertPageTest : public PatchGridTest {
protected:
    PatchInsertPageTest()
    {
        editor = std::make_unique<PatchMatrix>(nullptr, nullptr);
        api->bindMemoryProxies(editor.get(), 0);
        editor->postInitialize(*api);
        editor->show();
        QApplication::setActiveWindow(editor.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }

    void clickTab(int index)
    {
        COstTabBar* bar = editor->findChild<COstTabWidget*>(QStringLiteral("cOstTabWidget1"))->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabArea(index).center());
    }
    QLabel* label(const char* name) const { return editor->findChild<QLabel*>(QString::fromLatin1(name)); }
    // Whether a grid's cell area shows the green band of a column cursor.
    static bool showsColumnCursor(CPatchMatrix* grid)
    {
        const QImage picture = grid->matrixCanvas()->grab().toImage();
        const MatrixGeometry& g = grid->geometry();
        const int y = g.rowTop(g.rowCount - 1) + (g.rowBottom(g.rowCount - 1) - g.rowTop(g.rowCount - 1)) / 2;
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, std::min(y, picture.height() - 1)) == kCursorGreen) {
                return true;
            }
        }
        return false;
    }
    // The label's text is drawn whole: the label is wide enough for it, the text lies inside the
    // label's parent, and no sibling overlaps the label.
    static void expectReadableWhole(QLabel* title)
    {
        ASSERT_NE(title, nullptr);
        SCOPED_TRACE(title->text().toStdString());
        const QSize text = title->fontMetrics().size(Qt::TextSingleLine, title->text());
        EXPECT_GE(title->contentsRect().width(), text.width());
        const QRect drawn = QStyle::alignedRect(title->layoutDirection(), title->alignment(), text, title->contentsRect())
                                .translated(title->pos());
        QWidget* parent = title->parentWidget();
        EXPECT_TRUE(parent->rect().contains(drawn));
        for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling != title && sibling->isVisible()) {
                EXPECT_FALSE(title->geometry().intersects(sibling->geometry())) << sibling->objectName().toStdString();
            }
        }
    }

    std::unique_ptr<PatchMatrix> editor;
};

TEST_F(PatchInsertPageTest, OpeningThePageGivesTheInsertOutputGridTheKeysAndTheColumnCursor)
{
    clickTab(kInsertTab);
    ASSERT_EQ(editor->widgetStack()->currentIndex(), kInsertTab);
    CPatchMatrix* outputs = editor->grid(kInsertOutputs);
    CPatchMatrix* inputs = editor->grid(kInsertInputs);
    EXPECT_TRUE(waitUntil([&] { return outputs->hasFocus(); }));
    EXPECT_GE(outputs->geometry().cursorColumn, 0);
    EXPECT_EQ(inputs->geometry().cursorColumn, -1);
    EXPECT_TRUE(showsColumnCursor(outputs));
    EXPECT_FALSE(showsColumnCursor(inputs));

    // The keys reach the grid that shows the cursor.
    const int column = outputs->geometry().cursorColumn;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(outputs->geometry().cursorColumn, column + 1);
    EXPECT_EQ(inputs->geometry().cursorColumn, -1);
}

TEST_F(PatchInsertPageTest, TheTitlesReadWholeAndNothingOverlapsThemAtTheWindowsSizes)
{
    clickTab(kInsertTab);
    for (const QSize size : {QSize(737, 642), editor->minimumSize(), QSize(1000, 700)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        editor->resize(size);
        QApplication::processEvents();
        for (const char* name : {"textLabel1_2", "textLabel4_2", "textLabel3_2", "textLabel2_2"}) {
            expectReadableWhole(label(name));
        }
    }
    EXPECT_EQ(label("textLabel1_2")->text(), QStringLiteral("INSERT OUTPUT"));
    EXPECT_EQ(label("textLabel4_2")->text(), QStringLiteral("OUTPUT PATCH"));
}

TEST_F(PatchInsertPageTest, Picture)
{
    clickTab(kInsertTab);
    ASSERT_TRUE(waitUntil([&] { return editor->grid(kInsertOutputs)->hasFocus(); }));
    const Screenshot shot = Screenshot::of(*editor, QStringLiteral("patch_editor_insert_page"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), editor->size());
    const QRect outputs(editor->grid(kInsertOutputs)->mapTo(editor.get(), QPoint(0, 0)),
                        editor->grid(kInsertOutputs)->size());
    EXPECT_TRUE(shot.hasColourNear(kCursorGreen, 0, outputs));
}

} // namespace
