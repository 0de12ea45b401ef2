/*
 * Implements the editor object: construction takes the host servers and makes the five aggregated
 * objects, and QueryInterface answers IMPInitialise itself before asking each aggregated object's
 * lookup. MPConnect references the host and sink, builds a new MIDI port link, creates the memory
 * API on the first connect, binds the two to each other, selects ports and advises the host's
 * notification connection point; a failed advise unbinds the link again. Disconnection, from
 * MPDisconnect or the destructor, runs on the user-interface thread and unbinds the filter, memory
 * API, link, advise, host and sink.
 */
#include "link/component/comp_initialise.h"

#include "hostsdk/app_server.h"
#include "hostsdk/image_server.h"
#include "hostsdk/marshall_event.h"
#include "hostsdk/mp_event_sink.h"
#include "hostsdk/mp_host_capabilities.h"
#include "hostsdk/mp_midi_port_list.h"
#include "link/component/comp_event_filter.h"
#include "link/component/comp_notification_sink.h"
#include "link/component/comp_persist_stream.h"
#include "link/component/comp_server.h"
#include "link/component/comp_services.h"
#include "link/component/comp_specify_property_pages.h"
#include "link/component/simple_marshaller.h"
#include "link/memapi/mem_api.h"
#include "memory/tables/named_address_registry.h"
#include "platform/connection_point.h"
#include "platform/debug_trace.h"
#include "platform/interlocked.h"
#include "platform/task_memory.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMutexLocker>
#include <QPointer>
#include <QUrl>

namespace {

// Of the caller's connect flags only this bit survives; MPConnect clears every other.
constexpr DWORD kConnectFlagsKept = 0x40;

// kBackupCurrentFs / kCurrentFs: a new editor starts at 48 kHz (code 1).
constexpr int kBackupCurrentFs = 291;
constexpr int kCurrentFs = 0;
constexpr int kFs48k = 1;

// The host's servers and the named-address registry, taken by every editor object twice and given
// back once: the registry stays filled for the rest of the process once an editor existed.
void acquireHostServers()
{
    CAppServer& appServer = CAppServer::Instance();
    appServer.guiThread();
    CImageServer::Instance();
    openNamedAddressRegistry();
}

void releaseHostServers()
{
    closeNamedAddressRegistry();
    // Instance() takes a reference of its own: two releases give back that one and one of ours.
    CImageServer& imageServer = CImageServer::Instance();
    imageServer.release();
    imageServer.release();
    CAppServer& appServer = CAppServer::Instance();
    appServer.release();
    appServer.release();
}

template <class Interface>
Interface* queryHost(IUnknown* host, REFIID iid)
{
    void* service = nullptr;
    // Returns the interface with the reference QueryInterface added, which the caller gives back;
    // null for a null host or a failed query.
    if (!host || FAILED(host->QueryInterface(iid, &service)))
        return nullptr;
    return static_cast<Interface*>(service);
}

} // namespace

QString moduleDirectory()
{
    // Zero-filled and one element longer than the size passed, so the path stays terminated even
    // when truncated.
    OLECHAR path[521] = {};
    GetModuleFileNameW(CompServer::moduleHandle(), path, 520);
    return QUrl::fromLocalFile(fromOleString(path))
        .adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash)
        .toString();
}

CompIMPInitialise::CompIMPInitialise(IUnknown* outer)
    : m_outer(outer)
{
    debugTrace("CompIMPInitialise::CompIMPInitialise() Constructor called - useCount: 1");
    acquireHostServers();
    acquireHostServers();
    // Each aggregated object starts with a count of 1, which this object holds until its
    // destructor releases it.
    m_notificationSink = new CompIMPNotificationSink(this);
    m_specifyPages = new CompISpecifyPropertyPages(this);
    m_eventFilter = new CompIMPEventFilter(this);
    m_persistStream = new CompIPersistStream(this);
    m_services = new CompIMPServices(this);
    // Counts this editor object in the server's object count; the destructor gives it back.
    InterlockedIncrement(CompServer::objectCount());
}

CompIMPInitialise::~CompIMPInitialise()
{
    debugTrace("CompIMPInitialise::~CompIMPInitialise() destructor called");
    // Release() runs the destruction on the user-interface thread whenever an application exists.
    disconnectOnGuiThread();
    // The memory API goes only after the disconnect, which uses it to unbind and delete the link.
    delete m_memAPI.exchange(nullptr);
    releaseHostServers();
    InterlockedDecrement(CompServer::objectCount());
    if (m_sink)
        std::exchange(m_sink, nullptr)->Release();
    if (m_host)
        std::exchange(m_host, nullptr)->Release();
    m_link = nullptr;
    // The aggregated objects are released last; with this object's count at zero their Release no
    // longer forwards, so it deletes them.
    m_services->Release();
    m_persistStream->Release();
    m_eventFilter->Release();
    m_specifyPages->Release();
    m_notificationSink->Release();
}

// ---- IUnknown ------------------------------------------------------------------------------------

HRESULT CompIMPInitialise::QueryInterface(REFIID iid, void** object)
{
    if (m_outer)
        return m_outer->QueryInterface(iid, object);
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMPInitialise) {
        *object = static_cast<IMPInitialise*>(this);
        AddRef();
        return S_OK;
    }
    // Each lookup is tried in this order and the first to answer wins; a failed lookup sets the
    // pointer to null, so it is already cleared before E_NOINTERFACE.
    if (m_services->lookup(iid, object) == S_OK || m_eventFilter->lookup(iid, object) == S_OK
        || m_persistStream->lookup(iid, object) == S_OK || m_notificationSink->lookup(iid, object) == S_OK
        || m_specifyPages->lookup(iid, object) == S_OK)
        return S_OK;
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CompIMPInitialise::AddRef()
{
    if (m_outer)
        return m_outer->AddRef();
    const LONG count = InterlockedIncrement(m_refCount);
    debugTrace("CompIMPInitialise:: AddRef() yields:%d", count);
    return static_cast<ULONG>(count);
}

ULONG CompIMPInitialise::Release()
{
    if (m_outer)
        return m_outer->Release();
    const LONG count = InterlockedDecrement(m_refCount);
    debugTrace("CompIMPInitialise::Release() yields:%d", count);
    if (count == 0) {
        // The memory API and the link belong to the user-interface thread: a last release elsewhere
        // hands the destruction over to it.
        if (!isGuiThread() && CAppServer::MS())
            TMarshallEvent::post(CAppServer::MS(), [this] { delete this; });
        else
            delete this;
    }
    return static_cast<ULONG>(count);
}

// ---- Connect and disconnect ----------------------------------------------------------------------

std::unique_ptr<TMemAPI> CompIMPInitialise::createMemAPI(IMIDIPortAccessor* accessor)
{
    auto api = std::make_unique<TMemAPI>(accessor);
    // The starting rate is written, then the document is marked unmodified so that this write does
    // not count as a change by the user.
    api->setValue(kBackupCurrentFs, kCurrentFs, 0, kFs48k, api->localMarks(), 0);
    api->clearDocumentModified();
    return api;
}

HRESULT CompIMPInitialise::MPConnect(IUnknown* host, IMPEventSink* sink, void*, DWORD, DWORD* flags)
{
    if (!host || !flags)
        return E_INVALIDARG;
    HRESULT result = E_FAIL;
    *flags &= kConnectFlagsKept;

    // A connect without a disconnect in between is repaired by disconnecting first.
    if (m_host) {
        debugTrace("WARNING: MPConnect - MPDisconnect sequence error");
        MPDisconnect();
    }
    // The new host is referenced before any old one is released, so connecting again with the same
    // host never drops its count to zero in between; the sink follows the same order.
    host->AddRef();
    if (m_host)
        m_host->Release();
    m_host = host;
    if (sink)
        sink->AddRef();
    if (m_sink)
        m_sink->Release();
    m_sink = sink;

    // Every connect makes a fresh link; an existing memory API is only rebound to it.
    auto* link = new TInputOutput(this, sink);
    m_link = link;

    TMemAPI* api = memAPI();
    if (!api) {
        api = createMemAPI(link).release();
        // Published with release order so that the event filter, loading it with acquire on the
        // MIDI thread, sees a fully built memory API.
        m_memAPI.store(api, std::memory_order_release);
        m_installationPath = moduleDirectory() + QLatin1Char('/');
    }
    api->setMidiOutput(link);
    api->setPortAccessor(link);
    link->setMIDIReader(api);
    // Ports are selected only after the memory API is bound, because the stored ids are read from
    // its settings; the filter gets the link after that.
    selectStoredPorts();
    m_eventFilter->setLink(link);

    if (auto* capabilities = queryHost<IMPHostCapabilities>(host, IID_IMPHostCapabilities)) {
        DWORD hostFlags = 0;
        capabilities->MPGetFlags(&hostFlags);
        capabilities->Release();
    }
    result = S_OK;

    // A host without a notification connection point fails the whole connect.
    if (FAILED(adviseHost()))
        result = E_FAIL;

    if (result != S_OK && m_link) {
        m_eventFilter->setLink(nullptr);
        // Once the memory API holds the link as its MIDI output, clearing its accessor and output
        // deletes the link; otherwise the link is released directly.
        if (api->midiOutput() == static_cast<TMIDIProxyInOut*>(m_link.data())) {
            api->setPortAccessor(nullptr);
            api->setMidiOutput(nullptr);
        } else {
            m_link->release();
        }
        m_link = nullptr;
    }
    // The hook runs only after full success, with the memory API passed as its basic interface.
    if (result == S_OK && s_connectHook != nullptr)
        s_connectHook(*api);
    return result;
}

HRESULT CompIMPInitialise::MPDisconnect()
{
    debugTrace("CompIMPInitialise::MPDisconnect(void)");
    // Off the user-interface thread the disconnect is handed over through TSimpleMarshaller with
    // the editor's interface, and S_OK is returned.
    if (!isGuiThread()) {
        TSimpleMarshaller::marshal(new IMPInitialise_MPDisconnect_params(editorObject()),
                                   &IMPInitialise_MPDisconnect_params::run);
        return S_OK;
    }
    disconnectOnGuiThread();
    return S_OK;
}

void CompIMPInitialise::disconnectOnGuiThread()
{
    // The filter loses the link first, under its mutex, so no MIDI batch reaches a link that is
    // being deleted.
    m_eventFilter->setLink(nullptr);
    if (TMemAPI* api = memAPI()) {
        // Deletes the link, which gives its ports back to the host.
        api->setPortAccessor(nullptr);
        api->setMidiOutput(nullptr);
    }
    if (m_link)
        m_link->release(); // a link the memory API never took
    m_link = nullptr;
    // Unadvised only while a host is held and an advise succeeded, which left a nonzero cookie.
    if (m_host && m_cookie != 0)
        unadviseHost();
    m_cookie = 0;
    if (m_host)
        std::exchange(m_host, nullptr)->Release();
    if (m_sink)
        std::exchange(m_sink, nullptr)->Release();
}

void CompIMPInitialise::selectStoredPorts()
{
    TMemAPI* api = memAPI();
    TInputOutput* link = m_link.data();
    if (!api || !link)
        return;
    // Indexed by direction, input first; an empty or invalid stored id gives a null QUuid, which
    // counts as not stored.
    QUuid ports[2] = {QUuid(api->settings().value(TEditorSettings::MidiInPortId).toString()),
                      QUuid(api->settings().value(TEditorSettings::MidiOutPortId).toString())};
    IMPMIDIPortList* portList = queryHost<IMPMIDIPortList>(m_host, IID_IMPMIDIPortList);
    for (int direction = kMPPortInput; direction <= kMPPortOutput; ++direction) {
        // A direction with a stored port, or a host without a port list, keeps its stored or null
        // id.
        if (!ports[direction].isNull() || !portList)
            continue;
        MPPortList list;
        if (SUCCEEDED(portList->MPGetPorts(direction, &list)) && list.count > 0 && list.entries)
            ports[direction] = toQUuid(list.entries[0].uuid);
        // Every name and the array itself are freed here, whether or not a port was taken.
        for (int i = 0; list.entries && i < list.count; ++i)
            CoTaskMemFree(list.entries[i].name);
        CoTaskMemFree(list.entries);
    }
    if (portList)
        portList->Release();
    link->selectPorts(ports[kMPPortInput], ports[kMPPortOutput]);
}

HRESULT CompIMPInitialise::adviseHost()
{
    auto* container = queryHost<IConnectionPointContainer>(m_host, IID_IConnectionPointContainer);
    if (!container)
        return E_FAIL;
    IConnectionPoint* point = nullptr;
    // Advises the editor's own interface on the host's notification connection point; the cookie
    // is kept for unadviseHost.
    HRESULT result = container->FindConnectionPoint(IID_IMPNotificationSink, &point);
    if (SUCCEEDED(result) && point) {
        DWORD cookie = 0;
        result = point->Advise(editorObject(), &cookie);
        if (SUCCEEDED(result))
            m_cookie = cookie;
        point->Release();
    } else if (SUCCEEDED(result)) {
        // A success that yields no point still counts as a failure.
        result = E_FAIL;
    }
    container->Release();
    return result;
}

void CompIMPInitialise::unadviseHost()
{
    auto* container = queryHost<IConnectionPointContainer>(m_host, IID_IConnectionPointContainer);
    if (!container)
        return;
    IConnectionPoint* point = nullptr;
    if (SUCCEEDED(container->FindConnectionPoint(IID_IMPNotificationSink, &point)) && point) {
        point->Unadvise(m_cookie);
        point->Release();
    }
    container->Release();
}

// ---- Ports and the workspace ------------------------------------------------------------------------

int CompIMPInitialise::refreshPorts()
{
    TInputOutput* link = m_link.data();
    if (!link)
        return 1;
    // The event filter reads the input selection on the host's MIDI thread.
    QMutexLocker<TRecursiveLock> locker(&m_eventFilter->mutex());
    link->refreshPortLists();
    QUuid input;
    QUuid output;
    link->selectedPort(&input, 0);
    link->selectedPort(&output, 1);
    link->selectPorts(input, output);
    return 0;
}

// The windows go at once, not later: their bound objects unregister from the memory API, which may be
// deleted before the event loop runs again. A window that refuses to close stays.
void CompIMPInitialise::closeAllEditorWindows()
{
    QMdiArea* area = m_workspace.data();
    if (area == nullptr)
        return;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        // Guarded because close() may already have deleted a window that deletes itself on close;
        // deleting the resulting null pointer does nothing.
        QPointer<QMdiSubWindow> frame(sub);
        if (frame->close())
            delete frame.data();
    }
}
