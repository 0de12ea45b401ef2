/*
 * Fills a SetupPortList from the accessor's port map, in sorted order, and derives each port's
 * name from its host text.
 */
#include "windows/library_setup/setup/setup_port_list.h"

#include "link/memapi/midi_port_accessor.h"

#include <QStringList>

#include <algorithm>

void SetupPortList::build(IMIDIPortAccessor* accessor, bool output)
{
    if (!m_records.isEmpty() || accessor == nullptr)
        return;
    struct Entry {
        QString key;
        Record record;
    };
    QList<Entry> entries;
    const QMap<QUuid, QString> map = accessor->portMap(output);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString text = it.value();
        // The sort key joins the port text and the identifier with a separator, so ports with the
        // same text still get a fixed order, decided by their identifiers.
        entries.append({text + QStringLiteral("<;>") + it.key().toString(), {it.key(), nameFromPortText(text)}});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (const Entry& entry : entries)
        m_records.append(entry.record);
}

QString SetupPortList::nameFromPortText(const QString& text)
{
    // For example, "3;Desk" gives "Desk", while ";;Desk" leaves the single piece "Desk", so the
    // name is empty.
    const QStringList pieces = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return pieces.size() > 1 ? pieces.at(1) : QString();
}
