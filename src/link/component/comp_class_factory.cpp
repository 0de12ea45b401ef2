#include "link/component/comp_class_factory.h"

#include "link/component/comp_initialise.h"
#include "link/component/comp_property_page.h"
#include "link/component/comp_server.h"
#include "platform/debug_trace.h"
#include "platform/interlocked.h"

#include <new>

namespace {

// The new object answers the request; the creation reference goes again, so an object whose
// query failed is destroyed at once.
//
// Objects are not made inside another object: an aggregated object would forward this query and
// this release to the outer object, leaving the new object with a reference nobody holds and the
// caller with a pointer that holds none. Such requests answer CLASS_E_NOAGGREGATION.
template <class Object>
HRESULT createAndQuery(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    Object* created = new (std::nothrow) Object(outer);
    if (!created)
        return E_OUTOFMEMORY;
    debugTrace("%s : Created Instance", "CompClassFactory");
    const HRESULT result = created->QueryInterface(iid, object);
    created->Release();
    return result;
}

} // namespace

CompClassFactory::CompClassFactory()
{
    debugTrace("%s : Constructing Class Factory", "CompClassFactory");
}

CompClassFactory::~CompClassFactory() = default;

HRESULT CompClassFactory::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CompClassFactory::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(m_refCount));
}

ULONG CompClassFactory::Release()
{
    const LONG count = InterlockedDecrement(m_refCount);
    if (count == 0) {
        debugTrace("%s : Destroying Class Factory", "CompClassFactory");
        delete this;
    }
    return static_cast<ULONG>(count);
}

HRESULT CompClassFactory::LockServer(BOOL lock)
{
    std::atomic<LONG>& count = CompServer::lockCount();
    if (lock == 1) {
        InterlockedIncrement(count);
        return S_OK;
    }
    // An unlock without a lock is ignored: a count below zero would keep the module loaded forever.
    LONG held = count.load();
    while (held > 0 && !count.compare_exchange_weak(held, held - 1)) {
    }
    return S_OK;
}

HRESULT CompIMPInitialiseFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    return createAndQuery<CompIMPInitialise>(outer, iid, object);
}

HRESULT CompIPropertyPageFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    return createAndQuery<CompIPropertyPage>(outer, iid, object);
}
