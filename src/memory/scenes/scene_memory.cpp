/*
 * Keeps the mixer's scenes as compressed files in numbered library entries, with entry 0 as the
 * undo scene and, when preference 21 is 1, a secondary copy of each scene at its file plus
 * kSecondaryOffset. store copies the current image into m_work, compresses it into m_fileBuffer
 * and writes the entry's file after keeping the old scene in the undo file; recall reads and
 * decodes the whole file into the record buffer before anything changes, saves the current image
 * to m_work, unpacks the record, applies the console's follow-up rules and then saves undo,
 * recalls the linked patch libraries, updates the edit flag, calls the hooks and restores touched
 * faders. Both patch links live in the attribute word at byte 18 of the record head: the input
 * link in bits 15 to 10 and 7, the output link in bits 6 to 0. allocateBuffers must have run
 * before any store, recall or file read.
 */
#include "memory/scenes/scene_memory.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/compressor/block_compressor.h"
#include "memory/elements/mixer_memory.h"
#include "memory/rules/group_rules.h"
#include "memory/rules/surround_rules.h"
#include "memory/scenes/mem_file.h"
#include "memory/scenes/scene_layouts.h"

#include <algorithm>

using namespace RecordLayouts;

namespace {

// Elements and parameters the scene memory reads or writes itself.
constexpr int kSceneTitleElement = 0;
// The title element holds one character per parameter, 16 in all.
constexpr int kTitleParams = 16;
constexpr int kScenePanMode = 16;
constexpr int kPanModeChannel = 6;
constexpr int kScenePanLink = 17;
constexpr int kPanPairs = 6;
constexpr int kSceneSurroundMode = 19;
constexpr int kInputChannelPan = 26;
constexpr int kInputFader = 27;
constexpr int kFader = 0;
constexpr int kInputAUXPan = 35;
constexpr int kInFaderGrpMaster = 91;
constexpr int kInFaderMasters = 8;
constexpr int kSetupPreference = 128;
constexpr int kPreference = 0;
constexpr int kPreferenceInitialFaders = 19;
constexpr int kPreferenceSecondaryCopies = 21;
constexpr int kSetupSoloChOn = 173;
constexpr int kSetupGroupSoloChOn = 246;
constexpr int kSoloChOn = 0;
constexpr int kBackupKeySelect = 264;
constexpr int kKeySelectPanLink = 9;
constexpr int kBackupMemoryScene = 265;
constexpr int kMemSceneEditFlag = 2;
constexpr int kBackupMemoryInPatch = 266;
constexpr int kBackupMemoryOutPatch = 267;
constexpr int kMemPatchUndoKind = 4;
constexpr int kAutomixScene = 315;
constexpr int kFaderTouchSens = 401;
constexpr int kFaderTouch = 0;
constexpr int kInPatchLibrary = 7;
constexpr int kOutPatchLibrary = 8;

constexpr uint32_t kNoTransmitMarks = 0x24; // kinds 2 and 5: not given to the patch recalls
constexpr uint32_t kSoloReleaseMark = 0x40;
// Title positions past the given text are filled with this byte, an ASCII space.
constexpr uint8_t kBlank = 0x20;

// The attribute word's link bits.
constexpr uint16_t kInLinkHighMask = 0xFC00;
constexpr uint16_t kInLinkLowBit = 0x0080;
constexpr uint16_t kOutLinkMask = 0x007F;

// The group-level parameters that an undo of a recall leaves out when it decides whether the
// restored state still differs from the scene: the console recomputes them from the faders.
struct GroupLevel {
    int element;
    int param;
};
constexpr GroupLevel kGroupLevels[] = {
    {20, 24}, // kSceneInputGroup kInGroupLevelIndex
    {21, 16}, // kSceneOutputGroup kOutGroupLevel
    {37, 24}, // kInputGroup kInGroupLevel
    {50, 16}, // kBusOutGroup kBusGroupLevel
    {63, 16}, // kAUXOutGroup kBusGroupLevel
    {73, 16}, // kMatrixOutGroup kBusGroupLevel
    {85, 16}, // kStereoOutGroup kBusGroupLevel
};

uint16_t attributeWord(std::span<const uint8_t> record)
{
    // A big-endian word at bytes 18 and 19 of the head; a record shorter than the head reads as 0,
    // so both of its links read as none.
    return record.size() >= CSceneMemory::kFileHeadSize ? MemoryHelpers::readBE16(record.data() + 18) : 0;
}

int inLinkOf(uint16_t word)
{
    // Bits 15 to 10 give link bits 6 to 1 and bit 7 gives link bit 0: a word with 22 in bits 15 to
    // 10 and bit 7 set reads as 22 * 2 + 1 = 45.
    return ((word >> 10) << 1) | ((word >> 7) & 1);
}

uint16_t withInLink(uint16_t word, int link)
{
    // The reverse of inLinkOf on a 7-bit link: 45 puts 45 >> 1 = 22 into bits 15 to 10 and 45 & 1
    // into bit 7; the other bits of the word stay.
    const auto value = static_cast<uint16_t>(link & 0x7F);
    return static_cast<uint16_t>((word & ~(kInLinkHighMask | kInLinkLowBit)) | ((value >> 1) << 10)
                                 | ((value & 1) << 7));
}

uint16_t withOutLink(uint16_t word, int link)
{
    // Only bits 6 to 0 change, so the input link's bits survive.
    return static_cast<uint16_t>((word & ~kOutLinkMask) | (link & kOutLinkMask));
}

int readableLink(int link)
{
    // A link above kMaxPatchLink reads as 0, which every caller takes as no link.
    return link > CSceneMemory::kMaxPatchLink ? 0 : link;
}

} // namespace

CSceneMemory::CSceneMemory(CMixerMemory& memory)
    : CLibraryBase(memory, {kEntryCount, 1, 0, 0, kBackupMemoryScene, 0, true, 1})
{
    // Stored scenes of versions 4 to 7 are accepted, and version 4 is the one written.
    setVersionRange(SceneLayouts::kCurrentVersion, SceneLayouts::kLastVersion);
    setRawImage(true);
    setDirectStore(true);
}

CSceneMemory::~CSceneMemory()
{
    // CMemFile's destructor releases nothing itself, so the file storage is given back here.
    if (m_files) {
        m_files->freeStorage();
    }
}

// ---- Set-up -------------------------------------------------------------------------------------

void CSceneMemory::initialize()
{
    // The directory is allocated and reset before setUpVersions; the file store is created and
    // formatted only when the base reports itself initialised afterwards.
    m_directory = memory().allocate(kEntryCount, kAllocWords, MemoryClasses::bits(MemoryClasses::kSceneDirectory));
    resetDirectory();
    setUpVersions(SceneLayouts::versions());
    if (!isInitialised()) {
        return;
    }
    m_files = std::make_unique<CMemFile>(memory());
    formatFiles(false);
}

void CSceneMemory::allocateBuffers()
{
    CCollectionBase::allocateBuffers();
    // The record-sized buffers are never smaller than kMinBufferSize.
    m_bufferSize = std::max(largestLayoutSize(), kMinBufferSize);
    // A stored file: the head, the compressor's worst case for the record body, a pad byte and the
    // checksum; and never less than the largest file accepted from outside.
    const size_t worstFile = kFileHeadSize + BlockCompressor::compressBound(recordSize() - kFileHeadSize - 2) + 3;
    // Rounded up to an even size: a worst case of 1001 bytes becomes 1002. The three file buffers
    // take this size, the scratch, work and decode buffers the record-sized one.
    const size_t fileSize = (std::max<size_t>(worstFile, size_t(2) * recordSize()) + 1) & ~size_t(1);
    m_fileBuffer.assign(fileSize, 0);
    m_compare.assign(fileSize, 0);
    m_initial.assign(fileSize, 0);
    m_scratch.assign(m_bufferSize, 0);
    m_work.assign(m_bufferSize, 0);
    m_decode.assign(m_bufferSize, 0);
}

void CSceneMemory::setCurrentImage(uint8_t* image)
{
    // The image is not owned. Until it is set, storeRecord answers kMemErrNotReady and the current
    // link reads give 0.
    m_currentImage = image;
}

int CSceneMemory::markCurrent(uint32_t marks)
{
    return markRecordOf(0, marks);
}

int CSceneMemory::setRecallHook(int index, RecallHook hook)
{
    // Slots are fixed; storing an empty hook clears one, because callRecallHooks skips empty
    // hooks.
    if (index < 0 || index >= kRecallHookCount) {
        return kMemErrRange;
    }
    m_recallHooks[static_cast<size_t>(index)] = std::move(hook);
    return kMemOk;
}

void CSceneMemory::setRecallFilter(RecallFilter filter)
{
    m_sceneRecallFilter = std::move(filter);
}

int CSceneMemory::targetError(int kind, int channel) const
{
    (void)kind;
    (void)channel;
    return kMemOk;
}

void CSceneMemory::setRecalling(bool on)
{
    // Both flags of the memory follow the same value.
    memory().setRecalling(on);
    memory().setSceneRecalling(on);
}

void CSceneMemory::discardGlobalPaste()
{
    if (m_discardGlobalPaste) {
        m_discardGlobalPaste();
    }
}

// ---- Entries and their files ---------------------------------------------------------------------

int CSceneMemory::changeableFile(int entry, int& file)
{
    // file is set even when kMemErrReadOnly is returned.
    if (!validEntry(entry)) {
        return kMemErrRange;
    }
    file = directoryEntry(entry);
    return isReadOnly(file) ? kMemErrReadOnly : kMemOk;
}

int CSceneMemory::changeableHead(int entry, std::array<uint8_t, kFileHeadSize>& head)
{
    int file = 0;
    const int error = changeableFile(entry, file);
    return error != kMemOk ? error : readHead(file, head);
}

int CSceneMemory::entryHead(int entry, std::array<uint8_t, kFileHeadSize>& head)
{
    // Unlike changeableHead, a read-only entry's head is read as well.
    return validEntry(entry) ? readHead(directoryEntry(entry), head) : kMemErrRange;
}

// ---- State --------------------------------------------------------------------------------------

int CSceneMemory::statusParam(int param) const
{
    // Status values are read from channel 0 of the status element.
    return statusValue(0, param);
}

bool CSceneMemory::secondaryCopiesEnabled() const
{
    const CElement* preference = memory().element(kSetupPreference);
    return preference != nullptr && preference->value(kPreferenceSecondaryCopies, kPreference) == 1;
}

bool CSceneMemory::automixSequenceActive() const
{
    return ::automixSequenceActive(elements());
}

bool CSceneMemory::isEdited() const
{
    return statusParam(kMemSceneEditFlag) == 1;
}

void CSceneMemory::writeEditFlag(int value)
{
    if (CElement* status = memory().element(kBackupMemoryScene)) {
        status->writeValue(0, kMemSceneEditFlag, value, false);
        status->setMarks(0, kMemSceneEditFlag, kStatusMarks);
    }
}

bool CSceneMemory::hasData(int index)
{
    // An index that maps to no file counts as empty.
    const int file = fileOfIndex(index);
    return file >= 0 && !fileEmpty(file);
}

bool CSceneMemory::isProtected(int entry)
{
    // An index that maps to no file counts as protected, while an unreadable head counts as
    // unprotected. Bit 0 of the attribute byte is the protect flag here.
    const int file = fileOfIndex(entry);
    if (file < 0) {
        return true;
    }
    std::array<uint8_t, kFileHeadSize> head{};
    return readHead(file, head) == kMemOk && (head[kAttributeOffset] & 1) != 0;
}

// ---- Records ------------------------------------------------------------------------------------

int CSceneMemory::storeRecord(int kind, int channel, std::span<uint8_t> out, bool withChecksum)
{
    (void)kind;
    (void)channel;
    // Copies the whole current image, stamps the current version big-endian at kVersionOffset and
    // optionally rewrites the checksum. A larger out is accepted, but only its first recordSize
    // bytes are written.
    if (!isInitialised() || m_currentImage == nullptr) {
        return kMemErrNotReady;
    }
    if (out.size() < recordSize()) {
        return kMemErrBufferSize;
    }
    const std::span<uint8_t> record = out.first(recordSize());
    MemoryHelpers::copyBytes(m_currentImage, record.data(), recordSize());
    MemoryHelpers::writeBE16(record.data() + kVersionOffset, static_cast<uint16_t>(currentVersion()));
    if (withChecksum) {
        updateRecordChecksum(record);
    }
    return kMemOk;
}

int CSceneMemory::initialRecord(std::span<uint8_t> out, int index)
{
    (void)index;
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (out.size() != recordSize()) {
        return kMemErrSize;
    }
    // Entry 1 is expanded without conversion, so that converting never converts again.
    const int file = directoryEntry(kInitialEntry);
    uint32_t size = 0;
    int version = -1;
    // Entry 1 is used only when it is non-empty, reads and decodes, and already has the current
    // version; otherwise the defaults are packed and checksummed.
    if (!fileEmpty(file) && readFile(file, m_initial, size) == kMemOk
        && expandSceneFile(std::span<const uint8_t>(m_initial.data(), size), out, version) == kMemOk
        && version == currentVersion()) {
        return kMemOk;
    }
    if (const int error = packDefaults(0, out)) {
        return error;
    }
    updateRecordChecksum(out);
    return kMemOk;
}

int CSceneMemory::convertRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index)
{
    // The old record's attribute word is read before conversion, and its links, filtered through
    // readableLink, are written into the converted record, whose checksum is then updated.
    const uint16_t word = attributeWord(record);
    if (const int error = CCollectionBase::convertRecord(record, out, index)) {
        return error;
    }
    const std::span<uint8_t> converted = out.first(recordSize());
    putInPatchLink(converted, readableLink(inLinkOf(word)));
    putOutPatchLink(converted, readableLink(word & kOutLinkMask));
    updateRecordChecksum(converted);
    return kMemOk;
}

int CSceneMemory::unpackRecord(int index, uint32_t marks, bool compare, std::span<uint8_t> record)
{
    CElement* surround = memory().element(kSceneSurroundMode);
    // The surround mode before the unpack is compared with the one after, so its change rule runs
    // only on a real change.
    const int surroundBefore = surround != nullptr ? surround->value(0, 0) : 0;
    if (const int error = CLibraryBase::unpackRecord(index, marks, compare, record)) {
        return error;
    }
    // The patch links and follow-up rules below run only for a live view and a record at least as
    // long as the head.
    if (!viewIsLive() || record.size() < kFileHeadSize) {
        return kMemOk;
    }
    setCurrentInPatchLink(recordInPatchLink(record));
    setCurrentOutPatchLink(recordOutPatchLink(record));

    // Edit-flag changes are suppressed while the rules run, and the previous suppression state is
    // put back at the end.
    const bool suppressed = memory().editFlagSuppressed();
    memory().setEditFlagSuppressed(true);
    const ElementArray all = elements();
    if (const CElement* panLink = memory().element(kScenePanLink)) {
        // For each AUX pan pair whose scene pan link is 1, the input channel pan values are copied
        // into that pair.
        for (int pair = 0; pair < kPanPairs; ++pair) {
            if (panLink->value(0, pair) == 1) {
                if (CElement* auxPan = memory().element(kInputAUXPan)) {
                    auxPan->copyParamArray(kInputChannelPan, 0, kInputAUXPan, pair);
                }
            }
        }
    }
    // With the fader masters off these also take every channel's group level again from its fader,
    // as the console does on a recall; a mirror saved and loaded again differs only there.
    GroupRules::reassignInputFaderMasters(all, marks);
    GroupRules::reassignOutputFaderMasters(all, marks);
    GroupRules::reassignInputMuteMasters(all, marks);
    GroupRules::reassignOutputMuteMasters(all, marks);
    if (surround != nullptr) {
        const int surroundAfter = surround->value(0, 0);
        if (surroundAfter != surroundBefore) {
            surround->applyChangeRule(0, 0, surroundAfter, marks);
        }
        // Also without a change of mode, so that the follow switches after a recall depend on the
        // record alone, not on the mode held before it.
        SurroundRules::endSurroundFollowBeyondMode(all, surroundAfter, marks);
    }
    const CElement* panMode = memory().element(kScenePanMode);
    CElement* keySelect = memory().element(kBackupKeySelect);
    // With channel 6 of the scene pan mode non-zero, a key-select pan link that is on is turned
    // off, marked with the recall marks.
    if (panMode != nullptr && keySelect != nullptr && panMode->value(0, kPanModeChannel) != 0
        && keySelect->value(0, kKeySelectPanLink) == 1) {
        keySelect->setValueMarked(0, kKeySelectPanLink, 0, marks);
    }
    // When fader release is active, every input channel whose fader is not 0 and every one of the
    // 8 input fader group masters not at 0 has its solo turned off, marked with kSoloReleaseMark
    // besides the recall marks.
    if (GroupRules::faderReleaseActive(all)) {
        const CElement* fader = memory().element(kInputFader);
        CElement* solo = memory().element(kSetupSoloChOn);
        for (int channel = 0; fader != nullptr && solo != nullptr && channel < fader->channelCount(); ++channel) {
            if (fader->value(channel, kFader) != 0) {
                solo->setValueMarked(channel, kSoloChOn, 0, marks | kSoloReleaseMark);
            }
        }
        const CElement* master = memory().element(kInFaderGrpMaster);
        CElement* groupSolo = memory().element(kSetupGroupSoloChOn);
        for (int group = 0; master != nullptr && groupSolo != nullptr && group < kInFaderMasters; ++group) {
            if (master->value(group, kFader) != 0) {
                groupSolo->setValueMarked(group, kSoloChOn, 0, marks | kSoloReleaseMark);
            }
        }
    }
    memory().setEditFlagSuppressed(suppressed);
    return kMemOk;
}

int CSceneMemory::recallEntry(int kind, int channel, int file, uint32_t marks)
{
    (void)kind;
    (void)channel;
    // The file number goes through fileOfScene first; kind and channel play no part.
    return unpackStoredFile(fileOfScene(file), marks, true);
}

int CSceneMemory::unpackEntry(int channel, int entry, uint32_t marks, bool compare)
{
    (void)channel;
    if (!validEntry(entry)) {
        return kMemErrRange;
    }
    return unpackStoredFile(directoryEntry(entry), marks, compare);
}

int CSceneMemory::unpackStoredFile(int file, uint32_t marks, bool compare)
{
    // The converted flag is set only for the unpack and cleared again whatever its result.
    bool converted = false;
    if (const int error = readStoredFile(file, recordBuffer(), converted)) {
        return error;
    }
    setConvertedRecall(converted);
    const int result = unpackRecord(0, marks, compare, recordBuffer());
    setConvertedRecall(false);
    return result;
}

// ---- Store --------------------------------------------------------------------------------------

int CSceneMemory::store(int kind, int channel, int entry, uint32_t marks)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    int file = 0;
    if (const int error = changeableFile(entry, file)) {
        return error;
    }
    const bool hadData = hasData(entry);
    // An empty protected entry can be stored into; one with data is refused.
    if (hadData && isProtected(entry)) {
        return kMemErrProtected;
    }
    if (const int error = targetError(kind, channel)) {
        return error;
    }
    // Now is set before any file changes, so it stays at this entry when a later step fails.
    setNowEntry(channel, entry);
    if (hadData) {
        // The old scene is copied to the undo file 0 before its own file is overwritten; the
        // title-or-undo event is sent even when that copy fails, and the store then stops.
        const int copied = copySceneFile(file, 0);
        notify(kEventTitleOrUndo, 0, 0, marks & MarkMasks::kObserver);
        if (copied != kMemOk) {
            return copied;
        }
    }
    setUndoState(channel, kUndoStore, entry);
    // The record is taken without a checksum; a negative result of compressRecord is an error
    // code.
    if (const int error = storeRecord(kind, channel, m_work, false)) {
        return error;
    }
    const int size = compressRecord(m_work, m_fileBuffer);
    if (size < 0) {
        return size;
    }
    // The space check uses the compressed size, so the file store is untouched when it fails.
    if (const int error = checkSpace(entry, static_cast<uint32_t>(size))) {
        return error;
    }
    if (const int error = writeFile(file, std::span<const uint8_t>(m_fileBuffer.data(), static_cast<size_t>(size)))) {
        return error;
    }
    if (secondaryCopiesEnabled()) {
        // A failed secondary copy takes the store back through restoreAfterFailedCopy, and that
        // copy's error is returned.
        if (const int error = copySceneFile(file, file + kSecondaryOffset)) {
            restoreAfterFailedCopy(entry, hadData);
            return error;
        }
    }
    setLastEntry(channel, entry);
    writeEditFlag(0);
    notifyStore(kind, channel, entry, marks);
    discardGlobalPaste();
    return kMemOk;
}

// A store whose secondary copy failed is taken back: the entry gets its old scene again from the undo
// scene (which keeps it, with UndoKind 0), or is emptied when it had none.
int CSceneMemory::restoreAfterFailedCopy(int entry, bool hadData)
{
    const int file = directoryEntry(entry);
    // With no old scene, or when copying it back from the undo file fails, the entry is emptied
    // instead.
    if (hadData && copySceneFile(0, file) == kMemOk) {
        return kMemOk;
    }
    return truncateFile(file);
}

// ---- Recall -------------------------------------------------------------------------------------

bool CSceneMemory::useSecondaryOnRecall(int entry) const
{
    // The last recalled entry, while edited, is read from its primary file, so recalling it again
    // brings back the scene as stored; an active automix sequence or secondary copies turned off
    // also take the primary file.
    return secondaryCopiesEnabled() && !automixSequenceActive()
        && !(entry == statusParam(kStatusLast) && isEdited());
}

int CSceneMemory::backupBeforeRecall()
{
    // Writes the current state, which recall has just stored in m_work, to the secondary file of
    // the last recalled entry; only for entries 2 to kLastEntry that are edited and non-empty. It
    // must run after m_work has been filled.
    if (!secondaryCopiesEnabled() || automixSequenceActive()) {
        return kMemOk;
    }
    const int last = statusParam(kStatusLast);
    if (last <= kInitialEntry || last > kLastEntry || !isEdited()) {
        return kMemOk;
    }
    const int file = directoryEntry(last);
    if (fileEmpty(file)) {
        return kMemOk;
    }
    return writeStoredFile(file + kSecondaryOffset, m_work);
}

void CSceneMemory::applyInitialFaders(uint32_t marks, bool live)
{
    const CElement* preference = memory().element(kSetupPreference);
    CElement* fader = memory().element(kInputFader);
    // Nothing happens unless preference 19 is non-zero.
    if (preference == nullptr || fader == nullptr || preference->value(kPreferenceInitialFaders, kPreference) == 0) {
        return;
    }
    const uint32_t unpackMarks = marks & kRecallMarksMask;
    for (int channel = 0; channel < fader->channelCount(); ++channel) {
        // Without a live view every input fader is written directly, with no filter and no marks.
        if (!live) {
            fader->writeValue(channel, kFader, kInitialFaderValue, false);
            continue;
        }
        // The scene recall filter may refuse a channel, which then keeps its fader value.
        if (m_sceneRecallFilter
            && !m_sceneRecallFilter(elements(), kInputFader, kFader, channel, kInitialFaderValue, marks)) {
            continue;
        }
        // The value is set with all marks and then marked with the recall part of the caller's
        // marks only.
        if (fader->setValue(channel, kFader, kInitialFaderValue, MarkMasks::kAll) == kMemOk) {
            fader->markValue(channel, kFader, unpackMarks);
        }
    }
}

int CSceneMemory::recall(int kind, int channel, int entry, uint32_t marks)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (entry == 0) {
        return recallUndo(kind, channel, marks);
    }
    if (!validEntry(entry)) {
        return kMemErrRange;
    }
    if (!hasData(entry)) {
        return kMemErrBadData;
    }
    if (const int error = targetError(kind, channel)) {
        return error;
    }
    // The scene is read and decoded before anything changes: a scene that cannot be read leaves the
    // memory, the status (but Now) and the undo scene as they were.
    const int file = directoryEntry(entry);
    // A secondary copy is read only when the marks carry kLockDropped, useSecondaryOnRecall allows
    // it and the copy holds data. The choice is made before backupBeforeRecall can rewrite the
    // last scene's copy, and m_useSecondary is true only around the read and around the unpack.
    bool usedSecondary = (marks & MarkMasks::kLockDropped) != 0 && useSecondaryOnRecall(entry)
        && !fileEmpty(file + kSecondaryOffset);
    m_useSecondary = usedSecondary;
    bool converted = false;
    int result = readStoredFile(fileOfScene(file), recordBuffer(), converted);
    m_useSecondary = false;
    // Now changes even when the read fails, as the comment above allows.
    setNowEntry(channel, entry);
    if (result != kMemOk) {
        return result;
    }
    // The current image goes into m_work with a checksum before the unpack; saveUndo and
    // backupBeforeRecall use it afterwards.
    if (const int error = storeRecord(kind, channel, m_work, true)) {
        return error;
    }
    if ((marks & MarkMasks::kLockDropped) != 0) {
        if (const int error = backupBeforeRecall()) {
            return error;
        }
    }
    setRecalling(true);
    // Touched faders are read before the unpack and written back only after the hooks, so a fader
    // whose touch sensor is on ends the recall at its held value; a failed unpack drops them
    // instead.
    saveTouchedFaders();
    CCollectionBase::setRecallFilter(m_sceneRecallFilter);
    m_useSecondary = usedSecondary;
    const uint32_t unpackMarks = marks & kRecallMarksMask;
    setConvertedRecall(converted);
    result = unpackRecord(0, unpackMarks, true, recordBuffer());
    setConvertedRecall(false);
    // Initial faders apply only to entry 1 and only after a successful unpack.
    if (result == kMemOk && entry == kInitialEntry) {
        applyInitialFaders(marks, true);
    }
    // The filter, the secondary flag and the recalling flags are reset before the result is looked
    // at, so a failure leaves none of them set.
    CCollectionBase::setRecallFilter(nullptr);
    m_useSecondary = false;
    setRecalling(false);
    if (result != kMemOk) {
        m_touched = {};
        return result;
    }
    // Undo is saved only after a successful unpack, then the patch libraries linked from the
    // entry's head are recalled before Last changes.
    saveUndo(channel, marks, false);
    notifyRecall(kind, channel, entry, marks);
    recallPatchLinksOf(entry, marks);
    setLastEntry(channel, entry);
    updateEditFlag(entry, marks, usedSecondary);
    callRecallHooks(marks);
    restoreTouchedFaders();
    return kMemOk;
}

int CSceneMemory::updateEditFlag(int entry, uint32_t marks, bool usedSecondary)
{
    (void)marks;
    // A scene read from its primary file clears the edit flag.
    if (!usedSecondary) {
        writeEditFlag(0);
        return kMemOk;
    }
    const int file = directoryEntry(entry);
    uint32_t primarySize = 0;
    uint32_t copySize = 0;
    // An empty or unreadable primary file leaves the edit flag as it was; an unreadable secondary
    // returns its error.
    if (fileEmpty(file) || readFile(file, m_compare, primarySize) != kMemOk) {
        return kMemOk;
    }
    if (const int error = readFile(file + kSecondaryOffset, m_fileBuffer, copySize)) {
        return error;
    }
    bool differs = primarySize != copySize;
    if (!differs) {
        // The protect bits of a protected scene may differ between the two; its checksum then too.
        const bool isProtectedScene = primarySize > kAttributeOffset && (m_compare[kAttributeOffset] & 1) != 0;
        // For a protected scene the attribute byte and the last two bytes, the checksum, are left
        // out: two 40-byte files are compared over bytes 0 to 37 without the attribute byte.
        const uint32_t end = isProtectedScene ? primarySize - 2 : primarySize;
        for (uint32_t i = 0; i < end && !differs; ++i) {
            differs = (!isProtectedScene || i != kAttributeOffset) && m_compare[i] != m_fileBuffer[i];
        }
    }
    writeEditFlag(differs ? 1 : 0);
    return kMemOk;
}

void CSceneMemory::saveUndo(int channel, uint32_t marks, bool wasEntry0)
{
    // An undo of an undo is saved as kUndoUndo, so recalling entry 0 twice goes back and forth.
    setUndoState(channel, wasEntry0 ? kUndoUndo : kUndoRecall, 0);
    putUndoData(sceneWorkRecord());
    notify(kEventTitleOrUndo, 0, 0, marks & MarkMasks::kObserver);
}

void CSceneMemory::putUndoData(std::span<const uint8_t> record)
{
    // The undo scene is the file of entry 0.
    writeStoredFile(directoryEntry(0), record);
}

bool CSceneMemory::undoComparisonDiffers(std::span<const uint8_t> restored, std::span<const uint8_t> scene) const
{
    struct Range {
        uint32_t from;
        uint32_t to;
    };
    // One byte range per group-level parameter, from its channel-0 offset to the end of its last
    // channel; an element or offset that cannot be found adds no range.
    std::array<Range, std::size(kGroupLevels)> skipped{};
    size_t count = 0;
    for (const GroupLevel& level : kGroupLevels) {
        const CElement* element = memory().element(level.element);
        ValueOffset first;
        ValueOffset last;
        if (element == nullptr || element->valueOffset(0, level.param, first) != kMemOk
            || element->valueOffset(element->channelCount() - 1, level.param, last) != kMemOk) {
            continue;
        }
        // A zero width still counts one byte.
        skipped[count++] = {first.offset, last.offset + static_cast<uint32_t>(std::max(last.width, 1))};
    }
    const uint32_t end = recordSize() - 2;
    // Word by word up to recordSize - 2, so the closing checksum word is never compared. A word is
    // skipped when it overlaps any range: for a range from 100 to 124, words at 98 and 124 are
    // compared, words 100 to 122 are not.
    for (uint32_t word = 0; word + 2 <= end; word += 2) {
        const bool skip = std::any_of(skipped.begin(), skipped.begin() + static_cast<std::ptrdiff_t>(count),
                                      [word](const Range& r) { return word + 2 > r.from && word < r.to; });
        if (!skip && (restored[word] != scene[word] || restored[word + 1] != scene[word + 1])) {
            return true;
        }
    }
    return false;
}

int CSceneMemory::recallUndo(int kind, int channel, uint32_t marks)
{
    const int undoFile = directoryEntry(0);
    // An empty undo scene cannot be recalled.
    if (fileEmpty(undoFile)) {
        return kMemErrNotReady;
    }
    if (const int error = targetError(kind, channel)) {
        return error;
    }
    setNowEntry(channel, 0);
    if (const int error = storeRecord(kind, channel, m_work, true)) {
        return error;
    }
    // The links and the undo status are read before the recall, because saveUndo below overwrites
    // both the undo file and its state.
    std::array<uint8_t, kFileHeadSize> head{};
    if (const int error = readHead(undoFile, head)) {
        return error;
    }
    const int inLink = recordInPatchLink(head);
    const int outLink = recordOutPatchLink(head);
    const int undoKind = statusParam(kStatusUndoKind);
    const int undoNumber = statusParam(kStatusUndoNum);

    setRecalling(true);
    const int result = recallEntry(kind, channel, undoFile, marks & kRecallMarksMask);
    setRecalling(false);
    if (result != kMemOk) {
        return result;
    }
    saveUndo(channel, marks, true);
    notify(kEventRecall, kind << 16, channel, marks);

    // Marks of kinds 2 and 5 are not passed on to the patch libraries.
    const uint32_t patchMarks = marks & ~kNoTransmitMarks;
    const std::span<CLibraryBase* const> libraries = memory().libraries();
    const auto restoreLink = [&](int link, int libraryType, int statusElement, bool in) {
        CLibraryBase* library = static_cast<size_t>(libraryType) < libraries.size()
            ? libraries[static_cast<size_t>(libraryType)]
            : nullptr;
        // No link, or no library of that type: the current link is set to none.
        if (link == 0 || library == nullptr) {
            in ? setCurrentInPatchLink(0) : setCurrentOutPatchLink(0);
            return;
        }
        const CElement* status = memory().element(statusElement);
        // When that patch library's own undo kind is kUndoRecall, its entry 0 is recalled and the
        // link written into the current image; otherwise the linked entry itself is recalled.
        if (status != nullptr && status->value(0, kMemPatchUndoKind) == kUndoRecall) {
            library->recall(0, 0, 0, patchMarks);
            in ? setCurrentInPatchLink(link) : setCurrentOutPatchLink(link);
        } else {
            library->recall(0, 0, link, patchMarks);
        }
    };
    restoreLink(inLink, kInPatchLibrary, kBackupMemoryInPatch, true);
    restoreLink(outLink, kOutPatchLibrary, kBackupMemoryOutPatch, false);
    setLastEntry(channel, 0);

    bool differs = false;
    bool converted = false;
    // The edit flag becomes 1 only when the undone action was a recall of an entry 1 to kLastEntry
    // that still has data, reads back and differs from the restored state beyond the group levels;
    // every other case clears it.
    if (undoKind == kUndoRecall && undoNumber >= 1 && undoNumber <= kLastEntry && hasData(undoNumber)
        && readStoredFile(directoryEntry(undoNumber), m_compare, converted) == kMemOk) {
        differs = undoComparisonDiffers(recordBuffer(), std::span<const uint8_t>(m_compare.data(), recordSize()));
    }
    writeEditFlag(differs ? 1 : 0);
    return kMemOk;
}

// ---- Recall of outside data ---------------------------------------------------------------------

int CSceneMemory::prepareRecallFromData(int kind, int channel, std::span<const uint8_t> record, uint32_t marks)
{
    (void)record;
    (void)marks;
    // Keeps the current image in m_work for undo, reads the touched faders and installs the scene
    // filter; finishRecallFromData must follow to remove the filter.
    if (const int error = storeRecord(kind, channel, m_work, true)) {
        return error;
    }
    saveTouchedFaders();
    CCollectionBase::setRecallFilter(m_sceneRecallFilter);
    return kMemOk;
}

void CSceneMemory::finishRecallFromData(int result, int kind, int channel, std::span<const uint8_t> record,
                                        uint32_t marks)
{
    (void)kind;
    // The filter is removed first whatever the result; a failure drops the touched faders and
    // skips undo, links and hooks.
    CCollectionBase::setRecallFilter(nullptr);
    if (result != kMemOk) {
        m_touched = {};
        return;
    }
    saveUndo(channel, marks, false);
    recallPatchLinksOfRecord(record, marks);
    callRecallHooks(marks);
    restoreTouchedFaders();
}

int CSceneMemory::recallDecoded(int kind, int channel, uint32_t marks, bool converted, bool withUndo)
{
    const std::span<uint8_t> buffer = recordBuffer();
    // Without undo there is no filter, no saved state and no hooks; the recall-from-data event is
    // sent either way.
    if (withUndo) {
        if (const int error = prepareRecallFromData(kind, channel, buffer, marks)) {
            return error;
        }
    }
    setConvertedRecall(converted);
    const int result = CLibraryBase::recallRecord(kind, 0, marks, buffer);
    setConvertedRecall(false);
    if (withUndo) {
        finishRecallFromData(result, kind, channel, buffer, marks);
    }
    notifyRecallFromData(kind, channel, 0, marks);
    return result;
}

int CSceneMemory::recallFromStoredData(int kind, int channel, uint32_t marks, std::span<const uint8_t> data,
                                       bool withUndo)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (const int error = targetError(kind, channel)) {
        return error;
    }
    // The same limit as for a received scene that is stored.
    if (data.empty() || data.size() > size_t(2) * recordSize() || data.size() > m_fileBuffer.size()) {
        return kMemErrSize;
    }
    // The data is copied into m_fileBuffer before decoding, so the caller's span is only read.
    MemoryHelpers::copyBytes(data.data(), m_fileBuffer.data(), data.size());
    bool converted = false;
    if (const int error = decodeStoredRecord(std::span<const uint8_t>(m_fileBuffer.data(), data.size()),
                                             recordBuffer(), converted)) {
        return error;
    }
    return recallDecoded(kind, channel, marks, converted, withUndo);
}

int CSceneMemory::recallFromData(int kind, int channel, uint32_t marks, std::span<const uint8_t> data, bool withUndo)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (const int error = targetError(kind, channel)) {
        return error;
    }
    bool converted = false;
    // validateRecord decodes straight into the record buffer, with 0 as the index.
    if (const int error = validateRecord(data, recordBuffer(), 0, converted)) {
        return error;
    }
    return recallDecoded(kind, channel, marks, converted, withUndo);
}

int CSceneMemory::recallIntoImage(int kind, int channel, int entry, std::span<uint8_t> image)
{
    (void)channel;
    if (!isInitialised() || image.empty()) {
        return kMemErrNotReady;
    }
    // The undo scene 0 cannot be recalled into an image.
    if (entry <= 0 || entry > kLastEntry) {
        return kMemErrRange;
    }
    if (!hasData(entry)) {
        return kMemErrBadData;
    }
    bool converted = false;
    if (const int error = readStoredFile(directoryEntry(entry), recordBuffer(), converted)) {
        return error;
    }
    // The view is redirected to the image so the recall writes there; a failed redirect returns
    // before recalling, and restoreView follows every recall.
    if (const int error = memory().redirectView(image)) {
        return error;
    }
    setConvertedRecall(converted);
    const int result = CLibraryBase::recallRecord(kind, 0, 0, recordBuffer());
    setConvertedRecall(false);
    if (result == kMemOk && entry == kInitialEntry) {
        // The image gets the initial faders directly, without filter or marks.
        applyInitialFaders(0, false);
    }
    memory().restoreView();
    return result;
}

// ---- Patch links --------------------------------------------------------------------------------

void CSceneMemory::putInPatchLink(std::span<uint8_t> record, int patchEntry)
{
    // A record shorter than the head is left as it is.
    if (record.size() >= kFileHeadSize) {
        MemoryHelpers::writeBE16(record.data() + 18, withInLink(attributeWord(record), patchEntry));
    }
}

void CSceneMemory::putOutPatchLink(std::span<uint8_t> record, int patchEntry)
{
    if (record.size() >= kFileHeadSize) {
        MemoryHelpers::writeBE16(record.data() + 18, withOutLink(attributeWord(record), patchEntry));
    }
}

int CSceneMemory::recordInPatchLink(std::span<const uint8_t> record)
{
    // Stored links above kMaxPatchLink read as 0, while the current image's links below are
    // returned without that filter.
    return readableLink(inLinkOf(attributeWord(record)));
}

int CSceneMemory::recordOutPatchLink(std::span<const uint8_t> record)
{
    return readableLink(attributeWord(record) & kOutLinkMask);
}

int CSceneMemory::currentLinkWord() const
{
    return m_currentImage != nullptr ? MemoryHelpers::readBE16(m_currentImage + 18) : 0;
}

void CSceneMemory::setCurrentLinkWord(uint16_t word)
{
    if (m_currentImage != nullptr) {
        MemoryHelpers::writeBE16(m_currentImage + 18, word);
    }
}

void CSceneMemory::setCurrentInPatchLink(int entry)
{
    setCurrentLinkWord(withInLink(static_cast<uint16_t>(currentLinkWord()), entry));
}

void CSceneMemory::setCurrentOutPatchLink(int entry)
{
    setCurrentLinkWord(withOutLink(static_cast<uint16_t>(currentLinkWord()), entry));
}

int CSceneMemory::currentInPatchLink() const
{
    return inLinkOf(static_cast<uint16_t>(currentLinkWord()));
}

int CSceneMemory::currentOutPatchLink() const
{
    return currentLinkWord() & kOutLinkMask;
}

int CSceneMemory::inPatchLink(int entry, int& out)
{
    return patchLink(entry, out, &CSceneMemory::recordInPatchLink);
}

int CSceneMemory::outPatchLink(int entry, int& out)
{
    return patchLink(entry, out, &CSceneMemory::recordOutPatchLink);
}

int CSceneMemory::patchLink(int entry, int& out, PatchLinkReader read)
{
    // out stays 0 when the head cannot be read.
    out = 0;
    std::array<uint8_t, kFileHeadSize> head{};
    if (const int error = entryHead(entry, head)) {
        return error;
    }
    out = read(head);
    return kMemOk;
}

int CSceneMemory::setInPatchLink(int entry, int patchEntry, uint32_t marks)
{
    return setPatchLink(entry, patchEntry, marks, &CSceneMemory::putInPatchLink);
}

int CSceneMemory::setOutPatchLink(int entry, int patchEntry, uint32_t marks)
{
    return setPatchLink(entry, patchEntry, marks, &CSceneMemory::putOutPatchLink);
}

int CSceneMemory::setPatchLink(int entry, int patchEntry, uint32_t marks, PatchLinkWriter put)
{
    // patchEntry must lie in 0 to kMaxPatchLink; 0 removes the link.
    if (!validEntry(entry) || patchEntry < 0 || patchEntry > kMaxPatchLink) {
        return kMemErrRange;
    }
    const int file = directoryEntry(entry);
    // Entry 0, the undo scene, is never refused as read-only.
    if (entry >= 1 && isReadOnly(file)) {
        return kMemErrReadOnly;
    }
    if (!hasData(entry)) {
        return kMemErrNotReady;
    }
    if (isProtected(entry)) {
        return kMemErrProtected;
    }
    const auto edit = [patchEntry, put](std::span<uint8_t> stored) { put(stored, patchEntry); };
    if (const int error = editFile(file, edit)) {
        return error;
    }
    int result = kMemOk;
    // The secondary copy is edited only for entries 2 and up whose copy holds data; its error is
    // returned, but the primary edit stays.
    if (secondaryCopiesEnabled() && entry > kInitialEntry && !fileEmpty(file + kSecondaryOffset)) {
        result = editFile(file + kSecondaryOffset, edit);
    }
    int in = 0;
    int out = 0;
    inPatchLink(entry, in);
    outPatchLink(entry, out);
    // The entry goes in the low 16 bits and the input link in the high ones: entry 5 with input
    // link 12 gives 5 | 12 << 16.
    notify(kEventPatchLinks, entry | (in << 16), out, marks);
    return result;
}

int CSceneMemory::recallPatchLinksOfRecord(std::span<const uint8_t> record, uint32_t marks)
{
    const uint32_t patchMarks = marks & ~kNoTransmitMarks;
    const std::span<CLibraryBase* const> libraries = memory().libraries();
    const auto recallLink = [&](int link, int libraryType, bool in) {
        CLibraryBase* library = static_cast<size_t>(libraryType) < libraries.size()
            ? libraries[static_cast<size_t>(libraryType)]
            : nullptr;
        // Only a link above 0 with a library of that type is recalled; otherwise the current link
        // becomes none.
        if (link > 0 && library != nullptr) {
            library->recall(0, 0, link, patchMarks);
        } else {
            in ? setCurrentInPatchLink(0) : setCurrentOutPatchLink(0);
        }
    };
    recallLink(recordInPatchLink(record), kInPatchLibrary, true);
    recallLink(recordOutPatchLink(record), kOutPatchLibrary, false);
    return kMemOk;
}

int CSceneMemory::recallPatchLinksOf(int entry, uint32_t marks)
{
    std::array<uint8_t, kFileHeadSize> head{};
    if (const int error = entryHead(entry, head)) {
        return error;
    }
    return recallPatchLinksOfRecord(head, marks);
}

// ---- Hooks and touched faders -------------------------------------------------------------------

void CSceneMemory::callRecallHooks(uint32_t marks)
{
    // Hooks run in slot order; empty slots are skipped.
    for (const RecallHook& hook : m_recallHooks) {
        if (hook) {
            hook(marks);
        }
    }
}

void CSceneMemory::touchedFaderTargets(std::array<std::array<int, 3>, kTouchSensorCount>& out) const
{
    for (int sensor = 0; sensor < kTouchSensorCount; ++sensor) {
        std::array<int, 3> target{};
        // A target is element, parameter and channel; without a lookup, or when it fails, the
        // target is all zero and is skipped later because its element is not above 0.
        if (!m_touchTargetLookup || m_touchTargetLookup(sensor, target[0], target[1], target[2]) != kMemOk) {
            target = {};
        }
        out[static_cast<size_t>(sensor)] = target;
    }
}

void CSceneMemory::saveTouchedFaders()
{
    m_touched = {};
    const CElement* sensors = memory().element(kFaderTouchSens);
    if (sensors == nullptr) {
        return;
    }
    // Sensors beyond the element's channel count are never read.
    for (int sensor = 0; sensor < kTouchSensorCount && sensor < sensors->channelCount(); ++sensor) {
        if (sensors->value(sensor, kFaderTouch) != 0) {
            m_touched.flags[static_cast<size_t>(sensor)] = true;
            ++m_touched.count;
        }
    }
    if (m_touched.count == 0) {
        return;
    }
    touchedFaderTargets(m_touched.targets);
    for (int sensor = 0; sensor < kTouchSensorCount; ++sensor) {
        const auto s = static_cast<size_t>(sensor);
        const std::array<int, 3>& target = m_touched.targets[s];
        // Each target's value is read as it was before the unpack.
        if (m_touched.flags[s] && target[0] > 0) {
            if (const CElement* element = memory().element(target[0])) {
                m_touched.values[s] = element->value(target[2], target[1]);
            }
        }
    }
}

void CSceneMemory::restoreTouchedFaders()
{
    if (m_touched.count == 0) {
        m_touched = {};
        return;
    }
    std::array<std::array<int, 3>, kTouchSensorCount> now{};
    touchedFaderTargets(now);
    // When the targets changed since saveTouchedFaders, only the last sensor's fader is written
    // back.
    const bool same = now == m_touched.targets;
    for (int sensor = 0; sensor < kTouchSensorCount; ++sensor) {
        const auto s = static_cast<size_t>(sensor);
        const std::array<int, 3>& target = m_touched.targets[s];
        if (!m_touched.flags[s] || target[0] <= 0 || (!same && sensor != kTouchSensorCount - 1)) {
            continue;
        }
        if (CElement* element = memory().element(target[0])) {
            element->setValueMarked(target[2], target[1], m_touched.values[s], MarkMasks::kAll);
        }
    }
    // The touched state is cleared every time, so a later recall starts fresh.
    m_touched = {};
}

// ---- Clear, titles, flags -----------------------------------------------------------------------

int CSceneMemory::eraseEntry(int entry)
{
    const int file = fileOfIndex(entry);
    if (file < 0) {
        return kMemErrRange;
    }
    // Erasing truncates the entry's file, leaving its secondary copy alone.
    return truncateFile(file);
}

int CSceneMemory::copyEntry(int from, int to)
{
    (void)from;
    (void)to;
    return kMemOk;
}

int CSceneMemory::clear(int entry, uint32_t marks)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (!validEntry(entry)) {
        return kMemErrRange;
    }
    if (!hasData(entry)) {
        return kMemErrBadData;
    }
    const int file = directoryEntry(entry);
    if (isReadOnly(file)) {
        return kMemErrReadOnly;
    }
    if (isProtected(entry)) {
        return kMemErrProtected;
    }
    setNowEntry(0, entry);
    // The scene goes to the undo scene before its file is emptied, so that a failure loses nothing.
    bool converted = false;
    // Undo state is set only when the scene could be read; an unreadable scene is erased without
    // an undo copy.
    if (readStoredFile(file, m_work, converted) == kMemOk) {
        if (const int error = writeStoredFile(directoryEntry(0), m_work)) {
            return error;
        }
        setUndoState(0, kUndoClear, entry);
    }
    const int result = eraseEntry(entry);
    // The secondary copy is emptied only after the entry itself was erased.
    if (result == kMemOk && secondaryCopiesEnabled()) {
        truncateFile(file + kSecondaryOffset);
    }
    // The clear event and the paste discard happen even when erasing failed.
    notify(kEventClear, entry, 0, marks);
    discardGlobalPaste();
    return result;
}

void CSceneMemory::clearAllEntries()
{
    // Entries from 2 to kLastEntry are erased; entry 1 keeps its scene and the undo scene is
    // emptied afterwards.
    for (int entry = kInitialEntry + 1; entry <= kLastEntry; ++entry) {
        eraseEntry(entry);
    }
    resetUndoBuffer();
}

void CSceneMemory::resetUndoBuffer()
{
    if (m_directory != nullptr) {
        truncateFile(directoryEntry(0));
    }
}

int CSceneMemory::title(int entry, Title& out)
{
    out.fill(0);
    // out holds kNoDataTitle on every early return and when the head cannot be read, which still
    // answers kMemOk.
    std::copy_n(kNoDataTitle.begin(), kTitleLength, out.begin());
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (!validEntry(entry)) {
        return kMemErrRange;
    }
    std::array<uint8_t, kFileHeadSize> head{};
    if (readHead(directoryEntry(entry), head) == kMemOk) {
        std::copy_n(head.begin(), kTitleLength, out.begin());
    }
    return kMemOk;
}

void CSceneMemory::putTitleInRecord(std::span<uint8_t> record, std::string_view title) const
{
    putTitle(record, title);
}

int CSceneMemory::titleOfRecordAt(std::span<const uint8_t> record, Title& out) const
{
    return titleOfRecord(record, out);
}

int CSceneMemory::setTitle(int entry, std::string_view title, uint32_t marks)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    int file = 0;
    if (const int error = changeableFile(entry, file)) {
        return error;
    }
    // A protected entry is refused before an empty one is.
    if (isProtected(entry)) {
        return kMemErrProtected;
    }
    if (!hasData(entry)) {
        return kMemErrNotReady;
    }
    const auto edit = [title](std::span<uint8_t> stored) {
        // Position i gets the text's character unless the text is shorter or that character is 0,
        // which gives a space: "AB" becomes A, B and spaces up to kTitleLength.
        for (size_t i = 0; i < size_t(kTitleLength); ++i) {
            stored[i] = i < title.size() && title[i] != 0 ? static_cast<uint8_t>(title[i]) : kBlank;
        }
    };
    if (const int error = editFile(file, edit)) {
        return error;
    }
    int result = kMemOk;
    // The secondary copy gets the same title only when it holds data.
    if (secondaryCopiesEnabled() && entry != 0 && !fileEmpty(file + kSecondaryOffset)) {
        result = editFile(file + kSecondaryOffset, edit);
    }
    notify(kEventTitleOrUndo, entry, 0, marks);
    // The live title follows only when this is the last recalled entry, without the marks in
    // kTitleMarksRemoved.
    if (entry == statusParam(kStatusLast)) {
        setCurrentTitle(0, 0, title, marks & ~kTitleMarksRemoved);
    }
    return result;
}

int CSceneMemory::currentTitle(Title& out)
{
    out.fill(0);
    const CElement* element = memory().element(kSceneTitleElement);
    if (element == nullptr) {
        return kMemErrNotReady;
    }
    // Characters come from parameters 0 to 15 of channel 0; out is zero-filled first.
    for (int i = 0; i < kTitleParams; ++i) {
        out[static_cast<size_t>(i)] = static_cast<char>(element->value(0, i));
    }
    return kMemOk;
}

int CSceneMemory::setCurrentTitle(int kind, int channel, std::string_view title, uint32_t marks)
{
    (void)kind;
    (void)channel;
    CElement* element = memory().element(kSceneTitleElement);
    if (element == nullptr) {
        return kMemErrNotReady;
    }
    for (int i = 0; i < kTitleParams; ++i) {
        const auto index = static_cast<size_t>(i);
        // Written with the same rule as setTitle's edit: a missing or 0 character becomes a space.
        const int c = index < title.size() && title[index] != 0 ? static_cast<uint8_t>(title[index]) : kBlank;
        element->setValueMarked(0, i, c, marks);
    }
    return kMemOk;
}

void CSceneMemory::noteAutomixRecall(int kind, int channel, int entry)
{
    (void)kind;
    (void)channel;
    writeAutomixLast(kAutomixScene, 0, 0, entry);
}

int CSceneMemory::storedEntryChecksum(int entry)
{
    const int file = fileOfIndex(entry);
    uint32_t size = 0;
    // Unreadable files and files shorter than 2 bytes give 0, the same answer as a checksum of 0.
    if (file < 0 || readFile(file, m_fileBuffer, size) != kMemOk || size < 2) {
        return 0;
    }
    return recordChecksumWord(std::span<const uint8_t>(m_fileBuffer.data(), size));
}

bool CSceneMemory::isEntryValid(int entry)
{
    const int file = fileOfIndex(entry);
    uint32_t size = 0;
    // An empty file is not valid.
    return file >= 0 && readFile(file, m_fileBuffer, size) == kMemOk && size != 0
        && isRecordValid(std::span<const uint8_t>(m_fileBuffer.data(), size));
}

int CSceneMemory::entryVersion(int entry, int& version)
{
    version = -1;
    std::array<uint8_t, kFileHeadSize> head{};
    // A read-only entry answers kMemErrReadOnly with version -1.
    if (const int error = changeableHead(entry, head)) {
        return error;
    }
    version = MemoryHelpers::readBE16(head.data() + kVersionOffset);
    return kMemOk;
}

int CSceneMemory::entryFlags(int entry, int& flags)
{
    flags = 0;
    std::array<uint8_t, kFileHeadSize> head{};
    if (const int error = changeableHead(entry, head)) {
        return error;
    }
    flags = head[kAttributeOffset] & kProtectBits;
    return kMemOk;
}

int CSceneMemory::setEntryFlags(int entry, int flags)
{
    int file = 0;
    if (const int error = changeableFile(entry, file)) {
        return error;
    }
    if (fileEmpty(file)) {
        return kMemErrNotReady;
    }
    return editFile(file, [flags](std::span<uint8_t> stored) {
        // Only the protect bits of the attribute byte are replaced; the other bits stay.
        stored[kAttributeOffset] = static_cast<uint8_t>((stored[kAttributeOffset] & ~kProtectBits) | (flags & kProtectBits));
    });
}

int CSceneMemory::initEntry(int entry)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    int file = 0;
    if (const int error = changeableFile(entry, file)) {
        return error;
    }
    // The defaults get the initial-data title and no protect bits, and a fresh checksum before
    // they are stored.
    const std::span<uint8_t> record(m_work.data(), recordSize());
    if (const int error = packDefaults(0, record)) {
        return error;
    }
    putTitle(record, kInitialDataTitle);
    record[kAttributeOffset] = static_cast<uint8_t>(record[kAttributeOffset] & ~kProtectBits);
    updateRecordChecksum(record);
    return writeStoredFile(file, record);
}

// ---- Values of stored scenes --------------------------------------------------------------------

int CSceneMemory::storedValueCached(int entry, int element, int param, int channel, int& out)
{
    out = 0;
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (!validEntry(entry)) {
        return kMemErrRange;
    }
    // Entry 1 answers from the elements' defaults rather than a stored record, so its value checks
    // its own ranges.
    if (entry == kInitialEntry) {
        // The initial-data scene holds the defaults; its input faders follow preference 19.
        const CElement* target = memory().element(element);
        if (target == nullptr || param < 0 || param >= target->paramCount() || channel < 0
            || channel >= target->channelCount()) {
            return kMemErrRange;
        }
        out = target->defaultValue(param);
        const CElement* preference = memory().element(kSetupPreference);
        // With preference 19 non-zero, the input fader of entry 1 reads as kInitialFaderValue.
        if (element == kInputFader && param == kFader && preference != nullptr
            && preference->value(kPreferenceInitialFaders, kPreference) != 0) {
            out = kInitialFaderValue;
        }
        return kMemOk;
    }
    // Every other entry is read from whatever the record buffer holds; entryValue loads that
    // entry's scene into it first.
    return recordValue(element, param, channel, out, recordBuffer());
}

int CSceneMemory::entryValue(int entry, int element, int param, int channel, int& value)
{
    value = 0;
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (!validEntry(entry)) {
        return kMemErrRange;
    }
    // Entry 1 is never read from its file, so an empty entry 1 still answers.
    if (entry != kInitialEntry) {
        if (!hasData(entry)) {
            return kMemErrBadData;
        }
        bool converted = false;
        if (const int error = readStoredFile(directoryEntry(entry), recordBuffer(), converted)) {
            return error;
        }
    }
    return storedValueCached(entry, element, param, channel, value);
}

int CSceneMemory::entryValueCh0(int entry, int element, int param, int& value)
{
    return entryValue(entry, element, param, 0, value);
}

int CSceneMemory::loadSceneRecord(int entry, std::span<uint8_t> out, bool& converted)
{
    converted = false;
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (!validEntry(entry)) {
        return kMemErrRange;
    }
    // No emptiness test here; what an empty file gives is up to readStoredFile.
    return readStoredFile(directoryEntry(entry), out, converted);
}

// ---- Received scenes ----------------------------------------------------------------------------

int CSceneMemory::putSceneData(int index, std::span<const uint8_t> data, uint32_t marks, bool force)
{
    if (!isInitialised()) {
        return kMemErrNotReady;
    }
    if (data.size() < kFileHeadSize) {
        return kMemErrSize;
    }
    // The version must have a layout before anything else is looked at.
    if (layoutVersion(MemoryHelpers::readBE16(data.data() + kVersionOffset)) == nullptr) {
        return kMemErrNoLayout;
    }
    const int file = fileOfIndex(index);
    if (file < 0) {
        return kMemErrRange;
    }
    // The same size limit as recallFromStoredData: at most twice the record size.
    if (data.size() > size_t(2) * recordSize() || data.size() > m_fileBuffer.size()) {
        return kMemErrSize;
    }
    // The undo scene 0 needs no space check.
    if (index != 0) {
        if (const int error = checkSpace(index, static_cast<uint32_t>(data.size()))) {
            return error;
        }
    }
    // force lets a protected scene be overwritten.
    if (!force && hasData(index) && isProtected(index)) {
        return kMemErrProtected;
    }
    if (!isRecordValid(data)) {
        return kMemErrBadData;
    }
    // The whole file is decoded before it is stored: a scene that could not be recalled is refused.
    bool converted = false;
    if (const int error = decodeStoredRecord(data, m_work, converted)) {
        return error;
    }
    bool differs = false;
    // Only the last recalled entry, holding data, is compared with what arrives, over all but the
    // closing checksum word, and before the write replaces it.
    if (index >= 1 && index <= kLastEntry && hasData(index) && index == statusParam(kStatusLast)) {
        uint32_t size = 0;
        differs = readFile(file, m_compare, size) != kMemOk || size != data.size()
            || !MemoryHelpers::bytesEqual(m_compare.data(), data.data(), data.size() - 2);
    }
    // The undo scene is stored from the decoded record, every other entry as the file that
    // arrived.
    const int written = index == 0 ? writeStoredFile(0, m_work) : writeFile(file, data);
    if (written != kMemOk) {
        return written;
    }
    int result = kMemOk;
    if (secondaryCopiesEnabled() && index >= 1 && index <= kLastEntry) {
        result = copySceneFile(file, file + kSecondaryOffset);
    }
    notify(kEventWritten, index, 0, marks);
    CElement* status = memory().element(kBackupMemoryScene);
    // A differing last scene raises the edit flag; nothing here clears it.
    if (differs && status != nullptr && status->setValue(0, kMemSceneEditFlag, 1, MarkMasks::kAll) == kMemOk) {
        status->markValue(0, kMemSceneEditFlag, kStatusMarks);
    }
    // A file beyond kLastEntry that is the secondary copy of the last recalled scene sets Last to
    // 1.
    if (index > kLastEntry && index - kSecondaryOffset == statusParam(kStatusLast) && status != nullptr) {
        status->setValue(0, kStatusLast, 1, MarkMasks::kAll);
    }
    return result;
}
