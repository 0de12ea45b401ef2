#pragma once

#include "link/observers/mem_proxy_basic.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QBuffer;
class QEvent;
class QMouseEvent;
class TMemAPIBasic;
class TMemProxy;

// The memory API's filter on bound widgets: it makes the undo steps of the user's edits and turns
// Ctrl-clicks into resets, so that no control makes undo records itself.
//
// - A left press with Control on a control whose numDefaultKind is above 0 pushes a snapshot of the
//   control (when undoEnable), resets it to its nominal value (Shift held and numDefaultKind above 1)
//   or its default, and is consumed. Any other left press pushes a snapshot and goes on.
// - The first key press or wheel event on a control is delivered here between two snapshots; the
//   first is pushed (when undoEnable) only when the edit changed the value. Further key or wheel
//   events on the same control join that step until a pause of half the cursor flash time plus
//   1 ms. An event that changed nothing opens no step.
// - Controls without a valid address or with an empty named address, controls whose disabledUI is
//   set and status displays are left alone.
//
// User-interface thread.
class TEditorEventFilter : public QObject {
public:
    explicit TEditorEventFilter(TMemAPIBasic& api);

    // True when the event was consumed (or already delivered here).
    bool filter(QObject* watched, QEvent* event);

    // Forgets the control of the running key or wheel step: the next event starts a new step.
    void newUndoAction();

private:
    bool mousePress(TMemProxy& proxy, QMouseEvent& event);
    bool keyOrWheel(QObject& watched, TMemProxy& proxy, QEvent& event);
    static bool handles(const TMemProxy* proxy);

    TMemAPIBasic& m_api;
    QPointer<QObject> m_stepControl;
    QTimer m_stepTimer;
};

// A write-opened buffer holding the control's storeValue (one ParamValueRecord per bound value).
QBuffer* makeUndoSnapshot(TMemProxy* proxy, UInt32 extra);
