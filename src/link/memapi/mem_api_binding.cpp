#include "link/memapi/mem_api_basic.h"

#include "hostsdk/app_server.h"
#include "link/memapi/editor_event_filter.h"
#include "link/memapi/editor_shell.h"
#include "link/notifiers/mem_proxy.h"
#include "platform/thread_annotations.h"

#include <QContextMenuEvent>
#include <QList>
#include <QMutexLocker>
#include <QPointer>
#include <QSignalBlocker>
#include <QThread>
#include <QWidget>

#include <vector>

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

// A bound object of a tree, guarded: an action that deletes objects never leads a later one to it.
struct BoundObject {
    QPointer<QObject> object;
    TMemProxy* proxy;
};

// The bound objects of the tree under root, every child before its parent and root last, so that a
// composite control comes after the controls it holds.
void collectBoundObjects(QObject* root, std::vector<BoundObject>& bound)
{
    for (QObject* child : root->children()) {
        collectBoundObjects(child, bound);
    }
    if (auto* proxy = dynamic_cast<TMemProxy*>(root)) {
        bound.push_back({root, proxy});
    }
}

// One action of TMemAPIBasic::applyToMemoryProxies on one object still alive, with the object's
// re-entrancy counter raised around it.
void applyToMemoryProxy(TMemAPIBasic& api, int action, const BoundObject& bound, int index)
{
    QObject* object = bound.object.data();
    if (object == nullptr) {
        return;
    }
    TMemProxy* proxy = bound.proxy;
    TMemProxy::ReentrancyGuard guard(*proxy);
    switch (action) {
    case TMemAPIBasic::kProxyBlockSignals:
        object->blockSignals(true);
        break;
    case TMemAPIBasic::kProxyUnblockSignals:
        object->blockSignals(false);
        break;
    case TMemAPIBasic::kProxyBind:
        proxy->setMemoryAPI(&api, index);
        // The event filter (undo steps and Ctrl-clicks of controls) is installed once per widget, and
        // only on a widget of this object's thread, as Qt requires.
        if (!proxy->isFilterInstalled() && object->isWidgetType() && object->thread() == api.thread()) {
            object->installEventFilter(&api);
            proxy->setFilterInstalled();
        }
        break;
    case TMemAPIBasic::kProxyRefresh:
        proxy->process(nullptr, procRefresh, 0);
        break;
    default:
        break;
    }
}

} // namespace

// The tree is walked once, and the action applied along the list it gave.
void TMemAPIBasic::applyToMemoryProxies(int action, QObject* root, int index)
{
    if (root == nullptr || isClosing()) {
        return;
    }
    std::vector<BoundObject> bound;
    collectBoundObjects(root, bound);
    for (const BoundObject& object : bound) {
        applyToMemoryProxy(*this, action, object, index);
    }
}

// One walk of the tree gives the bound objects; the four actions then run along that list, each over
// every object before the next begins.
void TMemAPIBasic::bindMemoryProxies(QObject* root, int index)
{
    if (root == nullptr || isClosing()) {
        return;
    }
    std::vector<BoundObject> bound;
    collectBoundObjects(root, bound);
    {
        Locker locker(&mutex());
        const QSignalBlocker blocker(this);
        for (const int action : {kProxyBlockSignals, kProxyBind, kProxyUnblockSignals}) {
            for (const BoundObject& object : bound) {
                applyToMemoryProxy(*this, action, object, index);
            }
        }
    }
    if (isClosing()) {
        return;
    }
    for (const BoundObject& object : bound) {
        applyToMemoryProxy(*this, kProxyRefresh, object, index);
    }
}

void TMemAPIBasic::newUndoAction()
{
    if (m_editorEventFilter != nullptr) {
        m_editorEventFilter->newUndoAction();
    }
}

namespace {

// Only these events of a bound widget concern the filter; every other one (paints above all) passes
// at once.
bool isFilteredEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::ContextMenu:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

// An event posted to a bound control from another thread comes here before the control: its
// hand-over is taken first (nothing outside a ThreadSanitizer build).
bool TMemAPIBasic::eventFilter(QObject* watched, QEvent* event)
{
    acceptHandOver(event);
    if (!isFilteredEvent(event->type()) || isClosing() || !isGuiThread()) {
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
