/*
 * Member definitions of CompAggregate; a file that instantiates the template explicitly, as the
 * event filter's does, includes this header.
 */
#pragma once

#include "link/component/comp_aggregate.h"
#include "link/component/comp_initialise.h"

template <class Interface, const IID& kInterfaceId>
CompAggregate<Interface, kInterfaceId>::CompAggregate(CompIMPInitialise* outer, const char* name)
    : m_outer(outer)
    , m_name(name)
{
    debugTrace("%s::%s() Constructor called - useCount: 1", m_name, m_name);
}

template <class Interface, const IID& kInterfaceId>
HRESULT CompAggregate<Interface, kInterfaceId>::QueryInterface(REFIID iid, void** object)
{
    /* useCount() is the editor object's own count, so every call made while the editor lives lands
       on the editor; the aggregated object's own count matters only once the editor's destructor
       runs. */
    if (m_outer->useCount() > 0)
        return m_outer->QueryInterface(iid, object);
    return lookup(iid, object);
}

template <class Interface, const IID& kInterfaceId>
ULONG CompAggregate<Interface, kInterfaceId>::AddRef()
{
    if (m_outer->useCount() > 0)
        return m_outer->AddRef();
    const LONG count = InterlockedIncrement(m_refCount);
    debugTrace("%s:: AddRef() yields:%d", m_name, count);
    return static_cast<ULONG>(count);
}

template <class Interface, const IID& kInterfaceId>
ULONG CompAggregate<Interface, kInterfaceId>::Release()
{
    if (m_outer->useCount() > 0)
        return m_outer->Release();
    const LONG count = InterlockedDecrement(m_refCount);
    debugTrace("%s::Release() yields:%d", m_name, count);
    /* The starting count of 1 is the editor's; the Release in the editor's destructor takes it to
       0 here. */
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

template <class Interface, const IID& kInterfaceId>
HRESULT CompAggregate<Interface, kInterfaceId>::lookup(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == kInterfaceId) {
        *object = static_cast<Interface*>(this);
        /* While the editor lives, this reference goes to the editor object, not to this one. */
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}
