/*
 * Saves a console entry's bytes at construction. On execute it writes them back past protection,
 * or clears the entry and unprotects it when nothing was saved.
 */
#include "windows/library_setup/operators/internal_undo_object.h"

#include "windows/library_setup/operators/lib_operator_basic.h"

#include <vector>

InternalUndoObject::InternalUndoObject(CLibOperatorBasic* libOperator, int entry)
    : undoObject(QStringLiteral("Int_SetDataUndo"))
    , m_operator(libOperator)
    , m_entry(entry)
{
    // An entry without data, a non-positive size or a failed read all leave m_data empty. Execute
    // then clears the entry instead of writing it.
    const int size = libOperator->hasData(entry) ? libOperator->entrySize(entry) : 0;
    if (size <= 0) {
        return;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (libOperator->readEntry(entry, bytes.data(), size) == 0) {
        m_data.setData(bytes.data(), size);
    }
}

void InternalUndoObject::execute()
{
    if (m_data.hasData()) {
        m_operator->writeEntry(m_entry, m_data.data(), m_data.length(), CLibOperatorBasic::kIgnoreProtection);
    } else {
        m_operator->clearEntry(m_entry, CLibOperatorBasic::kUnprotectFirst);
    }
}
