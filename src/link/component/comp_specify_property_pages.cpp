/*
 * Answers the host's request for property pages with a single task-memory array that holds the
 * class id of the editor's one page. The array belongs to the caller once S_OK is returned.
 */
#include "link/component/comp_specify_property_pages.h"

#include "link/component/comp_aggregate_impl.h"
#include "link/component/comp_ids.h"
#include "platform/task_memory.h"

// The aggregate template is instantiated here for this interface, using the definitions from the
// included implementation header.
template class CompAggregate<ISpecifyPropertyPages, IID_ISpecifyPropertyPages>;

CompISpecifyPropertyPages::CompISpecifyPropertyPages(CompIMPInitialise* outer)
    : CompAggregate(outer, "CompISpecifyPropertyPages")
{
}

HRESULT CompISpecifyPropertyPages::GetPages(CAUUID* pages)
{
    if (!pages)
        return E_OUTOFMEMORY;
    auto* ids = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!ids) {
        pages->cElems = 0;
        pages->pElems = nullptr;
        return E_OUTOFMEMORY;
    }
    *ids = CLSID_CompIPropertyPage;
    pages->cElems = 1;
    pages->pElems = ids;
    return S_OK;
}
