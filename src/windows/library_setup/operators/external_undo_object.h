#pragma once

#include "windows/library_setup/operators/library_entry_data.h"
#include "windows/library_setup/operators/undo_object.h"

class LibraryDiskData;

// An item of the library document's current table before it was replaced or edited in place;
// executing puts the saved bytes (or an empty item) back through the document.
class ExternalUndoObject : public undoObject {
public:
    ExternalUndoObject(LibraryDiskData* owner, int index, const LibraryEntryData& item);

    void execute() override;

private:
    LibraryDiskData* m_owner;
    int m_index;
    LibraryEntryData m_item;
};
