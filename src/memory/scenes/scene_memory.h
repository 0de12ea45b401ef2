#pragma once

#include "memory/libraries/library_base.h"
#include "memory/rules/setup_rules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class CMemFile;

// The scene library (library type 0): the console's scene memory of 99 user scenes (entries 2-100,
// shown as scenes 1-99), the initial-data scene (entry 1, shown as scene 0) and the undo scene
// (entry 0, shown as U). Entries 0 and 1 are read-only.
//
// The record is the whole scene image: the first recordSize() (14208) bytes of the memory's scene
// region are a version-4 scene record, so a store copies that region and a recall unpacks a record
// into it. Scenes are kept as files of a block file store (CMemFile) in the scene-store region:
//   - file 0 holds the undo scene uncompressed (the plain record with its checksum word);
//   - files 1-100 hold the stored scenes in the compressed scene file form (below); entry e uses
//     file directory[e], so scenes are moved by rewriting the directory, never by copying data;
//   - files 101-200 hold the secondary copies: file f + 100 belongs to file f. While the secondary
//     copies are switched on (setup preference 21), every change of a stored scene also reaches its
//     copy, and the copy keeps the edited state of the last recalled scene across recalls.
// An entry has data exactly when its file is not empty.
//
// Compressed scene file (also the form in which scenes travel in bulk transfers):
//   bytes 0-19      record bytes 0-19: title (16), version word, attribute word;
//   bytes 20..      the block compressor's stream of record bytes 20 to recordSize - 3 (the record's
//                   checksum word is not included): 4-byte big-endian length, then the coded blocks;
//   one zero byte   when the stream's length is odd;
//   last 2 bytes    the record checksum rule over all bytes before them.
// Attribute word W (record bytes 18-19, big-endian): bits 8-9 the protect bits (bit 8 = protected);
// in-patch link L = ((W >> 10) << 1) | ((W >> 7) & 1); out-patch link W & 0x7F (0 none, 1-33 a
// patch library entry). The current links live in the same bytes of the scene region.
//
// Everything that comes from outside (received files, directories, old-version scenes) is validated
// and decoded into scratch before anything is written: a refused input answers a result code and
// leaves the files, the directory and the memory as they were. No locks: the memory API's mutex guards
// every call.
class CSceneMemory : public CLibraryBase, public SetupRules::ISecondarySceneCopies {
public:
    static constexpr int kType = 0;
    static constexpr int kEntryCount = 101;
    static constexpr int kLastEntry = 100;          // the last user scene (shown as scene 99)
    static constexpr int kInitialEntry = 1;         // the initial-data scene
    static constexpr int kFileCount = 201;
    static constexpr int kSecondaryOffset = 100;    // file f + 100 is the secondary copy of file f
    static constexpr int kLastIndex = 200;          // bulk indexes 101-200 address the secondary copies
    static constexpr uint32_t kDirectorySize = 202; // 101 big-endian words
    static constexpr uint16_t kBlockSize = 512;
    static constexpr uint16_t kBlockCount = 1026;
    static constexpr uint32_t kStoreBytes = uint32_t(kBlockSize) * kBlockCount;
    static constexpr uint32_t kFileHeadSize = 20;   // title, version word, attribute word
    static constexpr uint32_t kMinBufferSize = 12032; // a version-0 record
    static constexpr int kMaxPatchLink = 33;
    static constexpr int kInitialFaderValue = 823;  // input faders of the initial-data scene (preference 19)
    static constexpr int kTouchSensorCount = 25;
    static constexpr int kRecallHookCount = 4;

    // Called after a recall with the recall's marks.
    using RecallHook = std::function<void(uint32_t marks)>;
    // Sensor index (0-24) -> the fader it moves; a result code other than kMemOk means no target.
    using TouchTargetLookup = std::function<int(int sensor, int& element, int& param, int& channel)>;

    explicit CSceneMemory(CMixerMemory& memory);
    // Gives the file store's storage back and deletes it.
    ~CSceneMemory() override;

    // Layouts, sizes, the buffers and the file store (formatted without clearing). The current image
    // must be set first (setCurrentImage).
    void initialize() override;
    void allocateBuffers() override;

    // ---- Bulk accessors -----------------------------------------------------------------------------
    // Indexes 0-200: 0-100 the entries (through the directory), 101-200 the secondary copy of entry
    // index - 100. Every scene travels in the compressed scene file form; the undo scene (index 0)
    // is compressed on the way out and expanded on the way in.

    // The stored file of an index in the file form, in the scene memory's file buffer: out points at
    // it (valid until the next operation on the scene memory), size := its length. kMemErrRange for an
    // index beyond 200, kMemErrNotReady for an empty file (size 0).
    int packedRecord(int index, const uint8_t*& out, uint32_t& size) override;
    // The same copied into out; kMemErrRange when out is smaller than the file.
    int readRecord(int index, std::span<uint8_t> out) override;
    // readRecord that also answers the file's length.
    int readSceneFile(int index, std::span<uint8_t> out, uint32_t& size);
    // The length of an index's file in the file form (0 when empty); kMemErrRange beyond 200.
    int sceneFileSize(int index, uint32_t& size);
    // The largest scene file the scene memory hands out or accepts (the file buffer's size).
    uint32_t maxFileSize() const { return static_cast<uint32_t>(m_fileBuffer.size()); }
    // putSceneData, then the global paste buffer is emptied.
    int writeRecord(int index, std::span<const uint8_t> data, uint32_t marks, bool force) override;
    // Stores a scene file received from outside into an index (see the .cpp for the checks); the
    // file must pass its checksum and decode to a scene of a known version.
    virtual int putSceneData(int index, std::span<const uint8_t> data, uint32_t marks, bool force);
    // Recalls a scene file from outside; with undo, the replaced state becomes the undo scene.
    virtual int recallFromStoredData(int kind, int channel, uint32_t marks, std::span<const uint8_t> data,
                                     bool withUndo);
    // The current scene in the file form into out; outSize := its length. kMemErrBufferSize when out
    // is smaller than maxFileSize().
    virtual int compressCurrent(int kind, int channel, std::span<uint8_t> out, uint32_t& outSize);
    // The directory exchanged with the console: 101 big-endian words, the file of each entry.
    uint32_t directorySize() const { return kDirectorySize; }
    // kMemErrBufferSize when out is smaller than 202 bytes.
    virtual int readDirectory(std::span<uint8_t> out) const;
    // Takes a directory from outside: kMemErrSize unless exactly 202 bytes, kMemErrBadData unless it
    // is a permutation of 0-100 that keeps entries 0 and 1 in place (then nothing changes and no
    // callback is called). Each entry that changes is announced to the observer callback (bit 8)
    // alone, with kEventTitleOrUndo, marks 8 and the entry.
    virtual int writeDirectory(std::span<const uint8_t> data);

    // ---- Library operations -------------------------------------------------------------------------

    int store(int kind, int channel, int entry, uint32_t marks) override;
    int recall(int kind, int channel, int entry, uint32_t marks) override;
    int recallIntoImage(int kind, int channel, int entry, std::span<uint8_t> image) override;
    int clear(int entry, uint32_t marks) override;
    int title(int entry, Title& out) override;
    int setTitle(int entry, std::string_view title, uint32_t marks) override;
    int currentTitle(Title& out) override;
    int setCurrentTitle(int kind, int channel, std::string_view title, uint32_t marks) override;
    bool hasData(int index) override;
    bool isProtected(int entry) override;
    void noteAutomixRecall(int kind, int channel, int entry) override;
    int eraseEntry(int entry) override;
    int copyEntry(int from, int to) override;
    int storedEntryChecksum(int entry) override;
    bool isEntryValid(int entry) override;
    int entryVersion(int entry, int& version) override;
    int setEntryFlags(int entry, int flags) override;
    int entryFlags(int entry, int& flags) override;
    int entryValue(int entry, int element, int param, int channel, int& value) override;
    int entryValueCh0(int entry, int element, int param, int& value) override;
    int initEntry(int entry) override;
    void clearAllEntries() override;
    void resetUndoBuffer() override;
    int recallFromData(int kind, int channel, uint32_t marks, std::span<const uint8_t> data, bool withUndo) override;

    // ---- Records ------------------------------------------------------------------------------------

    // Copies the current image (recordSize bytes, version word 4) into out, with the checksum word
    // when asked; no layout is used, and kind and channel do not matter.
    int storeRecord(int kind, int channel, std::span<uint8_t> out, bool withChecksum) override;
    // The unpack of a record, then (while the view is the live memory) the scene's links, pan links,
    // group master assignments, surround mode and solo releases.
    int unpackRecord(int index, uint32_t marks, bool compare, std::span<uint8_t> record) override;
    // The conversion of an older version, carrying the record's patch links over.
    int convertRecord(std::span<const uint8_t> record, std::span<uint8_t> out, int index) override;
    // The decoded record of entry 1 (a record of defaults while entry 1 is empty); kMemErrSize unless
    // out is exactly recordSize() bytes.
    int initialRecord(std::span<uint8_t> out, int index) override;
    void setRecalling(bool on) override;
    // Remembered here and installed only while a scene is recalled (and asked directly for the
    // initial faders of entry 1).
    void setRecallFilter(RecallFilter filter) override;
    int recallEntry(int kind, int channel, int file, uint32_t marks) override;
    int unpackEntry(int channel, int entry, uint32_t marks, bool compare) override;
    void saveUndo(int channel, uint32_t marks, bool wasEntry0) override;
    void putUndoData(std::span<const uint8_t> record) override;
    int prepareRecallFromData(int kind, int channel, std::span<const uint8_t> record, uint32_t marks) override;
    void finishRecallFromData(int result, int kind, int channel, std::span<const uint8_t> record,
                              uint32_t marks) override;
    void setCurrentInPatchLink(int entry) override;
    void setCurrentOutPatchLink(int entry) override;

    // ---- Scene operations ---------------------------------------------------------------------------

    // Formats the file store (with clear every file is emptied).
    virtual int formatFiles(bool clear);
    virtual void resetDirectory();
    virtual void setCurrentImage(uint8_t* image);
    virtual uint32_t sceneCount() const { return kEntryCount; }
    virtual int markCurrent(uint32_t marks);
    virtual int storedValueCached(int entry, int element, int param, int channel, int& out);
    virtual void putTitleInRecord(std::span<uint8_t> record, std::string_view title) const;
    virtual int titleOfRecordAt(std::span<const uint8_t> record, Title& out) const;
    // The scene at position from moves to position to; the scenes between shift by one.
    virtual int moveScenes(int from, int to, uint32_t marks);
    // The count directory entries at a move to just before position b (b may be 101, the end).
    virtual int moveDirectoryEntries(int a, int b, int count);
    virtual int swapDirectoryEntries(int a, int b, int count);
    // The decoded (and converted) record of an entry: kMemErrNotReady when it is empty.
    virtual int loadSceneRecord(int entry, std::span<uint8_t> out, bool& converted);
    // Compresses a record and stores it in an entry (putSceneData with all marks, no force).
    virtual int storeSceneImage(int entry, std::span<const uint8_t> record);
    // false: files 1-100 to 101-200; true: back. Stops at the first copy that fails.
    void copyAllScenes(bool toPrimary) override;
    void clearSecondaryCopies() override;
    virtual uint32_t freeBytes() const;
    virtual uint32_t reserveAdjustedFreeBytes() const;
    int freePercent() const override;
    virtual int setRecallHook(int index, RecallHook hook);
    void setTouchTargetLookup(TouchTargetLookup lookup) { m_touchTargetLookup = std::move(lookup); }
    // Called whenever the stored scenes change, so that the owner can empty its global paste buffer.
    void setGlobalPasteDiscard(std::function<void()> discard) { m_discardGlobalPaste = std::move(discard); }

    virtual int setInPatchLink(int entry, int patchEntry, uint32_t marks);
    virtual int setOutPatchLink(int entry, int patchEntry, uint32_t marks);
    virtual int inPatchLink(int entry, int& out);
    virtual int outPatchLink(int entry, int& out);
    static void putInPatchLink(std::span<uint8_t> record, int patchEntry);
    static void putOutPatchLink(std::span<uint8_t> record, int patchEntry);
    // 0 for a link above 33.
    static int recordInPatchLink(std::span<const uint8_t> record);
    static int recordOutPatchLink(std::span<const uint8_t> record);
    virtual int currentInPatchLink() const;
    virtual int currentOutPatchLink() const;

    virtual bool secondaryCopiesEnabled() const;
    virtual bool automixSequenceActive() const;
    virtual bool isEdited() const;
    virtual int recallUndo(int kind, int channel, uint32_t marks);

    // ---- Files --------------------------------------------------------------------------------------

    // A stored file decoded into a current-version record: kMemErrNotReady, out untouched, for an
    // empty file; kMemErrRange for a file beyond 200.
    virtual int readStoredFile(int file, std::span<uint8_t> out, bool& converted);
    // A record written as a file (file 0 plain with its checksum, the others compressed).
    virtual int writeStoredFile(int file, std::span<const uint8_t> record);
    // The file form of a record into out (at least maxFileSize() bytes); answers its length, or a
    // result code below 0.
    virtual int compressRecord(std::span<const uint8_t> record, std::span<uint8_t> out) const;
    virtual int fileOfScene(int file) const;
    // Copies a stored file; through decoding when either is file 0. An empty source copies nothing.
    virtual int copySceneFile(int from, int to);
    virtual int readFile(int file, std::span<uint8_t> buffer, uint32_t& size);
    // Replaces a file's content after a space check (kMemFileErrNoSpace when it would not fit).
    virtual int writeFile(int file, std::span<const uint8_t> data);
    // kMemErrNoSpace when a file of size bytes (and its copy) would not fit in place of the old.
    virtual int checkSpace(int entry, uint32_t size) const;
    // Expands and converts a scene file into out (recordSize() bytes).
    virtual int decodeStoredRecord(std::span<const uint8_t> file, std::span<uint8_t> out, bool& converted);

    // ---- Inspection ---------------------------------------------------------------------------------

    int directoryEntry(int entry) const;
    uint32_t bufferSize() const { return m_bufferSize; }
    const CMemFile* files() const { return m_files.get(); }
    // The state of the memory before the last recall (the next undo scene); recordSize() bytes.
    std::span<const uint8_t> sceneWorkRecord() const { return {m_work.data(), recordSize()}; }
    bool usesSecondary() const { return m_useSecondary; }

protected:
    // A scene is one image of the whole memory: every kind and channel address it, so none is refused
    // (records are always unpacked as record 0).
    int targetError(int kind, int channel) const override;
    virtual void discardGlobalPaste();
    virtual int backupBeforeRecall();
    virtual bool useSecondaryOnRecall(int entry) const;
    virtual int recallPatchLinksOfRecord(std::span<const uint8_t> record, uint32_t marks);
    virtual int recallPatchLinksOf(int entry, uint32_t marks);
    virtual int updateEditFlag(int entry, uint32_t marks, bool usedSecondary);
    virtual void callRecallHooks(uint32_t marks);
    virtual void saveTouchedFaders();
    virtual void touchedFaderTargets(std::array<std::array<int, 3>, kTouchSensorCount>& out) const;
    virtual void restoreTouchedFaders();
    virtual int checkMoveRange(int a, int b, int count, bool swap) const;

private:
    // A stored file read, converted when it is of an older layout, and unpacked into the memory.
    int unpackStoredFile(int file, uint32_t marks, bool compare);
    using PatchLinkReader = int (*)(std::span<const uint8_t> record);
    using PatchLinkWriter = void (*)(std::span<uint8_t> record, int patchEntry);
    // Reads one of a stored scene's patch links through read.
    int patchLink(int entry, int& out, PatchLinkReader read);
    // Writes one of a stored scene's patch links (and its secondary copy's) through put.
    int setPatchLink(int entry, int patchEntry, uint32_t marks, PatchLinkWriter put);
    // The file of an entry that may be changed: kMemErrRange beyond the entries, kMemErrReadOnly for
    // a read-only file.
    int changeableFile(int entry, int& file);
    // The head of such an entry's file (see readHead).
    int changeableHead(int entry, std::array<uint8_t, kFileHeadSize>& head);
    // The head of an entry's file: kMemErrRange beyond the entries (see readHead).
    int entryHead(int entry, std::array<uint8_t, kFileHeadSize>& head);
    struct TouchedFaders {
        int count = 0;
        std::array<std::array<int, 3>, kTouchSensorCount> targets{};
        std::array<int, kTouchSensorCount> values{};
        std::array<bool, kTouchSensorCount> flags{};
    };

    bool validEntry(int entry) const { return entry >= 0 && entry <= kLastEntry; }
    // The file of an index 0-200 (through the directory; 101-200 the copy); -1 beyond.
    int fileOfIndex(int index) const;
    void setDirectoryEntry(int entry, int file);
    uint32_t roundedSize(int file) const;
    uint32_t storedSize(int file) const;
    bool fileEmpty(int file) const { return storedSize(file) == 0; }
    // The first 20 bytes of a file; kMemErrNotReady when it is shorter (empty).
    int readHead(int file, std::array<uint8_t, kFileHeadSize>& head);
    int truncateFile(int file);
    // Checks a scene file's frame, length, checksum and version, then expands it into out.
    int expandSceneFile(std::span<const uint8_t> file, std::span<uint8_t> out, int& version) const;
    // Reads a file into the file buffer, lets edit change it, recomputes its checksum and writes it back.
    int editFile(int file, const std::function<void(std::span<uint8_t>)>& edit);
    int recallDecoded(int kind, int channel, uint32_t marks, bool converted, bool withUndo);
    void writeEditFlag(int value);
    int statusParam(int param) const;
    int currentLinkWord() const;
    void setCurrentLinkWord(uint16_t word);
    void applyInitialFaders(uint32_t marks, bool live);
    int restoreAfterFailedCopy(int entry, bool hadData);
    bool undoComparisonDiffers(std::span<const uint8_t> restored, std::span<const uint8_t> scene) const;

    std::unique_ptr<CMemFile> m_files;
    uint8_t* m_directory = nullptr; // 101 big-endian words in the scene-directory region
    uint8_t* m_currentImage = nullptr;
    uint32_t m_bufferSize = 0;
    std::vector<uint8_t> m_fileBuffer; // a stored file as read or about to be written
    std::vector<uint8_t> m_scratch;    // copies, comparisons and conversions
    std::vector<uint8_t> m_work;       // the state before a recall (the next undo scene)
    std::vector<uint8_t> m_decode;     // expansion target, so that a damaged file changes nothing
    std::vector<uint8_t> m_compare;    // a second file buffer for comparisons
    std::vector<uint8_t> m_initial;    // the initial-data scene's file while an old record is converted
    RecallFilter m_sceneRecallFilter;
    std::array<RecallHook, kRecallHookCount> m_recallHooks;
    TouchTargetLookup m_touchTargetLookup;
    TouchedFaders m_touched;
    std::function<void()> m_discardGlobalPaste;
    bool m_useSecondary = false;
};
