#pragma once

#include "platform/module_file_name.h"
#include "platform/unknown.h"

#include <atomic>

// The component server's process-wide state and its four entry points. The plug-in module exports
// the entry points with C linkage under their standard names (src/editor_module); tests call them
// here directly.
namespace CompServer {

// Editor objects and property pages alive; changed by their constructors and destructors.
std::atomic<LONG>& objectCount();
// Holds taken with IClassFactory::LockServer.
std::atomic<LONG>& lockCount();

// The module that holds the component, stored when the module is loaded; null (the program) when the
// component is linked into the program itself.
HMODULE moduleHandle();

// Reasons passed to DllMain.
inline constexpr DWORD kProcessDetach = 0;
inline constexpr DWORD kProcessAttach = 1;

// The loader's notification: on process attach the module handle is stored. Always TRUE.
BOOL DllMain(HINSTANCE instance, DWORD reason, void* reserved);
// A new class factory for the editor object or its page, queried for iid; the factory is released
// again, so a failed query leaves none alive. CLASS_E_CLASSNOTAVAILABLE for any other class.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
// S_FALSE while an object is alive or the server is locked, else S_OK.
HRESULT DllCanUnloadNow();
// Writes the two class keys and the host's plug-in key; S_OK or SELFREG_E_CLASS.
HRESULT DllRegisterServer();
// Deletes the plug-in key and the two class keys, stopping at the first that fails (a key that does
// not exist fails); S_OK or SELFREG_E_CLASS.
HRESULT DllUnregisterServer();

} // namespace CompServer
