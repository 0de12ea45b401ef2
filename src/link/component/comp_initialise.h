#pragma once

#include "hostsdk/mp_initialise.h"
#include "link/port/input_output.h"

#include <QMdiArea>
#include <QPointer>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

class CompIMPEventFilter;
class CompIMPNotificationSink;
class CompIMPServices;
class CompIPersistStream;
class CompISpecifyPropertyPages;
class IMPEventSink;
class TMemAPI;
class TMemAPIBasic;

// The editor object: the object the host creates for each editor instance and connects to its
// services. It implements IMPInitialise itself and, through five aggregated objects, IMPServices,
// IMPEventFilter, IPersistStream, IMPNotificationSink and ISpecifyPropertyPages. Connecting builds
// a new MIDI port link and, the first time, the memory API, which then lives as long as this object.
//
// Threads: MPConnect and the link's port lists belong to the user-interface thread; MPDisconnect
// may be called on any thread and is carried there, the caller waiting for it. The memory API
// pointer is published atomically for the event filter on the host's MIDI thread.
class CompIMPInitialise : public IMPInitialise, public TMIDILinkOwner {
public:
    // Height and width of the page before the host has placed it.
    static constexpr QSize kDefaultPageSize{996, 716};

    // The class factory makes editor objects; outer (may be null) receives the reference counting
    // and interface requests of an object made inside another one.
    explicit CompIMPInitialise(IUnknown* outer);

    CompIMPInitialise(const CompIMPInitialise&) = delete;
    CompIMPInitialise& operator=(const CompIMPInitialise&) = delete;

    // ---- IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // The own reference count (0 while the object is being destroyed).
    LONG useCount() const { return m_refCount.load(std::memory_order_acquire); }

    // ---- IMPInitialise
    HRESULT MPConnect(IUnknown* host, IMPEventSink* sink, void* reserved1, DWORD reserved2, DWORD* flags) override;
    HRESULT MPDisconnect() override;

    // ---- TMIDILinkOwner
    IUnknown* hostObject() const override { return m_host; }
    IUnknown* editorObject() override { return static_cast<IMPInitialise*>(this); }

    // The memory API: null until the first successful connect. Any thread.
    TMemAPI* memAPI() const { return m_memAPI.load(std::memory_order_acquire); }
    // The current MIDI port link; null while disconnected. User-interface thread.
    TInputOutput* link() const { return m_link.data(); }

    // Re-reads the host's port lists and selects the same ports again, so that ids and port grants
    // follow the host's new configuration. 1 without a link, else 0. User-interface thread.
    int refreshPorts();

    // The editor's workspace, which parents every editor window and which the property page places in
    // the host's main window; the shell fills it. Guarded: it goes with the main window.
    void setWorkspace(QMdiArea* workspace) { m_workspace = workspace; }
    QMdiArea* workspace() const { return m_workspace.data(); }
    // The page size the host last gave (Move), else the default.
    // The size the host last gave the page; the default size while a side of it is negative.
    QSize pageSize() const { return m_pageSize.width() < 0 || m_pageSize.height() < 0 ? kDefaultPageSize : m_pageSize; }
    void setPageSize(int width, int height) { m_pageSize = QSize(width, height); }
    // Closes every window of the workspace (the page is being taken down).
    void closeAllEditorWindows();

    // The directory of the component's module with a trailing slash: where its help and picture
    // files lie. Set by the first connect.
    QString installationPath() const { return m_installationPath; }

    CompIMPEventFilter* eventFilter() const { return m_eventFilter; }

    // Run after every successful connect with the memory API: the shell posts its preloading there.
    using ConnectHook = void (*)(TMemAPIBasic& api);
    static void setConnectHook(ConnectHook hook) { s_connectHook = hook; }
    CompIMPNotificationSink* notificationSink() const { return m_notificationSink; }

private:
    virtual ~CompIMPInitialise();

    void disconnectOnGuiThread();
    // Builds the memory API on the link's port accessor: the memory API factory of the first connect.
    static std::unique_ptr<TMemAPI> createMemAPI(IMIDIPortAccessor* accessor);
    // Selects the ports the settings name; a direction without a stored port takes the host's first
    // port of that direction (the host lists its default port first).
    void selectStoredPorts();
    HRESULT adviseHost();
    void unadviseHost();

    std::atomic<LONG> m_refCount{1};
    IUnknown* const m_outer;
    CompIMPNotificationSink* m_notificationSink = nullptr;
    CompISpecifyPropertyPages* m_specifyPages = nullptr;
    std::atomic<TMemAPI*> m_memAPI{nullptr}; // owned
    CompIMPEventFilter* m_eventFilter = nullptr;
    CompIPersistStream* m_persistStream = nullptr;
    CompIMPServices* m_services = nullptr;
    QPointer<TInputOutput> m_link;
    IUnknown* m_host = nullptr;     // referenced while connected
    IMPEventSink* m_sink = nullptr; // referenced while connected
    DWORD m_cookie = 0;

    QPointer<QMdiArea> m_workspace;
    static inline ConnectHook s_connectHook = nullptr;
    QSize m_pageSize = kDefaultPageSize;
    QString m_installationPath;
};

// The directory part of the URL of the component's module file (no trailing slash).
QString moduleDirectory();
