/*
 * Keeps the owned undo and redo buffer lists and replays one step through the memory API's value
 * access. pushUndoSnapshot is the single way into both lists: it may empty redo, merges a
 * duplicate newest undo step, appends, trims to the cap and emits the change signals.
 * applyUndoStep pops a step and parses it, then captures the values it would overwrite into a new
 * buffer. It pushes that buffer to the opposite list and only then writes the step's values. clear
 * and the destructor delete every buffer still held.
 */
#include "link/texts/undo_history.h"

#include "link/texts/param_value_record.h"

#include <QBuffer>
#include <QDataStream>

#include <memory>
#include <utility>

namespace {

// The selected channel: kBackupKeySelect (global element 264), parameter kKeySelectSelCh.
constexpr int kBackupKeySelect = 264;
constexpr int kKeySelectSelCh = 24;

} // namespace

TUndoHistory::TUndoHistory(IUndoValueAccess& access, QObject* parent) : QObject(parent), m_access(access) {}

TUndoHistory::~TUndoHistory()
{
    clear();
}

void TUndoHistory::clear()
{
    // std::exchange empties each member before its buffers are deleted, so neither list ever holds
    // a deleted pointer.
    qDeleteAll(std::exchange(m_undoList, {}));
    qDeleteAll(std::exchange(m_redoList, {}));
}

bool TUndoHistory::pushUndoSnapshot(QBuffer* snapshot, bool toUndoList, bool flushRedo, bool arg)
{
    if (snapshot == nullptr) {
        return false;
    }
    bool result = true;
    if (flushRedo) {
        qDeleteAll(std::exchange(m_redoList, {}));
        emit undoStackFlushRedo();
    }
    QList<QBuffer*>& list = toUndoList ? m_undoList : m_redoList;
    // Only the undo list merges duplicates. With three undo steps whose newest has equal bytes,
    // the list still holds three afterwards, the newest being the new buffer.
    if (toUndoList && !list.isEmpty() && list.last()->data() == snapshot->data()) {
        delete list.takeLast();
        result = false;
    }
    list.append(snapshot);
    if (toUndoList) {
        emit undoStackChange(true, arg);
    }
    // Each push adds one step, so trimming one keeps the list at the cap.
    if (list.size() > kMaxSnapshots) {
        delete list.takeFirst();
        emit undoStackRebuild();
    }
    return result;
}

void TUndoHistory::applyUndoStep(bool undo)
{
    QList<QBuffer*>& list = undo ? m_undoList : m_redoList;
    if (list.isEmpty()) {
        return;
    }
    // The popped step is deleted on return; the parsed records are copies, so the buffer is not
    // needed after parsing.
    const std::unique_ptr<QBuffer> snapshot(list.takeLast());
    const std::optional<std::vector<ParamValueRecord>> records = ParamValueRecord::parseSnapshot(snapshot->data());
    if (!records) {
        emit undoStackRebuild();
        return;
    }

    // The inverse reads the current values before any write below, so it holds what the step is
    // about to replace. Writing first would record the step's own values instead.
    auto inverse = std::make_unique<QBuffer>();
    inverse->open(QIODevice::WriteOnly);
    {
        QDataStream stream(inverse.get());
        stream.setVersion(QDataStream::Qt_3_3);
        for (const ParamValueRecord& record : *records) {
            ParamValueRecord current = record;
            current.value = m_access.getValue(m_access.elementIndex(record.area, record.element), record.parameter,
                                              record.channel);
            current.write(&stream);
        }
    }
    inverse->close();
    // Undo sends the inverse to the redo list, which neither merges nor emits undoStackChange,
    // hence the signal below. Redo sends it to the undo list, which emits undoStackChange(true,
    // true).
    pushUndoSnapshot(inverse.release(), !undo, false, true);
    if (undo) {
        emit undoStackChange(false, false);
    }

    for (const ParamValueRecord& record : *records) {
        const int element = m_access.elementIndex(record.area, record.element);
        m_access.setValue(element, record.parameter, record.channel, record.value);
        if (element == kBackupKeySelect && record.parameter == kKeySelectSelCh) {
            m_access.selectedChannelRestored();
        }
    }
}
