/*
 * Handles lists whose rows reach the console through an index table. Reading, replacing, swapping
 * and moving change only the table, through the subclass's table steps under the lock. Each change
 * pushes an InternalLibTableUndoObject built before it. The whole table is then sent with
 * sendLibraryBlock. Entry contents and titles are still handled by CLibOperatorIntGen.
 */
#include "windows/library_setup/operators/lib_operator_int_indexed.h"

#include "windows/library_setup/operators/internal_lib_table_undo_object.h"

#include "link/memapi/mem_api_basic.h"
#include "memory/base/mem_result.h"

#include <memory>

int CLibOperatorIntIndexed::indexTableSize()
{
    // 0 without a store tells callers there is no table to read.
    return hasStore() ? int(tableSize()) : 0;
}

void CLibOperatorIntIndexed::indexTable(uint8_t* buffer)
{
    if (!hasStore() || buffer == nullptr) {
        return;
    }
    // buffer must hold at least indexTableSize() bytes.
    locked([&] { readTable(buffer); });
}

void CLibOperatorIntIndexed::setIndexTable(const uint8_t* data)
{
    if (!hasStore() || data == nullptr) {
        return;
    }
    // The whole table is captured before it is replaced.
    auto undo = std::make_unique<InternalLibTableUndoObject>(this);
    if (locked([&] { return writeTable(data); }) != kMemOk) {
        return;
    }
    memoryAPI()->markDocumentModified();
    pushUndo(undo.release());
    // Inside a multi-entry operation the table is not sent here.
    if (operationNesting() == 0) {
        memoryAPI()->sendLibraryBlock(libraryKind());
    }
    // Every row may show another entry now: each is repainted, and the selection stays the user's.
    for (int entry = 1; entry < entryCount(); ++entry) {
        CLibOperatorBasic::notifyChanged(entry);
    }
}

int CLibOperatorIntIndexed::exchangeEntries(CLibOperatorBasic* source, int sourceEntry, int entry)
{
    // Only a swap within this list is a table swap. A swap with another list goes through the base
    // class's exchange.
    if (source != this) {
        return CLibOperatorIntGen::exchangeEntries(source, sourceEntry, entry);
    }
    if (!hasStore()) {
        return kMemOk;
    }
    auto undo = std::make_unique<InternalLibTableUndoObject>(this);
    const int result = locked([&] { return swapInTable(sourceEntry, entry); });
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    // Both rows repaint, and notifyChanged also marks the document modified.
    notifyChanged(sourceEntry);
    notifyChanged(entry);
    memoryAPI()->sendLibraryBlock(libraryKind());
    return kMemOk;
}

// Only the table changes, so protected entries move like every other.
int CLibOperatorIntIndexed::moveBlock(int from, int to, int count)
{
    if (!hasStore()) {
        return kMemOk;
    }
    auto undo = std::make_unique<InternalLibTableUndoObject>(this);
    const int result = locked([&] { return moveInTable(from, to, count); });
    if (result != kMemOk) {
        return result;
    }
    memoryAPI()->markDocumentModified();
    pushUndo(undo.release());
    memoryAPI()->sendLibraryBlock(libraryKind());
    return kMemOk;
}

void CLibOperatorIntIndexed::afterImageRecall(uint32_t, bool withUndo)
{
    if (isOnline()) {
        // Kind 0 and index 0 are passed whatever the target was, so the console's current data is
        // synchronised as a whole.
        memoryAPI()->synchronizeLibraryEntry(true, libraryKind(), 0, 0, withUndo);
    }
}
