#include "windows/mixer/geq_editor/geq_curve.h"

#include "hostsdk/pictures/picture_manifest.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/curve_maths/geq_curve_model.h"
#include "widgets/curve_maths/geq_shape_table.h"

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

// In the -24..0 dB range (limit type 3) the curve hangs its cuts from its top edge; the two graph
// scales beside it read 0 dB at the top and, at the bottom, the cut that reaches the curve's lower
// edge, so that a band cut to the faders' -24.0 dB ends where the scales put -24.
TEST(GEQEditorScales, TheGraphScalesReadTheRangeTheCurveShows)
{
    constexpr int kAttenuation = 3;
    constexpr int kBand = 15;
    constexpr int kFaderFloor = -240;
    GEQCurve window;
    const QWidget* curve = window.formWidget(QStringLiteral("GEQCurveWidget"));
    const int width = curve->width();
    const int height = curve->height();
    TGeqCurveModel model(kGeqShapeTable());
    TGeqCurveModel::TGains gains{};
    gains[kBand] = kFaderFloor;
    model.accumulate(gains, kAttenuation);
    // The first pixel column whose grid point is the band's own.
    int column = 1;
    while (column <= width && (column - 1) * TGeqCurveModel::kGridPoints / width < TGeqCurveModel::bandPoint(kBand))
        ++column;
    ASSERT_EQ((column - 1) * TGeqCurveModel::kGridPoints / width, TGeqCurveModel::bandPoint(kBand));
    const auto bar = model.bar(column, width, height, kAttenuation);
    ASSERT_TRUE(bar.has_value());
    const double drawn = double(bar->y1 + 1) / height; // how far down the cut reaches

    for (const char* scale : {"leftGraphScale", "rightGraphScale"}) {
        SCOPED_TRACE(scale);
        const QPixmap shown = window.formWidget<QLabel>(QString::fromLatin1(scale))->pixmap();
        const SPictureEntry* picture = nullptr;
        for (const char* name : {"13307_GEgeq_1-4.png", "13308_GEgeq_1-5.png"}) {
            if (NS_Utilities::loadPixmap(QString::fromLatin1(name)).toImage() == shown.toImage())
                picture = CPictureManifest::instance().find(QString::fromLatin1(name));
        }
        ASSERT_NE(picture, nullptr) << "the scale shows one of the graph scale pictures";
        const QStringList ends = picture->label.split(QStringLiteral(".."));
        ASSERT_EQ(ends.size(), 2) << "a scale from its bottom to its top, not " << picture->label.toStdString();
        const double bottom = ends[0].toDouble();
        const double top = ends[1].toDouble();
        EXPECT_EQ(top, 0.0);
        EXPECT_NEAR((top - kFaderFloor / 10.0) / (top - bottom), drawn, 1.5 / height);
    }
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
