/*
 * Captures the entry's protect flag when built, so it must be built before the change. execute
 * hands the flag back to the operator's setProtected, which in CLibOperatorIntGen pushes a record
 * of its own.
 */
#include "windows/library_setup/operators/lib_protect_undo_object.h"

#include "windows/library_setup/operators/lib_operator_basic.h"

LibProtectUndoObject::LibProtectUndoObject(CLibOperatorBasic* libOperator, int entry)
    : undoObject(QStringLiteral("Protect"))
    , m_operator(libOperator)
    , m_entry(entry)
    , m_protected(libOperator->isProtected(entry))
{
}

void LibProtectUndoObject::execute()
{
    m_operator->setProtected(m_entry, m_protected);
}
