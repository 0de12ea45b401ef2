#include "windows/library_setup/operators/lib_operator_int_amx.h"

#include "windows/library_setup/operators/internal_lib_table_undo_object.h"
#include "windows/library_setup/operators/internal_undo_object.h"
#include "windows/library_setup/operators/lib_protect_undo_object.h"
#include "windows/library_setup/operators/lib_title_undo_object.h"

#include "link/memapi/mem_api.h"
#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"

#include <QByteArray>

#include <memory>
#include <string_view>

CLibOperatorIntAmx::CLibOperatorIntAmx(ILibraryOperatorOwner* owner)
    : CLibOperatorIntGen(owner, kAutomixKind)
{
}

CAutomixLibrary* CLibOperatorIntAmx::automix() const
{
    TMemAPI* memoryApi = api();
    return memoryApi != nullptr ? memoryApi->automixLibrary() : nullptr;
}

int CLibOperatorIntAmx::entryCount()
{
    CAutomixLibrary* store = automix();
    return store != nullptr ? store->slotCount() : 0;
}

int CLibOperatorIntAmx::packCurrent(uint32_t, uint8_t* buffer, int size, int& outSize)
{
    outSize = 0;
    CAutomixLibrary* store = automix();
    if (store == nullptr) {
        return kMemOk;
    }
    if (buffer == nullptr || size < 0) {
        return kMemErrRange;
    }
    uint32_t length = 0;
    Lock lock(memoryAPI());
    const int result = store->compressCurrent(buffer, uint32_t(size), length);
    outSize = result == kMemOk ? int(length) : 0;
    return result;
}

int CLibOperatorIntAmx::recallWithUndo(uint32_t, const uint8_t* data, int size, int, bool withUndo)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr) {
        return kMemOk;
    }
    if (data == nullptr || size < 0) {
        return kMemErrRange;
    }
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = store->writeCurrentCompressed(data, uint32_t(size), true, withUndo);
    }
    if (result != kMemOk) {
        return result;
    }
    if (isOnline()) {
        memoryAPI()->synchronizeLibraryEntry(true, kAutomixKind, 0, 0, withUndo);
    }
    return kMemOk;
}

int CLibOperatorIntAmx::recall(uint32_t, int entry, int)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr) {
        return kMemOk;
    }
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = store->recall(entry);
    }
    if (result != kMemOk) {
        return result;
    }
    memoryAPI()->markDocumentModified();
    sendOperation(0, 0, entry, kCodeRecall);
    return kMemOk;
}

int CLibOperatorIntAmx::store(uint32_t, int entry)
{
    if (automix() == nullptr || operationNesting() > 0) {
        return kMemOk;
    }
    pushUndo(new InternalUndoObject(this, entry));
    sendOperation(0, 0, entry, kCodeStore);
    return kMemOk;
}

int CLibOperatorIntAmx::clearEntry(int entry, bool unprotectFirst)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr || !hasData(entry)) {
        return kMemOk;
    }
    auto undo = std::make_unique<InternalUndoObject>(this, entry);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        if (unprotectFirst) {
            store->setProtected(entry, false);
        }
        result = store->clear(entry);
    }
    markTouched(entry);
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    notifyChanged(entry);
    sendOperation(0, 0, entry, kCodeClear);
    return kMemOk;
}

bool CLibOperatorIntAmx::isProtected(int entry)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr) {
        return false;
    }
    Lock lock(memoryAPI());
    return store->hasData(entry) && store->isProtected(entry);
}

int CLibOperatorIntAmx::setProtected(int entry, bool on)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr) {
        return kMemOk;
    }
    if (!hasData(entry)) {
        return kMemErrNoData;
    }
    auto undo = std::make_unique<LibProtectUndoObject>(this, entry);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = store->setProtected(entry, on);
    }
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    notifyChanged(entry);
    sendOperation(0, 0, entry, kCodeProtect);
    return kMemOk;
}

QString CLibOperatorIntAmx::title(int entry)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr) {
        return noDataTitle();
    }
    CAutomixLibrary::Title text{};
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = store->title(entry, text);
    }
    if (result != kMemOk) {
        return noDataTitle();
    }
    return QString::fromLatin1(text.data(), qsizetype(qstrnlen(text.data(), text.size() - 1)));
}

int CLibOperatorIntAmx::setTitle(int entry, const QString& text)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr) {
        return kMemOk;
    }
    if (!hasData(entry)) {
        return kMemErrNoData;
    }
    auto undo = std::make_unique<LibTitleUndoObject>(this, entry);
    const QByteArray bytes = text.toLatin1();
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = store->setTitle(entry, std::string_view(bytes.constData(), size_t(bytes.size())));
    }
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    notifyChanged(entry);
    sendOperation(0, 0, entry, kCodeTitle);
    return kMemOk;
}

bool CLibOperatorIntAmx::hasData(int entry)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr) {
        return false;
    }
    Lock lock(memoryAPI());
    return store->hasData(entry);
}

bool CLibOperatorIntAmx::isReadOnly(int)
{
    return false;
}

int CLibOperatorIntAmx::queryEntry(int& out, int, int, int, int)
{
    out = 0;
    return kMemErrNotReady;
}

int CLibOperatorIntAmx::entrySize(int entry)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr) {
        return 0;
    }
    Lock lock(memoryAPI());
    return int(store->blobSize(entry));
}

int CLibOperatorIntAmx::recordSize()
{
    CAutomixLibrary* store = automix();
    if (store == nullptr) {
        return 0;
    }
    Lock lock(memoryAPI());
    return int(store->currentSize());
}

int CLibOperatorIntAmx::indexTableSize()
{
    CAutomixLibrary* store = automix();
    return store != nullptr ? int(store->orderSize()) : 0;
}

void CLibOperatorIntAmx::indexTable(uint8_t* buffer)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr || buffer == nullptr) {
        return;
    }
    Lock lock(memoryAPI());
    store->readOrder(buffer);
}

void CLibOperatorIntAmx::setIndexTable(const uint8_t* data)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr || data == nullptr) {
        return;
    }
    auto undo = std::make_unique<InternalLibTableUndoObject>(this);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = store->writeOrder(data);
    }
    if (result != kMemOk) {
        return;
    }
    memoryAPI()->markDocumentModified();
    pushUndo(undo.release());
    if (operationNesting() == 0) {
        memoryAPI()->sendLibraryBlock(kAutomixKind);
    }
    Q_EMIT libraryMoved(0, entryCount() - 1);
}

int CLibOperatorIntAmx::exchangeEntries(CLibOperatorBasic* source, int sourceEntry, int entry)
{
    if (source != this) {
        return CLibOperatorIntGen::exchangeEntries(source, sourceEntry, entry);
    }
    CAutomixLibrary* store = automix();
    if (store == nullptr) {
        return kMemOk;
    }
    auto undo = std::make_unique<InternalLibTableUndoObject>(this);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = store->swapSlots(sourceEntry, entry, 1);
    }
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    notifyChanged(sourceEntry);
    notifyChanged(entry);
    memoryAPI()->sendLibraryBlock(kAutomixKind);
    return kMemOk;
}

int CLibOperatorIntAmx::moveBlock(int from, int to, int count)
{
    CAutomixLibrary* store = automix();
    if (store == nullptr) {
        return kMemOk;
    }
    auto undo = std::make_unique<InternalLibTableUndoObject>(this);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = store->moveSlots(from, to, count);
    }
    if (result != kMemOk) {
        return result;
    }
    memoryAPI()->markDocumentModified();
    pushUndo(undo.release());
    memoryAPI()->sendLibraryBlock(kAutomixKind);
    return kMemOk;
}
