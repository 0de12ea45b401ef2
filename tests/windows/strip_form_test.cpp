/*
 * Checks a ChannelStrip's form. The fixture builds a type 0 strip and lays it out before any test
 * runs. The 50 table rows are then compared with the strip's widgets, and the layout and some
 * fixed properties are checked. Every .png named in the strip's property table must load. Geometry
 * is compared in one of three ways per row, because some widgets size themselves.
 */
#include "windows/mixer/channel_strip.h"

#include "ui_support/utilities_pictures.h"
#include "support/form_table.h"
#include "widgets/controls/dials/dial.h"

#include <QLayout>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class StripFormTest : public ::testing::Test {
protected:
    StripFormTest()
    {
        strip.setStripType(0);
        strip.updateLayers();
        // Applies the layout now rather than on a later event, so the compared geometry is the one
        // the layout sets.
        strip.layout()->activate();
    }
    ChannelStrip strip;
};

TEST_F(StripFormTest, EveryWidgetHasTheClassParentGeometryAndAddressOfTheTable)
{
    const QList<FormTable::Row> rows = FormTable::read(QStringLiteral(CALVAN_WINDOWS_TEST_DATA "/channel_strip_form.tsv"), 5);
    ASSERT_EQ(rows.size(), 50);
    FormTable::Check check;
    check.widget = [this](const QString& name) { return strip.formWidget(name); };
    check.root = &strip;
    // The frame is sized by the layout; the routing grid and the LFE send size themselves from their
    // pictures, so only their place is the form's.
    check.box = [](const FormTable::Row& row) {
        // Only the width of the frame is compared; its height comes from the layout.
        if (row.name == QLatin1String("wholeStrip"))
            return FormTable::Box::Width;
        if (row.name == QLatin1String("CompositeRouter") || row.name == QLatin1String("layer_surroundLFE"))
            return FormTable::Box::Place;
        return FormTable::Box::Whole;
    };
    check.more = [](const FormTable::Row& row, QWidget& widget) {
        QList<QPair<QString, QString>> addresses = FormTable::assignments(row.more.value(0));
        // The AUX composites fill the send number in and report their first send's address.
        for (auto& [property, address] : addresses) {
            // An AUX composite's address is written with %1 for the send number, so 1 is filled in
            // to match its first send.
            if (row.className == QLatin1String("CCompositeAux") && property == QLatin1String("namedAddress"))
                address.replace(QStringLiteral("%1"), QStringLiteral("1"));
        }
        FormTable::expectProperties(widget, addresses);
        FormTable::expectUnboundWithoutAddresses(widget, addresses);
    };
    FormTable::expectFormMatches(rows, check);
}

TEST_F(StripFormTest, TheFormIsOneGridCellHoldingTheFrame)
{
    EXPECT_EQ(strip.objectName(), QStringLiteral("ChannelStrip"));
    EXPECT_EQ(strip.windowTitle(), QStringLiteral("Mixer"));
    ASSERT_NE(strip.layout(), nullptr);
    EXPECT_EQ(strip.layout()->objectName(), QStringLiteral("ChannelStripLayout"));
    // Exactly one layout item, the frame, so the grid holds nothing else.
    EXPECT_EQ(strip.layout()->count(), 1);
    EXPECT_EQ(strip.layout()->itemAt(0)->widget(), strip.formWidget(QStringLiteral("wholeStrip")));
    EXPECT_GE(strip.width(), ChannelStripForm::kDesignedWidth);
    EXPECT_GE(strip.height(), ChannelStripForm::kDesignedHeight);
    // The highlight lies inside the frame rather than on the strip itself.
    EXPECT_EQ(strip.formWidget(QStringLiteral("HiLight"))->parentWidget(), strip.formWidget(QStringLiteral("wholeStrip")));
}

TEST_F(StripFormTest, EveryPropertyOfTheTablesReachesItsWidget)
{
    EXPECT_TRUE(strip.refusedProperties().isEmpty()) << strip.refusedProperties().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(strip.formWidget(QStringLiteral("display_common"))->property("text").toString(), QStringLiteral("label"));
    EXPECT_EQ(strip.formWidget(QStringLiteral("routingTextSlider"))->property("valueLabel").toString(), QStringLiteral("dB"));
    // AUX2 starts its children at index 5 and AUX3 at 9, four apart.
    EXPECT_EQ(strip.formWidget(QStringLiteral("CompositeAux2"))->property("childIndexStart").toInt(), 5);
    EXPECT_EQ(strip.formWidget(QStringLiteral("CompositeAux3"))->property("childIndexStart").toInt(), 9);
    EXPECT_TRUE(strip.formWidget(QStringLiteral("select"))->property("selectMode").toBool());
    // The qualified call reads RangeControl's own maxValue rather than any version CDial declares.
    EXPECT_EQ(strip.formWidget<CDial>(QStringLiteral("pan"))->RangeControl::maxValue(), 127);
}

struct PictureRow {
    const char* name;
    const char* property;
    const char* value;
};

// Each row is a widget name, a property and its value, as listed in the included table.
constexpr PictureRow kProperties[] = {
#include "windows/mixer/channel_strip_properties.inc"
};

// Building a strip loads every picture its form names, so the preload strip fills the picture cache.
TEST(StripFormPictures, EveryPictureTheFormNamesIsServed)
{
    // A whole item must end in .png and hold no ';', since a value may list several names
    // separated by semicolons.
    static const QRegularExpression pictureName(QStringLiteral("^[^;]+\\.png$"));
    int pictures = 0;
    for (const PictureRow& row : kProperties) {
        // SkipEmptyParts drops the empty items left by doubled or trailing semicolons.
        for (const QString& name : QString::fromLatin1(row.value).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!pictureName.match(name).hasMatch())
                continue;
            ++pictures;
            EXPECT_FALSE(NS_Utilities::loadPixmap(name).isNull()) << row.name << " " << name.toStdString();
        }
    }
    // More than 100 pictures must be found, so a pattern or table that matched nothing fails.
    EXPECT_GT(pictures, 100);
}

} // namespace
