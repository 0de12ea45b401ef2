#include "windows/mixer/surround_editor/surround_editor.h"

#include <QFile>
#include <QLabel>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// One row of the form's reference table: what a widget is, where it sits and what it binds to.
struct FormRow {
    QString name;
    QString className;
    QString parent;
    QRect geometry;
    QString address;
};

QList<FormRow> readFormTable()
{
    QFile file(QStringLiteral(CALVAN_SURROUND_EDITOR_TEST_DATA "/surround_editor_form.tsv"));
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
        rows.append({fields[0], fields[1], fields[2],
                     QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()), fields[4]});
    }
    return rows;
}

TEST(SurroundEditorForm, EveryWidgetHasTheClassParentGeometryAndAddressOfTheTable)
{
    SurroundEditor editor;
    const QList<FormRow> rows = readFormTable();
    ASSERT_FALSE(rows.isEmpty());
    QStringList built;
    for (QWidget* child : editor.findChildren<QWidget*>())
        built.append(child->objectName());
    for (const FormRow& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        built.removeAll(row.name);
        QWidget* widget = editor.formWidget(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), row.className.toLatin1().constData());
        EXPECT_EQ(widget->parentWidget()->objectName(), row.parent);
        EXPECT_EQ(widget->geometry(), row.geometry);
        if (widget->metaObject()->indexOfProperty("namedAddress") >= 0)
            EXPECT_EQ(widget->property("namedAddress").toString(), row.address);
        else
            EXPECT_TRUE(row.address.isEmpty());
    }
    // Only the widgets' own inner parts (a line edit's, a button's) are not in the table.
    for (const QString& name : built)
        EXPECT_TRUE(name.isEmpty() || name.startsWith(QLatin1String("qt_"))) << name.toStdString();
}

TEST(SurroundEditorForm, TheWindowIsFixedTitledAndTakesEveryPropertyOfItsTables)
{
    SurroundEditor editor;
    EXPECT_TRUE(editor.refusedProperties().isEmpty()) << editor.refusedProperties().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(editor.objectName(), QStringLiteral("SurroundEditor"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Surround Editor"));
    EXPECT_EQ(editor.minimumSize(), QSize(430, 482));
    EXPECT_EQ(editor.maximumSize(), QSize(430, 482));
    EXPECT_EQ(editor.font().family(), QStringLiteral("Ostrel Dot Font 1"));
    EXPECT_EQ(editor.formWidget(QStringLiteral("se_stereo_mode_popup"))->property("labels").toString(),
              QStringLiteral("STEREO;3-1;5.1;6.1"));
    EXPECT_EQ(editor.formWidget(QStringLiteral("se_channelPopup"))->property("tableId").toInt(), 130);
    EXPECT_EQ(editor.formWidget(QStringLiteral("se_lfe_dial"))->property("nSubImages").toInt(), 32);
    EXPECT_EQ(editor.formWidget(QStringLiteral("chName_display"))->property("maxLength").toInt(), 16);
    EXPECT_FALSE(editor.formWidget(QStringLiteral("se_div_link"))->property("undoEnable").toBool());
    EXPECT_EQ(editor.formWidget(QStringLiteral("textLabel1"))->property("text").toString(), QStringLiteral("C C"));
    EXPECT_EQ(SurroundEditor(nullptr, "other").objectName(), QStringLiteral("other"));
}

// Before the memory API arrives the slots that need it change nothing.
TEST(SurroundEditorForm, WithoutAMemoryAPINothingIsWrittenOrRelabelled)
{
    SurroundEditor editor;
    editor.setTOPLEFT();
    editor.handle_surroundModeChange(0);
    editor.handle_fixNameEdit();
    editor.handle_pairModeChanged();
    QLabel* label = editor.formWidget<QLabel>("txt_C");
    editor.setLabels("C (BUS %1)", *label, 2);
    EXPECT_EQ(label->text(), QStringLiteral("C"));
    EXPECT_EQ(editor.memoryAPI(), nullptr);
}

} // namespace
