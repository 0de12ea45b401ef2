#pragma once

#include <QList>
#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class TMemAPIBasic;

namespace NS_Utilities {
class IShellDialogs;
}

// The controller's window state, kept with the memory API (its owned object): the workspace that
// parents the editor windows, the editor list (ordinary windows in registration order), the slave
// list (windows locked to a unit, layer or channel) and the window-request block counter. One per
// memory API; of() finds or makes it.
//
// Lists and workspace belong to the user-interface thread. The block counter is changed and read
// under the memory API's lock.
class TWindowController : public QObject {
    Q_OBJECT

public:
    // The controller of a memory API, made (and kept by the memory API) on first use.
    static TWindowController& of(TMemAPIBasic& api);

    TMemAPIBasic& memoryAPI() const { return m_api; }

    QMdiArea* workspace() const { return m_workspace.data(); }
    void setWorkspace(QMdiArea* workspace) { m_workspace = workspace; }

    // While the counter is above zero the window factory refuses every open and close request.
    void blockWindowRequests();
    // Lowers the counter; at zero it stays zero.
    void unblockWindowRequests();
    int windowRequestBlockCount() const;

    // Registers a window: appended to the editor list (or, for a slave, to the slave list with
    // " [Locked]" appended to its caption); its destruction takes it out again.
    void registerEditor(QWidget* window, bool slave);
    void removeEditor(QObject* window);
    // The registered windows that are open: a window whose close was accepted and that only waits
    // for its deferred deletion is no longer listed, so that an opener makes a new one instead of
    // showing one that is about to go. Such a window is still deleted with the controller.
    QWidgetList editorList() const;
    QWidgetList slaveList() const;

    // Tells every window the current stereo or surround mode (the editor's sound-mode setting).
    void forceSurroundModeChange();

    // How many windows the desktop holds (the window limit's count); the desktop's by default,
    // without the closed windows that only wait for their deferred deletion.
    int desktopWindowCount() const;
    void setDesktopWindowCounter(std::function<int()> counter) { m_windowCounter = std::move(counter); }
    // The message boxes of the window limit; the toolkit's when null.
    NS_Utilities::IShellDialogs* dialogs() const { return m_dialogs; }
    void setDialogs(NS_Utilities::IShellDialogs* dialogs) { m_dialogs = dialogs; }

private:
    explicit TWindowController(TMemAPIBasic& api);
    // Deletes every registered window, also a closed one whose deferred deletion has not run yet:
    // their controls are bound to the memory API, which goes next.
    ~TWindowController() override;

    // A registered window, and whether Qt was to delete it on close: Qt clears that attribute when
    // it accepts the close and schedules the deletion.
    struct Entry {
        QPointer<QWidget> window;
        bool deletesOnClose;
        bool isOpen() const;
    };
    static QWidgetList openWindows(const QList<Entry>& list);

    TMemAPIBasic& m_api;
    QPointer<QMdiArea> m_workspace;
    QList<Entry> m_editors;
    QList<Entry> m_slaves;
    int m_blockCount = 0; // under the memory API's lock
    std::function<int()> m_windowCounter;
    NS_Utilities::IShellDialogs* m_dialogs = nullptr;
};
