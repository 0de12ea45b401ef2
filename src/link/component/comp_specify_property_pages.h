#pragma once

#include "link/component/comp_aggregate.h"
#include "platform/specify_property_pages.h"

// Names the editor's one property page to the host.
class CompISpecifyPropertyPages : public CompAggregate<ISpecifyPropertyPages, IID_ISpecifyPropertyPages> {
public:
    explicit CompISpecifyPropertyPages(CompIMPInitialise* outer);

    // One task-memory GUID, the page's class id; E_OUTOFMEMORY without an out record or when the
    // allocation fails.
    HRESULT GetPages(CAUUID* pages) override;
};
