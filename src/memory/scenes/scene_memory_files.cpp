// The scene memory's file side: the block file store, the scene file form, space accounting, the
// directory and the bulk accessors.

#include "memory/scenes/scene_memory.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/compressor/block_compressor.h"
#include "memory/elements/mixer_memory.h"
#include "memory/scenes/mem_file.h"

#include <algorithm>

using namespace RecordLayouts;

namespace {

// The checksum word at the end of every compressed scene file; with the 20-byte head it makes a
// 22-byte frame around the compressor stream.
constexpr uint32_t kChecksumSize = 2;
// Title, version and attribute word before the stream, the checksum word after it.
constexpr uint32_t kFileFrame = CSceneMemory::kFileHeadSize + kChecksumSize;

// Rounds a byte count up to whole 512-byte blocks, because the file store hands out space by the
// block. For example, 14208 bytes become 28 blocks (14336), 1 byte becomes 512 and 0 stays 0. The
// 64-bit argument keeps bytes + 511 from wrapping, and the result is clamped to UINT32_MAX.
uint32_t roundToBlocks(uint64_t bytes)
{
    const uint64_t block = CSceneMemory::kBlockSize;
    return static_cast<uint32_t>(std::min<uint64_t>((bytes + block - 1) / block * block, UINT32_MAX));
}

} // namespace

// ---- Files --------------------------------------------------------------------------------------

int CSceneMemory::formatFiles(bool clear)
{
    // Without a file store nothing can be formatted.
    if (!m_files) {
        return kMemErrNotReady;
    }
    // 512-byte blocks, 1026 of them, and 201 files: undo, 100 scene files and 100 secondary
    // copies.
    return m_files->format(kBlockSize, kBlockCount, kFileCount, clear);
}

// The exact byte length of a file. Any failed query reads as 0, so a file that cannot be asked
// about counts as empty for fileEmpty.
uint32_t CSceneMemory::storedSize(int file) const
{
    uint32_t size = 0;
    if (!m_files || m_files->size(file, size, false) != kMemOk) {
        return 0;
    }
    return size;
}

// The same query with its last argument true, used wherever space is compared with the store's
// free bytes.
uint32_t CSceneMemory::roundedSize(int file) const
{
    uint32_t size = 0;
    if (!m_files || m_files->size(file, size, true) != kMemOk) {
        return 0;
    }
    return size;
}

// While secondary copies are in use, files 1-100 map to their copies (5 becomes 105). File 0, the
// undo scene, has no copy and always maps to itself.
int CSceneMemory::fileOfScene(int file) const
{
    return m_useSecondary && file > 0 ? file + kSecondaryOffset : file;
}

// Indexes 0-100 go through the directory. For 101-200, the directory entry of index - 100 is
// shifted by the offset, so index 150 gives directoryEntry(50) + 100. Out of range, or with no
// directory, the answer is -1.
int CSceneMemory::fileOfIndex(int index) const
{
    if (index < 0 || index > kLastIndex || m_directory == nullptr) {
        return -1;
    }
    return index <= kLastEntry ? directoryEntry(index) : directoryEntry(index - kSecondaryOffset) + kSecondaryOffset;
}

int CSceneMemory::readFile(int file, std::span<uint8_t> buffer, uint32_t& size)
{
    size = 0;
    if (!m_files) {
        return kMemErrNotReady;
    }
    // size is already 0, so every early return leaves it 0.
    if (const int error = m_files->open(file, CMemFile::kRead)) {
        return error;
    }
    uint32_t length = storedSize(file);
    int result = kMemOk;
    // A buffer too small for the whole file reads nothing at all rather than a partial file.
    if (length > buffer.size()) {
        result = kMemErrBufferSize;
    } else {
        result = m_files->read(file, length, buffer.data());
        size = result == kMemOk ? length : 0;
    }
    // The file is closed on every path after a successful open. A read error outranks a close
    // error in the result.
    const int closed = m_files->close(file);
    return result != kMemOk ? result : closed;
}

int CSceneMemory::readHead(int file, std::array<uint8_t, kFileHeadSize>& head)
{
    head.fill(0);
    if (!m_files) {
        return kMemErrNotReady;
    }
    // A file shorter than its 20-byte head counts as empty, and head stays zeroed.
    if (storedSize(file) < kFileHeadSize) {
        return kMemErrNotReady;
    }
    if (const int error = m_files->open(file, CMemFile::kRead)) {
        return error;
    }
    uint32_t count = kFileHeadSize;
    const int result = m_files->read(file, count, head.data());
    const int closed = m_files->close(file);
    return result != kMemOk ? result : closed;
}

int CSceneMemory::truncateFile(int file)
{
    if (!m_files) {
        return kMemErrNotReady;
    }
    if (const int error = m_files->open(file, CMemFile::kWrite)) {
        return error;
    }
    // An already empty file is opened and closed but not truncated.
    const int result = storedSize(file) == 0 ? kMemOk : m_files->truncate(file, 0);
    const int closed = m_files->close(file);
    return result != kMemOk ? result : closed;
}

int CSceneMemory::writeFile(int file, std::span<const uint8_t> data)
{
    if (!m_files) {
        return kMemErrNotReady;
    }
    if (const int error = m_files->open(file, CMemFile::kWrite)) {
        return error;
    }
    // The blocks the old content holds count as available, because that content is truncated
    // before the new data is written.
    const uint64_t current = roundedSize(file);
    // The undo file may use every free block; the others leave room for a full-size undo scene.
    const uint64_t available = file == 0 ? freeBytes() : reserveAdjustedFreeBytes();
    int result = kMemOk;
    // The new size in blocks must be strictly below available plus old. For example, an old
    // 3-block file (1536) with 1024 available takes 2000 bytes (2048 < 2560), but not 2560 bytes.
    if (roundToBlocks(data.size()) < available + current) {
        if (storedSize(file) != 0) {
            result = m_files->truncate(file, 0);
        }
        if (result == kMemOk) {
            uint32_t count = static_cast<uint32_t>(data.size());
            result = m_files->write(file, count, data.data());
        }
    } else {
        // On refusal nothing is truncated, so the old content survives.
        result = kMemFileErrNoSpace;
    }
    const int closed = m_files->close(file);
    return result != kMemOk ? result : closed;
}

int CSceneMemory::editFile(int file, const std::function<void(std::span<uint8_t>)>& edit)
{
    uint32_t size = 0;
    // The file is edited in place in m_fileBuffer, and writeFile then writes from that same
    // buffer.
    if (const int error = readFile(file, m_fileBuffer, size)) {
        return error;
    }
    // Anything shorter than the 22-byte frame cannot be a scene file.
    if (size < kFileFrame) {
        return kMemErrNotReady;
    }
    const std::span<uint8_t> stored(m_fileBuffer.data(), size);
    edit(stored);
    // The checksum is recomputed after the edit, so the edited file still passes isRecordValid.
    updateRecordChecksum(stored);
    return writeFile(file, stored);
}

// ---- The scene file form ----------------------------------------------------------------------

int CSceneMemory::compressRecord(std::span<const uint8_t> record, std::span<uint8_t> out) const
{
    // out must hold the largest file the scene memory accepts, whatever this record compresses to.
    if (record.size() < recordSize() || out.size() < maxFileSize()) {
        return kMemErrBufferSize;
    }
    // The head (title, version word and attribute word) is copied uncompressed, so titles and
    // links can be read without expanding.
    MemoryHelpers::copyBytes(record.data(), out.data(), kFileHeadSize);
    // The stream covers record bytes 20 to recordSize - 3, so 14186 bytes for a 14208-byte record.
    // The output window leaves room after it for the pad byte and the checksum word.
    const int64_t streamSize = compressBlock(record.subspan(kFileHeadSize, recordSize() - kFileFrame),
                                             out.subspan(kFileHeadSize, out.size() - kFileFrame - 1));
    // A negative compressor result is a result code and is passed on unchanged.
    if (streamSize < 0) {
        return static_cast<int>(streamSize);
    }
    uint32_t size = kFileHeadSize + static_cast<uint32_t>(streamSize);
    // The file length is kept even. For example, a 1001-byte stream gives 1021 bytes, padded to
    // 1022, and then 1024 with the checksum.
    if (size % 2 != 0) {
        out[size++] = 0;
    }
    size += kChecksumSize;
    // The checksum covers every byte of the file form before it, the pad byte included.
    updateRecordChecksum(out.first(size));
    return static_cast<int>(size);
}

// Validates a scene file and expands it into out (its version's size): the frame, the declared
// length against the version's record size, the checksum, then the stream. Nothing but out is
// written, and out only after every check of the frame passed.
int CSceneMemory::expandSceneFile(std::span<const uint8_t> file, std::span<uint8_t> out, int& version) const
{
    // version stays -1 until the head has been read.
    version = -1;
    // The smallest acceptable file holds the frame and the stream's 4-byte length field; odd
    // lengths never come out of compressRecord.
    if (file.size() < kFileFrame + BlockCompressor::kLengthFieldSize || file.size() % 2 != 0) {
        return kMemErrBadData;
    }
    // 64 bits: a length near 2^32 must not wrap around the test.
    const uint64_t length = MemoryHelpers::readBE32(file.data() + kFileHeadSize);
    // The declared length is bounded by the buffer size before the checksum is computed over the
    // file.
    if (length + kFileFrame > m_bufferSize) {
        return kMemErrRange;
    }
    if (!isRecordValid(file)) {
        return kMemErrBadData;
    }
    // The version word is read from the file's head.
    version = MemoryHelpers::readBE16(file.data() + kVersionOffset);
    const LayoutVersion* layout = layoutVersion(version);
    if (layout == nullptr) {
        return kMemErrNoLayout;
    }
    // Declared length plus frame must equal the version's record size exactly: 14186 + 22 = 14208
    // for the current layout.
    const uint64_t size = length + kFileFrame;
    if (size != layoutSize(layout->layout)) {
        return kMemErrRange;
    }
    if (out.size() < size) {
        return kMemErrBufferSize;
    }
    // The input runs from the length field up to the checksum word, with the pad byte inside. The
    // output window is exactly length bytes, so any other count is refused. An overflow is
    // reported as kMemErrRange and any other failure as kMemErrBadData.
    const int64_t expanded = expandBlock(file.subspan(kFileHeadSize, file.size() - kFileFrame),
                                         out.subspan(kFileHeadSize, static_cast<size_t>(length)));
    if (expanded != static_cast<int64_t>(length)) {
        return expanded == kMemErrBufferSize ? kMemErrRange : kMemErrBadData;
    }
    // The head is copied only after the stream has expanded in full.
    MemoryHelpers::copyBytes(file.data(), out.data(), kFileHeadSize);
    // The file leaves the record's own checksum word out; the decoded record gets it back.
    updateRecordChecksum(out.first(static_cast<size_t>(size)));
    return kMemOk;
}

int CSceneMemory::decodeStoredRecord(std::span<const uint8_t> file, std::span<uint8_t> out, bool& converted)
{
    converted = false;
    if (out.size() < recordSize()) {
        return kMemErrBufferSize;
    }
    int version = -1;
    // Expansion goes into m_decode, so a damaged file leaves out untouched.
    if (const int error = expandSceneFile(file, m_decode, version)) {
        return error;
    }
    if (version == currentVersion()) {
        MemoryHelpers::copyBytes(m_decode.data(), out.data(), recordSize());
        return kMemOk;
    }
    // The layout exists here, since expandSceneFile has already refused unknown versions.
    const uint32_t size = layoutSize(layoutVersion(version)->layout);
    // Zeroing gives every field that the conversion does not set a defined value of 0.
    MemoryHelpers::zeroBytes(m_scratch.data(), m_scratch.size());
    if (const int error = convertRecord(std::span<const uint8_t>(m_decode.data(), size), m_scratch, 0)) {
        return error;
    }
    // out may be m_scratch itself (copySceneFile passes it), in which case the copy is skipped.
    if (out.data() != m_scratch.data()) {
        MemoryHelpers::copyBytes(m_scratch.data(), out.data(), recordSize());
    }
    converted = true;
    return kMemOk;
}

int CSceneMemory::readStoredFile(int file, std::span<uint8_t> out, bool& converted)
{
    converted = false;
    if (file < 0 || file >= kFileCount) {
        return kMemErrRange;
    }
    // An empty file leaves out as it was and says so: a caller must never unpack what out held.
    if (fileEmpty(file)) {
        return kMemErrNotReady;
    }
    uint32_t size = 0;
    if (const int error = readFile(file, m_fileBuffer, size)) {
        return error;
    }
    // File 0 holds the plain record, so it must be exactly recordSize bytes and is copied without
    // expanding.
    if (file == 0) {
        if (size != recordSize()) {
            return kMemErrBadData;
        }
        if (out.size() < recordSize()) {
            return kMemErrBufferSize;
        }
        MemoryHelpers::copyBytes(m_fileBuffer.data(), out.data(), recordSize());
        return kMemOk;
    }
    // Files 1-200 hold the compressed form and are decoded, and converted when they are of an
    // older version.
    return decodeStoredRecord(std::span<const uint8_t>(m_fileBuffer.data(), size), out, converted);
}

int CSceneMemory::writeStoredFile(int file, std::span<const uint8_t> record)
{
    if (file < 0 || file >= kFileCount) {
        return kMemErrRange;
    }
    if (record.size() < recordSize()) {
        return kMemErrSize;
    }
    if (file == 0) {
        // The record is copied into m_fileBuffer first, so the caller's span is not changed when
        // the checksum is rewritten.
        const std::span<uint8_t> plain(m_fileBuffer.data(), recordSize());
        MemoryHelpers::copyBytes(record.data(), plain.data(), recordSize());
        updateRecordChecksum(plain);
        return writeFile(0, plain);
    }
    // The compressed form also lands in m_fileBuffer, and writeFile writes it from there.
    const int size = compressRecord(record, m_fileBuffer);
    if (size < 0) {
        return size;
    }
    return writeFile(file, std::span<const uint8_t>(m_fileBuffer.data(), static_cast<size_t>(size)));
}

int CSceneMemory::copySceneFile(int from, int to)
{
    if (from < 0 || from >= kFileCount || to < 0 || to >= kFileCount) {
        return kMemErrRange;
    }
    // An empty source leaves the target's content as it was and reports success.
    if (fileEmpty(from)) {
        return kMemOk;
    }
    // Between two compressed files the bytes are copied as they are, with no decode and no
    // conversion.
    if (from != 0 && to != 0) {
        uint32_t size = 0;
        if (const int error = readFile(from, m_fileBuffer, size)) {
            return error;
        }
        return writeFile(to, std::span<const uint8_t>(m_fileBuffer.data(), size));
    }
    // File 0 always holds the plain record.
    bool converted = false;
    // Whenever file 0 is involved, the record is decoded into m_scratch and re-encoded for the
    // target. An older-version source is converted on the way.
    if (const int error = readStoredFile(from, m_scratch, converted)) {
        return error;
    }
    return writeStoredFile(to, m_scratch);
}

// ---- Space --------------------------------------------------------------------------------------

uint32_t CSceneMemory::freeBytes() const
{
    return m_files ? m_files->freeBytes() : 0;
}

// Free bytes less a reserve for a full-size undo scene (the buffer size rounded to blocks). The
// blocks the undo file already holds count toward that reserve.
uint32_t CSceneMemory::reserveAdjustedFreeBytes() const
{
    if (!m_files || m_directory == nullptr) {
        return 0;
    }
    const int64_t reserve = roundToBlocks(m_bufferSize);
    const int64_t undo = roundedSize(directoryEntry(0));
    const int64_t free = freeBytes();
    // For example, with a 14336 reserve, an undo file of 14336 and 10240 free, the answer is
    // 10240. With the undo file empty, the answer is 0.
    return reserve - undo < free ? static_cast<uint32_t>(free + undo - reserve) : 0;
}

int CSceneMemory::freePercent() const
{
    if (!m_files || m_directory == nullptr) {
        return 0;
    }
    // The share counts against the whole store (525312 bytes) less the initial-data scene's blocks
    // and the undo reserve, since neither is ever available to user scenes.
    const int64_t usable = int64_t(kStoreBytes) - roundedSize(directoryEntry(kInitialEntry)) - roundToBlocks(m_bufferSize);
    if (usable <= 0) {
        return 0;
    }
    return static_cast<int>(int64_t(reserveAdjustedFreeBytes()) * 100 / usable);
}

int CSceneMemory::checkSpace(int entry, uint32_t size) const
{
    const uint64_t needed = roundToBlocks(size);
    const uint64_t free = reserveAdjustedFreeBytes();
    bool fits = false;
    // With copies on, a scene entry needs its size twice, once for the file and once for the copy.
    // The blocks both files hold now are credited.
    if (secondaryCopiesEnabled() && entry > 0) {
        if (entry <= kLastEntry) {
            const int file = directoryEntry(entry);
            fits = 2 * needed < uint64_t(roundedSize(file)) + roundedSize(file + kSecondaryOffset) + free;
        } else if (entry <= kLastIndex) {
            fits = needed < roundedSize(fileOfIndex(entry)) + free;
        }
    } else {
        // Entry 0, or any entry while copies are off, is checked against its own file only.
        if (entry < 0 || entry > kLastEntry) {
            return kMemErrRange;
        }
        fits = needed < roundedSize(directoryEntry(entry)) + free;
    }
    return fits ? kMemOk : kMemErrNoSpace;
}

// ---- Directory ----------------------------------------------------------------------------------

int CSceneMemory::directoryEntry(int entry) const
{
    // -1 for an entry beyond 0-100 or when there is no directory.
    if (m_directory == nullptr || entry < 0 || entry > kLastEntry) {
        return -1;
    }
    return MemoryHelpers::readBE16(m_directory + 2 * entry);
}

void CSceneMemory::setDirectoryEntry(int entry, int file)
{
    // The entry is not checked; callers pass 0-100.
    MemoryHelpers::writeBE16(m_directory + 2 * entry, static_cast<uint16_t>(file));
}

// Each entry gets the file of its own number, so entry e uses file e.
void CSceneMemory::resetDirectory()
{
    if (m_directory == nullptr) {
        return;
    }
    for (int entry = 0; entry <= kLastEntry; ++entry) {
        setDirectoryEntry(entry, entry);
    }
}

int CSceneMemory::readDirectory(std::span<uint8_t> out) const
{
    if (m_directory == nullptr) {
        return kMemErrNotReady;
    }
    if (out.size() < kDirectorySize) {
        return kMemErrBufferSize;
    }
    MemoryHelpers::copyBytes(m_directory, out.data(), kDirectorySize);
    return kMemOk;
}

int CSceneMemory::writeDirectory(std::span<const uint8_t> data)
{
    if (m_directory == nullptr) {
        return kMemErrNotReady;
    }
    if (data.size() != kDirectorySize) {
        return kMemErrSize;
    }
    // Every file once, and the undo and initial-data scenes where they are: anything else would
    // lose scenes or let two entries share one file.
    std::array<bool, kEntryCount> seen{};
    for (int entry = 0; entry <= kLastEntry; ++entry) {
        const int file = MemoryHelpers::readBE16(data.data() + 2 * entry);
        // The words are unsigned, so a file above 100 is the only out-of-range case. A second
        // sighting of a file means two entries would share it.
        if (file > kLastEntry || seen[static_cast<size_t>(file)] || (entry <= kInitialEntry && file != entry)) {
            return kMemErrBadData;
        }
        seen[static_cast<size_t>(file)] = true;
    }
    // The directory is changed only after every word has passed the first loop.
    for (int entry = 0; entry <= kLastEntry; ++entry) {
        const int file = MemoryHelpers::readBE16(data.data() + 2 * entry);
        if (file != directoryEntry(entry)) {
            setDirectoryEntry(entry, file);
            // The entry shows another scene: only its observers are told (not the callbacks that
            // every library event reaches).
            notifyCallback(MarkMasks::kObserver, kEventTitleOrUndo, entry, 0, MarkMasks::kObserver);
        }
    }
    // The paste buffer is emptied even when no entry changed.
    discardGlobalPaste();
    return kMemOk;
}

int CSceneMemory::checkMoveRange(int a, int b, int count, bool swap) const
{
    // A zero or negative count, equal positions or a negative position are refused.
    if (a == b || count <= 0 || a < 0 || b < 0) {
        return kMemErrRange;
    }
    const int ea = a + count - 1;
    const int eb = b + count - 1;
    if (swap) {
        // Two swapped ranges must not overlap, or a file would be swapped twice.
        if (ea > kLastEntry || eb > kLastEntry || (a <= eb && b <= ea)) {
            return kMemErrRange;
        }
    } else if (ea > kLastEntry || b > kLastEntry + 1 || (a < b && ea >= b)) {
        // b may be one past the last entry (a move to the end), never further.
        return kMemErrRange;
    }
    // Both positions are at least 0, so any range that starts at entry 0 or 1 touches a read-only
    // entry.
    const auto readOnly = [](int first, int last) { return first <= kInitialEntry && last >= 0; };
    if (readOnly(a, ea) || readOnly(b, eb)) {
        return kMemErrReadOnly;
    }
    return kMemOk;
}

int CSceneMemory::moveDirectoryEntries(int a, int b, int count)
{
    if (m_directory == nullptr) {
        return kMemErrNotReady;
    }
    if (const int error = checkMoveRange(a, b, count, false)) {
        return error;
    }
    // The moves work on a copy of the directory, which is then written back in full.
    std::array<int, kEntryCount> files{};
    for (int entry = 0; entry <= kLastEntry; ++entry) {
        files[static_cast<size_t>(entry)] = directoryEntry(entry);
    }
    const auto first = files.begin();
    if (a < b) {
        // For example, a = 3, count 2, b = 7: files at 3-4 land at 5-6, and those at 5-6 shift
        // down to 3-4.
        std::rotate(first + a, first + a + count, first + b);
    } else {
        // For example, a = 7, count 2, b = 3: files at 7-8 land at 3-4, and 3-6 shift up to 5-8.
        std::rotate(first + b, first + a, first + a + count);
    }
    for (int entry = 0; entry <= kLastEntry; ++entry) {
        setDirectoryEntry(entry, files[static_cast<size_t>(entry)]);
    }
    return kMemOk;
}

int CSceneMemory::swapDirectoryEntries(int a, int b, int count)
{
    if (m_directory == nullptr) {
        return kMemErrNotReady;
    }
    if (const int error = checkMoveRange(a, b, count, true)) {
        return error;
    }
    // The ranges are disjoint (checked above), so pairwise exchange is enough.
    for (int i = 0; i < count; ++i) {
        const int fileA = directoryEntry(a + i);
        setDirectoryEntry(a + i, directoryEntry(b + i));
        setDirectoryEntry(b + i, fileA);
    }
    return kMemOk;
}

int CSceneMemory::moveScenes(int from, int to, uint32_t marks)
{
    if (from < 0 || from > kLastEntry || to < 0 || to > kLastEntry) {
        return kMemErrRange;
    }
    // A move lands just before b, so a forward move passes to + 1. For example, from 3 to 7
    // becomes a move to before 8, so the scene ends at 7 and 4-7 shift down.
    const int result = moveDirectoryEntries(from, to >= from ? to + 1 : to, 1);
    if (result == kMemOk) {
        // The event packs both positions: (7 << 16) | 3 for a move from 3 to 7.
        notify(kEventScenesMoved, (to << 16) | from, 0, marks);
    }
    // The paste buffer is emptied even when the move was refused.
    discardGlobalPaste();
    return result;
}

// ---- Bulk accessors -----------------------------------------------------------------------------

int CSceneMemory::packedRecord(int index, const uint8_t*& out, uint32_t& size)
{
    out = nullptr;
    size = 0;
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    const int file = fileOfIndex(index);
    if (file < 0) {
        return kMemErrRange;
    }
    if (fileEmpty(file)) {
        return kMemErrNotReady;
    }
    // readStoredFile fills m_fileBuffer and copies it to m_scratch before compressRecord
    // overwrites m_fileBuffer, so this order must hold.
    if (file == 0) {
        // The undo scene travels compressed like every other scene.
        bool converted = false;
        if (const int error = readStoredFile(0, m_scratch, converted)) {
            return error;
        }
        const int compressed = compressRecord(m_scratch, m_fileBuffer);
        if (compressed < 0) {
            return compressed;
        }
        size = static_cast<uint32_t>(compressed);
    } else if (const int error = readFile(file, m_fileBuffer, size)) {
        return error;
    }
    // out points into m_fileBuffer and is valid only until the next call that reuses that buffer.
    out = m_fileBuffer.data();
    return kMemOk;
}

int CSceneMemory::readSceneFile(int index, std::span<uint8_t> out, uint32_t& size)
{
    const uint8_t* data = nullptr;
    if (const int error = packedRecord(index, data, size)) {
        return error;
    }
    // A buffer too small returns no partial file, and size goes back to 0.
    if (out.size() < size) {
        size = 0;
        return kMemErrRange;
    }
    MemoryHelpers::copyBytes(data, out.data(), size);
    return kMemOk;
}

int CSceneMemory::readRecord(int index, std::span<uint8_t> out)
{
    uint32_t size = 0;
    return readSceneFile(index, out, size);
}

int CSceneMemory::sceneFileSize(int index, uint32_t& size)
{
    size = 0;
    const int file = fileOfIndex(index);
    if (file < 0) {
        return kMemErrRange;
    }
    // A compressed file's stored length is already its file-form length.
    if (file != 0) {
        size = storedSize(file);
        return kMemOk;
    }
    if (fileEmpty(0)) {
        return kMemOk;
    }
    // The undo scene's file-form length is known only after compressing it, which overwrites
    // m_scratch and m_fileBuffer.
    const uint8_t* data = nullptr;
    return packedRecord(0, data, size);
}

int CSceneMemory::writeRecord(int index, std::span<const uint8_t> data, uint32_t marks, bool force)
{
    const int result = putSceneData(index, data, marks, force);
    // The paste buffer is emptied whether or not the store succeeded.
    discardGlobalPaste();
    return result;
}

int CSceneMemory::compressCurrent(int kind, int channel, std::span<uint8_t> out, uint32_t& outSize)
{
    outSize = 0;
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (out.size() < maxFileSize()) {
        return kMemErrBufferSize;
    }
    // The current image goes with its checksum into m_work, which serves as the record buffer for
    // compressing.
    if (const int error = storeRecord(kind, channel, m_work, true)) {
        return error;
    }
    const int size = compressRecord(m_work, out);
    if (size < 0) {
        return size;
    }
    outSize = static_cast<uint32_t>(size);
    return kMemOk;
}

int CSceneMemory::storeSceneImage(int entry, std::span<const uint8_t> record)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    // A local buffer keeps the compressed file apart from m_fileBuffer, which the stored-file
    // routines write through.
    std::vector<uint8_t> file(maxFileSize());
    const int size = compressRecord(record, file);
    if (size < 0) {
        return size;
    }
    return putSceneData(entry, std::span<const uint8_t>(file.data(), static_cast<size_t>(size)), MarkMasks::kAll,
                        false);
}

void CSceneMemory::copyAllScenes(bool toPrimary)
{
    // Works by file number, not through the directory. A failure stops the loop and keeps the
    // copies already made. An empty source leaves its target as it was.
    for (int file = 1; file <= kLastEntry; ++file) {
        const int result = toPrimary ? copySceneFile(file + kSecondaryOffset, file)
                                     : copySceneFile(file, file + kSecondaryOffset);
        if (result != kMemOk) {
            return;
        }
    }
}

// Every copy, up to and including that of the last entry, whatever its primary file holds.
void CSceneMemory::clearSecondaryCopies()
{
    for (int entry = 1; entry <= kLastEntry; ++entry) {
        // The copy is found through the directory. Entry 0 has no copy, and a copy that is already
        // empty is not touched.
        const int copy = directoryEntry(entry) + kSecondaryOffset;
        if (!fileEmpty(copy) && truncateFile(copy) != kMemOk) {
            return;
        }
    }
}
