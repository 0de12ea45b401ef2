// The entry points of the plug-in module. The loader's attach notification stores the module's handle
// (so registration finds the module's own file) and hands the property page the activation of a new
// workspace: the editor's session is made (once per memory API) and the controller builds the menu bar
// and restores the session's windows, the page's removal the capture of the open windows, and the
// wrapper around a host window that is no main window of this process; the editor's connect hands the
// controller's preloading; the four exports are the component server's.
#include "link/component/comp_initialise.h"
#include "link/component/comp_property_page.h"
#include "link/component/comp_server.h"
#include "link/memapi/mem_api.h"
#include "shell/controller/editor_controller.h"
#include "shell/document/editor_session.h"
#include "shell/embedding/host_window_handle.h"

#define CALVAN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

__attribute__((constructor)) void attachModule()
{
    CompServer::DllMain(moduleHandleFromAddress(reinterpret_cast<const void*>(&attachModule)),
                        CompServer::kProcessAttach, nullptr);
    CompIPropertyPage::setWorkspaceHook(&TEditorSession::activate);
    CompIPropertyPage::setDeactivationHook(&TEditorSession::deactivate);
    CompIPropertyPage::setHostWindowWrapping({&CHostWindowHandle::wrap, &CHostWindowHandle::detach});
    CompIMPInitialise::setConnectHook(&TEditorController::postPreload);
}

} // namespace

CALVAN_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return CompServer::DllGetClassObject(clsid, iid, object);
}

CALVAN_EXPORT HRESULT DllCanUnloadNow()
{
    return CompServer::DllCanUnloadNow();
}

CALVAN_EXPORT HRESULT DllRegisterServer()
{
    return CompServer::DllRegisterServer();
}

CALVAN_EXPORT HRESULT DllUnregisterServer()
{
    return CompServer::DllUnregisterServer();
}

// For in-process tools and tests that look at the editor from the host's side: the memory API of an
// editor object of this module (the pointer is the module's TMemAPIBasic), null for any other object
// or before the first connect. Hosts do not need it.
CALVAN_EXPORT void* CalvanEditorMemoryApi(IUnknown* editor)
{
    auto* object = dynamic_cast<CompIMPInitialise*>(editor);
    return object ? static_cast<TMemAPIBasic*>(object->memAPI()) : nullptr;
}
