// The memory API's side of the system-exclusive protocol: the reader of the console's messages and
// the senders of the editor's. The bytes themselves are the codec's (sysex_protocol.h).
#include "link/memapi/mem_api.h"

#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "link/memapi/editor_shell.h"
#include "link/memapi/library_entry_store.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/element_numbers.h"
#include "memory/tables/named_address_registry.h"

#include <QLoggingCategory>
#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

Q_LOGGING_CATEGORY(lcProtocol, "calvan.link.protocol", QtWarningMsg)

namespace {

using Locker = QMutexLocker<TRecursiveLock>;

constexpr int kBackupKeySelect = 264;
constexpr int kKeySelectLayer = 23;
constexpr int kKeySelectSelCh = 24;   // .. kKeySelectSelRmt4 = 28: the console's channel selection
constexpr int kKeySelectSelRmt4 = 28;
constexpr int kOstrlWindow = 414;
constexpr int kPreferenceParameter = 0;
constexpr int kPreferenceRulesChannel = 21; // the one received value that runs the change rules

constexpr int kSceneLibrary = 0;
constexpr int kEffectLibrary = 6;

constexpr int kAnswerParameter = 0;
constexpr int kAnswerLibraryBlock = 2;

constexpr size_t kBodyOffset = 4;     // the byte after 3E
constexpr size_t kFunctionOffset = 5; // byte 5 of a data message with byte 4 = 06
// Meter data carry kind, parameter and first channel before their samples; time data five bytes.
constexpr size_t kShortestMeterData = 10;
constexpr size_t kTimeDataMessageLength = 12;
// Longer than any meter or time message the console sends (96 samples make 202 bytes).
constexpr size_t kLongestHubMessage = 512;
// Library blocks decode into a buffer of this size; the tables are far smaller.
constexpr size_t kLibraryBlockBuffer = 6000;

// Channel number offsets of the pair request, by pair element.
struct PairOffset {
    int element;
    int offset;
};
constexpr std::array<PairOffset, 5> kPairOffsets = {{
    {Elements::kInputPair, 0},
    {Elements::kBusPair, 128},
    {Elements::kAUXPair, 256},
    {Elements::kMatrixPair, 384},
    {Elements::kStereoPair, 512},
}};

int tableSizeOfBlock(uint8_t code)
{
    switch (code) {
    case Sysex::kLibraryBlockSceneDirectory: return int(Sysex::kSceneDirectorySize);
    case Sysex::kLibraryBlockAutomixOrder: return int(Sysex::kAutomixOrderSize);
    default: return 0;
    }
}

int libraryOfBlock(uint8_t code)
{
    return code == Sysex::kLibraryBlockSceneDirectory ? kSceneLibrary : TMemAPI::kAutomixLibrary;
}

// Values that the editor's settings keep from being taken over from the console.
bool heldBySettings(const TEditorSettings& settings, int element, int parameter, bool windowRequestsBlocked)
{
    if (element == kBackupKeySelect) {
        if (parameter >= kKeySelectSelCh && parameter <= kKeySelectSelRmt4) {
            return !settings.flag(TEditorSettings::kFlagChannelSelectConsoleToPc);
        }
        if (parameter == kKeySelectLayer) {
            return !settings.flag(TEditorSettings::kFlagLayerSelectConsoleToPc);
        }
        return false;
    }
    if (element == kOstrlWindow) {
        return !settings.flag(TEditorSettings::kFlagWindowControlFromConsole) || windowRequestsBlocked;
    }
    return false;
}

void deleteUndoLists(TMemAPI* api)
{
    api->killUndo();
}

void openRecalledEffectEditor(TMemAPI* api, int unit)
{
    api->killUndo();
    if (IEditorShell* shell = api->editorShell()) {
        shell->openDedicatedEffectEditor(unit);
    }
}

} // namespace

// ---- The reader ----------------------------------------------------------------------------------------

int TMemAPI::receiveMIDI(int length, const UINT8* data)
{
    if (data == nullptr || length <= 0) {
        return 0;
    }
    const EReceiveResult result = receiveMessage(length, data);
    if (result >= kReceiveRefused && result != kReceiveOffline) {
        qCDebug(lcProtocol) << "message dropped:" << result
                            << QByteArray(reinterpret_cast<const char*>(data), length).toHex(' ');
    }
    return length;
}

// Framing comes first: only a complete message, F0 to F7 with 7-bit bytes between, is read at all,
// and every later offset is checked against the length before it is read.
TMemAPI::EReceiveResult TMemAPI::receiveMessage(int length, const UINT8* data)
{
    if (data == nullptr || length <= int(kBodyOffset)) {
        return kReceiveMalformed;
    }
    const std::span<const uint8_t> message(data, size_t(length));
    if (!Sysex::isWellFormed(message)) {
        return kReceiveMalformed;
    }
    if (message[1] != Sysex::kManufacturer) {
        return kReceiveOtherDevice;
    }
    const int device = settings().deviceNumber();
    const uint8_t status = message[2];
    if ((status & 0x0F) != device) {
        return kReceiveOtherDevice;
    }
    if (message[3] == Sysex::kModelGroup) {
        if (status != Sysex::statusByte(Sysex::kClassData, device)) {
            return kReceiveUnknown; // the console's requests are not the editor's to answer
        }
        // The heartbeat keeps the console present even while the user works offline.
        if (Sysex::isHeartbeat(message, device)) {
            heartbeatReceived();
            return kReceiveHeartbeat;
        }
        if (!isUserOnline()) {
            return kReceiveOffline;
        }
        return handleDataMessage(data, length);
    }
    if (message[3] == Sysex::kBulkModelGroup) {
        if (status != Sysex::statusByte(Sysex::kClassBulkDump, device)) {
            return kReceiveUnknown;
        }
        if (!isUserOnline()) {
            return kReceiveOffline;
        }
        return handleBulkDump(data, length);
    }
    return kReceiveOtherDevice;
}

// A well-formed data message of this device (F0 43 1n 3E ... F7, more than 4 bytes).
TMemAPI::EReceiveResult TMemAPI::handleDataMessage(const UINT8* data, int length)
{
    if (length <= int(kFunctionOffset) + 1) {
        return kReceiveMalformed; // byte 5 would be the final F7
    }
    const uint8_t areaByte = data[kBodyOffset];
    if (areaByte == Sysex::kAreaByteScene) {
        return handleParameterBody(data + kBodyOffset, length - int(kBodyOffset));
    }
    if (areaByte != Sysex::kAreaByteOther) {
        return kReceiveUnknown;
    }
    switch (data[kFunctionOffset]) {
    case Sysex::kFunctionLibraryBlock:
        return handleLibraryBlock(data, length);
    case Sysex::kFunctionMeter:
    case Sysex::kFunctionTime: {
        const bool meter = data[kFunctionOffset] == Sysex::kFunctionMeter;
        if (meter ? size_t(length) < kShortestMeterData : size_t(length) != kTimeDataMessageLength) {
            return kReceiveMalformed;
        }
        if (size_t(length) > kLongestHubMessage) {
            return kReceiveMalformed;
        }
        // The hubs read the message up to its F7 without a length; two more F7 bytes behind it keep
        // a reader that takes two bytes at a time inside the buffer.
        std::array<uint8_t, kLongestHubMessage + 2> copy;
        std::copy(data, data + length, copy.begin());
        copy[size_t(length)] = Sysex::kEnd;
        copy[size_t(length) + 1] = Sysex::kEnd;
        const quint32 hub = meter ? kMeterObserverKey : kTimeObserverKey;
        return dataMessageReceived(hub, copy.data(), length) ? kReceiveHandedOn : kReceiveNoReceiver;
    }
    case Sysex::kFunctionHeartbeat:
        return kReceiveMalformed; // a heartbeat is exactly 7 bytes
    default:
        return handleParameterBody(data + kBodyOffset, length - int(kBodyOffset));
    }
}

bool TMemAPI::handleParameterMessage(const UINT8* body, int length)
{
    if (body == nullptr || length < 3) {
        return false;
    }
    const EReceiveResult result = handleParameterBody(body, length);
    return result != kReceiveMalformed && result != kReceiveUnknown && body[1] >= 1
        && body[1] <= Sysex::kLastParameterArea;
}

TMemAPI::EReceiveResult TMemAPI::handleParameterBody(const UINT8* body, int length)
{
    if (body == nullptr || length < 3 || body[length - 1] != Sysex::kEnd) {
        return kReceiveMalformed;
    }
    const uint8_t function = body[1];
    if (function == Sysex::kLibraryGroupEntries || function == Sysex::kLibraryGroupScene || function == 0x1E) {
        return handleLibraryOperation(body, length);
    }
    if (function < 1 || function > Sysex::kLastParameterArea) {
        return kReceiveUnknown;
    }
    const std::optional<Sysex::ParameterMessage> message =
        Sysex::readParameterBody(std::span<const uint8_t>(body, size_t(length)));
    // A cut-short element field, a value group cut short or a change without any value is damage,
    // not a short run: nothing of it is applied.
    if (!message || message->valueBytes.size() % 4 != 0 || message->valueCount() == 0) {
        return kReceiveMalformed;
    }

    // The run is stored and, off the user-interface thread, told under one hold of the lock (the hubs
    // only post their deliveries); on that thread it is told after the lock is let go, so that the
    // observers read with the lock free.
    int element = -1;
    bool channelSelected = false;
    const EReceiveResult result = storeParameterRun(*message, element, channelSelected);
    tellReceivedValues();
    if (channelSelected) {
        receivedChannelSelection();
    }
    return result;
}

TMemAPI::EReceiveResult TMemAPI::storeParameterRun(const Sysex::ParameterMessage& message, int& element,
                                                   bool& channelSelected)
{
    Locker locker(&mutex());
    element = elementIndex(message.area, message.areaLocalElement);
    CMixerMemory* memory = mixerMemory();
    if (element < 0 || memory == nullptr) {
        return kReceiveBadAddress;
    }
    answerReceived(kAnswerParameter, element, message.param, message.channel);
    const std::vector<Sysex::RunValue> values =
        Sysex::runValues(message, parameterCount(element), channelCount(element));
    if (values.empty()) {
        return kReceiveBadAddress;
    }
    CElement* target = elementAt(element);
    // Told in the hold, the run's values are noted in a list of the run's own (receivedValueStored).
    std::vector<ValueAddress> toldRun;
    const bool tellsRun = tellsRunInHold(element, values);
    if (tellsRun) {
        toldRun.reserve(values.size());
        m_toldRun = &toldRun;
    }
    const bool windowsBlocked = element == kOstrlWindow && windowRequestsBlocked();
    // The scene edit flag is raised once for the run, after its values, not once for each: the writes
    // that run no rule suppress it and note whether they would have raised it. Effect parameters are
    // stored through the effect model, which keeps raising it itself.
    const bool flagSuppressed = memory->editFlagSuppressed();
    const bool flagOncePerRun = !flagSuppressed && target != nullptr && element != Elements::kEffect;
    bool flagDue = false;
    bool stored = false;
    for (const Sysex::RunValue& value : values) {
        if (heldBySettings(settings(), element, value.param, windowsBlocked)) {
            continue;
        }
        // The console sends the results of its own rules: received values run no rule, except the one
        // preference whose rule only the editor applies.
        const bool runsRules = runsRulesWhenReceived(element, value.param, value.channel);
        const bool rulesWereEnabled = memory->rulesEnabled();
        if (!runsRules) {
            memory->setRulesEnabled(false);
        }
        const bool flagDeferred = flagOncePerRun && !runsRules;
        if (flagDue && !flagDeferred) {
            target->raiseSceneEditFlag(); // a rule sees the values before it as they were stored
            flagDue = false;
        }
        memory->setEditFlagSuppressed(flagSuppressed || flagDeferred);
        const int result = storeReceivedValue(element, value.param, -1 - value.channel, value.value,
                                              kAllMarks & ~kTransmitMark);
        memory->setEditFlagSuppressed(flagSuppressed);
        memory->setRulesEnabled(rulesWereEnabled);
        if (result == kMemOk && flagDeferred && target->raisesSceneEditFlag(value.param)) {
            flagDue = true;
        }
        if (result == kMemOk || result == kMemNoChange) {
            stored = true;
        }
        if (result == kMemOk && element == kBackupKeySelect && value.param >= kKeySelectSelCh
            && value.param <= kKeySelectSelRmt4) {
            channelSelected = true;
        }
    }
    m_toldRun = nullptr;
    if (flagDue) {
        target->raiseSceneEditFlag();
    }
    if (!tellsRun) {
        tellReceivedInHold();
    } else if (!toldRun.empty()) {
        tellReceivedWithoutRules(element, toldRun);
    }
    return stored ? kReceiveApplied : kReceiveRefused;
}

bool TMemAPI::runsRulesWhenReceived(int element, int parameter, int channel)
{
    return element == Elements::kSetupPreference && parameter == kPreferenceParameter
        && channel == kPreferenceRulesChannel;
}

// As tellReceivedInHold would tell the run with nothing else: off the user-interface thread, with
// nothing of this thread's still untold, when no value of the run runs a rule.
bool TMemAPI::tellsRunInHold(int element, std::span<const Sysex::RunValue> values)
{
    if (isGuiThread() || !hasMemAPITask() || hasUntoldValues()) {
        return false;
    }
    return std::none_of(values.begin(), values.end(), [element](const Sysex::RunValue& value) {
        return runsRulesWhenReceived(element, value.param, value.channel);
    });
}

// Library operations from the console change the editor's libraries the way the console changed its
// own. They are applied with the local marks: what the console did is not sent back to it.
TMemAPI::EReceiveResult TMemAPI::handleLibraryOperation(const UINT8* body, int length)
{
    const std::span<const uint8_t> bytes(body, size_t(length));
    if (bytes.size() < 6) {
        return kReceiveMalformed;
    }
    const int functionCode = bytes[1] << 8 | (bytes[2] & 0xE0);
    const int library = Sysex::libraryKindOfConsoleCode(bytes[2] & 0x1F);
    const std::optional<uint8_t> subFunction = Sysex::librarySubFunction(functionCode, library);
    if (!subFunction || *subFunction != bytes[2]) {
        return kReceiveUnknown;
    }
    const std::optional<Sysex::LibraryOperation> operation = Sysex::readLibraryOperation(bytes);
    if (!operation) {
        return kReceiveMalformed;
    }

    Locker locker(&mutex());
    TLibraryEntryStore* store = libraryEntryStore(library);
    if (store == nullptr && library != kAutomixLibrary) {
        return kReceiveNoReceiver;
    }
    const int target = operation->value();
    int channelKind = 0;
    int index = 0;
    Sysex::splitLibraryTargetCode(library, target, channelKind, index);
    const int entry = Sysex::libraryNumberFromConsole(library, operation->number);
    const std::span<const uint8_t> payload = operation->payload;
    const int marks = kLocalMarks;

    int result = kMemErrNotReady;
    bool handedOver = false;
    bool refresh = true;
    switch (functionCode) {
    case Sysex::kFunctionRecall:
        refresh = false;
        if (store != nullptr) {
            result = store->recallEntry(channelKind, index, entry, marks);
        }
        if (result == kMemOk) {
            receivedLibraryRecall(library, channelKind, index);
        }
        break;
    case Sysex::kFunctionStore:
        if (target == Sysex::kStoreWithoutTarget || library == kAutomixLibrary) {
            // The console stored what the editor cannot rebuild from its own data: fetched from it.
            receivedRemoteStore(library, entry, target != Sysex::kStoreWithoutTarget);
            handedOver = true;
            refresh = false;
        } else if (store != nullptr) {
            result = store->storeEntry(channelKind, index, entry, marks);
        }
        break;
    case Sysex::kFunctionTitle:
        if (store != nullptr) {
            std::array<char, Sysex::kTitleLength> title;
            std::copy_n(payload.begin(), title.size(), title.begin());
            result = store->setEntryTitle(entry, title.data(), marks);
        }
        break;
    case Sysex::kFunctionClear:
        if (store != nullptr) {
            result = store->clearEntry(entry, marks);
        }
        break;
    case Sysex::kFunctionProtect:
        if (store != nullptr) {
            result = store->setEntryProtected(entry, target != 0, marks);
        }
        break;
    case Sysex::kFunctionPatchLink:
        if (store != nullptr) {
            result = store->setEntryPatchLink(entry, false, Sysex::read14(payload[0], payload[1]) & 0xFF, marks);
            if (result == kMemOk) {
                result = store->setEntryPatchLink(entry, true, Sysex::read14(payload[2], payload[3]) & 0xFF, marks);
            }
        }
        break;
    case Sysex::kFunctionMove:
        // positions as received, unconverted
        if (store != nullptr) {
            result = library == kSceneLibrary ? store->moveEntry(operation->number, target)
                                              : store->exchangeEntries(operation->number, target);
        }
        break;
    default:
        return kReceiveUnknown;
    }
    // What the library refused changed nothing on show.
    if (refresh && result == kMemOk) {
        refreshAfterReceive();
    }
    if (result == kMemOk || handedOver) {
        markDocumentModified();
    }
    wakeExistingMemAPITask();
    return result == kMemOk || handedOver ? kReceiveApplied : kReceiveRefused;
}

// F0 43 1n 3E 06 13 cc, the table in 8-to-7 coding, F7. The answer is released for every block, as
// the console answered; only a table of the right size is written, and only a written table marks the
// document and refreshes the windows.
TMemAPI::EReceiveResult TMemAPI::handleLibraryBlock(const UINT8* data, int length)
{
    const std::optional<Sysex::LibraryBlock> block = Sysex::readLibraryBlock(
        std::span<const uint8_t>(data, size_t(length)), settings().deviceNumber());
    if (!block) {
        return kReceiveMalformed;
    }
    std::array<uint8_t, kLibraryBlockBuffer> table;
    const size_t decoded = Sysex::unpack7BitData(block->packed, table);
    const int tableSize = tableSizeOfBlock(block->code);
    int result = kMemErrRange;
    {
        Locker locker(&mutex());
        if (tableSize > 0 && decoded != size_t(tableSize)) {
            result = kMemErrSize;
        } else if (tableSize > 0) {
            TLibraryEntryStore* store = libraryEntryStore(libraryOfBlock(block->code));
            result = store != nullptr ? store->writeOrderTable(table.data(), tableSize) : kMemErrNotReady;
        }
        m_lastLibraryBlockResult.store(result);
        answerReceived(kAnswerLibraryBlock, Sysex::kFunctionLibraryBlock, block->code, 0);
        if (result == kMemOk) {
            markDocumentModified();
        }
    }
    if (result != kMemOk) {
        qCDebug(lcProtocol) << "library block" << block->code << "of" << decoded << "bytes refused with" << result
                            << "; the table stays as it was";
        return kReceiveRefused;
    }
    refreshAfterReceive();
    return kReceiveApplied;
}

// A checked and decoded dump block goes to the bulk transfer, which reassembles the blocks of its data
// type and hands them to the type's accessor. The dump that completes a block releases the request
// waiting for it, matched on the number as it came on the wire (the request carried the console's
// number too). Only the standard identifier and an exact 8-to-7 coding are taken.
TMemAPI::EReceiveResult TMemAPI::handleBulkDump(const UINT8* data, int length)
{
    Sysex::BulkDumpError error = Sysex::BulkDumpError::kNone;
    const std::optional<Sysex::BulkDump> dump =
        Sysex::readBulkDump(std::span<const uint8_t>(data, size_t(length)), settings().deviceNumber(), &error);
    if (!dump) {
        switch (error) {
        case Sysex::BulkDumpError::kBadChecksum: return kReceiveBadChecksum;
        case Sysex::BulkDumpError::kOtherDevice: return kReceiveOtherDevice;
        default: return kReceiveMalformed;
        }
    }
    if (!std::equal(dump->identifier.begin(), dump->identifier.end(), Sysex::kBulkIdentifier)) {
        m_lastBulkBlockResult.store(kBulkBlockBadIdentifier);
        return kReceiveRefused;
    }
    std::vector<uint8_t> decoded(dump->packed.size());
    decoded.resize(Sysex::unpack7BitData(dump->packed, decoded));
    if (Sysex::packed7BitLength(decoded.size()) != dump->packed.size()) {
        m_lastBulkBlockResult.store(kBulkBlockBadEncoding);
        return kReceiveMalformed; // a group of only its leading byte
    }
    const int number = Sysex::bulkNumberFromConsole(dump->letter, dump->number);
    m_lastBulkBlockResult.store(kBulkBlockUnknownType);
    if (!bulkBlockReceived(dump->letter, number, dump->blockIndex, dump->lastBlockIndex, decoded.data(),
                           int(decoded.size()))) {
        return m_lastBulkBlockResult.load() == kBulkBlockUnknownType ? kReceiveNoReceiver : kReceiveRefused;
    }
    if (dump->blockIndex == dump->lastBlockIndex) {
        answerReceived(1, dump->letter, dump->number, 0);
    }
    return m_lastBulkBlockResult.load() == kBulkBlockRefused ? kReceiveRefused : kReceiveHandedOn;
}

// ---- Hand-over points ----------------------------------------------------------------------------------

void TMemAPI::heartbeatReceived()
{
    setHardOnline();
}

bool TMemAPI::dataMessageReceived(quint32 hubKey, const UINT8* message, int length)
{
    (void)length;
    return notifyObserverHub(hubKey, message);
}

// answerReceived and bulkBlockReceived belong to the bulk transfer (mem_api_bulk.cpp).

// Work for the user-interface thread that a received message asks for is coalesced: while one such
// call waits there, further messages add nothing to it, so that a flood of messages, damaged or not,
// costs that thread one call and never a queue of them. Each call clears its mark before it runs and
// reads the state as it is then.
void TMemAPI::receivedChannelSelection()
{
    if (m_channelSelectionPending.exchange(true)) {
        return;
    }
    if (!TMarshallEvent::post(this, &TMemAPI::postedChannelSelection)) {
        m_channelSelectionPending.store(false);
    }
}

void TMemAPI::postedChannelSelection(TMemAPI* api)
{
    api->m_channelSelectionPending.store(false);
    emit api->channelChanged(api->selectedChannel());
}

// An effect entry recalled into a unit brings up that unit's dedicated editor, if it has one.
void TMemAPI::receivedLibraryRecall(int library, int channelKind, int index)
{
    (void)channelKind;
    if (library == kEffectLibrary) {
        TMarshallEvent::post(this, &openRecalledEffectEditor, index);
    } else {
        TMarshallEvent::post(this, &deleteUndoLists);
    }
}

void TMemAPI::receivedRemoteStore(int library, int entry, bool fetchNow)
{
    if (fetchNow) {
        postFetchRemoteStore(library, entry, false);
    } else {
        noteRemoteStore(library, entry);
    }
}

void TMemAPI::refreshAfterReceive()
{
    if (m_windowRefreshPending.exchange(true)) {
        return;
    }
    if (!TMarshallEvent::post(this, &TMemAPI::postedWindowRefresh)) {
        m_windowRefreshPending.store(false);
    }
}

void TMemAPI::postedWindowRefresh(TMemAPI* api)
{
    api->m_windowRefreshPending.store(false);
    if (IEditorShell* shell = api->editorShell()) {
        shell->refreshAllWindows();
    }
}

bool TMemAPI::windowRequestsBlocked() const
{
    return modalDialogCount() > 0;
}

// ---- The senders ---------------------------------------------------------------------------------------

void TMemAPI::setMidiOutput(TMIDIProxyInOut* output)
{
    {
        // Waits for a send in progress; from here on every send uses the new output.
        std::lock_guard<std::mutex> sending(m_sendMutex);
        m_sendOutput = output;
    }
    TMemAPIBasic::setMidiOutput(output);
}

// The changes queued before go out first, so that the wire keeps the order in which things were
// written and sent.
bool TMemAPI::sendMessage(const std::vector<uint8_t>& message)
{
    if (!isUserOnline()) {
        return false;
    }
    sendQueuedChanges();
    return sendNow(message);
}

bool TMemAPI::sendNow(const std::vector<uint8_t>& message)
{
    if (!isUserOnline()) {
        return false;
    }
    std::lock_guard<std::mutex> sending(m_sendMutex);
    return m_sendOutput != nullptr && m_sendOutput->sendMIDI(int(message.size()), message.data());
}

bool TMemAPI::sendParameterChange(int element, int parameter, int channel, int value)
{
    MemAddress address;
    if (!elementAddress(element, parameter, &address)) {
        return false;
    }
    return sendMessage(Sysex::parameterChange(settings().deviceNumber(), address.area, address.element, parameter,
                                              channel, value));
}

// The message is made here, so that its sender needs nothing but the output.
void TMemAPI::queueParameterChange(int element, int parameter, int channel, int value)
{
    MemAddress address;
    if (!elementAddress(element, parameter, &address)) {
        return;
    }
    changeSendQueue().push(
        TChangeSendQueue::keyOf(element, parameter, channel),
        Sysex::parameterChange(settings().deviceNumber(), address.area, address.element, parameter, channel, value));
}

void TMemAPI::sendQueuedChanges()
{
    changeSendQueue().sendAll([this](const std::vector<uint8_t>& message) { sendNow(message); });
}

bool TMemAPI::sendParameterRequest(int element, int parameter, int channel)
{
    MemAddress address;
    if (!elementAddress(element, parameter, &address)) {
        return false;
    }
    return sendMessage(
        Sysex::parameterRequest(settings().deviceNumber(), address.area, address.element, parameter, channel));
}

// The time hub delivers on the MIDI input thread: its receivers take the five time bytes as they come.
void TMemAPI::requestCurrentTime(bool on, TMemProxyBasic* receiver)
{
    sendMessage(Sysex::timeStreamRequest(settings().deviceNumber(), on));
    unregisterObserver(receiver, kTimeObserverKey);
    if (on) {
        registerObserver(receiver, kTimeObserverKey, nullptr, TObserverProxy::kDirectDelivery);
    }
}

int TMemAPI::sendLibraryOperation(int library, int channelKind, int index, int entry, int functionCode)
{
    const std::optional<uint8_t> subFunction = Sysex::librarySubFunction(functionCode, library);
    if (!subFunction || functionCode == Sysex::kFunctionMove) {
        return 0; // the library has no such operation; moves and exchanges only come from the console
    }
    Sysex::Bytes payload;
    {
        Locker locker(&mutex());
        TLibraryEntryStore* store = libraryEntryStore(library);
        switch (functionCode) {
        case Sysex::kFunctionRecall:
        case Sysex::kFunctionStore:
            Sysex::append14(payload, Sysex::libraryTargetCode(library, channelKind, index));
            break;
        case Sysex::kFunctionTitle: {
            std::array<char, Sysex::kTitleLength> title{};
            if (store == nullptr || store->entryTitle(entry, title.data()) != kMemOk) {
                return 0;
            }
            payload.assign(title.begin(), title.end());
            break;
        }
        case Sysex::kFunctionProtect:
            if (store == nullptr) {
                return 0;
            }
            payload = {0x00, uint8_t(store->entryProtected(entry) ? 0x01 : 0x00)};
            break;
        case Sysex::kFunctionPatchLink: {
            int inputPatch = 0;
            int outputPatch = 0;
            if (store == nullptr || store->entryPatchLinks(entry, inputPatch, outputPatch) != kMemOk) {
                return 0;
            }
            Sysex::append14(payload, inputPatch & 0xFF);
            Sysex::append14(payload, outputPatch & 0xFF);
            break;
        }
        default:
            break; // clear: no payload
        }
    }
    sendMessage(Sysex::libraryOperation(settings().deviceNumber(), functionCode, *subFunction,
                                        Sysex::libraryNumberToConsole(library, entry), payload));
    return 0;
}

int TMemAPI::sendLibraryBlock(int library)
{
    const uint8_t code = library == kSceneLibrary ? Sysex::kLibraryBlockSceneDirectory
                                                  : Sysex::kLibraryBlockAutomixOrder;
    if (library != kSceneLibrary && library != kAutomixLibrary) {
        return 0;
    }
    std::vector<uint8_t> table(size_t(tableSizeOfBlock(code)));
    {
        Locker locker(&mutex());
        TLibraryEntryStore* store = libraryEntryStore(library);
        if (store == nullptr || store->readOrderTable(table.data(), int(table.size())) != kMemOk) {
            return 0;
        }
    }
    sendMessage(Sysex::libraryBlock(settings().deviceNumber(), code, table));
    return 0;
}

int TMemAPI::sendPairRequest(int pairElement, int channelA, int channelB, bool on)
{
    for (const PairOffset& pair : kPairOffsets) {
        if (pair.element == pairElement) {
            sendMessage(
                Sysex::pairRequest(settings().deviceNumber(), on, channelA + pair.offset, channelB + pair.offset));
            break;
        }
    }
    return 0;
}
