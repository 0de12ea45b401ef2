/*
 * Drives one plug-in editor through its COM-style interfaces. createEditor makes it through the
 * module's class factory, connect hands it the host object and registers its event filter with the
 * host, and showPage builds and activates its first property page inside a Qt window. close takes
 * these down in the reverse order: page, then connection, then editor. m_editor, m_filter and
 * m_page each hold one reference until they are released. Interfaces fetched through query are
 * released before the method that fetched them returns.
 */
#include "editor_host.h"

#include "host_object.h"
#include "memory_stream.h"
#include "plugin_module.h"

#include "hostsdk/mp_filter_context.h"
#include "hostsdk/mp_services.h"
#include "platform/persist_stream.h"
#include "platform/specify_property_pages.h"
#include "platform/task_memory.h"

#include <QRect>
#include <QWidget>

namespace {

// The editor's class id, as registered.
constexpr CLSID kEditorClassId{0x1D5EB89C, 0x9707, 0x4CC5, {0xB6, 0xBC, 0xA6, 0x2D, 0x3C, 0x30, 0xEC, 0x2F}};

// Returns the interface with the reference QueryInterface added, which the caller must Release; a
// null object and a failed query both give null, so "no editor" and "no such interface" are
// handled alike.
template <class Interface>
Interface* query(IUnknown* object, REFIID iid)
{
    void* result = nullptr;
    if (!object || FAILED(object->QueryInterface(iid, &result)))
        return nullptr;
    return static_cast<Interface*>(result);
}

} // namespace

TEditorHost::TEditorHost(const TPluginModule& module, THostObject& host)
    : m_module(module)
    , m_host(host)
{
}

TEditorHost::~TEditorHost()
{
    close();
}

HRESULT TEditorHost::createEditor()
{
    // A second call keeps the existing editor and reports success without creating another.
    if (m_editor)
        return S_OK;
    void* object = nullptr;
    const HRESULT result = m_module.createInstance(kEditorClassId, IID_IMPInitialise, &object);
    if (SUCCEEDED(result))
        m_editor = static_cast<IMPInitialise*>(object);
    return result;
}

HRESULT TEditorHost::connect()
{
    if (!m_editor)
        return E_UNEXPECTED;
    // flags is in and out: the editor may clear kMPFlagFilterEvents, and only what it leaves set
    // is passed on with its filter.
    DWORD flags = kMPFlagFilterEvents;
    const HRESULT result = m_editor->MPConnect(m_host.unknown(), &m_host, nullptr, 0, &flags);
    if (FAILED(result))
        return result;
    m_connected = true;
    // A reconnect does not query and register the filter again, so the host never holds it twice.
    if (!m_filter) {
        m_filter = query<IMPEventFilter>(m_editor, IID_IMPEventFilter);
        if (m_filter)
            m_host.addEventFilter(m_filter, flags & kMPFlagFilterEvents);
    }
    return result;
}

HRESULT TEditorHost::disconnect()
{
    if (m_filter) {
        m_host.removeEventFilter(m_filter);
        // The filter is removed from the host before this reference is dropped; exchange clears
        // the member first, so a repeated disconnect skips this block.
        std::exchange(m_filter, nullptr)->Release();
    }
    m_connected = false;
    return m_editor ? m_editor->MPDisconnect() : S_OK;
}

HRESULT TEditorHost::showPage(QWidget* window)
{
    if (!m_editor || !window)
        return E_UNEXPECTED;
    if (!m_page) {
        auto* specify = query<ISpecifyPropertyPages>(m_editor, IID_ISpecifyPropertyPages);
        if (!specify)
            return E_NOINTERFACE;
        CAUUID pages;
        HRESULT result = specify->GetPages(&pages);
        specify->Release();
        // Only the first page class is used; a list with no entries is reported as E_FAIL.
        if (FAILED(result) || pages.cElems < 1) {
            CoTaskMemFree(pages.pElems);
            return FAILED(result) ? result : E_FAIL;
        }
        const GUID pageClass = pages.pElems[0];
        CoTaskMemFree(pages.pElems);
        void* object = nullptr;
        result = m_module.createInstance(pageClass, IID_IPropertyPage, &object);
        if (FAILED(result))
            return result;
        m_page = static_cast<IPropertyPage*>(object);
        // The page edits the editor itself, as its only object.
        IUnknown* objects[] = {m_editor};
        m_page->SetObjects(1, objects);
    }
    const QRect area = window->rect();
    // QRect's right and bottom are inclusive while RECT's are exclusive, so a 640x480 window at
    // the origin gives 0, 0, 640, 480.
    const RECT rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    HRESULT result = m_page->Activate(HWND(window->winId()), &rect, FALSE);
    // The page is shown only after it activated inside the window's native handle.
    if (SUCCEEDED(result))
        result = m_page->Show(SW_SHOW);
    return result;
}

HRESULT TEditorHost::movePage(const QRect& area)
{
    if (!m_page)
        return E_UNEXPECTED;
    const RECT rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    return m_page->Move(&rect);
}

void TEditorHost::closePage()
{
    if (!m_page)
        return;
    m_page->Deactivate();
    // The page lets go of the editor before the page itself is released.
    m_page->SetObjects(0, nullptr);
    std::exchange(m_page, nullptr)->Release();
}

void TEditorHost::close()
{
    // The page goes first because it holds the editor as its object; then the connection, then the
    // editor.
    closePage();
    if (m_editor) {
        disconnect();
        std::exchange(m_editor, nullptr)->Release();
    }
}

bool TEditorHost::consoleOnline() const
{
    auto* services = query<IMPServices>(m_editor, IID_IMPServices);
    if (!services)
        return false;
    // Starts as offline, so a call that leaves the value unwritten reports the console offline.
    BYTE offline = 1;
    services->MPGetCapabilities(nullptr, nullptr, nullptr, &offline, nullptr);
    // Without a memory API the editor reports "not offline": the console is online only for an
    // editor that is connected.
    const bool online = m_connected && offline == 0;
    services->Release();
    return online;
}

HRESULT TEditorHost::saveDocument(QByteArray* document, bool clearDirty) const
{
    auto* persist = query<IPersistStream>(m_editor, IID_IPersistStream);
    if (!persist || !document)
        return persist ? (persist->Release(), E_POINTER) : E_NOINTERFACE;
    TMemoryStream stream;
    const HRESULT result = persist->Save(&stream, clearDirty ? TRUE : FALSE);
    persist->Release();
    *document = SUCCEEDED(result) ? stream.data() : QByteArray();
    return result;
}

HRESULT TEditorHost::loadDocument(const QByteArray& document, qsizetype* consumed) const
{
    auto* persist = query<IPersistStream>(m_editor, IID_IPersistStream);
    if (!persist)
        return E_NOINTERFACE;
    TMemoryStream stream(document);
    const HRESULT result = persist->Load(&stream);
    persist->Release();
    if (consumed)
        *consumed = stream.position();
    return result;
}

HRESULT TEditorHost::documentSizeMax(quint64* size) const
{
    auto* persist = query<IPersistStream>(m_editor, IID_IPersistStream);
    if (!persist || !size)
        return persist ? (persist->Release(), E_POINTER) : E_NOINTERFACE;
    // Zero-initialised, so a call that writes nothing leaves *size at 0.
    ULARGE_INTEGER max{};
    const HRESULT result = persist->GetSizeMax(&max);
    persist->Release();
    *size = max.QuadPart;
    return result;
}
