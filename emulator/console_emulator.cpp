/*
 * Simulates the console end of a system exclusive link, holding a parameter memory, an automix
 * store, bulk items and two library order tables. Incoming bytes pass from receiveMessage to
 * handleMessage, which checks maker, model group and device number. It then dispatches by message
 * class, area byte and function to handlers that apply data, answer requests or start and stop
 * streams. Every outgoing message passes through send, where the fault injector may change or drop
 * it before messageSent is emitted. Heartbeat, meter and time messages are sent by timers, and
 * meter and time streams end once their budget of ticks runs out. stop() ends every stream.
 */
#include "console_emulator.h"

#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/tables/element_numbers.h"
#include "memory/tables/memory_areas.h"

#include <QLoggingCategory>

#include <algorithm>
#include <vector>

// Logging category for messages that handleMessage did not handle.
Q_LOGGING_CATEGORY(lcEmulator, "calvan.emulator")

namespace {

constexpr int kSetupTimeReference = 210; // element of the time-reference settings
constexpr int kTimeRefFrames = 4;        // its frame-rate setting (0-5)
constexpr int kWindowRequestArea = MemoryAreas::kAreaWindowRequest;
constexpr int kAutomixStopped = 1; // kAutomixSeqStatus of a console that plays no automix sequence
constexpr int kLargestRunIndex = 127; // runs exist only for elements of at most 127 parameters/channels
constexpr size_t kAreaByteOffset = 4;  // byte 4: 7F for area 1 and the library operations, else 06
constexpr size_t kFunctionOffset = 5;
// Function bytes that mark a library operation when they come with the scene area byte.
constexpr uint8_t kLibraryOperationGroups[] = {0x10, 0x14, 0x1E};
constexpr uint8_t kPairRequest = 0x11;
constexpr int kTimeDataMessageBytes = 12; // F0 43 1n 3E 06 22, five time bytes, F7
// Table sizes used both for the factory identity tables and for checking tables received from the
// editor.
constexpr int kSceneDirectoryEntries = 101;
constexpr int kAutomixOrderEntries = 17;

QByteArray toQByteArray(const Sysex::Bytes& bytes)
{
    // The bytes are copied into the QByteArray, so the signal does not refer to the Sysex buffer.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

uint32_t meterRequestCode(const Sysex::MeterRequest& request)
{
    // Packs kind, parameter, first channel and count into one byte each. For example, kind 2,
    // param 0, first 4 and count 8 give 0x02000408. The stream map therefore orders requests by
    // kind, then parameter, then channel; meterTick unpacks them the same way.
    return uint32_t(request.kind) << 24 | uint32_t(request.param) << 16 | uint32_t(request.firstChannel) << 8
        | uint32_t(request.count);
}

// Builds the identity order, each entry as a big-endian pair of bytes. Entry 258, for example,
// becomes 01 02.
Sysex::Bytes identityTable(int entries)
{
    Sysex::Bytes table;
    table.reserve(size_t(2 * entries));
    for (int entry = 0; entry < entries; ++entry) {
        table.push_back(uint8_t(entry >> 8));
        table.push_back(uint8_t(entry & 0xFF));
    }
    return table;
}

// A table of big-endian 16-bit entries that holds each number 0 to entries-1 exactly once.
bool isPermutationTable(std::span<const uint8_t> table, int entries)
{
    if (table.size() != size_t(2 * entries)) {
        return false;
    }
    std::vector<bool> seen(size_t(entries), false);
    for (int entry = 0; entry < entries; ++entry) {
        // A table of exactly `entries` numbers, all below `entries` and none repeated, must hold
        // each number once.
        const int number = table[size_t(2 * entry)] << 8 | table[size_t(2 * entry + 1)];
        if (number >= entries || seen[size_t(number)]) {
            return false;
        }
        seen[size_t(number)] = true;
    }
    return true;
}

bool isLibraryOperationGroup(uint8_t group)
{
    // Reports whether a function byte is one of the library operation groups listed above.
    return std::find(std::begin(kLibraryOperationGroups), std::end(kLibraryOperationGroups), group)
        != std::end(kLibraryOperationGroups);
}

} // namespace

TConsoleEmulator::TConsoleEmulator(QObject* parent)
    : QObject(parent)
    , m_heartbeatTimer(this)
    , m_meterTimer(this)
    , m_timeTimer(this)
{
    // The order matters. The memory is initialized before automix attaches to its elements, and
    // the bulk items exist before their accessors are bound to the bulk host. factoryReset comes
    // last because it resets the memory, the tables and the items' reassembly.
    m_memory.initialize();
    m_automix.attach(m_memory.elements());
    m_bulkItems = makeBulkItems();
    makeBulkAccessors(m_bulkItems, m_bulkHost);
    factoryReset();
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &TConsoleEmulator::heartbeatTick);
    connect(&m_meterTimer, &QTimer::timeout, this, &TConsoleEmulator::meterTick);
    connect(&m_timeTimer, &QTimer::timeout, this, &TConsoleEmulator::timeTick);
}

TConsoleEmulator::~TConsoleEmulator() = default;

bool TConsoleEmulator::setDeviceNumber(int device)
{
    // The device number is compared with the low four bits of the status byte, so only 0 to 15 can
    // match.
    if (device < 0 || device > 15) {
        return false;
    }
    m_device = device;
    return true;
}

void TConsoleEmulator::restartTimer(QTimer& timer, int interval, bool running)
{
    // A running timer whose interval has not changed is left alone, so its phase is kept. An
    // interval of 0, or a stream that is not running, stops the timer; ticks then happen only by
    // hand.
    if (interval > 0 && running) {
        if (!timer.isActive() || timer.interval() != interval) {
            timer.start(interval);
        }
    } else {
        timer.stop();
    }
}

void TConsoleEmulator::setHeartbeatInterval(int milliseconds)
{
    // A negative interval becomes 0, which stops the timer. The heartbeat timer runs only after
    // start().
    m_heartbeatInterval = std::max(milliseconds, 0);
    restartTimer(m_heartbeatTimer, m_heartbeatInterval, m_started);
}

void TConsoleEmulator::setMeterInterval(int milliseconds)
{
    m_meterInterval = std::max(milliseconds, 0);
    // The meter timer runs only while at least one meter stream exists.
    restartTimer(m_meterTimer, m_meterInterval, !m_meterStreams.empty());
}

void TConsoleEmulator::setTimeInterval(int milliseconds)
{
    m_timeInterval = std::max(milliseconds, 0);
    // The time timer runs only while a time stream is active.
    restartTimer(m_timeTimer, m_timeInterval, m_timeStream.has_value());
}

void TConsoleEmulator::start()
{
    // A second start() does nothing, so no extra heartbeat is sent.
    if (m_started) {
        return;
    }
    m_started = true;
    // With a positive interval, one heartbeat goes out at once instead of waiting one interval.
    if (m_heartbeatInterval > 0) {
        heartbeatTick();
    }
    restartTimer(m_heartbeatTimer, m_heartbeatInterval, true);
}

void TConsoleEmulator::stop()
{
    // Clearing m_started keeps later interval changes from restarting the heartbeat until start()
    // is called again.
    m_started = false;
    m_heartbeatTimer.stop();
    m_meterStreams.clear();
    m_meterTimer.stop();
    m_timeStream.reset();
    m_timeTimer.stop();
}

void TConsoleEmulator::factoryReset()
{
    m_memory.factoryReset();
    // The emulator plays the console's memory; the console's own rules are not simulated, and a
    // value received from the editor is stored as it came.
    m_memory.setRulesEnabled(false);
    // An idle console: no automix sequence plays (bit 0 of the sequence status is set).
    if (CElement* automix = m_memory.element(Elements::kAutomixInfo)) {
        automix->setValue(0, Elements::kAutomixSeqStatus, kAutomixStopped, 0);
    }
    resetLibraryTables();
    m_automix.clearAll();
    // The plug-in card buffers are emptied but kept, so their count is unchanged.
    for (std::vector<uint8_t>& card : m_pluginCards) {
        card.clear();
    }
    // Any bulk dump in progress is dropped, so a block after a reset cannot join data from before
    // it.
    for (auto& [letter, item] : m_bulkItems) {
        (void)letter;
        item.resetReassembly();
    }
}

void TConsoleEmulator::resetLibraryTables()
{
    // Both tables go back to the identity order.
    m_sceneDirectory = identityTable(kSceneDirectoryEntries);
    m_automixOrder = identityTable(kAutomixOrderEntries);
}

// ---- Addresses ---------------------------------------------------------------------------------

int TConsoleEmulator::elementOf(int area, int areaLocalElement)
{
    if (area == kWindowRequestArea) {
        // The window request area has only local element 0. Any other local number gives -1.
        return areaLocalElement == 0 ? kWindowRequestElement : -1;
    }
    return MemoryAreas::globalElement(area, areaLocalElement);
}

std::optional<TConsoleEmulator::Address> TConsoleEmulator::wireAddress(int element)
{
    // Reverses elementOf for the window request element, which no MemoryAreas lookup covers.
    if (element == kWindowRequestElement) {
        return Address{kWindowRequestArea, 0};
    }
    const int area = MemoryAreas::areaOfElement(element);
    // An element with area 0 or numbered above the window request element has no wire address.
    if (area == 0 || element > kWindowRequestElement) {
        return std::nullopt;
    }
    return Address{area, MemoryAreas::localElement(element)};
}

// ---- Sending -----------------------------------------------------------------------------------

void TConsoleEmulator::send(Sysex::Bytes message, TFaultInjector::MessageKind kind)
{
    // The fault injector takes its own copy of the message, which it may change in place, and a
    // false result drops the message entirely.
    if (!m_faults.apply(message, kind)) {
        return;
    }
    emit messageSent(toQByteArray(message));
}

int TConsoleEmulator::setParameter(int element, int param, int channel, int value)
{
    // An unknown element returns kMemErrRange. A value the memory refuses sends no report.
    CElement* target = m_memory.element(element);
    if (target == nullptr) {
        return kMemErrRange;
    }
    const int result = target->setValue(channel, param, value, MarkMasks::kLocal);
    if (result == kMemOk) {
        reportParameter(element, param, channel);
    }
    return result;
}

bool TConsoleEmulator::reportParameter(int element, int param, int channel)
{
    const CElement* source = m_memory.element(element);
    const std::optional<Address> address = wireAddress(element);
    // The parameter and channel must exist in the element and lie within 0 to 127, since each goes
    // on the wire as one byte.
    if (source == nullptr || !address || param < 0 || param >= source->paramCount() || param > kLargestRunIndex
        || channel < 0 || channel >= source->channelCount() || channel > kLargestRunIndex) {
        return false;
    }
    // A byte of 7F means "all" only on elements of at most 127; there the index 127 does not exist.
    const int32_t value = source->value(channel, param);
    send(Sysex::parameterRun(m_device, address->area, address->areaLocalElement, param, channel, {&value, 1}),
         TFaultInjector::kParameterMessage);
    return true;
}

bool TConsoleEmulator::reportParameterRun(int element, int channel, int count)
{
    const CElement* source = m_memory.element(element);
    const std::optional<Address> address = wireAddress(element);
    if (source == nullptr || !address || source->paramCount() > kLargestRunIndex || channel < 0
        || channel >= source->channelCount() || channel > kLargestRunIndex) {
        return false;
    }
    // A negative count means all parameters; a larger count is capped. A count of 200 on a
    // 40-parameter element sends 40 values.
    const int total = count < 0 ? source->paramCount() : std::min(count, source->paramCount());
    std::vector<int32_t> values;
    for (int param = 0; param < total; ++param) {
        values.push_back(source->value(channel, param));
    }
    // The parameter byte is kRunAll, so the values run over parameters 0 to total-1 of one
    // channel.
    send(Sysex::parameterRun(m_device, address->area, address->areaLocalElement, Sysex::kRunAll, channel, values),
         TFaultInjector::kParameterMessage);
    return true;
}

bool TConsoleEmulator::reportChannelRun(int element, int param, int count)
{
    const CElement* source = m_memory.element(element);
    const std::optional<Address> address = wireAddress(element);
    // An element with more than 127 channels or none at all cannot be sent as a channel run.
    if (source == nullptr || !address || source->channelCount() > kLargestRunIndex || source->channelCount() == 0
        || param < 0 || param >= source->paramCount() || param > kLargestRunIndex) {
        return false;
    }
    // The count rule is the same as for parameter runs, but over channels of one parameter.
    const int total = count < 0 ? source->channelCount() : std::min(count, source->channelCount());
    std::vector<int32_t> values;
    for (int channel = 0; channel < total; ++channel) {
        values.push_back(source->value(channel, param));
    }
    send(Sysex::parameterRun(m_device, address->area, address->areaLocalElement, param, Sysex::kRunAll, values),
         TFaultInjector::kParameterMessage);
    return true;
}

bool TConsoleEmulator::setSceneDirectory(std::span<const uint8_t> table)
{
    // A table that is not a permutation is refused, and the current table is kept.
    if (!isPermutationTable(table, kSceneDirectoryEntries)) {
        return false;
    }
    m_sceneDirectory.assign(table.begin(), table.end());
    return true;
}

bool TConsoleEmulator::setAutomixOrder(std::span<const uint8_t> table)
{
    if (!isPermutationTable(table, kAutomixOrderEntries)) {
        return false;
    }
    m_automixOrder.assign(table.begin(), table.end());
    return true;
}

bool TConsoleEmulator::sendLibraryBlock(uint8_t code)
{
    // Only the scene directory and the automix order codes can be sent. Any other code returns
    // false, which handleLibraryBlockRequest turns into kBadRequest.
    if (code == Sysex::kLibraryBlockSceneDirectory) {
        send(Sysex::libraryBlock(m_device, code, m_sceneDirectory), TFaultInjector::kLibraryBlockMessage);
        return true;
    }
    if (code == Sysex::kLibraryBlockAutomixOrder) {
        send(Sysex::libraryBlock(m_device, code, m_automixOrder), TFaultInjector::kLibraryBlockMessage);
        return true;
    }
    return false;
}

std::vector<uint32_t> TConsoleEmulator::activeMeterRequests() const
{
    std::vector<uint32_t> codes;
    // The codes come in the map's key order, that is by kind, parameter, first channel and count.
    for (const auto& [code, budget] : m_meterStreams) {
        codes.push_back(code);
    }
    return codes;
}

// ---- Periodic messages -------------------------------------------------------------------------

TConsoleEmulator::StreamBudget TConsoleEmulator::streamBudget(int interval) const
{
    // A budget of -1 means the stream never expires, because ticks decrement only positive
    // budgets. Otherwise the lifetime is rounded up to whole ticks: lifetime 1000 at interval 300
    // gives 4 ticks.
    if (m_streamLifetime == 0 || interval == 0) {
        return -1;
    }
    return (m_streamLifetime + interval - 1) / interval;
}

void TConsoleEmulator::heartbeatTick()
{
    send(Sysex::heartbeat(m_device), TFaultInjector::kHeartbeatMessage);
}

int TConsoleEmulator::meterBytesPerTick() const
{
    // A result of 0 means the meter ticks are not paced.
    if (m_streamBandwidth == 0 || m_meterInterval == 0) {
        return 0;
    }
    int bandwidth = m_streamBandwidth;
    if (m_timeStream && m_timeInterval > 0) {
        // A running time stream uses part of the bandwidth first. With bandwidth 3000 and a 40 ms
        // time interval, it uses 12 × 1000 / 40 = 300. At a 50 ms meter interval that leaves 2700
        // × 50 / 1000 = 135 bytes per tick.
        bandwidth -= int(kTimeDataMessageBytes) * 1000 / m_timeInterval;
    }
    // At least 1 byte per tick, so pacing stays on even when the time stream uses the whole
    // bandwidth.
    return std::max(1, bandwidth * m_meterInterval / 1000);
}

std::vector<uint32_t> TConsoleEmulator::meterRequestsInTurn(bool paced) const
{
    std::vector<uint32_t> codes;
    codes.reserve(m_meterStreams.size());
    // A paced turn starts at the first code at or after m_nextMeterRequest and wraps around, so
    // the stream after the last one sent goes first. An unpaced turn starts at the beginning.
    const auto first = paced ? m_meterStreams.lower_bound(m_nextMeterRequest) : m_meterStreams.begin();
    for (auto it = first; it != m_meterStreams.end(); ++it) {
        codes.push_back(it->first);
    }
    for (auto it = m_meterStreams.begin(); it != first; ++it) {
        codes.push_back(it->first);
    }
    return codes;
}

// A paced tick earns its share of the bandwidth and sends streams in turn while any is left; the
// message that overdraws it is sent whole and paid back by the ticks after it. Every stream ages by
// one tick, sent or not: its lifetime is time, not messages.
void TConsoleEmulator::meterTick()
{
    const int perTick = meterBytesPerTick();
    const bool paced = perTick > 0;
    if (paced) {
        // Credit is capped at one tick's share, so idle ticks cannot store up a burst. A negative
        // credit from an overdraw is carried over and paid back first.
        m_meterCredit = std::min(m_meterCredit + perTick, perTick);
    }
    std::vector<uint16_t> samples;
    for (const uint32_t code : meterRequestsInTurn(paced)) {
        if (paced && m_meterCredit <= 0) {
            break;
        }
        // These shifts reverse the packing of meterRequestCode.
        const int kind = int(code >> 24);
        const int param = int(code >> 16 & 0xFF);
        const int first = int(code >> 8 & 0xFF);
        const int count = int(code & 0xFF);
        samples.clear();
        for (int channel = first; channel < first + count; ++channel) {
            samples.push_back(m_levels.next(TMeterLevels::slot(kind, param, channel)));
        }
        Sysex::Bytes message = Sysex::meterData(m_device, kind, param, first, samples);
        m_meterCredit -= int(message.size());
        // The next paced turn starts just after this stream.
        m_nextMeterRequest = code + 1;
        send(std::move(message), TFaultInjector::kMeterMessage);
    }
    for (auto it = m_meterStreams.begin(); it != m_meterStreams.end();) {
        // Unlimited budgets (-1) are never decremented. A positive budget that reaches 0 removes
        // the stream.
        if (it->second > 0 && --it->second == 0) {
            it = m_meterStreams.erase(it);
        } else {
            ++it;
        }
    }
    // Once no stream is left, the credit is cleared so a new stream starts with a single tick's
    // share.
    if (m_meterStreams.empty()) {
        m_meterTimer.stop();
        m_meterCredit = 0;
    }
}

int TConsoleEmulator::frameSetting() const
{
    const CElement* reference = m_memory.element(kSetupTimeReference);
    // The frame-rate setting is read from channel 0, and is 0 when the element is missing.
    return reference != nullptr ? reference->value(0, kTimeRefFrames) : 0;
}

void TConsoleEmulator::timeTick()
{
    if (!m_timeStream) {
        return;
    }
    // A tick by hand (interval 0) moves the clock as far as a tick at the default interval.
    m_clock.advance(m_timeInterval > 0 ? m_timeInterval : kDefaultTimeInterval);
    const std::array<uint8_t, Sysex::kTimeDataLength> time = m_clock.timeBytes(frameSetting());
    send(Sysex::timeData(m_device, time), TFaultInjector::kTimeMessage);
    // The budget rule is the same as for meter streams: -1 never ends, and a positive budget
    // counts down to 0.
    if (*m_timeStream > 0 && --*m_timeStream == 0) {
        m_timeStream.reset();
        m_timeTimer.stop();
    }
}

// ---- Receiving ---------------------------------------------------------------------------------

// The message comes by a queued call, whose copy of it Qt lets go inside the library, unseen by
// ThreadSanitizer; the sender's thread may free the bytes when it lets go of the last copy. A copy of
// our own holds them while they are read, and letting go of it orders the reads before that free.
void TConsoleEmulator::receiveMessage(const QByteArray& queued)
{
    const QByteArray message = queued;
    const auto* bytes = reinterpret_cast<const uint8_t*>(message.constData());
    const EReceiveResult result = handleMessage({bytes, size_t(message.size())});
    // A message for another maker's or model's device passes the console by, as on a shared cable.
    if (result >= kUnsupported && result != kNotForConsole) {
        qCDebug(lcEmulator) << "message not handled:" << result << message.toHex(' ');
    }
    // Every message is reported with its result, whether it was handled or not.
    emit messageHandled(message, result);
}

TConsoleEmulator::EReceiveResult TConsoleEmulator::handleMessage(std::span<const uint8_t> message)
{
    // F0 43 ss mm, byte 4, byte 5 and F7 at least; only 7-bit bytes between.
    if (!Sysex::isWellFormed(message) || message.size() < kFunctionOffset + 2) {
        return kMalformed;
    }
    // Byte 3 holds the model group. Only the parameter group and the bulk group belong to the
    // console.
    const uint8_t modelGroup = message[3];
    if (message[1] != Sysex::kManufacturer
        || (modelGroup != Sysex::kModelGroup && modelGroup != Sysex::kBulkModelGroup)) {
        return kNotForConsole;
    }
    const uint8_t status = message[2];
    // Only the low four bits of the status byte name the device.
    if ((status & 0x0F) != m_device) {
        return kOtherDevice;
    }
    // In the bulk group, the high four bits of the status byte choose between a request and a
    // dump.
    if (modelGroup == Sysex::kBulkModelGroup) {
        switch (status & 0xF0) {
        case Sysex::kClassBulkRequest: return handleBulkRequest(message);
        case Sysex::kClassBulkDump: return handleBulkDump(message);
        default: return kMalformed;
        }
    }
    const uint8_t messageClass = status & 0xF0;
    if (messageClass != Sysex::kClassData && messageClass != Sysex::kClassRequest) {
        return kMalformed; // the bulk classes belong to model group 7E
    }
    const uint8_t areaByte = message[kAreaByteOffset];
    const uint8_t function = message[kFunctionOffset];
    // Byte 4 must be one of the two known area bytes.
    if (areaByte != Sysex::kAreaByteOther && areaByte != Sysex::kAreaByteScene) {
        return kMalformed;
    }
    // Functions 1 to kLastParameterArea are parameter areas. Data is applied even when answering
    // is off; only requests are counted and left unanswered.
    if (function >= 1 && function <= Sysex::kLastParameterArea) {
        const std::optional<Sysex::ParameterMessage> parameter = Sysex::readParameterMessage(message, m_device);
        if (!parameter) {
            return kMalformed;
        }
        if (messageClass == Sysex::kClassData) {
            return handleParameterChange(*parameter);
        }
        if (!m_answering) {
            ++m_unanswered;
            return kIgnored;
        }
        return handleParameterRequest(*parameter);
    }
    if (areaByte == Sysex::kAreaByteScene) {
        // library operations and pair requests; both come as data
        if (messageClass == Sysex::kClassData && isLibraryOperationGroup(function)) {
            return handleLibraryOperation(message);
        }
        if (messageClass == Sysex::kClassData && function == kPairRequest) {
            return handlePairRequest(message);
        }
        return kMalformed;
    }
    // Requests with the other area byte may ask for meters, time or a library block.
    if (messageClass == Sysex::kClassRequest) {
        switch (function) {
        case Sysex::kFunctionMeter: return handleMeterRequest(message);
        case Sysex::kFunctionTime: return handleTimeRequest(message);
        case Sysex::kFunctionLibraryBlock:
            if (!m_answering) {
                ++m_unanswered;
                return kIgnored;
            }
            return handleLibraryBlockRequest(message);
        default: return kMalformed;
        }
    }
    switch (function) {
    // A library block sent as data replaces a table. The heartbeat, meter and time kinds the
    // console itself sends are ignored when they arrive.
    case Sysex::kFunctionLibraryBlock: return handleLibraryBlock(message);
    case Sysex::kFunctionHeartbeat:
    case Sysex::kFunctionMeter:
    case Sysex::kFunctionTime: return kIgnored;
    default: return kMalformed;
    }
}

TConsoleEmulator::EReceiveResult TConsoleEmulator::handleParameterChange(const Sysex::ParameterMessage& message)
{
    // Values come in four-byte groups, and a change must carry at least one value.
    if (!message.hasCanonicalAreaByte() || message.valueBytes.empty() || message.valueBytes.size() % 4 != 0) {
        return kMalformed;
    }
    const int element = elementOf(message.area, message.areaLocalElement);
    CElement* target = m_memory.element(element);
    if (target == nullptr) {
        return kBadAddress;
    }
    // runValues expands the address into the values that fall inside the element. An empty result
    // means the address lies outside it.
    const std::vector<Sysex::RunValue> values = Sysex::runValues(message, target->paramCount(), target->channelCount());
    if (values.empty()) {
        return kBadAddress;
    }
    if (values.size() != message.valueCount()) {
        return kMalformed; // values beyond the addressed range, or several for a single address
    }
    bool adjusted = false;
    std::vector<Sysex::RunValue> stored;
    stored.reserve(values.size());
    for (const Sysex::RunValue& value : values) {
        // The value the memory kept is read back. Any difference from the value sent marks the
        // whole message as adjusted.
        target->setValue(value.channel, value.param, value.value, MarkMasks::kLocal);
        const int now = target->value(value.channel, value.param);
        stored.push_back({value.param, value.channel, now});
        if (now != value.value) {
            adjusted = true;
        }
    }
    // The signals follow all the writes, so a listener sees the whole message already applied.
    for (const Sysex::RunValue& value : stored) {
        emit parameterReceived(element, value.param, value.channel, value.value);
    }
    for (size_t i = 0; i < stored.size(); ++i) {
        const bool differs = stored[i].value != values[i].value;
        // Echo-all mode echoes every value and adjustments mode only the changed ones; any other
        // mode echoes none. Each echo is a single-value message.
        if (m_echoMode == kEchoAll || (m_echoMode == kEchoAdjustments && differs)) {
            const int32_t value = stored[i].value;
            // answered in the address form the editor used
            send(Sysex::parameterRun(m_device, message.area, message.areaLocalElement, stored[i].param,
                                     stored[i].channel, {&value, 1}),
                 TFaultInjector::kParameterMessage);
        }
    }
    return adjusted ? kValueAdjusted : kApplied;
}

TConsoleEmulator::EReceiveResult TConsoleEmulator::handleParameterRequest(const Sysex::ParameterMessage& message)
{
    // A request carries no value bytes.
    if (!message.hasCanonicalAreaByte() || !message.valueBytes.empty()) {
        return kMalformed;
    }
    const CElement* source = m_memory.element(elementOf(message.area, message.areaLocalElement));
    if (source == nullptr) {
        return kBadAddress;
    }
    // kRunAll counts as a run only on elements of at most 127 entries. On larger elements it is
    // the ordinary index 127.
    const bool paramRun = message.param == Sysex::kRunAll && source->paramCount() <= kLargestRunIndex;
    const bool channelRun = message.channel == Sysex::kRunAll && source->channelCount() <= kLargestRunIndex;
    std::vector<int32_t> values;
    if (paramRun && channelRun) {
        return kBadAddress; // a run over both is not defined
    }
    if (paramRun) {
        if (message.channel >= source->channelCount()) {
            return kBadAddress;
        }
        for (int param = 0; param < source->paramCount(); ++param) {
            values.push_back(source->value(message.channel, param));
        }
    } else if (channelRun) {
        // A channel run on an element with no channels is a bad address.
        if (message.param >= source->paramCount() || source->channelCount() == 0) {
            return kBadAddress;
        }
        for (int channel = 0; channel < source->channelCount(); ++channel) {
            values.push_back(source->value(channel, message.param));
        }
    } else {
        if (message.param >= source->paramCount() || message.channel >= source->channelCount()) {
            return kBadAddress;
        }
        values.push_back(source->value(message.channel, message.param));
    }
    // The editor matches the answer by element, parameter byte and channel byte: they go back as asked.
    send(Sysex::parameterRun(m_device, message.area, message.areaLocalElement, message.param, message.channel,
                             values),
         TFaultInjector::kParameterMessage);
    return kAnswered;
}

TConsoleEmulator::EReceiveResult TConsoleEmulator::handleMeterRequest(std::span<const uint8_t> message)
{
    const std::optional<Sysex::MeterRequest> request = Sysex::readMeterRequest(message, m_device);
    if (!request) {
        return kMalformed;
    }
    if (request->stop) {
        // A stop request ends every meter stream at once.
        m_meterStreams.clear();
        m_meterTimer.stop();
        return kStreamChanged;
    }
    const int channels = TMeterLevels::channelCount(request->kind);
    // A negative slot marks an unknown kind, parameter or channel, and the range must fit inside
    // the kind's channels. With 32 channels, first 30 and count 4 ends at 34 and is refused.
    if (TMeterLevels::slot(request->kind, request->param, request->firstChannel) < 0 || request->count < 1
        || request->firstChannel + request->count > channels) {
        return kBadRequest;
    }
    // Repeating the same request renews its budget instead of adding a second stream.
    m_meterStreams[meterRequestCode(*request)] = streamBudget(m_meterInterval);
    restartTimer(m_meterTimer, m_meterInterval, true);
    return kStreamChanged;
}

TConsoleEmulator::EReceiveResult TConsoleEmulator::handleTimeRequest(std::span<const uint8_t> message)
{
    const std::optional<bool> start = Sysex::readTimeStreamRequest(message, m_device);
    if (!start) {
        // A message of eight bytes that still fails to parse is a bad request. Any other length is
        // malformed.
        return message.size() == 8 ? kBadRequest : kMalformed;
    }
    if (*start) {
        // A start request renews the budget of a stream that is already running.
        m_timeStream = streamBudget(m_timeInterval);
    } else {
        m_timeStream.reset();
    }
    restartTimer(m_timeTimer, m_timeInterval, m_timeStream.has_value());
    return kStreamChanged;
}

TConsoleEmulator::EReceiveResult TConsoleEmulator::handleLibraryBlockRequest(std::span<const uint8_t> message)
{
    const std::optional<uint8_t> code = Sysex::readLibraryBlockRequest(message, m_device);
    if (!code) {
        return kMalformed;
    }
    // An unknown table code gets kBadRequest and no answer.
    return sendLibraryBlock(*code) ? kAnswered : kBadRequest;
}

TConsoleEmulator::EReceiveResult TConsoleEmulator::handleLibraryBlock(std::span<const uint8_t> message)
{
    const std::optional<Sysex::LibraryBlock> block = Sysex::readLibraryBlock(message, m_device);
    if (!block) {
        return kMalformed;
    }
    // Each table code has a fixed size. Any other code is refused before the data is decoded.
    size_t size = 0;
    if (block->code == Sysex::kLibraryBlockSceneDirectory) {
        size = Sysex::kSceneDirectorySize;
    } else if (block->code == Sysex::kLibraryBlockAutomixOrder) {
        size = Sysex::kAutomixOrderSize;
    } else {
        return kBadBlock;
    }
    // Exactly the encoding of a whole table: nothing missing, nothing left over.
    if (block->packed.size() != Sysex::packed7BitLength(size)) {
        return kBadBlock;
    }
    const Sysex::Bytes table = Sysex::unpack7BitData(block->packed);
    // The setter also checks that the table is a permutation. When it fails, the old table stays.
    const bool accepted = block->code == Sysex::kLibraryBlockSceneDirectory ? setSceneDirectory(table)
                                                                             : setAutomixOrder(table);
    if (!accepted) {
        return kBadBlock;
    }
    // Only an accepted table is reported.
    emit libraryBlockReceived(block->code);
    return kBlockAccepted;
}
