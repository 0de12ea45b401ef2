// The memory API's reader of bulk dumps: blocks reassembled per data type and number, handed to the
// accessor complete, and damaged or unexpected dumps refused without touching the mirror.
#include "link/bulk/bulk_accessors.h"
#include "link/bulk/bulk_types.h"
#include "link/memapi/mem_api.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets its own memory API, built with a null argument, so nothing received here leaks
// between tests; bulk items are looked up by their data letter.
class BulkReaderTest : public ::testing::Test {
protected:
    // Hands the whole message to the memory API as a byte count and a pointer; the result tells
    // whether the dump was handed on, refused or had no receiver.
    TMemAPI::EReceiveResult receive(const Bytes& message)
    {
        return api.receiveMessage(int(message.size()), message.data());
    }

    // A dump of one block of data as the console would send it for block k.
    Bytes dump(char letter, int k, const Bytes& data, int block = 0)
    {
        // The editor's number k is turned into the console's number before the message is built,
        // and the same full data is passed for every block number, as the joining test sends
        // blocks 0, 1 and 2 of one card and gets the whole card back.
        return Bulk::dumpMessage(0, letter, api.bulkItems(false).at(letter).consoleNumber(k), data, block);
    }

    // Block k as the editor's accessor reads it; empty without data.
    Bytes block(char letter, int k)
    {
        BulkItem& item = api.bulkItems(false).at(letter);
        // A number outside any row uses k itself as the first number of its range.
        const BulkRange* row = item.rowOf(k);
        const int first = row != nullptr ? row->first : k;
        // Entry numbers are read as stored entries; any other number is read as current data.
        const bool current = !item.isEntryNumber(k);
        const int size = item.accessor->dataSize(current, item.accessorNumber(k), first);
        // A size of zero or below gives an empty vector, which is how an erased or never-stored
        // entry shows.
        Bytes out(size_t(std::max(size, 0)));
        int length = size;
        // getData is only asked when there is something to read; length goes in as the buffer
        // size.
        if (size > 0) {
            item.accessor->getData(current, item.accessorNumber(k), item.indexInRange(k), out.data(), &length, first,
                                   false);
        }
        return out;
    }

    // A stored EQ record with changed values, made in a scratch memory.
    static Bytes eqRecord(int value)
    {
        // A separate factory-reset memory makes the record in the same form its library writes,
        // without touching the API under test.
        CMixerMemory memory;
        memory.initialize();
        memory.factoryReset();
        CElement* eq = memory.element(31);
        // One changed value makes the record differ from the factory one, so a stored dump can be
        // told from the untouched entry.
        eq->setValue(0, 1, value, MarkMasks::kLocal);
        CLibraryBase* library = memory.libraries()[4];
        // The record is stored as entry 60 and read back from there, the same number the tests
        // send it to.
        EXPECT_EQ(library->store(0, 0, 60, MarkMasks::kLocal), kMemOk);
        Bytes record(library->recordSize());
        EXPECT_EQ(library->readRecord(60, record), kMemOk);
        return record;
    }

    TMemAPI api{nullptr};
};

TEST_F(BulkReaderTest, ASingleBlockEntryIsStoredAndAnEmptyOneErasesIt)
{
    const Bytes record = eqRecord(5);
    // A complete single block is handed on, and the last block result names it as stored.
    EXPECT_EQ(receive(dump('Q', 60, record)), TMemAPI::kReceiveHandedOn);
    EXPECT_EQ(api.lastBulkBlockResult(), TMemAPI::kBulkBlockStored);
    EXPECT_EQ(block('Q', 60), record);
    EXPECT_TRUE(api.isDocumentModified());
    // A dump with no data for the same number erases the entry, so block() then returns nothing.
    EXPECT_EQ(receive(dump('Q', 60, {})), TMemAPI::kReceiveHandedOn);
    EXPECT_TRUE(block('Q', 60).empty());
}

TEST_F(BulkReaderTest, SeveralBlocksAreJoinedBeforeTheAccessorSeesThem)
{
    // The pattern repeats every 251 bytes, so blocks joined in the wrong order or at the wrong
    // offset would not compare equal to the card.
    Bytes card(7000);
    for (size_t i = 0; i < card.size(); ++i) {
        card[i] = uint8_t(i % 251);
    }
    EXPECT_EQ(receive(dump('N', 1, card, 0)), TMemAPI::kReceiveHandedOn);
    EXPECT_EQ(receive(dump('N', 1, card, 1)), TMemAPI::kReceiveHandedOn);
    EXPECT_TRUE(api.pluginCardBlock(1).empty()) << "nothing before the last block";
    EXPECT_EQ(receive(dump('N', 1, card, 2)), TMemAPI::kReceiveHandedOn);
    EXPECT_EQ(api.pluginCardBlock(1), card);
}

// Every damaged or unexpected dump is refused and leaves the mirror as it was.
TEST_F(BulkReaderTest, BadDumpsAreRefusedAndChangeNothing)
{
    // Each damaged message below differs from a good one in a single way, so a refusal can only
    // come from that one fault.
    const Bytes record = eqRecord(7);
    const Bytes card(7000, 0x33);
    Bytes wrongCount = dump('Q', 60, record);
    wrongCount[5] ^= 0x01;
    Bytes wrongIdentifier = Bulk::dumpMessage(0, 'Q', 59, record, 0, "LM  8C11");
    // A trailing group of only its leading byte: 9 encoded bytes cannot be whole bytes.
    Bytes badCoding = Bulk::dumpMessage(0, 'Q', 59, Bytes(7, 1), 0);
    // The extra byte goes in before the last two bytes; the count and the checksum are then
    // rewritten, so that only the coding is wrong. For example, a message of n bytes gets a count
    // of n - 8.
    badCoding.insert(badCoding.end() - 2, 0x00);
    const int count = int(badCoding.size()) - 8;
    badCoding[4] = uint8_t(count >> 7);
    badCoding[5] = uint8_t(count & 0x7F);
    // The checksum covers the count bytes that start at offset 6, the same span the count
    // describes.
    badCoding[badCoding.size() - 2] = Sysex::checksum(std::span<const uint8_t>(badCoding).subspan(6, size_t(count)));
    Bytes tooLarge = record;
    // One byte past the largest data the accessor takes for entry 60, counted from first number
    // 41.
    tooLarge.resize(size_t(api.bulkItems(false).at('Q').accessor->maxDataSize(false, 60, 41)) + 1, 0);

    struct Case {
        const char* name;
        std::vector<Bytes> messages;
    };
    // Each case's messages are sent in order to the same API, so a half-joined dump left behind by
    // one case would show up in a later one.
    const std::vector<Case> cases = {
        {"byte count not matching the length", {wrongCount}},
        {"wrong identifier", {wrongIdentifier}},
        {"bad 8-to-7 coding", {badCoding}},
        {"unknown letter", {Bulk::dumpMessage(0, 'Z', 59, record, 0)}},
        {"data past the accessor's size", {dump('Q', 60, tooLarge)}},
        {"a block without its first", {dump('N', 0, card, 1), dump('N', 0, card, 2)}},
        {"a missing block", {dump('N', 0, card, 0), dump('N', 0, card, 2)}},
        {"blocks out of order", {dump('N', 0, card, 0), dump('N', 0, card, 2), dump('N', 0, card, 1)}},
        {"a block of another number", {dump('N', 0, card, 0), dump('N', 2, card, 1), dump('N', 2, card, 2)}},
        {"restarted for another number", {dump('N', 0, card, 0), dump('N', 2, card, 0), dump('N', 0, card, 1),
                                          dump('N', 0, card, 2)}},
        {"more blocks than 1 MiB of card data", {Bulk::dumpMessage(0, 'N', 0, Bytes(400 * 3072, 1), 0)}},
        {"a short block before the last",
         {Sysex::bulkDump(0, 'N', 0, 0, 1, Bytes(100, 1)), Sysex::bulkDump(0, 'N', 0, 1, 1, Bytes(100, 1))}},
    };
    // The EQ entry as it stands before any bad dump; every case must leave it exactly so.
    const Bytes eqBefore = block('Q', 60);
    for (const Case& c : cases) {
        for (const Bytes& message : c.messages) {
            const TMemAPI::EReceiveResult result = receive(message);
            // Any result except applied passes, since a refusal may come back as refused or as no
            // receiver.
            EXPECT_NE(result, TMemAPI::kReceiveApplied) << c.name;
        }
        EXPECT_EQ(block('Q', 60), eqBefore) << c.name;
        // Cards 0 and 2 are the only numbers the cases use, so these two checks cover every card a
        // bad dump could have written.
        EXPECT_TRUE(api.pluginCardBlock(0).empty()) << c.name;
        EXPECT_TRUE(api.pluginCardBlock(2).empty()) << c.name;
    }
    // Afterwards a good dump still goes through: nothing was left behind.
    EXPECT_EQ(receive(dump('N', 0, card, 0)), TMemAPI::kReceiveHandedOn);
    EXPECT_EQ(receive(dump('N', 0, card, 1)), TMemAPI::kReceiveHandedOn);
    EXPECT_EQ(receive(dump('N', 0, card, 2)), TMemAPI::kReceiveHandedOn);
    EXPECT_EQ(api.pluginCardBlock(0), card);
}

TEST_F(BulkReaderTest, ResultsNameTheRefusal)
{
    const Bytes card(7000, 0x44);
    // An unexpected identifier is refused before any data type is looked at, and the result says
    // so.
    EXPECT_EQ(receive(Bulk::dumpMessage(0, 'Q', 59, Bytes(10, 1), 0, "LM  8C11")), TMemAPI::kReceiveRefused);
    EXPECT_EQ(api.lastBulkBlockResult(), TMemAPI::kBulkBlockBadIdentifier);
    // Block 1 with no block 0 before it is refused as out of order.
    EXPECT_EQ(receive(dump('N', 0, card, 1)), TMemAPI::kReceiveRefused);
    EXPECT_EQ(api.lastBulkBlockResult(), TMemAPI::kBulkBlockOutOfOrder);
    // An unknown letter has no bulk item to take it, so the result is "no receiver" rather than
    // "refused".
    EXPECT_EQ(receive(Bulk::dumpMessage(0, 'Z', 1, Bytes(10, 1), 0)), TMemAPI::kReceiveNoReceiver);
    Bytes damaged = eqRecord(9);
    // The message itself is well formed; only the record's last byte is changed, so the refusal
    // comes from the library and is reported as refused.
    damaged[damaged.size() - 1] ^= 0x01;
    EXPECT_EQ(receive(dump('Q', 60, damaged)), TMemAPI::kReceiveRefused) << "the library refuses it";
    EXPECT_EQ(api.lastBulkBlockResult(), TMemAPI::kBulkBlockRefused);
}

} // namespace
