/*
 * Keeps a copy of one document item and its index, and on execute hands both back to the owner's
 * restoreEntry.
 */
#include "windows/library_setup/operators/external_undo_object.h"

#include "windows/library_setup/operators/library_disk_data.h"

ExternalUndoObject::ExternalUndoObject(LibraryDiskData* owner, int index, const LibraryEntryData& item)
    : undoObject(QStringLiteral("Ext_setDataUndo"))
    , m_owner(owner)
    , m_index(index)
    , m_item(item)
{
}

void ExternalUndoObject::execute()
{
    m_owner->restoreEntry(m_index, m_item);
}
