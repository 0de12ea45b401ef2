// The memory API's side of the bulk transfer: the bulk data types and their accessors, the reader's
// reassembly of incoming dumps, the answers that release a waiting sender, the console configuration
// and the synchronisation entry points.
#include "link/memapi/mem_api.h"

#include "link/bulk/bulk_accessors.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "link/memapi/sync_selection.h"
#include "link/sync/bulk_task_thread.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/named_address_registry.h"
#include "platform/hresult.h"
#include "platform/thread_annotations.h"

#include <QLoggingCategory>
#include <QMutexLocker>

#include <cstring>

// Bulk diagnostics are logged under this category, with only warnings and above enabled by
// default.
Q_LOGGING_CATEGORY(lcBulk, "calvan.link.bulk", QtWarningMsg)

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

// The default wait for each configuration answer in configureConsole; answerTimeout replaces it
// with any positive override.
constexpr int kConfigurationTimeout = 5000;
// The largest count of parameters or channels that configureConsole sends or requests as one run;
// an entry whose element is larger is skipped.
constexpr int kLargestRunIndex = 127;
// This byte goes in the parameter or channel position of a request or run when the entry covers
// all of them.
constexpr uint8_t kAllByte = 127;

// One entry of the configuration lists: an element and one parameter (null: all of them) of one
// channel (-1: all of them).
struct ConfigurationEntry {
    const char* element;
    const char* parameter;
    int channel;
};
// A channel value meaning every channel of the element: configureConsole then takes channelCount
// and sends kAllByte in the channel position.
constexpr int kAll = -1;

// clang-format off
// What the console's configuration is read from first, in this order.
constexpr ConfigurationEntry kPrologue[] = {
    // element                      parameter                  channel
    {"kBackupCurrentFs",            "kCurrentFs",              0},
    {"kBackupCurrentFs",            "kLockStatus",             0},
    {"kBackupMemoryScene",          "kMemSceneUndoStatus",     0},
    {"kBackupMemoryScene",          "kMemSceneUndoKind",       0},
    {"kBackupMemoryScene",          "kMemSceneUndoNum",        0},
    {"kBackupEffect",               "kEffectPlayFlag",         kAll},
    {"kBackupEffect",               "kEffectRecFlag",          kAll},
    {"kBackupEffect",               "kEffectRecTimer",         kAll},
    {"kBackupEffect",               "kEffectGRSelect",         kAll},
    {"kBackupEffect",               "kEffectMidiClkFlag",      kAll},
    {"kBackupEffect",               "kEffectMeterPos",         kAll},
    {"kSetupOstrelPort",            "kMIDIOstrelTerminal",     0},
    {"kSetupOstrelPort",            "kMIDIOstrelPortNum",      0},
    {"kSetupOstrelPort",            "kMIDIOstrelID",           0},
    {"kSetupToHostSerial",          "kToHostSerial",           0},
    {"kSetupMIDIRx",                "kMIDIRxTerminal",         0},
    {"kSetupMIDIRx",                "kMIDIRxPortNum",          0},
    {"kSetupMIDIRx",                "kMIDIRxMidiCh",           0},
    {"kSetupMIDITx",                "kMIDITxTerminal",         0},
    {"kSetupMIDITx",                "kMIDITxPortNum",          0},
    {"kSetupMIDITx",                "kMIDITxMidiCh",           0},
    {"kSetupMIDIThruPort",          "kMIDIThruTerminal",       kAll},
    {"kSetupMIDIThruPort",          "kMIDIThruPortNum",        kAll},
    {"kSetupProToolsPort",          "kMIDIProToolsTerminal",   0},
    {"kSetupProToolsPort",          "kMIDIProToolsPortNum",    0},
    {"kSetupRemote",                "kSetupRemoteTerminal",    kAll},
    {"kSetupRemote",                "kSetupRemotePortNum",     kAll},
    {"kSetupPluginUDTPort",         "kPluginPortTerminal",     kAll},
    {"kSetupPluginUDTPort",         "kPluginPortPortNum",      kAll},
    {"kSetupTimeReference",         "kTimeReference",          0},
    {"kSetupTimeReference",         "kTimeRefUSBPortNum",      0},
    {"kSetupTimeReference",         "kTimeRefSerialPortNum",   0},
    {"kSetupTimeReference",         "kTimeRefSlotPortNum",     0},
    {"kSetupTimeReference",         "kTimeRefFrames",          0},
    {"kSetupMachineConfig",         "kMachineConfigType",      kAll},
    {"kSetupMachineConfig",         "kMachineConfigID",        kAll},
    {"kSetupMachineConfig",         "kMachineConfigMaxTrack",  kAll},
    {"kSetupMachineConfig",         "kMachineConfigTransport", kAll},
    {"kSetupMachineConfig",         "kMachineConfigChase",     kAll},
    {"kSetupMachineConfig",         "kMachineConfigPortTerminal", kAll},
    {"kSetupMachineConfig",         "kMachineConfigPortPortNum",  kAll},
    {"kInputAutoStatus",            "kAutoStatus",             kAll},
    {"kBusAutoStatus",              "kAutoStatus",             kAll},
    {"kAUXAutoStatus",              "kAutoStatus",             kAll},
    {"kMatrixAutoStatus",           "kAutoStatus",             kAll},
    {"kStereoAutoStatus",           "kAutoStatus",             kAll},
    {"kRemoteAutoStatus",           "kRemoteAutoStatus1",      kAll},
    {"kAutomixInfo",                nullptr,                   0},
    {"kInGrpMasterAutoStatus",      "kAutoStatus",             kAll},
    {"kOutGrpMasterAutoStatus",     "kAutoStatus",             kAll},
};

// What is written to the console (or read from it) last, in this order.
constexpr ConfigurationEntry kEpilogue[] = {
    {"kSetupSoloChOn",              "kSoloChOn",               kAll},
    {"kSetupSoloChOn",              "kSoloChSafe",             kAll},
    {"kSetupSoloMasterOn",          "kSoloMasterOn",           kAll},
    {"kSetupSoloMasterOn",          "kSoloMasterOnBK",         kAll},
    {"kSetupGroupSoloChOn",         "kSoloChOn",               kAll},
    {"kSetupGroupSoloMasterOn",     "kSoloMasterOn",           kAll},
    {"kSetupGroupSoloMasterOn",     "kSoloMasterOnBK",         kAll},
    {"kBackupEffect",               "kEffectVUType",           kAll},
    {"kBackupEffect",               "kEffectVUAdjust",         kAll},
    {"kBackupKeySelect",            "kKeySelectEffUnit",       0},
    {"kBackupKeySelect",            "kKeySelectGEQUnit",       0},
    {"kBackupKeySelect",            "kKeySelectLayer",         0},
    {"kBackupKeySelect",            "kKeySelectSelCh",         0},
    {"kBackupKeySelect",            "kKeySelectSelRmt1",       0},
    {"kBackupKeySelect",            "kKeySelectSelRmt2",       0},
    {"kBackupKeySelect",            "kKeySelectSelRmt3",       0},
    {"kBackupKeySelect",            "kKeySelectSelRmt4",       0},
    {"kBackupInPatchTitle",         nullptr,                   0},
    {"kBackupOutPatchTitle",        nullptr,                   0},
    {"kBackupChLibraryTitle",       nullptr,                   0},
    {"kBackupEQLibraryTitle",       nullptr,                   0},
    {"kBackupGtLibraryTitle",       nullptr,                   0},
    {"kBackupCoLibraryTitle",       nullptr,                   0},
    {"kBackupEfLibraryTitle",       nullptr,                   0},
    {"kBackupGEQLibraryTitle",      nullptr,                   0},
    {"kBackupMemoryScene",          "kMemSceneNow",            0},
    {"kBackupMemoryScene",          "kMemSceneLast",           0},
    {"kBackupMemoryScene",          "kMemSceneEditFlag",       0},
};
// clang-format on
static_assert(std::size(kPrologue) == TMemAPI::kPrologueEntries);
// Each table's length must equal the count TMemAPI declares for it, so adding or removing an entry
// here fails the build until the declared count follows.
static_assert(std::size(kEpilogue) == TMemAPI::kEpilogueEntries);

} // namespace

// ---- The accessors' view of the memory API --------------------------------------------------------

class TMemAPI::TBulkHost : public IBulkDataHost {
public:
    // Adapts TMemAPI to the interface the bulk accessors use; it keeps only a reference, so it
    // must not outlive the TMemAPI that holds it in m_bulkHost.
    explicit TBulkHost(TMemAPI& api)
        : m_api(api)
    {
    }
    virtual ~TBulkHost() = default;

    // Accessors bracket their reads and writes with these, which forward to the memory API's own
    // lock and unlock.
    void lockBulkData() override { m_api.lock(); }
    void unlockBulkData() override { m_api.unlock(); }
    CMixerMemory* bulkMemory() override { return m_api.mixerMemory(); }
    CAutomixLibrary* bulkAutomix() override { return m_api.automixLibrary(); }
    std::vector<uint8_t>* pluginCardBlock(int number) override
    {
        // In-range numbers get a pointer into m_pluginCards, so an accessor can fill a card's
        // block in place; any other number gets null.
        return number >= 0 && number < int(m_api.m_pluginCards.size()) ? &m_api.m_pluginCards[size_t(number)]
                                                                       : nullptr;
    }
    uint32_t bulkWriteMarks() const override { return uint32_t(kLocalMarks); }
    // Each write made through an accessor marks the document modified.
    void bulkDataWritten() override { m_api.markDocumentModified(); }

private:
    TMemAPI& m_api;
};

// ---- Bulk data types ----------------------------------------------------------------------------------

BulkItems& TMemAPI::bulkItems(bool reset)
{
    // The items, the host and the accessors are built once per TMemAPI, even when several threads
    // call at once. The host exists before makeBulkAccessors is called, so the accessors are
    // handed a live host.
    std::call_once(m_bulkItemsBuilt, [this] {
        m_bulkItems = makeBulkItems();
        m_bulkHost = std::make_shared<TBulkHost>(*this);
        makeBulkAccessors(m_bulkItems, *m_bulkHost);
    });
    // A reset discards every type's half-collected dump under the lock, so a new run never
    // continues blocks left over from an earlier one; runBulkTask asks for this before each run.
    if (reset) {
        Locker locker(&mutex());
        for (auto& [letter, item] : m_bulkItems) {
            (void)letter;
            item.resetReassembly();
        }
    }
    return m_bulkItems;
}

int TMemAPI::buildBulkRequest(UINT8* buffer, int letter, int consoleNumber, const char* identifier) const
{
    // Both builders fill the caller's buffer using the device number from the settings and return
    // Bulk's result unchanged.
    return Bulk::buildRequest(buffer, settings().deviceNumber(), letter, consoleNumber, identifier);
}

int TMemAPI::buildBulkDumpHeader(UINT8* buffer, int letter, int consoleNumber, int blockIndex, int lastBlockIndex,
                                 int byteCount, const char* identifier) const
{
    return Bulk::buildDumpHeader(buffer, settings().deviceNumber(), letter, consoleNumber, blockIndex,
                                 lastBlockIndex, byteCount, identifier);
}

std::vector<uint8_t> TMemAPI::pluginCardBlock(int number) const
{
    // The block is returned as a copy made under the lock, so the caller can use it after the lock
    // is released; an out-of-range number gives an empty vector.
    Locker locker(&mutex());
    return number >= 0 && number < int(m_pluginCards.size()) ? m_pluginCards[size_t(number)]
                                                              : std::vector<uint8_t>{};
}

void TMemAPI::setPluginCardBlock(int number, std::vector<uint8_t> bytes)
{
    Locker locker(&mutex());
    // An out-of-range number is ignored, and the document is not marked modified.
    if (number >= 0 && number < int(m_pluginCards.size())) {
        m_pluginCards[size_t(number)] = std::move(bytes);
        markDocumentModified();
    }
}

int TMemAPI::answerTimeout(int specified) const
{
    const int override = m_answerTimeoutOverride.load();
    // A positive override replaces every specified wait; zero or a negative override keeps the
    // caller's value. For example, an override of 0 with 5000 specified gives 5000.
    return override > 0 ? override : specified;
}

bool TMemAPI::sendBulkMessage(const uint8_t* data, int length)
{
    // Nothing is sent while the user is offline, or for a null or empty message; false tells the
    // caller that nothing went out.
    if (!isUserOnline() || data == nullptr || length <= 0) {
        return false;
    }
    // sendQueuedChanges is called first and outside m_sendMutex. The send mutex then keeps this
    // message from interleaving with another sender's output.
    sendQueuedChanges();
    std::lock_guard<std::mutex> sending(m_sendMutex);
    // A missing output counts as a failed send.
    return m_sendOutput != nullptr && m_sendOutput->sendMIDI(length, data);
}

// ---- Receiving dumps ----------------------------------------------------------------------------------

// Blocks are collected per data type for one number at a time. A block 0 starts a dump afresh (a
// console that sends again after a time-out); any other block must be the next one of the dump in
// progress, for the same number and the same last block index, and every block but the last carries
// exactly 3072 bytes. What would grow beyond the largest block the accessor takes is refused before it
// is kept. A refused block drops the dump in progress: nothing of it reaches the mirror.
bool TMemAPI::bulkBlockReceived(int letter, int number, int blockIndex, int lastBlockIndex, const UINT8* data,
                                int length)
{
    // Passing false keeps any dump in progress; only runBulkTask asks for a reset.
    BulkItems& items = bulkItems(false);
    const auto found = items.find(letter);
    // An unknown letter, or a type without a memory index or an accessor, is answered with
    // kBulkBlockUnknownType. No reassembly buffer is touched.
    if (found == items.end() || found->second.memoryIndex < 0 || !found->second.accessor) {
        m_lastBulkBlockResult.store(kBulkBlockUnknownType);
        return false;
    }
    BulkItem& item = found->second;
    TGetSetDataInterface& accessor = *item.accessor;
    const bool current = !item.isEntryNumber(number);
    const int accessorNumber = item.accessorNumber(number);
    const int index = item.indexInRange(number);
    const BulkRange* row = item.rowOf(number);
    // The accessor's size limit is asked for the first number of this number's row, or for the
    // number itself when it has no row.
    const int first = row != nullptr ? row->first : number;
    // A dump whose last block index is 0 is a single block; it goes to the accessor straight from
    // data, without the reassembly buffer.
    const bool multiBlock = lastBlockIndex > 0;
    int newTotal = 0;
    EBulkBlockResult outcome = kBulkBlockTaken;
    {
        Locker locker(&mutex());
        // Every refusal drops the whole dump in progress. Later blocks of that dump are then
        // answered out of order until a new block 0 arrives.
        const auto refuse = [&](EBulkBlockResult why) {
            item.resetReassembly();
            return why;
        };
        // A negative or oversize length, a null pointer with bytes, or a block index past the last
        // one is refused before anything else is checked.
        if (length < 0 || length > Bulk::kMaxBlock || (length > 0 && data == nullptr)
            || blockIndex > lastBlockIndex) {
            outcome = refuse(kBulkBlockTooLarge);
        } else if (blockIndex == 0) {
            item.resetReassembly();
            // This is the smallest size the finished dump can reach: every block but the last is
            // full, and the last holds at least one byte. For example, last index 2 gives 2 ×
            // kMaxBlock + 1. A single block counts its own length, and an empty one (0) skips the
            // test.
            const int64_t smallest = int64_t(lastBlockIndex) * Bulk::kMaxBlock + (multiBlock ? 1 : length);
            if (smallest > 0 && smallest > accessor.maxDataSize(current, accessorNumber, first)) {
                // The reassembly was already reset just above, so this refusal needs no second
                // reset.
                outcome = kBulkBlockTooLarge;
            }
        } else if (item.blockCount == 0 || item.reassemblyNumber != number || item.blockCount != blockIndex
                   || item.reassemblyLastBlock != lastBlockIndex) {
            // A later block is taken only as the direct successor of the kept ones. blockCount
            // holds how many blocks are kept, so after block 0 only block 1 fits, and it must have
            // the same number and last index.
            outcome = refuse(kBulkBlockOutOfOrder);
        }
        // Every block but the last must be full; a short one would shift all later bytes, so it
        // drops the dump.
        if (outcome == kBulkBlockTaken && blockIndex < lastBlockIndex && length != Bulk::kMaxBlock) {
            outcome = refuse(kBulkBlockTooLarge);
        }
        if (outcome == kBulkBlockTaken && blockIndex == 0 && multiBlock) {
            // The progress total grows once per dump, when its block 0 is accepted: last index 2
            // adds 3.
            newTotal = lastBlockIndex + 1;
        }
        if (outcome == kBulkBlockTaken) {
            const uint8_t* whole = data;
            int wholeLength = length;
            // Blocks of a multi-block dump are appended and counted; the accessor sees only the
            // whole buffer, once the last block has arrived.
            if (multiBlock) {
                item.reassemblyNumber = number;
                item.reassemblyLastBlock = lastBlockIndex;
                item.reassembly.insert(item.reassembly.end(), data, data + length);
                ++item.blockCount;
                whole = item.reassembly.data();
                wholeLength = int(item.reassembly.size());
            }
            if (blockIndex == lastBlockIndex) {
                int result = kMemOk;
                // An empty final dump to a library accessor erases the entry if it is in use. A
                // current (non-entry) number or an unused entry leaves the mirror as it is and
                // still counts as stored.
                if (wholeLength == 0 && accessor.isItemLibrary()) {
                    // An empty library item: the entry no longer exists on the console.
                    if (item.isEntryNumber(number) && accessor.entryUsed(accessorNumber)) {
                        result = accessor.eraseEntry(accessorNumber);
                    }
                } else {
                    // The reassembly is dropped after this call whether or not the accessor
                    // accepted the data.
                    result = accessor.setData(current, accessorNumber, index, whole, wholeLength, true);
                }
                item.resetReassembly();
                // A dump the accessor rejects still ends that dump and counts as handled
                // (kBulkBlockRefused), not as a transfer error.
                outcome = result == kMemOk ? kBulkBlockStored : kBulkBlockRefused;
                if (result != kMemOk) {
                    qCDebug(lcBulk) << "dump refused by its accessor:" << char(letter) << number << result;
                }
            }
        }
    }
    // The outcome is stored after the lock is released. The waiting bulk task is woken only when a
    // dump has been completed, whether stored or refused.
    m_lastBulkBlockResult.store(outcome);
    if (outcome == kBulkBlockStored || outcome == kBulkBlockRefused) {
        wakeExistingMemAPITask();
    }
    // Single-block dumps never move the progress. Each accepted block of a multi-block dump
    // advances it by one.
    if (multiBlock && (outcome == kBulkBlockTaken || outcome == kBulkBlockStored || outcome == kBulkBlockRefused)) {
        // The progress handler is called without any of the memory API's mutexes held.
        if (const std::shared_ptr<TBulkTaskThread> thread = bulkThread()) {
            if (newTotal > 0) {
                thread->addTotal(newTotal);
            }
            thread->advance(1);
        }
    }
    // Returns true for every block that was taken or that finished a dump. Returns false for an
    // unknown type, an oversize or short block, or a block out of order.
    return outcome == kBulkBlockTaken || outcome == kBulkBlockStored || outcome == kBulkBlockRefused;
}

// ---- Answers ------------------------------------------------------------------------------------------

void TMemAPI::installResponseHandler(const std::shared_ptr<TParamChangeResponeHandler>& handler)
{
    // Only one handler is installed at a time; a new one replaces the previous one.
    std::lock_guard<std::mutex> guard(m_responseMutex);
    m_responseHandler = handler;
}

void TMemAPI::removeResponseHandler(const TParamChangeResponeHandler* handler)
{
    // Declared before the guard, so the removed handler is released only after the mutex is
    // unlocked. Only the handler still installed is removed, so a stale pointer removes nothing.
    std::shared_ptr<TParamChangeResponeHandler> released;
    std::lock_guard<std::mutex> guard(m_responseMutex);
    if (m_responseHandler.get() == handler) {
        released = std::move(m_responseHandler);
    }
}

void TMemAPI::answerReceived(int kind, int first, int second, int third)
{
    // The handler is copied under the mutex and called outside it, so matches and respond never
    // run with m_responseMutex held. respond gets 0 here, whereas a cancel passes its own code.
    std::shared_ptr<TParamChangeResponeHandler> handler;
    {
        std::lock_guard<std::mutex> guard(m_responseMutex);
        handler = m_responseHandler;
    }
    if (handler && handler->matches(kind, first, second, third)) {
        handler->respond(0);
    }
}

// ---- Synchronisation ----------------------------------------------------------------------------------

bool TMemAPI::isSynchronizing() const
{
    std::lock_guard<std::mutex> guard(m_bulkThreadMutex);
    // True from when runBulkTask publishes the thread until the run has finished and cleared it.
    return m_bulkThread != nullptr;
}

int TMemAPI::transmitToConsole(bool allItems, IMPClientProgressHandler* progress, SyncSelection* selection)
{
    // Takes ownership of the selection, which is deleted when this returns, whatever the outcome;
    // direction 0 sends.
    const std::unique_ptr<SyncSelection> owned(selection);
    return runBulkTask(0, allItems, progress, owned.get());
}

int TMemAPI::receiveFromConsole(bool allItems, IMPClientProgressHandler* progress, SyncSelection* selection)
{
    const std::unique_ptr<SyncSelection> owned(selection);
    // Undo is cleared before the receive overwrites the mirror. The refresh runs afterwards even
    // when the run failed or was cancelled.
    killUndo();
    const int result = runBulkTask(1, allItems, progress, owned.get());
    refreshAfterReceive();
    return result;
}

int TMemAPI::runBulkTask(int direction, bool all, IMPClientProgressHandler* progress, const SyncSelection* selection)
{
    // The bulk thread takes the memory API lock in the accessors: a caller that held it would wait for
    // a thread that waits for it.
    if (mutex().isHeldByCurrentThread()) {
        qCWarning(lcBulk) << "synchronisation refused: the caller holds the memory API lock";
        return E_FAIL;
    }
    // Runs are serialised: a second caller waits here until the first run has finished.
    std::lock_guard<std::mutex> run(m_bulkRunMutex);
    if (midiOutput() == nullptr) {
        return E_UNEXPECTED;
    }
    // Every run starts with all reassembly buffers cleared.
    BulkItems& items = bulkItems(true);
    const int flags = (direction != 0 ? TBulkTaskThread::kReceiving : 0) | (all ? TBulkTaskThread::kAll : 0);
    auto thread = std::make_shared<TBulkTaskThread>(*this, items, progress, flags, selection);
    {
        std::lock_guard<std::mutex> guard(m_bulkThreadMutex);
        // The thread is published so that bulkThread, isSynchronizing and the cancel can reach it
        // while it runs.
        m_bulkThread = thread;
    }
    thread->start(QThread::NormalPriority);
    // The caller blocks here until the thread has finished.
    thread->wait();
    // acceptHandOver runs after the thread ends, but before its result is read and before it is
    // unpublished.
    acceptHandOver(thread.get());
    // A cancel that no failure preceded answers 1223, so that no caller takes a cancelled run for a
    // finished one.
    int result = thread->result();
    if (result == 0 && thread->isCancelled()) {
        result = TBulkTaskThread::kCancelCode;
    }
    {
        std::lock_guard<std::mutex> guard(m_bulkThreadMutex);
        m_bulkThread.reset();
    }
    // The thread object is destroyed here, by the thread that waited for it: a reader that still holds
    // a share (to count a block) lets go of it first.
    while (thread.use_count() > 1) {
        // Yields until every other share of the thread has been released.
        QThread::yieldCurrentThread();
    }
    thread.reset();
    return result;
}

// The thread is stopped through its atomic flags; then the answer being waited for (if any) is
// released, so the wait ends at once. A handler installed after the flags were set sees them before
// it waits.
void TMemAPI::cancelSyncrohnization(int code)
{
    {
        std::lock_guard<std::mutex> guard(m_bulkThreadMutex);
        // Without a run, or with a run already stopping, a further cancel does nothing, so the
        // first cancel code is the one kept.
        if (!m_bulkThread || m_bulkThread->shouldStop()) {
            return;
        }
        // finish is called under m_bulkThreadMutex, so runBulkTask cannot unpublish and destroy
        // the thread in the meantime.
        m_bulkThread->finish(code);
    }
    std::shared_ptr<TParamChangeResponeHandler> handler;
    {
        std::lock_guard<std::mutex> guard(m_responseMutex);
        handler = m_responseHandler;
    }
    if (handler) {
        // The waiting handler gets the cancel code instead of 0, which ends its wait.
        handler->respond(code);
    }
}

std::shared_ptr<TBulkTaskThread> TMemAPI::bulkThread() const
{
    std::lock_guard<std::mutex> guard(m_bulkThreadMutex);
    return m_bulkThread;
}

// ---- Console configuration ----------------------------------------------------------------------------

int TMemAPI::configureConsole(bool sending, bool prologue, bool countOnly)
{
    // Without a MIDI output nothing is counted, sent or requested.
    if (midiOutput() == nullptr) {
        return E_FAIL;
    }
    const std::span<const ConfigurationEntry> list = prologue ? std::span<const ConfigurationEntry>(kPrologue)
                                                              : std::span<const ConfigurationEntry>(kEpilogue);
    if (countOnly) {
        // Counting returns the table length, so a caller can size the progress before the pass:
        // the prologue gives kPrologueEntries and the epilogue kEpilogueEntries.
        return int(list.size());
    }
    const std::shared_ptr<TBulkTaskThread> thread = bulkThread();
    const int device = settings().deviceNumber();
    for (const ConfigurationEntry& entry : list) {
        MemAddress named;
        // An unknown name skips only that entry; the pass goes on.
        if (!lookupNamedAddress(named, entry.element, entry.parameter)) {
            qCWarning(lcBulk) << "configuration entry not found:" << entry.element << entry.parameter;
            continue;
        }
        const int element = elementIndex(named.area, named.element);
        // A null parameter stands for every parameter of the element, and kAll for every channel.
        // A run spans at most one of the two. An entry is skipped without progress if it covers
        // more than one of each, covers none, or exceeds kLargestRunIndex.
        const int parameters = entry.parameter != nullptr ? 1 : parameterCount(element);
        const int channels = entry.channel != kAll ? 1 : channelCount(element);
        if (parameters <= 0 || channels <= 0 || (parameters != 1 && channels != 1) || parameters > kLargestRunIndex
            || channels > kLargestRunIndex) {
            continue;
        }
        if (thread) {
            // Progress advances once for each entry that passes the checks. A stop then ends the
            // pass with 0, not with an error.
            thread->advance(1);
            if (thread->shouldStop()) {
                return 0;
            }
        }
        MemAddress address;
        // This is the address of the named parameter, or of parameter 0 when the entry covers all
        // parameters.
        if (!elementAddress(element, entry.parameter != nullptr ? named.param : 0, &address)) {
            continue;
        }
        const int parameterByte = entry.parameter != nullptr ? named.param : kAllByte;
        const int channelByte = entry.channel != kAll ? entry.channel : kAllByte;
        // The prologue is always read from the console, even when sending. Only the epilogue of a
        // send writes the mirror's values out.
        if (prologue || !sending) {
            const Sysex::Bytes request =
                Sysex::parameterRequest(device, address.area, address.element, parameterByte, channelByte);
            // The stop test runs only on this (the waiting) thread, so the handler, which the reader may
            // hold a little longer, keeps no share of the bulk thread.
            TBulkTaskThread* running = thread.get();
            // The handler waits for the matching parameter answer, and its predicate lets a
            // cancelled or finished run end the wait early.
            auto handler = std::make_shared<TParamChangeResponeHandler>(
                *this, element, parameterByte, channelByte, TParamChangeResponeHandler::kParameterAnswer,
                [running] { return running != nullptr && (running->isCancelled() || running->isDone()); });
            const int result =
                handler->sendAndWait(request.data(), int(request.size()), answerTimeout(kConfigurationTimeout));
            // Any nonzero result, such as a time-out or a cancel code, ends the whole pass with
            // that result.
            if (result != 0) {
                return result;
            }
        } else {
            std::vector<int32_t> values;
            {
                // Values are read under the lock and sent after it has been released.
                Locker locker(&mutex());
                const CElement* source = elementAt(element);
                if (source == nullptr) {
                    continue;
                }
                const int firstParameter = entry.parameter != nullptr ? named.param : 0;
                const int firstChannel = entry.channel != kAll ? entry.channel : 0;
                // Values are in parameter-major order. For example, parameter 5 across all
                // channels of a 4-channel element gives channels 0 to 3 at parameter 5. An entry
                // covering all parameters at channel 0 gives parameters 0 to n-1.
                for (int p = firstParameter; p < firstParameter + parameters; ++p) {
                    for (int c = firstChannel; c < firstChannel + channels; ++c) {
                        values.push_back(source->value(c, p));
                    }
                }
            }
            const Sysex::Bytes change =
                Sysex::parameterRun(device, address.area, address.element, parameterByte, channelByte, values);
            // A failed send, including one refused while offline, ends the pass with E_FAIL.
            if (!sendBulkMessage(change.data(), int(change.size()))) {
                return E_FAIL;
            }
        }
    }
    return 0;
}
