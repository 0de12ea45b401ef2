// The bulk data types: numbering, the request and dump messages, and the accessors over a memory.
#include "link/bulk/bulk_accessors.h"
#include "link/bulk/bulk_types.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/library_base.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;
using ::testing::ElementsAreArray;

// A memory of the console's tables, its automix store and card arrays, with the accessors over them.
class MemoryHost : public IBulkDataHost {
public:
    // The order matters: the memory is initialised and factory-reset before the automix store
    // attaches to its elements, and the accessors are built over the finished item table with this
    // host as their data host.
    MemoryHost()
    {
        memory.initialize();
        memory.factoryReset();
        automix.attach(memory.elements());
        items = makeBulkItems();
        makeBulkAccessors(items, *this);
    }
    virtual ~MemoryHost() = default;

    // The lock hooks are empty; each test calls the accessors from its own thread only.
    void lockBulkData() override {}
    void unlockBulkData() override {}
    CMixerMemory* bulkMemory() override { return &memory; }
    CAutomixLibrary* bulkAutomix() override { return &automix; }
    // Card numbers 0 to 2 map onto the three buffers in cards, and any other number yields
    // nullptr; the card test below relies on that.
    std::vector<uint8_t>* pluginCardBlock(int number) override
    {
        return number >= 0 && number < 3 ? &cards[size_t(number)] : nullptr;
    }
    uint32_t bulkWriteMarks() const override { return MarkMasks::kLocal; }
    // Counts calls in writes; RefusedRecordsLeaveTheMemoryAsItWas expects this to stay zero after
    // only refused puts.
    void bulkDataWritten() override { ++writes; }

    BulkItem& item(char letter) { return items.at(letter); }

    // Block k as its accessor reads it (uncompressed); empty without data.
    Bytes block(char letter, int k)
    {
        // A number inside a row reads with that row's first number, and a number in no row is its
        // own first. For example, 'Q' 8452 lies in the row starting at 8448, so it reads current
        // data of accessor 0 at index 4 with first 8448.
        BulkItem& bulk = item(letter);
        const BulkRange* row = bulk.rowOf(k);
        const int first = row != nullptr ? row->first : k;
        const bool current = !bulk.isEntryNumber(k);
        const int size = bulk.accessor->dataSize(current, bulk.accessorNumber(k), first);
        // A size of zero or less means there is nothing to read, such as an unused entry, and
        // yields an empty result without calling getData.
        if (size <= 0) {
            return {};
        }
        Bytes out(static_cast<size_t>(size));
        // length starts as the buffer size, and getData replaces it with the bytes actually
        // written, so out is shrunk to that count.
        int length = size;
        EXPECT_EQ(bulk.accessor->getData(current, bulk.accessorNumber(k), bulk.indexInRange(k), out.data(), &length,
                                         first, false),
                  kMemOk)
            << letter << k;
        out.resize(size_t(length));
        return out;
    }

    // Writes uncompressed data (last argument false) to current data or to an entry, with the
    // number mapped as in block, and returns the accessor's result code unchanged.
    int put(char letter, int k, const Bytes& data)
    {
        BulkItem& bulk = item(letter);
        return bulk.accessor->setData(!bulk.isEntryNumber(k), bulk.accessorNumber(k), bulk.indexInRange(k),
                                      data.data(), int(data.size()), false);
    }

    // items owns the accessors set up in the constructor; cards are the three plug-in card blocks
    // handed out by pluginCardBlock.
    CMixerMemory memory;
    CAutomixLibrary automix;
    std::array<Bytes, 3> cards;
    BulkItems items;
    int writes = 0;
};

// ---- The table and its numbering -------------------------------------------------------------------

TEST(BulkTypes, TheTwentyTypesAndTheirOrders)
{
    const BulkItems items = makeBulkItems();
    ASSERT_EQ(items.size(), 20u);
    // byTransfer puts each letter at its transfer order, so duplicate orders are caught and the
    // string below spells the whole sequence.
    std::vector<char> byTransfer(20, 0);
    for (const auto& [letter, item] : items) {
        EXPECT_EQ(item.letter, letter);
        EXPECT_EQ(item.fileOrder, item.transferOrder);
        ASSERT_LT(item.transferOrder, 20);
        EXPECT_EQ(byTransfer[item.transferOrder], 0) << "orders are distinct";
        byTransfer[item.transferOrder] = item.letter;
        EXPECT_FALSE(item.rows().empty());
    }
    // Reading the string, 'S' is transferred first and 'a' last.
    EXPECT_EQ(std::string(byTransfer.begin(), byTransfer.end()), "SmQGYHEFJROKLIVUPCNa");
    EXPECT_EQ(items.at('a').answerTimeout, 180000);
    // A number offset of -4 for 'N' agrees with the case below where card 2 has record id 6.
    EXPECT_EQ(items.at('N').numberOffset, -4);
    EXPECT_EQ(items.at('m').typeCode, 0x10);
}

// One expected mapping per bulk number k: whether k is an entry number, the accessor number and
// index it reaches, the number the console uses, and its record id.
struct NumberCase {
    char letter;
    int k;
    bool entry;
    int accessorNumber;
    int index;
    int consoleNumber;
    int recordId;
};

TEST(BulkTypes, NumbersMapToAccessorNumbersConsoleNumbersAndRecordIds)
{
    // In these cases the console number of 'm', 'a' and 'E' is one less than k; channel numbers
    // come from rows that start at 8448.
    const NumberCase cases[] = {
        // letter  k      entry  accessor index console record
        {'m',      256,   false, 0,       0,    256,    256},  // the current scene
        {'m',      2,     true,  2,       2,    1,      1},    // scene 1
        {'Q',      8192,  true,  0,       8193, 8192,   8192}, // the undo entry reaches the accessor as entry 0
        {'G',      8192,  true,  0,       8193, 8192,   8192},
        {'Q',      8452,  false, 0,       4,    8452,   8452}, // current EQ of input channel 5
        {'H',      390,   false, 1,       6,    390,    390},  // current channel data of bus 7
        {'H',      8962,  true,  8962,    8962, 8962,   8962}, // in no row: an entry number
        {'Y',      8833,  false, 3,       1,    8833,   8833}, // matrix 2
        {'S',      256,   false, 0,       0,    256,    256},  // a collection's single block
        {'V',      7,     true,  7,       7,    7,      7},
        {'N',      2,     true,  2,       2,    2,      6},    // plug-in card 2 is record 6
        {'a',      16,    true,  16,      16,   15,     16},
        {'R',      256,   false, 0,       0,    256,    256},
        {'E',      68,    true,  68,      68,   67,     68},
    };
    const BulkItems items = makeBulkItems();
    for (const NumberCase& c : cases) {
        const BulkItem& item = items.at(c.letter);
        EXPECT_EQ(item.isEntryNumber(c.k), c.entry) << c.letter << c.k;
        EXPECT_EQ(item.accessorNumber(c.k), c.accessorNumber) << c.letter << c.k;
        EXPECT_EQ(item.indexInRange(c.k), c.index) << c.letter << c.k;
        EXPECT_EQ(item.consoleNumber(c.k), c.consoleNumber) << c.letter << c.k;
        // Each forward mapping is also run in reverse, so numberFromConsole and numberOfRecordId
        // must give k back for every case.
        EXPECT_EQ(item.numberFromConsole(c.consoleNumber), c.k) << c.letter << c.k;
        EXPECT_EQ(item.recordId(c.k), c.recordId) << c.letter << c.k;
        EXPECT_EQ(item.numberOfRecordId(c.recordId), c.k) << c.letter << c.k;
    }
}

TEST(BulkTypes, ChannelRowsCoverEveryChannelOfTheirKind)
{
    const BulkItems items = makeBulkItems();
    // Channel counts for the rows starting at 8448, 8576, 8704, 8832 and 8960, which are 128
    // apart.
    const int channels[] = {96, 8, 12, 8, 2};
    for (char letter : {'Q', 'Y', 'H'}) {
        for (int kind = 0; kind < 5; ++kind) {
            const int first = 8448 + 128 * kind;
            const BulkRange* row = items.at(letter).rowOf(first);
            ASSERT_NE(row, nullptr) << letter << kind;
            EXPECT_EQ(row->last - row->first + 1, channels[kind]) << letter << kind;
            EXPECT_EQ(row->kind, kBulkChannelCurrent);
            // The last channel of each row reaches the accessor numbered by its kind. For example,
            // 'Y' 8833 is in the row at 8832 (kind 3) and reaches accessor 3 at index 1, as in the
            // table above.
            EXPECT_EQ(items.at(letter).accessorNumber(row->last), kind);
        }
    }
}

// ---- Messages --------------------------------------------------------------------------------------

TEST(BulkMessages, RequestForSceneOneCarriesConsoleNumberOne)
{
    const BulkItems items = makeBulkItems();
    std::array<uint8_t, 16> request{};
    // With device 2 the third byte is 0x22, and console number 1 appears as the two 7-bit bytes
    // 0x00 0x01 before F7.
    ASSERT_EQ(Bulk::buildRequest(request.data(), 2, 'm', items.at('m').consoleNumber(2)), 16);
    EXPECT_THAT(request, ElementsAreArray<uint8_t>({0xF0, 0x43, 0x22, 0x7E, 'L', 'M', ' ', ' ', '8', 'C', '1', '2',
                                                    'm', 0x00, 0x01, 0xF7}));
    int letter = 0;
    int number = 0;
    // The same bytes read for device 0 are refused, so readRequest checks the device.
    EXPECT_FALSE(Bulk::readRequest(request, 0, letter, number)) << "another device";
    ASSERT_TRUE(Bulk::readRequest(request, 2, letter, number));
    EXPECT_EQ(letter, 'm');
    EXPECT_EQ(number, 1);
}

TEST(BulkMessages, DumpHeadersOfTheThreeLayouts)
{
    std::array<uint8_t, 25> header{};
    // In this 19-byte layout, 0x1234 (4660 = 36 × 128 + 52) appears as 0x24 0x34, and number 300
    // appears as 0x02 0x2C (2 × 128 + 44). The two block arguments follow as one byte each.
    EXPECT_EQ(Bulk::buildDumpHeader(header.data(), 0, 'Q', 300, 1, 2, 0x1234, nullptr), 19);
    EXPECT_THAT(std::span(header).first(19),
                ElementsAreArray<uint8_t>({0xF0, 0x43, 0x00, 0x7E, 0x24, 0x34, 'L', 'M', ' ', ' ', '8', 'C', '1', '2',
                                           'Q', 0x02, 0x2C, 0x02, 0x01}));
    // For 'a' the header grows to 21 bytes because both block arguments take two 7-bit bytes: 200
    // becomes 0x01 0x48 and 300 becomes 0x02 0x2C. Device 1 appears in the third byte.
    EXPECT_EQ(Bulk::buildDumpHeader(header.data(), 1, 'a', 5, 200, 300, 15, nullptr), 21);
    EXPECT_THAT(std::span(header).subspan(14, 7), ElementsAreArray<uint8_t>({'a', 0x00, 0x05, 0x01, 0x48, 0x02, 0x2C}));
    EXPECT_EQ(header[2], 0x01);
    // Prefilling with 0xEE shows that the 25-byte 'N' layout writes every byte, including zero
    // padding, and takes its eight header characters from the given text.
    header.fill(0xEE);
    EXPECT_EQ(Bulk::buildDumpHeader(header.data(), 0, 'N', 2, 0, 1, 19, "XY  8C12"), 25);
    EXPECT_THAT(std::span(header).subspan(6, 19), ElementsAreArray<uint8_t>({'X', 'Y', ' ', ' ', '8', 'C', '1', '2', 'N',
                                                                             0, 2, 0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST(BulkMessages, BlocksOf3072BytesAndTheirDumps)
{
    struct Case {
        size_t size;
        int blocks;
    };
    // Sizes around the 3072-byte block boundary: zero bytes still make one empty block, 3073 needs
    // two and 6145 needs three.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3072, 1}, Case{3073, 2}, Case{6144, 2}, Case{6145, 3}}) {
        Bytes data(c.size);
        for (size_t i = 0; i < data.size(); ++i) {
            // Varied bytes make a dropped, repeated or misordered block change the joined result.
            data[i] = uint8_t(i * 7 + i / 3);
        }
        ASSERT_EQ(Bulk::blockCount(int(c.size)), c.blocks) << c.size;
        Bytes joined;
        for (int block = 0; block < c.blocks; ++block) {
            // Each block is built and parsed on its own, and the unpacked payloads joined in order
            // must rebuild the data exactly.
            const Bytes message = Bulk::dumpMessage(0, 'Q', 40, data, block);
            const std::optional<Sysex::BulkDump> dump = Sysex::readBulkDump(message, 0);
            ASSERT_TRUE(dump) << c.size << " block " << block;
            EXPECT_EQ(dump->blockIndex, block);
            EXPECT_EQ(dump->lastBlockIndex, c.blocks - 1);
            EXPECT_LE(message.size(), size_t(Bulk::kLongestDump));
            const Bytes decoded = Sysex::unpack7BitData(dump->packed);
            joined.insert(joined.end(), decoded.begin(), decoded.end());
        }
        EXPECT_EQ(joined, data) << c.size;
    }
    // A full block of 'N' is the longest message: 25 + 3511 + 2.
    EXPECT_EQ(Bulk::dumpMessage(0, 'N', 0, Bytes(3072, 0xFF), 0).size(), size_t(Bulk::kLongestDump));
}

// ---- Accessors -------------------------------------------------------------------------------------

// Every block of every type read from one memory and written into another comes back identical.
TEST(BulkAccessors, EveryBlockCopiesIntoAnotherMemory)
{
    MemoryHost source;
    MemoryHost target;
    // Make the source differ: stored entries and collection blocks written from changed current data.
    CElement* fader = source.memory.element(27);
    // Distinct values 100 to 195 per channel, so data copied to the wrong channel cannot match.
    for (int channel = 0; channel < 96; ++channel) {
        fader->setValue(channel, 0, 100 + channel, MarkMasks::kLocal);
    }
    CElement* eq = source.memory.element(31);
    eq->setValue(3, 1, eq->maxValue(1, 3), MarkMasks::kLocal);
    CLibraryBase* eqLibrary = source.memory.libraries()[4];
    // Library 4 stores entry 50 and library 1 stores entry 20, so used entries are copied too.
    // Card 1 gets 5000 bytes, which is more than one 3072-byte block.
    ASSERT_EQ(eqLibrary->store(0, 3, 50, MarkMasks::kLocal), kMemOk);
    ASSERT_EQ(source.memory.libraries()[1]->store(0, 9, 20, MarkMasks::kLocal), kMemOk);
    source.cards[1] = Bytes(5000, 0x5A);

    for (auto& [letter, item] : source.items) {
        for (const BulkRange& row : item.rows()) {
            // Rows whose last number is negative are skipped.
            if (row.last < 0) {
                continue;
            }
            for (int k = row.first; k <= row.last; ++k) {
                const Bytes data = source.block(char(letter), k);
                // A recalled scene goes through the scene memory's own recall steps (links, touched
                // faders), which may adjust what was written directly here; the synchronisation tests
                // cover the current scene.
                if (data.empty() || (letter == 'm' && !item.isEntryNumber(k))) {
                    continue;
                }
                // Each block is written and read back straight away, so a mismatch is reported at
                // the number that caused it.
                const int result = target.put(char(letter), k, data);
                EXPECT_EQ(result, kMemOk) << char(letter) << k;
                EXPECT_EQ(target.block(char(letter), k), data) << char(letter) << k;
            }
        }
    }
    // Spot checks after the loop: stored 'Q' entry 50, the current EQ of input 4, element 31's
    // raised value and card 1 all reached the target.
    EXPECT_EQ(target.block('Q', 50), source.block('Q', 50));
    EXPECT_EQ(target.block('Q', 8448 + 3), source.block('Q', 8448 + 3)) << "current EQ of input 4";
    EXPECT_EQ(target.memory.element(31)->value(3, 1), eq->maxValue(1, 3));
    EXPECT_EQ(target.cards[1], source.cards[1]);
}

TEST(BulkAccessors, SizesAndErasure)
{
    MemoryHost host;
    BulkItem& eq = host.item('Q');
    // Entry 50 is still unused here, while the current data starting at 8448 has a size.
    EXPECT_EQ(eq.accessor->dataSize(false, 50, 41), 0) << "an empty entry has no data";
    EXPECT_GT(eq.accessor->dataSize(true, 0, 8448), 0);
    ASSERT_EQ(host.memory.libraries()[4]->store(0, 0, 50, MarkMasks::kLocal), kMemOk);
    ASSERT_EQ(host.memory.libraries()[4]->setProtected(50, true, MarkMasks::kLocal), kMemOk);
    EXPECT_TRUE(eq.accessor->entryUsed(50));
    EXPECT_EQ(eq.accessor->eraseEntry(50), kMemOk) << "protected entries are erased too";
    EXPECT_FALSE(eq.accessor->entryUsed(50));
    // Only 'Q' counts as an item library; the automix and card accessors do not.
    EXPECT_TRUE(eq.accessor->isItemLibrary());
    EXPECT_FALSE(host.item('a').accessor->isItemLibrary());
    EXPECT_FALSE(host.item('N').accessor->isItemLibrary());
}

TEST(BulkAccessors, PluginCardNumbersOutsideZeroToTwo)
{
    MemoryHost host;
    TGetSetDataInterface& card = *host.item('N').accessor;
    const Bytes data = {1, 2, 3};
    // Card 3 has no block, yet setData still returns kMemOk and getData reports length 0.
    EXPECT_EQ(card.setData(false, 3, 3, data.data(), 3, true), kMemOk) << "ignored";
    int length = 99;
    EXPECT_EQ(card.getData(false, 3, 3, nullptr, &length, 0, false), kMemOk);
    EXPECT_EQ(length, 0);
    // Card 2 keeps the three bytes in host.cards[2], and a null buffer only asks for the length.
    EXPECT_EQ(card.setData(false, 2, 2, data.data(), 3, true), kMemOk);
    length = 0;
    EXPECT_EQ(card.getData(false, 2, 2, nullptr, &length, 0, false), kMemOk) << "length without a buffer";
    EXPECT_EQ(length, 3);
    EXPECT_EQ(host.cards[2], data);
    uint8_t small[2];
    length = 2;
    // A two-byte buffer cannot take three bytes, so getData fails with kMemErrBufferSize instead
    // of truncating.
    EXPECT_EQ(card.getData(false, 2, 2, small, &length, 0, false), kMemErrBufferSize);
}

TEST(BulkAccessors, RefusedRecordsLeaveTheMemoryAsItWas)
{
    MemoryHost host;
    // The current data of the first 'Q' channel is a valid record to damage.
    const Bytes before = host.block('Q', 8448);
    Bytes damaged = before;
    damaged[20] ^= 0x01; // the record checksum no longer matches
    EXPECT_NE(host.put('Q', 8448, damaged), kMemOk);
    EXPECT_NE(host.put('Q', 8448, Bytes(before.begin(), before.end() - 1)), kMemOk) << "one byte short";
    EXPECT_NE(host.put('S', 256, Bytes(10, 0)), kMemOk);
    // After a bad checksum, a truncated record and ten zero bytes for 'S', the block must still
    // read as before.
    EXPECT_EQ(host.block('Q', 8448), before);
    // Number 12 is refused with the specific kMemErrReadOnly rather than a generic failure.
    EXPECT_EQ(host.put('Q', 12, before), kMemErrReadOnly) << "a preset";
    // No refused or read-only write may reach bulkDataWritten.
    EXPECT_EQ(host.writes, 0);
}

TEST(BulkAccessors, AutomixEmptyBlocksClearAndCountAsDone)
{
    MemoryHost host;
    // An empty block clears entry 3 or the current data at 256 and succeeds even when there was
    // nothing to clear; afterwards the current data has size 0.
    EXPECT_EQ(host.put('a', 3, {}), kMemOk) << "nothing to clear";
    EXPECT_EQ(host.put('a', 256, {}), kMemOk);
    EXPECT_EQ(host.item('a').accessor->dataSize(true, 0, 256), 0);
    // Bytes that are not an automix blob are refused, and entry 3 stays without data.
    EXPECT_NE(host.put('a', 3, Bytes(100, 7)), kMemOk) << "not an automix blob";
    EXPECT_FALSE(host.automix.hasData(3));
}

// The current scene travels compressed (as stored scenes are) and is recalled from that form.
TEST(BulkAccessors, TheCurrentSceneTravelsCompressed)
{
    MemoryHost source;
    MemoryHost target;
    CElement* fader = target.memory.element(27);
    // Only the target's first eight channels change, so the two current scenes differ before the
    // transfer.
    for (int channel = 0; channel < 8; ++channel) {
        fader->setValue(channel, 0, 100 + channel, MarkMasks::kLocal);
    }
    TGetSetDataInterface& scenes = *source.item('m').accessor;
    const int size = scenes.dataSize(true, 0, 256);
    ASSERT_GT(size, 0);
    // getData with true returns the compressed form; the buffer is the larger of dataSize and
    // maxDataSize so it has room either way.
    Bytes compressed(size_t(std::max(size, scenes.maxDataSize(true, 0, 256))));
    int length = int(compressed.size());
    ASSERT_EQ(scenes.getData(true, 0, 0, compressed.data(), &length, 256, true), kMemOk);
    EXPECT_LT(length, size) << "compressed";
    compressed.resize(size_t(length));
    ASSERT_NE(target.block('m', 256), source.block('m', 256));
    ASSERT_EQ(target.item('m').accessor->setData(true, 0, 0, compressed.data(), length, true), kMemOk);
    EXPECT_EQ(target.block('m', 256), source.block('m', 256));
    EXPECT_EQ(scenes.dataSize(false, 50, 2), 0) << "an empty scene";
    // Flipping a middle byte damages the compressed data; the refused setData must leave the
    // target's scene exactly as it was.
    compressed[compressed.size() / 2] ^= 0x5A;
    EXPECT_NE(target.item('m').accessor->setData(true, 0, 0, compressed.data(), length, true), kMemOk);
    EXPECT_EQ(target.block('m', 256), source.block('m', 256)) << "a damaged scene changes nothing";
}

} // namespace
