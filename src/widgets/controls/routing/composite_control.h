#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"

#include <QWidget>

// A control whose parts are bound children drawn in one widget (the send-level column, the routing
// grid). The composite itself never binds: its own named address is stored, never resolved;
// binding only keeps the memory API and shows the composite when its last part resolved for the
// window's channel (without parts, when the composite itself is active), hiding it otherwise.
class CCompositeControl : public QWidget, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    void attach() override {}
    void setMemoryAPI(TMemAPIBasic* api, int index) override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    // The parts take their own deliveries; the composite takes none.
    void process(const UINT8* data, int operation, UInt32 extra) override;
    // Gives the parts their addresses and keeps the composite's own (storeOwnAddress).
    virtual void setNamedAddress(const QString& address) = 0;
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    // A part's value changed: the composite redraws.
    virtual void valueChange(int value) = 0;

Q_SIGNALS:
    void alternativeDisplayBegin();
    void alternativeDisplayEnd();
    void textualValueChange(const QString& text);

protected:
    // Neither undoable nor defaulted: the parts are.
    CCompositeControl(QWidget* parent, const char* name);

    // Stores address as the composite's own without resolving it.
    void storeOwnAddress(const QString& address);
    // Shows the composite and redraws it (valueChange(0)) when last, the last part, resolved, or
    // without parts when the composite is active; otherwise hides it unless it has no address.
    void showForLastPart(const TMemProxy* last);
};
