#pragma once

#include "link/notifiers/mem_proxy.h"

#include <QObject>
#include <QString>

#include <atomic>

class TMemAPIBasic;

// An invisible bound value with Qt signals: it follows one address of the memory API and announces
// every change with valueChanged, and setValue writes the address (sent to the console). Windows
// follow single parameters with it where they have no control.
//
// A refresh (procRefresh) only reads: the cached value follows the memory, nothing is written back.
// A refresh asked for off the user-interface thread is carried there. The cache holds 0xDEADBEEF
// until the first refresh or write.
class CSimpleNotifier : public QObject, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    static constexpr int kUnknownValue = int(0xDEADBEEF);

    explicit CSimpleNotifier(QObject* parent = nullptr);
    ~CSimpleNotifier() override;

    // The value of the address (re-read when bound with a valid address), else the cache.
    int value();
    int cachedValue() const { return m_cache.load(std::memory_order_acquire); }

    void attach() override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    // A changed value is cached, written to the memory API (unless refreshing) and announced.
    virtual void setValue(int value);

Q_SIGNALS:
    void valueChanged(int value);
    void valueChangedObj(int value, CSimpleNotifier* notifier);

protected:
    void setCachedValue(int value) { m_cache.store(value, std::memory_order_release); }
    void emitValueChanged(int value);

private:
    std::atomic<int> m_cache{kUnknownValue};
};

// Binds one notifier for an index as a window's bulk binding would: under the memory API lock with
// the signals of the notifier and of the memory API blocked, then a refresh after the lock.
void bindNotifier(TMemAPIBasic* api, TMemProxy* notifier, int index);

// A new notifier, child of receiver, with its valueChanged(int) connected to slot (a SLOT() text)
// when one is given, its named address set and, for an index of 0 or more, bound and refreshed.
CSimpleNotifier* createNotifier(TMemAPIBasic* api, QObject* receiver, const QString& namedAddress, int index,
                                const char* slot);
