#pragma once

#include "link/bulk/bulk_types.h"
#include "link/memapi/mem_api_basic.h"
#include "link/memapi/recursive_lock.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

class CAutomixLibrary;
class CEffectDisp;
class CElement;
class CMixerMemory;
class QTimer;
class TLibraryEntryStore;
class TBulkTaskThread;
class TMeterObserverProxy;
class TParamChangeResponeHandler;
struct EffectParamInfo;
namespace Sysex {
struct ParameterMessage;
struct RunValue;
}

// The concrete memory API: it owns the parameter memory and implements the value operations, the
// channel and layer mapping, the selection and the library entry operations. One exists per editor
// object, created on the first connect.
//
// Lock order: the bulk-transfer thread's mutex before the memory API lock, the memory API lock
// before the request queue's mutex.
//
// Addresses are (element index 0-414, parameter, channel). Every operation answers the parameter
// memory's result codes widened to int; an element index that names no element answers kMemErrRange
// (reads answer 0) and touches nothing.
class TMemAPI : public TMemAPIBasic {
    Q_OBJECT

public:
    // The library number of the automix store in the library entry operations; 0-10 are the
    // parameter memory's libraries.
    static constexpr int kAutomixLibrary = 11;
    // What storeReceivedValue answers for an effect parameter that the unit's effect type does not use.
    static constexpr int kErrEffectParamUnmapped = -108;

    // Builds the parameter memory in factory state with no marks. The port accessor may be null.
    explicit TMemAPI(IMIDIPortAccessor* portAccessor);
    ~TMemAPI() override;

    // ---- TMemAPIBasic's operations -----------------------------------------------------------------

    QString consoleFileExtension() const override;
    bool canPasteChannel() override;
    int copyChannel(int channel) override;
    int pasteChannel(int channel) override;
    int validMixChannel(int channel) const override;
    int kindIndexOfChannel(int channel) const override;
    int channelOfLayerStrip(int layer, int position, int* kind, int* index) const override;
    int layerStripOfChannel(int channel, int* kind, int* layer) const override;
    int kindOfChannel(int channel, int* index) const override;
    bool meteringEnabled() override;
    void setMeteringEnabled(bool on) override;
    int bindingChannelOf(int channel) const override;
    int kindIndexOfChannel2(int channel) const override;
    CAutomixLibrary* automixLibrary() override;
    // The factory reset of the whole mirror: every value at its factory state, every mark of every
    // element cleared, the current layer 0 and the queued fetches dropped; notification is deferred
    // while it runs.
    void resetMemory() override;
    double samplingFrequency() const override;
    const quint16* scaleTable(int key, int& lastIndex) override;
    const char* const* valueTextTable(int kind) override;
    int valueTextCount(int kind) override;
    bool formatValue(int channel, int kind, QString& text, QPixmap& image, int value, int flags) override;
    bool formatEffectAddress(int element, int parameter, int unit, QString& text, QPixmap& image,
                             int value) override;
    bool formatEffectParameter(int unit, int index, QString& text, QPixmap& image, int value) override;
    // The area's base (areas 1-5: 0, 105, 128, 256, 414) plus the area-local element; -1 for an area
    // outside 1-5 or a local element outside the area.
    int elementIndex(int area, int areaElement) const override;
    // The area-local address of an element; false (out untouched) for element 414 and above and for
    // negative elements: those are received but never transmitted.
    bool elementAddress(int element, int parameter, MemAddress* out) const override;
    int notifyMark() const override { return kNotifyMark; }
    int transmitMark() const override { return kTransmitMark; }
    int allMarks() const override { return kAllMarks; }
    int localMarks() const override { return kLocalMarks; }
    void requestCurrentTime(bool on, TMemProxyBasic* receiver) override;
    void subscribeMeter(bool on, TMemProxyBasic* widget, int element, int parameter, int channel) override;
    void updateOnlineState() override;
    int selectedChannel() const override;
    // Selects a channel 0-221 on the console (written with allMarks and sent); other channels are
    // ignored. A matrix or stereo channel also selects its side of the pair; a remote strip selects its
    // layer and strip; a mixer channel selects itself and its layer (at most the master layer) and
    // announces channelChanged.
    void selectChannel(int channel) override;
    void selectNextChannel() override;
    void selectPreviousChannel() override;
    int splitMixChannel(int channel, short* kind, short* index) const override;
    int libraryTargetCode(int library, int channelKind, int index) const override;
    int libraryNumberToConsole(int library, int entry) const override;
    bool splitLibraryTargetCode(int library, int code, int* channelKind, int* index) const override;
    int libraryNumberFromConsole(int library, int number) const override;
    int sendLibraryBlock(int library) override;
    int sendPairRequest(int pairElement, int channelA, int channelB, bool on) override;
    int currentDataEntryNumber(int library, int channelKind, int index, bool flag) const override;
    int libraryLetter(int library) const override;
    int sendLibraryOperation(int library, int channelKind, int index, int entry, int functionCode) override;
    int faderPositionToValue(int element, int parameter, int position) const override;
    int faderValueToPosition(int element, int parameter, int value) const override;
    int minimumValue(int element, int parameter, int channel) const override;
    int maximumValue(int element, int parameter, int channel) const override;
    int defaultValue(int element, int parameter, int channel) const override;
    // True and 823 (0 dB) for the 37 level parameters: the input faders, the twelve AUX send levels
    // of the inputs and the eight matrix send levels of the buses, AUX and stereo channels; else
    // false and 0.
    bool nominalValue(int element, int parameter, int channel, int* out) const override;
    int getValue(int element, int parameter, int channel, int ignored = 0) const override;
    int storedValue(int element, int parameter, int channel, int ignored = 0) const override;
    // The write of a control, a window or an operator. An unchanged value answers 0 and nothing is
    // written, marked, notified or modified. Otherwise the value is written with the caller's marks
    // (the transmit mark removed), marked for transmission when send is 1 and the value changed, and
    // notified (deferred to the user-interface thread while notification is deferred, not at all
    // while held) - also when the write was refused. Answers the element's result code.
    int setValue(int element, int parameter, int channel, int value, int marks, int send) override;
    bool testMark(int element, int parameter, int channel, int marks, bool clear) override;
    // Whether any value of the element carries a mark of any kind of the set.
    bool hasMarks(int element, int marks) const override;
    // A value from the console or from received data, stored with the marks but never with the
    // transmit mark. A negative channel -c-1 addresses channel c raw (no effect-parameter mapping).
    // Answers the element's result code.
    int storeReceivedValue(int element, int parameter, int channel, int value, int marks) override;
    int setPair(int pairElement, int channelA, int channelB, bool on) override;
    int elementCount() const override;
    int parameterCount(int element) const override;
    int channelCount(int element) const override;
    bool isSynchronizing() const override;
    void queueSelection(SyncSelection* selection) override;
    int transmitToConsole(bool allItems, IMPClientProgressHandler* progress, SyncSelection* selection) override;
    int receiveFromConsole(bool allItems, IMPClientProgressHandler* progress, SyncSelection* selection) override;
    // The library entry operations answer kMemErrRange for a library outside 0-11, an entry below 0, a
    // missing buffer or a negative size, and kMemErrNotReady for a library that does not exist.
    int readLibraryEntry(int library, int entry, void* buffer, int size) override;
    int writeLibraryEntry(int library, int entry, const void* data, int length, int token, bool ignoreProtect,
                          bool automixFlag) override;
    // Removes the entry's protection, and when that succeeds clears the entry.
    int eraseLibraryEntry(int library, int entry, int marks) override;
    bool libraryEntryUsed(int library, int entry) override;
    void cancelSyncrohnization(int code) override;

    // The reader of the console's messages.
    int receiveMIDI(int length, const UINT8* data) override;

    // ---- The system-exclusive protocol (mem_api_protocol.cpp) ------------------------------------

    // What became of one incoming message. kReceiveApplied to kReceiveHandedOn: taken; from
    // kReceiveRefused on, the message changed nothing in the mirror or the libraries.
    enum EReceiveResult : int {
        kReceiveApplied,     // a parameter change, library operation or library block applied
        kReceiveHeartbeat,   // a heartbeat, handed to the online state
        kReceiveHandedOn,    // meter or time data given to its hub, a dump block to the bulk transfer
        kReceiveRefused,     // addressed to the editor and understood, but nothing stored: held back by a
                             // setting, refused by the mirror or the library, or a table of the wrong size
        kReceiveOffline,     // the user has switched the editor offline
        kReceiveMalformed,   // cut short, no F7, a byte above 7F between F0 and F7, or fields that do not
                             // fit the message (a value group cut short, a byte count that disagrees)
        kReceiveOtherDevice, // another manufacturer, model group or device number
        kReceiveBadChecksum, // a bulk dump whose checksum does not match
        kReceiveBadAddress,  // a parameter change naming no element, or no value inside the element
        kReceiveUnknown,     // a message or function the editor does not take from the console
        kReceiveNoReceiver,  // meter or time data without a hub, a dump without a bulk data type
    };

    // The reader behind receiveMIDI: checks one complete message (length bytes, F0 to F7) against its
    // length before it reads a field, applies it and answers what became of it. Runs on the host's
    // MIDI input thread; takes the lock for the parts that touch the mirror.
    EReceiveResult receiveMessage(int length, const UINT8* data);
    // A parameter change or library operation: body points at byte 4 of the message (the byte after
    // 3E) and length counts the bytes from there up to and including F7. Runs under the lock. True
    // after a parameter change, false otherwise.
    bool handleParameterMessage(const UINT8* body, int length);

    // A parameter change and a parameter request to the console, for an element index, parameter and
    // channel. Nothing is sent (false) for an element without a wire address (414 and above), without
    // a MIDI output, while the user has switched the editor offline, or when the output refuses.
    // Any thread.
    bool sendParameterChange(int element, int parameter, int channel, int value);
    bool sendParameterRequest(int element, int parameter, int channel);
    // A parameter change a scan took, queued behind the others (changeSendQueue()); a queued change of
    // the same value is dropped, so only the newest goes out. Nothing for an element without a wire
    // address. Any thread.
    void queueParameterChange(int element, int parameter, int channel, int value);
    // Sends the queued parameter changes, oldest first; every other send does so before its own
    // message. Waits while another thread sends: never called by a scan on the user-interface thread.
    void sendQueuedChanges();

    // Replaces the MIDI output; a send in progress on the old one ends before it is destroyed.
    void setMidiOutput(TMIDIProxyInOut* output) override;

    // ---- Bulk transfer and synchronisation (mem_api_bulk.cpp, bulk_task_thread.cpp) -----------------

    // The bulk data types by letter, built on first use; they live as long as the memory API. With
    // reset, every item's reassembly is emptied (under the lock). The items' reassembly fields are
    // guarded by the lock; everything else in them is constant.
    BulkItems& bulkItems(bool reset);
    // The bulk request (16 bytes) and the header of a dump message (19, 21 or 25 bytes) for this
    // memory API's device number; identifier null for "LM  8C12".
    int buildBulkRequest(UINT8* buffer, int letter, int consoleNumber, const char* identifier = nullptr) const;
    int buildBulkDumpHeader(UINT8* buffer, int letter, int consoleNumber, int blockIndex, int lastBlockIndex,
                            int byteCount, const char* identifier = nullptr) const;
    // Runs one synchronisation (direction 0 editor to console, 1 console to editor) on the bulk
    // thread and waits for it: 0, 1460 (no answer), -15 (no automix space on the console), E_FAIL (a
    // send failed, or the caller holds the memory API lock, which the bulk thread needs),
    // E_UNEXPECTED (no MIDI output), or an accessor's result code. A cancel (cancelSyncrohnization
    // with 1223) ends the run at once with 1223, unless a failure came first; the progress handler is
    // not told of it. The selection (null: everything) is not taken over.
    int runBulkTask(int direction, bool all, IMPClientProgressHandler* progress, const SyncSelection* selection);
    // The console configuration that a synchronisation reads first (prologue) and writes or reads
    // last (epilogue). countOnly answers the list's length; otherwise 0 or the first failure.
    int configureConsole(bool sending, bool prologue, bool countOnly = false);
    static constexpr int kPrologueEntries = 50;
    static constexpr int kEpilogueEntries = 28;

    // The three plug-in effect card blocks, opaque, as the console sent them (numbers 0-2).
    std::vector<uint8_t> pluginCardBlock(int number) const;
    void setPluginCardBlock(int number, std::vector<uint8_t> bytes);

    // Test and benchmark seams. A time-out above 0 replaces every answer time-out (configuration,
    // bulk and automix); the spacing after library operations and library blocks is 10 ms.
    void setAnswerTimeoutOverride(int milliseconds) { m_answerTimeoutOverride.store(milliseconds); }
    int answerTimeout(int specified) const;
    static constexpr int kDefaultOperationSpacing = 10;
    void setOperationSpacing(int milliseconds) { m_operationSpacing.store(std::max(milliseconds, 0)); }
    int operationSpacing() const { return m_operationSpacing.load(); }
    // What the bulk reader did with the last dump block it was given (for diagnostics and tests).
    enum EBulkBlockResult : int {
        kBulkBlockTaken,        // appended, or the last block handed to the accessor
        kBulkBlockStored,       // complete and stored by the accessor
        kBulkBlockRefused,      // complete, but the accessor refused it (the mirror is unchanged)
        kBulkBlockUnknownType,  // no bulk data type for the letter
        kBulkBlockBadIdentifier,
        kBulkBlockOutOfOrder,   // not the next block of the dump in progress (or another dump's)
        kBulkBlockTooLarge,     // more than 3072 bytes, a short block before the last, or past the size
        kBulkBlockBadEncoding,  // the 8-to-7 coding does not decode to whole bytes
    };
    EBulkBlockResult lastBulkBlockResult() const { return m_lastBulkBlockResult.load(); }
    // The parameter memory's result code for the last library block from the console (the scene
    // directory or the automix order): kMemOk when the table was replaced; kMemErrSize for a table of
    // the wrong size, kMemErrRange for an unknown table, kMemErrNotReady without its library, else what
    // the library answered (a scene directory that is no permutation keeping entries 0 and 1:
    // kMemErrBadData). A refused table is left as it was and traced (calvan.link.protocol, debug).
    int lastLibraryBlockResult() const { return m_lastLibraryBlockResult.load(); }

    // ---- The editor document (mem_api_documents.cpp) ---------------------------------------------

    // Every mode of the document interface: the session document (-1 and 0), the console file (1,
    // the mirror's container alone) and the tagged mirror inside a session (2). Reading validates the
    // whole document before it applies any of it: a truncated or foreign document answers E_FAIL and
    // leaves the mirror, the settings and the window states as they were.
    int writeDocument(QDataStream& stream, int mode) override;
    int readDocument(QDataStream& stream, int mode) override;
    // The mirror as a chunk container: one block per stored block of every bulk data type in file
    // order (library entries, collection blocks, current data; no undo entries, no single-channel
    // data), current scene and automix uncompressed. Metering is suspended meanwhile.
    QByteArray mirrorContainer();
    // Loads such a container: E_FAIL, with nothing loaded, for bytes that are no complete container;
    // otherwise 0, skipping blocks that no bulk data type takes or that their accessor refuses.
    // The current scene is recalled as the console recalls a scene: while the fader groups are linked
    // groups (master enable off), every channel's group level is taken again from its fader position
    // (kInGroupLevel, kBusGroupLevel). That is the one value in which a container saved after a load
    // may differ from the one loaded; loading and saving it again changes nothing.
    int loadMirrorContainer(const QByteArray& container);

    // ---- Further operations ------------------------------------------------------------------------

    // The parameter memory; callers hold the lock while they use it.
    CMixerMemory* mixerMemory() const { return m_memory.get(); }

    // The layer the mixer view follows, 0-8.
    int currentLayer() const { return m_currentLayer.load(std::memory_order_acquire); }

    // The factory input patch (input channels 1-96 from their default sources) and output patch
    // (slot outputs, omni outputs and digital two-track outputs), written under the lock as a user's
    // writes: every mark, so the change rules run and the values are sent.
    void resetInputPatch();
    void resetOutputPatch();

    // The default a library entry gives a value: the initial scene for pans, the gate and compressor
    // presets for their types. False when the element has none or the entry cannot be read.
    bool libraryDefault(int element, int parameter, int channel, int* out) const;

    // ---- The effect parameter model (mem_api_effects.cpp) ------------------------------------------
    // An element-87 address of a unit (channel = unit 0-7) names the effect parameter of the unit's
    // type whose value lives there: its first word for a two-word value, whose second word is read and
    // written raw. Every operation takes the lock.

    // The description of an address for the effect type of a unit, the fields of the mask
    // (EffectParamInfo::Field); false when the address does not map to a parameter of that type.
    bool effectParameterInfo(EffectParamInfo* out, int element, int parameter, int unit, int fieldMask) const;
    // Writes an address through the effect parameter model, which applies the type's rules and tempo
    // links and marks every word it changed with the marks; false when it does not map.
    bool setEffectParameter(int element, int parameter, int unit, int value, int marks);
    // Whether the unit's type has no parameter of that editor index (the generic editor hides it).
    bool isEffectParameterUnused(int unit, int index) const;
    // Whether a type fits a unit: 0 fits, 1 does not, 2 fits but other units stop working (ask first,
    // with the text of effectToSacrifice).
    int effectUnitPlacement(int unit, int type) const;
    // What loading newType on unit 1 (which 0) or unit 2 (which 1) costs: 1 nothing, 2 with the 13
    // characters naming the units that stop working, 8 no such combination.
    int effectToSacrifice(int which, int newType, int typeOfUnit1, int typeOfUnit2, std::array<char, 13>& text) const;
    // Whether the type may be loaded on the unit with the types units 1 and 2 hold now: kMemOk,
    // kMemErrEffectPlacement (never on this unit) or kMemErrEffectUnavailable (the unit does not work
    // in that configuration).
    int checkEffectTypeForUnit(int unit, int type) const;
    // The unit texts of the effect model: the shown type name ("Not Work !! " for a unit that does
    // not work), the input/output text of a type, the port map of a unit. 1, or 2 (output untouched).
    int getEffectTypeName(int unit, std::array<char, 13>& text) const;
    int formatEffectInOut(int type, std::array<char, 9>& text) const;
    int getEffectUnitIOMap(int unit, std::array<uint8_t, 32>& map) const;
    // The effect parameter model, replaced at every memory reset; callers hold the lock while they use it.
    CEffectDisp* effectDisp() const;

    // ---- Online requests, the request queue and meters (mem_api_online.cpp, mem_api_task.cpp,
    // mem_api_meters.cpp) --------------------------------------------------------------------------

    // Ask the console for its automix state and its current sampling rate.
    void requestAutomixInfo();
    void requestSamplingRate();
    // Out of the online state, kCurrentFs follows the word-clock master setting: written and
    // notified, never sent.
    void updateOfflineSamplingRate();

    static constexpr int kDefaultRequestInterval = 3000;
    // The console reported that it stored an entry without its data: the entry joins the newest
    // queued selection (or a new one, which starts the request timer). Any thread.
    void noteRemoteStore(int library, int entry);
    // Fetches one entry from the console (or sends it, toConsole) on the user-interface thread.
    void postFetchRemoteStore(int library, int entry, bool toConsole);
    QTimer* requestTimer() const { return m_requestTimer; }
    // The request timer's interval in milliseconds (above 0).
    void setRequestInterval(int milliseconds);
    int queuedSelectionCount() const;

    // The meter hub; lives as long as the memory API.
    TMeterObserverProxy* meterHub() const { return m_meterHub.get(); }
    // Sends a meter request or stop message; false when nothing was sent. Any thread.
    bool sendMeterMessage(const std::vector<uint8_t>& message);

public Q_SLOTS:
    // Follows the console's layer; values outside 0-8 are ignored.
    void setInternalLayer(int layer);
    // Fetches the newest queued selection of entries stored on the console.
    void externStoreProcess();

protected:
    // The entry store of a library (0-10) or of the automix store (11); null while it does not exist.
    virtual TLibraryEntryStore* libraryEntryStore(int library) const;

    // A received value was stored (or a repeated window request arrived); called under the lock. Its
    // observers are told, and for what the change rules marked the transmit thread scans the
    // element, once the lock is let go.
    virtual void receivedValueStored(int element, int parameter, int channel);

    // ---- Where the protocol reader hands over (mem_api_protocol.cpp) ------------------------------
    // Each default does what the editor can do so far; the parts that own the rest complete them.

    // A heartbeat arrived (host's MIDI input thread): the online state is told.
    virtual void heartbeatReceived();
    // Meter data (hub key 0xBEAFDEAD) or time data (0xDEADBEEF) for the hub under that key. message
    // is the whole checked message, F0 first, and two more F7 bytes follow its length, so that a hub
    // reading it in pairs up to F7 stays inside it. False when no hub takes it.
    virtual bool dataMessageReceived(quint32 hubKey, const UINT8* message, int length);
    // The console answered a request: kind 0 a parameter request (element index, parameter byte,
    // channel byte), kind 1 a bulk request (letter, the editor's number), kind 2 a library block
    // request (0x13, table code). A sender waiting for that answer is released.
    virtual void answerReceived(int kind, int first, int second, int third);
    // One block of a bulk dump, checked and decoded, for the bulk data type of the letter and its
    // number as the editor counts it. Reassembling the blocks and handing them to the type's accessor
    // under the lock belong to the bulk transfer. False when no bulk data type takes the block.
    virtual bool bulkBlockReceived(int letter, int number, int blockIndex, int lastBlockIndex, const UINT8* data,
                                   int length);
    // The console selected a channel (kBackupKeySelect 24-28 stored): the windows follow.
    virtual void receivedChannelSelection();
    // The console recalled a library entry into a channel or unit: the undo lists are deleted on the
    // user-interface thread. After a recall of the effect library the controller also opens the
    // unit's dedicated editor there (its part of this hand-over).
    virtual void receivedLibraryRecall(int library, int channelKind, int index);
    // The console stored an entry that the editor fetches from it: later (noted), or at once (the
    // automix store).
    virtual void receivedRemoteStore(int library, int entry, bool fetchNow);
    // Received library data changed what the windows show: the controller reloads every window
    // (nothing to do while there are none), once for any number of requests while one waits.
    virtual void refreshAfterReceive();
    // While a modal dialog is open the console's window requests (kOstrlWindow) are not stored.
    virtual bool windowRequestsBlocked() const;

    // The meter hub passes the peak-hold setting on again (after the user's synchronisation).
    void refreshPeakHold() override;

private:
    // The current layer follows the controller's layer notifier from now on, starting with the layer
    // the notifier reads now. User-interface thread; the constructor posts it there from elsewhere.
    static void connectLayerNotifier(TMemAPI* api);
    CElement* elementAt(int element) const;
    bool mayTransmit(int element, int parameter) const;
    int storeReceivedEffectParameter(int parameter, int unit, int value, int marks);
    void resetEffectModel();
    int effectTypeOfUnit(int unit) const;
    int effectIndexOfAddress(int element, int parameter, int unit) const;
    int effectPartnerParameter(int parameter, int unit) const;
    int libraryOperationCheck(int library, int entry) const;
    void stopRequestTimer();
    bool sendMessage(const std::vector<uint8_t>& message);
    // Sends one message without the queued changes (their sender's own send).
    bool sendNow(const std::vector<uint8_t>& message);
    EReceiveResult handleParameterBody(const UINT8* body, int length);
    // Stores the values of a received parameter run under the lock and sets element to their
    // element; channelSelected tells whether the run changed the selected channel.
    EReceiveResult storeParameterRun(const Sysex::ParameterMessage& message, int& element, bool& channelSelected);
    // The one received value whose rule only the editor applies.
    static bool runsRulesWhenReceived(int element, int parameter, int channel);
    // Whether the reader tells a run under its hold from the run's own list (storeParameterRun).
    bool tellsRunInHold(int element, std::span<const Sysex::RunValue> values);
    // storeReceivedValue up to receivedValueStored: nobody is told yet.
    int storeReceivedValueUntold(int element, int parameter, int channel, int value, int marks);
    // Tells what receivedValueStored noted on this thread for this memory API, in order; nothing while
    // the thread holds the lock (a caller that holds it calls again once it has let go).
    void tellReceivedValues();
    // The reader's tell before it lets go of the lock, off the user-interface thread: when everything
    // noted on this thread is this memory API's and was stored with the change rules off, it is told
    // as tellReceivedValues would tell it after the lock (the hubs only post their deliveries there),
    // so that a run costs one hold of the lock. Anything else waits for tellReceivedValues.
    void tellReceivedInHold();
    // Received values of an element stored with the change rules off: their notify marks (and the
    // scene edit flag's) are taken and their observers told.
    void tellReceivedWithoutRules(int element, std::span<const ValueAddress> addresses);
    EReceiveResult handleLibraryOperation(const UINT8* body, int length);
    EReceiveResult handleLibraryBlock(const UINT8* data, int length);
    EReceiveResult handleBulkDump(const UINT8* data, int length);
    EReceiveResult handleDataMessage(const UINT8* data, int length);

    std::unique_ptr<CMixerMemory> m_memory;
    // The automix store and the entry stores of the libraries 0-10 and of the automix store (11), made
    // with the memory and deleted before it (mem_api.cpp, "Library entries").
    std::unique_ptr<CAutomixLibrary> m_automix;
    std::array<std::unique_ptr<TLibraryEntryStore>, 12> m_entryStores;
    void createLibraryEntryStores();
    void deleteLibraryEntryStores();
    // Deleted where the model is complete (mem_api_effects.cpp).
    struct EffectDispDeleter {
        void operator()(CEffectDisp* disp) const;
    };
    std::unique_ptr<CEffectDisp, EffectDispDeleter> m_effectDisp;
    std::atomic<int> m_currentLayer{0};
    bool m_registryOpen = false;

    // The request queue: entries the console stored without sending them, fetched later. Guarded by
    // its own mutex, taken after the memory API lock when both are needed.
    mutable TRecursiveLock m_requestMutex;
    std::vector<std::unique_ptr<SyncSelection>> m_requestStack;
    QTimer* m_requestTimer = nullptr;

    static void restartRequestTimer(TMemAPI* api);
    // The coalesced hand-overs of received messages to the user-interface thread
    // (mem_api_protocol.cpp): set while one waits there.
    static void postedChannelSelection(TMemAPI* api);
    static void postedWindowRefresh(TMemAPI* api);
    std::atomic<bool> m_channelSelectionPending{false};
    std::atomic<bool> m_windowRefreshPending{false};
    static void fetchRemoteStore(TMemAPI* api, int library, int entry, int toConsole);
    std::unique_ptr<TMeterObserverProxy> m_meterHub;

    // Received values stored and not told yet, each with the thread that stored it: every thread tells
    // its own (tellReceivedValues). Noted here, not in thread-local storage: that of a module loaded
    // at run time is freed by the C library on whichever thread trims its cache of thread stacks,
    // with none of the ordering ThreadSanitizer could see. Its mutex is a leaf, taken under the lock.
    struct UntoldValue {
        std::thread::id thread;
        int element;
        ValueAddress address;
        bool rulesEnabled;
    };
    // Takes out the values the calling thread noted, in order; with onlyIfAllWithoutRules, nothing
    // unless every one of them was stored with the change rules off.
    std::vector<UntoldValue> takeUntoldValues(bool onlyIfAllWithoutRules);
    // Whether the calling thread has values noted and not told.
    bool hasUntoldValues();
    // Set by the reader, under the lock, while it stores a run it tells itself before it lets go:
    // receivedValueStored notes the run's values here instead of among the untold values.
    std::vector<ValueAddress>* m_toldRun = nullptr;
    std::mutex m_untoldMutex;
    std::vector<UntoldValue> m_untoldValues;

    // The output the senders use, a copy of the MIDI output kept under its own mutex: a send holds only
    // this mutex while the output works, so the output is never destroyed under a send and a send
    // never waits for the memory API lock.
    std::mutex m_sendMutex;
    TMIDIProxyInOut* m_sendOutput = nullptr;

    // ---- Bulk transfer (mem_api_bulk.cpp) ----
    friend class TBulkTaskThread;
    friend class TParamChangeResponeHandler;
    class TBulkHost;
    bool sendBulkMessage(const uint8_t* data, int length);
    int receiveBulkBlock(int letter, int consoleNumber, int blockIndex, int lastBlockIndex,
                         std::span<const uint8_t> identifier, std::span<const uint8_t> packed);
    void installResponseHandler(const std::shared_ptr<TParamChangeResponeHandler>& handler);
    void removeResponseHandler(const TParamChangeResponeHandler* handler);
    std::shared_ptr<TBulkTaskThread> bulkThread() const;

    std::once_flag m_bulkItemsBuilt;
    BulkItems m_bulkItems;
    std::shared_ptr<TBulkHost> m_bulkHost;
    std::array<std::vector<uint8_t>, 3> m_pluginCards; // guarded by the lock
    // Held by runBulkTask for a whole run: one synchronisation at a time. Taken before the lock.
    std::mutex m_bulkRunMutex;
    // Guards only the pointer to the running bulk thread (a leaf: nothing else is taken under it).
    mutable std::mutex m_bulkThreadMutex;
    std::shared_ptr<TBulkTaskThread> m_bulkThread;
    // Guards only the current response handler (a leaf).
    std::mutex m_responseMutex;
    std::shared_ptr<TParamChangeResponeHandler> m_responseHandler;
    std::atomic<int> m_answerTimeoutOverride{0};
    std::atomic<int> m_operationSpacing{kDefaultOperationSpacing};
    std::atomic<EBulkBlockResult> m_lastBulkBlockResult{kBulkBlockTaken};
    std::atomic<int> m_lastLibraryBlockResult{0};
};
