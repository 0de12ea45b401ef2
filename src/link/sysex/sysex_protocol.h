#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The console's system-exclusive byte formats: framing, element and value fields, the 8-to-7 data
// coding, the checksum and the library numbering. Plain functions over bytes, shared by the memory
// API's reader and senders and by the console emulator, so that both sides speak one codec.
namespace Sysex {

constexpr uint8_t kStart = 0xF0;
constexpr uint8_t kEnd = 0xF7;
constexpr uint8_t kManufacturer = 0x43;
constexpr uint8_t kModelGroup = 0x3E;     // parameter, library, meter and time messages
constexpr uint8_t kBulkModelGroup = 0x7E; // bulk dumps and requests

// Status byte classes; the low nibble is the device number.
constexpr uint8_t kClassData = 0x10;
constexpr uint8_t kClassRequest = 0x30;
constexpr uint8_t kClassBulkDump = 0x00;
constexpr uint8_t kClassBulkRequest = 0x20;

constexpr uint8_t kAreaByteScene = 0x7F; // byte 4 of a parameter message in area 1
constexpr uint8_t kAreaByteOther = 0x06; // byte 4 for areas 2-4 and most other data messages

constexpr uint8_t kFunctionLibraryBlock = 0x13;
constexpr uint8_t kFunctionMeter = 0x21;
constexpr uint8_t kFunctionTime = 0x22;
constexpr uint8_t kFunctionHeartbeat = 0x7F;

constexpr int kHeartbeatLength = 7;

using Bytes = std::vector<uint8_t>;

constexpr uint8_t statusByte(uint8_t messageClass, int device) { return uint8_t(messageClass | (device & 0x0F)); }

// --- fields

// The element field: e = area-local element + 1 as one byte up to 127, otherwise 00 hi lo with
// (hi << 7 | lo) = e - 127.
void appendElementField(Bytes& out, int areaLocalElement);

// Reads an element field from the front of `bytes`: the area-local element and the field's length,
// or nothing when the field is cut short or names no element (e = 0).
struct ElementField {
    int areaLocalElement;
    int length;
};
std::optional<ElementField> readElementField(std::span<const uint8_t> bytes);

// A signed 28-bit value as four 7-bit bytes, most significant first.
void appendValue28(Bytes& out, int32_t value);
int32_t decodeValue28(const uint8_t bytes[4]);

// --- checksum and 8-to-7 coding

// (0 - sum of the bytes) & 0x7F.
uint8_t checksum(std::span<const uint8_t> data);

// Encoded length of n raw bytes: one leading byte per group of up to seven.
constexpr size_t packed7BitLength(size_t n) { return n + (n + 6) / 7; }

// Encodes `source` into `destination`, which must hold packed7BitLength(source.size()) bytes;
// answers the encoded length, or 0 when the destination is too small.
size_t pack7BitData(std::span<const uint8_t> source, std::span<uint8_t> destination);
Bytes pack7BitData(std::span<const uint8_t> source);

// Decodes `source` into `destination` (which may be the source itself: decoding never overtakes the
// reader). Answers the decoded length; decoding stops where the destination is full.
size_t unpack7BitData(std::span<const uint8_t> source, std::span<uint8_t> destination);
Bytes unpack7BitData(std::span<const uint8_t> source);

// --- messages the editor sends

// Parameter change (14 or 16 bytes) for a `MemAddress`-style address: area 1-4 (5 only from the
// console), area-local element, parameter and channel (both & 0x7F).
Bytes parameterChange(int device, int area, int areaLocalElement, int param, int channel, int32_t value);
Bytes parameterRequest(int device, int area, int areaLocalElement, int param, int channel);
Bytes heartbeat(int device);
Bytes timeStreamRequest(int device, bool start);
Bytes libraryBlockRequest(int device, uint8_t code);
Bytes libraryBlock(int device, uint8_t code, std::span<const uint8_t> table);

// Library operation: function code 0x10xx / 0x14xx, the sub-function byte (function low byte plus
// the console library code), the entry number as sent on the wire and the payload.
Bytes libraryOperation(int device, int functionCode, int subFunction, int wireEntry, std::span<const uint8_t> payload);

// Pair request for the channel numbers already offset by pair element (inputs 0, buses 128, AUX 256,
// matrices 384, stereo 512).
Bytes pairRequest(int device, bool on, int channelA, int channelB);

// 14-bit number as two 7-bit bytes (bits 13-7, bits 6-0).
void append14(Bytes& out, int value);
constexpr int read14(uint8_t high, uint8_t low) { return (high & 0x7F) << 7 | (low & 0x7F); }

// --- recognising messages

// A complete data message of this console and device: F0 43 10+n 3E ... F7, more than 4 bytes.
bool isDataMessage(std::span<const uint8_t> message, int device);
bool isHeartbeat(std::span<const uint8_t> message, int device);
bool isBulkDump(std::span<const uint8_t> message, int device);

// --- parameter messages and runs

// The parameter or channel byte that, from the console, means "all of them" (see runValues).
constexpr uint8_t kRunAll = 0x7F;
constexpr uint8_t kLastParameterArea = 5; // areas 1-4, and 5 for the console's window requests

// Parameter change (class data) carrying several values in four-byte groups: a run, when the
// parameter or the channel byte is kRunAll. One value gives the same bytes as parameterChange.
Bytes parameterRun(int device, int area, int areaLocalElement, int param, int channel,
                   std::span<const int32_t> values);

// A parameter change or request of this device, read without interpreting its addresses: the
// status class (kClassData or kClassRequest), byte 4 (7F or 06), the area byte (1-5), the element
// field, the parameter and channel bytes, and the bytes between the channel byte and F7.
struct ParameterMessage {
    uint8_t messageClass = 0;
    uint8_t areaByte = 0;
    int area = 0;
    int areaLocalElement = 0;
    int param = 0;
    int channel = 0;
    std::span<const uint8_t> valueBytes;

    // Whole four-byte value groups; bytes of a group cut short by F7 are not counted.
    size_t valueCount() const { return valueBytes.size() / 4; }
    int32_t value(size_t index) const { return decodeValue28(valueBytes.data() + 4 * index); }
    // True when byte 4 is the one the sender must use for the area: 7F for area 1, 06 otherwise.
    bool hasCanonicalAreaByte() const { return areaByte == (area == 1 ? kAreaByteScene : kAreaByteOther); }
};

// Reads a complete message (F0 ... F7) of the given device with class data or request, model group
// 3E, byte 4 of 7F or 06 and an area byte of 1-5. Nothing for any other message, or when the
// element field is cut short, names no element or leaves no room for the parameter and channel
// bytes. The returned spans point into `message`.
std::optional<ParameterMessage> readParameterMessage(std::span<const uint8_t> message, int device);

// The same for the part of a message that follows the model-group byte: `body` runs from byte 4 (7F
// or 06) up to and including the final F7. The message class is left 0: the caller has read the
// status byte.
std::optional<ParameterMessage> readParameterBody(std::span<const uint8_t> body);

// One value of a parameter change with the address it goes to.
struct RunValue {
    int param;
    int channel;
    int32_t value;
};

// The values of a parameter change for an element of paramCount parameters and channelCount
// channels, in the order the console sends them. A parameter byte of kRunAll on an element of at
// most 127 parameters addresses parameters 0 to paramCount-1 of the message's channel; a channel
// byte of kRunAll on an element of at most 127 channels addresses channels 0 to channelCount-1 of
// the message's parameter; both at once address nothing. Otherwise the bytes are ordinary indexes
// and only the first value is read. A run ends at F7 or at the end of the range, whichever comes
// first; addresses outside the element give nothing.
std::vector<RunValue> runValues(const ParameterMessage& message, int paramCount, int channelCount);

// --- meters and time code

constexpr uint8_t kMeterStop = 0x7F; // the kind byte of the stop request
constexpr int kMeterKindCount = 7;
constexpr int kTimeDataLength = 5;

// Meter request (12 bytes): kind, parameter, first channel, 00, count.
Bytes meterRequest(int device, int kind, int param, int firstChannel, int count);
Bytes meterStopRequest(int device);
// Meter data: kind, parameter, first channel, then each 14-bit sample as two bytes, high 7 bits first.
Bytes meterData(int device, int kind, int param, int firstChannel, std::span<const uint16_t> samples);

struct MeterRequest {
    bool stop = false;
    int kind = 0;
    int param = 0;
    int firstChannel = 0;
    int count = 0;
};
// A meter request or stop request of this device, exactly 12 bytes; nothing otherwise. A kind byte of
// 7F is the stop request whatever the other bytes hold.
std::optional<MeterRequest> readMeterRequest(std::span<const uint8_t> message, int device);

// Time data: the five time bytes (mode; hours, minutes, seconds, frames for a time code) after 06 22.
Bytes timeData(int device, std::span<const uint8_t, kTimeDataLength> time);

// The time-stream request of this device: true to start (00), false to stop (7F); nothing for any
// other message or switch byte.
std::optional<bool> readTimeStreamRequest(std::span<const uint8_t> message, int device);

// --- library blocks

constexpr uint8_t kLibraryBlockSceneDirectory = 0x00;
constexpr uint8_t kLibraryBlockAutomixOrder = 0x0B;
constexpr size_t kSceneDirectorySize = 202;
constexpr size_t kAutomixOrderSize = 34;

// The table code of a library block request of this device (exactly 8 bytes); nothing otherwise.
std::optional<uint8_t> readLibraryBlockRequest(std::span<const uint8_t> message, int device);

// A library block (data message 06 13 cc) of this device: its code and the encoded table between
// the code and F7, pointing into `message`.
struct LibraryBlock {
    uint8_t code = 0;
    std::span<const uint8_t> packed;
};
std::optional<LibraryBlock> readLibraryBlock(std::span<const uint8_t> message, int device);

// --- library operations

constexpr uint8_t kLibraryGroupEntries = 0x10;  // recall, store, title, clear
constexpr uint8_t kLibraryGroupScene = 0x14;    // protect, scene patch links, move and exchange
constexpr int kFunctionRecall = 0x1000;
constexpr int kFunctionStore = 0x1020;
constexpr int kFunctionTitle = 0x1040;
constexpr int kFunctionClear = 0x1060;
constexpr int kFunctionProtect = 0x1400;
constexpr int kFunctionPatchLink = 0x1420;
constexpr int kFunctionMove = 0x1440; // move (scenes) or exchange (automix slots); from the console only
constexpr int kStoreWithoutTarget = 0x3FFF; // store target: the console stored what the editor cannot rebuild
constexpr size_t kTitleLength = 16;

// The sub-function byte of a library operation for a library kind: the function code's low byte plus
// the library's console code. Nothing when the library has no such operation: the entry functions
// (0x1000-0x1060) exist for all twelve libraries, protect and move for the scene memory and the
// automix store, the patch links for the scene memory only.
std::optional<uint8_t> librarySubFunction(int functionCode, int libraryKind);

// Payload bytes the reader needs after the entry number: the target code (recall, store), the
// title, the two patch links, the 14-bit value (protect, move); 0 for clear and for unknown codes.
size_t libraryOperationPayloadLength(int functionCode);

// A library operation as it arrives, read from `body` (byte 4, 7F, up to and including F7):
// function group and sub-function give the function code (group << 8 | sub-function & E0) and the
// library kind (from sub-function & 1F). Nothing when the body is cut short, when the function is
// not one of the seven defined codes, when the sub-function names no library that has the
// function, or when the payload is shorter than the function needs.
struct LibraryOperation {
    int functionCode = 0;
    int libraryKind = 0;
    int number = 0;                     // the 14-bit entry number as on the wire
    std::span<const uint8_t> payload;   // the bytes between the number and F7
    // The 14-bit value right after the number (target code, protection, move target).
    int value() const { return payload.size() >= 2 ? read14(payload[0], payload[1]) : 0; }
};
std::optional<LibraryOperation> readLibraryOperation(std::span<const uint8_t> body);

// --- bulk dumps

constexpr size_t kBulkIdentifierLength = 8;
constexpr char kBulkIdentifier[] = "LM  8C12";
constexpr size_t kBulkCountOffset = 4;  // the 14-bit byte count
constexpr size_t kBulkBodyOffset = 6;   // the byte count counts from here to the end of the data
constexpr size_t kBulkMaxBlock = 3072;  // raw bytes per dump message

// Header bytes of a dump counted in its byte count: identifier, letter, number and the block
// fields (13; 15 for 'a'; 19 for 'N').
constexpr size_t bulkCountedHeaderLength(int letter) { return letter == 'a' ? 15 : letter == 'N' ? 19 : 13; }

// One bulk dump message of this device, checked completely: F0 43 0n 7E, the byte count, the header
// fields of the letter, the encoded data, the checksum over the counted bytes and F7 as the last
// byte, with exactly 6 + count + 2 bytes in all and only 7-bit bytes between F0 and F7. The
// identifier is passed as it came.
struct BulkDump {
    uint8_t letter = 0;
    int number = 0;          // the console's number (14 bits), see bulkNumberFromConsole
    int blockIndex = 0;
    int lastBlockIndex = 0;
    std::span<const uint8_t> identifier;
    std::span<const uint8_t> packed;  // the block's data in 8-to-7 coding
};
enum class BulkDumpError { kNone, kMalformed, kOtherDevice, kBadChecksum };
std::optional<BulkDump> readBulkDump(std::span<const uint8_t> message, int device, BulkDumpError* error = nullptr);

// A dump message of one block (the raw data, at most kBulkMaxBlock bytes, are encoded here); the
// identifier defaults to kBulkIdentifier.
Bytes bulkDump(int device, uint8_t letter, int consoleNumber, int blockIndex, int lastBlockIndex,
               std::span<const uint8_t> data, const char* identifier = nullptr);

// The editor's number of a block from the console's: numbers below 256 of the library letters count
// from 1 in the editor and from 0 on the wire.
int bulkNumberFromConsole(int letter, int consoleNumber);

// --- framing

// F0, then only 7-bit bytes, then F7: a complete system-exclusive message as a MIDI port delivers it.
bool isWellFormed(std::span<const uint8_t> message);

// --- library numbering

int libraryLetter(int libraryKind);
bool isBulkItemLetter(int letter);
int libraryTargetCode(int libraryKind, int channelKind, int index);
bool splitLibraryTargetCode(int libraryKind, int code, int& channelKind, int& index);
int libraryNumberToConsole(int libraryKind, int entry);
int libraryNumberFromConsole(int libraryKind, int number);
int currentDataEntryNumber(int libraryKind, int channelKind, int index, bool flag);

// Console library code of a library kind and back; -1 when there is none.
int consoleLibraryCode(int libraryKind);
int libraryKindOfConsoleCode(int code);

} // namespace Sysex
