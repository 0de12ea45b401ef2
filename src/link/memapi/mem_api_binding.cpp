#include "link/memapi/mem_api_basic.h"

#include "hostsdk/app_server.h"
#include "link/memapi/editor_event_filter.h"
#include "link/memapi/editor_shell.h"
#include "link/notifiers/mem_proxy.h"

#include <QContextMenuEvent>
#include <QList>
#include <QMutexLocker>
#include <QPointer>
#include <QSignalBlocker>
#include <QThread>
#include <QWidget>

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

bool isWindowStateEvent(QEvent::Type type)
{
    return type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::Show || type == QEvent::Hide;
}

// A bound control with a complete address; status displays are never taken as controls.
bool isCountingControl(QObject* watched)
{
    auto* proxy = dynamic_cast<TMemProxy*>(watched);
    return proxy != nullptr && !watched->inherits("StateDisplayWidget") && proxy->isValidAddress()
        && !proxy->namedAddress().isEmpty();
}

} // namespace

// Children go first, so that a composite control is bound after the controls it holds. The list of
// children is taken before the walk and each child is guarded: an action that deletes or reparents
// objects never leads the walk to a deleted one.
void TMemAPIBasic::applyToMemoryProxies(int action, QObject* root, int index)
{
    if (root == nullptr || isClosing()) {
        return;
    }
    QList<QPointer<QObject>> children;
    children.reserve(root->children().size());
    for (QObject* child : root->children()) {
        children.append(child);
    }
    const QPointer<QObject> guardedRoot(root);
    for (const QPointer<QObject>& child : children) {
        if (!child.isNull()) {
            applyToMemoryProxies(action, child.data(), index);
        }
    }
    if (guardedRoot.isNull()) {
        return;
    }

    auto* proxy = dynamic_cast<TMemProxy*>(root);
    if (proxy == nullptr) {
        return;
    }
    TMemProxy::ReentrancyGuard guard(*proxy);
    switch (action) {
    case kProxyBlockSignals:
        root->blockSignals(true);
        break;
    case kProxyUnblockSignals:
        root->blockSignals(false);
        break;
    case kProxyBind:
        proxy->setMemoryAPI(this, index);
        // The event filter (undo steps and Ctrl-clicks of controls) is installed once per widget, and
        // only on a widget of this object's thread, as Qt requires.
        if (auto* widget = qobject_cast<QWidget*>(root);
            widget != nullptr && !proxy->isFilterInstalled() && widget->thread() == thread()) {
            widget->installEventFilter(this);
            proxy->setFilterInstalled();
        }
        break;
    case kProxyRefresh:
        proxy->process(nullptr, procRefresh, 0);
        break;
    default:
        break;
    }
}

void TMemAPIBasic::bindMemoryProxies(QObject* root, int index)
{
    if (isClosing()) {
        return;
    }
    {
        Locker locker(&mutex());
        const QSignalBlocker blocker(this);
        applyToMemoryProxies(kProxyBlockSignals, root, index);
        applyToMemoryProxies(kProxyBind, root, index);
        applyToMemoryProxies(kProxyUnblockSignals, root, index);
    }
    applyToMemoryProxies(kProxyRefresh, root, index);
}

void TMemAPIBasic::newUndoAction()
{
    if (m_editorEventFilter != nullptr) {
        m_editorEventFilter->newUndoAction();
    }
}

bool TMemAPIBasic::eventFilter(QObject* watched, QEvent* event)
{
    if (isClosing() || !isGuiThread()) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ContextMenu) {
        IEditorShell* shell = editorShell();
        return shell != nullptr && shell->channelContextMenu(watched, static_cast<QContextMenuEvent*>(event));
    }
    if (isWindowStateEvent(event->type()) && watched != nullptr && !isCountingControl(watched)) {
        if (IEditorShell* shell = editorShell()) {
            shell->windowStateEvent(watched, event);
        }
        return false;
    }
    if (m_editorEventFilter == nullptr) {
        m_editorEventFilter = new TEditorEventFilter(*this);
    }
    return m_editorEventFilter->filter(watched, event);
}
