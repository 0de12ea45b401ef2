/*
 * Keeps, per memory API, the editor windows the factory opened and a counter that turns window
 * requests away. of() returns the controller stored as the memory API's owned object, or makes and
 * stores one. registerEditor records each window together with its delete-on-close attribute at
 * that moment, and the window's destroyed signal takes it out again through removeEditor.
 * editorList, slaveList and desktopWindowCount compare that recorded flag with the current
 * attribute to set apart windows whose close has been accepted. The block counter is only touched
 * under the memory API's lock.
 */
#include "shell/factory/window_controller.h"

#include "link/memapi/mem_api_basic.h"
#include "ui_support/utilities_guards.h"

#include <QMdiSubWindow>

namespace {

const QString kLockedSuffix = QStringLiteral(" [Locked]");

} // namespace

TWindowController::TWindowController(TMemAPIBasic& api)
    : m_api(api)
{
    setObjectName(QStringLiteral("Calvan Window Controller"));
}

TWindowController::~TWindowController()
{
    // Every window goes, also one that is closed and waits for its deferred deletion. A deleted
    // window takes itself out of the lists (and may take others with it), so a copy is walked.
    const QList<Entry> windows = m_slaves + m_editors;
    // An entry whose window was deleted along with an earlier one now holds a null pointer, and
    // deleting null does nothing.
    for (const Entry& entry : windows)
        delete entry.window.data();
}

// Later calls with the same memory API return the same object because it is kept as the owned
// object. When no owned object is set, or it is of another class, qobject_cast yields null and a
// new controller is handed to setOwnedObject.
TWindowController& TWindowController::of(TMemAPIBasic& api)
{
    if (auto* controller = qobject_cast<TWindowController*>(api.ownedObject()))
        return *controller;
    auto* controller = new TWindowController(api);
    api.setOwnedObject(controller);
    return *controller;
}

void TWindowController::blockWindowRequests()
{
    m_api.lock();
    ++m_blockCount;
    m_api.unlock();
}

// The count stops at zero, so an unmatched unblock cannot cancel a later block: after block,
// unblock, unblock the count is 0, and one more block brings it to 1.
void TWindowController::unblockWindowRequests()
{
    m_api.lock();
    if (m_blockCount > 0)
        --m_blockCount;
    m_api.unlock();
}

int TWindowController::windowRequestBlockCount() const
{
    m_api.lock();
    const int count = m_blockCount;
    m_api.unlock();
    return count;
}

// A null window is ignored. The delete-on-close flag is recorded now so that isOpen can later spot
// a window whose attribute has since been cleared. The destroyed connection takes the entry out of
// its list whichever way the window is deleted.
void TWindowController::registerEditor(QWidget* window, bool slave)
{
    if (window == nullptr)
        return;
    (slave ? m_slaves : m_editors).append(Entry{window, window->testAttribute(Qt::WA_DeleteOnClose)});
    if (slave)
        window->setWindowTitle(window->windowTitle() + kLockedSuffix);
    connect(window, &QObject::destroyed, this, &TWindowController::removeEditor);
}

// Matches the destroyed object by address, and also any entry whose pointer is already null, so
// both lists are left without dead entries.
void TWindowController::removeEditor(QObject* window)
{
    auto matches = [window](const Entry& entry) {
        return entry.window.isNull() || static_cast<QObject*>(entry.window.data()) == window;
    };
    m_editors.removeIf(matches);
    m_slaves.removeIf(matches);
}

// A window registered without delete-on-close counts as open for as long as it exists. For
// example, a window registered with the flag true whose attribute now reads false is not open.
bool TWindowController::Entry::isOpen() const
{
    return !window.isNull() && (!deletesOnClose || window->testAttribute(Qt::WA_DeleteOnClose));
}

QWidgetList TWindowController::openWindows(const QList<Entry>& list)
{
    QWidgetList windows;
    for (const Entry& entry : list) {
        if (entry.isOpen())
            windows.append(entry.window.data());
    }
    return windows;
}

QWidgetList TWindowController::editorList() const
{
    return openWindows(m_editors);
}

QWidgetList TWindowController::slaveList() const
{
    return openWindows(m_slaves);
}

void TWindowController::forceSurroundModeChange()
{
    m_api.forceSurroundModeChange();
}

// An installed counter takes over completely and nothing is subtracted from it. Otherwise each
// registered window that is alive but not open is subtracted together with all its widget
// descendants, and its workspace frame is counted instead when it has one. For example, a frame
// with 3 descendant widgets removes 4.
int TWindowController::desktopWindowCount() const
{
    if (m_windowCounter)
        return m_windowCounter();
    // A closed window waiting for its deferred deletion is gone for the user: its widgets (with the
    // frame that goes with it) are not counted.
    int count = NS_Utilities::countDesktopWindows();
    for (const QList<Entry>* list : {&m_editors, &m_slaves}) {
        for (const Entry& entry : *list) {
            if (entry.window.isNull() || entry.isOpen())
                continue;
            QWidget* frame = qobject_cast<QMdiSubWindow*>(entry.window->parentWidget());
            QWidget* closed = frame != nullptr ? frame : entry.window.data();
            count -= 1 + static_cast<int>(closed->findChildren<QWidget*>().size());
        }
    }
    return count;
}
