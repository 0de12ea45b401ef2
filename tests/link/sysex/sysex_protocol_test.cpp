/*
 * Exercises the Sysex helpers that build and parse system-exclusive messages. These cover
 * parameter changes and requests, runs of values, meters, time code, library operations and
 * blocks, and multi-block bulk dumps. Most tests pin exact byte sequences, so each builder and its
 * reader are held to the same wire form. Many cases also check that a reader returns nothing for a
 * wrong device, a wrong class, a missing F7 or a field cut short. Underneath sit the shared
 * codecs: the one- or three-byte element field, the signed 28-bit value in four 7-bit bytes, the
 * 7-bit packing of 8-bit data and the 7-bit checksum. The tests share no state and can run in any
 * order.
 */
#include "link/sysex/sysex_protocol.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <random>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Sysex::Bytes;

// Byte 2 carries the message class in its high nibble (1 for a data message, 3 for a request) and
// the device in its low nibble, so device 3 gives 0x13. The single-byte element field is the
// element plus one, so 27 becomes 0x1C and 35 becomes 0x24. The value 823 = 6 × 128 + 55 gives the
// bytes 06 37. In the third case channel 130 appears as 02, its low seven bits, and -1 fills all
// four value bytes with 7F.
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
    // A heartbeat is exactly F0 43 1n 3E 06 7F F7 with n the device, the shape isHeartbeat
    // compares against below.
    EXPECT_THAT(Sysex::heartbeat(0), ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7));
    // The time-stream request sends 00 to start the stream and 7F to stop it, here as a request of
    // class 3 from device 1.
    EXPECT_THAT(Sysex::timeStreamRequest(1, true), ElementsAre(0xF0, 0x43, 0x31, 0x3E, 0x06, 0x22, 0x00, 0xF7));
    EXPECT_THAT(Sysex::timeStreamRequest(1, false), ElementsAre(0xF0, 0x43, 0x31, 0x3E, 0x06, 0x22, 0x7F, 0xF7));
    EXPECT_THAT(Sysex::libraryBlockRequest(0, 0x0B), ElementsAre(0xF0, 0x43, 0x30, 0x3E, 0x06, 0x13, 0x0B, 0xF7));
    // pair request: on, input channels 3 and 2 (offset 0), then AUX channels 1 and 0 (offset 256)
    EXPECT_THAT(Sysex::pairRequest(0, true, 3, 2),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x11, 0x01, 0x00, 0x03, 0x00, 0x02, 0xF7));
    // Channel numbers take two 7-bit bytes, high first: 257 = 2 × 128 + 1 becomes 02 01, and 256
    // becomes 02 00, while the off flag is 00.
    EXPECT_THAT(Sysex::pairRequest(0, false, 257, 256),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x11, 0x00, 0x02, 0x01, 0x02, 0x00, 0xF7));
    // recall of EQ library (console code 1) entry 5 into bus 7 (target 134)
    const Bytes target = {0x01, 0x06};
    // The high byte of the function code, 0x10, is sent as the group byte, followed by the
    // sub-function 0x01. The entry number takes two 7-bit bytes, and the target bytes 01 06 (1 ×
    // 128 + 6 = 134) follow it. In the clear after it, 8192 = 0x40 × 128 gives 40 00, and an empty
    // target adds nothing before F7.
    EXPECT_THAT(Sysex::libraryOperation(0, 0x1000, 0x00 + 1, 5, target),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x01, 0x00, 0x05, 0x01, 0x06, 0xF7));
    // clear of scene entry 0 (the undo entry, 8192 on the wire)
    EXPECT_THAT(Sysex::libraryOperation(0, 0x1060, 0x60, 8192, {}),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x10, 0x60, 0x40, 0x00, 0xF7));
}

TEST(SysexMessages, RecognisesHeartbeatsAndDataMessages)
{
    const Bytes beat = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7};
    const Bytes tooLong = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0x00, 0xF7};
    EXPECT_TRUE(Sysex::isHeartbeat(beat, 0));
    EXPECT_FALSE(Sysex::isHeartbeat(beat, 1)) << "another device";
    // One byte more than a heartbeat is enough for isHeartbeat to refuse, yet isDataMessage
    // accepts the same bytes: only the exact seven bytes count as a heartbeat, while a longer,
    // well-framed message passes as data.
    EXPECT_FALSE(Sysex::isHeartbeat(tooLong, 0));
    EXPECT_TRUE(Sysex::isDataMessage(tooLong, 0));
    // The refused data messages are a frame of four bytes, one without F7, and one whose
    // manufacturer byte is 44 instead of 43.
    EXPECT_FALSE(Sysex::isDataMessage(Bytes{0xF0, 0x43, 0x10, 0x3E}, 0)) << "4 bytes are too short";
    EXPECT_FALSE(Sysex::isDataMessage(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F}, 0)) << "no F7";
    EXPECT_FALSE(Sysex::isDataMessage(Bytes{0xF0, 0x44, 0x10, 0x3E, 0x06, 0x7F, 0xF7}, 0));
    // A bulk dump is told apart by the model byte 7E in place of 3E; device 2 sits in byte 2 with
    // a class nibble of 0.
    EXPECT_TRUE(Sysex::isBulkDump(Bytes{0xF0, 0x43, 0x02, 0x7E, 0x00, 0xF7}, 2));
    EXPECT_FALSE(Sysex::isBulkDump(Bytes{0xF0, 0x43, 0x02, 0x3E, 0x00, 0xF7}, 2));
}

// One element number with the exact bytes appendElementField must produce and readElementField
// must accept.
struct ElementFieldCase {
    int element;
    Bytes field;
};

TEST(SysexFields, ElementFieldBothForms)
{
    // Elements 0 to 126 take one byte, the element plus one, so 126 becomes 7F. From 127 on, the
    // field is 00 followed by the element minus 126 in two 7-bit bytes, high first. So 200 gives
    // 74 = 0x4A, and 413 gives 287 = 2 × 128 + 31, that is 02 1F.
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
        // length reports how many bytes the field took, one or three, so a parser can find the
        // parameter byte that follows.
        EXPECT_EQ(read->length, static_cast<int>(c.field.size()));
    }
}

TEST(SysexFields, ElementFieldCutShortIsRefused)
{
    // An empty field has nothing to read. A leading 00 announces the three-byte form, so one or
    // two bytes starting with 00 are refused rather than read as a short element.
    EXPECT_FALSE(Sysex::readElementField(Bytes{}).has_value());
    EXPECT_FALSE(Sysex::readElementField(Bytes{0x00}).has_value());
    EXPECT_FALSE(Sysex::readElementField(Bytes{0x00, 0x01}).has_value());
}

TEST(SysexFields, Value28RoundTripsAndExtendsTheSign)
{
    struct Case {
        int32_t value;
        Bytes bytes;
    };
    // The value is a 28-bit two's-complement number split into four 7-bit bytes, high first, so it
    // ranges from -134217728 to 134217727 (2^27 − 1, which is 3F 7F 7F 7F). Decoding extends bit
    // 27, the 0x40 bit of the first byte, into the sign, so 40 00 00 00 is -2^27. For -240 the low
    // bytes are 7E 10, since 16384 − (126 × 128 + 16) = 240.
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
        // decodeValue28 takes a bare pointer with no length, so the four bytes it decodes must
        // exist at that address.
        EXPECT_EQ(Sysex::decodeValue28(c.bytes.data()), c.value);
    }
}

TEST(SysexCoding, ChecksumOfTheSum)
{
    // The checksum is the negated byte sum kept to seven bits: 1 + 2 + 3 = 6, and -6 & 0x7F =
    // 0x7A, so the sum plus the checksum is a multiple of 128. An empty span gives 0, and 0x80
    // also gives 0, because only the low seven bits of the sum count.
    EXPECT_EQ(Sysex::checksum(Bytes{0x01, 0x02, 0x03}), 0x7A);
    EXPECT_EQ(Sysex::checksum(Bytes{}), 0x00);
    EXPECT_EQ(Sysex::checksum(Bytes{0x80}), 0x00);
    // Three hundred bytes of 0xFF sum far past one byte; the expected value is worked in unsigned
    // arithmetic and masked, so only the low seven bits of the full sum decide the result.
    EXPECT_EQ(Sysex::checksum(Bytes(300, 0xFF)), (0u - 300u * 0xFFu) & 0x7F);
}

TEST(SysexCoding, Pack7BitGolden)
{
    // Bytes are packed in groups of up to seven, each group led by one byte holding the group's
    // high bits: the first byte's in 0x40, the next in 0x20, and so on. For 80 01 FF the high bits
    // are 1, 0 and 1, giving the leading byte 0x50, followed by the low bits 00 01 7F.
    EXPECT_THAT(Sysex::pack7BitData(Bytes{0x80, 0x01, 0xFF}), ElementsAre(0x50, 0x00, 0x01, 0x7F));
    // eight bytes: a full group with every high bit set, then a group of one
    EXPECT_THAT(Sysex::pack7BitData(Bytes{0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}),
                ElementsAre(0x7F, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x40, 0x08));
    // The scene directory: 202 bytes are 29 groups (28 of seven and one of six) and encode to 231 bytes.
    EXPECT_EQ(Sysex::pack7BitData(Bytes(202, 0x55)).size(), 231u);
    // The packed length is n plus one leading byte per started group of seven, so 34 bytes form
    // five groups and become 39.
    EXPECT_EQ(Sysex::pack7BitData(Bytes(34, 0x55)).size(), 39u);
}

TEST(SysexCoding, PackThenUnpackRoundTripsEveryLength)
{
    // A fixed seed keeps the random data the same on every run, so a failing length can be
    // reproduced.
    std::mt19937 random(1234);
    for (size_t length = 0; length <= 3072; ++length) {
        Bytes data(length);
        for (uint8_t& byte : data) {
            byte = static_cast<uint8_t>(random());
        }
        const Bytes packed = Sysex::pack7BitData(data);
        // packed7BitLength must agree with what pack7BitData writes for every length from 0 to
        // 3072, covering empty input and every remainder of a group of seven.
        ASSERT_EQ(packed.size(), Sysex::packed7BitLength(length));
        for (uint8_t byte : packed) {
            // Every packed byte must stay below 0x80, since a byte with the high bit set would
            // read as a status byte inside the message.
            ASSERT_LT(byte, 0x80) << "length " << length;
        }
        ASSERT_EQ(Sysex::unpack7BitData(packed), data) << "length " << length;
    }
}

TEST(SysexCoding, UnpackInPlaceAndIntoASmallBuffer)
{
    const Bytes data = {0x80, 0x01, 0xFF, 0x10, 0x90, 0x00, 0x7F, 0xC0, 0x33};
    Bytes buffer = Sysex::pack7BitData(data);
    // Input and output may share one buffer, because the decoded bytes never run ahead of the
    // packed ones. The call returns the decoded count, and the buffer keeps its packed size until
    // it is resized.
    const size_t length = Sysex::unpack7BitData(buffer, buffer);
    buffer.resize(length);
    EXPECT_EQ(buffer, data);

    const Bytes packed = Sysex::pack7BitData(data);
    uint8_t small[4] = {0, 0, 0, 0};
    // With an output of four bytes, unpacking stops once the output is full and returns 4, having
    // decoded only the first four data bytes.
    EXPECT_EQ(Sysex::unpack7BitData(packed, small), 4u);
    EXPECT_THAT(small, ElementsAre(0x80, 0x01, 0xFF, 0x10));

    uint8_t tooSmall[3];
    // Three bytes pack to four, so an output of three is refused as a whole and the call returns
    // 0.
    EXPECT_EQ(Sysex::pack7BitData(Bytes{1, 2, 3}, tooSmall), 0u) << "refused, nothing written past the end";
    // A leading byte with no data bytes after it forms an empty group and yields no output.
    EXPECT_EQ(Sysex::unpack7BitData(Bytes{0x40}), Bytes{}) << "a lone leading byte decodes to nothing";
}

// Entry numbers shift by one for some library kinds (kind 0 entry 1 is 0, kind 1 entry 3 is 2,
// kind 10 entry 12 is 11) and stay as they are for others (kinds 3, 4, 6 and 11). Entry 0 of kinds
// 0 and 2 goes out as 8192. Each case is checked in both directions, so the two functions must
// stay inverse.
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

TEST(SysexLibraryNumbering, TargetCodesAndCurrentData)
{
    // For library kind 4, a target of channel kind 1 and index 6 is 1 × 128 + 6 = 134, and
    // splitLibraryTargetCode recovers the kind and the index from it.
    EXPECT_EQ(Sysex::libraryTargetCode(4, 1, 6), 134);
    int kind = -1;
    int index = -1;
    ASSERT_TRUE(Sysex::splitLibraryTargetCode(4, 134, kind, index));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(index, 6);
    // Channel kind 7 is not one the code knows, so the code is the index alone. For library 6 the
    // index also stands alone, while libraries 0 and 11 give 256 whatever the index.
    EXPECT_EQ(Sysex::libraryTargetCode(1, 7, 6), 6) << "unknown channel kind: the index alone";
    EXPECT_EQ(Sysex::libraryTargetCode(6, 0, 3), 3);
    EXPECT_EQ(Sysex::libraryTargetCode(0, 0, 3), 256);
    EXPECT_EQ(Sysex::libraryTargetCode(11, 0, 3), 256);
    // Splitting under libraries 5 and 9 reports channel kind 0 with the whole code as the index.
    // Libraries outside 0 to 11, such as 12 and -1, are refused.
    ASSERT_TRUE(Sysex::splitLibraryTargetCode(5, 4, kind, index));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(index, 4);
    ASSERT_TRUE(Sysex::splitLibraryTargetCode(9, 256, kind, index));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(index, 256);
    EXPECT_FALSE(Sysex::splitLibraryTargetCode(12, 0, kind, index));
    EXPECT_FALSE(Sysex::splitLibraryTargetCode(-1, 0, kind, index));

    // With the flag false, library 3 adds 256 plus another 256 for channel kind 2, but only 256
    // for kind 9. With the flag true, library 5 gives 8192 + 256 + index, library 0 gives 8192 +
    // 256 without the index, and library 11 gives 256 alone.
    EXPECT_EQ(Sysex::currentDataEntryNumber(3, 2, 5, false), 256 + 256 + 5);
    EXPECT_EQ(Sysex::currentDataEntryNumber(3, 9, 5, false), 256 + 5);
    EXPECT_EQ(Sysex::currentDataEntryNumber(5, 0, 2, true), 8192 + 258);
    EXPECT_EQ(Sysex::currentDataEntryNumber(0, 0, 2, true), 8192 + 256);
    EXPECT_EQ(Sysex::currentDataEntryNumber(11, 0, 2, true), 256);
}

TEST(SysexLibraryNumbering, LettersAndConsoleCodes)
{
    const std::string letters = "mHGYQFERORJKa";
    EXPECT_EQ(Sysex::libraryLetter(0), 'm');
    EXPECT_EQ(Sysex::libraryLetter(4), 'Q');
    EXPECT_EQ(Sysex::libraryLetter(11), 'a');
    // Index 12 lies past the twelve library kinds and yields 'm', the same letter as kind 0.
    EXPECT_EQ(Sysex::libraryLetter(12), 'm');
    // Exactly twelve of the 128 seven-bit values count as bulk item letters.
    int bulkLetters = 0;
    for (int letter = 0; letter < 128; ++letter) {
        bulkLetters += Sysex::isBulkItemLetter(letter) ? 1 : 0;
    }
    EXPECT_EQ(bulkLetters, 12);
    // The table is read by console code, and consoleLibraryCode must invert it, so both mappings
    // are checked on every code from 0 to 11; code 12 and kind 12 both yield -1.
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
    // readParameterMessage splits a full message into class, area, element, parameter, channel and
    // the values that follow, which valueCount and value give back.
    const auto read = Sysex::readParameterMessage(change, 0);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->messageClass, Sysex::kClassData);
    EXPECT_EQ(read->area, 1);
    EXPECT_EQ(read->areaLocalElement, 27);
    EXPECT_EQ(read->param, 0);
    EXPECT_EQ(read->channel, 5);
    ASSERT_EQ(read->valueCount(), 1u);
    EXPECT_EQ(read->value(0), 823);
    // Area 1 arrives with the area byte 7F, the pairing hasCanonicalAreaByte accepts.
    EXPECT_TRUE(read->hasCanonicalAreaByte());

    // kBackupCurrentFs (area 4, element 35), request
    const Bytes request = {0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04, 0x24, 0x00, 0x00, 0xF7};
    const auto asked = Sysex::readParameterMessage(request, 0);
    ASSERT_TRUE(asked.has_value());
    // A request carries no value after the channel byte, so valueCount is 0.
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
    // The element field 01 is element 0, followed by parameter 4, channel 0 and a value of 1; area
    // 5 with the byte 06 counts as canonical.
    const auto windowRead = Sysex::readParameterMessage(window, 0);
    ASSERT_TRUE(windowRead.has_value());
    EXPECT_EQ(windowRead->area, 5);
    EXPECT_EQ(windowRead->areaLocalElement, 0);
    EXPECT_TRUE(windowRead->hasCanonicalAreaByte());
}

TEST(SysexParameterMessages, RefusesOtherMessages)
{
    // Each message breaks one rule: another device, a heartbeat, area 6 or area 0, a byte 4 that
    // is neither 7F nor 06, a short element field, no channel byte, no F7, or class 2.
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
    // The area byte 06 with area 1 is still accepted, and only hasCanonicalAreaByte reports the
    // mismatch, leaving the caller to decide what to do with it.
    const auto read = Sysex::readParameterMessage(mixed, 0);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->hasCanonicalAreaByte());
}

TEST(SysexRuns, BuildsRunsValueAfterValue)
{
    // kInputFader parameter 0 of channels 0-2 as a channel run: 7F in the channel byte
    const int32_t values[] = {0, 823, -1};
    // kRunAll puts 7F in the channel byte, and the values then follow one another in four-byte
    // form for channels 0, 1 and 2.
    EXPECT_THAT(Sysex::parameterRun(0, 1, 27, 0, Sysex::kRunAll, values),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x7F, //
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x37, 0x7F, 0x7F, 0x7F, 0x7F, 0xF7));
    const int32_t one[] = {823};
    // A run of one value on a single channel produces the same bytes as parameterChange.
    EXPECT_EQ(Sysex::parameterRun(0, 1, 27, 0, 5, one), Sysex::parameterChange(0, 1, 27, 0, 5, 823));
}

// One run message, the element's parameter and channel counts, and the (parameter, channel, value)
// triples runValues must yield in order.
struct RunCase {
    const char* name;
    Bytes message;
    int paramCount;
    int channelCount;
    std::vector<std::array<int, 3>> expected; // parameter, channel, value
};

// A 7F in the parameter byte starts a parameter run from parameter 0 on the given channel, and a
// 7F in the channel byte starts a channel run from channel 0 for the given parameter. A run stops
// at F7, at a value cut short, or at the element's count. On an element of more than 127
// parameters or channels, 7F is read as the number 127 rather than as a run. Both bytes 7F, a
// channel outside the element, or an element without channels yield nothing.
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
        // The counts come from the test case rather than from the message, since the message names
        // only the element.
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
    // A stop request puts 7F where the meter kind goes and zeros in the four fields after it, sent
    // as a request from device 2.
    EXPECT_THAT(Sysex::meterStopRequest(2),
                ElementsAre(0xF0, 0x43, 0x32, 0x3E, 0x06, 0x21, 0x7F, 0x00, 0x00, 0x00, 0x00, 0xF7));
    // stereo kMeterEQOut (kind 4, parameter 1), both channels: 8191 (63, 127) and 130 (1, 2)
    const uint16_t samples[] = {8191, 130};
    // Meter data goes out as a data message, and each sample takes two 7-bit bytes, high first:
    // 8191 = 63 × 128 + 127 gives 3F 7F, and 130 gives 01 02.
    EXPECT_THAT(Sysex::meterData(0, 4, 1, 0, samples),
                ElementsAre(0xF0, 0x43, 0x10, 0x3E, 0x06, 0x21, 0x04, 0x01, 0x00, 0x3F, 0x7F, 0x01, 0x02, 0xF7));
}

TEST(SysexMeters, ReadsRequestsOfThisDeviceOnly)
{
    // Device 1 accepts the request only because byte 2 is 0x31, the request class with that
    // device. Kind 1, parameter 3, first channel 0 and count 8 come from the bytes after 21.
    const auto bus = Sysex::readMeterRequest(Bytes{0xF0, 0x43, 0x31, 0x3E, 0x06, 0x21, 0x01, 0x03, 0x00, 0x00, 0x08, 0xF7}, 1);
    ASSERT_TRUE(bus.has_value());
    EXPECT_FALSE(bus->stop);
    EXPECT_EQ(bus->kind, 1);
    EXPECT_EQ(bus->param, 3);
    EXPECT_EQ(bus->firstChannel, 0);
    EXPECT_EQ(bus->count, 8);

    const auto stop = Sysex::readMeterRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x21, 0x7F, 0x00, 0x00, 0x00, 0x00, 0xF7}, 0);
    ASSERT_TRUE(stop.has_value());
    // The stop flag comes from 7F in the kind byte; the other fields are not checked here.
    EXPECT_TRUE(stop->stop);

    // Refused: another device, one byte fewer or more than the twelve a request takes, the data
    // class, and a byte with the high bit set inside the frame.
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
    // The reader gives true for start (00), false for stop (7F), and nothing for any other flag,
    // another device or a wrong length, so the optional tells a refusal apart from a stop.
    EXPECT_EQ(Sysex::readTimeStreamRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x00, 0xF7}, 0), true);
    EXPECT_EQ(Sysex::readTimeStreamRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x7F, 0xF7}, 0), false);
    EXPECT_FALSE(Sysex::readTimeStreamRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x01, 0xF7}, 0).has_value());
    EXPECT_FALSE(Sysex::readTimeStreamRequest(Bytes{0xF0, 0x43, 0x31, 0x3E, 0x06, 0x22, 0x00, 0xF7}, 0).has_value());
    EXPECT_FALSE(Sysex::readTimeStreamRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x22, 0x00, 0x00, 0xF7}, 0).has_value());

    // time code 01:02:03.04 in time-code mode (mode byte 0)
    const uint8_t time[Sysex::kTimeDataLength] = {0x00, 0x01, 0x02, 0x03, 0x04};
    // The five time bytes follow 06 22 unchanged, after 0x15, the data class for device 5.
    EXPECT_THAT(Sysex::timeData(5, time),
                ElementsAre(0xF0, 0x43, 0x15, 0x3E, 0x06, 0x22, 0x00, 0x01, 0x02, 0x03, 0x04, 0xF7));
}

TEST(SysexLibraryBlocks, RequestAndBlockFraming)
{
    // Only a block request of the request class that carries its code byte is accepted; the data
    // class and a missing code are refused.
    EXPECT_EQ(Sysex::readLibraryBlockRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x13, 0x0B, 0xF7}, 0),
              std::optional<uint8_t>(0x0B));
    EXPECT_FALSE(Sysex::readLibraryBlockRequest(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x13, 0x0B, 0xF7}, 0).has_value());
    EXPECT_FALSE(Sysex::readLibraryBlockRequest(Bytes{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x13, 0xF7}, 0).has_value());

    // a block of three table bytes 80 01 FF: encoded 50 00 01 7F
    const Bytes block = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x13, 0x00, 0x50, 0x00, 0x01, 0x7F, 0xF7};
    // libraryBlock packs the table bytes into 7-bit form after the code byte. readLibraryBlock
    // hands back the code and the bytes still packed, leaving the unpacking to the caller.
    EXPECT_EQ(Sysex::libraryBlock(0, 0x00, Bytes{0x80, 0x01, 0xFF}), block);
    const auto read = Sysex::readLibraryBlock(block, 0);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->code, 0x00);
    EXPECT_THAT(read->packed, ElementsAre(0x50, 0x00, 0x01, 0x7F));
    EXPECT_FALSE(Sysex::readLibraryBlock(block, 1).has_value());
    EXPECT_FALSE(Sysex::readLibraryBlock(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x13, 0xF7}, 0).has_value());
}

TEST(SysexParameterMessages, ReadsTheBodyAfterTheModelGroup)
{
    // F0 43 10 3E | 7F 01 1C 00 05 00 00 06 37 F7: the body starts at byte 4
    const Bytes body = {0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7};
    // readParameterBody starts at the area byte, so there is no device or class byte to read and
    // messageClass comes back 0.
    const auto read = Sysex::readParameterBody(body);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->messageClass, 0);
    EXPECT_EQ(read->area, 1);
    EXPECT_EQ(read->areaLocalElement, 27);
    EXPECT_EQ(read->param, 0);
    EXPECT_EQ(read->channel, 5);
    ASSERT_EQ(read->valueCount(), 1u);
    EXPECT_EQ(read->value(0), 823);

    const std::vector<Bytes> refused = {
        {0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37},       // no F7
        {0x06, 0x03, 0x00, 0x01, 0xF7},                                 // three-byte element field cut short
        {0x06, 0x03, 0x00, 0x00, 0x01, 0x00, 0xF7},                     // no room for the channel byte
        {0x06, 0x06, 0x01, 0x00, 0x00, 0xF7},                           // area 6
        {0x05, 0x01, 0x1C, 0x00, 0x05, 0xF7},                           // byte 4 neither 7F nor 06
        {0x06, 0x01, 0x00, 0x00, 0xF7},                                 // e = 0 names no element
        {0x06, 0xF7},
    };
    for (const Bytes& bytes : refused) {
        EXPECT_FALSE(Sysex::readParameterBody(bytes).has_value()) << ::testing::PrintToString(bytes);
    }
}

TEST(SysexLibraryOperations, SubFunctionsByLibrary)
{
    // A function code and a library kind, with the sub-function byte expected for them, or none.
    struct Row {
        int function;
        int library;
        std::optional<uint8_t> sub;
    };
    // The sub-function is a base per function plus the library's console code, with bases 00 for
    // recall, 20 for store, 40 for title and 60 for clear. So EQ (code 1) recalls with 01, and a
    // channel (code 6) clears with 66. Protect, patch link and move use the bases 00, 20 and 40,
    // but only some libraries allow them; the others give nothing.
    const std::vector<Row> rows = {
        {Sysex::kFunctionRecall, 0, 0x00},      // scene (console code 0)
        {Sysex::kFunctionRecall, 4, 0x01},      // EQ (1)
        {Sysex::kFunctionStore, 2, 0x22},       // gate (2)
        {Sysex::kFunctionTitle, 11, 0x4B},      // automix (11)
        {Sysex::kFunctionClear, 1, 0x66},       // channel (6)
        {Sysex::kFunctionProtect, 0, 0x00},
        {Sysex::kFunctionProtect, 11, 0x0B},
        {Sysex::kFunctionProtect, 4, std::nullopt}, // only scenes and automix slots are protected this way
        {Sysex::kFunctionPatchLink, 0, 0x20},
        {Sysex::kFunctionPatchLink, 11, std::nullopt},
        {Sysex::kFunctionMove, 0, 0x40},
        {Sysex::kFunctionMove, 11, 0x4B},
        {Sysex::kFunctionMove, 6, std::nullopt},
        {0x1080, 0, std::nullopt},              // no such function
        {Sysex::kFunctionRecall, 12, std::nullopt},
        {Sysex::kFunctionRecall, -1, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Sysex::librarySubFunction(row.function, row.library), row.sub)
            << std::hex << row.function << " library " << std::dec << row.library;
    }
}

TEST(SysexLibraryOperations, ReadsOperationsFromTheConsole)
{
    // recall of EQ entry 5 into bus 7: 7F 10 01 00 05 01 06 F7
    const Bytes recallBody = {0x7F, 0x10, 0x01, 0x00, 0x05, 0x01, 0x06, 0xF7};
    // Group 10 with sub-function 01 is a recall on console code 1, library kind 4, entry 5;
    // value() reads the payload 01 06 as 1 × 128 + 6 = 134.
    const auto recall = Sysex::readLibraryOperation(recallBody);
    ASSERT_TRUE(recall.has_value());
    EXPECT_EQ(recall->functionCode, Sysex::kFunctionRecall);
    EXPECT_EQ(recall->libraryKind, 4);
    EXPECT_EQ(recall->number, 5);
    EXPECT_EQ(recall->value(), 134);

    // exchange of automix slots 2 and 3 (group 14, sub-function 4B)
    const Bytes exchangeBody = {0x7F, 0x14, 0x4B, 0x00, 0x02, 0x00, 0x03, 0xF7};
    // Group 14 with 4B is a move between automix slots; the entry is slot 2, and value() reads 00
    // 03 as the other slot, 3.
    const auto exchange = Sysex::readLibraryOperation(exchangeBody);
    ASSERT_TRUE(exchange.has_value());
    EXPECT_EQ(exchange->functionCode, Sysex::kFunctionMove);
    EXPECT_EQ(exchange->libraryKind, 11);
    EXPECT_EQ(exchange->value(), 3);

    const Bytes clearBody = {0x7F, 0x10, 0x60, 0x40, 0x00, 0xF7};
    // A clear carries only the entry number, here 40 00 = 8192, and no payload.
    const auto clear = Sysex::readLibraryOperation(clearBody);
    ASSERT_TRUE(clear.has_value());
    EXPECT_EQ(clear->functionCode, Sysex::kFunctionClear);
    EXPECT_EQ(clear->number, 8192);
    EXPECT_TRUE(clear->payload.empty());

    // Each refusal comes from one of these: a group or sub-function that names no operation, a
    // library its function does not allow, a payload shorter than the function needs, a missing
    // F7, or an entry number cut short.
    const std::vector<Bytes> refused = {
        {0x7F, 0x1E, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF7}, // group 1E matches no function
        {0x7F, 0x10, 0x0C, 0x00, 0x01, 0x00, 0x00, 0xF7}, // console code 12
        {0x7F, 0x14, 0x01, 0x00, 0x01, 0x00, 0x00, 0xF7}, // protect of an EQ entry
        {0x7F, 0x14, 0x2B, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF7}, // patch links of an automix slot
        {0x7F, 0x10, 0x01, 0x00, 0x05, 0x01, 0xF7},       // target code cut short
        {0x7F, 0x10, 0x41, 0x00, 0x05, 0x41, 0x42, 0xF7}, // title cut short
        {0x7F, 0x14, 0x20, 0x00, 0x05, 0x00, 0x01, 0x00, 0xF7}, // patch links cut short
        {0x7F, 0x10, 0x01, 0x00, 0x05, 0x01, 0x06},       // no F7
        {0x7F, 0x10, 0x60, 0x40, 0xF7},                   // number cut short
    };
    for (const Bytes& bytes : refused) {
        EXPECT_FALSE(Sysex::readLibraryOperation(bytes).has_value()) << ::testing::PrintToString(bytes);
    }
}

TEST(SysexBulkDumps, SingleBlockGoldenBytes)
{
    // Letter Q, console number 40, one block (last 0, index 0) of the bytes 80 01 FF; the byte count
    // covers identifier, letter, number, block fields and data (17 bytes), and the checksum of those
    // bytes is 0.
    const Bytes dump = {0xF0, 0x43, 0x00, 0x7E, 0x00, 0x11, 'L', 'M', ' ', ' ', '8', 'C', '1', '2', 'Q',
                        0x00, 0x28, 0x00, 0x00, 0x50, 0x00, 0x01, 0x7F, 0x00, 0xF7};
    // bulkDump writes the header, block fields and packed data, and readBulkDump gives back each
    // part, keeping the data packed.
    EXPECT_EQ(Sysex::bulkDump(0, 'Q', 40, 0, 0, Bytes{0x80, 0x01, 0xFF}), dump);

    const auto read = Sysex::readBulkDump(dump, 0);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->letter, 'Q');
    EXPECT_EQ(read->number, 40);
    EXPECT_EQ(read->blockIndex, 0);
    EXPECT_EQ(read->lastBlockIndex, 0);
    EXPECT_THAT(read->identifier, ElementsAre('L', 'M', ' ', ' ', '8', 'C', '1', '2'));
    EXPECT_THAT(read->packed, ElementsAre(0x50, 0x00, 0x01, 0x7F));
    // Wire number 40 of letter Q is entry 41.
    EXPECT_EQ(Sysex::bulkNumberFromConsole('Q', read->number), 41);
}

TEST(SysexBulkDumps, BlockFieldsByLetter)
{
    // 'a': block index, then last block index, two bytes each: block 1 of 0..2, slot 5, data 01 02
    const Bytes automix = {0xF0, 0x43, 0x00, 0x7E, 0x00, 0x12, 'L', 'M', ' ', ' ', '8', 'C', '1', '2', 'a',
                           0x00, 0x05, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01, 0x02, 0x5D, 0xF7};
    // For 'a' the byte count 0x12 = 18 covers 8 identifier bytes, the letter, two number bytes,
    // four block bytes and three packed bytes.
    EXPECT_EQ(Sysex::bulkDump(0, 'a', 5, 1, 2, Bytes{0x01, 0x02}), automix);
    const auto a = Sysex::readBulkDump(automix, 0);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->blockIndex, 1);
    EXPECT_EQ(a->lastBlockIndex, 2);
    EXPECT_THAT(a->packed, ElementsAre(0x00, 0x01, 0x02));

    // 'N': the same two fields and four zero bytes before the data
    const Bytes card = Sysex::bulkDump(2, 'N', 1, 0, 1, Bytes{0x7F});
    // For 'N' the header part of the count is 8 + 1 + 2 + 4 + 4 = 19 bytes. Two packed bytes
    // follow (7F packs to 00 7F, its high bit being clear), then the checksum and F7.
    ASSERT_EQ(card.size(), 6u + 19u + 2u + 2u);
    // Bytes 17 to 24 hold block index 0 and last block index 1, two bytes each, and then the four
    // zero bytes.
    EXPECT_THAT(Bytes(card.begin() + 17, card.begin() + 25), ElementsAre(0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00));
    const auto n = Sysex::readBulkDump(card, 2);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->blockIndex, 0);
    EXPECT_EQ(n->lastBlockIndex, 1);
    EXPECT_THAT(n->packed, ElementsAre(0x00, 0x7F));

    // other letters: last block index first, then block index, one byte each
    const Bytes scene = Sysex::bulkDump(0, 'm', 1, 3, 4, Bytes{0x10});
    // For 'm' the last block index sits at byte 17, ahead of the block index at byte 18.
    EXPECT_EQ(scene[17], 4);
    EXPECT_EQ(scene[18], 3);
    const auto m = Sysex::readBulkDump(scene, 0);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->blockIndex, 3);
    EXPECT_EQ(m->lastBlockIndex, 4);
}

TEST(SysexBulkDumps, RefusesDamagedDumps)
{
    const Bytes good = Sysex::bulkDump(0, 'H', 2, 0, 0, Bytes{0x80, 0x01, 0xFF, 0x20});
    ASSERT_TRUE(Sysex::readBulkDump(good, 0).has_value());

    // Runs readBulkDump expecting a refusal and returns the reason it wrote through the error
    // pointer.
    const auto errorOf = [](const Bytes& bytes, int device) {
        Sysex::BulkDumpError error = Sysex::BulkDumpError::kNone;
        EXPECT_FALSE(Sysex::readBulkDump(bytes, device, &error).has_value());
        return error;
    };
    EXPECT_EQ(errorOf(good, 1), Sysex::BulkDumpError::kOtherDevice);

    Bytes badSum = good;
    // The byte before F7 is the checksum, so flipping its low bit breaks the sum.
    badSum[badSum.size() - 2] ^= 0x01;
    EXPECT_EQ(errorOf(badSum, 0), Sysex::BulkDumpError::kBadChecksum);

    Bytes badData = good;
    badData[20] ^= 0x01; // a data byte: the checksum no longer matches
    EXPECT_EQ(errorOf(badData, 0), Sysex::BulkDumpError::kBadChecksum);

    Bytes longCount = good;
    longCount[5] += 1; // the byte count claims a byte more than the message holds
    EXPECT_EQ(errorOf(longCount, 0), Sysex::BulkDumpError::kMalformed);

    Bytes cut = good;
    // Removing one data byte makes the message shorter than its byte count claims, which counts as
    // malformed rather than as a checksum error.
    cut.erase(cut.end() - 3); // a data byte missing
    EXPECT_EQ(errorOf(cut, 0), Sysex::BulkDumpError::kMalformed);

    Bytes noEnd = good;
    noEnd.pop_back();
    // Without F7 the frame itself is incomplete.
    EXPECT_EQ(errorOf(noEnd, 0), Sysex::BulkDumpError::kMalformed);

    // a byte count smaller than the letter's header
    Bytes shortHeader = {0xF0, 0x43, 0x00, 0x7E, 0x00, 0x0A, 'L', 'M', ' ', ' ', '8', 'C', '1', '2', 'Q', 0x00};
    // The count 0x0A covers only 10 bytes (identifier, letter and one number byte), fewer than the
    // 13 the Q header needs. The checksum is computed over those same 10 bytes, so the refusal can
    // only come from the short header.
    shortHeader.push_back(Sysex::checksum(std::span<const uint8_t>(shortHeader).subspan(6, 10)));
    shortHeader.push_back(0xF7);
    EXPECT_EQ(errorOf(shortHeader, 0), Sysex::BulkDumpError::kMalformed);

    // Six bytes leave no room for even the byte count.
    EXPECT_EQ(errorOf(Bytes{0xF0, 0x43, 0x00, 0x7E, 0x00, 0xF7}, 0), Sysex::BulkDumpError::kMalformed);
}

TEST(SysexBulkDumps, NumbersFromTheConsole)
{
    // Scene wire number 0 is scene 1, while 256 (the current scene) and 8192 for Q pass unchanged.
    // A letter that is not a library letter keeps its number, and for 'a' 255 becomes 256.
    EXPECT_EQ(Sysex::bulkNumberFromConsole('m', 0), 1);      // scene 1
    EXPECT_EQ(Sysex::bulkNumberFromConsole('m', 256), 256);  // the current scene
    EXPECT_EQ(Sysex::bulkNumberFromConsole('Q', 8192), 8192);
    EXPECT_EQ(Sysex::bulkNumberFromConsole('S', 0), 0);      // not a library letter
    EXPECT_EQ(Sysex::bulkNumberFromConsole('a', 255), 256);
}

TEST(SysexFraming, WellFormedMessages)
{
    // isWellFormed needs F0 first, F7 last and no byte of 0x80 or more in between, so F0 F7 alone
    // passes, while a lone F0 or an empty span fails.
    EXPECT_TRUE(Sysex::isWellFormed(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7}));
    EXPECT_TRUE(Sysex::isWellFormed(Bytes{0xF0, 0xF7}));
    EXPECT_FALSE(Sysex::isWellFormed(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F})) << "no F7";
    EXPECT_FALSE(Sysex::isWellFormed(Bytes{0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7})) << "no F0";
    EXPECT_FALSE(Sysex::isWellFormed(Bytes{0xF0, 0x43, 0x90, 0x3E, 0x06, 0x7F, 0xF7})) << "status byte inside";
    EXPECT_FALSE(Sysex::isWellFormed(Bytes{0xF0})) << "too short";
    EXPECT_FALSE(Sysex::isWellFormed(Bytes{}));
}

} // namespace
