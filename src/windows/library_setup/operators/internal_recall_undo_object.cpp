#include "windows/library_setup/operators/internal_recall_undo_object.h"

#include "windows/library_setup/operators/lib_operator_basic.h"

#include "link/memapi/mem_api_basic.h"

InternalRecallUndoObject::InternalRecallUndoObject(CLibOperatorBasic* libOperator, uint32_t target)
    : undoObject(QStringLiteral("Recall"))
    , m_operator(libOperator)
    , m_target(target)
{
}

void InternalRecallUndoObject::execute()
{
    TMemAPIBasic* api = m_operator->memoryAPI();
    if (api == nullptr) {
        return;
    }
    // A recall that fails part-way may have written the current data already: what it wrote is
    // shown either way.
    m_operator->recall(m_target, 0, api->localMarks());
    api->wakeMemAPITask(-1, false);
}
