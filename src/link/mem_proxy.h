#pragma once

#include "link/mem_proxy_basic.h"
#include "link/named_address.h"

#include <QString>

#include <cstdint>

class QDataStream;

// The binding base of every object that shows or writes one value (or a run of values) of the
// memory API: it carries a named address, resolves it for a channel or strip index into one
// (element, parameter, channel) and registers the object's observer while it is active.
//
// Derived classes implement attach() (register the observers of what they show) and process()
// (the five TProcessOperation cases). While the re-entrancy counter is above zero the object is
// being refreshed or (re)bound and must not write to the memory API.
//
// Binding, parsing and the observer registration run on the user-interface thread.
class TMemProxy : public TMemProxyBasic {
public:
    static constexpr uint8_t kOptionDisabledUI = 0x01;

    TMemProxy() = default;
    ~TMemProxy() override = default;

    // Resolves the named address for index and attaches when the address is active there.
    void setMemoryAPI(TMemAPIBasic* api, int index) override;

    // Registers the observers of the bound address(es).
    virtual void attach() = 0;
    // Unregisters the observer of the bound address when active, valid and bound; active is cleared.
    virtual void detach();
    // Attaches when the resolved address is active. Widgets show or hide themselves here too.
    virtual void applyConnection(int index);

    void storeValue(QDataStream* stream, UInt32 extra) { process(reinterpret_cast<const UINT8*>(stream), procStore, extra); }
    void restoreValue(QDataStream* stream, UInt32 extra) { process(reinterpret_cast<const UINT8*>(stream), procRestore, extra); }
    void resetToDefault(UInt32 extra) { process(nullptr, procSetDefault, extra); }
    void resetToNominal(UInt32 extra) { process(nullptr, procSetNominal, extra); }

    // When the address is valid: the limits and the value of the bound address, valid := true.
    // Returns the validity; the outputs stay untouched when invalid.
    bool readValueRange(double* value, double* minimum, double* maximum, bool* valid) const;
    // When the address is valid and bound: writes the value truncated toward zero (allMarks, sent).
    bool writeValue(const double* value);

    QString namedAddress() const { return m_namedAddress; }
    // Stores the text, detaches and parses it.
    void setNamedAddress(const QString& address);

    bool undoEnable() const { return m_undoEnable; }
    void setUndoEnable(bool on) { m_undoEnable = on; }
    int numDefaultKind() const { return m_numDefaultKind; }
    void setNumDefaultKind(int kind) { m_numDefaultKind = kind; }
    bool disabledUI() const { return (m_optionFlags & kOptionDisabledUI) != 0; }
    // Returns the option flags as they were before.
    uint8_t setDisabledUI(bool on);

    // The resolved address: area-local element, parameter, channel and area (1-5).
    int element() const { return m_element; }
    int parameter() const { return m_parameter; }
    int channel() const { return m_channel; }
    int area() const { return m_area; }
    int segmentOffset() const { return m_segmentOffset; }
    // Element, parameter and channel all 0 or more.
    bool isValidAddress() const { return m_element >= 0 && m_parameter >= 0 && m_channel >= 0; }
    // The global element index of the bound address; -1 when unbound or invalid.
    int elementIndex() const;

    int reentrancy() const { return m_reentrancy; }

protected:
    // Raises the re-entrancy counter for its lifetime.
    class ReentrancyGuard {
    public:
        explicit ReentrancyGuard(TMemProxy& proxy) : m_proxy(proxy) { ++m_proxy.m_reentrancy; }
        ~ReentrancyGuard() { --m_proxy.m_reentrancy; }
        ReentrancyGuard(const ReentrancyGuard&) = delete;
        ReentrancyGuard& operator=(const ReentrancyGuard&) = delete;

    private:
        TMemProxy& m_proxy;
    };

    // Sets the bound address directly (for objects bound without a named address).
    void setAddress(int area, int element, int parameter, int channel);

    void setResolvedActive(bool on) { m_resolvedActive = on; }

private:
    TNamedAddress m_parsed;
    QString m_namedAddress;
    int16_t m_segmentOffset = 0;
    int16_t m_element = -4;
    int16_t m_channel = -3;
    int16_t m_parameter = -1;
    uint8_t m_area = 1;
    uint8_t m_optionFlags = 0;
    int m_reentrancy = 0;
    bool m_resolvedActive = false;
    bool m_undoEnable = true;
    int m_numDefaultKind = 1;
};
