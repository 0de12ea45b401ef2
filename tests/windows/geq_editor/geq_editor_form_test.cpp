#include "windows/mixer/geq_editor/geq_curve.h"

#include "widgets/controls/fader.h"

#include "form_table.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace MixerTest;

namespace {

TEST(GEQEditorForm, EveryWidgetHasTheClassParentGeometryAndAddressOfTheTable)
{
    GEQCurve window;
    const QList<FormRow> rows = readFormTable(QStringLiteral(CALVAN_GEQ_EDITOR_TEST_DATA "/geq_curve_form.tsv"));
    ASSERT_EQ(rows.size(), 115);
    for (const FormRow& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        QWidget* widget = window.formWidget(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), row.className.toLatin1().constData());
        EXPECT_EQ(widget->parentWidget()->objectName(), row.parent);
        EXPECT_EQ(widget->geometry(), row.geometry);
        for (const auto& [property, address] : row.addresses)
            EXPECT_EQ(widget->property(property.toLatin1().constData()).toString(), address);
    }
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
