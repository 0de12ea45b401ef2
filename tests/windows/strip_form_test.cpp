#include "windows/mixer/channel_strip.h"

#include "shell/utilities_pictures.h"

#include <QFile>
#include <QLayout>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// One row of the form's reference table: what a widget is, where it sits and what it binds to.
struct FormRow {
    QString name;
    QString className;
    QString parent;
    QRect geometry;
    QList<QPair<QString, QString>> addresses;
};

QList<FormRow> readFormTable()
{
    QFile file(QStringLiteral(CALVAN_WINDOWS_TEST_DATA "/channel_strip_form.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<FormRow> rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        EXPECT_EQ(fields.size(), 5) << line.toStdString();
        if (fields.size() != 5)
            continue;
        const QStringList box = fields[3].split(QLatin1Char(','));
        FormRow row{fields[0], fields[1], fields[2], QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()), {}};
        for (const QString& binding : fields[4].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype equals = binding.indexOf(QLatin1Char('='));
            row.addresses.append({binding.left(equals), binding.mid(equals + 1)});
        }
        rows.append(row);
    }
    return rows;
}

class StripFormTest : public ::testing::Test {
protected:
    StripFormTest()
    {
        strip.setStripType(0);
        strip.updateLayers();
        strip.layout()->activate();
    }
    ChannelStrip strip;
};

TEST_F(StripFormTest, EveryWidgetHasTheClassParentGeometryAndAddressOfTheTable)
{
    const QList<FormRow> rows = readFormTable();
    ASSERT_EQ(rows.size(), 50);
    for (const FormRow& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        QWidget* widget = strip.formWidget(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget, strip.findChild<QWidget*>(row.name));
        EXPECT_STREQ(widget->metaObject()->className(), row.className.toLatin1().constData());
        EXPECT_EQ(widget->parentWidget()->objectName(), row.parent);
        // The frame is sized by the layout; the routing grid and the LFE send size themselves from
        // their pictures, so only their place is the form's.
        if (row.name == QLatin1String("wholeStrip"))
            EXPECT_EQ(widget->width(), row.geometry.width());
        else if (row.name == QLatin1String("CompositeRouter") || row.name == QLatin1String("layer_surroundLFE"))
            EXPECT_EQ(widget->pos(), row.geometry.topLeft());
        else
            EXPECT_EQ(widget->geometry(), row.geometry);
        for (const auto& [property, address] : row.addresses) {
            // The AUX composites fill the send number in and report their first send's address.
            const QString expected = row.className == QLatin1String("CCompositeAux") && property == QLatin1String("namedAddress")
                                         ? QString(address).replace(QStringLiteral("%1"), QStringLiteral("1"))
                                         : address;
            EXPECT_EQ(widget->property(property.toLatin1().constData()).toString(), expected) << property.toStdString();
        }
        const bool bindable = widget->metaObject()->indexOfProperty("namedAddress") >= 0;
        if (row.addresses.isEmpty() && bindable) {
            EXPECT_TRUE(widget->property("namedAddress").toString().isEmpty());
        }
    }
}

TEST_F(StripFormTest, TheFormIsOneGridCellHoldingTheFrame)
{
    EXPECT_EQ(strip.objectName(), QStringLiteral("ChannelStrip"));
    EXPECT_EQ(strip.windowTitle(), QStringLiteral("Mixer"));
    ASSERT_NE(strip.layout(), nullptr);
    EXPECT_EQ(strip.layout()->objectName(), QStringLiteral("ChannelStripLayout"));
    EXPECT_EQ(strip.layout()->count(), 1);
    EXPECT_EQ(strip.layout()->itemAt(0)->widget(), strip.formWidget(QStringLiteral("wholeStrip")));
    EXPECT_GE(strip.width(), ChannelStripForm::kDesignedWidth);
    EXPECT_GE(strip.height(), ChannelStripForm::kDesignedHeight);
    EXPECT_EQ(strip.formWidget(QStringLiteral("HiLight"))->parentWidget(), strip.formWidget(QStringLiteral("wholeStrip")));
}

TEST_F(StripFormTest, EveryPropertyOfTheTablesReachesItsWidget)
{
    EXPECT_TRUE(strip.refusedProperties().isEmpty()) << strip.refusedProperties().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(strip.formWidget(QStringLiteral("display_common"))->property("text").toString(), QStringLiteral("label"));
    EXPECT_EQ(strip.formWidget(QStringLiteral("routingTextSlider"))->property("valueLabel").toString(), QStringLiteral("dB"));
    EXPECT_EQ(strip.formWidget(QStringLiteral("CompositeAux2"))->property("childIndexStart").toInt(), 5);
    EXPECT_EQ(strip.formWidget(QStringLiteral("CompositeAux3"))->property("childIndexStart").toInt(), 9);
    EXPECT_TRUE(strip.formWidget(QStringLiteral("select"))->property("selectMode").toBool());
}

struct PictureRow {
    const char* name;
    const char* property;
    const char* value;
};

constexpr PictureRow kProperties[] = {
#include "windows/mixer/channel_strip_properties.inc"
};

// Building a strip loads every picture its form names, so the preload strip fills the picture cache.
TEST(StripFormPictures, EveryPictureTheFormNamesIsServed)
{
    static const QRegularExpression pictureName(QStringLiteral("^[^;]+\\.png$"));
    int pictures = 0;
    for (const PictureRow& row : kProperties) {
        for (const QString& name : QString::fromLatin1(row.value).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!pictureName.match(name).hasMatch())
                continue;
            ++pictures;
            EXPECT_FALSE(NS_Utilities::loadPixmap(name).isNull()) << row.name << " " << name.toStdString();
        }
    }
    EXPECT_GT(pictures, 100);
}

} // namespace
