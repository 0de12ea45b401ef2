#pragma once

#include "platform/property_page.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>

#include <atomic>

class CompIMPInitialise;
class TMemAPIBasic;

// The editor's property page: it places the editor's workspace, which parents every editor window,
// in the host's main window, sizes and shows it, and takes it down again.
//
// The host may call it on any thread. Whatever touches widgets runs on the user-interface thread:
// Activate, Show, Move and the taking down of the user interface are carried there without waiting
// (the caller gets S_OK at once).
class CompIPropertyPage : public IPropertyPage {
public:
    static constexpr ULONG kPageInfoSize = 28;

    // Made by the class factory; outer receives the reference counting and interface requests of a
    // page made inside another object.
    explicit CompIPropertyPage(IUnknown* outer);

    CompIPropertyPage(const CompIPropertyPage&) = delete;
    CompIPropertyPage& operator=(const CompIPropertyPage&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // S_OK; the site is not kept.
    HRESULT SetPageSite(IPropertyPageSite* site) override;
    // Builds the workspace in the main window once the page holds an editor object with a memory
    // API. The main window is the one of the last activation while it lives; else the host's window
    // named by parent when that is a main window of this process; else the shell's wrapper around the
    // host window, at the rectangle's place and size. A null rectangle does nothing. S_OK when the
    // workspace exists afterwards, else E_UNEXPECTED; S_OK at once off the user-interface thread.
    HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) override;
    // Captures the windows' state and takes the user interface down; S_OK.
    HRESULT Deactivate() override;
    // Title "Calvan" and the page size (996 x 716 until the host moved a page with a memory API);
    // E_INVALIDARG without a record.
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    // One object: the editor object is kept (referenced); none (or a null array) releases it; two or
    // more are ignored. Always S_OK.
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    // 0 hides, 1 and 5 show the main window; E_INVALIDARG for other commands, E_UNEXPECTED without
    // a main window.
    HRESULT Show(UINT command) override;
    // Places the main window and remembers the page size; E_FAIL for a null rectangle.
    HRESULT Move(const RECT* rect) override;
    HRESULT IsPageDirty() override;
    HRESULT Apply() override;
    HRESULT Help(LPCOLESTR helpDirectory) override;
    HRESULT TranslateAccelerator(MSG* message) override;

    // Closes every editor window and the main window (user-interface thread); a wrapper is then
    // also taken out of the host window (hidden, detached). From another thread it is carried there.
    void removeUI();

    // The shell's set-up of a new workspace (its windows and menus), called by Activate once the
    // workspace is in place and shown. Set once by the plug-in module; none
    // leaves the workspace empty.
    using WorkspaceHook = void (*)(TMemAPIBasic& api, QMdiArea* workspace);
    static void setWorkspaceHook(WorkspaceHook hook) { s_workspaceHook = hook; }

    // The shell's farewell to a workspace, called by removeUI before the windows close: it keeps
    // the window states and offers to save what only the windows hold. Set once by the plug-in
    // module.
    using DeactivationHook = void (*)(TMemAPIBasic& api);
    static void setDeactivationHook(DeactivationHook hook) { s_deactivationHook = hook; }

    // The shell's main window for a host window that is no main window of this process: wrap makes
    // it around the host window (handle, width, height), detach takes a window that wrap made out of
    // its host window again and leaves any other window alone. Set once by the plug-in module; without
    // it such a host window gets no workspace.
    struct HostWindowWrapping {
        QMainWindow* (*wrap)(HWND parent, int width, int height);
        void (*detach)(QMainWindow* window);
    };
    static void setHostWindowWrapping(HostWindowWrapping wrapping) { s_wrapping = wrapping; }

    QMdiArea* workspace() const { return m_workspace.data(); }
    QMainWindow* mainWindow() const { return m_mainWindow.data(); }
    CompIMPInitialise* editor() const { return m_editor; }

private:
    virtual ~CompIPropertyPage();

    // The editor object when it has a memory API.
    CompIMPInitialise* editorWithMemAPI() const;
    // The main window for an activation (it becomes the guarded one); null when parent names no main
    // window and no wrapper is made.
    QMainWindow* findMainWindow(HWND parent, const RECT& rect);

    static inline WorkspaceHook s_workspaceHook = nullptr;
    static inline DeactivationHook s_deactivationHook = nullptr;
    static inline HostWindowWrapping s_wrapping{nullptr, nullptr};

    std::atomic<LONG> m_refCount{1};
    IUnknown* const m_outer;
    QPointer<QMdiArea> m_workspace;
    QPointer<QMainWindow> m_mainWindow;
    IUnknown* m_editorObject = nullptr; // referenced
    CompIMPInitialise* m_editor = nullptr; // the same object, when it is one of this component's
};
