#pragma once

#include "fault_injector.h"
#include "meter_levels.h"
#include "time_code_clock.h"

#include "link/bulk/bulk_accessors.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/automix/automix_library.h"
#include "memory/elements/mixer_memory.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <array>

#include <cstdint>
#include <map>
#include <optional>
#include <span>

// The console's side of the system-exclusive protocol, for tests and as the stand-in host's built-in
// console. It talks only in complete messages (F0 ... F7): receiveMessage() takes one, and every
// message it sends leaves through messageSent(). It keeps its own parameter memory and applies what
// it receives there with the change rules off: it plays the console's memory, not the console's
// rules.
//
// What it does:
// - heartbeats at heartbeatInterval() while started;
// - answers parameter requests with a parameter change of the same element, parameter and channel
//   bytes, and requests with a parameter or channel byte of 7F with a run;
// - applies parameter changes (single values and runs) and, by echoMode(), reports them back;
// - reports console-side changes (setParameter) and whole runs (reportParameterRun, reportChannelRun);
// - answers the library block requests for the scene directory and the automix order, and takes
//   library blocks for them;
// - sends meter data for each meter request and a running time code after the time-stream request,
//   at meterInterval() and timeInterval(), until the stop request or until the request is
//   streamLifetime() old without being renewed; the streams together keep within streamBandwidth(),
//   half of what a MIDI cable carries by default, so that heartbeats, answers and reports always find
//   the line nearly free: when the meter requests ask for more, each timer tick sends the streams
//   that fit, taking them in turn from where the tick before stopped;
// - answers bulk requests with dumps of its memory (the blocks split at 3072 bytes, an empty block as
//   one empty dump), takes dumps into its memory, and applies library operations and pair requests;
// - damages or withholds its messages on demand (faults()).
//
// Every interval may be set, and 0 stops the timer: heartbeatTick(), meterTick() and timeTick() then
// advance the emulator by hand, so tests never wait for time to pass (a time tick moves the clock by
// the time interval, or by the default interval when driven by hand). The emulator belongs to the
// thread it lives on; call it there (the port pair delivers to it there).
class TConsoleEmulator : public QObject {
    Q_OBJECT
public:
    // What became of one received message. From kUnsupported on, the message changed nothing and was
    // not answered.
    enum EReceiveResult {
        kApplied,        // a parameter change stored as received
        kValueAdjusted,  // a parameter change stored, but some value differs from the one received
                         // (clamped to its range, or refused because it is held)
        kAnswered,       // a request answered
        kStreamChanged,  // a meter or time stream started, renewed or stopped
        kBlockAccepted,  // a library block written over its table
        kDumpStored,     // the last block of a dump, stored in the memory
        kDumpBlockTaken, // a block of a dump of several blocks, kept until the last one arrives
        kLibraryApplied, // a library operation or pair request applied to the memory
        kIgnored,        // a message of this device that the console takes no action on (heartbeat,
                         // meter or time data)
        kUnsupported,    // a message this emulator does not handle (a move of scenes or automix slots,
                         // which only the console sends)
        kRefused,        // understood, but the memory refused it (a protected or empty entry, a
                         // library the memory lacks, a dump its accessor does not take)
        kBadDump,        // a dump of an unknown letter or identifier, a block out of order, too large
                         // or badly coded, or a wrong checksum
        kOtherDevice,    // addressed to another device number
        kNotForConsole,  // another manufacturer or model group
        kMalformed,      // not F0 ... F7 with 7-bit bytes between, too short or long for its kind, a
                         // value group cut short, or the wrong byte 4 for the area
        kBadAddress,     // a parameter message naming no element, parameter or channel of the memory
        kBadRequest,     // a meter, time-stream or library block request the console cannot serve
        kBadBlock,       // a library block of the wrong size or not a valid table
    };
    Q_ENUM(EReceiveResult)

    // Whether a received parameter change is reported back to the editor.
    enum EEchoMode {
        kEchoNone,        // never (the console keeps the editor's values without answering)
        kEchoAdjustments, // only the values stored differently from the ones received
        kEchoAll,         // every value, as stored
    };
    Q_ENUM(EEchoMode)

    static constexpr int kDefaultHeartbeatInterval = 1000;
    static constexpr int kDefaultMeterInterval = 50;
    static constexpr int kDefaultTimeInterval = 100;
    static constexpr int kDefaultStreamLifetime = 10000;
    // What a MIDI cable carries: 31,250 bit/s at ten bit times per byte.
    static constexpr int kCableBytesPerSecond = 3125;
    static constexpr int kDefaultStreamBandwidth = kCableBytesPerSecond / 2;
    static constexpr int kWindowRequestElement = 414; // kOstrlWindow: sent as area 5, element 0

    explicit TConsoleEmulator(QObject* parent = nullptr);
    ~TConsoleEmulator() override;

    // The device number (0-15) in the status byte; another number is refused (false).
    bool setDeviceNumber(int device);
    int deviceNumber() const { return m_device; }

    // Intervals in milliseconds; 0 stops the timer (the tick slots then drive the emulator).
    void setHeartbeatInterval(int milliseconds);
    int heartbeatInterval() const { return m_heartbeatInterval; }
    void setMeterInterval(int milliseconds);
    int meterInterval() const { return m_meterInterval; }
    void setTimeInterval(int milliseconds);
    int timeInterval() const { return m_timeInterval; }
    // How long a meter or time stream runs after its last request, counted in the stream's own
    // interval (ceiling of lifetime / interval messages). 0: until the stop request. A stream driven
    // by hand (interval 0) runs until stopped.
    void setStreamLifetime(int milliseconds) { m_streamLifetime = milliseconds < 0 ? 0 : milliseconds; }
    int streamLifetime() const { return m_streamLifetime; }

    // Bytes per second that the meter and time streams may take together while their timers drive
    // them; 0: no limit. Ticks driven by hand (interval 0) send every stream.
    void setStreamBandwidth(int bytesPerSecond) { m_streamBandwidth = bytesPerSecond < 0 ? 0 : bytesPerSecond; }
    int streamBandwidth() const { return m_streamBandwidth; }

    void setEchoMode(EEchoMode mode) { m_echoMode = mode; }
    EEchoMode echoMode() const { return m_echoMode; }

    // Heartbeats begin at start() (one at once, then every interval; none with an interval of 0) and
    // end at stop(); stop() also ends the meter and time streams. Requests are answered whether
    // started or not.
    void start();
    void stop();
    bool isStarted() const { return m_started; }

    // The console's parameter memory, initialised and at factory state; change rules are off.
    CMixerMemory& memory() { return m_memory; }
    const CMixerMemory& memory() const { return m_memory; }
    // Puts the memory and the library tables back into factory state; ends no stream.
    void factoryReset();

    // A change made at the console: stored (rules off) and, when the stored value changed, reported
    // as a parameter change. Answers the memory's result code (kMemErrRange for a bad address,
    // kMemNoChange when nothing changed).
    int setParameter(int element, int param, int channel, int value);
    // Reports a stored value as a parameter change. False when the address does not exist or cannot
    // be expressed on the wire (a parameter or channel above 127).
    bool reportParameter(int element, int param, int channel);
    // Reports parameters 0 to count-1 of one channel as a run with parameter byte 7F, or channels 0 to
    // count-1 of one parameter with channel byte 7F; count -1 means the whole element (a shorter run
    // ends early, as a console's run may). False when the element has more than 127 parameters
    // (resp. channels), none at all, or the address does not exist.
    bool reportParameterRun(int element, int channel, int count = -1);
    bool reportChannelRun(int element, int param, int count = -1);

    // The library tables the console keeps for library blocks: the scene directory (202 bytes, 101
    // big-endian file numbers) and the automix order (34 bytes, 17 big-endian slot numbers), both
    // permutations; identity after a factory reset. The setters refuse anything else (false).
    const Sysex::Bytes& sceneDirectory() const { return m_sceneDirectory; }
    bool setSceneDirectory(std::span<const uint8_t> table);
    const Sysex::Bytes& automixOrder() const { return m_automixOrder; }
    bool setAutomixOrder(std::span<const uint8_t> table);
    // Sends a library block (code 00 or 0B) unasked; false for another code.
    bool sendLibraryBlock(uint8_t code);

    // The running time code and the meter readings.
    TTimeCodeClock& timeCode() { return m_clock; }
    TMeterLevels& meterLevels() { return m_levels; }

    // The faults applied to outgoing messages.
    TFaultInjector& faults() { return m_faults; }

    // Active meter streams by request code (kind << 24 | parameter << 16 | first channel << 8 |
    // count), and whether the time stream runs.
    std::vector<uint32_t> activeMeterRequests() const;
    bool isTimeStreamRunning() const { return m_timeStream.has_value(); }

    // Handles one complete message as the console would and answers what became of it.
    EReceiveResult handleMessage(std::span<const uint8_t> message);

    // The bulk data types with accessors over this console's memory.
    BulkItems& bulkItems() { return m_bulkItems; }
    // The automix store and the plug-in card arrays (0-2) the console keeps.
    CAutomixLibrary& automix() { return m_automix; }
    std::vector<uint8_t>& pluginCard(int number) { return m_pluginCards[size_t(number)]; }
    // The bytes of block k of a bulk data type as this console would send them (uncompressed
    // current data when compressed is false); empty when there are none.
    std::vector<uint8_t> blockData(int letter, int k, bool compressed = false);
    // Requests are answered at once; with answering off, bulk and parameter requests go unanswered
    // (a console that has gone silent), and are counted.
    void setAnswering(bool on) { m_answering = on; }
    int unansweredRequests() const { return m_unanswered; }

public slots:
    // One complete message from the editor (F0 ... F7), as the port delivers it.
    void receiveMessage(const QByteArray& message);
    void heartbeatTick();
    void meterTick();
    void timeTick();

signals:
    // Every message the console sends, after the faults (a withheld message is not signalled).
    void messageSent(const QByteArray& message);
    // Every received message with what became of it.
    void messageHandled(const QByteArray& message, TConsoleEmulator::EReceiveResult result);
    // A value the editor changed, after it was stored (value as stored).
    void parameterReceived(int element, int param, int channel, int value);
    // A library block the editor sent was written over its table.
    void libraryBlockReceived(int code);
    // A complete dump the editor sent, with the accessor's result code.
    void bulkDumpReceived(int letter, int number, int result);
    // A library operation (function code, library kind, entry as the editor counts it) with the
    // library's result code, and a pair request.
    void libraryOperationReceived(int functionCode, int library, int entry, int result);
    void pairRequestReceived(int pairElement, int channelA, int channelB, bool on);

private:
    struct Address {
        int area;
        int areaLocalElement;
    };
    // Remaining messages of a stream; -1 while it runs until stopped.
    using StreamBudget = int;

    void send(Sysex::Bytes message, TFaultInjector::MessageKind kind);
    void restartTimer(QTimer& timer, int interval, bool running);
    StreamBudget streamBudget(int interval) const;
    // The meter streams' share of the stream bandwidth for one timer tick, in bytes; 0 without limit.
    int meterBytesPerTick() const;
    // The meter request codes in the order this tick sends them.
    std::vector<uint32_t> meterRequestsInTurn(bool paced) const;
    static std::optional<Address> wireAddress(int element);
    static int elementOf(int area, int areaLocalElement);
    void resetLibraryTables();

    EReceiveResult handleParameterChange(const Sysex::ParameterMessage& message);
    EReceiveResult handleParameterRequest(const Sysex::ParameterMessage& message);
    EReceiveResult handleMeterRequest(std::span<const uint8_t> message);
    EReceiveResult handleTimeRequest(std::span<const uint8_t> message);
    EReceiveResult handleLibraryBlockRequest(std::span<const uint8_t> message);
    EReceiveResult handleLibraryBlock(std::span<const uint8_t> message);
    int frameSetting() const;
    EReceiveResult handleBulkRequest(std::span<const uint8_t> message);
    EReceiveResult handleBulkDump(std::span<const uint8_t> message);
    EReceiveResult handleLibraryOperation(std::span<const uint8_t> message);
    EReceiveResult handlePairRequest(std::span<const uint8_t> message);

    // The accessors' view of this console: its memory, automix store and card arrays, no lock.
    class BulkHost : public IBulkDataHost {
    public:
        explicit BulkHost(TConsoleEmulator& console)
            : m_console(console)
        {
        }
        virtual ~BulkHost() = default;
        void lockBulkData() override {}
        void unlockBulkData() override {}
        CMixerMemory* bulkMemory() override { return &m_console.m_memory; }
        CAutomixLibrary* bulkAutomix() override { return &m_console.m_automix; }
        std::vector<uint8_t>* pluginCardBlock(int number) override
        {
            return number >= 0 && number < 3 ? &m_console.m_pluginCards[size_t(number)] : nullptr;
        }
        uint32_t bulkWriteMarks() const override;

    private:
        TConsoleEmulator& m_console;
    };

    CMixerMemory m_memory;
    CAutomixLibrary m_automix;
    std::array<std::vector<uint8_t>, 3> m_pluginCards;
    BulkHost m_bulkHost{*this};
    BulkItems m_bulkItems;
    bool m_answering = true;
    int m_unanswered = 0;
    TFaultInjector m_faults;
    TMeterLevels m_levels;
    TTimeCodeClock m_clock;
    QTimer m_heartbeatTimer;
    QTimer m_meterTimer;
    QTimer m_timeTimer;
    Sysex::Bytes m_sceneDirectory;
    Sysex::Bytes m_automixOrder;
    std::map<uint32_t, StreamBudget> m_meterStreams;
    std::optional<StreamBudget> m_timeStream;
    int m_device = 0;
    int m_heartbeatInterval = kDefaultHeartbeatInterval;
    int m_meterInterval = kDefaultMeterInterval;
    int m_timeInterval = kDefaultTimeInterval;
    int m_streamLifetime = kDefaultStreamLifetime;
    int m_streamBandwidth = kDefaultStreamBandwidth;
    // Bytes the meter streams may still send (negative: sent ahead), and the request the next paced
    // tick begins with.
    int m_meterCredit = 0;
    uint32_t m_nextMeterRequest = 0;
    EEchoMode m_echoMode = kEchoNone;
    bool m_started = false;
};
