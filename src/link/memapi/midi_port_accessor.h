#pragma once

#include <QMap>
#include <QString>
#include <QUuid>

// How the System Setup dialog lists, names and finds the host's MIDI ports of the link. A port's
// text is its id in decimal, a semicolon and its name ("3;Port name"); direction is false for input
// and true for output throughout.
class IMIDIPortAccessor {
public:
    // Destroys the whole link that offers this interface.
    virtual void release() = 0;
    // The port of that direction whose text is exactly the given one; the null id when none is.
    virtual void portUuidByText(QUuid* out, const QString& text, bool output) = 0;
    // The text of a port of either direction (input first); "<unknown port name>" when no list holds it.
    virtual void portTextByUuid(QString* out, const QUuid& uuid) = 0;
    virtual int portCount(bool output) = 0;
    // Port id to port text, for one direction.
    virtual QMap<QUuid, QString> portMap(bool output) = 0;

protected:
    ~IMIDIPortAccessor() = default;
};
