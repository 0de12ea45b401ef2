/*
 * Keeps a fixed number of stored automix slots, each a compressed blob, plus the current automix:
 * an expanded data block whose header is kept apart in m_currentHeader. Slot numbers go through
 * m_order, a permutation that maps each position to a blob in m_slots, so moving and swapping
 * reorder only that map. Space is reckoned in rounded blob sizes against m_capacity, and
 * optionally also against figures read from the console's automix info element. A compressed blob
 * is a header whose first four bytes hold a chunk count, followed by length-prefixed chunks; store
 * and recall expand such blobs into the current automix, and compress produces them. resetOrder
 * does nothing until attach has run.
 */
#include "memory/automix/automix_library.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/compressor/block_compressor.h"
#include "memory/tables/element_numbers.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The tag checkTag expects at kTagOffset of every blob header, NUL included.
constexpr char kTag[CAutomixLibrary::kTagSize] = {'A', 'm', 'x', 'F', 'i', 'l', 'e', ' ', '\0'};

// Saturates at the largest uint32 instead of wrapping.
uint32_t clampToU32(uint64_t value)
{
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

void writeTitle(uint8_t* header, std::string_view title)
{
    // Pads a title shorter than kTitleLength with spaces and cuts a longer one; the byte at
    // kTitleEndOffset is then set to 0.
    for (size_t i = 0; i < CAutomixLibrary::kTitleLength; ++i) {
        header[CAutomixLibrary::kTitleOffset + i] = static_cast<uint8_t>(i < title.size() ? title[i] : ' ');
    }
    header[CAutomixLibrary::kTitleEndOffset] = 0;
}

void setNoDataTitle(CAutomixLibrary::Title& out)
{
    std::copy(CAutomixLibrary::kNoDataTitle.begin(), CAutomixLibrary::kNoDataTitle.end(), out.begin());
    out[CAutomixLibrary::kTitleLength] = '\0';
}

} // namespace

CAutomixLibrary::CAutomixLibrary()
{
    // Sets the identity order without checking m_attached, unlike resetOrder.
    for (int i = 0; i < kSlotCount; ++i) {
        m_order[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
    }
}

CAutomixLibrary::~CAutomixLibrary() = default;

void CAutomixLibrary::attach(ElementArray elements)
{
    for (AutomixBlob& slot : m_slots) {
        // Every slot is replaced by an empty blob with the default granularity, which drops any
        // stored data.
        slot = AutomixBlob(AutomixBlob::kDefaultGranularity);
    }
    // m_attached is set before resetOrder, which does nothing otherwise.
    m_elements = elements;
    m_attached = true;
    resetOrder();
}

void CAutomixLibrary::clearAll()
{
    for (AutomixBlob& slot : m_slots) {
        slot.clear();
    }
    // Its kMemErrNoData for an already empty current automix is ignored.
    clearCurrent();
    resetOrder();
}

const AutomixBlob& CAutomixLibrary::slotBlob(int slot) const
{
    // Maps the position to a storage index; an invalid slot falls back to storage blob 0 rather
    // than failing.
    return isValidSlot(slot) ? m_slots[m_order[static_cast<size_t>(slot)]] : m_slots[0];
}

AutomixBlob& CAutomixLibrary::mutableSlotBlob(int slot)
{
    // No range check here: every caller validates slot first.
    return m_slots[m_order[static_cast<size_t>(slot)]];
}

int CAutomixLibrary::checkTag(std::span<const uint8_t> header) const
{
    if (header.data() == nullptr || header.empty()) {
        return kMemErrRange;
    }
    // A header too short to hold the whole tag counts as bad data, not as a range error.
    if (header.size() < kTagOffset + kTagSize || std::memcmp(header.data() + kTagOffset, kTag, kTagSize) != 0) {
        return kMemErrBadData;
    }
    return kMemOk;
}

// ---- Space -----------------------------------------------------------------------------------------

uint32_t CAutomixLibrary::consoleFigure(int param) const
{
    const auto index = static_cast<size_t>(Elements::kAutomixInfo);
    if (m_elements.size() <= index || m_elements[index] == nullptr) {
        return 0;
    }
    // A missing element gives 0, and negative console values are clamped to 0.
    return static_cast<uint32_t>(std::max(0, m_elements[index]->value(0, param)));
}

uint32_t CAutomixLibrary::consoleCurrentSize() const { return consoleFigure(kAutomixCurrentSize); }
uint32_t CAutomixLibrary::consoleFreeSize() const { return consoleFigure(kAutomixFreeSize); }
uint32_t CAutomixLibrary::consoleTotalSize() const { return consoleFigure(kAutomixTotalSize); }

uint32_t CAutomixLibrary::slotRoundedSize(int slot) const
{
    return isValidSlot(slot) ? clampToU32(slotBlob(slot).roundedSize()) : 0;
}

uint32_t CAutomixLibrary::currentRoundedSize() const
{
    return clampToU32(m_current.roundedSize());
}

uint64_t CAutomixLibrary::usedBytes() const
{
    // Counts the current automix and every writable slot; read-only slots take nothing from
    // m_capacity.
    uint64_t used = currentRoundedSize();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!isReadOnlySlot(slot)) {
            used += slotRoundedSize(slot);
        }
    }
    return used;
}

uint32_t CAutomixLibrary::freeBytes() const
{
    const uint64_t used = usedBytes();
    // When used exceeds capacity, the result is 0 free bytes instead of a wrapped value.
    return used > m_capacity ? 0 : static_cast<uint32_t>(m_capacity - used);
}

uint32_t CAutomixLibrary::freeForCurrent(bool useConsole) const
{
    // The current automix's own rounded size counts as free, because a new current automix
    // replaces it. With console figures on, the smaller of the two totals wins.
    const uint64_t own = uint64_t(currentRoundedSize()) + freeBytes();
    if (useConsole && m_useConsoleSize) {
        const uint64_t console = uint64_t(consoleCurrentSize()) + consoleFreeSize();
        return clampToU32(std::min(own, console));
    }
    return clampToU32(own);
}

uint32_t CAutomixLibrary::freeSpaceFor(int slot, bool useConsole) const
{
    // The slot's present content counts as free: it is replaced.
    const uint32_t own = freeBytes();
    // With 4096 bytes free and a slot holding 2048 rounded, the result is 6144. If the console
    // reports only 1024 free, it is 1024 + 2048 = 3072.
    if (useConsole && m_useConsoleSize && consoleFreeSize() < own) {
        return clampToU32(uint64_t(consoleFreeSize()) + slotRoundedSize(slot));
    }
    return clampToU32(uint64_t(own) + slotRoundedSize(slot));
}

int CAutomixLibrary::checkCapacity() const
{
    // With console sizing on, the console's total replaces m_capacity as the limit.
    const uint64_t limit = m_useConsoleSize ? consoleTotalSize() : m_capacity;
    return usedBytes() > limit ? kMemErrNoSpace : kMemOk;
}

void CAutomixLibrary::setUseConsoleSize(bool on)
{
    m_useConsoleSize = on;
}

// ---- Sizes and headers -----------------------------------------------------------------------------

bool CAutomixLibrary::hasData(int slot) const
{
    return isValidSlot(slot) && !slotBlob(slot).isEmpty();
}

uint32_t CAutomixLibrary::blobSize(int slot) const
{
    return isValidSlot(slot) ? slotBlob(slot).size() : 0;
}

uint32_t CAutomixLibrary::currentBlobSize() const
{
    // Adds the header kept in m_currentHeader, which m_current does not hold: 2000 data bytes give
    // kHeaderSize + 2000.
    return m_current.isEmpty() ? 0 : kHeaderSize + m_current.size();
}

uint32_t CAutomixLibrary::headerExpandedSize(std::span<const uint8_t> header) const
{
    if (header.data() == nullptr || header.size() < kDataSizeOffset + 4) {
        return 0;
    }
    // The header plus the data size the header declares; a span too short to hold that field gives
    // 0.
    return clampToU32(uint64_t(kHeaderSize) + MemoryHelpers::readBE32(header.data() + kDataSizeOffset));
}

uint32_t CAutomixLibrary::expandedSize(int slot) const
{
    if (!isValidSlot(slot)) {
        return 0;
    }
    const AutomixBlob& blob = slotBlob(slot);
    return headerExpandedSize({blob.data(), blob.size()});
}

uint32_t CAutomixLibrary::headerSize() const
{
    return kHeaderSize;
}

int CAutomixLibrary::putCurrentHeader(std::span<const uint8_t> header)
{
    if (header.size() < kHeaderSize) {
        return kMemErrSize;
    }
    // Only the first kHeaderSize bytes are taken, so longer spans are accepted.
    std::copy_n(header.begin(), kHeaderSize, m_currentHeader.begin());
    return kMemOk;
}

void CAutomixLibrary::getCurrentHeader(std::span<uint8_t, kHeaderSize> out) const
{
    std::copy(m_currentHeader.begin(), m_currentHeader.end(), out.begin());
}

bool CAutomixLibrary::headerProtected(std::span<const uint8_t> header) const
{
    return header.data() != nullptr && header.size() > kProtectOffset && header[kProtectOffset] != 0;
}

int CAutomixLibrary::putHeaderProtected(std::span<uint8_t> header, bool on) const
{
    if (header.data() == nullptr || header.size() <= kProtectOffset) {
        return kMemErrNotReady;
    }
    header[kProtectOffset] = on ? 1 : 0;
    return kMemOk;
}

int CAutomixLibrary::headerTitle(std::span<const uint8_t> header, Title& out) const
{
    if (header.data() == nullptr || header.size() < kTitleOffset + kTitleLength) {
        // Even on a short header, out gets the no-data title, so it always holds NUL-ended text.
        setNoDataTitle(out);
        return kMemErrNotReady;
    }
    std::copy_n(header.begin() + kTitleOffset, kTitleLength, out.begin());
    out[kTitleLength] = '\0';
    return kMemOk;
}

int CAutomixLibrary::putHeaderTitle(std::span<uint8_t> header, std::string_view title) const
{
    // Needs room up to kTitleEndOffset, because writeTitle writes that byte.
    if (header.data() == nullptr || header.size() <= kTitleEndOffset) {
        return kMemErrNotReady;
    }
    writeTitle(header.data(), title);
    return kMemOk;
}

bool CAutomixLibrary::isProtected(int slot) const
{
    if (!isValidSlot(slot)) {
        // Invalid slots count as protected, so a caller that checks only this refuses them.
        return true;
    }
    const AutomixBlob& blob = slotBlob(slot);
    if (blob.isEmpty() || blob.size() < kHeaderSize) {
        return false;
    }
    return blob.data()[kProtectOffset] != 0;
}

int CAutomixLibrary::title(int slot, Title& out) const
{
    // Set first, so out holds the no-data title on every error path.
    setNoDataTitle(out);
    if (!isValidSlot(slot)) {
        return kMemErrRange;
    }
    if (!hasData(slot)) {
        return kMemErrNoData;
    }
    const AutomixBlob& blob = slotBlob(slot);
    // A blob shorter than a header keeps the no-data title, yet the call returns kMemOk.
    if (blob.size() >= kHeaderSize) {
        std::copy_n(blob.data() + kTitleOffset, kTitleLength, out.begin());
        out[kTitleLength] = '\0';
    }
    return kMemOk;
}

// Reads the stored blob, lets change edit its header and writes it back.
int CAutomixLibrary::modifyStoredHeader(int slot, size_t lastByte, void (*change)(uint8_t* header, const void* context),
                                        const void* context)
{
    const AutomixBlob& blob = slotBlob(slot);
    // lastByte is the highest header byte that change writes; the blob must reach it.
    if (blob.size() <= lastByte) {
        return kMemErrSize;
    }
    std::vector<uint8_t> bytes;
    // The stored data is const, so the edit happens on a copy that write() then installs as a new
    // allocation. If either allocation fails, the stored blob is unchanged.
    try {
        bytes.assign(blob.data(), blob.data() + blob.size());
    } catch (const std::bad_alloc&) {
        return kMemErrBufferSize;
    }
    change(bytes.data(), context);
    return mutableSlotBlob(slot).write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

int CAutomixLibrary::setProtected(int slot, bool on)
{
    if (!isValidSlot(slot)) {
        return kMemErrRange;
    }
    if (!hasData(slot)) {
        return kMemErrNoData;
    }
    // Unlike setTitle, this refuses neither read-only nor protected slots, so protection can be
    // turned off. The captureless lambda converts to the function pointer, and context points at
    // on, which lives for the whole call.
    return modifyStoredHeader(
        slot, kProtectOffset,
        [](uint8_t* header, const void* context) { header[kProtectOffset] = *static_cast<const bool*>(context) ? 1 : 0; },
        &on);
}

int CAutomixLibrary::setTitle(int slot, std::string_view title)
{
    if (!isValidSlot(slot)) {
        return kMemErrRange;
    }
    if (!hasData(slot)) {
        return kMemErrNoData;
    }
    if (isReadOnlySlot(slot)) {
        return kMemErrReadOnly;
    }
    if (isProtected(slot)) {
        return kMemErrProtected;
    }
    // context points at the title parameter's view, which is valid for the duration of this
    // synchronous call.
    return modifyStoredHeader(
        slot, kTitleEndOffset,
        [](uint8_t* header, const void* context) { writeTitle(header, *static_cast<const std::string_view*>(context)); },
        &title);
}

// ---- Slots -----------------------------------------------------------------------------------------

int CAutomixLibrary::clear(int slot)
{
    if (!isValidSlot(slot)) {
        return kMemErrRange;
    }
    if (!hasData(slot)) {
        return kMemErrNoData;
    }
    if (isReadOnlySlot(slot)) {
        return kMemErrReadOnly;
    }
    if (isProtected(slot)) {
        return kMemErrProtected;
    }
    // Clears the blob that the position maps to; the order itself is unchanged.
    mutableSlotBlob(slot).clear();
    return kMemOk;
}

int CAutomixLibrary::clearCurrent()
{
    if (m_current.isEmpty()) {
        return kMemErrNoData;
    }
    m_current.clear();
    // The header is zeroed along with the data, so getCurrentHeader returns zeros afterwards.
    m_currentHeader.fill(0);
    return kMemOk;
}

int CAutomixLibrary::readSlot(int slot, uint8_t* out, uint32_t size) const
{
    if (slot == 0) {
        return kMemErrNotReady;
    }
    if (!isValidSlot(slot) || out == nullptr || size == 0) {
        return kMemErrRange;
    }
    if (!hasData(slot)) {
        return kMemErrNoData;
    }
    const AutomixBlob& blob = slotBlob(slot);
    // The whole blob is copied, so out must hold at least blob.size() bytes; a larger buffer is
    // fine.
    if (size < blob.size()) {
        return kMemErrBufferSize;
    }
    return blob.read(out, blob.size());
}

int CAutomixLibrary::checkSlotWrite(int slot, const uint8_t* blob, uint32_t size, bool useConsole, bool force) const
{
    // The tag is checked first, so a null or empty blob already fails here with kMemErrRange.
    if (const int tag = checkTag({blob, size}); tag != kMemOk) {
        return tag;
    }
    if (!isValidSlot(slot) || size == 0) {
        return kMemErrRange;
    }
    if (freeSpaceFor(slot, useConsole) < size) {
        return kMemErrNoSpace;
    }
    // force skips only the protection check; the tag, range and space checks still apply.
    if (hasData(slot) && !force && isProtected(slot)) {
        return kMemErrProtected;
    }
    return kMemOk;
}

int CAutomixLibrary::writeSlot(int slot, const uint8_t* blob, uint32_t size, bool useConsoleSize, bool force)
{
    if (slot == 0) {
        return kMemErrNotReady;
    }
    if (const int check = checkSlotWrite(slot, blob, size, useConsoleSize, force); check != kMemOk) {
        return check;
    }
    // A blob that could never be recalled is refused here rather than found out later.
    std::vector<uint8_t> scratch;
    // The expanded copy is thrown away; the data limit here is m_capacity, not the free space.
    if (const int check = expandToScratch(blob, size, m_capacity, scratch); check != kMemOk) {
        return check;
    }
    // The slot keeps the compressed form.
    return mutableSlotBlob(slot).write(blob, size);
}

int CAutomixLibrary::store(int slot, const uint8_t* blob, uint32_t size)
{
    if (!isValidSlot(slot) || blob == nullptr || size == 0) {
        return kMemErrRange;
    }
    if (isReadOnlySlot(slot)) {
        return kMemErrReadOnly;
    }
    if (hasData(slot) && isProtected(slot)) {
        return kMemErrProtected;
    }
    // Space is checked against the library's own capacity only, with console figures off.
    if (const int check = checkSlotWrite(slot, blob, size, false, false); check != kMemOk) {
        return check;
    }
    std::vector<uint8_t> expanded;
    if (const int check = expandToScratch(blob, size, m_capacity, expanded); check != kMemOk) {
        return check;
    }
    AutomixBlob incoming;
    // The copy is made before the slot is touched, so a failed allocation changes nothing.
    if (const int written = incoming.write(blob, size); written != kMemOk) {
        return written;
    }
    // The slot takes the new blob first, so that the current automix's space is reckoned with it;
    // when the current automix cannot take it, the slot gets its old blob back.
    mutableSlotBlob(slot).swap(incoming);
    if (const int current = writeCurrent(expanded.data(), static_cast<uint32_t>(expanded.size()), false, false);
        current != kMemOk) {
        // After the first swap, incoming holds the old blob (possibly empty), which goes back into
        // the slot.
        mutableSlotBlob(slot).swap(incoming);
        return current;
    }
    return kMemOk;
}

int CAutomixLibrary::recall(int slot)
{
    if (!isValidSlot(slot)) {
        return kMemErrRange;
    }
    if (!hasData(slot)) {
        return kMemErrNoData;
    }
    // Compares the expanded size, header included, with freeForCurrent, which counts the current
    // automix's own space as free.
    if (expandedSize(slot) > freeForCurrent(true)) {
        return kMemErrNoSpace;
    }
    // For slot 0 only the checks run; nothing is loaded.
    if (slot == 0) {
        return kMemOk;
    }
    const AutomixBlob& blob = slotBlob(slot);
    // Space is checked again during expansion, this time without console figures.
    return writeCurrentCompressed(blob.data(), blob.size(), false, false);
}

// ---- Current automix -------------------------------------------------------------------------------

int CAutomixLibrary::readCurrent(uint8_t* out, uint32_t size) const
{
    if (m_current.isEmpty()) {
        return kMemErrNoData;
    }
    if (out == nullptr || size == 0) {
        return kMemErrRange;
    }
    // out must hold the header and all the data, which is currentBlobSize bytes.
    if (size < currentBlobSize()) {
        return kMemErrBufferSize;
    }
    // The header goes first, and the data follows right after it.
    std::copy(m_currentHeader.begin(), m_currentHeader.end(), out);
    return m_current.read(out + kHeaderSize, m_current.size());
}

int CAutomixLibrary::commitCurrent(std::span<const uint8_t> expanded)
{
    // Callers guarantee expanded is longer than a header. The new blob is built first, so a
    // failure leaves the current automix as it was.
    AutomixBlob data;
    if (const int written = data.write(expanded.data() + kHeaderSize, static_cast<uint32_t>(expanded.size() - kHeaderSize));
        written != kMemOk) {
        return written;
    }
    m_current = std::move(data);
    // The header is replaced only after the data is in place.
    std::copy_n(expanded.begin(), kHeaderSize, m_currentHeader.begin());
    return kMemOk;
}

int CAutomixLibrary::writeCurrent(const uint8_t* blob, uint32_t size, bool useConsoleSize, bool ignored)
{
    (void)ignored;
    if (const int tag = checkTag({blob, size}); tag != kMemOk) {
        return tag;
    }
    // A blob that is only a header holds no data and is refused.
    if (size <= kHeaderSize) {
        return kMemErrSize;
    }
    // Only the data part counts against free space, since the header is kept outside m_current.
    if (freeForCurrent(useConsoleSize) < size - kHeaderSize) {
        return kMemErrNoSpace;
    }
    return commitCurrent({blob, size});
}

int CAutomixLibrary::writeCurrentCompressed(const uint8_t* blob, uint32_t size, bool useConsoleSize, bool ignored)
{
    (void)ignored;
    if (blob == nullptr || size == 0) {
        return kMemErrRange;
    }
    std::vector<uint8_t> expanded;
    // The current automix can take at most this much data; a header declaring more is refused
    // before anything is allocated for it.
    if (const int check = expandToScratch(blob, size, freeForCurrent(useConsoleSize), expanded); check != kMemOk) {
        return check;
    }
    // The expanded blob passes through writeCurrent's tag, size and space checks again.
    return writeCurrent(expanded.data(), static_cast<uint32_t>(expanded.size()), useConsoleSize, false);
}

int CAutomixLibrary::compressCurrent(uint8_t* out, uint32_t outCapacity, uint32_t& outLength) const
{
    outLength = 0;
    if (m_current.isEmpty()) {
        return kMemErrNoData;
    }
    if (out == nullptr) {
        return kMemErrRange;
    }
    return compressParts(m_currentHeader, {m_current.data(), m_current.size()}, out, outCapacity, outLength);
}

// ---- Compressed form -------------------------------------------------------------------------------

int64_t CAutomixLibrary::compressChunk(std::span<const uint8_t> piece, std::span<uint8_t> out)
{
    return compressBlock(piece, out);
}

int64_t CAutomixLibrary::expandChunk(std::span<const uint8_t> stream, std::span<uint8_t> out)
{
    return expandBlock(stream, out);
}

uint64_t CAutomixLibrary::compressedBound(uint64_t expandedSize)
{
    // Sizes up to a bare header bound to the header alone.
    if (expandedSize <= kHeaderSize) {
        return kHeaderSize;
    }
    const uint64_t data = expandedSize - kHeaderSize;
    const uint64_t fullPieces = data / kChunkSize;
    const uint64_t lastPiece = data % kChunkSize;
    // Each chunk adds its 4-byte length prefix to the compressor's bound. Data of two and a half
    // chunks gives kHeaderSize + 2 x (4 + bound(kChunkSize)) + 4 + bound(half a chunk).
    uint64_t bound = kHeaderSize + fullPieces * (4 + BlockCompressor::compressBound(kChunkSize));
    if (lastPiece != 0) {
        bound += 4 + BlockCompressor::compressBound(lastPiece);
    }
    return bound;
}

int CAutomixLibrary::compressParts(std::span<const uint8_t> header, std::span<const uint8_t> data, uint8_t* out,
                                   uint32_t outCapacity, uint32_t& outLength) const
{
    outLength = 0;
    if (outCapacity < kHeaderSize) {
        return kMemErrBufferSize;
    }
    // The header is copied as it is; its first four bytes are overwritten with the chunk count at
    // the end.
    std::copy_n(header.begin(), kHeaderSize, out);
    uint32_t position = kHeaderSize;
    uint32_t chunks = 0;
    for (size_t done = 0; done < data.size();) {
        // The last piece may be shorter than kChunkSize.
        const size_t piece = std::min<size_t>(kChunkSize, data.size() - done);
        // position never exceeds outCapacity, so the subtraction does not wrap; each chunk needs
        // room for its length prefix first.
        if (outCapacity - position < 4) {
            return kMemErrBufferSize;
        }
        // The compressed bytes go right after their 4-byte length slot.
        const int64_t written = compressChunk(data.subspan(done, piece), {out + position + 4, outCapacity - position - 4});
        // Zero or a negative result, when the compressor fails or runs out of room, is reported as
        // kMemErrBufferSize.
        if (written <= 0) {
            return kMemErrBufferSize;
        }
        MemoryHelpers::writeBE32(out + position, static_cast<uint32_t>(written));
        position += 4 + static_cast<uint32_t>(written);
        done += piece;
        ++chunks;
    }
    // Written last, over the header's first four bytes, where expand reads the count.
    MemoryHelpers::writeBE32(out, chunks);
    // Two chunks compressed to 300 and 120 bytes give kHeaderSize + 4 + 300 + 4 + 120.
    outLength = position;
    return kMemOk;
}

int CAutomixLibrary::compress(const uint8_t* source, uint32_t size, uint8_t* out, uint32_t outCapacity,
                              uint32_t& outLength) const
{
    outLength = 0;
    // The source must hold data beyond its header.
    if (source == nullptr || out == nullptr || size == 0 || size <= kHeaderSize) {
        return kMemErrRange;
    }
    return compressParts({source, kHeaderSize}, {source + kHeaderSize, size - kHeaderSize}, out, outCapacity, outLength);
}

int CAutomixLibrary::expand(const uint8_t* blob, uint32_t size, uint8_t* out, uint32_t outSize) const
{
    if (blob == nullptr || size == 0) {
        return kMemErrRange;
    }
    if (const int tag = checkTag({blob, size}); tag != kMemOk) {
        return tag;
    }
    if (size <= kHeaderSize || out == nullptr) {
        return kMemErrRange;
    }
    // Computed in 64 bits, so a declared size near the limit plus the header does not wrap.
    const uint64_t expanded = uint64_t(kHeaderSize) + MemoryHelpers::readBE32(blob + kDataSizeOffset);
    if (outSize < expanded) {
        return kMemErrBufferSize;
    }
    // The header is copied unchanged, chunk-count field included.
    std::copy_n(blob, kHeaderSize, out);
    const uint32_t chunks = MemoryHelpers::readBE32(blob);
    uint64_t in = kHeaderSize;
    uint64_t produced = kHeaderSize;
    // Each chunk takes at least its 4-byte length from the blob, so a huge chunk count ends at the
    // blob's end.
    for (uint32_t chunk = 0; chunk < chunks; ++chunk) {
        // in never exceeds size, so size - in does not wrap.
        if (size - in < 4) {
            return kMemErrSize;
        }
        const uint32_t length = MemoryHelpers::readBE32(blob + in);
        in += 4;
        // A length that reaches past the blob's end is refused before anything is read.
        if (length > size - in) {
            return kMemErrSize;
        }
        // The output window ends at the declared size, so no chunk can write past it.
        const int64_t result = expandChunk({blob + in, length}, {out + produced, static_cast<size_t>(expanded - produced)});
        if (result == kMemErrBufferSize) {
            return kMemErrSize; // the chunks hold more than the header declares
        }
        if (result < 0) {
            return kMemErrBadData;
        }
        produced += static_cast<uint64_t>(result);
        in += length;
    }
    // Too little data is refused as well: the chunks must fill exactly the declared size.
    return produced == expanded ? kMemOk : kMemErrSize;
}

int CAutomixLibrary::expandToScratch(const uint8_t* blob, uint32_t size, uint32_t dataLimit,
                                     std::vector<uint8_t>& scratch) const
{
    if (blob == nullptr || size == 0) {
        return kMemErrRange;
    }
    if (const int tag = checkTag({blob, size}); tag != kMemOk) {
        return tag;
    }
    if (size <= kHeaderSize) {
        return kMemErrRange;
    }
    const uint32_t declared = MemoryHelpers::readBE32(blob + kDataSizeOffset);
    // Checked before allocating, so a header that declares huge data costs nothing.
    if (declared > dataLimit) {
        return kMemErrNoSpace;
    }
    const uint32_t expanded = kHeaderSize + declared;
    try {
        // The buffer is zero-filled and sized for the header plus the declared data.
        scratch.assign(expanded, 0);
    } catch (const std::bad_alloc&) {
        return kMemErrBufferSize;
    }
    return expand(blob, size, scratch.data(), expanded);
}

// ---- Order -----------------------------------------------------------------------------------------

int CAutomixLibrary::resetOrder()
{
    // Returns the number of entries reset, or 0 when not attached.
    if (!m_attached) {
        return 0;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        m_order[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
    }
    return kSlotCount;
}

uint32_t CAutomixLibrary::orderSize() const
{
    return kOrderSize;
}

void CAutomixLibrary::readOrder(uint8_t* out) const
{
    if (out == nullptr) {
        return;
    }
    for (size_t i = 0; i < m_order.size(); ++i) {
        // Two bytes per entry, so out needs room for every m_order entry.
        MemoryHelpers::writeBE16(out + 2 * i, m_order[i]);
    }
}

int CAutomixLibrary::writeOrder(const uint8_t* data)
{
    if (data == nullptr) {
        return kMemErrRange;
    }
    // Decoded into a local array first; m_order changes only when every entry passes.
    std::array<uint16_t, kSlotCount> order{};
    std::array<bool, kSlotCount> seen{};
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = MemoryHelpers::readBE16(data + 2 * i);
        // Each entry must be below kSlotCount and unique, so the order is a permutation; a single
        // repeated 3 rejects the whole data.
        if (order[i] >= kSlotCount || seen[order[i]]) {
            return kMemErrBadData;
        }
        seen[order[i]] = true;
    }
    m_order = order;
    return kMemOk;
}

int CAutomixLibrary::checkMoveRange(int first, int target, int count, bool forSwap) const
{
    if (first == target || count <= 0 || count > kSlotCount || first < 0 || target < 0) {
        return kMemErrRange;
    }
    // end is the block's last position, and last is the last position of the target range.
    const int end = first + count - 1;
    const int last = target + count - 1;
    if (end >= kSlotCount) {
        return kMemErrRange;
    }
    if (forSwap) {
        if (last >= kSlotCount) {
            return kMemErrRange;
        }
        // The two ranges must not overlap. With first 2, target 5 and count 3, end 4 < 5 passes;
        // with count 4, end 5 >= 5 is refused.
        if (target < first ? last >= first : end >= target) {
            return kMemErrRange;
        }
    } else if (target > first && (target <= end || target > kSlotCount)) {
        // A block moves in front of the entry at target; 17 places it at the end.
        return kMemErrRange;
    }
    // A read-only position in either range refuses the whole operation.
    for (int slot = first; slot <= end; ++slot) {
        if (isReadOnlySlot(slot)) {
            return kMemErrReadOnly;
        }
    }
    for (int slot = target; slot <= last; ++slot) {
        if (isReadOnlySlot(slot)) {
            return kMemErrReadOnly;
        }
    }
    return kMemOk;
}

int CAutomixLibrary::moveSlots(int from, int to, int count)
{
    if (const int check = checkMoveRange(from, to, count, false); check != kMemOk) {
        return check;
    }
    // Only m_order changes; the blobs stay where they are in m_slots.
    const auto begin = m_order.begin();
    if (from < to) {
        // The block [from, from + count) ends just before the entry at to. With order 0 to 5, from
        // 1, count 2 and to 4, the result is 0,3,1,2,4,5.
        std::rotate(begin + from, begin + from + count, begin + to);
    } else {
        // The block moves to start at to. With from 3, count 2 and to 1, the result is
        // 0,3,4,1,2,5.
        std::rotate(begin + to, begin + from, begin + from + count);
    }
    return kMemOk;
}

int CAutomixLibrary::swapSlots(int a, int b, int count)
{
    if (const int check = checkMoveRange(a, b, count, true); check != kMemOk) {
        return check;
    }
    for (int j = 0; j < count; ++j) {
        // Entries are exchanged pair by pair; checkMoveRange has already ensured the ranges do not
        // overlap.
        std::swap(m_order[static_cast<size_t>(a + j)], m_order[static_cast<size_t>(b + j)]);
    }
    return kMemOk;
}
