#pragma once

#include <QList>
#include <QObject>

class QBuffer;

// What parameter undo needs of the memory API: its address conversion and its value access.
class IUndoValueAccess {
public:
    virtual ~IUndoValueAccess() = default;
    // Global element index of an area-local element (areas 1-5); -1 when there is none.
    virtual int elementIndex(int area, int areaElement) const = 0;
    virtual int getValue(int element, int parameter, int channel) const = 0;
    // A user's write: every mark, sent to the console. The result code is the memory's; a refused
    // write does not stop the other writes of a step.
    virtual int setValue(int element, int parameter, int channel, int value) = 0;
    // The selected channel was written by an undo step; the windows follow it.
    virtual void selectedChannelRestored() = 0;
};

// The undo and redo lists of parameter values. A snapshot is a byte buffer of ParamValueRecords:
// the values of the touched controls as they were before a change. Undo writes a snapshot back and
// keeps the values it replaced as a redo step; redo does the reverse. Each list holds at most
// kMaxSnapshots, newest last, and owns its buffers.
//
// Runs on the user-interface thread; each write takes the memory API's lock itself, so the lists
// need no lock of their own.
class TUndoHistory : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxSnapshots = 1024;

    explicit TUndoHistory(IUndoValueAccess& access, QObject* parent = nullptr);
    ~TUndoHistory() override;

    TUndoHistory(const TUndoHistory&) = delete;
    TUndoHistory& operator=(const TUndoHistory&) = delete;

    // Takes the snapshot into the undo list (toUndoList) or the redo list; the list owns it from
    // then on. flushRedo first discards every redo step (a new user change). A snapshot whose bytes
    // equal the newest undo step replaces that step and answers false; else true. A list past
    // kMaxSnapshots loses its oldest step. A null snapshot changes nothing and answers false.
    bool pushUndoSnapshot(QBuffer* snapshot, bool toUndoList, bool flushRedo, bool arg);

    // Undo (or redo) the newest step: the values it replaces become the opposite list's newest step,
    // then its values are written in order. Nothing with an empty list. A step that is not a whole
    // number of records writes nothing and is dropped.
    void applyUndoStep(bool undo);

    const QList<QBuffer*>& undoList() const { return m_undoList; }
    const QList<QBuffer*>& redoList() const { return m_redoList; }

    // Deletes both lists.
    void clear();

Q_SIGNALS:
    void undoStackChange(bool added, bool arg);
    void undoStackRebuild();
    void undoStackFlushRedo();

private:
    IUndoValueAccess& m_access;
    QList<QBuffer*> m_undoList;
    QList<QBuffer*> m_redoList;
};
