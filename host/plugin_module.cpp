/*
 * Loads a shared library with dlopen, resolves its component entry points by name and forwards
 * calls to them, with createInstance going through the class factory. Each forwarder answers
 * E_UNEXPECTED while its entry point is unresolved.
 */
#include "plugin_module.h"

#include "platform/class_factory.h"

#include <QFile>

#include <dlfcn.h>

bool TPluginModule::load(const QString& path)
{
    // A second load is refused, so the first module's handle and entry points stay in place.
    if (m_handle) {
        m_error = QStringLiteral("a module is loaded already");
        return false;
    }
    // RTLD_NOW resolves every symbol here, so a module with an unresolved symbol fails now rather
    // than at a later call; RTLD_LOCAL keeps its symbols out of the global namespace.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        m_error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    m_getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    m_canUnloadNow = reinterpret_cast<SimpleFunction>(dlsym(handle, "DllCanUnloadNow"));
    m_registerServer = reinterpret_cast<SimpleFunction>(dlsym(handle, "DllRegisterServer"));
    m_unregisterServer = reinterpret_cast<SimpleFunction>(dlsym(handle, "DllUnregisterServer"));
    // The memory export is optional and takes no part in the check below.
    m_memoryApi = reinterpret_cast<MemoryApiFunction>(dlsym(handle, "CalvanEditorMemoryApi"));
    if (!m_getClassObject || !m_canUnloadNow || !m_registerServer || !m_unregisterServer) {
        m_error = QStringLiteral("%1 is not a component module: an entry point is missing").arg(path);
        // Every pointer is reset, so a failed load leaves the object as if nothing had been
        // loaded.
        m_getClassObject = nullptr;
        m_canUnloadNow = m_registerServer = m_unregisterServer = nullptr;
        m_memoryApi = nullptr;
        // Nothing of it ran yet but its static set-up, so it may go again.
        dlclose(handle);
        return false;
    }
    m_handle = handle;
    m_path = path;
    return true;
}

HRESULT TPluginModule::registerServer() const
{
    return m_registerServer ? m_registerServer() : E_UNEXPECTED;
}

HRESULT TPluginModule::unregisterServer() const
{
    return m_unregisterServer ? m_unregisterServer() : E_UNEXPECTED;
}

HRESULT TPluginModule::canUnloadNow() const
{
    return m_canUnloadNow ? m_canUnloadNow() : E_UNEXPECTED;
}

HRESULT TPluginModule::getClassObject(REFCLSID clsid, REFIID iid, void** object) const
{
    return m_getClassObject ? m_getClassObject(clsid, iid, object) : E_UNEXPECTED;
}

HRESULT TPluginModule::createInstance(REFCLSID clsid, REFIID iid, void** object) const
{
    void* factory = nullptr;
    HRESULT result = getClassObject(clsid, IID_IClassFactory, &factory);
    if (FAILED(result))
        return result;
    auto* classFactory = static_cast<IClassFactory*>(factory);
    result = classFactory->CreateInstance(nullptr, iid, object);
    // The factory reference obtained from getClassObject is released whether or not creation
    // succeeded.
    classFactory->Release();
    return result;
}
