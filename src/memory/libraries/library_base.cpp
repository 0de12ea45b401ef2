/*
 * Keeps a library of fixed-size records: entry 0 is the undo buffer, entries 1..presetCount are
 * constant presets read from m_presetTable, and the remaining entries live in m_userStore, each
 * ending in a big-endian checksum word that decides whether it holds data. Store packs the current
 * element values into an entry through the collection base, and recall unpacks a copy of an entry
 * back into the elements. Before a recall, the current state is packed into m_workRecord, and
 * after a successful recall it moves into entry 0 so the recall can be undone. Store and clear
 * copy the old entry contents to entry 0 first. Status and title elements, when configured, track
 * the now, last and undo entries and the current title, and each change is reported through
 * notify() to the registered callbacks.
 */
#include "memory/libraries/library_base.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/elements/mixer_memory.h"

#include <algorithm>

using namespace RecordLayouts;

namespace {

// In packDefaults, runs of this element receive the current layout version instead of an element
// default.
constexpr int kSceneVersionElement = 1;
// Pads titles, both in records and in the title element, wherever a character is missing or zero.
constexpr uint8_t kBlank = 0x20;

// The callbacks in the order they are called: the mark kinds each stands for, the bit-25 callback and
// the bit-2 callback being called for every event.
constexpr std::array<uint32_t, 11> kCallbackOrder = {0x4, 0x20, 0x40, 0x80, 0x200, 0x400, 0x1,
                                                     CLibraryBase::kBit25, 0x10, 0x8, 0x2};

// The bit-25 and bit-2 callbacks run on every notify(); the others run only when their bit is set
// in the marks.
bool callbackAlways(uint32_t bit)
{
    return bit == CLibraryBase::kBit25 || bit == 0x2;
}

// Copies exactly kTitleLength bytes without looking for a terminator, so Title must hold one byte
// more for the zero written after them.
void copyTitle(const uint8_t* from, CLibraryBase::Title& out)
{
    std::copy_n(from, kTitleLength, out.begin());
    out[kTitleLength] = 0;
}

// Text longer than kTitleLength is cut, and shorter text leaves the rest of the title zero.
void copyTitle(std::string_view text, CLibraryBase::Title& out)
{
    std::fill(out.begin(), out.end(), 0);
    std::copy_n(text.begin(), std::min<size_t>(text.size(), kTitleLength), out.begin());
}

} // namespace

// The read-only range starts as entries 0..presetCount, so the undo buffer and every preset refuse
// changes until presets are made writable.
CLibraryBase::CLibraryBase(CMixerMemory& memory, const LibraryConstants& constants)
    : CCollectionBase(memory)
    , m_constants(constants)
    , m_readOnlyFirst(0)
    , m_readOnlyLast(constants.presetCount)
{
    // At least one record even when the constants give zero channels, so channel 0 is always a
    // valid target.
    setRecordCount(std::max(constants.channels, 1));
}

CLibraryBase::~CLibraryBase()
{
    memory().release(m_workRecord);
    memory().release(m_userStore);
}

// ---- Buffers and storage ------------------------------------------------------------------------

void CLibraryBase::allocateBuffers()
{
    // Buffers are allocated once; a second call returns without touching the existing storage or
    // the base buffers.
    if (m_userStore != nullptr) {
        return;
    }
    // One slot per user entry plus the extra slots, clamped at zero; for example, entryCount 100,
    // presetCount 2 and extraSlots 0 give 98 slots, which covers userSlot values 0..97.
    const uint64_t slots = static_cast<uint64_t>(std::max(
        0, m_constants.extraSlots + m_constants.entryCount - m_constants.presetCount));
    const uint64_t storeBytes = slots * recordSize();
    // Rounds up to whole 32-bit words, e.g. 98 slots of 251 bytes = 24598 bytes → 6150 words.
    const auto storeWords = static_cast<uint32_t>((storeBytes + 3) / 4);
    m_userStore = memory().allocate(storeWords, kAllocDoubleWords,
                                    MemoryClasses::bits(MemoryClasses::kLibraryEntries));
    // A zeroed entry has checksum word 0 while its computed checksum is 0xFFFF, so every user
    // entry starts out with no data.
    if (m_userStore != nullptr) {
        MemoryHelpers::zeroBytes(m_userStore, size_t(storeWords) * 4);
    }
    // Holds the packed current state taken just before a recall, which saveUndo later copies into
    // entry 0.
    const uint32_t workWords = (recordSize() + 3) / 4;
    m_workRecord = memory().allocate(workWords, kAllocDoubleWords, MemoryClasses::bits(MemoryClasses::kRecordBuffers));
    if (m_workRecord != nullptr) {
        MemoryHelpers::zeroBytes(m_workRecord, size_t(workWords) * 4);
    }
    CCollectionBase::allocateBuffers();
}

// Valid entries are 0..entryCount-1, where 0 is the undo buffer.
int CLibraryBase::entryRangeError(int entry) const
{
    return entry < 0 || entry >= m_constants.entryCount ? kMemErrRange : kMemOk;
}

// At this level the kind is ignored and only the channel is checked against the record count.
int CLibraryBase::targetError(int kind, int channel) const
{
    (void)kind;
    return channel < 0 || channel >= recordCount() ? kMemErrRange : kMemOk;
}

bool CLibraryBase::isPreset(int entry) const
{
    return entry >= 1 && entry <= m_constants.presetCount;
}

// Entry 1 maps to row 0 of the preset table.
int CLibraryBase::presetIndex(int entry) const
{
    return entry - 1;
}

// Entry 0 always maps to slot 0; with extraSlots 0 and presetCount 2, entry 3 maps to slot 1 and
// entry 99 to slot 97.
int CLibraryBase::userSlot(int entry) const
{
    return entry == 0 ? 0 : m_constants.extraSlots + entry - m_constants.presetCount;
}

// Hands out a read-only pointer straight into the preset table or the user store, not a copy; out
// stays null on any error.
int CLibraryBase::entryRecord(int entry, const uint8_t*& out)
{
    out = nullptr;
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    // While the collection reports a raw image, no entry pointer is given out, whether preset or
    // user.
    if (isRawImage()) {
        return kMemErrNotReady;
    }
    if (isPreset(entry)) {
        if (m_presetTable == nullptr) {
            return kMemErrNotReady;
        }
        out = m_presetTable + size_t(presetIndex(entry)) * recordSize();
        return kMemOk;
    }
    if (m_userStore == nullptr) {
        return kMemErrNotReady;
    }
    out = m_userStore + size_t(userSlot(entry)) * recordSize();
    return kMemOk;
}

// Returns null for presets, out-of-range entries, a raw image or missing storage; entry 0 is
// writable here, which is how undo data is written.
uint8_t* CLibraryBase::writableEntry(int entry)
{
    if (isPreset(entry) || entryRangeError(entry) != kMemOk || isRawImage() || m_userStore == nullptr) {
        return nullptr;
    }
    return m_userStore + size_t(userSlot(entry)) * recordSize();
}

std::span<uint8_t> CLibraryBase::writableEntrySpan(int entry)
{
    uint8_t* record = writableEntry(entry);
    return record == nullptr ? std::span<uint8_t>{} : std::span<uint8_t>{record, recordSize()};
}

// An empty span is the only failure signal, so callers re-check the range to choose between
// kMemErrRange and kMemErrNotReady.
std::span<const uint8_t> CLibraryBase::entrySpan(int entry)
{
    const uint8_t* record = nullptr;
    if (entryRecord(entry, record) != kMemOk || record == nullptr) {
        return {};
    }
    return {record, recordSize()};
}

CElement* CLibraryBase::elementOf(int number) const
{
    return number > 0 ? memory().element(number) : nullptr;
}

void CLibraryBase::writeAutomixLast(int element, int param, int channel, int entry)
{
    if (CElement* target = elementOf(element)) {
        if (target->setValue(channel, param, entry, MarkMasks::kAll) == kMemOk) {
            target->markValue(channel, param, MarkMasks::kLockDropped);
        }
    }
}

bool CLibraryBase::viewIsLive() const
{
    return !memory().isViewRedirected();
}

// ---- Checksums ----------------------------------------------------------------------------------

uint16_t CLibraryBase::recordChecksum(std::span<const uint8_t> record, size_t from)
{
    // An odd final byte is left out of both the sum and the checksum position.
    const size_t last = (record.size() & ~size_t(1));
    uint16_t sum = 0;
    // Sums big-endian 16-bit words from 'from' and stops before the last word, which holds the
    // checksum; for 8 bytes with words 1, 2, 3 the sum is 6 and the result is ~6 = 0xFFF9.
    for (size_t i = from; i + 4 <= last; i += 2) {
        sum = static_cast<uint16_t>(sum + MemoryHelpers::readBE16(record.data() + i));
    }
    return static_cast<uint16_t>(~sum);
}

void CLibraryBase::putRecordChecksum(uint16_t sum, std::span<uint8_t> record)
{
    const size_t last = record.size() & ~size_t(1);
    // Records shorter than two bytes are left unchanged.
    if (last >= 2) {
        MemoryHelpers::writeBE16(record.data() + last - 2, sum);
    }
}

uint16_t CLibraryBase::recordChecksumWord(std::span<const uint8_t> record)
{
    const size_t last = record.size() & ~size_t(1);
    // Records with no whole word read as checksum 0.
    return last >= 2 ? MemoryHelpers::readBE16(record.data() + last - 2) : 0;
}

bool CLibraryBase::isRecordValid(std::span<const uint8_t> record, size_t from)
{
    // A record below kMinRecordSize is invalid whatever its checksum.
    return record.size() >= kMinRecordSize && recordChecksum(record, from) == recordChecksumWord(record);
}

void CLibraryBase::updateRecordChecksum(std::span<uint8_t> record)
{
    putRecordChecksum(recordChecksum(record), record);
}

// The return value carries either an error code or the 16-bit checksum.
int CLibraryBase::entryChecksum(int entry)
{
    const std::span<const uint8_t> record = entrySpan(entry);
    if (record.empty()) {
        return entryRangeError(entry) != kMemOk ? kMemErrRange : kMemErrNotReady;
    }
    return recordChecksum(record);
}

int CLibraryBase::entryChecksumOf(int entry)
{
    return entryChecksum(entry);
}

int CLibraryBase::updateEntryChecksum(int entry)
{
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    // Presets are constant, so their checksum is left alone and success is reported.
    if (isPreset(entry)) {
        return kMemOk;
    }
    const std::span<uint8_t> record = writableEntrySpan(entry);
    if (record.empty()) {
        return kMemErrNotReady;
    }
    updateRecordChecksum(record);
    return kMemOk;
}

int CLibraryBase::storedEntryChecksum(int entry)
{
    const std::span<const uint8_t> record = entrySpan(entry);
    if (record.empty()) {
        return entryRangeError(entry) != kMemOk ? kMemErrRange : kMemErrNotReady;
    }
    return recordChecksumWord(record);
}

bool CLibraryBase::isEntryValid(int entry)
{
    const std::span<const uint8_t> record = entrySpan(entry);
    return !record.empty() && isRecordValid(record);
}

// Entries that were never written or were erased fail the checksum and so report no data.
bool CLibraryBase::hasData(int entry)
{
    return isInitialised() && entryRangeError(entry) == kMemOk && isEntryValid(entry);
}

bool CLibraryBase::isReadOnly(int entry) const
{
    // Once presets are writable, nothing in the range counts as read-only; writableEntry still
    // refuses presets.
    return !m_presetsWritable && entry >= m_readOnlyFirst && entry <= m_readOnlyLast;
}

// ---- Entry storage ------------------------------------------------------------------------------

int CLibraryBase::eraseEntry(int entry)
{
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    // Presets give an empty span here and so report kMemErrNotReady.
    const std::span<uint8_t> record = writableEntrySpan(entry);
    if (record.empty()) {
        return kMemErrNotReady;
    }
    // Zeroing also zeroes the checksum word, so the entry then reports no data.
    MemoryHelpers::zeroBytes(record.data(), record.size());
    return kMemOk;
}

int CLibraryBase::copyEntry(int from, int to)
{
    // Copying into a preset is refused as a range error; copying from a preset is allowed.
    if (entryRangeError(from) != kMemOk || entryRangeError(to) != kMemOk || isPreset(to)) {
        return kMemErrRange;
    }
    const std::span<const uint8_t> source = entrySpan(from);
    const std::span<uint8_t> target = writableEntrySpan(to);
    if (source.empty() || target.empty()) {
        return kMemErrNotReady;
    }
    MemoryHelpers::copyBytes(source.data(), target.data(), recordSize());
    // A copy taken from a preset gets its checksum recomputed, while a user entry's stored
    // checksum is copied along with its bytes.
    if (isPreset(from)) {
        updateRecordChecksum(target);
    }
    return kMemOk;
}

int CLibraryBase::entryVersion(int entry, int& version)
{
    // Stays -1 when the entry cannot be read.
    version = -1;
    const std::span<const uint8_t> record = entrySpan(entry);
    if (record.empty()) {
        return entryRangeError(entry) != kMemOk ? kMemErrRange : kMemErrNotReady;
    }
    return recordVersion(record, version);
}

int CLibraryBase::recordFlags(std::span<const uint8_t> record, int& flags) const
{
    flags = 0;
    // The record must reach past the attribute byte; only the protect bits of that byte are
    // reported.
    if (record.size() <= size_t(kAttributeOffset)) {
        return kMemErrSize;
    }
    flags = record[kAttributeOffset] & kProtectBits;
    return kMemOk;
}

int CLibraryBase::entryFlags(int entry, int& flags)
{
    flags = 0;
    const std::span<const uint8_t> record = entrySpan(entry);
    if (record.empty()) {
        return entryRangeError(entry) != kMemOk ? kMemErrRange : kMemErrNotReady;
    }
    return recordFlags(record, flags);
}

int CLibraryBase::setRecordFlags(int flags, std::span<uint8_t> record) const
{
    if (record.size() < kMinRecordSize) {
        return kMemErrSize;
    }
    // Bits outside kProtectBits keep their values, and the checksum is recomputed because the
    // attribute byte is covered by it.
    record[kAttributeOffset]
        = static_cast<uint8_t>((record[kAttributeOffset] & ~kProtectBits) | (flags & kProtectBits));
    updateRecordChecksum(record);
    return kMemOk;
}

int CLibraryBase::putEntryFlags(int entry, int flags)
{
    // No read-only, protect or data checks here; setEntryFlags adds them before calling this.
    const std::span<uint8_t> record = writableEntrySpan(entry);
    if (record.empty()) {
        return entryRangeError(entry) != kMemOk ? kMemErrRange : kMemErrNotReady;
    }
    record[kAttributeOffset]
        = static_cast<uint8_t>((record[kAttributeOffset] & ~kProtectBits) | (flags & kProtectBits));
    return updateEntryChecksum(entry);
}

int CLibraryBase::setEntryFlags(int entry, int flags)
{
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    if (isReadOnly(entry)) {
        return kMemErrReadOnly;
    }
    // Presets and entries without data are refused after the read-only check, so a read-only
    // preset reports kMemErrReadOnly.
    if (isPreset(entry) || !hasData(entry)) {
        return kMemErrNotReady;
    }
    return putEntryFlags(entry, flags);
}

bool CLibraryBase::isRecordProtected(std::span<const uint8_t> record) const
{
    int flags = 0;
    // Bit 0 of the protect bits is the protect flag.
    return recordFlags(record, flags) == kMemOk && (flags & 1) != 0;
}

int CLibraryBase::setRecordProtected(std::span<uint8_t> record, bool on) const
{
    int flags = 0;
    if (const int error = recordFlags(record, flags)) {
        return error;
    }
    return setRecordFlags(on ? (flags | 1) : (flags & ~1), record);
}

bool CLibraryBase::isProtected(int entry)
{
    if (!isInitialised()) {
        return false;
    }
    // Out-of-range entries count as protected so that callers refuse them; uninitialised or empty
    // entries count as unprotected.
    if (entryRangeError(entry) != kMemOk) {
        return true;
    }
    if (!hasData(entry)) {
        return false;
    }
    return isRecordProtected(entrySpan(entry));
}

int CLibraryBase::setProtected(int entry, bool on, uint32_t marks)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    if (!hasData(entry)) {
        return kMemErrNotReady;
    }
    int flags = 0;
    entryFlags(entry, flags);
    const int result = setEntryFlags(entry, on ? (flags | 1) : (flags & ~1));
    if (result == kMemOk) {
        // The event argument carries the entry in the low bits and bit 16 when protection is
        // switched on, e.g. protecting entry 5 sends 0x10005.
        notify(kEventProtect, entry | (on ? 1 << 16 : 0), 0, marks);
    }
    return result;
}

void CLibraryBase::resetUndoBuffer()
{
    const std::span<uint8_t> record = writableEntrySpan(0);
    if (record.empty()) {
        return;
    }
    // Entry 0 is zeroed and given the no-data title; no checksum is written afterwards.
    MemoryHelpers::zeroBytes(record.data(), record.size());
    std::copy_n(kNoDataTitle.begin(), kTitleLength, record.begin());
}

void CLibraryBase::clearAllEntries()
{
    // Erases only user entries from presetCount+1 upward, ignoring protection and sending no
    // events, then resets the undo buffer.
    for (int entry = m_constants.presetCount + 1; entry < m_constants.entryCount; ++entry) {
        eraseEntry(entry);
    }
    resetUndoBuffer();
}

void CLibraryBase::setPresetsWritable(bool on)
{
    m_presetsWritable = on;
}

// ---- Defaults and presets -----------------------------------------------------------------------

int CLibraryBase::packDefaults(int entry, std::span<uint8_t> out)
{
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    // Defaults are always packed in the layout of the current version; the entry number is only
    // range-checked.
    const LayoutVersion* current = layoutVersion(currentVersion());
    if (current == nullptr) {
        return kMemErrRange;
    }
    if (out.size() < recordSize()) {
        return kMemErrBufferSize;
    }
    uint8_t* record = out.data();
    MemoryHelpers::zeroBytes(record, recordSize());
    const ElementArray all = elements();
    walk(current->layout, all, [&](const ParamRun& run) {
        // Runs without data, or runs that would reach past the record, are skipped and the walk
        // goes on.
        if (!SpanFlags::hasData(run.span.flags) || run.byte + run.bytes > recordSize()) {
            return true;
        }
        if (run.span.element == kSceneVersionElement) {
            writeValue(record, run.byte, 0, run.kind, currentVersion());
            return true;
        }
        const int value = all[run.span.element]->defaultValue(run.param);
        // Every channel of the run receives the same element default, at the byte and bit that
        // channelPosition gives for that channel.
        for (int c = 0; c < run.span.channels; ++c) {
            uint32_t byte;
            int bit;
            channelPosition(run.kind, run.byte, c, byte, bit);
            writeValue(record, byte, bit, run.kind, value);
        }
        return true;
    });
    return kMemOk;
}

int CLibraryBase::initEntry(int entry)
{
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    if (isPreset(entry)) {
        return kMemErrNotReady;
    }
    const std::span<uint8_t> record = writableEntrySpan(entry);
    if (record.empty()) {
        return kMemErrNotReady;
    }
    // Selects the layout for kind 0 before packing; no checksum is written here.
    selectLayoutFor(0);
    return packDefaults(entry, record);
}

int CLibraryBase::initialRecord(std::span<uint8_t> out, int index)
{
    (void)index;
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    // The buffer must be exactly one record long, not merely large enough.
    if (out.size() != recordSize()) {
        return kMemErrSize;
    }
    // A library with a single preset starts from that preset; otherwise it starts from element
    // defaults.
    if (m_constants.presetCount == 1 && m_presetTable != nullptr) {
        MemoryHelpers::copyBytes(m_presetTable, out.data(), recordSize());
        return kMemOk;
    }
    return packDefaults(0, out);
}

void CLibraryBase::beginPresetRecord(std::span<uint8_t> record, std::string_view title, int version)
{
    // Callers go begin, then setPresetValue for each changed value, then finishPresetRecord;
    // putTitle's checksum is outdated as soon as the version and attribute bytes below are
    // written.
    packDefaults(0, record);
    putTitle(record, title);
    MemoryHelpers::writeBE16(record.data() + kVersionOffset, static_cast<uint16_t>(version));
    record[kAttributeOffset] = 0;
}

void CLibraryBase::finishPresetRecord(std::span<uint8_t> record) const
{
    // Only the first recordSize bytes are covered, so a larger buffer still gets its checksum in
    // the right place.
    updateRecordChecksum(record.first(recordSize()));
}

int CLibraryBase::setPresetValue(std::span<uint8_t> record, int element, int param, int channel, int value) const
{
    const int result = setRecordValue(element, param, channel, value, record);
    // Writing a value equal to the packed one counts as success.
    return result == kMemNoChange ? kMemOk : result;
}

int CLibraryBase::selectLayoutFor(int kind)
{
    (void)kind;
    return kMemOk;
}

// ---- Status, events -----------------------------------------------------------------------------

void CLibraryBase::setLibraryEventsEnabled(bool on)
{
    memory().setLibraryEventsEnabled(on);
}

bool CLibraryBase::libraryEventsEnabled() const
{
    return memory().libraryEventsEnabled();
}

bool CLibraryBase::setEventCallback(uint32_t kindBit, EventCallback callback)
{
    // The callback slot is the position of the bit in kCallbackOrder; a bit not in that list is
    // refused.
    const auto found = std::find(kCallbackOrder.begin(), kCallbackOrder.end(), kindBit);
    if (found == kCallbackOrder.end()) {
        return false;
    }
    m_callbacks[static_cast<size_t>(found - kCallbackOrder.begin())] = std::move(callback);
    return true;
}

void CLibraryBase::notify(int event, int arg, int arg2, uint32_t marks)
{
    if (!libraryEventsEnabled()) {
        return;
    }
    for (size_t i = 0; i < kCallbackOrder.size(); ++i) {
        const uint32_t bit = kCallbackOrder[i];
        // With marks 0x41, for example, the 0x40 and 0x1 callbacks run along with the bit-25 and
        // bit-2 ones, in table order; empty slots are skipped.
        if (!m_callbacks[i] || (!callbackAlways(bit) && (marks & bit) == 0)) {
            continue;
        }
        // A copy, so that a callback may replace itself.
        const EventCallback callback = m_callbacks[i];
        callback(event, elements(), marks, arg, arg2);
    }
}

void CLibraryBase::notifyRecall(int kind, int channel, int entry, uint32_t marks)
{
    // Packs the kind above the entry, e.g. kind 2 and entry 7 give 0x20007, and passes the channel
    // as the second argument.
    notify(kEventRecall, (kind << 16) | entry, channel, marks);
}

void CLibraryBase::notifyCallback(uint32_t kindBit, int event, int arg, int arg2, uint32_t marks)
{
    if (!libraryEventsEnabled()) {
        return;
    }
    const auto found = std::find(kCallbackOrder.begin(), kCallbackOrder.end(), kindBit);
    // When the bit is unknown, the index equals the table size, but it is used only after found is
    // checked.
    const auto index = static_cast<size_t>(found - kCallbackOrder.begin());
    if (found != kCallbackOrder.end() && m_callbacks[index]) {
        // A copy, so that a callback may replace itself.
        const EventCallback callback = m_callbacks[index];
        callback(event, elements(), marks, arg, arg2);
    }
}

void CLibraryBase::notifyRecallFromData(int kind, int channel, int entry, uint32_t marks)
{
    (void)entry;
    // Only the bit-25 callback hears a recall from data, with the kind in the upper bits and no
    // entry number.
    notifyCallback(kBit25, kEventRecall, kind << 16, channel, marks);
}

void CLibraryBase::notifyStore(int kind, int channel, int entry, uint32_t marks)
{
    notify(kEventStore, (kind << 16) | entry, channel, marks);
}

int CLibraryBase::statusValue(int channel, int param) const
{
    const CElement* status = elementOf(m_constants.statusElement);
    // Without a status element every status value reads as 0.
    return status == nullptr ? 0 : status->value(channel, param);
}

void CLibraryBase::writeStatus(int channel, int param, int value)
{
    if (CElement* status = elementOf(m_constants.statusElement)) {
        // The channel is mapped through statusChannel before the write.
        status->setValueMarked(statusChannel(channel), param, value, kStatusMarks);
    }
}

void CLibraryBase::setNowEntry(int channel, int entry)
{
    writeStatus(channel, kStatusNow, entry);
}

void CLibraryBase::setLastEntry(int channel, int entry)
{
    writeStatus(channel, kStatusLast, entry);
}

void CLibraryBase::setUndoState(int channel, int undoKind, int entry)
{
    if (m_constants.statusElement == 0) {
        return;
    }
    int number = entry;
    if (undoKind == kUndoRecall) {
        // An undo after a recall points back at the entry recalled before; it is read here, before
        // recall updates the last entry.
        number = statusValue(statusChannel(channel), kStatusLast);
    } else if (undoKind == kUndoUndo) {
        // Recalling entry 0 is an undo of an undo, which has no entry number.
        number = 0;
    }
    writeStatus(channel, kStatusUndoKind, undoKind);
    writeStatus(channel, kStatusUndoNum, number);
}

void CLibraryBase::putUndoData(std::span<const uint8_t> record)
{
    const std::span<uint8_t> undo = writableEntrySpan(0);
    // The record is copied as it is, without a new checksum, so it must already carry one; the
    // work record is packed with its checksum.
    if (!undo.empty() && record.size() >= recordSize()) {
        MemoryHelpers::copyBytes(record.data(), undo.data(), recordSize());
    }
}

void CLibraryBase::saveUndo(int channel, uint32_t marks, bool wasEntry0)
{
    setUndoState(channel, wasEntry0 ? kUndoUndo : kUndoRecall, 0);
    // The work record holds the state packed just before the recall, so entry 0 now undoes that
    // recall.
    putUndoData(workRecord());
    notify(kEventTitleOrUndo, 0, 0, marks & MarkMasks::kObserver);
}

// ---- Store --------------------------------------------------------------------------------------

int CLibraryBase::storeRecord(int kind, int channel, std::span<uint8_t> out, bool withChecksum)
{
    if (const int error = selectLayoutFor(kind)) {
        return error;
    }
    if (const int error = targetError(kind, channel)) {
        return error;
    }
    return CCollectionBase::storeRecord(channel, out, withChecksum);
}

int CLibraryBase::packIntoEntry(int kind, int channel, int entry)
{
    const std::span<uint8_t> record = writableEntrySpan(entry);
    if (record.empty()) {
        // An empty span means either an out-of-range entry or a preset, missing store or raw
        // image.
        return entryRangeError(entry) != kMemOk ? kMemErrRange : kMemErrNotReady;
    }
    const int result = storeRecord(kind, channel, record, false);
    // The checksum is recomputed even when packing failed, so the entry stays consistent with
    // whatever was written.
    updateEntryChecksum(entry);
    return result;
}

int CLibraryBase::changeError(int entry, bool& hadData)
{
    hadData = false;
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    if (isReadOnly(entry)) {
        return kMemErrReadOnly;
    }
    hadData = hasData(entry);
    // Protection matters only for entries that already hold data.
    return hadData && isProtected(entry) ? kMemErrProtected : kMemOk;
}

int CLibraryBase::store(int kind, int channel, int entry, uint32_t marks)
{
    bool hadData = false;
    if (const int error = changeError(entry, hadData)) {
        return error;
    }
    // Presets are constant even while presets are writable; a bad target writes nothing.
    if (writableEntry(entry) == nullptr) {
        return kMemErrNotReady;
    }
    if (const int error = targetError(kind, channel)) {
        return error;
    }
    setNowEntry(channel, entry);
    // Overwriting stored data first copies it into entry 0 so the store can be undone; storing
    // into an empty entry leaves the undo buffer alone.
    if (hadData) {
        copyEntry(entry, 0);
        setUndoState(channel, kUndoStore, entry);
        notify(kEventTitleOrUndo, 0, 0, marks & MarkMasks::kObserver);
    }
    const int result = packIntoEntry(kind, channel, entry);
    // The store event is sent even when packing failed; the last entry is updated only on success.
    notifyStore(kind, channel, entry, marks);
    if (result == kMemOk && m_constants.statusElement != 0) {
        setLastEntry(channel, entry);
    }
    return result;
}

int CLibraryBase::storeWithTitle(int kind, int channel, int entry, std::string_view title, uint32_t marks)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    const int result = store(kind, channel, entry, marks);
    if (result == kMemOk) {
        // The title is set only after a successful store, so a refused store leaves the title
        // unchanged.
        setTitle(entry, title, marks);
    }
    return result;
}

int CLibraryBase::storeByNumber(int kind, int channel, int number)
{
    // Converts a shown number to an entry, e.g. with numberOffset 1 number 5 is entry 5, and with
    // numberOffset 0 number 0 is entry 1; numberText does the reverse.
    return store(kind, channel, number - m_constants.numberOffset + 1, MarkMasks::kAll);
}

// ---- Recall -------------------------------------------------------------------------------------

int CLibraryBase::recallRecord(int kind, int channel, uint32_t marks, std::span<uint8_t> record)
{
    if (const int error = selectLayoutFor(kind)) {
        return error;
    }
    if (const int error = targetError(kind, channel)) {
        return error;
    }
    return CCollectionBase::recallRecord(channel, marks, record);
}

int CLibraryBase::unpackEntry(int channel, int entry, uint32_t marks, bool compare)
{
    const std::span<const uint8_t> stored = entrySpan(entry);
    if (stored.empty()) {
        return entryRangeError(entry) != kMemOk ? kMemErrRange : kMemErrNotReady;
    }
    if (!isRecordValid(stored)) {
        return kMemErrBadData;
    }
    // Unpacked from a copy: the stored entry (or the constant preset) is never handed out for writing.
    const std::span<uint8_t> buffer = recordBuffer();
    // stored may point into the preset table, so unpackRecord works on the copy in the record
    // buffer.
    MemoryHelpers::copyBytes(stored.data(), buffer.data(), recordSize());
    return unpackRecord(channel, marks, compare, buffer);
}

int CLibraryBase::recallEntry(int kind, int channel, int entry, uint32_t marks)
{
    if (const int error = selectLayoutFor(kind)) {
        return error;
    }
    return unpackEntry(channel, entry, marks, true);
}

int CLibraryBase::recallError(int kind, int channel, int entry)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    if (const int error = selectLayoutFor(kind)) {
        return error;
    }
    if (!hasData(entry)) {
        // An empty undo buffer reports not ready, and any other empty entry reports bad data.
        return entry == 0 ? kMemErrNotReady : kMemErrBadData;
    }
    return targetError(kind, channel);
}

int CLibraryBase::recall(int kind, int channel, int entry, uint32_t marks)
{
    if (const int error = recallError(kind, channel, entry)) {
        return error;
    }
    setNowEntry(channel, entry);
    // Packs the current state into the work record, with its checksum, before anything is
    // unpacked, so that state can become the undo data.
    if (const int error = storeRecord(kind, channel, {m_workRecord, recordSize()}, true)) {
        return error;
    }
    // The recalling flag is set only around the unpack and is cleared even when the unpack fails.
    setRecalling(true);
    const int result = recallEntry(kind, channel, entry, marks & kRecallMarksMask);
    setRecalling(false);
    // On failure the undo buffer, title and last entry keep their old values, although the work
    // record has already been overwritten.
    if (result != kMemOk) {
        return result;
    }
    saveUndo(channel, marks, entry == 0);
    Title text{};
    title(entry, text);
    // The title is passed as a fixed kTitleLength view, and an entry 0 recall shows the undo-data
    // title.
    setCurrentTitle(kind, channel, std::string_view(text.data(), kTitleLength), marks & ~kTitleMarksRemoved);
    notifyRecall(kind, channel, entry, marks);
    if (m_constants.statusElement != 0) {
        setLastEntry(channel, entry);
    }
    return kMemOk;
}

int CLibraryBase::recallByNumber(int kind, int channel, int number, uint32_t marks)
{
    return recall(kind, channel, number - m_constants.numberOffset + 1, marks);
}

int CLibraryBase::recallIntoImage(int kind, int channel, int entry, std::span<uint8_t> image)
{
    // Recalls into the given image instead of the live elements; there is no undo, no status
    // update and no event.
    if (image.empty()) {
        return kMemErrNotReady;
    }
    if (const int error = recallError(kind, channel, entry)) {
        return error;
    }
    if (const int error = memory().redirectView(image)) {
        return error;
    }
    const std::span<uint8_t> buffer = recordBuffer();
    // recallError has already confirmed that the entry holds valid data, so the span is not empty
    // here.
    MemoryHelpers::copyBytes(entrySpan(entry).data(), buffer.data(), recordSize());
    const int result = recallRecord(kind, channel, 0, buffer);
    // The view is restored whatever the recall result.
    memory().restoreView();
    return result;
}

int CLibraryBase::prepareRecallFromData(int kind, int channel, std::span<const uint8_t> record, uint32_t marks)
{
    (void)record;
    (void)marks;
    // Only the current state is packed; the incoming record plays no part in the undo snapshot.
    return storeRecord(kind, channel, {m_workRecord, recordSize()}, true);
}

void CLibraryBase::finishRecallFromData(int result, int kind, int channel, std::span<const uint8_t> record,
                                        uint32_t marks)
{
    if (result != kMemOk) {
        return;
    }
    saveUndo(channel, marks, false);
    Title text{};
    // The title comes from the incoming record, not from an entry.
    titleOfRecord(record, text);
    setCurrentTitle(kind, channel, std::string_view(text.data(), kTitleLength), marks & ~kTitleMarksRemoved);
}

int CLibraryBase::recallFromData(int kind, int channel, uint32_t marks, std::span<const uint8_t> data, bool withUndo)
{
    if (!isInitialised() || recordBuffer().empty() || m_workRecord == nullptr) {
        return kMemErrNotReady;
    }
    if (const int error = targetError(kind, channel)) {
        return error;
    }
    const std::span<uint8_t> buffer = recordBuffer();
    bool converted = false;
    // The incoming data is checked and, if needed, converted into the record buffer; converted
    // tells whether a conversion took place.
    if (const int error = validateRecord(data, buffer, 0, converted)) {
        return error;
    }
    if (withUndo) {
        if (const int error = prepareRecallFromData(kind, channel, buffer, marks)) {
            return error;
        }
    }
    // The converted-recall flag applies only to this recall and is then set back to its earlier
    // value.
    const bool previous = isConvertedRecall();
    setConvertedRecall(converted);
    const int result = recallRecord(kind, channel, marks, buffer);
    setConvertedRecall(previous);
    if (withUndo) {
        finishRecallFromData(result, kind, channel, buffer, marks);
    }
    // The event is sent even when the recall failed and even without undo.
    notifyRecallFromData(kind, channel, 0, marks);
    return result;
}

// Does nothing at this level.
void CLibraryBase::noteAutomixRecall(int kind, int channel, int entry)
{
    (void)kind;
    (void)channel;
    (void)entry;
}

// Does nothing at this level.
void CLibraryBase::setCurrentInPatchLink(int entry)
{
    (void)entry;
}

// Does nothing at this level.
void CLibraryBase::setCurrentOutPatchLink(int entry)
{
    (void)entry;
}

// ---- Clear --------------------------------------------------------------------------------------

int CLibraryBase::clear(int entry, uint32_t marks)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    // Checks run in this order: no data, then read-only, then protected, so an empty read-only
    // entry reports kMemErrBadData.
    if (!hasData(entry)) {
        return kMemErrBadData;
    }
    if (isReadOnly(entry)) {
        return kMemErrReadOnly;
    }
    if (isProtected(entry)) {
        return kMemErrProtected;
    }
    if (writableEntry(entry) == nullptr) {
        return kMemErrNotReady;
    }
    // The cleared contents go to entry 0 first, and the undo state is written on channel 0.
    copyEntry(entry, 0);
    setUndoState(0, kUndoClear, entry);
    const int result = eraseEntry(entry);
    notify(kEventClear, entry, 0, marks);
    return result;
}

// ---- Titles -------------------------------------------------------------------------------------

void CLibraryBase::putTitle(std::span<uint8_t> record, std::string_view title) const
{
    if (record.size() < kMinRecordSize) {
        return;
    }
    // Each missing or zero character becomes a blank while later characters are kept, e.g. "AB"
    // fills positions 0 and 1 and blanks the rest.
    for (int i = 0; i < kTitleLength; ++i) {
        record[static_cast<size_t>(i)] = static_cast<size_t>(i) < title.size() && title[static_cast<size_t>(i)] != 0
            ? static_cast<uint8_t>(title[static_cast<size_t>(i)])
            : kBlank;
    }
    // The title lies inside the checksummed bytes, so the checksum is recomputed.
    updateRecordChecksum(record);
}

int CLibraryBase::titleOfRecord(std::span<const uint8_t> record, Title& out) const
{
    out.fill(0);
    if (record.size() < size_t(kTitleLength)) {
        return kMemErrSize;
    }
    copyTitle(record.data(), out);
    return kMemOk;
}

int CLibraryBase::title(int entry, Title& out)
{
    out.fill(0);
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    // Entries without data show the no-data title, and a filled undo buffer shows the undo-data
    // title instead of its stored one.
    if (!hasData(entry)) {
        copyTitle(kNoDataTitle, out);
    } else if (entry == 0) {
        copyTitle(kUndoDataTitle, out);
    } else {
        copyTitle(entrySpan(entry).data(), out);
    }
    return kMemOk;
}

int CLibraryBase::retitleEntry(int entry, std::string_view title, uint32_t marks)
{
    bool stored = false;
    if (const int error = changeError(entry, stored)) {
        return error;
    }
    const std::span<uint8_t> record = writableEntrySpan(entry);
    // Only entries that already hold data can be retitled.
    if (!stored || record.empty()) {
        return kMemErrNotReady;
    }
    putTitle(record, title);
    notify(kEventTitleOrUndo, entry, 0, marks);
    return kMemOk;
}

int CLibraryBase::setTitle(int entry, std::string_view title, uint32_t marks)
{
    if (const int error = retitleEntry(entry, title, marks)) {
        return error;
    }
    // The current title follows the new one only with a status element, and, for a single-image
    // library, only when this entry is the last one stored or recalled.
    if (m_constants.statusElement != 0
        && (!m_constants.singleImage || entry == statusValue(0, kStatusLast))) {
        setCurrentTitle(0, 0, title, marks & ~kTitleMarksRemoved);
    }
    return kMemOk;
}

int CLibraryBase::setTitleByNumber(int number, std::string_view title)
{
    return setTitle(number - m_constants.numberOffset + 1, title, MarkMasks::kAll);
}

int CLibraryBase::currentTitle(Title& out)
{
    out.fill(0);
    // Without a title element the title is all zeros and success is still reported.
    const CElement* element = elementOf(m_constants.titleElement);
    if (element == nullptr) {
        return kMemOk;
    }
    for (int i = 0; i < kTitleLength; ++i) {
        // Reads one character per parameter 0..kTitleLength-1 on channel 0.
        out[static_cast<size_t>(i)] = static_cast<char>(element->value(0, i));
    }
    return kMemOk;
}

int CLibraryBase::channelTitle(int kind, int channel, Title& out)
{
    (void)kind;
    (void)channel;
    return currentTitle(out);
}

int CLibraryBase::setCurrentTitle(int kind, int channel, std::string_view title, uint32_t marks)
{
    (void)kind;
    (void)channel;
    CElement* element = elementOf(m_constants.titleElement);
    if (element == nullptr) {
        return kMemErrNotReady;
    }
    Title text{};
    copyTitle(title, text);
    for (int i = 0; i < kTitleLength; ++i) {
        const char c = text[static_cast<size_t>(i)];
        // Zero characters become blanks, so the element never holds a terminator.
        element->setValueMarked(0, i, c == 0 ? kBlank : static_cast<uint8_t>(c), marks);
    }
    return kMemOk;
}

int CLibraryBase::numberText(int entry, NumberText& out) const
{
    out.fill(0);
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    if (entry == 0) {
        // The undo buffer is shown as "  U.".
        out = {' ', ' ', 'U', '.', 0};
        return kMemOk;
    }
    // The number wraps at 256; with numberOffset 1, entry 5 gives "  5." and entry 123 gives
    // "123.".
    const int number = (m_constants.numberOffset + entry - 1) & 0xFF;
    out[0] = number < 100 ? ' ' : static_cast<char>('0' + number / 100);
    out[1] = number < 10 ? ' ' : static_cast<char>('0' + number / 10 % 10);
    out[2] = static_cast<char>('0' + number % 10);
    out[3] = '.';
    return kMemOk;
}

// ---- Values and bulk access ---------------------------------------------------------------------

int CLibraryBase::readableEntryError(int entry)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    // Unlike hasData, a bad checksum is reported as kMemErrBadData instead of false.
    return isEntryValid(entry) ? kMemOk : kMemErrBadData;
}

int CLibraryBase::entryValue(int entry, int element, int param, int channel, int& value)
{
    value = 0;
    if (const int error = readableEntryError(entry)) {
        return error;
    }
    // Values are read from the stored entry in place, without copying.
    return recordValue(element, param, channel, value, entrySpan(entry));
}

int CLibraryBase::entryValueCh0(int entry, int element, int param, int& value)
{
    return entryValue(entry, element, param, 0, value);
}

int CLibraryBase::entryCount() const
{
    return m_constants.entryCount;
}

int CLibraryBase::presetCount() const
{
    return m_constants.presetCount;
}

int CLibraryBase::markRecordOf(int channel, uint32_t marks)
{
    return markRecord(channel, marks);
}

int CLibraryBase::packedRecord(int entry, const uint8_t*& out, uint32_t& size)
{
    // The pointer refers to the stored record itself, preset table included, and stays null on
    // error.
    out = nullptr;
    size = 0;
    if (!isInitialised() || entryRangeError(entry) != kMemOk) {
        return kMemErrRange;
    }
    if (const int error = entryRecord(entry, out)) {
        return error;
    }
    size = recordSize();
    return kMemOk;
}

int CLibraryBase::readRecord(int entry, std::span<uint8_t> out)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (entryRangeError(entry) != kMemOk || out.size() < recordSize()) {
        return kMemErrRange;
    }
    const std::span<const uint8_t> record = entrySpan(entry);
    if (record.empty()) {
        return kMemErrNotReady;
    }
    // Copies the bytes whether or not the checksum is valid.
    MemoryHelpers::copyBytes(record.data(), out.data(), recordSize());
    return kMemOk;
}

int CLibraryBase::writeRecord(int entry, std::span<const uint8_t> data, uint32_t marks)
{
    return writeRecord(entry, data, marks, false);
}

int CLibraryBase::writeRecord(int entry, std::span<const uint8_t> data, uint32_t marks, bool force)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (const int error = entryRangeError(entry)) {
        return error;
    }
    if (isPreset(entry)) {
        return kMemErrReadOnly;
    }
    // force skips only the protect check; presets are still refused.
    if (!force && hasData(entry) && isProtected(entry)) {
        return kMemErrProtected;
    }
    const std::span<uint8_t> record = writableEntrySpan(entry);
    if (record.empty()) {
        return kMemErrNotReady;
    }
    // Validated and converted in scratch: a refused record leaves the entry as it was.
    bool converted = false;
    // validateRecord writes its result into the entry's storage.
    if (const int error = validateRecord(data, record, 0, converted)) {
        return error;
    }
    // The written event is sent only after validation succeeds.
    notify(kEventWritten, entry, 0, marks);
    return kMemOk;
}

int CLibraryBase::packCurrent(int kind, int channel, std::span<uint8_t> out)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (out.size() < recordSize()) {
        return kMemErrBufferSize;
    }
    // The whole buffer is zeroed, but only the first recordSize bytes are packed, with their
    // checksum.
    MemoryHelpers::zeroBytes(out.data(), out.size());
    return storeRecord(kind, channel, out.first(recordSize()), true);
}
