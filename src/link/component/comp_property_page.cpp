/*
 * Implements the editor's property page as a COM object that either counts its own references or
 * forwards them to an outer object. SetObjects supplies the editor object. Activate builds a
 * QMdiArea workspace inside a main window, either found from the host's handle or wrapped around
 * it. Move and Show place and show that window, and Deactivate takes it down through removeUI. Off
 * the user-interface thread, widget work is handed to TSimpleMarshaller with a copy of the
 * arguments, so those calls return before it runs, while static hooks let the shell fill the
 * workspace, save before closing and wrap foreign host windows.
 */
#include "link/component/comp_property_page.h"

#include "hostsdk/app_server.h"
#include "link/component/comp_initialise.h"
#include "link/component/comp_server.h"
#include "link/component/simple_marshaller.h"
#include "link/memapi/mem_api.h"
#include "platform/debug_trace.h"
#include "platform/interlocked.h"
#include "platform/task_memory.h"

namespace {

QRect rectOf(const RECT& rect)
{
    // RECT holds edges and QRect holds a size: left 10, top 20, right 110, bottom 70 give a 100 by
    // 50 rectangle at (10, 20).
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

} // namespace

CompIPropertyPage::CompIPropertyPage(IUnknown* outer)
    : m_outer(outer)
{
    // The shared object count keeps DllCanUnloadNow answering S_FALSE while this page exists.
    InterlockedIncrement(CompServer::objectCount());
    debugTrace("CompIPropertyPage::CompIPropertyPage() Constructor called - useCount: 1");
}

CompIPropertyPage::~CompIPropertyPage()
{
    debugTrace("CompIPropertyPage::~CompIPropertyPage() destructor called");
    InterlockedDecrement(CompServer::objectCount());
    if (m_editorObject)
        m_editorObject->Release();
    m_editorObject = nullptr;
    m_editor = nullptr;
    m_workspace = nullptr;
    m_mainWindow = nullptr;
}

HRESULT CompIPropertyPage::QueryInterface(REFIID iid, void** object)
{
    // A page made inside another object answers no interface itself; the outer object decides.
    if (m_outer)
        return m_outer->QueryInterface(iid, object);
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPropertyPage) {
        *object = static_cast<IPropertyPage*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CompIPropertyPage::AddRef()
{
    if (m_outer)
        return m_outer->AddRef();
    // The count starts at 1, so one Release without any AddRef deletes the page.
    const LONG count = InterlockedIncrement(m_refCount);
    debugTrace("CompIPropertyPage:: AddRef() yields:%d", count);
    return static_cast<ULONG>(count);
}

ULONG CompIPropertyPage::Release()
{
    if (m_outer)
        return m_outer->Release();
    const LONG count = InterlockedDecrement(m_refCount);
    debugTrace("CompIPropertyPage::Release() yields:%d", count);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

CompIMPInitialise* CompIPropertyPage::editorWithMemAPI() const
{
    return m_editor && m_editor->memAPI() ? m_editor : nullptr;
}

HRESULT CompIPropertyPage::SetPageSite(IPropertyPageSite*)
{
    return S_OK;
}

QMainWindow* CompIPropertyPage::findMainWindow(HWND parent, const RECT& rect)
{
    // QPointer turns null once the window is destroyed, so a dead window is looked up again.
    if (QMainWindow* window = m_mainWindow.data())
        return window;
    // QWidget::find only knows widgets of this process, so a foreign handle gives null.
    QMainWindow* window = qobject_cast<QMainWindow*>(QWidget::find(static_cast<WId>(parent)));
    if (window == nullptr && s_wrapping.wrap != nullptr) {
        window = s_wrapping.wrap(parent, rect.right - rect.left, rect.bottom - rect.top);
        if (window != nullptr)
            window->move(rect.left, rect.top);
    }
    m_mainWindow = window;
    return window;
}

HRESULT CompIPropertyPage::Activate(HWND parent, const RECT* rect, BOOL modal)
{
    if (rect && !isGuiThread()) {
        // The rectangle is copied into the parameters because the caller's pointer may be gone
        // when the call runs.
        TSimpleMarshaller::marshal(new IPropertyPage_Activate_params(this, parent, *rect, modal),
                                   &IPropertyPage_Activate_params::run);
        return S_OK;
    }
    CompIMPInitialise* editor = editorWithMemAPI();
    // A page that already holds a workspace, or that has no editor with a memory API, only reports
    // whether a workspace exists.
    if (rect && editor && !m_workspace) {
        QMainWindow* window = findMainWindow(parent, *rect);
        if (window == nullptr)
            return E_UNEXPECTED;
        auto* workspace = new QMdiArea(window);
        workspace->setObjectName(QStringLiteral("Calvan"));
        workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_workspace = workspace;
        // setCentralWidget makes the window own the workspace and replaces any earlier central
        // widget.
        window->setCentralWidget(workspace);
        editor->setWorkspace(workspace);
        workspace->show();
        window->show();
        if (s_workspaceHook != nullptr)
            s_workspaceHook(*editor->memAPI(), workspace);
    }
    return m_workspace ? S_OK : E_UNEXPECTED;
}

HRESULT CompIPropertyPage::Deactivate()
{
    removeUI();
    return S_OK;
}

HRESULT CompIPropertyPage::GetPageInfo(PROPPAGEINFO* info)
{
    if (!info)
        return E_INVALIDARG;
    QSize size = CompIMPInitialise::kDefaultPageSize;
    if (CompIMPInitialise* editor = editorWithMemAPI())
        size = editor->pageSize();
    info->cb = kPageInfoSize;
    info->pszTitle = toCoTaskMemString(QStringLiteral("Calvan"));
    info->size.cx = size.width();
    info->size.cy = size.height();
    info->pszDocString = toCoTaskMemString(QString());
    info->pszHelpFile = toCoTaskMemString(QString());
    info->dwHelpContext = 0;
    return S_OK;
}

HRESULT CompIPropertyPage::SetObjects(ULONG count, IUnknown** objects)
{
    if (count >= 2)
        return S_OK;
    // The new object is referenced before the old one is released, so passing the held object
    // again cannot free it in between.
    IUnknown* kept = count == 1 && objects ? objects[0] : nullptr;
    if (kept)
        kept->AddRef();
    if (m_editorObject)
        m_editorObject->Release();
    m_editorObject = kept;
    // dynamic_cast leaves m_editor null for objects of other components, while m_editorObject
    // still holds the reference.
    m_editor = kept ? dynamic_cast<CompIMPInitialise*>(kept) : nullptr;
    return S_OK;
}

HRESULT CompIPropertyPage::Show(UINT command)
{
    if (!isGuiThread()) {
        TSimpleMarshaller::marshal(new IPropertyPage_Show_params(this, command), &IPropertyPage_Show_params::run);
        return S_OK;
    }
    QMainWindow* window = m_mainWindow.data();
    if (!window)
        return E_UNEXPECTED;
    switch (command) {
    case SW_HIDE:
        window->hide();
        return S_OK;
    case SW_SHOWNORMAL:
    case SW_SHOW:
        window->show();
        return S_OK;
    default:
        return E_INVALIDARG;
    }
}

HRESULT CompIPropertyPage::Move(const RECT* rect)
{
    if (!rect)
        return E_FAIL;
    if (!isGuiThread()) {
        TSimpleMarshaller::marshal(new IPropertyPage_Move_params(this, *rect), &IPropertyPage_Move_params::run);
        return S_OK;
    }
    // The size reaches the editor even when no main window exists yet, so a later GetPageInfo
    // reports it.
    const QRect geometry = rectOf(*rect);
    if (CompIMPInitialise* editor = editorWithMemAPI())
        editor->setPageSize(geometry.width(), geometry.height());
    if (QMainWindow* window = m_mainWindow.data())
        window->setGeometry(geometry);
    return S_OK;
}

HRESULT CompIPropertyPage::IsPageDirty()
{
    return S_OK;
}

HRESULT CompIPropertyPage::Apply()
{
    return S_OK;
}

HRESULT CompIPropertyPage::Help(LPCOLESTR)
{
    return E_NOTIMPL;
}

HRESULT CompIPropertyPage::TranslateAccelerator(MSG*)
{
    return E_NOTIMPL;
}

void CompIPropertyPage::removeUI()
{
    if (!isGuiThread()) {
        TSimpleMarshaller::marshal(new IPropertyPage_removeUI_params(this, m_editorObject),
                                   &IPropertyPage_removeUI_params::run);
        return;
    }
    if (CompIMPInitialise* editor = editorWithMemAPI()) {
        if (s_deactivationHook)
            s_deactivationHook(*editor->memAPI());
        // The hook runs before the windows close, so it still sees their state.
        editor->closeAllEditorWindows();
    }
    // This is a guarded copy: close may destroy the window, and the check after it then skips
    // detaching.
    QPointer<QMainWindow> window = m_mainWindow;
    if (window.isNull())
        return;
    window->close();
    // A wrapper, closed and deleted later, leaves the host's window at once: the host may destroy its
    // window as soon as the page is down.
    if (!window.isNull() && s_wrapping.detach != nullptr)
        s_wrapping.detach(window);
}
