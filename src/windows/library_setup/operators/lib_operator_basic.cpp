/*
 * Provides the behaviour all library operators share, built on their per-entry virtuals. This
 * covers range, read-only and protection checks, and swaps, pastes, one-to-many copies and block
 * moves that read every affected entry into memory images before writing any back. Multi-entry
 * writes sit between beginOperation and endOperation. When an undo holder is set, swaps, pastes
 * and moves are also wrapped in an undo macro bracketed by pre- and post-process records, so the
 * restores replay as one operation. Results are kMemOk or a kMemErr code, and changes are
 * announced in row numbers through entryToRow.
 */
#include "windows/library_setup/operators/lib_operator_basic.h"

#include "windows/library_setup/operators/internal_undo_post_proc_object.h"
#include "windows/library_setup/operators/internal_undo_pre_proc_object.h"
#include "windows/library_setup/operators/lib_operator_file_gen.h"
#include "windows/library_setup/operators/library_disk_data.h"
#include "windows/library_setup/operators/library_operator_owner.h"
#include "windows/library_setup/operators/undo_object.h"

#include "link/memapi/mem_api.h"
#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace {

// "00kBackupKeySelect": the selected channel and the GEQ window's unit.
constexpr int kBackupKeySelect = 264;
constexpr int kKeySelectGEQUnit = 6;
constexpr int kKeySelectSelCh = 24;

// Mixer channels as the selection numbers them: the first of each channel kind.
constexpr int kFirstBus = 96;
constexpr int kFirstAUX = 104;
constexpr int kFirstMatrix = 116;
constexpr int kFirstStereo = 124;
// Each channel kind spans from its first number up to the next kind's first, for example AUX is
// 104 to 115. kChannelEnd closes the stereo range, so only 124 and 125 are stereo selections.
constexpr int kChannelEnd = 126;

// An entry image read from an operator, or nothing for an entry without data.
using EntryImage = std::optional<std::vector<uint8_t>>;

// out is cleared first, so a failed read and an entry without data both leave it empty. A missing
// entry counts as success, and writeImage later turns that empty image into a clear. A negative
// size gives an empty buffer but is still passed to readEntry.
int readImage(CLibOperatorBasic& from, int entry, EntryImage& out)
{
    out.reset();
    if (!from.hasData(entry)) {
        return kMemOk;
    }
    const int size = from.entrySize(entry);
    std::vector<uint8_t> bytes(size_t(std::max(size, 0)));
    const int result = from.readEntry(entry, bytes.data(), size);
    if (result == kMemOk) {
        out = std::move(bytes);
    }
    return result;
}

// Writes respect protection and clears keep it, unlike the undo records, which override
// protection. A protected destination therefore surfaces as the operator's error code.
int writeImage(CLibOperatorBasic& to, int entry, const EntryImage& image)
{
    if (image) {
        return to.writeEntry(entry, image->data(), int(image->size()), CLibOperatorBasic::kRespectProtection);
    }
    return to.clearEntry(entry, CLibOperatorBasic::kKeepProtection);
}

} // namespace

QString CLibOperatorBasic::noDataTitle()
{
    return QStringLiteral("[   No Data!   ]");
}

// Reads at most capacity - 1 Latin-1 characters and stops at the first NUL, so an unterminated
// fixed-size field stays in bounds. capacity must be at least 1, because 0 wraps the size_t to its
// maximum.
QString CLibOperatorBasic::titleText(const char* text, size_t capacity)
{
    return QString::fromLatin1(text, qsizetype(qstrnlen(text, capacity - 1)));
}

CLibOperatorBasic::CLibOperatorBasic(ILibraryOperatorOwner* owner, int libraryKind)
    : m_owner(owner)
    , m_kind(libraryKind)
{
}

CLibOperatorBasic::~CLibOperatorBasic() = default;

// Scoped lock on the memory API: it locks on construction and unlocks on destruction, and does
// nothing for a null API.
CLibOperatorBasic::Lock::Lock(TMemAPIBasic* api)
    : m_api(api)
{
    if (m_api != nullptr) {
        m_api->lock();
    }
}

CLibOperatorBasic::Lock::~Lock()
{
    if (m_api != nullptr) {
        m_api->unlock();
    }
}

// Null when m_api is not a TMemAPI, which makes library() and automix() return null as well.
TMemAPI* CLibOperatorBasic::api() const
{
    return qobject_cast<TMemAPI*>(m_api);
}

CLibraryBase* CLibOperatorBasic::library() const
{
    TMemAPI* memoryApi = api();
    if (memoryApi == nullptr || memoryApi->mixerMemory() == nullptr) {
        return nullptr;
    }
    const std::span<CLibraryBase* const> libraries = memoryApi->mixerMemory()->libraries();
    // m_kind indexes the mixer's library list. A negative or too-large kind gives null instead of
    // indexing past the span.
    return m_kind >= 0 && size_t(m_kind) < libraries.size() ? libraries[size_t(m_kind)] : nullptr;
}

CAutomixLibrary* CLibOperatorBasic::automix() const
{
    TMemAPI* memoryApi = api();
    return memoryApi != nullptr ? memoryApi->automixLibrary() : nullptr;
}

int CLibOperatorBasic::recallToCurrent(int entry, int marks)
{
    // The target comes from currentTarget(), so the library kind decides what is recalled into.
    return recall(currentTarget(), entry, marks);
}

int CLibOperatorBasic::storeFromCurrent(int entry)
{
    // Only a successful store emits libraryChanged for the entry's row.
    const int result = store(currentTarget(), entry);
    if (result == kMemOk) {
        notifyChanged(entry);
    }
    return result;
}

bool CLibOperatorBasic::isDamaged(int)
{
    return false;
}

// ---- What only some libraries have ---------------------------------------------------------------------

int CLibOperatorBasic::inputPatchLink(int)
{
    return 0;
}

int CLibOperatorBasic::setInputPatchLink(int, int)
{
    return kMemErrNotReady;
}

int CLibOperatorBasic::outputPatchLink(int)
{
    return 0;
}

int CLibOperatorBasic::setOutputPatchLink(int, int)
{
    return kMemErrNotReady;
}

// A zero size tells InternalLibTableUndoObject there is no table to save.
int CLibOperatorBasic::indexTableSize()
{
    return 0;
}

void CLibOperatorBasic::indexTable(uint8_t*)
{
}

void CLibOperatorBasic::setIndexTable(const uint8_t*)
{
}

// ---- Checks -------------------------------------------------------------------------------------------

bool CLibOperatorBasic::anyReadOnly(int a, int b)
{
    // The bounds may come in either order, and both ends are included: anyReadOnly(5, 3) checks 3,
    // 4 and 5.
    for (int entry = std::min(a, b); entry <= std::max(a, b); ++entry) {
        if (isReadOnly(entry)) {
            return true;
        }
    }
    return false;
}

bool CLibOperatorBasic::anyProtected(int a, int b)
{
    for (int entry = std::min(a, b); entry <= std::max(a, b); ++entry) {
        if (isProtected(entry)) {
            return true;
        }
    }
    return false;
}

int CLibOperatorBasic::checkPaste(const EntryList& entries, int first)
{
    // last is the final destination entry. For example, three entries at first 10 need
    // entryCount() > 12. An empty list gives last = first - 1 and passes whenever entryCount() >=
    // first.
    const int last = first + int(entries.size()) - 1;
    if (entryCount() <= last) {
        return kMemErrRange;
    }
    return checkRange(entries, first);
}

int CLibOperatorBasic::checkRange(const EntryList& entries, int first)
{
    const int last = first + int(entries.size()) - 1;
    // An empty list returns before the scans, which would otherwise check the two-entry span from
    // first - 1 to first.
    if (entries.isEmpty()) {
        return kMemOk;
    }
    // Read-only is tested before protection, so a range with both reports kMemErrReadOnly.
    if (anyReadOnly(first, last)) {
        return kMemErrReadOnly;
    }
    if (anyProtected(first, last)) {
        return kMemErrProtected;
    }
    return kMemOk;
}

void CLibOperatorBasic::clipToCount(EntryList& entries, int first)
{
    const int count = entryCount();
    // Shortens the list so its last destination falls below entryCount(). For example, a count of
    // 100, first 98 and five entries resizes the list to 2, and a first at or past the count
    // empties it.
    if (count <= first + int(entries.size()) - 1) {
        entries.resize(std::max(count - first, 0));
    }
}

int CLibOperatorBasic::checkMove(int from, int to, int count)
{
    // Only read-only status is tested, over the whole span from min(from, to) to moveSpanEnd.
    if (count <= 0) {
        return kMemErrRange;
    }
    return anyReadOnly(std::min(from, to), moveSpanEnd(from, to, count)) ? kMemErrReadOnly : kMemOk;
}

// Protection is tested before anything else: a swap inside one list writes both entries just as a
// swap between lists does, and a protected entry refusing the second write would leave the first
// entry's data lost and the other duplicated.
int CLibOperatorBasic::checkSwap(CLibOperatorBasic* source, int sourceEntry, int entry)
{
    if (source == nullptr) {
        return kMemErrRange;
    }
    if (source->isReadOnly(sourceEntry) || isReadOnly(entry)) {
        return kMemErrReadOnly;
    }
    if (source->isProtected(sourceEntry) || isProtected(entry)) {
        return kMemErrProtected;
    }
    // Within one list, or for any library but automix, the read-only and protection tests are
    // enough. Only an automix swap between a file list and the console needs a space check.
    if (source == this || m_kind != kAutomixKind) {
        return kMemOk;
    }
    // The file entry's data always lands in the console slot, whichever way the swap goes.
    CLibOperatorBasic* fileSide = nullptr;
    CLibOperatorBasic* consoleSide = nullptr;
    int fileEntry = 0;
    int consoleEntry = 0;
    // When neither side is a CLibOperatorFileGen, fileSide stays null and the swap passes.
    if (qobject_cast<CLibOperatorFileGen*>(source) != nullptr) {
        fileSide = source;
        fileEntry = sourceEntry;
        consoleSide = this;
        consoleEntry = entry;
    } else if (qobject_cast<CLibOperatorFileGen*>(this) != nullptr) {
        fileSide = this;
        fileEntry = entry;
        consoleSide = source;
        consoleEntry = sourceEntry;
    }
    if (fileSide == nullptr || consoleSide->memoryAPI() == nullptr) {
        return kMemOk;
    }
    const int needed = fileSide->entrySize(fileEntry);
    TMemAPIBasic* api = consoleSide->memoryAPI();
    // The free-space query runs under the API lock and is compared with the file entry's size. For
    // example, 2000 free against a 2400-byte entry gives kMemErrNoSpace, and a missing automix
    // library gives kMemOk.
    api->lock();
    CAutomixLibrary* automix = api->automixLibrary();
    const uint32_t free = automix != nullptr ? automix->freeSpaceFor(consoleEntry, true) : 0;
    api->unlock();
    return automix != nullptr && free < uint32_t(std::max(needed, 0)) ? kMemErrNoSpace : kMemOk;
}

// ---- Multi-entry operations ---------------------------------------------------------------------------

int CLibOperatorBasic::swapEntry(CLibOperatorBasic* source, int sourceEntry, int entry)
{
    if (source == nullptr) {
        return kMemErrRange;
    }
    if (const int check = checkSwap(source, sourceEntry, entry); check != kMemOk) {
        return check;
    }
    const int result = exchangeEntries(source, sourceEntry, entry);
    if (result == kMemOk) {
        // Only this operator's row is announced, with a count of 1.
        Q_EMIT libraryMoved(entryToRow(entry), 1);
    }
    return result;
}

// Both images are read before anything is written, so a failed read returns with neither entry
// changed. The source is written first; if that fails, the second write is skipped and both
// operations end with false. When source == this, other is null, so operations and undo records
// are opened once.
int CLibOperatorBasic::exchangeEntries(CLibOperatorBasic* source, int a, int b)
{
    EntryImage oldA;
    EntryImage oldB;
    if (const int read = readImage(*source, a, oldA); read != kMemOk) {
        return read;
    }
    if (const int read = readImage(*this, b, oldB); read != kMemOk) {
        return read;
    }
    CLibOperatorBasic* other = source == this ? nullptr : source;
    // The undo group opens before the operations and closes after them, so the pre and post
    // records bracket every entry record the writes produce.
    beginUndoGroup(other);
    beginOperation();
    if (other != nullptr) {
        other->beginOperation();
    }
    int result = writeImage(*source, a, oldB);
    if (result == kMemOk) {
        result = writeImage(*this, b, oldA);
    }
    endOperation(result == kMemOk);
    if (other != nullptr) {
        other->endOperation(result == kMemOk);
    }
    endUndoGroup(other);
    return result;
}

int CLibOperatorBasic::pasteEntries(CLibOperatorBasic* source, const EntryList& sourceEntries, int first)
{
    if (source == nullptr) {
        return kMemErrRange;
    }
    if (const int check = checkPaste(sourceEntries, first); check != kMemOk) {
        return check;
    }
    // Every source image is read before anything is written: a source that cannot be read (an
    // invalid file entry) stops the paste with nothing changed.
    std::vector<EntryImage> images(size_t(sourceEntries.size()));
    for (qsizetype i = 0; i < sourceEntries.size(); ++i) {
        if (const int read = readImage(*source, sourceEntries[i], images[size_t(i)]); read != kMemOk) {
            return read;
        }
    }
    beginUndoGroup(nullptr);
    beginOperation();
    int failure = kMemOk;
    // Every write is attempted even after one fails, and failure keeps the last error. The
    // operation is ended with true only when all writes succeeded.
    for (size_t i = 0; i < images.size(); ++i) {
        if (const int result = writeImage(*this, first + int(i), images[i]); result != kMemOk) {
            failure = result;
        }
    }
    endOperation(failure == kMemOk);
    endUndoGroup(nullptr);
    // libraryMoved is emitted whether or not the writes succeeded, covering all pasted rows.
    Q_EMIT libraryMoved(entryToRow(first), int(sourceEntries.size()));
    return failure;
}

int CLibOperatorBasic::copyEntryToMany(CLibOperatorBasic* source, int sourceEntry, const EntryList& entries)
{
    if (source == nullptr) {
        return kMemErrRange;
    }
    if (entries.isEmpty()) {
        return kMemOk;
    }
    // Only destinations that already hold data are checked for read-only and protection.
    for (const quint16 entry : entries) {
        if (!hasData(entry)) {
            continue;
        }
        if (isReadOnly(entry)) {
            return kMemErrReadOnly;
        }
        if (isProtected(entry)) {
            return kMemErrProtected;
        }
    }
    EntryImage image;
    if (const int read = readImage(*source, sourceEntry, image); read != kMemOk) {
        return read;
    }
    // This copy opens no undo group and emits no signal. A destination equal to the source entry
    // in the same list is skipped.
    beginOperation();
    int failure = kMemOk;
    for (const quint16 entry : entries) {
        if (source == this && entry == sourceEntry) {
            continue;
        }
        if (const int result = writeImage(*this, entry, image); result != kMemOk) {
            failure = result;
        }
    }
    endOperation(failure == kMemOk);
    return failure;
}

int CLibOperatorBasic::moveEntries(int from, int to, int count)
{
    if (const int check = checkMove(from, to, count); check != kMemOk) {
        return check;
    }
    const int result = moveBlock(from, to, count);
    if (result != kMemOk) {
        return result;
    }
    // For example, moving 2 entries from 2 to 7 lands the block at 5 and 6, so the row of entry 5
    // is announced.
    Q_EMIT libraryMoved(entryToRow(from < to ? to - count : to), count);
    for (int entry = std::min(from, to); entry <= moveSpanEnd(from, to, count); ++entry) {
        notifyChanged(entry);
    }
    return kMemOk;
}

int CLibOperatorBasic::moveBlock(int from, int to, int count)
{
    const int spanFirst = std::min(from, to);
    const int spanLast = moveSpanEnd(from, to, count);
    std::vector<EntryImage> saved(size_t(std::max(spanLast - spanFirst + 1, 0)));
    for (int entry = spanFirst; entry <= spanLast; ++entry) {
        if (const int read = readImage(*this, entry, saved[size_t(entry - spanFirst)]); read != kMemOk) {
            return read;
        }
    }
    // The order in which the saved images land: the block, then the entries that made room.
    std::vector<int> destinations;
    destinations.reserve(saved.size());
    if (from < to) {
        for (int i = 0; i < count; ++i) {
            destinations.push_back(to - count + i);
        }
        for (int i = count; i <= to - from - 1; ++i) {
            destinations.push_back(from + i - count);
        }
    } else {
        for (int i = 0; i < from - to; ++i) {
            destinations.push_back(to + count + i);
        }
        for (int i = 0; i < count; ++i) {
            destinations.push_back(to + i);
        }
    }
    beginUndoGroup(nullptr);
    beginOperation();
    int failure = kMemOk;
    // The loop stops at the shorter list. Writes continue after a failure, and unlike paste and
    // swap the operation is always committed.
    for (size_t i = 0; i < saved.size() && i < destinations.size(); ++i) {
        if (const int result = writeImage(*this, destinations[i], saved[i]); result != kMemOk) {
            failure = result;
        }
    }
    endOperation(kCommit);
    endUndoGroup(nullptr);
    return failure;
}

// ---- Undo grouping and notification -------------------------------------------------------------------

void CLibOperatorBasic::beginUndoGroup(CLibOperatorBasic* other)
{
    // Without an undo holder, no macro is opened and no records are made. With one, a pre record
    // is pushed for this operator and, when different, for the other, and endUndoGroup mirrors
    // this with post records before closing the macro.
    if (m_undoHolder == nullptr) {
        return;
    }
    m_undoHolder->beginUndoMacro();
    pushUndo(new InternalUndoPreProcObject(this));
    if (other != nullptr && other != this) {
        pushUndo(new InternalUndoPreProcObject(other));
    }
}

void CLibOperatorBasic::endUndoGroup(CLibOperatorBasic* other)
{
    if (m_undoHolder == nullptr) {
        return;
    }
    pushUndo(new InternalUndoPostProcObject(this));
    if (other != nullptr && other != this) {
        pushUndo(new InternalUndoPostProcObject(other));
    }
    m_undoHolder->endUndoMacro();
}

void CLibOperatorBasic::pushUndo(undoObject* record)
{
    // The record is owned from here on: either the holder takes it or it is deleted.
    if (m_undoHolder != nullptr) {
        m_undoHolder->pushUndo(record);
    } else {
        delete record;
    }
}

void CLibOperatorBasic::rowsToEntries(EntryList& rows)
{
    // Converts each row to its entry in place, truncating the entry to quint16.
    for (quint16& row : rows) {
        row = quint16(rowToEntry(row));
    }
}

uint32_t CLibOperatorBasic::currentTarget()
{
    if (m_api == nullptr) {
        return 0;
    }
    // Library kinds 1 to 4 map the selected channel to makeTarget(kind of channel 0 to 4, index
    // within that kind). For example, selection 100 gives makeTarget(1, 4), and any selection
    // outside 0 to 125 falls back to makeTarget(0, 0). Other library kinds, and a null API, give
    // 0.
    switch (m_kind) {
    case 1:
    case 2:
    case 3:
    case 4: {
        const int channel = m_api->getValue(kBackupKeySelect, kKeySelectSelCh, 0);
        if (channel >= 0 && channel < kFirstBus) {
            return makeTarget(0, channel);
        }
        if (channel >= kFirstBus && channel < kFirstAUX) {
            return makeTarget(1, channel - kFirstBus);
        }
        if (channel >= kFirstAUX && channel < kFirstMatrix) {
            return makeTarget(2, channel - kFirstAUX);
        }
        if (channel >= kFirstMatrix && channel < kFirstStereo) {
            return makeTarget(3, channel - kFirstMatrix);
        }
        if (channel >= kFirstStereo && channel < kChannelEnd) {
            return makeTarget(4, channel - kFirstStereo);
        }
        return makeTarget(0, 0);
    }
    case kGEQKind:
        return makeTarget(0, m_api->getValue(kBackupKeySelect, kKeySelectGEQUnit, 0));
    case kEffectKind:
        return makeTarget(0, m_api->currentEffectUnit());
    default:
        return 0;
    }
}

CLibOperatorBasic* CLibOperatorBasic::partnerOperator()
{
    // Defers to the owner, and gives null when there is none.
    return m_owner != nullptr ? m_owner->partnerOperator() : nullptr;
}

void CLibOperatorBasic::notifyChanged(int entry)
{
    // The signal carries the row, not the entry number.
    Q_EMIT libraryChanged(entryToRow(entry));
}
