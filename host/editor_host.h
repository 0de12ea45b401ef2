#pragma once

#include "hostsdk/mp_event_filter.h"
#include "hostsdk/mp_initialise.h"
#include "platform/property_page.h"

#include <QByteArray>

class QRect;
class QWidget;
class THostObject;
class TPluginModule;

// One editor instance as the host drives it, step by step and only through the plug-in interfaces:
// create it through the module's class factory, connect it to the host object (its event filter then
// receives the host's MIDI), show its property page in a main window, save and load its part of the
// host document, and take it all down again.
class TEditorHost {
public:
    TEditorHost(const TPluginModule& module, THostObject& host);
    ~TEditorHost();

    TEditorHost(const TEditorHost&) = delete;
    TEditorHost& operator=(const TEditorHost&) = delete;

    HRESULT createEditor();
    // Connects with the host's filter flag; the editor's event filter joins the host's filters with
    // the flags the editor left set.
    HRESULT connect();
    HRESULT disconnect();
    // Creates the editor's property page and activates it in window, at the window's size: the host's
    // main window, which the editor fills, or a frame of the host's, which the editor wraps.
    HRESULT showPage(QWidget* window);
    // Tells the page the place and size the host gives it now (IPropertyPage::Move); E_UNEXPECTED
    // without a page.
    HRESULT movePage(const QRect& area);
    // Deactivates and releases the page.
    void closePage();
    // Disconnects and releases everything.
    void close();

    // The console as the editor reports it (IMPServices::MPGetCapabilities): false also without an
    // editor or memory API.
    bool consoleOnline() const;
    // The editor's part of the host document (IPersistStream::Save), empty on failure.
    HRESULT saveDocument(QByteArray* document, bool clearDirty = true) const;
    // IPersistStream::Load over the bytes; *consumed (when not null) := how many of them it read.
    HRESULT loadDocument(const QByteArray& document, qsizetype* consumed = nullptr) const;
    // The most bytes the editor's state may take (IPersistStream::GetSizeMax).
    HRESULT documentSizeMax(quint64* size) const;

    IMPInitialise* editor() const { return m_editor; }
    IPropertyPage* page() const { return m_page; }
    bool isConnected() const { return m_connected; }

private:
    const TPluginModule& m_module;
    THostObject& m_host;
    IMPInitialise* m_editor = nullptr;
    IMPEventFilter* m_filter = nullptr; // held by the host object while connected
    IPropertyPage* m_page = nullptr;
    bool m_connected = false;
};
