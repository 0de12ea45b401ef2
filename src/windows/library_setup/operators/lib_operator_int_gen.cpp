/*
 * Carries out the library list's entry operations against the console's parameter memory. Every
 * read or change of the library runs inside locked(). A change goes through changeEntry, which
 * takes the undo record first, then wakes the transmit task, pushes the record and repaints the
 * row. The entry operations call the virtual store… steps, so the scene and automix operators only
 * replace those steps. A single change is sent at once with sendOperation. Between beginOperation
 * and endOperation, the changed entry numbers are instead gathered in m_touched and synchronised
 * together on commit.
 */
#include "windows/library_setup/operators/lib_operator_int_gen.h"

#include "windows/library_setup/operators/internal_recall_undo_object.h"
#include "windows/library_setup/operators/internal_undo_object.h"
#include "windows/library_setup/operators/lib_protect_undo_object.h"
#include "windows/library_setup/operators/lib_title_undo_object.h"
#include "windows/library_setup/operators/library_operator_owner.h"

#include "link/memapi/mem_api.h"
#include "link/memapi/sync_selection.h"
#include "memory/base/mem_result.h"
#include "memory/libraries/library_base.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <span>
#include <string_view>

CLibOperatorIntGen::CLibOperatorIntGen(ILibraryOperatorOwner* owner, int libraryKind)
    : CLibOperatorBasic(owner, libraryKind)
{
}

CLibOperatorIntGen::~CLibOperatorIntGen() = default;

bool CLibOperatorIntGen::isOnline() const
{
    // False without a memory API, so callers can test it before any console call.
    return memoryAPI() != nullptr && memoryAPI()->isConsoleOnline();
}

void CLibOperatorIntGen::sendOperation(int channelKind, int index, int entry, int code)
{
    // A non-zero m_nesting means a multi-entry operation is open. Its entries reach the console as
    // one synchronisation from endOperation, so single messages are held back here.
    if (m_nesting == 0 && memoryAPI() != nullptr) {
        memoryAPI()->sendLibraryOperation(libraryKind(), channelKind, index, entry, code);
    }
}

void CLibOperatorIntGen::markTouched(int entry)
{
    // m_touched exists only from beginOperation to endOperation. Outside that span a touched entry
    // is not recorded.
    if (m_touched) {
        m_touched->insert(entry, true);
    }
}

void CLibOperatorIntGen::afterEffectRecall(uint32_t target)
{
    // Only the effect library opens an editor, at the index part of the target as targetIndex
    // gives it. Other kinds do nothing here.
    if (libraryKind() == kEffectKind && owner() != nullptr) {
        owner()->openEffectEditor(true, targetIndex(target));
    }
}

// A change of an entry may write the current data's status values (and, for the scene recalled
// last, its edit flag) with notify marks, also when it fails part-way: the transmit thread is woken
// to take them, whichever command made the change (a button, an undo, a drop).
int CLibOperatorIntGen::changeEntry(int entry, std::unique_ptr<undoObject> undo, const std::function<int()>& change)
{
    const int result = locked(change);
    if (TMemAPIBasic* api = memoryAPI()) {
        api->wakeExistingMemAPITask();
    }
    // The undo record was built before the change, so it holds the old state. On failure the
    // unique_ptr frees it at return, and the entry is not marked modified.
    if (result == kMemOk) {
        pushUndo(undo.release());
        notifyChanged(entry);
    }
    return result;
}

// ---- The entry store -----------------------------------------------------------------------------------

bool CLibOperatorIntGen::hasStore()
{
    return library() != nullptr;
}

bool CLibOperatorIntGen::storeHasData(int entry)
{
    // The store steps run under the lock and only after hasStore(), so library() is not null here.
    return library()->hasData(entry);
}

bool CLibOperatorIntGen::storeIsProtected(int entry)
{
    return library()->isProtected(entry);
}

int CLibOperatorIntGen::storeSetProtected(int entry, bool on)
{
    return library()->setProtected(entry, on, kAllMarks);
}

int CLibOperatorIntGen::storeClear(int entry, bool unprotectFirst)
{
    if (unprotectFirst) {
        // Unprotecting first lets the clear go through on a protected entry. The unprotect's own
        // result is ignored; the clear's result is what is returned.
        library()->setProtected(entry, false, kAllMarks);
    }
    return library()->clear(entry, kAllMarks);
}

int CLibOperatorIntGen::storeTitle(int entry, CLibraryBase::Title& out)
{
    return library()->title(entry, out);
}

int CLibOperatorIntGen::storeSetTitle(int entry, std::string_view text)
{
    return library()->setTitle(entry, text, kAllMarks);
}

int CLibOperatorIntGen::storeEntrySize(int)
{
    // Every entry of the library has the one record size, so the entry number is not used.
    return storeRecordSize();
}

int CLibOperatorIntGen::storeRecordSize()
{
    return int(library()->recordSize());
}

int CLibOperatorIntGen::storePackCurrent(uint32_t target, std::span<uint8_t> buffer, uint32_t& length)
{
    const int result = library()->packCurrent(targetKind(target), targetIndex(target), buffer);
    // On success length is the full record size, not a count reported by packCurrent. On failure
    // it is 0.
    length = result == kMemOk ? uint32_t(storeRecordSize()) : 0;
    return result;
}

int CLibOperatorIntGen::storeRecallImage(uint32_t target, int marks, std::span<const uint8_t> image, bool withUndo)
{
    return library()->recallFromData(targetKind(target), targetIndex(target), uint32_t(marks), image, withUndo);
}

std::unique_ptr<undoObject> CLibOperatorIntGen::recallUndoRecord(uint32_t target)
{
    return std::make_unique<InternalRecallUndoObject>(this, target);
}

void CLibOperatorIntGen::afterImageRecall(uint32_t target, bool withUndo)
{
    // killUndo is called before the effect editor opens and the console is synchronised.
    memoryAPI()->killUndo();
    afterEffectRecall(target);
    if (isOnline()) {
        // The recalled target is synchronised to the console only while online, and withUndo is
        // passed on.
        memoryAPI()->synchronizeLibraryEntry(true, libraryKind(), targetKind(target), targetIndex(target), withUndo);
    }
}

void CLibOperatorIntGen::afterTitleChange()
{
    memoryAPI()->wakeMemAPITask(-1, false);
}

// ---- Entries ------------------------------------------------------------------------------------------

int CLibOperatorIntGen::clearEntry(int entry, bool unprotectFirst)
{
    // Without a store, or with an empty entry, the clear counts as already done. It returns kMemOk
    // with no undo record, no repaint and no message.
    if (!hasStore() || !hasData(entry)) {
        return kMemOk;
    }
    const int result = changeEntry(entry, std::make_unique<InternalUndoObject>(this, entry),
                                   [&] { return storeClear(entry, unprotectFirst); });
    // Marked even when the clear fails, so a committed multi-entry operation still synchronises
    // that entry.
    markTouched(entry);
    if (result == kMemOk) {
        sendOperation(0, 0, entry, kCodeClear);
    }
    return result;
}

bool CLibOperatorIntGen::isProtected(int entry)
{
    // The && stops at an empty entry, so storeIsProtected is only asked about entries with data.
    // An empty entry reports unprotected.
    return hasStore() && locked([&] { return storeHasData(entry) && storeIsProtected(entry); });
}

int CLibOperatorIntGen::setProtected(int entry, bool on)
{
    if (!hasStore()) {
        return kMemOk;
    }
    // Unlike clearEntry, an empty entry is an error here, kMemErrNoData.
    if (!hasData(entry)) {
        return kMemErrNoData;
    }
    const int result = changeEntry(entry, std::make_unique<LibProtectUndoObject>(this, entry),
                                   [&] { return storeSetProtected(entry, on); });
    if (result == kMemOk) {
        sendOperation(0, 0, entry, kCodeProtect);
    }
    return result;
}

QString CLibOperatorIntGen::title(int entry)
{
    if (!hasStore()) {
        return noDataTitle();
    }
    CLibraryBase::Title text{};
    // If the title cannot be read, the no-data title is shown rather than whatever text holds.
    if (locked([&] { return storeTitle(entry, text); }) != kMemOk) {
        return noDataTitle();
    }
    return titleText(text.data(), text.size());
}

int CLibOperatorIntGen::setTitle(int entry, const QString& text)
{
    if (!hasStore()) {
        return kMemOk;
    }
    // The string_view in the lambda points into bytes, which lives until this function returns.
    // That is longer than changeEntry runs. Characters Latin-1 cannot hold are not kept as
    // written.
    const QByteArray bytes = text.toLatin1();
    const int result = changeEntry(entry, std::make_unique<LibTitleUndoObject>(this, entry), [&] {
        return storeSetTitle(entry, std::string_view(bytes.constData(), size_t(bytes.size())));
    });
    if (result == kMemOk) {
        afterTitleChange();
        sendOperation(0, 0, entry, kCodeTitle);
    }
    return result;
}

bool CLibOperatorIntGen::hasData(int entry)
{
    return hasStore() && locked([&] { return storeHasData(entry); });
}

bool CLibOperatorIntGen::isReadOnly(int entry)
{
    // Goes through library() directly instead of hasStore(), so the answer comes from the library
    // even in subclasses that replace the store.
    CLibraryBase* target = library();
    return target != nullptr && locked([&] { return target->isReadOnly(entry); });
}

int CLibOperatorIntGen::queryEntry(int& out, int entry, int element, int parameter, int channel)
{
    // out is zeroed first, so every early return leaves it defined.
    out = 0;
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemOk;
    }
    // hasData takes the lock on its own. The value read below then takes it a second time.
    if (!hasData(entry)) {
        return kMemErrNoData;
    }
    return locked([&] { return target->entryValue(entry, element, parameter, channel, out); });
}

int CLibOperatorIntGen::rowToEntry(int row)
{
    // Rows count from 0 and entries from 1: row 0 is entry 1, row 4 is entry 5.
    return row + 1;
}

int CLibOperatorIntGen::entryToRow(int entry)
{
    // Entries of 0 or below map to row 0, so entryToRow(0) and entryToRow(1) both give row 0.
    return entry > 0 ? entry - 1 : 0;
}

// ---- Recall, store and entry images -------------------------------------------------------------------

int CLibOperatorIntGen::recall(uint32_t target, int entry, int marks)
{
    CLibraryBase* lib = library();
    if (lib == nullptr) {
        return kMemOk;
    }
    // Built before the recall, so the record captures the target's state as it was before.
    auto undo = std::make_unique<InternalRecallUndoObject>(this, target);
    const int result =
        locked([&] { return lib->recall(targetKind(target), targetIndex(target), entry, uint32_t(marks)); });
    // On a refused recall the record is freed. Nothing is marked, pushed or sent.
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    // No library entry changes in a recall, so notifyChanged is not called. The document is marked
    // modified directly.
    memoryAPI()->markDocumentModified();
    memoryAPI()->killUndo();
    afterEffectRecall(target);
    // Sent with the target's kind and index, and held back inside a multi-entry operation.
    sendOperation(targetKind(target), targetIndex(target), entry, kCodeRecall);
    return kMemOk;
}

int CLibOperatorIntGen::store(uint32_t target, int entry)
{
    CLibraryBase* lib = library();
    if (lib == nullptr) {
        return kMemOk;
    }
    // The record is for the entry about to be overwritten by the target's data.
    auto undo = std::make_unique<InternalUndoObject>(this, entry);
    const int result = locked([&] { return lib->store(targetKind(target), targetIndex(target), entry, kAllMarks); });
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    sendOperation(targetKind(target), targetIndex(target), entry, kCodeStore);
    return kMemOk;
}

int CLibOperatorIntGen::readEntry(int entry, uint8_t* buffer, int size)
{
    // Uses api() rather than memoryAPI(). Without one, the result is kMemOk and buffer is left as
    // it was.
    TMemAPI* memoryApi = api();
    return memoryApi != nullptr ? memoryApi->readLibraryEntry(libraryKind(), entry, buffer, size) : kMemOk;
}

int CLibOperatorIntGen::writeEntry(int entry, const uint8_t* data, int size, bool ignoreProtection)
{
    TMemAPI* memoryApi = api();
    if (memoryApi == nullptr) {
        return kMemOk;
    }
    auto undo = std::make_unique<InternalUndoObject>(this, entry);
    // Touched before the write, so even a refused write is part of the committed synchronisation.
    markTouched(entry);
    // writeLibraryEntry is called on the memory API directly, not through locked(). No single
    // operation message is sent for it.
    const int result =
        memoryApi->writeLibraryEntry(libraryKind(), entry, data, size, kAllMarks, ignoreProtection, false);
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    notifyChanged(entry);
    return kMemOk;
}

int CLibOperatorIntGen::packCurrent(uint32_t target, uint8_t* buffer, int size, int& outSize)
{
    // Zeroed first so that every early return reports no bytes.
    outSize = 0;
    if (!hasStore()) {
        return kMemOk;
    }
    // A negative size would become a huge span length once turned into size_t, so it is refused as
    // kMemErrRange.
    if (buffer == nullptr || size < 0) {
        return kMemErrRange;
    }
    uint32_t length = 0;
    const int result =
        locked([&] { return storePackCurrent(target, std::span<uint8_t>(buffer, size_t(size)), length); });
    outSize = result == kMemOk ? int(length) : 0;
    return result;
}

int CLibOperatorIntGen::recallWithUndo(uint32_t target, const uint8_t* data, int size, int marks, bool withUndo)
{
    if (!hasStore()) {
        return kMemOk;
    }
    if (data == nullptr || size < 0) {
        return kMemErrRange;
    }
    // A subclass may answer null here. The recall then goes ahead with nothing pushed.
    std::unique_ptr<undoObject> undo = withUndo ? recallUndoRecord(target) : nullptr;
    const int result = locked(
        [&] { return storeRecallImage(target, marks, std::span<const uint8_t>(data, size_t(size)), withUndo); });
    if (result != kMemOk) {
        return result;
    }
    if (undo) {
        pushUndo(undo.release());
    }
    // Runs only after a successful recall.
    afterImageRecall(target, withUndo);
    return kMemOk;
}

int CLibOperatorIntGen::entrySize(int entry)
{
    return hasStore() ? locked([&] { return storeEntrySize(entry); }) : 0;
}

int CLibOperatorIntGen::recordSize()
{
    return hasStore() ? locked([&] { return storeRecordSize(); }) : 0;
}

// ---- Multi-entry operations ---------------------------------------------------------------------------

void CLibOperatorIntGen::beginOperation()
{
    // Each begin starts an empty touched set, replacing any set already open. m_nesting counts the
    // begins.
    m_touched = std::make_unique<QMap<int, bool>>();
    ++m_nesting;
}

// The synchronisation runs without the lock (the bulk transfer needs it, and its progress dialog
// must not run under it).
void CLibOperatorIntGen::endOperation(bool commit)
{
    // The count never goes below zero, even for an end without a begin.
    if (m_nesting > 0) {
        --m_nesting;
    }
    // The set is taken out of the member, so markTouched records nothing more until the next
    // begin.
    std::unique_ptr<QMap<int, bool>> touched = std::move(m_touched);
    // Nothing is synchronised on cancel, with nothing touched, or while offline. The set is freed
    // in each case.
    if (!commit || !touched || touched->isEmpty() || !isOnline()) {
        return;
    }
    // The selection maps the library's letter to the touched entries and is passed to synchronize.
    // Nothing here deletes it.
    auto* selection = new SyncSelection;
    (*selection)[memoryAPI()->libraryLetter(libraryKind())] = *touched;
    memoryAPI()->synchronize(true, selection);
}

int CLibOperatorIntGen::moveBlock(int from, int to, int count)
{
    // The protection check spans from the lower of from and to up to moveSpanEnd's end. For from 7
    // and to 3, it starts at entry 3.
    if (anyProtected(std::min(from, to), moveSpanEnd(from, to, count))) {
        return kMemErrProtected;
    }
    return CLibOperatorBasic::moveBlock(from, to, count);
}

int CLibOperatorIntGen::entryCount()
{
    CLibraryBase* lib = library();
    if (lib == nullptr) {
        return 0;
    }
    return locked([&] { return lib->entryCount(); });
}

void CLibOperatorIntGen::notifyChanged(int entry)
{
    // Marked first, so the document counts as modified before the base class reports the entry
    // changed.
    if (memoryAPI() != nullptr) {
        memoryAPI()->markDocumentModified();
    }
    CLibOperatorBasic::notifyChanged(entry);
}
