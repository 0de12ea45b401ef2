#pragma once

#include <QFile>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// A form's reference table and the check of a built form against it, for the form tests of the
// windows and editors.
namespace FormTable {

// One row of a reference table: what a widget is and where it sits, then the table's own columns
// (addresses, size rules, pictures ...) as text.
struct Row {
    QString name;
    QString className;
    QString parent;
    QRect geometry;
    QStringList more;
};

// How much of its box a widget keeps: the whole box, its place only (it sizes itself), its place
// and a size inside the box, the box's width only (a layout sizes it), or nothing (a stack places
// it).
enum class Box { Whole, Place, PlaceInside, Width, None };

// What a form is checked with: its widget of a name (null for a name it does not have), the object
// whose findChild() must find the same widget (none: not checked), the box rule of a row (none: the
// whole box) and the checks of the table's own columns.
struct Check {
    std::function<QWidget*(const QString&)> widget;
    const QObject* root = nullptr;
    std::function<Box(const Row&)> box;
    std::function<void(const Row&, QWidget&)> more;
};

// "property=value property=value" as pairs.
inline QList<QPair<QString, QString>> assignments(const QString& field)
{
    QList<QPair<QString, QString>> result;
    for (const QString& item : field.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        result.append({item.left(equals), item.mid(equals + 1)});
    }
    return result;
}

// Reads a tab-separated table whose rows have `columns` fields: name, class, parent, "x,y,w,h" and
// the table's own columns; lines starting with # are comments. A row of another width fails the
// test and is left out.
inline QList<Row> read(const QString& path, int columns)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    QList<Row> rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        EXPECT_EQ(fields.size(), columns) << line.toStdString();
        if (fields.size() != columns)
            continue;
        const QStringList box = fields[3].split(QLatin1Char(','));
        EXPECT_EQ(box.size(), 4) << line.toStdString();
        if (box.size() != 4)
            continue;
        rows.append({fields[0], fields[1], fields[2],
                     QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()), fields.mid(4)});
    }
    return rows;
}

inline void expectBox(const QWidget& widget, const QRect& box, Box rule)
{
    switch (rule) {
    case Box::Whole:
        EXPECT_EQ(widget.geometry(), box);
        break;
    case Box::Place:
        EXPECT_EQ(widget.pos(), box.topLeft());
        break;
    case Box::PlaceInside:
        EXPECT_EQ(widget.pos(), box.topLeft());
        EXPECT_TRUE(box.contains(widget.geometry())) << widget.width() << "x" << widget.height();
        break;
    case Box::Width:
        EXPECT_EQ(widget.width(), box.width());
        break;
    case Box::None:
        break;
    }
}

// Every row's widget exists, has the row's class, sits under the parent the row names and keeps its
// box as the rule says; then the table's own columns are checked.
inline void expectFormMatches(const QList<Row>& rows, const Check& check)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        QWidget* widget = check.widget(row.name);
        ASSERT_NE(widget, nullptr);
        if (check.root != nullptr) {
            EXPECT_EQ(widget, check.root->findChild<QWidget*>(row.name));
        }
        EXPECT_STREQ(widget->metaObject()->className(), row.className.toLatin1().constData());
        EXPECT_EQ(widget->parentWidget()->objectName(), row.parent);
        expectBox(*widget, row.geometry, check.box ? check.box(row) : Box::Whole);
        if (check.more)
            check.more(row, *widget);
    }
}

// Each listed property of the widget reads as its text.
inline void expectProperties(const QWidget& widget, const QList<QPair<QString, QString>>& properties)
{
    for (const auto& [property, value] : properties)
        EXPECT_EQ(widget.property(property.toLatin1().constData()).toString(), value) << property.toStdString();
}

// A widget that can bind has no address when its row names none.
inline void expectUnboundWithoutAddresses(const QWidget& widget, const QList<QPair<QString, QString>>& addresses)
{
    if (addresses.isEmpty() && widget.metaObject()->indexOfProperty("namedAddress") >= 0) {
        EXPECT_TRUE(widget.property("namedAddress").toString().isEmpty());
    }
}

} // namespace FormTable
