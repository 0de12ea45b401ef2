/*
 * Maps each window kind to an object name made of the prefix and the decimal kind, reads the kind
 * back from such a name, and finds a kind's title by searching the included table row by row.
 */
#include "shell/windows/editor_window_kind.h"

#include <QLatin1Char>

namespace {

struct KindTitle {
    int kind;
    const char* title;
};

constexpr KindTitle kTitles[] = {
#include "shell/windows/editor_window_titles.inc"
};

const QString kNamePrefix = QStringLiteral("Calvan;");

} // namespace

QString editorWindowObjectName(int kind)
{
    return kNamePrefix + QString::number(kind);
}

int editorWindowKindOfName(const QString& objectName)
{
    if (!objectName.startsWith(kNamePrefix))
        return -1;
    bool ok = false;
    // The text after the prefix must be a whole number, so "Calvan;23" gives 23, while "Calvan;"
    // or "Calvan;x" gives -1.
    const int kind = objectName.mid(kNamePrefix.size()).toInt(&ok);
    return ok ? kind : -1;
}

QString editorWindowTitle(int kind)
{
    for (const KindTitle& row : kTitles) {
        if (row.kind == kind)
            return QString::fromLatin1(row.title);
    }
    // A kind with no row in the table gets a null title.
    return QString();
}
