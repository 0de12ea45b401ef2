#include "windows/library_setup/operators/lib_operator_int_gen.h"

#include "windows/library_setup/operators/internal_recall_undo_object.h"
#include "windows/library_setup/operators/internal_undo_object.h"
#include "windows/library_setup/operators/lib_protect_undo_object.h"
#include "windows/library_setup/operators/lib_title_undo_object.h"
#include "windows/library_setup/operators/library_operator_owner.h"

#include "link/memapi/mem_api.h"
#include "link/memapi/sync_selection.h"
#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"

#include <QByteArray>

#include <memory>
#include <span>
#include <string_view>

CLibOperatorIntGen::Lock::Lock(TMemAPIBasic* api)
    : m_api(api)
{
    if (m_api != nullptr) {
        m_api->lock();
    }
}

CLibOperatorIntGen::Lock::~Lock()
{
    if (m_api != nullptr) {
        m_api->unlock();
    }
}

CLibOperatorIntGen::CLibOperatorIntGen(ILibraryOperatorOwner* owner, int libraryKind)
    : CLibOperatorBasic(owner, libraryKind)
{
}

CLibOperatorIntGen::~CLibOperatorIntGen() = default;

TMemAPI* CLibOperatorIntGen::api() const
{
    return qobject_cast<TMemAPI*>(memoryAPI());
}

CLibraryBase* CLibOperatorIntGen::library() const
{
    TMemAPI* memoryApi = api();
    if (memoryApi == nullptr || memoryApi->mixerMemory() == nullptr) {
        return nullptr;
    }
    const std::span<CLibraryBase* const> libraries = memoryApi->mixerMemory()->libraries();
    const int kind = libraryKind();
    return kind >= 0 && size_t(kind) < libraries.size() ? libraries[size_t(kind)] : nullptr;
}

bool CLibOperatorIntGen::isOnline() const
{
    return memoryAPI() != nullptr && memoryAPI()->isConsoleOnline();
}

void CLibOperatorIntGen::sendOperation(int channelKind, int index, int entry, int code)
{
    if (m_nesting == 0 && memoryAPI() != nullptr) {
        memoryAPI()->sendLibraryOperation(libraryKind(), channelKind, index, entry, code);
    }
}

void CLibOperatorIntGen::markTouched(int entry)
{
    if (m_touched) {
        m_touched->insert(entry, true);
    }
}

void CLibOperatorIntGen::afterEffectRecall(uint32_t target)
{
    if (libraryKind() == kEffectKind && owner() != nullptr) {
        owner()->openEffectEditor(true, targetIndex(target));
    }
}

// ---- Entries ------------------------------------------------------------------------------------------

int CLibOperatorIntGen::clearEntry(int entry, bool unprotectFirst)
{
    CLibraryBase* target = library();
    if (target == nullptr || !hasData(entry)) {
        return kMemOk;
    }
    auto undo = std::make_unique<InternalUndoObject>(this, entry);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        if (unprotectFirst) {
            target->setProtected(entry, false, kAllMarks);
        }
        result = target->clear(entry, kAllMarks);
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

bool CLibOperatorIntGen::isProtected(int entry)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return false;
    }
    Lock lock(memoryAPI());
    return target->hasData(entry) && target->isProtected(entry);
}

int CLibOperatorIntGen::setProtected(int entry, bool on)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemOk;
    }
    if (!hasData(entry)) {
        return kMemErrNoData;
    }
    auto undo = std::make_unique<LibProtectUndoObject>(this, entry);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = target->setProtected(entry, on, kAllMarks);
    }
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    notifyChanged(entry);
    sendOperation(0, 0, entry, kCodeProtect);
    return kMemOk;
}

int CLibOperatorIntGen::inputPatchLink(int)
{
    return 0;
}

int CLibOperatorIntGen::setInputPatchLink(int, int)
{
    return kMemErrNotReady;
}

int CLibOperatorIntGen::outputPatchLink(int)
{
    return 0;
}

int CLibOperatorIntGen::setOutputPatchLink(int, int)
{
    return kMemErrNotReady;
}

QString CLibOperatorIntGen::title(int entry)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return noDataTitle();
    }
    CLibraryBase::Title text{};
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = target->title(entry, text);
    }
    if (result != kMemOk) {
        return noDataTitle();
    }
    return QString::fromLatin1(text.data(), qsizetype(qstrnlen(text.data(), text.size() - 1)));
}

int CLibOperatorIntGen::setTitle(int entry, const QString& text)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemOk;
    }
    auto undo = std::make_unique<LibTitleUndoObject>(this, entry);
    const QByteArray bytes = text.toLatin1();
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = target->setTitle(entry, std::string_view(bytes.constData(), size_t(bytes.size())), kAllMarks);
    }
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    notifyChanged(entry);
    memoryAPI()->wakeMemAPITask(-1, false);
    sendOperation(0, 0, entry, kCodeTitle);
    return kMemOk;
}

bool CLibOperatorIntGen::hasData(int entry)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return false;
    }
    Lock lock(memoryAPI());
    return target->hasData(entry);
}

bool CLibOperatorIntGen::isReadOnly(int entry)
{
    CLibraryBase* target = library();
    if (target == nullptr) {
        return false;
    }
    Lock lock(memoryAPI());
    return target->isReadOnly(entry);
}

int CLibOperatorIntGen::queryEntry(int& out, int entry, int element, int parameter, int channel)
{
    out = 0;
    CLibraryBase* target = library();
    if (target == nullptr) {
        return kMemOk;
    }
    if (!hasData(entry)) {
        return kMemErrNoData;
    }
    Lock lock(memoryAPI());
    return target->entryValue(entry, element, parameter, channel, out);
}

int CLibOperatorIntGen::rowToEntry(int row)
{
    return row + 1;
}

int CLibOperatorIntGen::entryToRow(int entry)
{
    return entry > 0 ? entry - 1 : 0;
}

// ---- Recall, store and entry images -------------------------------------------------------------------

int CLibOperatorIntGen::recall(uint32_t target, int entry, int marks)
{
    CLibraryBase* lib = library();
    if (lib == nullptr) {
        return kMemOk;
    }
    auto undo = std::make_unique<InternalRecallUndoObject>(this, target);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = lib->recall(targetKind(target), targetIndex(target), entry, uint32_t(marks));
    }
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    memoryAPI()->markDocumentModified();
    memoryAPI()->killUndo();
    afterEffectRecall(target);
    sendOperation(targetKind(target), targetIndex(target), entry, kCodeRecall);
    return kMemOk;
}

int CLibOperatorIntGen::store(uint32_t target, int entry)
{
    CLibraryBase* lib = library();
    if (lib == nullptr) {
        return kMemOk;
    }
    auto undo = std::make_unique<InternalUndoObject>(this, entry);
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = lib->store(targetKind(target), targetIndex(target), entry, kAllMarks);
    }
    if (result != kMemOk) {
        return result;
    }
    pushUndo(undo.release());
    sendOperation(targetKind(target), targetIndex(target), entry, kCodeStore);
    return kMemOk;
}

int CLibOperatorIntGen::readEntry(int entry, uint8_t* buffer, int size)
{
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
    markTouched(entry);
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
    outSize = 0;
    CLibraryBase* lib = library();
    if (lib == nullptr) {
        return kMemOk;
    }
    if (buffer == nullptr || size < 0) {
        return kMemErrRange;
    }
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = lib->packCurrent(targetKind(target), targetIndex(target), std::span<uint8_t>(buffer, size_t(size)));
    }
    if (result == kMemOk) {
        outSize = recordSize();
    }
    return result;
}

int CLibOperatorIntGen::recallWithUndo(uint32_t target, const uint8_t* data, int size, int marks, bool withUndo)
{
    CLibraryBase* lib = library();
    if (lib == nullptr) {
        return kMemOk;
    }
    if (data == nullptr || size < 0) {
        return kMemErrRange;
    }
    std::unique_ptr<InternalRecallUndoObject> undo;
    if (withUndo) {
        undo = std::make_unique<InternalRecallUndoObject>(this, target);
    }
    int result = kMemOk;
    {
        Lock lock(memoryAPI());
        result = lib->recallFromData(targetKind(target), targetIndex(target), uint32_t(marks),
                                     std::span<const uint8_t>(data, size_t(size)), withUndo);
    }
    if (result != kMemOk) {
        return result;
    }
    if (undo) {
        pushUndo(undo.release());
    }
    memoryAPI()->killUndo();
    afterEffectRecall(target);
    if (isOnline()) {
        memoryAPI()->synchronizeLibraryEntry(true, libraryKind(), targetKind(target), targetIndex(target), withUndo);
    }
    return kMemOk;
}

int CLibOperatorIntGen::entrySize(int)
{
    return recordSize();
}

int CLibOperatorIntGen::recordSize()
{
    CLibraryBase* lib = library();
    if (lib == nullptr) {
        return 0;
    }
    Lock lock(memoryAPI());
    return int(lib->recordSize());
}

// ---- Multi-entry operations ---------------------------------------------------------------------------

void CLibOperatorIntGen::beginOperation()
{
    m_touched = std::make_unique<QMap<int, bool>>();
    ++m_nesting;
}

// The synchronisation runs without the lock (the bulk transfer needs it, and its progress dialog
// must not run under it).
void CLibOperatorIntGen::endOperation(bool commit)
{
    if (m_nesting > 0) {
        --m_nesting;
    }
    std::unique_ptr<QMap<int, bool>> touched = std::move(m_touched);
    if (!commit || !touched || touched->isEmpty() || !isOnline()) {
        return;
    }
    auto* selection = new SyncSelection;
    (*selection)[memoryAPI()->libraryLetter(libraryKind())] = *touched;
    memoryAPI()->synchronize(true, selection);
}

int CLibOperatorIntGen::indexTableSize()
{
    return 0;
}

void CLibOperatorIntGen::indexTable(uint8_t*)
{
}

void CLibOperatorIntGen::setIndexTable(const uint8_t*)
{
}

int CLibOperatorIntGen::moveBlock(int from, int to, int count)
{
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
    Lock lock(memoryAPI());
    return lib->entryCount();
}

void CLibOperatorIntGen::notifyChanged(int entry)
{
    if (memoryAPI() != nullptr) {
        memoryAPI()->markDocumentModified();
    }
    CLibOperatorBasic::notifyChanged(entry);
}
