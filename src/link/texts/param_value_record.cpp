/*
 * Holds one parameter value as channel, area, element, parameter and value, and moves it to and
 * from a fixed big-endian byte layout. toBytes and fromBytes define that layout, and read, write
 * and parseSnapshot are built on them. fromProxy and copyFrom fill the record and also write it
 * out when a stream is given. matches decides whether a record applies to a control's element and
 * parameter, with AUX sends and GEQ gains accepting one another's records.
 */
#include "link/texts/param_value_record.h"

#include <QDataStream>

#include <algorithm>

namespace {

// Area-local elements (area 1) whose related parameters take each other's records.
constexpr int kInputAUX = 34;
constexpr int kFirstAUXSend = 2;
constexpr int kLastAUXSend = 35;
constexpr int kGEQ = 86;
constexpr int kFirstGEQGain = 4;
constexpr int kLastGEQGain = 34;

bool within(int value, int first, int last) { return value >= first && value <= last; }

// The most significant byte comes first, so 0x01020304 is written as 01 02 03 04.
void put32(uint8_t* out, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    out[0] = static_cast<uint8_t>(bits >> 24);
    out[1] = static_cast<uint8_t>(bits >> 16);
    out[2] = static_cast<uint8_t>(bits >> 8);
    out[3] = static_cast<uint8_t>(bits);
}

int32_t get32(const uint8_t* in)
{
    // The bytes are assembled as unsigned and then cast, so a set top bit gives a negative channel
    // or value.
    return static_cast<int32_t>(uint32_t{in[0]} << 24 | uint32_t{in[1]} << 16 | uint32_t{in[2]} << 8 | uint32_t{in[3]});
}

} // namespace

void ParamValueRecord::fromProxy(const ParamAddress& binding, int newValue, QDataStream* stream, int parameterOverride)
{
    element = static_cast<int16_t>(binding.element);
    area = static_cast<uint8_t>(binding.area);
    channel = binding.channel;
    // A negative override means the binding's parameter is used. Either value is cut to 8 bits, so
    // 256 would be stored as 0.
    parameter = static_cast<uint8_t>(parameterOverride >= 0 ? parameterOverride : binding.parameter);
    value = newValue;
    if (stream != nullptr) {
        write(stream);
    }
}

void ParamValueRecord::copyFrom(const ParamValueRecord& other, QDataStream* stream)
{
    *this = other;
    if (stream != nullptr) {
        write(stream);
    }
}

bool ParamValueRecord::read(QDataStream* stream)
{
    if (stream == nullptr) {
        return false;
    }
    std::array<uint8_t, kSize> bytes{};
    // On a short read the stream is marked ReadPastEnd and the record keeps its earlier contents.
    if (stream->readRawData(reinterpret_cast<char*>(bytes.data()), kSize) != kSize) {
        stream->setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    *this = fromBytes(bytes);
    return true;
}

void ParamValueRecord::write(QDataStream* stream) const
{
    if (stream == nullptr) {
        return;
    }
    const std::array<uint8_t, kSize> bytes = toBytes();
    stream->writeRawData(reinterpret_cast<const char*>(bytes.data()), kSize);
}

bool ParamValueRecord::matches(int controlElement, int controlParameter) const
{
    if (controlElement != element) {
        return false;
    }
    if (controlParameter == parameter) {
        return true;
    }
    // Any two parameters from 2 to 35 of this element match each other. For example, a record for
    // parameter 5 applies to a control on parameter 20.
    if (element == kInputAUX) {
        return within(parameter, kFirstAUXSend, kLastAUXSend) && within(controlParameter, kFirstAUXSend, kLastAUXSend);
    }
    if (element == kGEQ) {
        return within(parameter, kFirstGEQGain, kLastGEQGain) && within(controlParameter, kFirstGEQGain, kLastGEQGain);
    }
    return false;
}

std::array<uint8_t, ParamValueRecord::kSize> ParamValueRecord::toBytes() const
{
    std::array<uint8_t, kSize> bytes{};
    put32(&bytes[0], channel);
    bytes[4] = area;
    // The element is written high byte first through uint16_t. So -1 becomes FF FF, and fromBytes
    // reads it back as -1.
    bytes[5] = static_cast<uint8_t>(static_cast<uint16_t>(element) >> 8);
    bytes[6] = static_cast<uint8_t>(static_cast<uint16_t>(element));
    bytes[7] = parameter;
    put32(&bytes[8], value);
    return bytes;
}

ParamValueRecord ParamValueRecord::fromBytes(const std::array<uint8_t, kSize>& bytes)
{
    ParamValueRecord record;
    record.channel = get32(&bytes[0]);
    record.area = bytes[4];
    record.element = static_cast<int16_t>(static_cast<uint16_t>(bytes[5] << 8 | bytes[6]));
    record.parameter = bytes[7];
    record.value = get32(&bytes[8]);
    return record;
}

std::optional<std::vector<ParamValueRecord>> ParamValueRecord::parseSnapshot(const QByteArray& bytes)
{
    // A size that is not a whole number of records refuses the whole snapshot. An empty array
    // gives an empty vector.
    if (bytes.size() % kSize != 0) {
        return std::nullopt;
    }
    std::vector<ParamValueRecord> records;
    records.reserve(static_cast<size_t>(bytes.size() / kSize));
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (qsizetype offset = 0; offset < bytes.size(); offset += kSize) {
        std::array<uint8_t, kSize> one{};
        // Each record is copied out because fromBytes takes a fixed-size array, not a pointer into
        // the buffer.
        std::copy_n(data + offset, kSize, one.begin());
        records.push_back(fromBytes(one));
    }
    return records;
}
