/*
 * Maps the indexed console operator's store hooks and slot-order table onto the automix store, so
 * entries are the store's slots and the list order is its slot order. A recall runs in the store
 * under the memory API's lock and then sends a recall message. A store only pushes its undo record
 * and sends a store message, leaving the packing to the console. Packing and recalling images use
 * the store's compressed form of the current automix.
 */
#include "windows/library_setup/operators/lib_operator_int_amx.h"

#include "windows/library_setup/operators/internal_undo_object.h"

#include "link/memapi/mem_api.h"
#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"

#include <type_traits>

// Lets Title buffers from the automix store be passed wherever library titles are expected.
static_assert(std::is_same_v<CAutomixLibrary::Title, CLibraryBase::Title>,
              "automix titles are read like library titles");

CLibOperatorIntAmx::CLibOperatorIntAmx(ILibraryOperatorOwner* owner)
    : CLibOperatorIntIndexed(owner, kAutomixKind)
{
}

int CLibOperatorIntAmx::entryCount()
{
    CAutomixLibrary* store = automix();
    return store != nullptr ? store->slotCount() : 0;
}

int CLibOperatorIntAmx::recall(uint32_t, int entry, int)
{
    // Without an automix store the recall answers 0 and does nothing; target and marks play no
    // part.
    if (!hasStore()) {
        return kMemOk;
    }
    const int result = locked([&] { return automix()->recall(entry); });
    if (result != kMemOk) {
        return result;
    }
    // The modification mark and the recall message follow only a recall the store accepted.
    memoryAPI()->markDocumentModified();
    sendOperation(0, 0, entry, kCodeRecall);
    return kMemOk;
}

int CLibOperatorIntAmx::store(uint32_t, int entry)
{
    // While a multi-entry operation is open the store is skipped entirely: no undo record, no
    // message, and the answer is 0.
    if (!hasStore() || operationNesting() > 0) {
        return kMemOk;
    }
    // The undo record is handed over before the store message goes out.
    pushUndo(new InternalUndoObject(this, entry));
    sendOperation(0, 0, entry, kCodeStore);
    return kMemOk;
}

bool CLibOperatorIntAmx::isReadOnly(int)
{
    return false;
}

int CLibOperatorIntAmx::queryEntry(int& out, int, int, int, int)
{
    // Stored automix values cannot be queried: out is 0 and the answer is kMemErrNotReady.
    out = 0;
    return kMemErrNotReady;
}

// ---- The automix store ------------------------------------------------------------------------------

bool CLibOperatorIntAmx::hasStore()
{
    return automix() != nullptr;
}

bool CLibOperatorIntAmx::storeHasData(int entry)
{
    return automix()->hasData(entry);
}

bool CLibOperatorIntAmx::storeIsProtected(int entry)
{
    return automix()->isProtected(entry);
}

int CLibOperatorIntAmx::storeSetProtected(int entry, bool on)
{
    return automix()->setProtected(entry, on);
}

int CLibOperatorIntAmx::storeClear(int entry, bool unprotectFirst)
{
    // The result of unprotecting is not checked; the caller sees only the result of the clear.
    if (unprotectFirst) {
        automix()->setProtected(entry, false);
    }
    return automix()->clear(entry);
}

int CLibOperatorIntAmx::storeTitle(int entry, CLibraryBase::Title& out)
{
    return automix()->title(entry, out);
}

int CLibOperatorIntAmx::storeSetTitle(int entry, std::string_view text)
{
    // An empty slot is refused here, before the store's title writer runs.
    if (!automix()->hasData(entry)) {
        return kMemErrNoData;
    }
    return automix()->setTitle(entry, text);
}

int CLibOperatorIntAmx::storeEntrySize(int entry)
{
    return int(automix()->blobSize(entry));
}

int CLibOperatorIntAmx::storeRecordSize()
{
    return int(automix()->currentSize());
}

int CLibOperatorIntAmx::storePackCurrent(uint32_t, std::span<uint8_t> buffer, uint32_t& length)
{
    return automix()->compressCurrent(buffer.data(), uint32_t(buffer.size()), length);
}

int CLibOperatorIntAmx::storeRecallImage(uint32_t, int, std::span<const uint8_t> image, bool withUndo)
{
    // The image goes to the store's current automix in its compressed form, with withUndo passed
    // through as given.
    return automix()->writeCurrentCompressed(image.data(), uint32_t(image.size()), true, withUndo);
}

std::unique_ptr<undoObject> CLibOperatorIntAmx::recallUndoRecord(uint32_t)
{
    return nullptr;
}

void CLibOperatorIntAmx::afterTitleChange()
{
}

// ---- The slot order ---------------------------------------------------------------------------------

uint32_t CLibOperatorIntAmx::tableSize()
{
    return automix()->orderSize();
}

void CLibOperatorIntAmx::readTable(uint8_t* buffer)
{
    automix()->readOrder(buffer);
}

int CLibOperatorIntAmx::writeTable(const uint8_t* data)
{
    return automix()->writeOrder(data);
}

int CLibOperatorIntAmx::swapInTable(int a, int b)
{
    // A swap exchanges a single slot on each side, the count fixed at 1.
    return automix()->swapSlots(a, b, 1);
}

int CLibOperatorIntAmx::moveInTable(int from, int to, int count)
{
    return automix()->moveSlots(from, to, count);
}
