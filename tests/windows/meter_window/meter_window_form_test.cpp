/*
 * Checks the CLVN meter window as built, with no API bound. The window's widgets are compared
 * against a reference table, and the window itself must have a fixed size, the stay-on-top flag,
 * and a five-page stack with 19 template meters. The tests also cover tab switching and its
 * changeTab signal, saving and restoring the page as the view state, and the static mapping from
 * mode numbers to meter addresses and the reduction flag.
 */
#include "windows/mixer/meter_window/clvn_meter_window.h"

#include "widgets/controls/displays/meter.h"
#include "widgets/controls/displays/pixmap_switcher.h"

#include "support/form_table.h"

#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

TEST(MeterWindowForm, EveryWidgetHasTheClassParentGeometryAndAddressOfTheTable)
{
    CLVNMeterWindow window;
    // The table is read with 5 columns and must hold 47 rows; the first extra field of each row
    // holds property assignments that check.more applies to the widget.
    const QList<FormTable::Row> rows = FormTable::read(QStringLiteral(CALVAN_METER_WINDOW_TEST_DATA "/meter_window_form.tsv"), 5);
    ASSERT_EQ(rows.size(), 47);
    FormTable::Check check;
    check.widget = [&window](const QString& name) { return window.formWidget(name); };
    // The pages are laid out by the stack.
    check.box = [](const FormTable::Row& row) {
        // Box::None skips the geometry check for the stack's rows; every other row's geometry is
        // compared whole.
        return row.parent == QLatin1String("meterWidgetStack") ? FormTable::Box::None : FormTable::Box::Whole;
    };
    check.more = [](const FormTable::Row& row, QWidget& widget) {
        FormTable::expectProperties(widget, FormTable::assignments(row.more.value(0)));
    };
    FormTable::expectFormMatches(rows, check);
}

TEST(MeterWindowForm, TheWindowIsAFixedStackOfFivePagesWithTheirTemplates)
{
    CLVNMeterWindow window;
    // Any property the window refused while being built is listed in the failure message.
    EXPECT_TRUE(window.refusedProperties().isEmpty()) << window.refusedProperties().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(window.objectName(), QStringLiteral("CLVNMeterWindow"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Meter"));
    // Equal minimum and maximum sizes fix the window's size, which must be at least the designed
    // size.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_GE(window.width(), CLVNMeterWindow::kDesignedWidth);
    EXPECT_GE(window.height(), CLVNMeterWindow::kDesignedHeight);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.widgetStack()->count(), CLVNMeterWindow::kPageCount);
    EXPECT_EQ(window.currentPage(), -1);
    EXPECT_EQ(window.findChildren<CMeter*>().size(), 19) << "the templates only, before set-up";
    for (CMeter* meter : window.findChildren<CMeter*>()) {
        const bool stereoPage = meter->parentWidget() == window.pageFrame(CLVNMeterWindow::kStereoPage);
        // Only the stereo page's meters are horizontal with 32 scale points; every other template
        // is vertical with 12.
        EXPECT_EQ(meter->scalePoints(), stereoPage ? 32 : 12) << meter->objectName().toStdString();
        EXPECT_EQ(meter->isVertical(), !stereoPage) << meter->objectName().toStdString();
    }
    EXPECT_EQ(window.formWidget(QStringLiteral("cPopup1"))->property("text").toString(), QStringLiteral("Pre EQ"));
}

// A page index outside 0-4, or the page already shown, changes nothing and says nothing.
TEST(MeterWindowTabs, TabChangedRaisesValidPagesOnly)
{
    CLVNMeterWindow window;
    QSignalSpy changes(&window, &CLVNMeterWindow::changeTab);
    auto* tabs = window.formWidget<CPixmapSwitcher>(QStringLiteral("tabSwitcher"));
    struct Case {
        int page;
        int current;
        bool emitted;
    } const cases[] = {{2, 2, true}, {2, 2, false}, {-1, 2, false}, {5, 2, false}, {4, 4, true}, {0, 0, true}};
    for (const Case& c : cases) {
        changes.clear();
        window.tabChanged(c.page);
        EXPECT_EQ(window.currentPage(), c.current) << c.page;
        // The stack shows the page frame's parent, not the frame itself.
        EXPECT_EQ(window.widgetStack()->currentWidget(), window.pageFrame(c.current)->parentWidget()) << c.page;
        EXPECT_EQ(tabs->currentImage(), c.current) << c.page;
        EXPECT_EQ(changes.size(), c.emitted ? 1 : 0) << c.page;
    }
}

// The page is the window's saved view state: saving takes the last page chosen, restoring chooses
// it again, and a damaged value leaves the page as it is.
TEST(MeterWindowTabs, ThePageIsSavedAndRestoredAsTheViewState)
{
    CLVNMeterWindow window;
    window.tabChanged(3);
    // The view state is the page number itself, here 3.
    const int saved = window.viewState();
    EXPECT_EQ(saved, 3);
    CLVNMeterWindow restored;
    restored.setViewState(saved);
    EXPECT_EQ(restored.currentPage(), 3);
    EXPECT_EQ(restored.widgetStack()->currentIndex(), 3);
    // 17 is outside the five pages, so the restored window stays on page 3.
    restored.setViewState(17);
    EXPECT_EQ(restored.currentPage(), 3);
}

TEST(MeterWindowModes, UnknownModesFallBackToLevelAddresses)
{
    // Modes 7 and -1 give the same address as mode 0. Of the modes tried, only mode 1 counts as
    // reduction.
    EXPECT_EQ(CLVNMeterWindow::modeAddress(7), CLVNMeterWindow::modeAddress(0));
    EXPECT_EQ(CLVNMeterWindow::modeAddress(-1), CLVNMeterWindow::modeAddress(0));
    EXPECT_TRUE(CLVNMeterWindow::modeAddress(2).startsWith(QStringLiteral("FEkMeterInputRaw/kMeterGateGR")));
    EXPECT_FALSE(CLVNMeterWindow::modeReduction(0));
    EXPECT_TRUE(CLVNMeterWindow::modeReduction(1));
    EXPECT_FALSE(CLVNMeterWindow::modeReduction(9));
}

} // namespace
