#pragma once

#include <QFile>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

namespace MixerTest {

// One row of a form's reference table: what a widget is, where it sits and what it binds to.
struct FormRow {
    QString name;
    QString className;
    QString parent;
    QRect geometry;
    QList<QPair<QString, QString>> addresses;
};

// Reads a tab-separated reference table: name, class, parent, "x,y,w,h" and the address
// properties as property=value separated by blanks; lines starting with # are comments.
inline QList<FormRow> readFormTable(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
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

} // namespace MixerTest
