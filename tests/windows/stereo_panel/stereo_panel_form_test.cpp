/*
 * Checks a StereoPanel against its form table and its fixed defaults. Each of the 47 table rows
 * names a widget whose class, parent, geometry and bound addresses must match. The panel's own
 * properties and its meters are compared with fixed values. The static sceneText formatter is
 * traced through a table of cases.
 */
#include "windows/mixer/stereo_panel/stereo_panel.h"

#include "ui_support/utilities_pictures.h"
#include "widgets/controls/displays/meter.h"

#include "support/form_table.h"

#include <gtest/gtest.h>

namespace {

TEST(StereoPanelForm, EveryWidgetHasTheClassParentGeometryAndAddressOfTheTable)
{
    StereoPanel panel;
    const QList<FormTable::Row> rows = FormTable::read(QStringLiteral(CALVAN_STEREO_PANEL_TEST_DATA "/stereo_panel_form.tsv"), 5);
    // Pinning the row count catches a table that lost or gained rows before any widget is
    // compared.
    ASSERT_EQ(rows.size(), 47);
    FormTable::Check check;
    check.widget = [&panel](const QString& name) { return panel.formWidget(name); };
    check.root = &panel;
    // The first extra column of a row holds its property/address assignments; both FormTable
    // checks compare the widget with that parsed list.
    check.more = [](const FormTable::Row& row, QWidget& widget) {
        const QList<QPair<QString, QString>> addresses = FormTable::assignments(row.more.value(0));
        FormTable::expectProperties(widget, addresses);
        FormTable::expectUnboundWithoutAddresses(widget, addresses);
    };
    FormTable::expectFormMatches(rows, check);
}

TEST(StereoPanelForm, EveryPropertyReachesItsWidgetAndThePanelHasItsDesignedSize)
{
    StereoPanel panel;
    // The names of any refused properties are joined into the failure message, so a failing run
    // lists them.
    EXPECT_TRUE(panel.refusedProperties().isEmpty()) << panel.refusedProperties().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(panel.objectName(), QStringLiteral("StereoPanel"));
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Form1"));
    EXPECT_GE(panel.width(), StereoPanel::kDesignedWidth);
    EXPECT_GE(panel.height(), StereoPanel::kDesignedHeight);
    // The width and height may grow past the design, but the hint must be exactly the designed
    // size.
    EXPECT_EQ(panel.sizeHint(), QSize(StereoPanel::kDesignedWidth, StereoPanel::kDesignedHeight));
    EXPECT_EQ(panel.formWidget(QStringLiteral("scene_display"))->property("text").toString(), QStringLiteral("00"));
    EXPECT_TRUE(panel.formWidget(QStringLiteral("master_select"))->property("selectMode").toBool());
    EXPECT_EQ(panel.formWidget(QStringLiteral("remote3"))->property("onValue").toInt(), 7);
    // A panel that has not been through postInitialize has no memory API.
    EXPECT_EQ(panel.memoryAPI(), nullptr);
    // Every meter is vertical on the 32-point scale.
    const QList<CMeter*> meters = panel.findChildren<CMeter*>();
    // The count covers every CMeter child, hidden or shown, so each one is checked for orientation
    // and scale.
    EXPECT_EQ(meters.size(), 19);
    for (const CMeter* meter : meters) {
        EXPECT_TRUE(meter->isVertical()) << meter->objectName().toStdString();
        EXPECT_EQ(meter->scalePoints(), 32) << meter->objectName().toStdString();
    }
}

// The number shown is the last recalled scene counted from 0; a scene never recalled shows "Ud".
TEST(StereoPanelSceneText, ShowsTheSceneNumberBetweenDelimiters)
{
    struct Case {
        int last;
        bool edited;
        const char* text;
    } const cases[] = {
        {0, false, " Ud "}, {0, true, " Ud."},   {1, false, " 00 "},   {6, false, " 05 "},
        {6, true, " 05."},  {12, false, " 11 "}, {100, true, " 99."}, {-3, false, " Ud "},
    };
    // Traced: last 6 shows 6 - 1 = 5 as "05"; edited puts '.' in place of the closing space; last
    // 0 or below gives "Ud".
    for (const Case& c : cases)
        EXPECT_EQ(StereoPanel::sceneText(c.last, c.edited), QString::fromLatin1(c.text)) << c.last << " " << c.edited;
}

} // namespace
