/*
 * Snapshots the operator's whole index table at construction and writes it back on execute, but
 * only if the table is still the same size.
 */
#include "windows/library_setup/operators/internal_lib_table_undo_object.h"

#include "windows/library_setup/operators/lib_operator_basic.h"

#include <vector>

InternalLibTableUndoObject::InternalLibTableUndoObject(CLibOperatorBasic* libOperator)
    : undoObject(QStringLiteral("LibIndexTable"))
    , m_operator(libOperator)
{
    const int size = libOperator->indexTableSize();
    // A size of zero (the base-class default) leaves m_table empty, so execute does nothing.
    if (size > 0) {
        std::vector<uint8_t> table(static_cast<size_t>(size));
        libOperator->indexTable(table.data());
        m_table.setData(table.data(), size);
    }
}

void InternalLibTableUndoObject::execute()
{
    // setIndexTable takes no length, so the stored bytes are passed only when their length matches
    // the current table size.
    if (m_table.hasData() && m_table.length() == m_operator->indexTableSize()) {
        m_operator->setIndexTable(m_table.data());
    }
}
