// The emulator's bulk transfer, library operations and pair requests.
#include "emulator_test_support.h"

#include "link/bulk/bulk_types.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/libraries/library_base.h"
#include "memory/tables/element_numbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace EmulatorTest;
using R = TConsoleEmulator::EReceiveResult;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Index into the memory's library list used by every test here; the same number goes to
// Sysex::consoleLibraryCode and Sysex::libraryNumberToConsole, so the wire codes match the library
// picked.
constexpr int kEQLibrary = 4;

// Builds one bulk request for the given letter and console number, written at offset 0 of a buffer
// sized exactly Bulk::kRequestLength.
Bytes request(char letter, int consoleNumber)
{
    Bytes out(Bulk::kRequestLength);
    Bulk::buildRequest(out.data(), 0, letter, consoleNumber);
    return out;
}

// Returns the unpacked payload of a dump that starts at offset 0. A dump that fails to parse
// records a test failure and yields an empty buffer, so the comparisons that follow fail instead
// of reading an empty optional.
Bytes decodedData(const Bytes& dump)
{
    const std::optional<Sysex::BulkDump> read = Sysex::readBulkDump(dump, 0);
    EXPECT_TRUE(read);
    return read ? Sysex::unpack7BitData(read->packed) : Bytes{};
}

// The library comes from the emulator's own memory, so anything stored through it is what the
// emulator later dumps.
CLibraryBase& eqLibrary(Console& console)
{
    return *console.emulator.memory().libraries()[kEQLibrary];
}

TEST(EmulatorBulk, RequestsAreAnsweredWithDumpsOfItsMemory)
{
    Console console;
    // Entry 60 is given data first so its dump has something to carry. The later request for
    // console number 61, which is entry 62, hits an entry left empty.
    ASSERT_EQ(eqLibrary(console).store(0, 3, 60, MarkMasks::kLocal), kMemOk);
    EXPECT_EQ(console.receive(request('Q', 59)), R::kAnswered) << "console number 59 is entry 60";
    std::vector<Bytes> sent = console.take();
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(decodedData(sent[0]), console.emulator.blockData('Q', 60));
    // Bytes 15 and 16 of the dump hold the console number as a 14-bit pair. The answer repeats 59,
    // not the entry 60 that number maps to.
    EXPECT_EQ(Sysex::read14(sent[0][15], sent[0][16]), 59) << "answered with the number asked for";

    EXPECT_EQ(console.receive(request('Q', 61)), R::kAnswered);
    sent = console.take();
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_THAT(decodedData(sent[0]), IsEmpty()) << "an empty entry is one empty dump";

    // A 7000-byte card does not fit one dump. The answer comes as three dumps whose unpacked
    // payloads, joined in the order sent, give the card back.
    console.emulator.pluginCard(1) = Bytes(7000, 0x42);
    EXPECT_EQ(console.receive(request('N', 1)), R::kAnswered);
    sent = console.take();
    ASSERT_THAT(sent, SizeIs(3));
    Bytes joined;
    for (const Bytes& dump : sent) {
        const Bytes part = decodedData(dump);
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(joined, Bytes(7000, 0x42));

    // Letter Z and a request with byte 6 changed are both refused, and neither produces any
    // output.
    EXPECT_EQ(console.receive(request('Z', 1)), R::kBadRequest);
    Bytes other = request('Q', 1);
    other[6] = 'X';
    EXPECT_EQ(console.receive(other), R::kBadRequest) << "another identifier";
    EXPECT_THAT(console.take(), IsEmpty());
}

TEST(EmulatorBulk, DumpsAreStoredAndBadOnesRefused)
{
    Console source;
    ASSERT_EQ(eqLibrary(source).store(0, 3, 60, MarkMasks::kLocal), kMemOk);
    // The record is taken from a second console's memory, so the dumps below carry data in exactly
    // the form blockData returns.
    const Bytes record = source.emulator.blockData('Q', 60);
    ASSERT_FALSE(record.empty());

    Console console;
    // Three refusals come before any good dump: an explicit other identifier string, an unknown
    // letter, and one bit flipped in the byte before F7. None of them may write entry 60.
    EXPECT_EQ(console.receive(Bulk::dumpMessage(0, 'Q', 59, record, 0, "LM  8C13")), R::kBadDump);
    EXPECT_EQ(console.receive(Bulk::dumpMessage(0, 'Z', 59, record, 0)), R::kBadDump);
    Bytes badChecksum = Bulk::dumpMessage(0, 'Q', 59, record, 0);
    badChecksum[badChecksum.size() - 2] ^= 0x01;
    EXPECT_EQ(console.receive(badChecksum), R::kBadDump);
    EXPECT_TRUE(console.emulator.blockData('Q', 60).empty());

    // Console number 59 stores into entry 60. A later dump of the same number with an empty
    // payload erases that entry.
    EXPECT_EQ(console.receive(Bulk::dumpMessage(0, 'Q', 59, record, 0)), R::kDumpStored);
    EXPECT_EQ(console.emulator.blockData('Q', 60), record);
    EXPECT_EQ(console.receive(Bulk::dumpMessage(0, 'Q', 59, {}, 0)), R::kDumpStored) << "empty: erased";
    EXPECT_TRUE(console.emulator.blockData('Q', 60).empty());

    const Bytes card(7000, 0x17);
    // Card blocks must start at block 0 and come in order. A block 1 with no block 0, or a jump
    // from block 0 to block 2, is refused, and the card stays empty.
    EXPECT_EQ(console.receive(Bulk::dumpMessage(0, 'N', 2, card, 1)), R::kBadDump) << "no first block";
    EXPECT_EQ(console.receive(Bulk::dumpMessage(0, 'N', 2, card, 0)), R::kDumpBlockTaken);
    EXPECT_EQ(console.receive(Bulk::dumpMessage(0, 'N', 2, card, 2)), R::kBadDump) << "a block missing";
    EXPECT_TRUE(console.emulator.pluginCard(2).empty());
    // Starting again from block 0, blocks 0 and 1 are taken and block 2 completes the 7000 bytes.
    // Only then do they appear as plug-in card 2.
    for (int block = 0; block < 3; ++block) {
        EXPECT_EQ(console.receive(Bulk::dumpMessage(0, 'N', 2, card, block)),
                  block < 2 ? R::kDumpBlockTaken : R::kDumpStored);
    }
    EXPECT_EQ(console.emulator.pluginCard(2), card);
    EXPECT_THAT(console.sent, IsEmpty()) << "dumps are not answered";
}

TEST(EmulatorBulk, LibraryOperationsFromTheEditor)
{
    Console console;
    CLibraryBase& library = eqLibrary(console);
    ASSERT_EQ(library.store(0, 0, 60, MarkMasks::kLocal), kMemOk);
    // Each operation is built as an editor would build it: the function byte is the function's low
    // byte plus the library's console code, and the entry is converted to the console's numbering.
    const int code = Sysex::consoleLibraryCode(kEQLibrary);
    const auto operation = [&](int function, int entry, Bytes payload) {
        return console.receive(Sysex::libraryOperation(0, function, (function & 0xFF) + code,
                                                       Sysex::libraryNumberToConsole(kEQLibrary, entry), payload));
    };
    // A title operation carries a 16-byte payload. Reading it back through the library's Title
    // buffer gives the same 16 characters.
    EXPECT_EQ(operation(Sysex::kFunctionTitle, 60, Bytes(16, 'T')), R::kLibraryApplied);
    CLibraryBase::Title title{};
    library.title(60, title);
    EXPECT_EQ(std::string(title.data()), std::string(16, 'T'));
    // Store the current EQ of bus 7 (target 134) into entry 61, recall it into input 1 (target 1).
    EXPECT_EQ(operation(Sysex::kFunctionStore, 61, {0x01, 0x06}), R::kLibraryApplied);
    EXPECT_TRUE(library.hasData(61));
    EXPECT_EQ(operation(Sysex::kFunctionRecall, 61, {0x00, 0x01}), R::kLibraryApplied);
    // Clearing entry 60 succeeds once. A second clear finds nothing and is refused, as is a clear
    // of entry 3. None of the operations produces output.
    EXPECT_EQ(operation(Sysex::kFunctionClear, 60, {}), R::kLibraryApplied);
    EXPECT_FALSE(library.hasData(60));
    EXPECT_EQ(operation(Sysex::kFunctionClear, 60, {}), R::kRefused) << "nothing to clear";
    EXPECT_EQ(operation(Sysex::kFunctionClear, 3, {}), R::kRefused) << "a preset";
    EXPECT_THAT(console.sent, IsEmpty());
}

TEST(EmulatorBulk, PairRequests)
{
    Console console;
    CElement* pan = console.emulator.memory().element(26);
    pan->setValue(2, 0, pan->maxValue(0, 2), MarkMasks::kLocal);
    std::vector<int> pairs;
    // The vector keeps only the last pair request: element, the two addresses, and the on flag as
    // 1 or 0.
    QObject::connect(&console.emulator, &TConsoleEmulator::pairRequestReceived,
                     [&](int element, int a, int b, bool on) { pairs = {element, a, b, on ? 1 : 0}; });
    EXPECT_EQ(console.receive(Sysex::pairRequest(0, true, 2, 3)), R::kLibraryApplied);
    EXPECT_EQ(pairs, (std::vector<int>{Elements::kInputPair, 2, 3, 1}));
    // Addresses 2 and 128 + 3 differ above 128, which the test calls two kinds, and a pair across
    // kinds is refused. A pair at 5 * 128 and 5 * 128 + 1 is refused as well.
    EXPECT_EQ(console.receive(Sysex::pairRequest(0, true, 2, 128 + 3)), R::kBadAddress) << "two kinds";
    EXPECT_EQ(console.receive(Sysex::pairRequest(0, true, 5 * 128, 5 * 128 + 1)), R::kBadAddress);
    // Setting byte 6 of a good pair request to 2 makes the message malformed, not a bad address.
    Bytes bad = Sysex::pairRequest(0, true, 2, 3);
    bad[6] = 2;
    EXPECT_EQ(console.receive(bad), R::kMalformed);
}

TEST(EmulatorBulk, ASilentConsoleAnswersNothing)
{
    Console console;
    // With answering off, a bulk request, a parameter request and a library block request are each
    // ignored and counted as unanswered, and nothing is sent.
    console.emulator.setAnswering(false);
    EXPECT_EQ(console.receive(request('Q', 59)), R::kIgnored);
    EXPECT_EQ(console.receive({0xF0, 0x43, 0x30, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0xF7}), R::kIgnored);
    EXPECT_EQ(console.receive(Sysex::libraryBlockRequest(0, 0x0B)), R::kIgnored);
    EXPECT_EQ(console.emulator.unansweredRequests(), 3);
    EXPECT_THAT(console.sent, IsEmpty());
}

} // namespace
