/*
 * Shared base of composite controls: it keeps the composite's own address unresolved and shows or
 * hides the composite by the binding of its last part.
 */
#include "widgets/controls/routing/composite_control.h"

CCompositeControl::CCompositeControl(QWidget* parent, const char* name)
    : QWidget(parent)
    , CachedBackground(this)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setNumDefaultKind(0);
    setUndoEnable(false);
}

void CCompositeControl::setMemoryAPI(TMemAPIBasic* api, int index)
{
    // The base stores the API first, so applyConnection in the subclass can already read it
    // through memoryAPI.
    TMemProxyBasic::setMemoryAPI(api, index);
    applyConnection(index);
}

void CCompositeControl::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)data;
    (void)operation;
    (void)extra;
}

void CCompositeControl::storeOwnAddress(const QString& address)
{
    TMemProxy::setNamedAddress(address);
    setAddress(area(), -4, -1, -2);
    setResolvedActive(false);
}

void CCompositeControl::showForLastPart(const TMemProxy* last)
{
    if ((last != nullptr && last->isActive()) || (last == nullptr && isActive())) {
        show();
        valueChange(0);
    } else if (!namedAddress().isEmpty()) {
        hide();
    }
}
