#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QDataStream;

// The address of a bound control as records take it.
struct ParamAddress {
    int element = 0;   // area-local element
    int parameter = 0;
    int channel = 0;
    int area = 0;      // 1-5
};

// One parameter value as undo snapshots and the store and restore streams of bound controls carry
// it. Serialised as 12 bytes, big-endian, no header:
//   0  channel    signed 32-bit
//   4  area       signed 8-bit (1-5: the memory's four areas and the window-request element)
//   5  element    signed 16-bit, area-local
//   7  parameter  signed 8-bit (parameters above 127 travel as their low byte)
//   8  value      signed 32-bit
// A snapshot is a run of records and ends where its buffer ends.
//
// The bytes are written and read raw, so the record's form does not depend on the byte order or
// version a stream was given.
class ParamValueRecord {
public:
    static constexpr int kSize = 12;

    int16_t element = 0;
    uint8_t parameter = 0;
    uint8_t area = 0;
    int32_t channel = 0;
    int32_t value = 0;

    // Element, area and channel from the binding; the parameter is parameterOverride when that is
    // 0 or more, else the binding's. Written to the stream when one is given.
    void fromProxy(const ParamAddress& binding, int value, QDataStream* stream, int parameterOverride);
    // Copies every field; written to the stream when one is given.
    void copyFrom(const ParamValueRecord& other, QDataStream* stream);
    // Reads one whole record. False, with the record unchanged, without a stream or when fewer than
    // 12 bytes remain (the stream's status then says it read past the end).
    bool read(QDataStream* stream);
    void write(QDataStream* stream) const;

    // Whether a control bound to (area-local element, parameter) takes this record on a restore.
    // Area and channel are not compared, so a value moves between channels. The parameter must be
    // the same, except that any send of kInputAUX (parameters 2-35) takes any other send and any
    // band gain of kGEQ (parameters 4-34) any other band gain.
    bool matches(int element, int parameter) const;

    std::array<uint8_t, kSize> toBytes() const;
    static ParamValueRecord fromBytes(const std::array<uint8_t, kSize>& bytes);

    // The records of a snapshot; nothing when its size is not a whole number of records.
    static std::optional<std::vector<ParamValueRecord>> parseSnapshot(const QByteArray& bytes);

    friend bool operator==(const ParamValueRecord&, const ParamValueRecord&) = default;
};
