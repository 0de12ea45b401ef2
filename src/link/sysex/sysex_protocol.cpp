/*
 * Builds and parses the console's system-exclusive messages. Each non-bulk builder starts from
 * header(), which gives F0, the manufacturer byte, a status byte joining class and device, and the
 * model group. It then appends the fields of its function and F7. Each reader first matches that
 * frame for one device, then checks lengths and fields. It answers spans into the caller's
 * message, so the message must outlive the result. Numbers are split into 7-bit bytes (14-bit
 * pairs, 28-bit quads, the element field), and block data goes through the 8-to-7 coding and the
 * checksum. The library helpers at the end map kinds, targets and entry numbers to the console's
 * codes and back through two constant tables.
 */
#include "link/sysex/sysex_protocol.h"

#include <algorithm>
#include <array>

namespace Sysex {
namespace {

// Library kinds run from 0 to this value, one for each of the twelve entries in both tables below.
constexpr int kLastLibraryKind = 11;
// The automix kind, which the numbering treats apart: its entry numbers travel unchanged and it
// has a single current-data number.
constexpr int kAutomixLibraryKind = 11;

// Console library code → library kind.
constexpr std::array<int, 12> kKindOfConsoleCode = {0, 4, 2, 3, 6, 5, 1, 7, 8, 9, 10, 11};
// Library kind → bulk data type letter.
constexpr std::array<char, 12> kLetterOfKind = {'m', 'H', 'G', 'Y', 'Q', 'F', 'E', 'R', 'O', 'J', 'K', 'a'};

// Entry 0 goes out as kUndoEntryOnWire and comes back as 0 for every kind but automix.
// kCurrentDataBase and kCurrentDataFlag build current-data numbers; see currentDataEntryNumber.
constexpr int kUndoEntry = 0;
constexpr int kUndoEntryOnWire = 0x2000;
// The target code of any kind that is neither a channel nor a unit library. splitLibraryTargetCode
// gives it back as the index.
constexpr int kSharedTargetCode = 256;
constexpr int kCurrentDataBase = 256;
constexpr int kCurrentDataFlag = 8192;

// Kinds for which this holds send entry n as n; the others send it as n - 1 (see
// libraryNumberToConsole).
bool keepsEntryNumbers(int libraryKind)
{
    // gate, compressor, EQ, effect and the automix store number their entries as the console does
    return libraryKind == 2 || libraryKind == 3 || libraryKind == 4 || libraryKind == 6
        || libraryKind == kAutomixLibraryKind;
}

// Kinds 1-4 address a channel, so their target code folds in the channel kind.
bool isChannelLibrary(int libraryKind) { return libraryKind >= 1 && libraryKind <= 4; }
// Kinds 5 and 6 address a unit by its index alone.
bool isUnitLibrary(int libraryKind) { return libraryKind == 5 || libraryKind == 6; }
// Only channel kinds 0-4 are folded in, as 128 * kind.
bool isChannelKind(int channelKind) { return channelKind >= 0 && channelKind <= 4; }

// The four framing bytes that every non-bulk message starts with; the low nibble of the device
// goes into the status byte.
Bytes header(uint8_t messageClass, int device)
{
    return Bytes{kStart, kManufacturer, statusByte(messageClass, device), kModelGroup};
}

// Lays out the addressed part that parameter changes, requests and runs share: the area byte (7F
// for area 1, 06 otherwise), the area, the element field, the parameter and the channel. Callers
// append the values and F7. Reserving 16 bytes covers a single-value change with a three-byte
// element field: 4 + 1 + 1 + 3 + 1 + 1 + 4 + 1.
Bytes parameterMessage(uint8_t messageClass, int device, int area, int areaLocalElement, int param, int channel)
{
    Bytes out = header(messageClass, device);
    out.reserve(16);
    out.push_back(area == 1 ? kAreaByteScene : kAreaByteOther);
    out.push_back(uint8_t(area & 0x7F));
    appendElementField(out, areaLocalElement);
    out.push_back(uint8_t(param & 0x7F));
    out.push_back(uint8_t(channel & 0x7F));
    return out;
}

// Matches the frame of a complete message: more than four bytes, then F0, the manufacturer, the
// exact status byte (class and device both), the model group, and F7 as the last byte. The bytes
// in between are not checked for the 7-bit rule; readers that need that check call isWellFormed.
bool startsWith(std::span<const uint8_t> message, uint8_t status, uint8_t modelGroup)
{
    return message.size() > 4 && message[0] == kStart && message[1] == kManufacturer && message[2] == status
        && message[3] == modelGroup && message.back() == kEnd;
}

} // namespace

void appendElementField(Bytes& out, int areaLocalElement)
{
    // For example, element 126 gives e = 127 and the single byte 7F. Element 127 gives e = 128,
    // written as 00 00 01 because 128 - 127 = 1. The long form holds e - 127 up to 16383.
    const int e = areaLocalElement + 1;
    if (e <= 127) {
        out.push_back(uint8_t(e));
        return;
    }
    out.push_back(0x00);
    out.push_back(uint8_t(((e - 127) >> 7) & 0x7F));
    out.push_back(uint8_t((e - 127) & 0x7F));
}

std::optional<ElementField> readElementField(std::span<const uint8_t> bytes)
{
    if (bytes.empty()) {
        return std::nullopt;
    }
    // A nonzero first byte is the short form: its value minus one is the element. A zero byte
    // starts the long form, which needs two more bytes. 00 00 01 reads back as 1 + 127 = 128,
    // which is element 127 with length 3.
    if (bytes[0] != 0) {
        return ElementField{(bytes[0] & 0x7F) - 1, 1};
    }
    if (bytes.size() < 3) {
        return std::nullopt;
    }
    const int e = read14(bytes[1], bytes[2]) + 127;
    return ElementField{e - 1, 3};
}

void appendValue28(Bytes& out, int32_t value)
{
    // Works on the two's-complement bits, so negative values keep their low 28 bits. For example,
    // -1 becomes 7F 7F 7F 7F, and values outside the signed 28-bit range lose their top bits.
    const auto bits = static_cast<uint32_t>(value);
    out.push_back(uint8_t((bits >> 21) & 0x7F));
    out.push_back(uint8_t((bits >> 14) & 0x7F));
    out.push_back(uint8_t((bits >> 7) & 0x7F));
    out.push_back(uint8_t(bits & 0x7F));
}

int32_t decodeValue28(const uint8_t bytes[4])
{
    // Each byte is masked to 7 bits, so a stray high bit is ignored. 7F 7F 7F 7F gives 0x0FFFFFFF,
    // and its bit 27 turns it into -1 below.
    uint32_t bits = uint32_t(bytes[0] & 0x7F) << 21 | uint32_t(bytes[1] & 0x7F) << 14
        | uint32_t(bytes[2] & 0x7F) << 7 | uint32_t(bytes[3] & 0x7F);
    if (bits & (1u << 27)) {
        bits |= 0xF0000000u; // extend the sign from bit 27
    }
    return static_cast<int32_t>(bits);
}

uint8_t checksum(std::span<const uint8_t> data)
{
    unsigned sum = 0;
    for (uint8_t byte : data) {
        sum += byte;
    }
    // The result makes the low 7 bits of data sum plus checksum zero. For example, bytes 01 02 sum
    // to 3, (0 - 3) & 0x7F is 7D, and 3 + 0x7D = 0x80.
    return uint8_t((0u - sum) & 0x7F);
}

size_t pack7BitData(std::span<const uint8_t> source, std::span<uint8_t> destination)
{
    // Answers 0 rather than writing part of the data. An empty source also answers 0, since it
    // encodes to nothing.
    if (destination.size() < packed7BitLength(source.size())) {
        return 0;
    }
    size_t out = 0;
    for (size_t group = 0; group < source.size(); group += 7) {
        // Each group of up to seven bytes gets a leading byte. Its slot is kept here and filled
        // once the group's high bits are known: the first byte's high bit goes to bit 6 and the
        // seventh's to bit 0. For example, 80 01 encodes as 40 00 01, three bytes, as
        // packed7BitLength(2) = 3.
        const size_t lead = out++;
        uint8_t leading = 0;
        for (size_t i = 0; i < 7 && group + i < source.size(); ++i) {
            const uint8_t byte = source[group + i];
            if (byte & 0x80) {
                leading |= uint8_t(0x40 >> i);
            }
            destination[out++] = byte & 0x7F;
        }
        destination[lead] = leading;
    }
    return out;
}

Bytes pack7BitData(std::span<const uint8_t> source)
{
    // The vector is allocated at exactly the encoded length, and the resize keeps the length the
    // writer answers.
    Bytes out(packed7BitLength(source.size()));
    out.resize(pack7BitData(source, out));
    return out;
}

size_t unpack7BitData(std::span<const uint8_t> source, std::span<uint8_t> destination)
{
    size_t out = 0;
    size_t in = 0;
    // Each leading byte is followed by up to seven data bytes, and its bit 6 restores the first
    // byte's high bit. A last group may be shorter, and a leading byte at the very end decodes to
    // nothing. When the destination fills, the count so far is returned and the rest of the source
    // is ignored.
    while (in < source.size()) {
        const uint8_t leading = source[in++];
        for (int i = 0; i < 7 && in < source.size(); ++i) {
            if (out >= destination.size()) {
                return out;
            }
            const uint8_t high = (leading & (0x40 >> i)) ? 0x80 : 0x00;
            destination[out++] = uint8_t((source[in++] & 0x7F) | high);
        }
    }
    return out;
}

Bytes unpack7BitData(std::span<const uint8_t> source)
{
    // The decoded length never exceeds the encoded one, so source.size() bytes always suffice; the
    // resize trims to what was written.
    Bytes out(source.size());
    out.resize(unpack7BitData(source, out));
    return out;
}

Bytes parameterChange(int device, int area, int areaLocalElement, int param, int channel, int32_t value)
{
    // Adds the one 28-bit value before F7; the request below ends right after the channel byte.
    Bytes out = parameterMessage(kClassData, device, area, areaLocalElement, param, channel);
    appendValue28(out, value);
    out.push_back(kEnd);
    return out;
}

Bytes parameterRequest(int device, int area, int areaLocalElement, int param, int channel)
{
    Bytes out = parameterMessage(kClassRequest, device, area, areaLocalElement, param, channel);
    out.push_back(kEnd);
    return out;
}

Bytes heartbeat(int device)
{
    Bytes out = header(kClassData, device);
    // Seven bytes in all, the length isHeartbeat checks: the header, 06, the heartbeat function
    // and F7.
    out.insert(out.end(), {kAreaByteOther, kFunctionHeartbeat, kEnd});
    return out;
}

Bytes timeStreamRequest(int device, bool start)
{
    Bytes out = header(kClassRequest, device);
    // Switch byte 00 starts the stream and 7F stops it; readTimeStreamRequest reads it back the
    // same way.
    out.insert(out.end(), {kAreaByteOther, kFunctionTime, uint8_t(start ? 0x00 : 0x7F), kEnd});
    return out;
}

Bytes libraryBlockRequest(int device, uint8_t code)
{
    Bytes out = header(kClassRequest, device);
    out.insert(out.end(), {kAreaByteOther, kFunctionLibraryBlock, uint8_t(code & 0x7F), kEnd});
    return out;
}

Bytes libraryBlock(int device, uint8_t code, std::span<const uint8_t> table)
{
    Bytes out = header(kClassData, device);
    // The code is masked to 7 bits. The table follows in 8-to-7 coding, and readLibraryBlock
    // answers it still encoded, from byte 7 on.
    out.insert(out.end(), {kAreaByteOther, kFunctionLibraryBlock, uint8_t(code & 0x7F)});
    const Bytes packed = pack7BitData(table);
    out.insert(out.end(), packed.begin(), packed.end());
    out.push_back(kEnd);
    return out;
}

void append14(Bytes& out, int value)
{
    // Only the low 14 bits survive: 300 gives 02 2C, and 16384 gives 00 00.
    out.push_back(uint8_t((value >> 7) & 0x7F));
    out.push_back(uint8_t(value & 0x7F));
}

Bytes libraryOperation(int device, int functionCode, int subFunction, int wireEntry, std::span<const uint8_t> payload)
{
    Bytes out = header(kClassData, device);
    // Byte 4 is 7F here, not an area byte. Byte 5 is the function group (the code's high byte,
    // kept to 7 bits), byte 6 the sub-function, then the wire entry as a 14-bit pair. Payload
    // bytes are masked to 7 bits.
    out.push_back(0x7F);
    out.push_back(uint8_t((functionCode >> 8) & 0x7F));
    out.push_back(uint8_t(subFunction & 0x7F));
    append14(out, wireEntry);
    for (uint8_t byte : payload) {
        out.push_back(byte & 0x7F);
    }
    out.push_back(kEnd);
    return out;
}

Bytes pairRequest(int device, bool on, int channelA, int channelB)
{
    Bytes out = header(kClassData, device);
    // The header is followed by the fixed bytes 7F 11, then 01 for on or 00 for off, then both
    // channels as 14-bit pairs. For example, channel 130 is sent as 01 02.
    out.insert(out.end(), {0x7F, 0x11, uint8_t(on ? 1 : 0)});
    append14(out, channelA);
    append14(out, channelB);
    out.push_back(kEnd);
    return out;
}

bool isDataMessage(std::span<const uint8_t> message, int device)
{
    return startsWith(message, statusByte(kClassData, device), kModelGroup);
}

bool isHeartbeat(std::span<const uint8_t> message, int device)
{
    // Only the exact seven-byte form matches: framed as a data message of this device, followed by
    // 06 and the heartbeat function.
    return message.size() == kHeartbeatLength && isDataMessage(message, device) && message[4] == kAreaByteOther
        && message[5] == kFunctionHeartbeat;
}

bool isBulkDump(std::span<const uint8_t> message, int device)
{
    // Bulk dumps use class 00 and the bulk model group; only the frame is checked here, and
    // readBulkDump checks the rest.
    return startsWith(message, statusByte(kClassBulkDump, device), kBulkModelGroup);
}

Bytes parameterRun(int device, int area, int areaLocalElement, int param, int channel,
                   std::span<const int32_t> values)
{
    // Each value adds four bytes, so a run of n values is 4 * n bytes longer than a request. The
    // reservation adds those bytes and F7.
    Bytes out = parameterMessage(kClassData, device, area, areaLocalElement, param, channel);
    out.reserve(out.size() + 4 * values.size() + 1);
    for (int32_t value : values) {
        appendValue28(out, value);
    }
    out.push_back(kEnd);
    return out;
}

std::optional<ParameterMessage> readParameterMessage(std::span<const uint8_t> message, int device)
{
    constexpr size_t kBodyOffset = 4;
    uint8_t messageClass = 0;
    // The status byte carries the device, so a message of another device matches neither branch
    // and gives nothing.
    if (startsWith(message, statusByte(kClassData, device), kModelGroup)) {
        messageClass = kClassData;
    } else if (startsWith(message, statusByte(kClassRequest, device), kModelGroup)) {
        messageClass = kClassRequest;
    } else {
        return std::nullopt;
    }
    // The body starts at byte 4, and the class is set only when the body parses.
    std::optional<ParameterMessage> result = readParameterBody(message.subspan(kBodyOffset));
    if (result) {
        result->messageClass = messageClass;
    }
    return result;
}

std::optional<ParameterMessage> readParameterBody(std::span<const uint8_t> body)
{
    constexpr size_t kElementOffset = 2;
    // At least three bytes are needed: byte 4, the area byte and one more. The area byte may be 7F
    // or 06 whatever the area is; hasCanonicalAreaByte tells callers whether it fits.
    if (body.size() <= kElementOffset || body.back() != kEnd) {
        return std::nullopt;
    }
    ParameterMessage result;
    result.areaByte = body[0];
    result.area = body[1];
    if ((result.areaByte != kAreaByteScene && result.areaByte != kAreaByteOther) || result.area < 1
        || result.area > kLastParameterArea) {
        return std::nullopt;
    }
    // The element field, parameter and channel bytes all lie before the final F7.
    const std::span<const uint8_t> fields = body.subspan(kElementOffset, body.size() - kElementOffset - 1);
    const std::optional<ElementField> field = readElementField(fields);
    // The element field must leave room for the parameter and channel bytes. For example, a body
    // of 06 02 05 03 00, four value bytes and F7 reads as area 2, element 4, parameter 3, channel
    // 0 with one value.
    if (!field || field->areaLocalElement < 0 || fields.size() < size_t(field->length) + 2) {
        return std::nullopt;
    }
    result.areaLocalElement = field->areaLocalElement;
    result.param = fields[size_t(field->length)] & 0x7F;
    result.channel = fields[size_t(field->length) + 1] & 0x7F;
    result.valueBytes = fields.subspan(size_t(field->length) + 2);
    return result;
}

std::vector<RunValue> runValues(const ParameterMessage& message, int paramCount, int channelCount)
{
    std::vector<RunValue> values;
    // kRunAll means a run only when the count fits in 7 bits; on a larger element 7F is an
    // ordinary index. For example, with paramCount 200 a parameter byte of 7F is parameter 127
    // alone.
    const bool paramRun = message.param == kRunAll && paramCount <= 127;
    const bool channelRun = message.channel == kRunAll && channelCount <= 127;
    const size_t available = message.valueCount();
    if (paramRun && channelRun) {
        return values; // what the console would mean by it is not defined
    }
    if (paramRun) {
        if (message.channel >= channelCount) {
            return values;
        }
        // For example, with paramCount 10, channel 3 and six value groups, the values go to
        // parameters 0-5 of channel 3; with twelve groups only ten are read. max() keeps a
        // negative count from wrapping to a huge size_t.
        const size_t count = std::min(available, size_t(std::max(paramCount, 0)));
        for (size_t i = 0; i < count; ++i) {
            values.push_back({int(i), message.channel, message.value(i)});
        }
        return values;
    }
    if (channelRun) {
        if (message.param >= paramCount) {
            return values;
        }
        const size_t count = std::min(available, size_t(std::max(channelCount, 0)));
        for (size_t i = 0; i < count; ++i) {
            values.push_back({message.param, int(i), message.value(i)});
        }
        return values;
    }
    // A single address needs one whole value group and both indexes inside the element; any
    // further groups are ignored.
    if (available > 0 && message.param < paramCount && message.channel < channelCount) {
        values.push_back({message.param, message.channel, message.value(0)});
    }
    return values;
}

Bytes meterRequest(int device, int kind, int param, int firstChannel, int count)
{
    Bytes out = header(kClassRequest, device);
    // Byte 9 is always 00 and the count sits in byte 10, where readMeterRequest takes it. Each
    // field keeps 7 bits, so the first channel and the count stay below 128.
    out.insert(out.end(), {kAreaByteOther, kFunctionMeter, uint8_t(kind & 0x7F), uint8_t(param & 0x7F),
                           uint8_t(firstChannel & 0x7F), 0x00, uint8_t(count & 0x7F), kEnd});
    return out;
}

Bytes meterStopRequest(int device)
{
    Bytes out = header(kClassRequest, device);
    // The stop request has the same 12-byte shape, holding the stop kind and zeroes, so
    // readMeterRequest accepts it by its length.
    out.insert(out.end(), {kAreaByteOther, kFunctionMeter, kMeterStop, 0x00, 0x00, 0x00, 0x00, kEnd});
    return out;
}

Bytes meterData(int device, int kind, int param, int firstChannel, std::span<const uint16_t> samples)
{
    Bytes out = header(kClassData, device);
    // The reservation covers the four header bytes, five fixed bytes, two bytes per sample and F7.
    out.reserve(10 + 2 * samples.size());
    out.insert(out.end(), {kAreaByteOther, kFunctionMeter, uint8_t(kind & 0x7F), uint8_t(param & 0x7F),
                           uint8_t(firstChannel & 0x7F)});
    for (uint16_t sample : samples) {
        // High seven bits first: 300 becomes 02 2C. Bits above bit 13 are dropped.
        out.push_back(uint8_t((sample >> 7) & 0x7F));
        out.push_back(uint8_t(sample & 0x7F));
    }
    out.push_back(kEnd);
    return out;
}

std::optional<MeterRequest> readMeterRequest(std::span<const uint8_t> message, int device)
{
    constexpr size_t kLength = 12;
    // isWellFormed is required as well, so any byte with the high bit set between F0 and F7
    // rejects the request.
    if (message.size() != kLength || !startsWith(message, statusByte(kClassRequest, device), kModelGroup)
        || message[4] != kAreaByteOther || message[5] != kFunctionMeter || !isWellFormed(message)) {
        return std::nullopt;
    }
    MeterRequest request;
    if (message[6] == kMeterStop) {
        request.stop = true;
        return request;
    }
    request.kind = message[6];
    request.param = message[7];
    request.firstChannel = message[8];
    // Byte 9 is skipped; only byte 10 holds the count.
    request.count = message[10];
    return request;
}

Bytes timeData(int device, std::span<const uint8_t, kTimeDataLength> time)
{
    Bytes out = header(kClassData, device);
    out.insert(out.end(), {kAreaByteOther, kFunctionTime});
    // Each time byte is masked to 7 bits, and the span's fixed extent guarantees exactly five of
    // them.
    for (uint8_t byte : time) {
        out.push_back(byte & 0x7F);
    }
    out.push_back(kEnd);
    return out;
}

std::optional<bool> readTimeStreamRequest(std::span<const uint8_t> message, int device)
{
    // Exactly eight bytes: the header, 06, the time function, the switch byte and F7.
    if (message.size() != 8 || !startsWith(message, statusByte(kClassRequest, device), kModelGroup)
        || message[4] != kAreaByteOther || message[5] != kFunctionTime) {
        return std::nullopt;
    }
    if (message[6] == 0x00) {
        return true;
    }
    if (message[6] == 0x7F) {
        return false;
    }
    return std::nullopt;
}

std::optional<uint8_t> readLibraryBlockRequest(std::span<const uint8_t> message, int device)
{
    if (message.size() != 8 || !startsWith(message, statusByte(kClassRequest, device), kModelGroup)
        || message[4] != kAreaByteOther || message[5] != kFunctionLibraryBlock || message[6] > 0x7F) {
        return std::nullopt;
    }
    return message[6];
}

std::optional<LibraryBlock> readLibraryBlock(std::span<const uint8_t> message, int device)
{
    constexpr size_t kDataOffset = 7;
    // At least eight bytes are needed, so a message with nothing after the code gives an empty
    // packed span.
    if (message.size() < kDataOffset + 1 || !isDataMessage(message, device) || message[4] != kAreaByteOther
        || message[5] != kFunctionLibraryBlock || message[6] > 0x7F) {
        return std::nullopt;
    }
    return LibraryBlock{message[6], message.subspan(kDataOffset, message.size() - kDataOffset - 1)};
}

std::optional<uint8_t> librarySubFunction(int functionCode, int libraryKind)
{
    // The sub-function is the function's low byte (00, 20, 40 or 60) plus the console code. Codes
    // stay below 0x20, so readLibraryOperation can split them again with the masks E0 and 1F. For
    // example, store on a library with console code c gives 0x20 + c. A kind with no code gives
    // nothing.
    const int code = consoleLibraryCode(libraryKind);
    if (code < 0) {
        return std::nullopt;
    }
    switch (functionCode) {
    case kFunctionRecall:
    case kFunctionStore:
    case kFunctionTitle:
    case kFunctionClear:
        return uint8_t((functionCode & 0xFF) + code);
    case kFunctionProtect:
    case kFunctionMove:
        if (libraryKind == 0 || libraryKind == kAutomixLibraryKind) {
            return uint8_t((functionCode & 0xFF) + code);
        }
        return std::nullopt;
    case kFunctionPatchLink:
        if (libraryKind == 0) {
            return uint8_t(functionCode & 0xFF);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

size_t libraryOperationPayloadLength(int functionCode)
{
    switch (functionCode) {
    case kFunctionRecall:
    case kFunctionStore:
    case kFunctionProtect:
    case kFunctionMove: return 2;
    case kFunctionTitle: return kTitleLength;
    case kFunctionPatchLink: return 4;
    default: return 0;
    }
}

std::optional<LibraryOperation> readLibraryOperation(std::span<const uint8_t> body)
{
    // 7F, group, sub-function, number (2 bytes), payload, F7
    constexpr size_t kPayloadOffset = 5;
    // Needs the five bytes before the payload plus F7. body[0] is not examined.
    if (body.size() < kPayloadOffset + 1 || body.back() != kEnd) {
        return std::nullopt;
    }
    const uint8_t subFunction = body[2];
    LibraryOperation operation;
    // The group byte becomes the high byte and the sub-function's top three bits the low byte; the
    // library comes from its low five bits. Rebuilding the sub-function through librarySubFunction
    // and comparing rejects unknown groups and low bytes. It also rejects functions the library
    // lacks, such as a patch link on any kind but 0.
    operation.functionCode = body[1] << 8 | (subFunction & 0xE0);
    operation.libraryKind = libraryKindOfConsoleCode(subFunction & 0x1F);
    const std::optional<uint8_t> expected = librarySubFunction(operation.functionCode, operation.libraryKind);
    if (operation.libraryKind < 0 || !expected || *expected != subFunction) {
        return std::nullopt;
    }
    // The number stays as it was on the wire; libraryNumberFromConsole turns it into an entry. The
    // payload may be longer than the function needs.
    operation.number = read14(body[3], body[4]);
    operation.payload = body.subspan(kPayloadOffset, body.size() - kPayloadOffset - 1);
    if (operation.payload.size() < libraryOperationPayloadLength(operation.functionCode)) {
        return std::nullopt;
    }
    return operation;
}

std::optional<BulkDump> readBulkDump(std::span<const uint8_t> message, int device, BulkDumpError* error)
{
    // Records the reason only when the caller passed somewhere to put it.
    const auto fail = [error](BulkDumpError reason) -> std::optional<BulkDump> {
        if (error != nullptr) {
            *error = reason;
        }
        return std::nullopt;
    };
    // On success *error is left at kNone.
    if (error != nullptr) {
        *error = BulkDumpError::kNone;
    }
    constexpr size_t kLetterOffset = kBulkBodyOffset + kBulkIdentifierLength; // 14
    // Checks on the whole message come first and report kMalformed. Only a well-framed dump of
    // another device gets kOtherDevice, so the two cases can be told apart.
    if (message.size() < kLetterOffset + 1 || !isWellFormed(message) || message[1] != kManufacturer
        || message[3] != kBulkModelGroup || (message[2] & 0xF0) != kClassBulkDump) {
        return fail(BulkDumpError::kMalformed);
    }
    if (message[2] != statusByte(kClassBulkDump, device)) {
        return fail(BulkDumpError::kOtherDevice);
    }
    // The byte count runs from byte 6 through the data, leaving out the checksum and F7. For
    // example, an 'm' dump without data has count 13 and is 6 + 13 + 2 = 21 bytes long. Since
    // count is at least the header length, the block fields read below lie inside the message.
    const size_t count = size_t(read14(message[kBulkCountOffset], message[kBulkCountOffset + 1]));
    const uint8_t letter = message[kLetterOffset];
    const size_t header = bulkCountedHeaderLength(letter);
    // F0 43 0n 7E, two count bytes, the counted bytes, the checksum and F7: nothing more, nothing less.
    if (count < header || message.size() != kBulkBodyOffset + count + 2) {
        return fail(BulkDumpError::kMalformed);
    }
    // The checksum covers the same counted bytes and sits right after them.
    if (checksum(message.subspan(kBulkBodyOffset, count)) != message[kBulkBodyOffset + count]) {
        return fail(BulkDumpError::kBadChecksum);
    }
    BulkDump dump;
    dump.letter = letter;
    dump.identifier = message.subspan(kBulkBodyOffset, kBulkIdentifierLength);
    dump.number = read14(message[kLetterOffset + 1], message[kLetterOffset + 2]);
    const size_t fields = kLetterOffset + 3; // 17
    // Letters 'a' and 'N' carry the block index, then the last index, as 14-bit pairs. Other
    // letters carry one byte each, with the last index first. The four extra header bytes of 'N'
    // are skipped together with the header length.
    if (letter == 'a' || letter == 'N') {
        dump.blockIndex = read14(message[fields], message[fields + 1]);
        dump.lastBlockIndex = read14(message[fields + 2], message[fields + 3]);
    } else {
        dump.lastBlockIndex = message[fields];
        dump.blockIndex = message[fields + 1];
    }
    // packed leaves out the counted header, so it starts at byte 6 + header and stops before the
    // checksum.
    const size_t dataOffset = kBulkBodyOffset + header;
    dump.packed = message.subspan(dataOffset, count - header);
    return dump;
}

Bytes bulkDump(int device, uint8_t letter, int consoleNumber, int blockIndex, int lastBlockIndex,
               std::span<const uint8_t> data, const char* identifier)
{
    // A given identifier must hold at least kBulkIdentifierLength characters; only that many are
    // sent, each masked to 7 bits.
    const char* name = identifier != nullptr ? identifier : kBulkIdentifier;
    // Bytes 4 and 5 hold the byte count, which is filled in once the encoded data length is known.
    Bytes out = {kStart, kManufacturer, statusByte(kClassBulkDump, device), kBulkModelGroup, 0x00, 0x00};
    for (size_t i = 0; i < kBulkIdentifierLength; ++i) {
        out.push_back(uint8_t(name[i] & 0x7F));
    }
    out.push_back(letter & 0x7F);
    append14(out, consoleNumber);
    if (letter == 'a' || letter == 'N') {
        append14(out, blockIndex);
        append14(out, lastBlockIndex);
        // The four zero bytes of 'N' are part of the 19 that bulkCountedHeaderLength reports.
        if (letter == 'N') {
            out.insert(out.end(), 4, 0x00);
        }
    } else {
        out.push_back(uint8_t(lastBlockIndex & 0x7F));
        out.push_back(uint8_t(blockIndex & 0x7F));
    }
    const Bytes packed = pack7BitData(data);
    out.insert(out.end(), packed.begin(), packed.end());
    // count runs from byte 6 to the end of the encoded data, as readBulkDump expects. The checksum
    // is taken over exactly those bytes before F7 is appended.
    const size_t count = out.size() - kBulkBodyOffset;
    out[kBulkCountOffset] = uint8_t((count >> 7) & 0x7F);
    out[kBulkCountOffset + 1] = uint8_t(count & 0x7F);
    out.push_back(checksum(std::span<const uint8_t>(out).subspan(kBulkBodyOffset, count)));
    out.push_back(kEnd);
    return out;
}

int bulkNumberFromConsole(int letter, int consoleNumber)
{
    // For example, a library letter with console number 5 gives 6. Numbers of 256 or more, and
    // letters outside the table, pass through unchanged.
    return consoleNumber < 256 && isBulkItemLetter(letter) ? consoleNumber + 1 : consoleNumber;
}

bool isWellFormed(std::span<const uint8_t> message)
{
    // At least F0 and F7 are needed. Only the bytes between them are tested for the high bit, so
    // F0 F7 alone passes.
    if (message.size() < 2 || message.front() != kStart || message.back() != kEnd) {
        return false;
    }
    for (size_t i = 1; i + 1 < message.size(); ++i) {
        if (message[i] & 0x80) {
            return false;
        }
    }
    return true;
}

int libraryLetter(int libraryKind)
{
    // A kind outside 0-11 falls back to the first letter of the table, the one of kind 0.
    if (libraryKind < 0 || libraryKind > kLastLibraryKind) {
        return 'm';
    }
    return kLetterOfKind[size_t(libraryKind)];
}

bool isBulkItemLetter(int letter)
{
    // Searches the twelve letters one by one.
    for (char candidate : kLetterOfKind) {
        if (candidate == letter) {
            return true;
        }
    }
    return false;
}

int libraryTargetCode(int libraryKind, int channelKind, int index)
{
    // For example, channel kind 2 and index 5 give 128 * 2 + 5 = 261. A channel kind outside 0-4
    // leaves the index as it is.
    if (isChannelLibrary(libraryKind)) {
        return isChannelKind(channelKind) ? 128 * channelKind + index : index;
    }
    if (isUnitLibrary(libraryKind)) {
        return index;
    }
    return kSharedTargetCode;
}

bool splitLibraryTargetCode(int libraryKind, int code, int& channelKind, int& index)
{
    if (libraryKind < 0 || libraryKind > kLastLibraryKind) {
        return false;
    }
    // Reverses libraryTargetCode for channel libraries: 261 splits into channel kind 2 and index
    // 5. For shared libraries the code is ignored and the index becomes kSharedTargetCode. Answers
    // false only for kinds outside 0-11, and then leaves the outputs untouched.
    if (isChannelLibrary(libraryKind)) {
        channelKind = code >> 7;
        index = code & 0x7F;
    } else if (isUnitLibrary(libraryKind)) {
        channelKind = 0;
        index = code;
    } else {
        channelKind = 0;
        index = kSharedTargetCode;
    }
    return true;
}

int libraryNumberToConsole(int libraryKind, int entry)
{
    // For example, kind 0 sends entry 5 as 4, while a kind kept by keepsEntryNumbers sends it as
    // 5. Entry 0 of any non-automix kind goes out as kUndoEntryOnWire.
    if (libraryKind == kAutomixLibraryKind) {
        return entry; // automix slots travel unchanged, slot 0 included
    }
    if (entry == kUndoEntry) {
        return kUndoEntryOnWire;
    }
    return keepsEntryNumbers(libraryKind) ? entry : entry - 1;
}

int libraryNumberFromConsole(int libraryKind, int number)
{
    if (libraryKind == kAutomixLibraryKind) {
        return number;
    }
    // The undo number is tested before the offset is applied, so it always maps back to entry 0.
    if (number == kUndoEntryOnWire) {
        return kUndoEntry;
    }
    return keepsEntryNumbers(libraryKind) ? number : number + 1;
}

int currentDataEntryNumber(int libraryKind, int channelKind, int index, bool flag)
{
    // The automix store has one current-data number, whatever the target or the flag.
    if (libraryKind == kAutomixLibraryKind) {
        return kCurrentDataBase;
    }
    // Other kinds add their target code as libraryTargetCode folds it; shared libraries add
    // nothing. For example, kind 1, channel kind 1, index 3 with the flag gives 256 + 131 + 8192 =
    // 8579.
    int number = kCurrentDataBase;
    if (isChannelLibrary(libraryKind)) {
        number += isChannelKind(channelKind) ? 128 * channelKind + index : index;
    } else if (isUnitLibrary(libraryKind)) {
        number += index;
    }
    return flag ? number + kCurrentDataFlag : number;
}

int consoleLibraryCode(int libraryKind)
{
    // Each kind from 0 to 11 appears once in the table, so this search and
    // libraryKindOfConsoleCode undo each other; any other kind gives -1.
    for (size_t code = 0; code < kKindOfConsoleCode.size(); ++code) {
        if (kKindOfConsoleCode[code] == libraryKind) {
            return static_cast<int>(code);
        }
    }
    return -1;
}

int libraryKindOfConsoleCode(int code)
{
    // Codes outside 0-11 give -1, which makes readLibraryOperation reject the message.
    if (code < 0 || code >= static_cast<int>(kKindOfConsoleCode.size())) {
        return -1;
    }
    return kKindOfConsoleCode[size_t(code)];
}

} // namespace Sysex
