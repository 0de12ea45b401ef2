/*
 * Checks the surround editor's form as built, before any memory API is attached. The first test
 * compares every widget with the rows of a table file, including its named address, and then
 * requires that any child left without a row is unnamed or one of Qt's own inner parts. The second
 * test checks the window's name, title, fixed size, font and a sample of widget properties taken
 * from its tables. The third test calls the slots that need the memory API and checks that nothing
 * is written or relabelled.
 */
#include "windows/mixer/surround_editor/surround_editor.h"

#include "support/form_table.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dials/dial.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(SurroundEditorForm, EveryWidgetHasTheClassParentGeometryAndAddressOfTheTable)
{
    SurroundEditor editor;
    const QList<FormTable::Row> rows =
        FormTable::read(QStringLiteral(CALVAN_SURROUND_EDITOR_TEST_DATA "/surround_editor_form.tsv"), 5);
    ASSERT_FALSE(rows.isEmpty());
    // Each built child's name is collected so that every row can strike off its own widget;
    // whatever is left afterwards was built without a row in the table.
    QStringList built;
    for (QWidget* child : editor.findChildren<QWidget*>())
        built.append(child->objectName());
    FormTable::Check check;
    check.widget = [&editor](const QString& name) { return editor.formWidget(name); };
    // The last column is the named address, empty for a widget that cannot bind.
    check.more = [&built](const FormTable::Row& row, QWidget& widget) {
        built.removeAll(row.name);
        const QString address = row.more.value(0);
        // A widget whose class has no namedAddress property cannot bind, so its row must leave the
        // address empty; a widget that has the property must carry exactly the table's address.
        if (widget.metaObject()->indexOfProperty("namedAddress") >= 0)
            EXPECT_EQ(widget.property("namedAddress").toString(), address);
        else
            EXPECT_TRUE(address.isEmpty());
    };
    FormTable::expectFormMatches(rows, check);
    // Only the widgets' own inner parts (a line edit's, a button's) are not in the table.
    for (const QString& name : built)
        EXPECT_TRUE(name.isEmpty() || name.startsWith(QLatin1String("qt_"))) << name.toStdString();
}

TEST(SurroundEditorForm, TheWindowIsFixedTitledAndTakesEveryPropertyOfItsTables)
{
    SurroundEditor editor;
    // Any property named by the tables that the window could not set shows up in
    // refusedProperties, and the list is printed if the test fails.
    EXPECT_TRUE(editor.refusedProperties().isEmpty()) << editor.refusedProperties().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(editor.objectName(), QStringLiteral("SurroundEditor"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Surround Editor"));
    // Equal minimum and maximum sizes fix the window at 430 by 482.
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
    EXPECT_EQ(editor.formWidget<QLabel>("txt_LFE")->alignment(), Qt::AlignCenter);
    EXPECT_EQ(editor.formWidget<CNameEditor>("chName_display")->alignment(), Qt::AlignCenter);
    // The front divergence, rear divergence and LFE dials all share a top value of 63.
    for (const char* dial : {"se_div_dial", "se_divr_dial", "se_lfe_dial"})
        EXPECT_EQ(editor.formWidget<CDial>(dial)->RangeControl::maxValue(), 63) << dial;
    // The two-argument constructor takes its object name from the second argument instead of the
    // default.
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
    // Without the memory API, setLabels leaves the label at its form text, so %1 is never filled
    // with a bus number.
    editor.setLabels("C (BUS %1)", *label, 2);
    EXPECT_EQ(label->text(), QStringLiteral("C"));
    EXPECT_EQ(editor.memoryAPI(), nullptr);
}

} // namespace
