#pragma once

#include <QList>
#include <QString>
#include <QUuid>

class IMIDIPortAccessor;

// The host's MIDI ports of one direction as the System Setup dialog lists them: sorted by the
// host's port text ("<number>;<name>", compared character by character, so port 10 comes before
// port 2), each record holding the port's identifier and its name (the second ";"-separated piece
// of the text, empty pieces dropped; empty when the text has none).
//
// The records are built from the accessor's map alone: the count the accessor reports is not
// trusted to size anything.
class SetupPortList {
public:
    struct Record {
        QUuid uuid;
        QString name;
    };

    // Builds the list once: nothing when it already holds records or there is no accessor.
    void build(IMIDIPortAccessor* accessor, bool output);

    const QList<Record>& records() const { return m_records; }
    int count() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }
    void clear() { m_records.clear(); }

    // The name of a port from its host text: its second ";"-separated piece, empty pieces dropped.
    static QString nameFromPortText(const QString& text);

private:
    QList<Record> m_records;
};
