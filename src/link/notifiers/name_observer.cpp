/*
 * Keeps a named address's name text in step with the memory API, one character code per parameter
 * over the range first to last. Each parameter of the range is registered as its own observer key.
 * A refresh on any of them reaches process, which lets only one reload through m_pending and hands
 * it to reloadPendingNames through TMarshallEvent. reloadNames reads the fields from the memory
 * API before taking the mutex, stores the names under it and then emits nameChange. setName goes
 * the other way: it stores the name under the mutex, then writes the field under the API lock
 * after releasing it, so the API lock is never taken while the mutex is held.
 */
#include "link/notifiers/name_observer.h"

#include "hostsdk/marshall_event.h"
#include "link/memapi/mem_api_basic.h"

#include <QMutexLocker>

#include <cstdint>

namespace {

// Padding written after a shorter name, so each character of the field is overwritten.
constexpr int kBlank = 0x20;
// Largest code a one-byte field can hold.
constexpr int kLatin1Last = 0xFF;

} // namespace

TNameObserver::TNameObserver(QObject* parent, const QString& namedAddress, uchar firstParameter, uchar lastParameter)
    : QObject(parent)
    , m_firstParameter(firstParameter)
    , m_lastParameter(lastParameter)
{
    setNamedAddress(namedAddress);
}

TNameObserver::~TNameObserver()
{
    detach();
}

void TNameObserver::attach()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr || !isValidAddress()) {
        return;
    }
    ReentrancyGuard guard(*this);
    // Every character has its own key, so a write to any one of them reaches process; for 0 to 19
    // that makes 20 registrations.
    for (int parameter = m_firstParameter; parameter <= m_lastParameter; ++parameter) {
        api->registerObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), parameter, channel()), nullptr);
    }
}

void TNameObserver::detach()
{
    TMemAPIBasic* api = memoryAPI();
    if (api != nullptr && isValidAddress() && isActive()) {
        for (int parameter = m_firstParameter; parameter <= m_lastParameter; ++parameter) {
            api->unregisterObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), parameter, channel()));
        }
    }
    setActive(false);
}

int TNameObserver::fieldFirst(bool shortName) const
{
    // With a short name and bound parameter p = 0, the short field starts at 0 and the long field
    // at 0 + 4 = 4; without a short name the long field starts at p.
    return parameter() + (hasShortName() && !shortName ? kShortNameLength : 0);
}

int TNameObserver::fieldLength(bool shortName) const
{
    return shortName ? kShortNameLength : kLongNameLength;
}

int TNameObserver::pendingCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_pending;
}

void TNameObserver::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)data;
    (void)extra;
    if (operation != procRefresh || memoryAPI() == nullptr || !isValidAddress()) {
        return;
    }
    {
        QMutexLocker locker(&m_mutex);
        // A reload is already queued, so this refresh adds nothing; a name written character by
        // character so costs one reload rather than one per character.
        if (m_pending != 0) {
            return;
        }
        m_pending = 1;
    }
    // A failed post clears the counter again; left at 1 it would make process drop every later
    // refresh.
    if (!TMarshallEvent::post(this, &TNameObserver::reloadPendingNames)) {
        QMutexLocker locker(&m_mutex);
        m_pending = 0;
    }
}

void TNameObserver::reloadPendingNames(TNameObserver* observer)
{
    observer->reloadNames(false);
    QMutexLocker locker(&observer->m_mutex);
    // The reload just done balances the 1 set by process; a counter already at 0 stays there.
    if (observer->m_pending > 0) {
        --observer->m_pending;
    }
}

QString TNameObserver::readName(bool shortName) const
{
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    QString name;
    const int first = fieldFirst(shortName);
    for (int i = 0; i < fieldLength(shortName); ++i) {
        // Characters are stored as signed bytes, so masking with 0xFF turns a stored -23 back into
        // 0xE9.
        const int code = api->getValue(element, first + i, channel()) & 0xFF;
        name.append(QChar(char16_t(code)));
    }
    return name;
}

// The names are read before the observer's mutex is taken: the memory API's lock is taken by the
// reads, and the API notifies (process) under its lock, so the mutex is only ever taken after it.
void TNameObserver::reloadNames(bool count)
{
    if (count) {
        QMutexLocker locker(&m_mutex);
        ++m_pending;
    }
    if (memoryAPI() == nullptr || elementIndex() < 0) {
        return;
    }
    const QString shortName = hasShortName() ? readName(true) : QString();
    const QString longName = readName(false);
    {
        QMutexLocker locker(&m_mutex);
        if (hasShortName()) {
            m_shortName = shortName;
        }
        m_longName = longName;
    }
    if (hasShortName()) {
        emit nameChange(true, shortName);
    }
    emit nameChange(false, longName);
}

void TNameObserver::setName(bool shortName, const QString& name)
{
    if (shortName && !hasShortName()) {
        return;
    }
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    {
        QMutexLocker locker(&m_mutex);
        QString& stored = shortName ? m_shortName : m_longName;
        if (stored == name) {
            return;
        }
        stored = name;
    }
    if (api != nullptr && element >= 0) {
        const int first = fieldFirst(shortName);
        api->lock();
        api->beginDeferredNotification();
        for (int i = 0; i < fieldLength(shortName); ++i) {
            // Past the end of the name the field is padded: "Mix" in a 4-character field is
            // written as 'M', 'i', 'x', 0x20, and a name longer than the field is cut to its
            // length.
            int code = i < name.size() ? name.at(i).unicode() : kBlank;
            if (code > kLatin1Last) {
                code = 0;
            }
            // The code goes in as a signed byte: 0xE9 is written as -23, while codes up to 0x7F
            // are unchanged.
            api->setValue(element, first + i, channel(), int(int8_t(uint8_t(code))), api->allMarks(), 1);
        }
        api->endDeferredNotification();
        api->unlock();
    }
    if (api != nullptr && element >= 0 && api->hasMemAPITask() && !api->notificationsHeld()) {
        api->notifyObservers(element, fieldFirst(shortName), channel());
    }
    emit nameChange(shortName, name);
}

QString TNameObserver::getName(bool shortName) const
{
    QMutexLocker locker(&m_mutex);
    return shortName && hasShortName() ? m_shortName : m_longName;
}
