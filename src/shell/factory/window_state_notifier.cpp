/*
 * Gives an editor window a child notifier that writes the window's shown, focused or hidden state
 * to its request address in the memory. install binds one per window, report turns the window's
 * events into a state, and setValue writes that state straight to the memory API. Both install and
 * report wrap their work in a block and unblock of window requests, so the factory refuses open
 * and close requests in between.
 */
#include "shell/factory/window_state_notifier.h"

#include "link/memapi/mem_api_basic.h"
#include "shell/factory/window_controller.h"

#include <QEvent>
#include <QWidget>

namespace {

const QString kNotifierName = QStringLiteral("Ostrl Notifier Object");

// The state an event reports; -1 for events that report nothing.
int stateOf(QEvent::Type type)
{
    switch (type) {
    case QEvent::FocusIn:
        return 2;
    case QEvent::FocusOut:
    case QEvent::Show:
        return 1;
    case QEvent::Hide:
        return 0;
    default:
        return -1;
    }
}

} // namespace

TWindowStateNotifier::TWindowStateNotifier(QObject* parent)
    : CSimpleNotifier(parent)
{
    setObjectName(kNotifierName);
}

// A window that already carries one keeps it, so opening the same window again never installs a
// second notifier.
void TWindowStateNotifier::install(QWidget* window, TWindowController& controller, const QString& address)
{
    if (window->findChild<CSimpleNotifier*>(kNotifierName) != nullptr)
        return;
    auto* notifier = new TWindowStateNotifier(window);
    notifier->setNamedAddress(address);
    controller.blockWindowRequests();
    bindNotifier(&controller.memoryAPI(), notifier, 0);
    controller.unblockWindowRequests();
}

void TWindowStateNotifier::report(TWindowController& controller, QObject* watched, QEvent* event)
{
    const int state = stateOf(event->type());
    if (state < 0)
        return;
    auto* notifier = watched->findChild<CSimpleNotifier*>(kNotifierName, Qt::FindDirectChildrenOnly);
    if (notifier == nullptr)
        return;
    TMemAPIBasic& api = controller.memoryAPI();
    controller.blockWindowRequests();
    api.lock();
    notifier->setValue(state);
    api.unlock();
    controller.unblockWindowRequests();
}

// The memory keeps an unchanged value as it is and tells no one.
void TWindowStateNotifier::setValue(int value)
{
    // The cache is updated even when nothing is written. The write needs a memory API, an element
    // index of 0 or more and a reentrancy count of zero.
    setCachedValue(value);
    TMemAPIBasic* api = memoryAPI();
    const int element = elementIndex();
    if (api != nullptr && element >= 0 && reentrancy() == 0)
        api->setValue(element, parameter(), channel(), value, api->allMarks(), 0);
}
