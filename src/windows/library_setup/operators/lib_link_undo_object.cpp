/*
 * Reads the chosen patch link through the matching getter at construction, and on execute sets it
 * back through the matching setter. The base class reads 0 and refuses the set.
 */
#include "windows/library_setup/operators/lib_link_undo_object.h"

#include "windows/library_setup/operators/lib_operator_basic.h"

LibLinkUndoObject::LibLinkUndoObject(CLibOperatorBasic* libOperator, int entry, ELink which)
    : undoObject(QStringLiteral("PatchLink"))
    , m_operator(libOperator)
    , m_entry(entry)
    , m_which(which)
    , m_link(which == kInputLink ? libOperator->inputPatchLink(entry) : libOperator->outputPatchLink(entry))
{
}

void LibLinkUndoObject::execute()
{
    if (m_which == kInputLink) {
        m_operator->setInputPatchLink(m_entry, m_link);
    } else {
        m_operator->setOutputPatchLink(m_entry, m_link);
    }
}
