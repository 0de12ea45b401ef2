/*
 * On execute, pushes a fresh copy of itself before opening an operation, so the rebuilt group
 * records it ahead of the restores.
 */
#include "windows/library_setup/operators/internal_undo_pre_proc_object.h"

#include "windows/library_setup/operators/lib_operator_basic.h"

InternalUndoPreProcObject::InternalUndoPreProcObject(CLibOperatorBasic* libOperator)
    : undoObject(QStringLiteral("Int_SetDataPreProcess"))
    , m_operator(libOperator)
{
}

void InternalUndoPreProcObject::execute()
{
    m_operator->pushUndo(new InternalUndoPreProcObject(m_operator));
    m_operator->beginOperation();
}
