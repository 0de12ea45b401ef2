#pragma once

#include "link/notifiers/mem_proxy.h"

#include <QMutex>
#include <QObject>
#include <QString>

// Follows a name stored one character per parameter (its Latin-1 code as a signed byte). With 19
// as the last parameter it holds a short name of 4 characters at the bound parameter p to p + 3 and
// a long name of 16 characters at p + 4 to p + 19; otherwise one name of 16 characters at p to
// p + 15, held as the long name.
//
// The notifications of all its parameters are coalesced: while a reload is pending on the
// user-interface thread further notifications add nothing, so a name written character by character
// is reloaded a few times at most. Names and the pending counter are guarded by the observer's own
// mutex, which is never held while a signal is emitted nor while the memory API's lock is taken: the
// API notifies under its lock, so its lock always comes first.
class TNameObserver : public QObject, public TMemProxy {
    Q_OBJECT

public:
    static constexpr int kShortNameLength = 4;
    static constexpr int kLongNameLength = 16;
    static constexpr int kShortNameLastParameter = 19;

    TNameObserver(QObject* parent, const QString& namedAddress, uchar firstParameter, uchar lastParameter);
    ~TNameObserver() override;

    // Registers the parameters first to last at the bound channel.
    void attach() override;
    // Unregisters them when active; active is cleared in any case.
    void detach() override;

    // Rebuilds both names from the memory and announces them; count raises the pending counter
    // first (a reload the caller will balance).
    void reloadNames(bool count);
    int pendingCount() const;
    bool hasShortName() const { return m_lastParameter == kShortNameLastParameter; }

public Q_SLOTS:
    // Refresh only: posts one reload to the user-interface thread unless one is pending.
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setLongName(const QString& name) { setName(false, name); }
    void setShortName(const QString& name) { setName(true, name); }
    // Stores a changed name, writes it to the memory (blank-padded; codes above 255 become 0) and
    // announces it. A short name on an observer without one does nothing.
    void setName(bool shortName, const QString& name);
    QString getName() const { return getName(false); }
    QString getName(bool shortName) const;

Q_SIGNALS:
    void nameChange(bool shortName, const QString& name);

private:
    static void reloadPendingNames(TNameObserver* observer);
    // First parameter and length of a name's field.
    int fieldFirst(bool shortName) const;
    int fieldLength(bool shortName) const;
    QString readName(bool shortName) const;

    const uchar m_firstParameter;
    const uchar m_lastParameter;
    mutable QMutex m_mutex;
    quint16 m_pending = 0; // guarded by m_mutex
    QString m_shortName;   // guarded by m_mutex
    QString m_longName;    // guarded by m_mutex
};
