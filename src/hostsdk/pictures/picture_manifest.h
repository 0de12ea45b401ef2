#pragma once

#include "hostsdk/pictures/picture_entry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The checked-in list of stand-in pictures (picture_manifest.txt, compiled in as a resource).
// Parsed once; a malformed line is skipped and reported in errors(), never guessed at.
class CPictureManifest {
public:
    static const CPictureManifest& instance();

    // Parses manifest text: "name | WxH | kind | frames | columns | variant | label | colour | origin",
    // "#" lines are comments.
    static CPictureManifest fromText(const QString& text);

    const SPictureEntry* find(const QString& name) const;
    const QList<SPictureEntry>& entries() const { return m_entries; }
    const QStringList& errors() const { return m_errors; }

private:
    bool addLine(const QString& line);

    QList<SPictureEntry> m_entries;
    QHash<QString, qsizetype> m_index;
    QStringList m_errors;
};
