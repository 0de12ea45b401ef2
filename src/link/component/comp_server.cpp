#include "link/component/comp_server.h"

#include "link/component/comp_class_factory.h"
#include "link/component/comp_ids.h"
#include "platform/debug_trace.h"
#include "platform/registry.h"
#include "platform/task_memory.h"

#include <QString>

#include <new>

namespace {

std::atomic<HMODULE> g_module{nullptr};

// Longest module path read for registration, in characters.
constexpr DWORD kMaxModulePath = 520;

// The host's plug-in key: below it, one key per plug-in, named by the plug-in's braced class id.
const QString kPluginsKey = QStringLiteral("Software\\Marvik\\OST2\\Plugins\\");
constexpr DWORD kPluginKeyType = 6146;

// The braced text form of a class id through the system's conversion; null when it fails.
QString classIdText(REFCLSID clsid)
{
    LPOLESTR text = nullptr;
    if (FAILED(StringFromCLSID(clsid, &text)))
        return QString();
    const QString result = fromOleString(text);
    CoTaskMemFree(text);
    return result;
}

// Creates the key, sets one value and closes the key again. Only the creation counts: the status of
// the value write is not looked at.
bool writeStringValue(HKEY root, const QString& path, const QString& name, const QString& text)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    RegSetStringValue(key, name, text);
    RegCloseKey(key);
    return true;
}

bool writeDwordValue(HKEY root, const QString& path, const QString& name, DWORD value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    RegSetDwordValue(key, name, value);
    RegCloseKey(key);
    return true;
}

// The class key "CLSID\{id}" with its description, and below it "InprocServer32" naming this module
// and its threading model.
HRESULT registerClass(REFCLSID clsid, const QString& description, const QString& threadingModel)
{
    const QString id = classIdText(clsid);
    if (id.isEmpty())
        return E_FAIL;
    const QString classKey = QStringLiteral("CLSID\\") + id;
    if (!writeStringValue(HKEY_CLASSES_ROOT, classKey, QString(), description))
        return E_FAIL;

    OLECHAR path[kMaxModulePath + 1] = {};
    GetModuleFileNameW(CompServer::moduleHandle(), path, kMaxModulePath);
    const QString serverKey = classKey + QStringLiteral("\\InprocServer32");
    if (!writeStringValue(HKEY_CLASSES_ROOT, serverKey, QString(), fromOleString(path)))
        return E_FAIL;
    if (!writeStringValue(HKEY_CLASSES_ROOT, serverKey, QStringLiteral("ThreadingModel"), threadingModel))
        return E_FAIL;
    return S_OK;
}

// Deletes a key with every key below it, depth first; stops at the first error. Answers the last
// status: ERROR_SUCCESS when the whole tree went.
LONG deleteKeyTree(HKEY root, const QString& path)
{
    HKEY key = nullptr;
    LONG status = RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, &key);
    if (status != ERROR_SUCCESS)
        return status;
    QString name;
    while ((status = RegEnumKeyExW(key, 0, &name)) == ERROR_SUCCESS) {
        status = deleteKeyTree(root, path + QLatin1Char('\\') + name);
        if (status != ERROR_SUCCESS)
            break;
    }
    if (status == ERROR_NO_MORE_ITEMS || status == ERROR_BADKEY)
        status = RegDeleteKeyW(root, path);
    RegCloseKey(key);
    return status;
}

} // namespace

namespace CompServer {

std::atomic<LONG>& objectCount()
{
    static std::atomic<LONG> count{0};
    return count;
}

std::atomic<LONG>& lockCount()
{
    static std::atomic<LONG> count{0};
    return count;
}

HMODULE moduleHandle()
{
    return g_module.load(std::memory_order_acquire);
}

BOOL DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == kProcessAttach)
        g_module.store(instance, std::memory_order_release);
    return TRUE;
}

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    CompClassFactory* factory = nullptr;
    if (clsid == CLSID_CompIMPInitialise)
        factory = new (std::nothrow) CompIMPInitialiseFactory;
    else if (clsid == CLSID_CompIPropertyPage)
        factory = new (std::nothrow) CompIPropertyPageFactory;
    else
        return CLASS_E_CLASSNOTAVAILABLE;
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

HRESULT DllCanUnloadNow()
{
    if (objectCount().load() != 0 || lockCount().load() != 0)
        return S_FALSE;
    debugTrace("Unloading Component DLL\n");
    return S_OK;
}

HRESULT DllRegisterServer()
{
    if (FAILED(registerClass(CLSID_CompIMPInitialise, QStringLiteral("Calvan Editor"), QStringLiteral("Both"))))
        return SELFREG_E_CLASS;
    if (FAILED(registerClass(CLSID_CompIPropertyPage, QStringLiteral("Property Page for Calvan"),
                             QStringLiteral("Apartment"))))
        return SELFREG_E_CLASS;
    const QString id = classIdText(CLSID_CompIMPInitialise);
    if (id.isEmpty())
        return SELFREG_E_CLASS;
    const QString pluginKey = kPluginsKey + id;
    if (!writeDwordValue(HKEY_LOCAL_MACHINE, pluginKey, QStringLiteral("OST2_KEY_TYPE"), kPluginKeyType))
        return SELFREG_E_CLASS;
    if (!writeStringValue(HKEY_LOCAL_MACHINE, pluginKey, QStringLiteral("OST2_KEY_PLUGIN_NAME"), QStringLiteral("Calvan")))
        return SELFREG_E_CLASS;
    return S_OK;
}

HRESULT DllUnregisterServer()
{
    const QString editorId = classIdText(CLSID_CompIMPInitialise);
    if (editorId.isEmpty())
        return SELFREG_E_CLASS;
    if (deleteKeyTree(HKEY_LOCAL_MACHINE, kPluginsKey + editorId) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    if (deleteKeyTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + editorId) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    const QString pageId = classIdText(CLSID_CompIPropertyPage);
    if (pageId.isEmpty())
        return SELFREG_E_CLASS;
    if (deleteKeyTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + pageId) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    return S_OK;
}

} // namespace CompServer
