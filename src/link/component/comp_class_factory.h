#pragma once

#include "platform/class_factory.h"

#include <atomic>

// The class factories of the component: one per class, each made by DllGetClassObject with a
// reference count of 1 and freed at its last Release. They hold nothing else, and share the one
// LockServer of the component server.
class CompClassFactory : public IClassFactory {
public:
    CompClassFactory(const CompClassFactory&) = delete;
    CompClassFactory& operator=(const CompClassFactory&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Exactly TRUE (1) takes a hold on the server; any other value gives one back.
    HRESULT LockServer(BOOL lock) override;

protected:
    CompClassFactory();
    virtual ~CompClassFactory();

private:
    std::atomic<LONG> m_refCount{1};
};

// Makes editor objects (CompIMPInitialise).
class CompIMPInitialiseFactory final : public CompClassFactory {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
};

// Makes property pages (CompIPropertyPage).
class CompIPropertyPageFactory final : public CompClassFactory {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
};
