#pragma once

#include "memory/collections/collection_base.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

// Global numbers of the elements and parameters the libraries address by themselves.
namespace LibraryElements {
constexpr int kSceneVersion = 1;
constexpr int kSceneAttribute = 2;
constexpr int kScenePanLink = 17;
constexpr int kInputFader = 27;
constexpr int kInputGate = 29;
constexpr int kInputComp = 30;
constexpr int kInputEQ = 31;
constexpr int kInputAUXPan = 35;
constexpr int kBusPair = 38;
constexpr int kBusFader = 42;
constexpr int kBusComp = 44;
constexpr int kBusEQ = 45;
constexpr int kBusToStereo = 49;
constexpr int kAUXPair = 51;
constexpr int kAUXFader = 56;
constexpr int kAUXComp = 58;
constexpr int kAUXEQ = 59;
constexpr int kMatrixBalance = 67;
constexpr int kMatrixFader = 68;
constexpr int kMatrixComp = 70;
constexpr int kMatrixEQ = 71;
constexpr int kStereoBalance = 77;
constexpr int kStereoFader = 78;
constexpr int kStereoComp = 80;
constexpr int kStereoEQ = 81;
constexpr int kGEQ = 86;
constexpr int kEffect = 87;
constexpr int kSceneReserved = 103;
constexpr int kChannelInput = 105;
constexpr int kInputChannelName = 108;
constexpr int kSetupSurrMonitor = 175;
constexpr int kSetupSurrMonitorPatch = 178;
constexpr int kBackupMonitor = 276;

// The library status elements and current-title elements, by library.
constexpr int kBackupMemoryScene = 265;
constexpr int kBackupMemoryInPatch = 266;
constexpr int kBackupMemoryOutPatch = 267;
constexpr int kBackupMemoryChLibrary = 268;
constexpr int kBackupMemoryEQLibrary = 269;
constexpr int kBackupMemoryGtLibrary = 270;
constexpr int kBackupMemoryCoLibrary = 271;
constexpr int kBackupMemoryEfLibrary = 272;
constexpr int kBackupMemoryGEQLibrary = 273;
constexpr int kBackupMemoryB2SLibrary = 274;
constexpr int kBackupMemoryMonLibrary = 275;
constexpr int kBackupInPatchTitle = 304;
constexpr int kBackupOutPatchTitle = 305;
constexpr int kBackupChLibraryTitle = 306;
constexpr int kBackupEQLibraryTitle = 307;
constexpr int kBackupGtLibraryTitle = 308;
constexpr int kBackupCoLibraryTitle = 309;
constexpr int kBackupEfLibraryTitle = 310;
constexpr int kBackupGEQLibraryTitle = 311;
constexpr int kBackupB2SLibraryTitle = 312;
constexpr int kBackupMonLibraryTitle = 313;

// The automix-last parameters: kAutomixInputLib .. kAutomixStereoLib (one element per channel kind,
// kinds 0-4) hold the last channel, EQ, gate and compressor entries; the others one entry each.
constexpr int kAutomixInPatchLib = 316;
constexpr int kAutomixOutPatchLib = 317;
constexpr int kAutomixInputLib = 318;
constexpr int kAutomixEffectLib = 323;
constexpr int kAutomixGEQLib = 324;
constexpr int kAutomixB2SLib = 325;
constexpr int kAutomixMonLib = 326;
constexpr int kAutomixChLibLast = 0;
constexpr int kAutomixEQLibLast = 1;
constexpr int kAutomixGtLibLast = 2;
constexpr int kAutomixCoLibLast = 3;

constexpr int kChannelKinds = 5;
constexpr int kInputChannels = 96;
constexpr int kGEQUnits = 6;
constexpr int kEffectUnits = 8;
} // namespace LibraryElements

// The constants that make a library one of the console's kinds.
struct LibraryConstants {
    int entryCount = 0;      // entries, counting entry 0 (the undo buffer) and the presets
    int presetCount = 0;     // read-only built-in entries 1 .. presetCount
    int extraSlots = 0;      // user-store slots between the undo slot and the first user entry
    int numberOffset = 0;    // the number a user sees for entry e is e + numberOffset - 1
    int statusElement = 0;   // the library status element (Now, Last, UndoKind, UndoNum); 0 = none
    int titleElement = 0;    // the element whose parameters 0-15 hold the current title; 0 = none
    bool singleImage = false; // a record covers one image of the memory rather than one channel or unit
    int channels = 1;        // channels (or units) a record can be stored from and recalled into
};

// A numbered store of titled library records (the record format of CCollectionBase): entry 0 is the
// undo buffer, entries 1 .. presetCount are read-only presets built into the program, the rest are
// user entries. A store packs the current state of the memory (or of one channel of it) into an
// entry, a recall unpacks an entry back into the memory and keeps the state it replaced in entry 0,
// so that recalling entry 0 undoes (and a second recall of entry 0 redoes).
//
// Every record starts with a 16-character title, the layout version (bytes 16-17) and the attribute
// byte (18; bit 0 = protected) and ends with the record checksum; an entry holds data exactly when
// its checksum is right, so an all-zero slot reads as empty. The library mirrors the console's
// library status (which entry is in progress, which was last stored or recalled, what the undo
// buffer holds) in its status element and its current title in its title element.
//
// "kind" is the channel kind (0 input, 1 bus, 2 AUX, 3 matrix, 4 stereo) and "channel" the channel
// within it (the unit in the effect library); both are 0 in a library of one image. Every entry
// number is checked against entryCount() before anything is read, so an entry out of range answers
// kMemErrRange and never reads outside the store. Records from outside are validated (and
// converted) into scratch before they replace a stored entry: a refused record leaves the entry as
// it was. No locks: every call runs under the memory API's mutex.
class CLibraryBase : public CCollectionBase {
public:
    using Title = std::array<char, RecordLayouts::kTitleLength + 1>;
    using NumberText = std::array<char, 5>;
    // (event, element array, marks, arg, arg2); see notify().
    using EventCallback = std::function<void(int event, ElementArray elements, uint32_t marks, int arg, int arg2)>;

    static constexpr std::string_view kNoDataTitle = "[   No Data!   ]";
    static constexpr std::string_view kUndoDataTitle = "   Undo Data    ";
    static constexpr std::string_view kInitialDataTitle = "Initial Data";
    static constexpr uint32_t kStatusMarks = 0xF9B;     // the marks of the status writes
    static constexpr uint32_t kRecallMarksMask = 0xFD19; // marks a recall passes to the unpack
    static constexpr uint32_t kTitleMarksRemoved = 0x64; // kinds 2, 5, 6: not given to the current title
    static constexpr int kAttributeOffset = 18;
    static constexpr uint8_t kProtectBits = 0x03;
    static constexpr uint32_t kBit25 = 1u << 25;

    // The status element's parameters.
    static constexpr int kStatusNow = 0;
    static constexpr int kStatusLast = 1;
    static constexpr int kStatusUndoKind = 4;
    static constexpr int kStatusUndoNum = 5;

    // What the undo buffer holds (kMem<X>UndoKind).
    enum UndoKind : int {
        kUndoStore = 0,      // the previous content of an entry that a store overwrote
        kUndoRecall = 1,     // the state before a recall
        kUndoUndo = 2,       // the state before a recall of entry 0
        kUndoClear = 3,      // the content of a cleared entry
    };

    // Events (the first argument of the callbacks).
    enum Event : int {
        kEventStore = 0,         // arg = kind << 16 | entry, arg2 = channel
        kEventRecall = 1,        // arg = kind << 16 | entry, arg2 = channel
        kEventClear = 2,         // arg = entry
        kEventTitleOrUndo = 3,   // arg = entry (title), 0 (undo state)
        kEventScenesMoved = 4,   // arg = to << 16 | from
        kEventProtect = 5,       // arg = entry | on << 16
        kEventPatchLinks = 7,    // arg = scene | inPatchEntry << 16, arg2 = outPatchEntry
        kEventWritten = 8,       // arg = entry
    };

    CLibraryBase(CMixerMemory& memory, const LibraryConstants& constants);
    // The entries and buffers are region memory and go with the memory.
    ~CLibraryBase() override;

    // ---- Collection operations with library meaning ----------------------------------------------

    // From the memory's allocator: the user store (class 7), the work record and the record buffer
    // (class 14). Allocates once: a library that switches its layouts keeps its buffers.
    void allocateBuffers() override;
    // The stored record of an entry, without copying; size := recordSize(). kMemErrRange (size 0)
    // when not initialised or out of range.
    int packedRecord(int entry, const uint8_t*& out, uint32_t& size) override;
    // Copies the stored record; kMemErrRange when out is smaller than recordSize().
    int readRecord(int entry, std::span<uint8_t> out) override;
    // writeRecord without force.
    int writeRecord(int entry, std::span<const uint8_t> data, uint32_t marks) override;
    // Validates, converts and stores a record received from outside into an entry: kMemErrReadOnly
    // for a preset (entry 0 may be written), kMemErrProtected for a protected entry unless force.
    virtual int writeRecord(int entry, std::span<const uint8_t> data, uint32_t marks, bool force);
    // The kind's layout, then the channel of the memory packed into out.
    using CCollectionBase::storeRecord;
    virtual int storeRecord(int kind, int channel, std::span<uint8_t> out, bool withChecksum);
    // The kind's layout, then a record (already validated) unpacked into the channel.
    using CCollectionBase::recallRecord;
    virtual int recallRecord(int kind, int channel, uint32_t marks, std::span<uint8_t> record);
    // With one preset a copy of preset 1, otherwise a record of defaults; kMemErrSize unless out is
    // exactly recordSize() bytes. Fills what an older record lacks when it is converted.
    int initialRecord(std::span<uint8_t> out, int index) override;

    // ---- Library operations -----------------------------------------------------------------------

    virtual void setLibraryEventsEnabled(bool on);
    virtual bool libraryEventsEnabled() const;
    // Entry 0 := zeros with the no-data title and checksum word 0, so that it reads as empty.
    virtual void resetUndoBuffer();
    // The factory state of the store: every user entry erased and the undo buffer reset.
    virtual void clearAllEntries();
    virtual void setPresetsWritable(bool on);
    virtual int markRecordOf(int channel, uint32_t marks);
    virtual int entryCount() const;
    virtual int presetCount() const;
    // A value inside a stored entry, decoded with the layout of the entry's version.
    virtual int entryValue(int entry, int element, int param, int channel, int& value);
    virtual int entryValueCh0(int entry, int element, int param, int& value);

    virtual int storeByNumber(int kind, int channel, int number);
    virtual int storeWithTitle(int kind, int channel, int entry, std::string_view title, uint32_t marks);
    virtual int store(int kind, int channel, int entry, uint32_t marks);
    virtual int recallByNumber(int kind, int channel, int number, uint32_t marks);
    virtual int recall(int kind, int channel, int entry, uint32_t marks);
    // Unpacks an entry into a record image of the scene region (through the memory's view) with marks
    // 0; the live values, the status and the undo buffer are not touched.
    virtual int recallIntoImage(int kind, int channel, int entry, std::span<uint8_t> image);
    virtual int clear(int entry, uint32_t marks);

    virtual int setTitleByNumber(int number, std::string_view title);
    virtual int setTitle(int entry, std::string_view title, uint32_t marks);
    // Titles are 16 characters; a shorter text is padded with blanks, a longer one cut.
    virtual void putTitle(std::span<uint8_t> record, std::string_view title) const;
    virtual int title(int entry, Title& out);
    virtual int titleOfRecord(std::span<const uint8_t> record, Title& out) const;
    virtual int channelTitle(int kind, int channel, Title& out);
    virtual int currentTitle(Title& out);
    virtual int setCurrentTitle(int kind, int channel, std::string_view title, uint32_t marks);

    virtual int setProtected(int entry, bool on, uint32_t marks);
    // True for an entry beyond the library, so that nothing treats it as writable.
    virtual bool isProtected(int entry);
    virtual bool isRecordProtected(std::span<const uint8_t> record) const;
    virtual int setRecordProtected(std::span<uint8_t> record, bool on) const;
    virtual bool isReadOnly(int entry) const;
    virtual bool hasData(int entry);
    // Four characters and a zero: "  U." for entry 0, else the shown number right-aligned and a point.
    virtual int numberText(int entry, NumberText& out) const;

    // The current memory as a record, for sending or saving; kMemErrBufferSize when out is too small.
    virtual int packCurrent(int kind, int channel, std::span<uint8_t> out);
    // Recalls a record that is not stored in the library (validated and converted first). With undo,
    // the replaced state becomes the undo buffer and the record's title the current title.
    virtual int recallFromData(int kind, int channel, uint32_t marks, std::span<const uint8_t> data, bool withUndo);
    // Writes the entry into the kind's automix-last parameter; nothing in the base.
    virtual void noteAutomixRecall(int kind, int channel, int entry);
    virtual int entryChecksumOf(int entry);
    // Accepts exactly the bits 1, 2, 4, 8, 16, 32, 64, 128, 512, 1024 and 2^25; a later call
    // replaces the earlier function. False for any other bit.
    virtual bool setEventCallback(uint32_t kindBit, EventCallback callback);

    // ---- Entry storage ----------------------------------------------------------------------------

    virtual int eraseEntry(int entry);
    // Raw copy of a stored record (the checksum recomputed when the source is a preset); no status,
    // undo or event. kMemErrRange for an entry beyond the library or a preset as the target.
    virtual int copyEntry(int from, int to);
    virtual int entryChecksum(int entry);
    virtual int updateEntryChecksum(int entry);
    virtual int storedEntryChecksum(int entry);
    virtual bool isEntryValid(int entry);
    virtual bool isPreset(int entry) const;
    virtual int presetIndex(int entry) const;
    virtual int userSlot(int entry) const;
    // Where an entry is stored; kMemErrNotReady for a library of raw records or a missing preset table.
    virtual int entryRecord(int entry, const uint8_t*& out);
    virtual int entryVersion(int entry, int& version);
    virtual int setEntryFlags(int entry, int flags);
    virtual int setRecordFlags(int flags, std::span<uint8_t> record) const;
    virtual int putEntryFlags(int entry, int flags);
    virtual int entryFlags(int entry, int& flags);
    virtual int recordFlags(std::span<const uint8_t> record, int& flags) const;

    // The checksum of the big-endian words from byte from up to (not including) the last word at
    // (size rounded down to even) - 2: the complement of their sum modulo 65536.
    static uint16_t recordChecksum(std::span<const uint8_t> record, size_t from = 0);
    static void putRecordChecksum(uint16_t sum, std::span<uint8_t> record);
    static uint16_t recordChecksumWord(std::span<const uint8_t> record);
    static bool isRecordValid(std::span<const uint8_t> record, size_t from = 0);
    static void updateRecordChecksum(std::span<uint8_t> record);

    // ---- Steps of store and recall ------------------------------------------------------------------

    virtual int packIntoEntry(int kind, int channel, int entry);
    virtual int recallEntry(int kind, int channel, int entry, uint32_t marks);
    virtual int unpackEntry(int channel, int entry, uint32_t marks, bool compare);
    virtual int initEntry(int entry);
    // A record of every value's default in the current layout (spans without data zero, no checksum).
    virtual int packDefaults(int entry, std::span<uint8_t> out);
    // Switches to the layouts (and presets) of a channel kind; 0 here.
    virtual int selectLayoutFor(int kind);
    // Calls the callbacks (only while library events are on).
    virtual void notify(int event, int arg, int arg2, uint32_t marks);
    // Calls the one callback of a kind bit, when it is set (only while library events are on).
    void notifyCallback(uint32_t kindBit, int event, int arg, int arg2, uint32_t marks);
    virtual void setNowEntry(int channel, int entry);
    virtual void setLastEntry(int channel, int entry);
    virtual void setUndoState(int channel, int undoKind, int entry);
    virtual void notifyRecall(int kind, int channel, int entry, uint32_t marks);
    virtual void notifyRecallFromData(int kind, int channel, int entry, uint32_t marks);
    virtual void notifyStore(int kind, int channel, int entry, uint32_t marks);
    virtual void saveUndo(int channel, uint32_t marks, bool wasEntry0);
    virtual void putUndoData(std::span<const uint8_t> record);
    virtual int prepareRecallFromData(int kind, int channel, std::span<const uint8_t> record, uint32_t marks);
    virtual void finishRecallFromData(int result, int kind, int channel, std::span<const uint8_t> record,
                                      uint32_t marks);

    // The scene memory keeps which patch entries are current; the patch libraries tell it after every
    // store and recall. Nothing in the other libraries.
    virtual void setCurrentInPatchLink(int entry);
    virtual void setCurrentOutPatchLink(int entry);

    // ---- Inspection -------------------------------------------------------------------------------

    const LibraryConstants& constants() const { return m_constants; }
    int numberOffset() const { return m_constants.numberOffset; }
    int statusElement() const { return m_constants.statusElement; }
    int titleElement() const { return m_constants.titleElement; }
    bool isSingleImage() const { return m_constants.singleImage; }
    bool presetsWritable() const { return m_presetsWritable; }
    // The status element's value of a parameter (0 without a status element).
    int statusValue(int channel, int param) const;
    // The state before the last recall (the next undo buffer); recordSize() bytes.
    std::span<const uint8_t> workRecord() const { return {m_workRecord, m_workRecord ? recordSize() : 0}; }

protected:
    // kMemErrRange unless 0 <= entry < entryCount.
    int entryRangeError(int entry) const;
    // The checks before a stored entry is read: kMemErrNotReady before initialisation, the entry's
    // range, kMemErrBadData for an entry whose record is not valid.
    int readableEntryError(int entry);
    // The checks before a stored entry is recalled into a target, in this order: kMemErrNotReady
    // before initialisation, the entry's range, the layout of the kind (it decides which presets
    // entries 1 .. presetCount are), an empty entry (kMemErrNotReady for entry 0, else
    // kMemErrBadData), the target.
    int recallError(int kind, int channel, int entry);
    // The checks before an entry is changed: kMemErrNotReady before initialisation, the entry's
    // range, kMemErrReadOnly, kMemErrProtected for a protected entry with data; hadData := whether
    // the entry holds data.
    int changeError(int entry, bool& hadData);
    // kMemErrRange for a kind or channel that no record of this library can be stored from or
    // recalled into; checked before anything is written.
    virtual int targetError(int kind, int channel) const;
    // The writable record of entry 0 or a user entry; nullptr for a preset (whose records are
    // constant) or an entry out of range.
    uint8_t* writableEntry(int entry);
    std::span<uint8_t> writableEntrySpan(int entry);
    std::span<const uint8_t> entrySpan(int entry);
    // The presets: presetCount() records of recordSize() bytes, owned by the kind.
    void setPresetTable(const uint8_t* table) { m_presetTable = table; }
    const uint8_t* presetTable() const { return m_presetTable; }
    // Builds a preset record of the current layout: every value at its default, the title, the
    // version word, the attribute byte 0; the caller sets its values, then finishPresetRecord.
    void beginPresetRecord(std::span<uint8_t> record, std::string_view title, int version);
    void finishPresetRecord(std::span<uint8_t> record) const;
    // A value into a preset record (kMemOk also when it was already there).
    int setPresetValue(std::span<uint8_t> record, int element, int param, int channel, int value) const;
    // The title, checks and event of setTitle, without updating the current title.
    int retitleEntry(int entry, std::string_view title, uint32_t marks);
    void writeStatus(int channel, int param, int value);
    int statusChannel(int channel) const { return m_statusPerChannel ? channel : 0; }
    void setStatusPerChannel(bool on) { m_statusPerChannel = on; }
    CElement* elementOf(int number) const;
    // The automix-last parameter of an element := entry (all marks), then marked with kind 1.
    void writeAutomixLast(int element, int param, int channel, int entry);
    // Whether the memory's view is the live memory (not a record image).
    bool viewIsLive() const;

private:
    LibraryConstants m_constants;
    const uint8_t* m_presetTable = nullptr;
    uint8_t* m_workRecord = nullptr;
    uint8_t* m_userStore = nullptr;
    int m_readOnlyFirst = 0;
    int m_readOnlyLast = 0;
    bool m_presetsWritable = false;
    bool m_statusPerChannel = false;
    std::array<EventCallback, 11> m_callbacks;
};
