#pragma once

#include "link/observers/mem_proxy_basic.h"
#include "link/texts/named_address.h"

#include <QString>

#include <cstdint>
#include <span>

class QDataStream;
class QMouseEvent;

// The binding base of every object that shows or writes one value (or a run of values) of the
// memory API: it carries a named address, resolves it for a channel or strip index into one
// (element, parameter, channel) and registers the object's observer while it is active.
//
// Derived classes implement attach() (register the observers of what they show) and process()
// (the five TProcessOperation cases). While the re-entrancy counter is above zero the object is
// being refreshed or (re)bound and must not write to the memory API.
//
// A bound class that is also a QWidget is shown while its binding is active and hidden while it is
// not (unless disableAutoHide()); a bound class that is a QObject offers the Qt properties
// namedAddress, undoEnable, numDefaultKind and disabledUI and the slots process(const UINT8*,int,
// UInt32), setNamedAddress(const QString&), reloadMemoryAPIValues(), applyConnection(int),
// setUndoEnable(bool) and setNumDefaultKind(int), so that forms set them by name and windows bind
// whole widget trees with TMemAPIBasic::bindMemoryProxies.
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
    // Connects the binding for an index: when the resolved address is active there (or the object
    // connects while inactive, connectsWhileInactive), the object becomes active, a widget is shown
    // and attach() runs; otherwise a widget with a named address is hidden. A widget whose
    // disableAutoHide() is true is neither shown nor hidden; a top-level widget is never shown here
    // (its owner opens it).
    virtual void applyConnection(int index);
    // Whether an inactive binding is connected anyway for an index (a level meter of an input, bus,
    // AUX, matrix or stereo channel subscribes its meter even without an address). False here.
    virtual bool connectsWhileInactive(int index) const;
    // Controls that must stay visible when their binding is inactive answer true. False here.
    virtual bool disableAutoHide() const;
    // The binding that handles a mouse event: this object; composite controls answer the child
    // under the cursor.
    virtual TMemProxy* proxyAt(QMouseEvent* event);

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
    // Stores the text, detaches, drops the parsed segments and parses the text again.
    void setNamedAddress(const QString& address);
    // Parses the named address into its segments and takes the main segment's address. When the
    // text is parsed already, only the channel returns to the main segment's channel. A text shorter
    // than two characters, one that ends inside an alternative or one with more than eight
    // alternatives leaves no segments: the object is then never active through setMemoryAPI.
    void parseNamedAddress();
    // 0 when the named address did not parse; else 1 + the number of alternatives.
    int segmentCount() const { return m_parsed.segmentCount(); }
    // The main segment (offset 0, count 96) followed by the alternatives in text order.
    std::span<const ProxySegment> segments() const { return m_parsed.segments(); }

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

    // Raises the re-entrancy counter for its lifetime: the object is refreshed or (re)bound and
    // writes nothing meanwhile.
    class ReentrancyGuard {
    public:
        explicit ReentrancyGuard(TMemProxy& proxy) : m_proxy(proxy) { ++m_proxy.m_reentrancy; }
        ~ReentrancyGuard() { --m_proxy.m_reentrancy; }
        ReentrancyGuard(const ReentrancyGuard&) = delete;
        ReentrancyGuard& operator=(const ReentrancyGuard&) = delete;

    private:
        TMemProxy& m_proxy;
    };

protected:
    // Sets the bound address directly (for objects bound without a named address).
    void setAddress(int area, int element, int parameter, int channel);

    void setResolvedActive(bool on) { m_resolvedActive = on; }

private:
    void takeBinding(const ProxyBinding& binding);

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
