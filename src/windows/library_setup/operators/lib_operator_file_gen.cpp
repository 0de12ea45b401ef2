/*
 * Implements the file side of a library list on top of the Library window's document: entries are
 * the document's byte images, read through entryBytes and changed only through the document's
 * setEntry. usableEntry gates reads, recalls and edits by checking for data, then the file's
 * validity flag, then checkImage. Edits run on a copy in editEntry, so a refused edit leaves the
 * item untouched. Titles and flags go through the overridable record hooks, which are reached only
 * after hasRecords answers true. Recall and store never touch the console themselves: they hand
 * images to, or take them from, the partner console operator.
 */
#include "windows/library_setup/operators/lib_operator_file_gen.h"

#include "windows/library_setup/operators/library_disk_data.h"
#include "windows/library_setup/operators/library_operator_owner.h"

#include "link/memapi/mem_api.h"
#include "memory/base/mem_result.h"
#include "memory/libraries/library_base.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

CLibOperatorFileGen::CLibOperatorFileGen(ILibraryOperatorOwner* owner, int libraryKind)
    : CLibOperatorBasic(owner, libraryKind)
{
}

// A view into the document's bytes, not a copy; no document and no data both give an empty span,
// which callers test with empty().
std::span<const uint8_t> CLibOperatorFileGen::entryBytes(int entry) const
{
    LibraryDiskData* document = undoHolder();
    if (document == nullptr || !document->hasEntryData(entry)) {
        return {};
    }
    return {document->entryData(entry), size_t(document->entrySize(entry))};
}

// The order of checks decides the answer: an empty entry is kMemErrNoData even when the file
// flagged it, and checkImage runs only on data the file already accepted.
int CLibOperatorFileGen::usableEntry(int entry)
{
    LibraryDiskData* document = undoHolder();
    if (document == nullptr || !document->hasEntryData(entry)) {
        return kMemErrNoData;
    }
    if (!document->isEntryValid(entry)) {
        return kMemErrBadData;
    }
    return checkImage(entryBytes(entry));
}

int CLibOperatorFileGen::checkImage(std::span<const uint8_t> bytes)
{
    CLibraryBase* records = library();
    // Scenes and automix blobs pass here unchecked, as does every kind when there is no console
    // library to judge them.
    if (records == nullptr || libraryKind() == kSceneKind || libraryKind() == kAutomixKind) {
        return kMemOk;
    }
    // The scratch buffer holds at least one full record and more when the image is longer; for
    // example, recordSize 512 and a 600-byte image give 600 bytes.
    std::vector<uint8_t> scratch(std::max<size_t>(records->recordSize(), bytes.size()));
    bool converted = false;
    return locked([&] { return records->validateRecord(bytes, scratch, 0, converted); });
}

int CLibOperatorFileGen::editEntry(int entry, const std::function<int(std::span<uint8_t>)>& edit)
{
    if (const int usable = usableEntry(entry); usable != kMemOk) {
        return usable;
    }
    const std::span<const uint8_t> bytes = entryBytes(entry);
    // The edit works on this copy; the document item is replaced only at setEntry below, after the
    // edit answered 0.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    const int result = edit(copy);
    if (result != kMemOk) {
        return result;
    }
    // setEntry is the single point where the document changes, so a failed usableEntry or edit
    // returns before any undo record exists.
    undoHolder()->setEntry(entry, copy.data(), int(copy.size()));
    notifyChanged(entry);
    return kMemOk;
}

// ---- Entries ------------------------------------------------------------------------------------------

int CLibOperatorFileGen::clearEntry(int entry, bool)
{
    // The unprotect flag is not consulted: the item is emptied by storing zero bytes, and only an
    // entry without data is refused.
    LibraryDiskData* document = undoHolder();
    if (document == nullptr || !document->hasEntryData(entry)) {
        return kMemErrNoData;
    }
    document->setEntry(entry, nullptr, 0);
    notifyChanged(entry);
    return kMemOk;
}

bool CLibOperatorFileGen::isProtected(int entry)
{
    const std::span<const uint8_t> bytes = entryBytes(entry);
    // hasRecords is tested first, so the record hook never runs without a library, and an empty
    // entry counts as unprotected.
    return hasRecords() && !bytes.empty() && recordProtected(bytes);
}

int CLibOperatorFileGen::setProtected(int entry, bool on)
{
    // Without a library or a document the change is skipped and still answers 0.
    if (!hasRecords() || undoHolder() == nullptr) {
        return kMemOk;
    }
    return editEntry(entry, [&](std::span<uint8_t> bytes) { return putRecordProtected(bytes, on); });
}

QString CLibOperatorFileGen::title(int entry)
{
    const std::span<const uint8_t> bytes = entryBytes(entry);
    CLibraryBase::Title text{};
    // Any failure, including an empty entry or a title the record functions refuse, shows the
    // no-data title.
    if (!hasRecords() || bytes.empty() || recordTitle(bytes, text) != kMemOk) {
        return noDataTitle();
    }
    return titleText(text.data(), text.size());
}

int CLibOperatorFileGen::setTitle(int entry, const QString& text)
{
    if (!hasRecords() || undoHolder() == nullptr) {
        return kMemOk;
    }
    // toLatin1 turns characters that Latin-1 cannot hold into '?' before the bytes reach the
    // record.
    const QByteArray latin = text.toLatin1();
    return editEntry(entry, [&](std::span<uint8_t> bytes) {
        return putRecordTitle(bytes, std::string_view(latin.constData(), size_t(latin.size())));
    });
}

// ---- Record functions ---------------------------------------------------------------------------------

bool CLibOperatorFileGen::hasRecords()
{
    return library() != nullptr;
}

bool CLibOperatorFileGen::recordProtected(std::span<const uint8_t> bytes)
{
    return library()->isRecordProtected(bytes);
}

int CLibOperatorFileGen::putRecordProtected(std::span<uint8_t> bytes, bool on)
{
    return library()->setRecordProtected(bytes, on);
}

int CLibOperatorFileGen::recordTitle(std::span<const uint8_t> bytes, CLibraryBase::Title& out)
{
    return library()->titleOfRecord(bytes, out);
}

int CLibOperatorFileGen::putRecordTitle(std::span<uint8_t> bytes, std::string_view text)
{
    // An image shorter than kAttributeOffset + 2 bytes is refused before putTitle writes into it.
    if (bytes.size() < size_t(CLibraryBase::kAttributeOffset + 2)) {
        return kMemErrSize;
    }
    library()->putTitle(bytes, text);
    return kMemOk;
}

bool CLibOperatorFileGen::hasData(int entry)
{
    LibraryDiskData* document = undoHolder();
    return document != nullptr && document->hasEntryData(entry);
}

bool CLibOperatorFileGen::isReadOnly(int)
{
    return false;
}

bool CLibOperatorFileGen::isDamaged(int entry)
{
    // Only an error other than no data counts as damage: kMemErrNoData answers false, while
    // kMemErrBadData from a failed file check answers true.
    const int usable = usableEntry(entry);
    return usable != kMemOk && usable != kMemErrNoData;
}

int CLibOperatorFileGen::queryEntry(int& out, int entry, int element, int parameter, int channel)
{
    // out is zeroed first, so every early return leaves 0 in it; without a library or a document
    // the query also answers 0.
    out = 0;
    CLibraryBase* records = library();
    if (records == nullptr || undoHolder() == nullptr) {
        return kMemOk;
    }
    if (const int usable = usableEntry(entry); usable != kMemOk) {
        return usable;
    }
    // The value is read by the console library's record reader under the memory API's lock.
    return locked([&] { return records->recordValue(element, parameter, channel, out, entryBytes(entry)); });
}

int CLibOperatorFileGen::rowToEntry(int row)
{
    // File rows and entries share one numbering, the document's item index, so both maps are the
    // identity.
    return row;
}

int CLibOperatorFileGen::entryToRow(int entry)
{
    return entry;
}

// ---- Recall and store through the partner ------------------------------------------------------------

int CLibOperatorFileGen::recall(uint32_t target, int entry, int marks)
{
    // A damaged or empty entry is refused before the partner sees any bytes.
    if (const int usable = usableEntry(entry); usable != kMemOk) {
        return usable;
    }
    CLibOperatorBasic* partner = partnerOperator();
    TMemAPIBasic* memoryApi = memoryAPI();
    // Without a partner list or a memory API nothing is recalled and the answer is still 0.
    if (partner == nullptr || memoryApi == nullptr) {
        return kMemOk;
    }
    const std::span<const uint8_t> bytes = entryBytes(entry);
    // The bits that memoryApi->transmitMark() answers are cleared from marks; for example, marks
    // 0x7 with a transmit mark of 0x4 becomes 0x3. The partner is asked to record undo.
    const int result = partner->recallWithUndo(target, bytes.data(), int(bytes.size()),
                                               marks & ~memoryApi->transmitMark(), true);
    if (result == kMemOk) {
        // Only a successful recall marks the document modified.
        memoryApi->markDocumentModified();
    }
    return result;
}

int CLibOperatorFileGen::store(uint32_t target, int entry)
{
    CLibOperatorBasic* partner = partnerOperator();
    LibraryDiskData* document = undoHolder();
    if (document == nullptr || partner == nullptr) {
        return kMemOk;
    }
    // The partner's recordSize sets the buffer size; 0 or less means the partner cannot pack,
    // which answers kMemErrNoData.
    const int size = partner->recordSize();
    if (size <= 0) {
        return kMemErrNoData;
    }
    // The buffer gets twice the record size; for example, recordSize 1000 gives 2000 bytes for
    // packCurrent to fill.
    std::vector<uint8_t> buffer(size_t(size) * 2);
    int length = 0;
    const int result = partner->packCurrent(target, buffer.data(), int(buffer.size()), length);
    // The entry is replaced only when packing succeeded and produced bytes, with the length
    // clamped to the buffer; the partner's result is returned in every case.
    if (result == kMemOk && length > 0) {
        document->setEntry(entry, buffer.data(), std::min(length, int(buffer.size())));
        notifyChanged(entry);
    }
    return result;
}

int CLibOperatorFileGen::readEntry(int entry, uint8_t* buffer, int size)
{
    if (const int usable = usableEntry(entry); usable != kMemOk) {
        return usable;
    }
    // This check comes after usableEntry, so an empty entry answers kMemErrNoData even with a null
    // buffer.
    if (buffer == nullptr || size < 0) {
        return kMemErrRange;
    }
    const std::span<const uint8_t> bytes = entryBytes(entry);
    // At most size bytes are copied; for example, a 300-byte entry read into a 256-byte buffer
    // yields its first 256 bytes and answers 0.
    std::memcpy(buffer, bytes.data(), std::min(bytes.size(), size_t(size)));
    return kMemOk;
}

int CLibOperatorFileGen::writeEntry(int entry, const uint8_t* data, int size, bool)
{
    // Protection is not looked at; without a document nothing is written and the answer is still
    // 0.
    if (LibraryDiskData* document = undoHolder()) {
        document->setEntry(entry, data, size);
        notifyChanged(entry);
    }
    return kMemOk;
}

int CLibOperatorFileGen::packCurrent(uint32_t, uint8_t*, int, int& outSize)
{
    // The file side holds no current console data, so packing and recalling images are refused
    // with kMemErrNotReady.
    outSize = 0;
    return kMemErrNotReady;
}

int CLibOperatorFileGen::recallWithUndo(uint32_t, const uint8_t*, int, int, bool)
{
    return kMemErrNotReady;
}

int CLibOperatorFileGen::entrySize(int entry)
{
    return int(entryBytes(entry).size());
}

int CLibOperatorFileGen::recordSize()
{
    // Through this 0, a file operator used as the partner of store leads that store to answer
    // kMemErrNoData.
    return 0;
}

// Nothing is sent to the console from the file side, so there are no messages to hold back or
// commit.
void CLibOperatorFileGen::beginOperation()
{
}

void CLibOperatorFileGen::endOperation(bool)
{
}

int CLibOperatorFileGen::entryCount()
{
    // The owning list's row count takes precedence over the document's item count; with neither,
    // the count is 0.
    if (owner() != nullptr) {
        return owner()->rowNumber();
    }
    return undoHolder() != nullptr ? undoHolder()->itemCount() : 0;
}
