#pragma once

#include "platform/unknown.h"

#include <QString>

// A plug-in module loaded by path, with its component entry points. The module stays loaded for the
// rest of the process once loaded: a Qt plug-in module registers types and clean-up routines with the
// application, so unloading it before the application ends would leave those pointing nowhere.
class TPluginModule {
public:
    using GetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
    using SimpleFunction = HRESULT (*)();
    using MemoryApiFunction = void* (*)(IUnknown*);

    TPluginModule() = default;
    TPluginModule(const TPluginModule&) = delete;
    TPluginModule& operator=(const TPluginModule&) = delete;

    // Loads the module and finds its four entry points; false with errorString() when the module
    // cannot be loaded or lacks one.
    bool load(const QString& path);
    bool isLoaded() const { return m_handle != nullptr; }
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

    HRESULT registerServer() const;
    HRESULT unregisterServer() const;
    HRESULT canUnloadNow() const;
    HRESULT getClassObject(REFCLSID clsid, REFIID iid, void** object) const;
    // Creates one object of a class through a new class factory, queried for iid.
    HRESULT createInstance(REFCLSID clsid, REFIID iid, void** object) const;

    // The module's optional inspection export (null when the module has none).
    MemoryApiFunction memoryApiFunction() const { return m_memoryApi; }

private:
    void* m_handle = nullptr;
    QString m_path;
    QString m_error;
    GetClassObjectFunction m_getClassObject = nullptr;
    SimpleFunction m_canUnloadNow = nullptr;
    SimpleFunction m_registerServer = nullptr;
    SimpleFunction m_unregisterServer = nullptr;
    MemoryApiFunction m_memoryApi = nullptr;
};
