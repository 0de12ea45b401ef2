/*
 * Turns a bound control's user edits into undo snapshots. Mouse presses are judged on the control
 * that proxyAt finds under the cursor, while key and wheel events are judged on the watched proxy
 * itself. m_stepControl names the control of the running key or wheel step. It is a QPointer, so
 * it goes null when that control is destroyed. The single-shot timer clears it after a pause.
 * Snapshots are QBuffers from makeUndoSnapshot, handed to the memory API's pushUndoSnapshot.
 */
#include "link/memapi/editor_event_filter.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/mem_proxy.h"

#include <QBuffer>
#include <QDataStream>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include <memory>

TEditorEventFilter::TEditorEventFilter(TMemAPIBasic& api)
    : QObject(&api)
    , m_api(api)
{
    // Single-shot, so each restart pushes the deadline out and the step ends only after a pause
    // with no event.
    m_stepTimer.setSingleShot(true);
    connect(&m_stepTimer, &QTimer::timeout, this, &TEditorEventFilter::newUndoAction);
}

void TEditorEventFilter::newUndoAction()
{
    // Clearing the pointer is enough, since keyOrWheel decides whether a step is running by
    // comparing against it.
    m_stepControl = nullptr;
}

bool TEditorEventFilter::handles(const TMemProxy* proxy)
{
    return proxy != nullptr && !proxy->disabledUI() && proxy->isValidAddress() && !proxy->namedAddress().isEmpty();
}

bool TEditorEventFilter::filter(QObject* watched, QEvent* event)
{
    // Status displays are recognised by class name through the meta-object, whether or not they
    // are proxies.
    if (watched == nullptr || event == nullptr || watched->inherits("StateDisplayWidget")) {
        return false;
    }
    auto* proxy = dynamic_cast<TMemProxy*>(watched);
    if (proxy == nullptr || proxy->disabledUI()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto& mouse = static_cast<QMouseEvent&>(*event);
        // The press may fall on a child control, so the proxy under the mouse is checked, not the
        // watched one; a null answer fails handles.
        TMemProxy* target = proxy->proxyAt(&mouse);
        return handles(target) && mousePress(*target, mouse);
    }
    case QEvent::KeyPress:
    case QEvent::Wheel:
        return handles(proxy) && keyOrWheel(*watched, *proxy, *event);
    default:
        return false;
    }
}

bool TEditorEventFilter::mousePress(TMemProxy& proxy, QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton) {
        return false;
    }
    // For example, with numDefaultKind 1, Ctrl+Shift still resets to the default, because the
    // nominal reset needs above 1.
    const bool reset = (event.modifiers() & Qt::ControlModifier) != 0 && proxy.numDefaultKind() > 0;
    if (proxy.undoEnable()) {
        // The snapshot is taken before any reset, so undoing restores the value the control had
        // before the click.
        m_api.pushUndoSnapshot(makeUndoSnapshot(&proxy, 0), true, true, false);
    }
    if (!reset) {
        return false;
    }
    if ((event.modifiers() & Qt::ShiftModifier) != 0 && proxy.numDefaultKind() > 1) {
        proxy.resetToNominal(0);
    } else {
        proxy.resetToDefault(0);
    }
    return true;
}

bool TEditorEventFilter::keyOrWheel(QObject& watched, TMemProxy& proxy, QEvent& event)
{
    // For example, a cursor flash time of 1000 ms gives a pause of 501 ms.
    const int pause = QGuiApplication::styleHints()->cursorFlashTime() / 2 + 1;
    // Inside the running step no snapshot is taken: the timer restarts and false lets the event
    // reach the control normally.
    if (m_stepControl == &watched) {
        m_stepTimer.start(pause);
        return false;
    }
    m_stepControl = &watched;
    // Owned here; it is deleted on return unless it is released to pushUndoSnapshot below.
    std::unique_ptr<QBuffer> before(makeUndoSnapshot(&proxy, 0));
    // Delivered here, past the filters, so that the value after the edit can be compared.
    const bool handled = watched.event(&event);
    const std::unique_ptr<QBuffer> after(makeUndoSnapshot(&proxy, 0));
    // The comparison is on the bytes storeValue wrote, before and after the control handled the
    // event.
    if (before->data() == after->data()) {
        // An event that changed nothing (a modifier key, a step against the end of the range) opens
        // no step, so that the edit that follows it is recorded.
        m_stepControl = nullptr;
    } else {
        if (proxy.undoEnable()) {
            m_api.pushUndoSnapshot(before.release(), true, true, false);
        }
        // The timer starts even when undoEnable is off, so later events still join this step
        // instead of opening new ones.
        m_stepTimer.start(pause);
    }
    // An event the control ignored goes on to its parent (the control ignores it again on the way).
    return handled && event.isAccepted();
}

QBuffer* makeUndoSnapshot(TMemProxy* proxy, UInt32 extra)
{
    // The caller owns the returned buffer; a null proxy gives an empty, open buffer.
    auto* buffer = new QBuffer;
    buffer->open(QIODevice::WriteOnly);
    if (proxy != nullptr) {
        QDataStream stream(buffer);
        // Qt_3_3 matches the encoding the editor's documents use for their values.
        stream.setVersion(QDataStream::Qt_3_3);
        proxy->storeValue(&stream, extra);
    }
    return buffer;
}
