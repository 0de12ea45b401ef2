#include "windows/mixer/geq_editor/geq_curve.h"

#include "widgets/controls/fader.h"

#include "support/form_table.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(GEQEditorForm, EveryWidgetHasTheClassParentGeometryAndAddressOfTheTable)
{
    GEQCurve window;
    const QList<FormTable::Row> rows = FormTable::read(QStringLiteral(CALVAN_GEQ_EDITOR_TEST_DATA "/geq_curve_form.tsv"), 5);
    ASSERT_EQ(rows.size(), 115);
    FormTable::Check check;
    check.widget = [&window](const QString& name) { return window.formWidget(name); };
    check.more = [](const FormTable::Row& row, QWidget& widget) {
        FormTable::expectProperties(widget, FormTable::assignments(row.more.value(0)));
    };
    FormTable::expectFormMatches(rows, check);
}

TEST(GEQEditorForm, EveryPropertyReachesItsWidgetAndTheWindowCannotBeResized)
{
    GEQCurve window;
    EXPECT_TRUE(window.refusedProperties().isEmpty()) << window.refusedProperties().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(window.objectName(), QStringLiteral("GEQCurve"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("GEQ Editor"));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_GE(window.width(), GEQCurve::kDesignedWidth);
    EXPECT_GE(window.height(), GEQCurve::kDesignedHeight);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.memoryAPI(), nullptr);
    // Odd bands' labels start empty, even bands' show the top of the range.
    EXPECT_EQ(window.formWidget<QLabel>(window.valueLabelName(1))->text(), QString());
    EXPECT_EQ(window.formWidget<QLabel>(window.valueLabelName(2))->text(), QStringLiteral("24.0dB"));
    EXPECT_EQ(window.valueLabelName(31), QStringLiteral("textLabel1_16"));
    EXPECT_EQ(window.formWidget<CFader>(window.faderName(31))->tableId(), -9);
    EXPECT_EQ(window.formWidget(QStringLiteral("link_04"))->property("bitMask").toInt(), 8);
}

// A unit set in some unit's link bits but not in the shown unit's loses its key; the units the
// shown unit is linked with keep theirs.
TEST(GEQEditorLinks, HiddenKeysAreTheLinksOfOthersTheShownUnitIsNotPartOf)
{
    struct Case {
        int own;
        int all;
        int hidden;
    } const cases[] = {
        {0x00, 0x00, 0x00}, {0x00, 0x03, 0x03}, {0x07, 0x07, 0x00}, {0x05, 0x1F, 0x1A}, {0xC1, 0xFF, 0x3E},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GEQCurve::hiddenLinkKeys(c.own, c.all), c.hidden) << c.own << " " << c.all;
}

} // namespace
