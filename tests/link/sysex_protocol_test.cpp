/*
 * Golden-byte and round-trip tests for the Sysex helpers that build and read the console's
 * system-exclusive messages. Builders such as parameterChange, pairRequest and meterData are
 * checked against exact byte lists. Each reader is fed its own builder's output and near misses
 * that it must refuse. The low-level codecs (element field, signed 28-bit value, checksum, 7-bit
 * packing) and the library entry numbering are tested on their own, and no state is shared between
 * tests.
 */
#include "link/sysex_protocol.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <random>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Sysex::Bytes;

// Byte 2 is the class plus the device (0x10 data, 0x30 request), and the area byte is 7F for area
// 1 but 06 for areas 2 and 4. Element 27 goes out as 27 + 1 = 0x1C, and 823 = 6 * 128 + 55 gives
// 00 00 06 37. In the third message element 200 becomes 00 followed by 200 - 126 = 74 (0x4A), and
// channel 130 keeps only its low seven bits, 0x02.
TEST(SysexMessages, ParameterChangeAndRequestGoldenBytes)
{
    // kInputFader (scene area, element 27), parameter 0, channel 5, value 823, device 0
    EXPECT_THAT(Sysex::parameterChange(0, 1, 27, 0, 5, 823),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7));
    // kBackupCurrentFs (backup area, element 35)
    EXPECT_THAT(Sysex::parameterRequest(0, 4, 35, 0, 0),
                ElementsAre(0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04, 0x24, 0x00, 0x00, 0xF7));
    // device 3, area 2, an element beyond 126 takes the three-byte field
    EXPECT_THAT(Sysex::parameterChange(3, 2, 200, 1, 130, -1),
                ElementsAre(0xF0, 0x43, 0x13, 0x3E, 0x06, 0x02, 0x00, 0x00, 0x4A, 0x01, 0x02, 0x7F, 0x7F, 0x7F, 0x7F, 0xF7));
}

TEST(SysexMessages, FixedMessages)
{
    // A heartbeat carries 7F where other messages carry their command byte, and it has no payload.
    EXPECT_THAT(Sysex::heartbeat(0), ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7));
    // The stream switch is inverted: on sends 00 and off sends 7F. Request class 0x30 plus device
    // 1 gives 0x31.
    EXPECT_THAT(Sysex::timeStreamRequest(1, true), ElementsAre(0xF0, 0x43, 0x31, 0x3E, 0x06, 0x22, 0x00, 0xF7));
    EXPECT_THAT(Sysex::timeStreamRequest(1, false), ElementsAre(0xF0, 0x43, 0x31, 0x3E, 0x06, 0x22, 0x7F, 0xF7));
    EXPECT_THAT(Sysex::libraryBlockRequest(0, 0x0B), ElementsAre(0xF0, 0x43, 0x30, 0x3E, 0x06, 0x13, 0x0B, 0xF7));
    // pair request: on, input channels 3 and 2 (offset 0), then AUX channels 1 and 0 (offset 256)
    EXPECT_THAT(Sysex::pairRequest(0, true, 3, 2),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x11, 0x01, 0x00, 0x03, 0x00, 0x02, 0xF7));
    // Channel numbers travel as two 7-bit bytes, high byte first: 257 = 2 * 128 + 1 gives 02 01,
    // and 256 gives 02 00.
    EXPECT_THAT(Sysex::pairRequest(0, false, 257, 256),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x11, 0x00, 0x02, 0x01, 0x02, 0x00, 0xF7));
    // recall of EQ library (console code 1) entry 5 into bus 7 (target 134)
    const Bytes target = {0x01, 0x06};
    // The entry and the target follow the command bytes as 7-bit pairs: entry 5 gives 00 05, and
    // target 134 = 1 * 128 + 6 gives 01 06. Below, the undo entry's 8192 = 64 * 128 becomes 40 00.
    EXPECT_THAT(Sysex::libraryOperation(0, 0x1000, 0x00 + 1, 5, target),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x01, 0x00, 0x05, 0x01, 0x06, 0xF7));
    // clear of scene entry 0 (the undo entry, 8192 on the wire)
    EXPECT_THAT(Sysex::libraryOperation(0, 0x1060, 0x60, 8192, {}),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x60, 0x40, 0x00, 0xF7));
}

// isHeartbeat wants the exact seven bytes for the given device, so one extra byte turns it into a
// data message. isDataMessage also checks the 0x43 byte and the closing F7. isBulkDump tells a
// dump by 7E where other messages carry 3E.
TEST(SysexMessages, RecognisesHeartbeatsAndDataMessages)
{
    const Bytes beat = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7};
    const Bytes tooLong = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0x00, 0xF7};
    EXPECT_TRUE(Sysex::isHeartbeat(beat, 0));
    EXPECT_FALSE(Sysex::isHeartbeat(beat, 1)) << "another device";
    EXPECT_FALSE(Sysex::isHeartbeat(tooLong, 0));
    EXPECT_TRUE(Sysex::isDataMessage(tooLong, 0));
    EXPECT_FALSE(Sysex::isDataMessage(Bytes{0xF0, 0x43, 0x10, 0x3E}, 0)) << "4 bytes are too short";
    EXPECT_FALSE(Sysex::isDataMessage(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F}, 0)) << "no F7";
    EXPECT_FALSE(Sysex::isDataMessage(Bytes{0xF0, 0x44, 0x10, 0x3E, 0x06, 0x7F, 0xF7}, 0));
    EXPECT_TRUE(Sysex::isBulkDump(Bytes{0xF0, 0x43, 0x02, 0x7E, 0x00, 0xF7}, 2));
    EXPECT_FALSE(Sysex::isBulkDump(Bytes{0xF0, 0x43, 0x02, 0x3E, 0x00, 0xF7}, 2));
}

struct ElementFieldCase {
    int element;
    Bytes field;
};

// Elements 0 to 126 take one byte holding element + 1. From 127 up, the field is 00 followed by
// element - 126 in two 7-bit bytes, so 413 gives 287 = 2 * 128 + 31, that is 00 02 1F. The reader
// also reports how many bytes the field took, one or three.
TEST(SysexFields, ElementFieldBothForms)
{
    const ElementFieldCase cases[] = {
        {0, {0x01}}, {27, {0x1C}}, {126, {0x7F}}, {127, {0x00, 0x00, 0x01}}, {200, {0x00, 0x00, 0x4A}},
        {413, {0x00, 0x02, 0x1F}},
    };
    for (const ElementFieldCase& c : cases) {
        Bytes out;
        Sysex::appendElementField(out, c.element);
        EXPECT_EQ(out, c.field) << c.element;
        const auto read = Sysex::readElementField(c.field);
        ASSERT_TRUE(read.has_value()) << c.element;
        EXPECT_EQ(read->areaLocalElement, c.element);
        EXPECT_EQ(read->length, static_cast<int>(c.field.size()));
    }
}

// A leading 00 announces the three-byte form, so 00 alone, or 00 01, is cut short and must yield
// no value rather than a number read past the input.
TEST(SysexFields, ElementFieldCutShortIsRefused)
{
    EXPECT_FALSE(Sysex::readElementField(Bytes{}).has_value());
    EXPECT_FALSE(Sysex::readElementField(Bytes{0x00}).has_value());
    EXPECT_FALSE(Sysex::readElementField(Bytes{0x00, 0x01}).has_value());
}

// Values are 28-bit two's complement held in four 7-bit bytes, high byte first, and decoding
// extends bit 27 as the sign. For -240 the low seven bits are 16 (0x10), the next seven are 126
// (0x7E) and the rest are ones, giving 7F 7F 7E 10. The range runs from -2^27 to 2^27 - 1 =
// 134217727.
TEST(SysexFields, Value28RoundTripsAndExtendsTheSign)
{
    struct Case {
        int32_t value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00, 0x00, 0x00, 0x00}},
        {823, {0x00, 0x00, 0x06, 0x37}},
        {-1, {0x7F, 0x7F, 0x7F, 0x7F}},
        {134217727, {0x3F, 0x7F, 0x7F, 0x7F}},
        {-134217728, {0x40, 0x00, 0x00, 0x00}},
        {-240, {0x7F, 0x7F, 0x7E, 0x10}},
    };
    for (const Case& c : cases) {
        Bytes out;
        Sysex::appendValue28(out, c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
        EXPECT_EQ(Sysex::decodeValue28(c.bytes.data()), c.value);
    }
}

// The checksum is the negated byte sum kept to seven bits. For example, 1 + 2 + 3 = 6 gives -6 &
// 0x7F = 0x7A, and 0x80 alone gives 0 because only its low seven bits count. The last case pushes
// the sum to 76500, well past one byte.
TEST(SysexCoding, ChecksumOfTheSum)
{
    EXPECT_EQ(Sysex::checksum(Bytes{0x01, 0x02, 0x03}), 0x7A);
    EXPECT_EQ(Sysex::checksum(Bytes{}), 0x00);
    EXPECT_EQ(Sysex::checksum(Bytes{0x80}), 0x00);
    EXPECT_EQ(Sysex::checksum(Bytes(300, 0xFF)), (0u - 300u * 0xFFu) & 0x7F);
}

// Each group of up to seven bytes is preceded by one byte holding their high bits, the first
// byte's in bit 6, the next in bit 5, and so on. For 80 01 FF the high bits 1, 0, 1 land in bits 6
// and 4, giving 0x50. The length is n plus one per started group, so 34 bytes make 5 groups and 39
// bytes.
TEST(SysexCoding, Pack7BitGolden)
{
    EXPECT_THAT(Sysex::pack7BitData(Bytes{0x80, 0x01, 0xFF}), ElementsAre(0x50, 0x00, 0x01, 0x7F));
    // eight bytes: a full group with every high bit set, then a group of one
    EXPECT_THAT(Sysex::pack7BitData(Bytes{0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}),
                ElementsAre(0x7F, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x40, 0x08));
    // The scene directory: 202 bytes are 29 groups (28 of seven and one of six) and encode to 231 bytes.
    EXPECT_EQ(Sysex::pack7BitData(Bytes(202, 0x55)).size(), 231u);
    EXPECT_EQ(Sysex::pack7BitData(Bytes(34, 0x55)).size(), 39u);
}

// Every length from 0 to 3072 is packed from fixed-seed random data, so every group remainder is
// covered and any failure reproduces. The packed size must equal packed7BitLength, every byte must
// stay below 0x80, and unpacking must restore the input.
TEST(SysexCoding, PackThenUnpackRoundTripsEveryLength)
{
    std::mt19937 random(1234);
    for (size_t length = 0; length <= 3072; ++length) {
        Bytes data(length);
        for (uint8_t& byte : data) {
            byte = static_cast<uint8_t>(random());
        }
        const Bytes packed = Sysex::pack7BitData(data);
        ASSERT_EQ(packed.size(), Sysex::packed7BitLength(length));
        for (uint8_t byte : packed) {
            ASSERT_LT(byte, 0x80) << "length " << length;
        }
        ASSERT_EQ(Sysex::unpack7BitData(packed), data) << "length " << length;
    }
}

// unpack7BitData may write into the very buffer it reads, and the returned length trims the
// result. Given a fixed-size destination, it writes only what fits and returns that count. The
// packer instead returns 0 for a destination too small for its whole output.
TEST(SysexCoding, UnpackInPlaceAndIntoASmallBuffer)
{
    const Bytes data = {0x80, 0x01, 0xFF, 0x10, 0x90, 0x00, 0x7F, 0xC0, 0x33};
    Bytes buffer = Sysex::pack7BitData(data);
    const size_t length = Sysex::unpack7BitData(buffer, buffer);
    buffer.resize(length);
    EXPECT_EQ(buffer, data);

    const Bytes packed = Sysex::pack7BitData(data);
    uint8_t small[4] = {0, 0, 0, 0};
    EXPECT_EQ(Sysex::unpack7BitData(packed, small), 4u);
    EXPECT_THAT(small, ElementsAre(0x80, 0x01, 0xFF, 0x10));

    uint8_t tooSmall[3];
    EXPECT_EQ(Sysex::pack7BitData(Bytes{1, 2, 3}, tooSmall), 0u) << "refused, nothing written past the end";
    EXPECT_EQ(Sysex::unpack7BitData(Bytes{0x40}), Bytes{}) << "a lone leading byte decodes to nothing";
}

// In these cases kinds 0, 1, 7 and 10 shift the entry down by one on the wire and the other kinds
// keep it, while entry 0 of kinds 0 and 2 goes out as 8192. Every case is checked in both
// directions.
TEST(SysexLibraryNumbering, EntryNumbersOnTheWire)
{
    struct Case {
        int kind;
        int entry;
        int wire;
    };
    const Case cases[] = {
        {0, 1, 0}, {0, 0, 8192}, {1, 3, 2}, {3, 5, 5}, {2, 0, 8192}, {4, 1, 1}, {6, 40, 40}, {7, 1, 0},
        {10, 12, 11}, {11, 0, 0}, {11, 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sysex::libraryNumberToConsole(c.kind, c.entry), c.wire) << c.kind << "/" << c.entry;
        EXPECT_EQ(Sysex::libraryNumberFromConsole(c.kind, c.wire), c.entry) << c.kind << "/" << c.wire;
    }
}

// A target code puts the channel kind above the index in 7-bit steps, so kind 1 with index 6 gives
// 128 + 6 = 134. An unknown kind yields the bare index, and libraries 0 and 11 give 256 here.
// splitLibraryTargetCode reverses the code and refuses libraries 12 and -1.
TEST(SysexLibraryNumbering, TargetCodesAndCurrentData)
{
    EXPECT_EQ(Sysex::libraryTargetCode(4, 1, 6), 134);
    int kind = -1;
    int index = -1;
    ASSERT_TRUE(Sysex::splitLibraryTargetCode(4, 134, kind, index));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(index, 6);
    EXPECT_EQ(Sysex::libraryTargetCode(1, 7, 6), 6) << "unknown channel kind: the index alone";
    EXPECT_EQ(Sysex::libraryTargetCode(6, 0, 3), 3);
    EXPECT_EQ(Sysex::libraryTargetCode(0, 0, 3), 256);
    EXPECT_EQ(Sysex::libraryTargetCode(11, 0, 3), 256);
    ASSERT_TRUE(Sysex::splitLibraryTargetCode(5, 4, kind, index));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(index, 4);
    ASSERT_TRUE(Sysex::splitLibraryTargetCode(9, 256, kind, index));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(index, 256);
    EXPECT_FALSE(Sysex::splitLibraryTargetCode(12, 0, kind, index));
    EXPECT_FALSE(Sysex::splitLibraryTargetCode(-1, 0, kind, index));

    // For library 3, channel kind 2 adds 256 over the base of 256, while the unknown kind 9 adds
    // nothing. The flag adds 8192 for libraries 5 and 0 but not for 11, and libraries 0 and 11
    // drop the index.
    EXPECT_EQ(Sysex::currentDataEntryNumber(3, 2, 5, false), 256 + 256 + 5);
    EXPECT_EQ(Sysex::currentDataEntryNumber(3, 9, 5, false), 256 + 5);
    EXPECT_EQ(Sysex::currentDataEntryNumber(5, 0, 2, true), 8192 + 258);
    EXPECT_EQ(Sysex::currentDataEntryNumber(0, 0, 2, true), 8192 + 256);
    EXPECT_EQ(Sysex::currentDataEntryNumber(11, 0, 2, true), 256);
}

// Kind 12 falls back to kind 0's letter. Exactly 12 of the 128 seven-bit codes are bulk item
// letters. Console codes and kinds map through one table in both directions, and 12 is unknown to
// both.
TEST(SysexLibraryNumbering, LettersAndConsoleCodes)
{
    const std::string letters = "mHGYQFERORJKa";
    EXPECT_EQ(Sysex::libraryLetter(0), 'm');
    EXPECT_EQ(Sysex::libraryLetter(4), 'Q');
    EXPECT_EQ(Sysex::libraryLetter(11), 'a');
    EXPECT_EQ(Sysex::libraryLetter(12), 'm');
    int bulkLetters = 0;
    for (int letter = 0; letter < 128; ++letter) {
        bulkLetters += Sysex::isBulkItemLetter(letter) ? 1 : 0;
    }
    EXPECT_EQ(bulkLetters, 12);
    const int kinds[] = {0, 4, 2, 3, 6, 5, 1, 7, 8, 9, 10, 11};
    for (int code = 0; code < 12; ++code) {
        EXPECT_EQ(Sysex::libraryKindOfConsoleCode(code), kinds[code]);
        EXPECT_EQ(Sysex::consoleLibraryCode(kinds[code]), code);
    }
    EXPECT_EQ(Sysex::libraryKindOfConsoleCode(12), -1);
    EXPECT_EQ(Sysex::consoleLibraryCode(12), -1);
}

// --- parameter messages and runs

TEST(SysexParameterMessages, ReadsChangesAndRequests)
{
    // kInputFader (area 1, element 27), parameter 0, channel 5, value 823, device 0
    const Bytes change = {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7};
    // readParameterMessage undoes parameterChange: the same fields come back, together with the
    // class and a list of 28-bit values.
    const auto read = Sysex::readParameterMessage(change, 0);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->messageClass, Sysex::kClassData);
    EXPECT_EQ(read->area, 1);
    EXPECT_EQ(read->areaLocalElement, 27);
    EXPECT_EQ(read->param, 0);
    EXPECT_EQ(read->channel, 5);
    ASSERT_EQ(read->valueCount(), 1u);
    EXPECT_EQ(read->value(0), 823);
    EXPECT_TRUE(read->hasCanonicalAreaByte());

    // kBackupCurrentFs (area 4, element 35), request
    const Bytes request = {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04, 0x24, 0x00, 0x00, 0xF7};
    const auto asked = Sysex::readParameterMessage(request, 0);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->messageClass, Sysex::kClassRequest);
    EXPECT_EQ(asked->area, 4);
    EXPECT_EQ(asked->areaLocalElement, 35);
    EXPECT_EQ(asked->valueCount(), 0u);

    // device 3, area 2, element 200 in the three-byte field, value -1
    const Bytes wide = {0xF0, 0x43, 0x13, 0x3E, 0x06, 0x02, 0x00, 0x00, 0x4A, 0x01, 0x02, 0x7F, 0x7F, 0x7F, 0x7F, 0xF7};
    const auto wideRead = Sysex::readParameterMessage(wide, 3);
    ASSERT_TRUE(wideRead.has_value());
    EXPECT_EQ(wideRead->areaLocalElement, 200);
    EXPECT_EQ(wideRead->param, 1);
    EXPECT_EQ(wideRead->channel, 2);
    EXPECT_EQ(wideRead->value(0), -1);

    // the console's window requests arrive as area 5 with the area byte 06
    const Bytes window = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x05, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x01, 0xF7};
    // Area byte 06 with area 5 counts as canonical. Element byte 01 is element 0, followed by
    // parameter 4, channel 0 and value 1.
    const auto windowRead = Sysex::readParameterMessage(window, 0);
    ASSERT_TRUE(windowRead.has_value());
    EXPECT_EQ(windowRead->area, 5);
    EXPECT_EQ(windowRead->areaLocalElement, 0);
    EXPECT_TRUE(windowRead->hasCanonicalAreaByte());
}

// Each message breaks one rule: another device, a heartbeat, area 0 or 6, area byte 05, a cut
// element field, no channel byte, no F7, or class 0x20.
TEST(SysexParameterMessages, RefusesOtherMessages)
{
    const Bytes cases[] = {
        {0xF0, 0x43, 0x11, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7}, // device 1
        {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7},                                           // heartbeat
        {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x06, 0x01, 0x00, 0x00, 0xF7},                         // area 6
        {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x00, 0x01, 0x00, 0x00, 0xF7},                         // area 0
        {0xF0, 0x43, 0x10, 0x3E, 0x05, 0x02, 0x01, 0x00, 0x00, 0xF7},                         // byte 4
        {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x02, 0x00, 0x00, 0xF7},                               // field cut short
        {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x02, 0x05, 0x00, 0xF7},                               // no channel byte
        {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x02, 0x05, 0x00, 0x00},                               // no F7
        {0xF0, 0x43, 0x20, 0x3E, 0x06, 0x02, 0x05, 0x00, 0x00, 0xF7},                         // bulk request class
    };
    for (const Bytes& message : cases) {
        EXPECT_FALSE(Sysex::readParameterMessage(message, 0).has_value()) << ::testing::PrintToString(message);
    }
    // Areas and area bytes that do not belong together are read; the reader decides.
    const Bytes mixed = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7};
    const auto read = Sysex::readParameterMessage(mixed, 0);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->hasCanonicalAreaByte());
}

// A run puts kRunAll (7F) in the channel byte, followed by one four-byte value per channel from 0
// up. A one-value run on a real channel matches parameterChange byte for byte.
TEST(SysexRuns, BuildsRunsValueAfterValue)
{
    // kInputFader parameter 0 of channels 0-2 as a channel run: 7F in the channel byte
    const int32_t values[] = {0, 823, -1};
    EXPECT_THAT(Sysex::parameterRun(0, 1, 27, 0, Sysex::kRunAll, values),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x7F, //
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x37, 0x7F, 0x7F, 0x7F, 0x7F, 0xF7));
    const int32_t one[] = {823};
    EXPECT_EQ(Sysex::parameterRun(0, 1, 27, 0, 5, one), Sysex::parameterChange(0, 1, 27, 0, 5, 823));
}

struct RunCase {
    const char* name;
    Bytes message;
    int paramCount;
    int channelCount;
    std::vector<std::array<int, 3>> expected; // parameter, channel, value
};

// runValues turns a 7F parameter byte into parameters 0, 1, ... on the given channel, and a 7F
// channel byte into channels 0, 1, ... It takes one complete four-byte value per step and stops at
// F7 or at the element's count. 7F is literal once that count exceeds 127, both bytes at 7F yield
// nothing, and a channel outside the element yields nothing.
TEST(SysexRuns, ExpandsRunsOverTheElement)
{
    // element 27 of area 1 throughout; the element's counts are the test's
    const RunCase cases[] = {
        {"single value", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x02, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7}, 16, 96,
         {{2, 5, 823}}},
        {"parameter run of channel 3 stops early at F7",
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x7F, 0x03, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x0B,
          0x7F, 0x7F, 0x7F, 0x7F, 0xF7},
         16, 96, {{0, 3, 10}, {1, 3, 11}, {2, 3, -1}}},
        {"parameter run stops at the parameter count",
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x7F, 0x03, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x0B,
          0x00, 0x00, 0x00, 0x0C, 0xF7},
         2, 96, {{0, 3, 10}, {1, 3, 11}}},
        {"channel run of parameter 1",
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x01, 0x7F, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0xF7},
         2, 96, {{1, 0, 1}, {1, 1, 2}}},
        {"a group cut short by F7 is not read",
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x01, 0x7F, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF7}, 2, 96,
         {{1, 0, 1}}},
        {"7F on an element of more than 127 parameters is parameter 127",
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x7F, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x0A, 0xF7},
         140, 3, {{127, 1, 9}}},
        {"7F on an element of more than 127 channels is channel 127",
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x09, 0xF7}, 1, 128, {{0, 127, 9}}},
        {"both bytes 7F apply nothing",
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x7F, 0x7F, 0x00, 0x00, 0x00, 0x09, 0xF7}, 2, 96, {}},
        {"no value", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0xF7}, 2, 96, {}},
        {"channel outside the element", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0xF7},
         2, 4, {}},
        {"parameter run on a channel outside the element",
         {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x7F, 0x05, 0x00, 0x00, 0x00, 0x01, 0xF7}, 2, 4, {}},
        {"element without channels", {0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x01, 0xF7},
         1, 0, {}},
    };
    for (const RunCase& c : cases) {
        const auto message = Sysex::readParameterMessage(c.message, 0);
        ASSERT_TRUE(message.has_value()) << c.name;
        std::vector<std::array<int, 3>> got;
        for (const Sysex::RunValue& value : Sysex::runValues(*message, c.paramCount, c.channelCount)) {
            got.push_back({value.param, value.channel, value.value});
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// --- meters, time code and library blocks

TEST(SysexMeters, RequestsAndDataGoldenBytes)
{
    // input meters kMeterChannel of channels 24-47: kind 0, parameter 0, first channel 24, count 24
    EXPECT_THAT(Sysex::meterRequest(0, 0, 0, 24, 24),
                ElementsAre(0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x00, 0x00, 0x18, 0x00, 0x18, 0xF7));
    EXPECT_THAT(Sysex::meterStopRequest(2),
                ElementsAre(0xF0, 0x43, 0x32, 0x3E, 0x06, 0x21, 0x7F, 0x00, 0x00, 0x00, 0x00, 0xF7));
    // stereo kMeterEQOut (kind 4, parameter 1), both channels: 8191 (63, 127) and 130 (1, 2)
    const uint16_t samples[] = {8191, 130};
    // Each sample goes out as two 7-bit bytes after kind 4, parameter 1 and first channel 00. For
    // example, 8191 = 63 * 128 + 127 gives 3F 7F, and 130 gives 01 02.
    EXPECT_THAT(Sysex::meterData(0, 4, 1, 0, samples),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x06, 0x21, 0x04, 0x01, 0x00, 0x3F, 0x7F, 0x01, 0x02, 0xF7));
}

TEST(SysexMeters, ReadsRequestsOfThisDeviceOnly)
{
    // The reader takes only a request addressed to its own device, exactly twelve bytes long, with
    // no byte at or above 0x80 inside.
    const auto bus = Sysex::readMeterRequest(Bytes{0xF0, 0x43, 0x31, 0x3E, 0x06, 0x21, 0x01, 0x03, 0x00, 0x00, 0x08, 0xF7}, 1);
    ASSERT_TRUE(bus.has_value());
    EXPECT_FALSE(bus->stop);
    EXPECT_EQ(bus->kind, 1);
    EXPECT_EQ(bus->param, 3);
    EXPECT_EQ(bus->firstChannel, 0);
    EXPECT_EQ(bus->count, 8);

    const auto stop = Sysex::readMeterRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x7F, 0x00, 0x00, 0x00, 0x00, 0xF7}, 0);
    ASSERT_TRUE(stop.has_value());
    EXPECT_TRUE(stop->stop);

    const Bytes refused[] = {
        {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x01, 0x03, 0x00, 0x00, 0x08, 0xF7},       // device 0 asked for 1
        {0xF0, 0x43, 0x31, 0x3E, 0x06, 0x21, 0x01, 0x03, 0x00, 0x00, 0xF7},             // 11 bytes
        {0xF0, 0x43, 0x31, 0x3E, 0x06, 0x21, 0x01, 0x03, 0x00, 0x00, 0x08, 0x00, 0xF7}, // 13 bytes
        {0xF0, 0x43, 0x11, 0x3E, 0x06, 0x21, 0x01, 0x03, 0x00, 0x00, 0x08, 0xF7},       // data, not a request
        {0xF0, 0x43, 0x31, 0x3E, 0x06, 0x21, 0x01, 0x83, 0x00, 0x00, 0x08, 0xF7},       // status byte inside
    };
    for (const Bytes& message : refused) {
        EXPECT_FALSE(Sysex::readMeterRequest(message, 1).has_value()) << ::testing::PrintToString(message);
    }
}

TEST(SysexTimeCode, StreamRequestAndData)
{
    // The result is three-way: 00 is on, 7F is off, and any other byte, another device or an extra
    // byte gives an empty optional.
    EXPECT_EQ(Sysex::readTimeStreamRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x00, 0xF7}, 0), true);
    EXPECT_EQ(Sysex::readTimeStreamRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x7F, 0xF7}, 0), false);
    EXPECT_FALSE(Sysex::readTimeStreamRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x01, 0xF7}, 0).has_value());
    EXPECT_FALSE(Sysex::readTimeStreamRequest(Bytes{0xF0, 0x43, 0x31, 0x3E, 0x06, 0x22, 0x00, 0xF7}, 0).has_value());
    EXPECT_FALSE(Sysex::readTimeStreamRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x00, 0x00, 0xF7}, 0).has_value());

    // time code 01:02:03.04 in time-code mode (mode byte 0)
    const uint8_t time[Sysex::kTimeDataLength] = {0x00, 0x01, 0x02, 0x03, 0x04};
    // The five time bytes are copied unchanged after command 22, with data class plus device 5 as
    // 0x15.
    EXPECT_THAT(Sysex::timeData(5, time),
                ElementsAre(0xF0, 0x43, 0x15, 0x3E, 0x06, 0x22, 0x00, 0x01, 0x02, 0x03, 0x04, 0xF7));
}

TEST(SysexLibraryBlocks, RequestAndBlockFraming)
{
    EXPECT_EQ(Sysex::readLibraryBlockRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x13, 0x0B, 0xF7}, 0),
              std::optional<uint8_t>(0x0B));
    EXPECT_FALSE(Sysex::readLibraryBlockRequest(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x13, 0x0B, 0xF7}, 0).has_value());
    EXPECT_FALSE(Sysex::readLibraryBlockRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x13, 0xF7}, 0).has_value());

    // a block of three table bytes 80 01 FF: encoded 50 00 01 7F
    const Bytes block = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x13, 0x00, 0x50, 0x00, 0x01, 0x7F, 0xF7};
    // libraryBlock packs the table bytes itself. readLibraryBlock splits off the code byte but
    // returns the payload still packed, and refuses a block without a code.
    EXPECT_EQ(Sysex::libraryBlock(0, 0x00, Bytes{0x80, 0x01, 0xFF}), block);
    const auto read = Sysex::readLibraryBlock(block, 0);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->code, 0x00);
    EXPECT_THAT(read->packed, ElementsAre(0x50, 0x00, 0x01, 0x7F));
    EXPECT_FALSE(Sysex::readLibraryBlock(block, 1).has_value());
    EXPECT_FALSE(Sysex::readLibraryBlock(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x13, 0xF7}, 0).has_value());
}

// isWellFormed checks framing only: F0 first, F7 last, nothing at or above 0x80 between them, and
// at least two bytes, so a bare F0 F7 passes.
TEST(SysexFraming, WellFormedMessages)
{
    EXPECT_TRUE(Sysex::isWellFormed(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7}));
    EXPECT_TRUE(Sysex::isWellFormed(Bytes{0xF0, 0xF7}));
    EXPECT_FALSE(Sysex::isWellFormed(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F})) << "no F7";
    EXPECT_FALSE(Sysex::isWellFormed(Bytes{0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7})) << "no F0";
    EXPECT_FALSE(Sysex::isWellFormed(Bytes{0xF0, 0x43, 0x90, 0x3E, 0x06, 0x7F, 0xF7})) << "status byte inside";
    EXPECT_FALSE(Sysex::isWellFormed(Bytes{0xF0})) << "too short";
    EXPECT_FALSE(Sysex::isWellFormed(Bytes{}));
}

} // namespace
