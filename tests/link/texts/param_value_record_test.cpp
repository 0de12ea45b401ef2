/*
 * Tests ParamValueRecord end to end: its twelve-byte serialised form on a QDataStream, reading
 * records back one at a time, parsing a whole snapshot, building records from a ParamAddress
 * binding, and the rule that decides whether a stored record may be restored into a given control.
 * The two helpers let expectations be written as literal bytes and literal records. A read is
 * expected to fail without touching the record when fewer than twelve bytes remain. Snapshot
 * parsing is expected to refuse any byte count that would leave a partial record.
 */
#include "link/texts/param_value_record.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

namespace {

// Narrows each int to one char, so a literal such as 0xF6 becomes the single byte 0xF6 and
// expected output can be written in hex.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

// Arguments run element, parameter, area, channel, value; the casts narrow element to 16 bits and
// parameter and area to 8, the widths the record fields take.
ParamValueRecord record(int element, int parameter, int area, int channel, int value)
{
    ParamValueRecord r;
    r.element = static_cast<int16_t>(element);
    r.parameter = static_cast<uint8_t>(parameter);
    r.area = static_cast<uint8_t>(area);
    r.channel = channel;
    r.value = value;
    return r;
}

// ---- The serialised form ---------------------------------------------------------------------------

TEST(ParamValueRecordTest, SerialisesToTheDocumentedTwelveBytes)
{
    QByteArray written;
    QDataStream stream(&written, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_3_3);
    record(29, 5, 1, 3, -10).write(&stream);
    // The expected layout is big-endian: channel 3 as 00 00 00 03, area 1, element 29 as 00 1D,
    // parameter 5, then -10 as FF FF FF F6, twelve bytes in all.
    EXPECT_EQ(written, bytes({0x00, 0x00, 0x00, 0x03, 0x01, 0x00, 0x1D, 0x05, 0xFF, 0xFF, 0xFF, 0xF6}));
}

TEST(ParamValueRecordTest, FormDoesNotDependOnTheStreamsByteOrder)
{
    QByteArray written;
    QDataStream stream(&written, QIODevice::WriteOnly);
    // Although this stream is set to little-endian, the expected bytes are the same as above, so
    // write must keep its big-endian layout whatever byte order the stream carries.
    stream.setByteOrder(QDataStream::LittleEndian);
    record(29, 5, 1, 3, -10).write(&stream);
    EXPECT_EQ(written, bytes({0x00, 0x00, 0x00, 0x03, 0x01, 0x00, 0x1D, 0x05, 0xFF, 0xFF, 0xFF, 0xF6}));
}

TEST(ParamValueRecordTest, ReadsWhatWasWrittenAcrossTheWholeRange)
{
    // The cases reach the edges of each field: element -1 and 0x7FFF for the 16-bit range,
    // parameter 255, and channel and value at INT_MAX and INT_MIN.
    const std::vector<ParamValueRecord> records = {
        record(29, 5, 1, 3, -10),
        record(158, 11, 4, 0, 1),
        record(0, 0, 5, 0, 0),                  // the window-request element
        record(-1, 139, 2, -7, 0x7FFFFFFF),     // parameters above 127 travel as their low byte
        record(0x7FFF, 255, 3, 0x7FFFFFFF, -0x7FFFFFFF - 1),
    };
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        for (const ParamValueRecord& r : records) {
            r.write(&out);
        }
    }
    // Five records must give exactly 60 bytes, twelve each, whatever their values.
    ASSERT_EQ(data.size(), 12 * static_cast<int>(records.size()));
    QDataStream in(data);
    for (const ParamValueRecord& expected : records) {
        ParamValueRecord read;
        ASSERT_TRUE(read.read(&in));
        EXPECT_EQ(read, expected);
    }
    // Once every record is consumed, one more read must fail and leave the preset values in place,
    // so a caller can loop on read's result.
    ParamValueRecord past = record(1, 2, 3, 4, 5);
    EXPECT_FALSE(past.read(&in));
    EXPECT_EQ(past, record(1, 2, 3, 4, 5));
}

TEST(ParamValueRecordTest, ShortReadLeavesTheRecordUnchanged)
{
    // Eleven bytes, one short of a record: the read must fail, keep every field and leave the
    // stream in a non-Ok status.
    const QByteArray eleven = bytes({0, 0, 0, 3, 1, 0, 0x1D, 5, 0xFF, 0xFF, 0xFF});
    QDataStream in(eleven);
    ParamValueRecord r = record(7, 7, 2, 7, 7);
    EXPECT_FALSE(r.read(&in));
    EXPECT_EQ(r, record(7, 7, 2, 7, 7));
    EXPECT_NE(in.status(), QDataStream::Ok);
    // A null stream pointer is reported as a failed read as well.
    EXPECT_FALSE(r.read(nullptr));
}

TEST(ParamValueRecordTest, SnapshotParsesOnlyWholeRecords)
{
    QByteArray two;
    {
        QDataStream out(&two, QIODevice::WriteOnly);
        record(29, 5, 1, 3, -10).write(&out);
        record(86, 10, 1, 4, 22).write(&out);
    }
    const auto parsed = ParamValueRecord::parseSnapshot(two);
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[1], record(86, 10, 1, 4, 22));

    // An empty array parses to a present but empty list, while 23 bytes (two records less one
    // byte) or a single byte give no value at all, not even the whole records before the remnant.
    EXPECT_TRUE(ParamValueRecord::parseSnapshot(QByteArray()).has_value());
    EXPECT_FALSE(ParamValueRecord::parseSnapshot(two.left(23)).has_value());
    EXPECT_FALSE(ParamValueRecord::parseSnapshot(two.left(1)).has_value());
}

// ---- Building records ---------------------------------------------------------------------------------

TEST(ParamValueRecordTest, FromProxyTakesTheBindingsAddressAndWrites)
{
    // Judging by the record built below, the braces give element 29, parameter 7, channel 12 and
    // area 1.
    const ParamAddress binding{29, 7, 12, 1};
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);

    ParamValueRecord own;
    // The last argument -1 keeps the binding's own parameter 7, and the record is also written to
    // the given stream.
    own.fromProxy(binding, -40, &out, -1);
    EXPECT_EQ(own, record(29, 7, 1, 12, -40));

    ParamValueRecord overridden;
    // Here the override 0 replaces parameter 7, and with a null stream nothing is written.
    overridden.fromProxy(binding, 3, nullptr, 0);
    EXPECT_EQ(overridden.parameter, 0) << "an override of 0 counts";
    EXPECT_EQ(data.size(), 12) << "only the record given a stream was written";

    ParamValueRecord copy;
    // copyFrom takes every field of own and writes it, so the stream's second twelve bytes repeat
    // the first.
    copy.copyFrom(own, &out);
    EXPECT_EQ(copy, own);
    EXPECT_EQ(data.mid(12), data.left(12));
}

// ---- Restore matching -------------------------------------------------------------------------------------

TEST(ParamValueRecordTest, MatchesTheSameParameterOrARelatedSendOrBand)
{
    struct Case {
        int recordElement;
        int recordParameter;
        int controlElement;
        int controlParameter;
        bool matches;
    };
    // Matching needs the same element and normally the same parameter, and in these cases two
    // elements widen that. For element 86 the parameters 4 to 34 go into one another, while 3 and
    // 35 match only themselves. For element 34 the parameters 2 to 35 go into one another, while 1
    // and 36 do not. Element 35 shows the widening is tied to element 34.
    const std::vector<Case> cases = {
        {29, 7, 29, 7, true},    // same element and parameter
        {29, 7, 29, 8, false},   // another parameter
        {29, 7, 30, 7, false},   // another element
        {86, 10, 86, 3 + 1, true},   // kGEQ: band gain into band gain
        {86, 10, 86, 34, true},
        {86, 10, 86, 35, false},     // kGEQ parameter 35 is not a band gain
        {86, 35, 86, 10, false},     // nor does its value go into one
        {86, 35, 86, 35, true},
        {86, 3, 86, 4, false},
        {34, 2, 34, 35, true},       // kInputAUX: any send into any send
        {34, 35, 34, 2, true},
        {34, 1, 34, 2, false},
        {34, 2, 34, 36, false},
        {35, 2, 35, 3, false},       // the rule belongs to kInputAUX alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record(c.recordElement, c.recordParameter, 1, 0, 0).matches(c.controlElement, c.controlParameter), c.matches)
            << c.recordElement << "/" << c.recordParameter << " into " << c.controlElement << "/" << c.controlParameter;
    }
    // Channel 9 is never set against the control, and parameter 10 still goes into 4 under the
    // band rule.
    EXPECT_TRUE(record(86, 10, 1, 9, 0).matches(86, 4)) << "the channel is not compared";
}

} // namespace
