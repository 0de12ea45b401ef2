/*
 * Holds library entries loaded from disk as one table of items per library kind, with one table
 * current at a time. Library files are read and written as chunk containers. The rows from
 * library_kinds.inc give each kind its data type, first entry number, item count and extension
 * letter. Every change to an item pushes an ExternalUndoObject of its old state first, then emits
 * dataChanged. read decodes into scratch and changes the table only when every indexed block
 * arrived. The undo stack is bounded by kUndoDepth, can be grouped into macros, and is cleared
 * whenever another kind is selected.
 */
#include "windows/library_setup/operators/library_disk_data.h"

#include "windows/library_setup/operators/external_undo_object.h"
#include "windows/library_setup/operators/undo_macro.h"
#include "windows/library_setup/operators/undo_object.h"

#include "memory/base/memory_helpers.h"
#include "memory/libraries/library_base.h"
#include "memory/records/vek_data_decoder.h"
#include "memory/records/vek_data_encoder.h"
#include "memory/records/vek_rec_hdr.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace {

// One row per library kind: its container data type, the entry number of item 0, how many items it
// has, and the letter of its file extension.
struct KindRow {
    int kind;
    int dataType;
    int firstEntry;
    int entries;
    char letter;
};

constexpr KindRow kKindRows[] = {
#include "library_kinds.inc"
};

// A linear search, with null for an unknown kind. The callers below turn that into 0 or an empty
// string.
const KindRow* rowOfKind(int kind)
{
    for (const KindRow& row : kKindRows) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

constexpr int kAutomixKind = 11;
// A record's title, version word and attribute byte come before anything else.
constexpr int kMinRecordLength = 20;
constexpr std::array<char, 8> kAutomixTag = {'A', 'm', 'x', 'F', 'i', 'l', 'e', ' '};
constexpr int kAutomixTagOffset = 4;

// The checks an entry of a kind passes before it counts as valid data: an automix blob starts with
// a whole header carrying the automix tag; every other entry is a record (or a compressed scene file)
// of even length that ends with the record checksum over the bytes before it.
bool entryPassesChecks(int kind, const uint8_t* data, uint32_t size)
{
    if (kind == kAutomixKind) {
        return size >= uint32_t(LibraryEntryData::kAutomixHeaderSize)
            && std::memcmp(data + kAutomixTagOffset, kAutomixTag.data(), kAutomixTag.size()) == 0;
    }
    // An odd length, or one under the minimum, fails before the checksum is checked.
    if (size < uint32_t(kMinRecordLength) || size % 2 != 0) {
        return false;
    }
    return CLibraryBase::isRecordValid(std::span<const uint8_t>(data, size));
}

// The largest library file read. The automix library, the largest, holds at most the console's
// automix memory (about 7 MiB); every other entry is a record of a few kilobytes.
constexpr qint64 kMaxLibraryFileBytes = qint64(32) << 20;

// A chunk container starts with its file record (8 bytes of file header, a version this reader
// knows) and the head of its index record.
bool isFilePrologue(const uint8_t* at)
{
    // Reads as far as offset 16, so at reaches at least 17 bytes.
    return at[0] == VekFormat::kFileRecord && MemoryHelpers::readBE32(at + 4) == VekFormat::kHeaderSize
        && MemoryHelpers::readBE16(at + 8) <= VekFormat::kFileVersion && at[16] == VekFormat::kIndexRecord;
}

LibraryEntryData::ELayout layoutOfKind(int kind)
{
    return kind == kAutomixKind ? LibraryEntryData::kAutomixLayout : LibraryEntryData::kRecordLayout;
}

} // namespace

LibraryDiskData::LibraryDiskData(const std::vector<std::pair<int, int>>& kindsAndCounts)
{
    for (const auto& [kind, count] : kindsAndCounts) {
        KindTable table;
        table.kind = kind;
        // A negative count gives an empty table. Every item gets its kind's layout.
        table.items.assign(size_t(std::max(count, 0)), LibraryEntryData(layoutOfKind(kind)));
        m_tables.push_back(std::move(table));
    }
}

LibraryDiskData::LibraryDiskData()
    : LibraryDiskData(standardKinds())
{
}

LibraryDiskData::~LibraryDiskData()
{
    // Drops the undo records, which are built with a pointer to this object, while it is still
    // whole.
    clearUndo();
}

std::vector<std::pair<int, int>> LibraryDiskData::standardKinds()
{
    std::vector<std::pair<int, int>> kinds;
    for (const KindRow& row : kKindRows) {
        kinds.emplace_back(row.kind, row.entries);
    }
    return kinds;
}

int LibraryDiskData::dataTypeOfKind(int kind)
{
    const KindRow* row = rowOfKind(kind);
    return row != nullptr ? row->dataType : 0;
}

int LibraryDiskData::firstEntryNumberOfKind(int kind)
{
    const KindRow* row = rowOfKind(kind);
    return row != nullptr ? row->firstEntry : 0;
}

QString LibraryDiskData::fileExtensionOfKind(int kind)
{
    const KindRow* row = rowOfKind(kind);
    // A kind with the letter X gets the extension ".Q7X". An unknown kind gets an empty string.
    return row != nullptr ? QStringLiteral(".Q7") + QLatin1Char(row->letter) : QString();
}

// ---- Tables -------------------------------------------------------------------------------------------

void LibraryDiskData::selectKind(int kind)
{
    // Undo is cleared even for an unknown kind. m_current then stays as it was.
    clearUndo();
    for (size_t i = 0; i < m_tables.size(); ++i) {
        if (m_tables[i].kind == kind) {
            m_current = i;
            return;
        }
    }
}

int LibraryDiskData::currentKind() const
{
    const KindTable* table = current();
    return table != nullptr ? table->kind : -1;
}

int LibraryDiskData::itemCount() const
{
    const KindTable* table = current();
    return table != nullptr ? static_cast<int>(table->items.size()) : 0;
}

void LibraryDiskData::eraseCurrentKind()
{
    KindTable* table = current();
    if (table == nullptr) {
        return;
    }
    for (LibraryEntryData& item : table->items) {
        // Only items that hold data are emptied.
        if (item.hasData()) {
            item.setEmpty();
        }
    }
}

LibraryEntryData* LibraryDiskData::itemAt(int index)
{
    KindTable* table = current();
    // Answers null for a missing table and for any index outside it, so the callers below check
    // only for null.
    if (table == nullptr || index < 0 || size_t(index) >= table->items.size()) {
        return nullptr;
    }
    return &table->items[size_t(index)];
}

const LibraryEntryData* LibraryDiskData::itemAt(int index) const
{
    const KindTable* table = current();
    if (table == nullptr || index < 0 || size_t(index) >= table->items.size()) {
        return nullptr;
    }
    return &table->items[size_t(index)];
}

const LibraryEntryData* LibraryDiskData::item(int index) const
{
    return itemAt(index);
}

void LibraryDiskData::recordUndoOf(int index)
{
    // index must be valid here, because itemAt's result is dereferenced directly.
    pushUndo(new ExternalUndoObject(this, index, *itemAt(index)));
}

void LibraryDiskData::setEntry(int index, const uint8_t* data, int length)
{
    LibraryEntryData* target = itemAt(index);
    if (target == nullptr) {
        return;
    }
    // The undo copy is taken before the data changes.
    recordUndoOf(index);
    target->setData(data, length);
    Q_EMIT dataChanged(index);
}

void LibraryDiskData::restoreEntry(int index, const LibraryEntryData& saved)
{
    LibraryEntryData* target = itemAt(index);
    if (target == nullptr) {
        return;
    }
    recordUndoOf(index);
    *target = saved;
    Q_EMIT dataChanged(index);
}

uint8_t* LibraryDiskData::entryForWrite(int index)
{
    LibraryEntryData* target = itemAt(index);
    // An empty item gets no pointer, so no undo record is pushed and no signal is sent.
    if (target == nullptr || !target->hasData()) {
        return nullptr;
    }
    // The caller writes through the returned pointer after this returns. Undo and dataChanged
    // therefore come before the actual change.
    recordUndoOf(index);
    Q_EMIT dataChanged(index);
    return target->data();
}

const uint8_t* LibraryDiskData::entryData(int index) const
{
    const LibraryEntryData* target = itemAt(index);
    return target != nullptr ? target->data() : nullptr;
}

int LibraryDiskData::entrySize(int index) const
{
    const LibraryEntryData* target = itemAt(index);
    return target != nullptr ? target->length() : 0;
}

bool LibraryDiskData::hasEntryData(int index) const
{
    const LibraryEntryData* target = itemAt(index);
    return target != nullptr && target->hasData();
}

bool LibraryDiskData::isEntryValid(int index) const
{
    const LibraryEntryData* target = itemAt(index);
    return target != nullptr && target->hasData() && target->isValid();
}

void LibraryDiskData::setFileName(const QString& name)
{
    if (KindTable* table = current()) {
        table->fileName = name;
    }
}

QString LibraryDiskData::fileName() const
{
    const KindTable* table = current();
    return table != nullptr ? table->fileName : QString();
}

QString LibraryDiskData::displayName() const
{
    const QString name = fileName();
    if (name.isEmpty()) {
        return QStringLiteral("No File");
    }
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

int LibraryDiskData::firstEntryNumber() const
{
    return firstEntryNumberOfKind(currentKind());
}

// ---- Library files ------------------------------------------------------------------------------------

int LibraryDiskData::write(QDataStream& stream)
{
    m_lastError.clear();
    const KindTable* table = current();
    const int dataType = dataTypeOfKind(currentKind());
    CVekDataEncoder encoder;
    // A kind with no data type, or an encoder that will not start, has no library files.
    if (table == nullptr || dataType == 0 || !encoder.begin(0, dataType)) {
        m_lastError = QStringLiteral("This library has no library files.");
        return kFileNoKind;
    }
    const int first = firstEntryNumber();
    for (size_t i = 0; i < table->items.size(); ++i) {
        const LibraryEntryData& item = table->items[i];
        if (!item.hasData()) {
            continue;
        }
        // A block the container refuses would be missing from the file: nothing is written then.
        if (encoder.addBlock(dataType, first + int(i), item.data(), uint32_t(item.length())) == 0) {
            m_lastError = QStringLiteral("Entry %1 cannot be written to a library file.").arg(first + int(i));
            return kFileWriteFailed;
        }
    }
    uint32_t size = 0;
    const uint8_t* bytes = encoder.finish(size);
    if (bytes == nullptr || stream.writeRawData(reinterpret_cast<const char*>(bytes), int(size)) != int(size)
        || stream.status() != QDataStream::Ok) {
        m_lastError = QStringLiteral("The library file could not be written.");
        return kFileWriteFailed;
    }
    return kFileOk;
}

int LibraryDiskData::read(QDataStream& stream)
{
    m_lastError.clear();
    KindTable* table = current();
    const int dataType = dataTypeOfKind(currentKind());
    if (table == nullptr || dataType == 0) {
        m_lastError = QStringLiteral("This library has no library files.");
        return kFileNoKind;
    }
    QIODevice* device = stream.device();
    const qint64 size = device != nullptr ? device->size() : 0;
    // A missing or empty device reads as success, and the table is left unchanged.
    if (size <= 0) {
        return kFileOk;
    }
    // The prologue first, so that a file of anything else is refused before the rest is read.
    QByteArray bytes(qsizetype(VekFormat::kFilePrologueSize), Qt::Uninitialized);
    if (size < VekFormat::kFilePrologueSize
        || stream.readRawData(bytes.data(), VekFormat::kFilePrologueSize) != VekFormat::kFilePrologueSize
        || !isFilePrologue(reinterpret_cast<const uint8_t*>(bytes.constData()))) {
        m_lastError = QStringLiteral("The file is not a library file.");
        return kFileNotLibrary;
    }
    // The size limit is checked only after the prologue, so a non-library file reports as such
    // first.
    if (size > kMaxLibraryFileBytes) {
        m_lastError = QStringLiteral("The file is too large for a library file.");
        return kFileNotLibrary;
    }
    bytes.resize(qsizetype(size));
    const int rest = int(size) - VekFormat::kFilePrologueSize;
    // A short read counts only the bytes actually read. A -1 from readRawData counts as none.
    const int got = VekFormat::kFilePrologueSize
        + std::max(0, stream.readRawData(bytes.data() + VekFormat::kFilePrologueSize, rest));
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    CVekDataDecoder decoder;
    if (!decoder.open(data, uint32_t(got), 0)) {
        m_lastError = QStringLiteral("The file is not a library file.");
        return kFileNotLibrary;
    }
    if (decoder.dataType() != dataType) {
        m_lastError = QStringLiteral("The file is a library file of another kind.");
        return kFileWrongKind;
    }

    // Every block is taken into scratch first; a file whose blocks end before its index does
    // (cut short or damaged) changes nothing.
    std::map<int, LibraryEntryData> scratch;
    const int first = firstEntryNumber();
    int blocks = 0;
    int blockType = 0;
    int number = 0;
    uint32_t length = 0;
    while (const uint8_t* block = decoder.next(blockType, number, length)) {
        ++blocks;
        // A block of another type stops reading. Because it was counted, a file of 10 indexed
        // blocks that breaks at the 4th has blocks 4 < 10 and is refused.
        if (blockType != dataType) {
            break;
        }
        const int index = number - first;
        // Entry numbers outside this table are skipped but still counted as read.
        if (index < 0 || size_t(index) >= table->items.size()) {
            continue;
        }
        LibraryEntryData item(layoutOfKind(table->kind));
        item.setData(block, int(length));
        if (item.hasData()) {
            // Validity is judged only for items that hold data.
            item.setValid(entryPassesChecks(table->kind, block, length));
        }
        // If the same entry number appears twice, the later block wins.
        scratch[index] = std::move(item);
    }
    if (blocks < decoder.count()) {
        m_lastError = QStringLiteral("The library file is damaged or incomplete.");
        return kFileNotLibrary;
    }
    for (auto& [index, item] : scratch) {
        // Items the file does not mention keep their earlier contents.
        table->items[size_t(index)] = std::move(item);
    }
    return kFileOk;
}

// ---- Undo stack ---------------------------------------------------------------------------------------

void LibraryDiskData::pushUndo(undoObject* record)
{
    if (record == nullptr) {
        return;
    }
    // While a macro is open, records join it instead of the stack.
    if (m_openMacro) {
        m_openMacro->append(record);
        return;
    }
    // At kUndoDepth the oldest record is dropped to make room.
    if (m_undoStack.size() >= size_t(kUndoDepth)) {
        m_undoStack.pop_front();
    }
    m_undoStack.emplace_back(record);
}

// Groups opened inside an open group join it: the outer group is the one step.
void LibraryDiskData::beginUndoMacro()
{
    // The post-increment means only the outermost begin creates the macro.
    if (m_macroDepth++ == 0) {
        m_openMacro = std::make_unique<UndoMacro>(this);
    }
}

void LibraryDiskData::endUndoMacro()
{
    // An end without a begin is ignored. Inner ends only count down.
    if (m_macroDepth == 0 || --m_macroDepth > 0) {
        return;
    }
    std::unique_ptr<UndoMacro> macro = std::move(m_openMacro);
    // A macro for which restoresData() is false is freed instead of pushed.
    if (macro && macro->restoresData()) {
        pushUndo(macro.release());
    }
}

// The record is held while it runs: pushing its opposite may take it off a full stack.
void LibraryDiskData::undoLast()
{
    if (m_undoStack.empty()) {
        return;
    }
    const std::shared_ptr<undoObject> newest = m_undoStack.back();
    newest->execute();
}

void LibraryDiskData::clearUndo()
{
    // The open macro and its depth are reset too, so an end still pending afterwards is ignored.
    m_openMacro.reset();
    m_macroDepth = 0;
    m_undoStack.clear();
}
