#pragma once

#include "platform/types.h"

#include <atomic>
#include <cstdint>

class TMemAPIBasic;

using UInt32 = std::uint32_t;

// What process() is asked to do.
enum TProcessOperation : int {
    procRefresh = 0,    // show the memory's value
    procSetDefault = 1, // write defaultValue
    procRestore = 2,    // read one ParamValueRecord from the stream and write it when it matches
    procStore = 3,      // write a ParamValueRecord of the current value to the stream
    procSetNominal = 4, // write nominalValue when there is one, else defaultValue
};

// The root of everything that follows values of the memory API: bound controls, notifiers, the
// transmit thread. It holds the memory API it is bound to and the pending-refresh counter through
// which refreshes are carried to the user-interface thread.
//
// The pending-refresh counter is above zero while a refresh event for this object is on its way to
// the user-interface thread; the memory API posts at most one at a time (postObserverEvent), so a
// burst of notifications costs one refresh. It is changed only atomically, from any thread.
class TMemProxyBasic {
public:
    // Bits of flags().
    static constexpr uint8_t kFlagActive = 0x01;      // bound, attached and shown
    static constexpr uint8_t kFlagFilterInstalled = 0x02; // the memory API filters the widget's events

    TMemProxyBasic() = default;
    virtual ~TMemProxyBasic() = default;

    TMemProxyBasic(const TMemProxyBasic&) = delete;
    TMemProxyBasic& operator=(const TMemProxyBasic&) = delete;

    // Binds the object to a memory API for a channel or strip index; here only the pointer is kept.
    virtual void setMemoryAPI(TMemAPIBasic* api, int index)
    {
        (void)index;
        m_memoryAPI.store(api, std::memory_order_release);
    }
    // Follows a change of the bound value(s); see TProcessOperation. Called on the user-interface
    // thread, or on the notifying thread by a direct observer hub.
    virtual void process(const UINT8* data, int operation, UInt32 extra) = 0;
    virtual bool isOptionSet() const { return false; }

    TMemAPIBasic* memoryAPI() const { return m_memoryAPI.load(std::memory_order_acquire); }

    // Raises the counter from zero to one; false (and nothing changed) when a refresh is already on
    // its way.
    bool claimPendingRefresh()
    {
        int expected = 0;
        return m_pendingRefresh.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
    }
    void addPendingRefresh() { m_pendingRefresh.fetch_add(1, std::memory_order_acq_rel); }
    // Lowers the counter; a counter at zero stays there.
    void releasePendingRefresh()
    {
        int value = m_pendingRefresh.load(std::memory_order_acquire);
        while (value > 0
               && !m_pendingRefresh.compare_exchange_weak(value, value - 1, std::memory_order_acq_rel)) {
        }
    }
    int pendingRefresh() const { return m_pendingRefresh.load(std::memory_order_acquire); }

    uint8_t flags() const { return m_flags; }
    bool isActive() const { return (m_flags & kFlagActive) != 0; }
    // Whether the memory API filters the events of this object's widget (installed once, by the
    // first bulk binding; TMemAPIBasic::applyToMemoryProxies).
    bool isFilterInstalled() const { return (m_flags & kFlagFilterInstalled) != 0; }
    void setFilterInstalled() { m_flags = uint8_t(m_flags | kFlagFilterInstalled); }

protected:
    void setActive(bool on) { m_flags = on ? uint8_t(m_flags | kFlagActive) : uint8_t(m_flags & ~kFlagActive); }

private:
    std::atomic<TMemAPIBasic*> m_memoryAPI{nullptr};
    std::atomic<int> m_pendingRefresh{0};
    uint8_t m_flags = 0;
};
