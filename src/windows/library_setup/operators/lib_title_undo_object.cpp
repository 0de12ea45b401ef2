/*
 * Reads the entry's title when built, so it must be built before the change. execute writes that
 * title back through the operator's setTitle.
 */
#include "windows/library_setup/operators/lib_title_undo_object.h"

#include "windows/library_setup/operators/lib_operator_basic.h"

LibTitleUndoObject::LibTitleUndoObject(CLibOperatorBasic* libOperator, int entry)
    : undoObject(QStringLiteral("Title"))
    , m_operator(libOperator)
    , m_entry(entry)
    , m_title(libOperator->title(entry))
{
}

void LibTitleUndoObject::execute()
{
    m_operator->setTitle(m_entry, m_title);
}
