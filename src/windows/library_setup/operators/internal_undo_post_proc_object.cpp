/*
 * On execute, commits the operator's open operation, then pushes a fresh copy of itself so the
 * group being rebuilt carries it too.
 */
#include "windows/library_setup/operators/internal_undo_post_proc_object.h"

#include "windows/library_setup/operators/lib_operator_basic.h"

InternalUndoPostProcObject::InternalUndoPostProcObject(CLibOperatorBasic* libOperator)
    : undoObject(QStringLiteral("Int_SetDataPostProcess"))
    , m_operator(libOperator)
{
}

void InternalUndoPostProcObject::execute()
{
    m_operator->endOperation(CLibOperatorBasic::kCommit);
    m_operator->pushUndo(new InternalUndoPostProcObject(m_operator));
}
