// The automix lists: the console's free automix memory guards a swap with a file entry, a store
// during a multi-entry operation does nothing, a file store whose fetch is refused stores nothing;
// and file entries that failed their checks never reach the console.
#include "console_operator_fixture.h"

#include "windows/library_setup/operators/lib_operator_file_amx.h"
#include "windows/library_setup/operators/lib_operator_file_gen.h"
#include "windows/library_setup/operators/lib_operator_int_amx.h"
#include "windows/library_setup/operators/lib_operator_int_gen.h"

#include "memory/automix/automix_library.h"
#include "memory/base/mem_result.h"
#include "memory/libraries/library_base.h"
#include "platform/hresult.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace LibraryTest;
using EntryList = CLibOperatorBasic::EntryList;

// Index pair handed to setValue to write the console's free automix memory; the first swap test
// writes 16, then 1000000.
constexpr int kAutomixInfo = 341;
constexpr int kAutomixFreeSize = 2;

class AutomixOperatorTest : public ConsoleOperatorFixture {
protected:
    AutomixOperatorTest()
    {
        // Console and file operators of the automix kind; the file list works on the fixture's
        // document.
        makeOperators<CLibOperatorIntAmx, CLibOperatorFileAmx>(CLibOperatorBasic::kAutomixKind);
    }

    // A compressed automix blob of the given data size, made by the automix store itself.
    std::vector<uint8_t> compressedBlob(uint32_t dataSize, uint8_t seed)
    {
        // Header then data, laid out as an automix entry before compression.
        std::vector<uint8_t> expanded(CAutomixLibrary::kHeaderSize + dataSize);
        // Nine bytes: the eight tag characters and the terminating zero.
        std::memcpy(expanded.data() + CAutomixLibrary::kTagOffset, "AmxFile ", 9);
        for (int i = 0; i < 4; ++i) {
            // The data size goes most significant byte first: 2048 gives 00 00 08 00.
            expanded[CAutomixLibrary::kDataSizeOffset + size_t(i)] = uint8_t(dataSize >> (24 - 8 * i));
        }
        for (uint32_t i = 0; i < dataSize; ++i) {
            // Filler made from the seed, so blobs with different seeds differ at the same size.
            expanded[CAutomixLibrary::kHeaderSize + i] = uint8_t(seed * 31 + i * 7);
        }
        CAutomixLibrary scratch;
        // Sized for the worst case, then cut to the length the compressor reports.
        std::vector<uint8_t> out(size_t(CAutomixLibrary::compressedBound(expanded.size())));
        uint32_t length = 0;
        EXPECT_EQ(scratch.compress(expanded.data(), uint32_t(expanded.size()), out.data(), uint32_t(out.size()), length), 0);
        out.resize(length);
        return out;
    }
    void putConsoleSlot(int slot, const std::vector<uint8_t>& blob)
    {
        ASSERT_EQ(api->writeLibraryEntry(CLibOperatorBasic::kAutomixKind, slot, blob.data(), int(blob.size()), 0,
                                         false, true),
                  0);
    }
};

TEST_F(AutomixOperatorTest, SwapWithALargerFileEntryNeedsTheConsolesFreeMemory)
{
    // A small entry on the console, a compressed 40000-byte entry in the file, and the undo list
    // emptied so only this test's steps count.
    putConsoleSlot(2, compressedBlob(2048, 1));
    const std::vector<uint8_t> large = compressedBlob(40000, 2);
    document.setEntry(0, large.data(), int(large.size()));
    document.clearUndo();
    api->lock();
    // The library setting is changed with the memory API's lock held.
    api->automixLibrary()->setUseConsoleSize(true);
    api->unlock();
    // Only 16 bytes free on the console, far less than the larger entry needs.
    api->setValue(kAutomixInfo, kAutomixFreeSize, 0, 16, api->localMarks(), 0);
    // Holds the console slot's size, to check the file gets it after the swap.
    const std::vector<uint8_t> slotBefore(size_t(consoleOperator->entrySize(2)));

    EXPECT_EQ(consoleOperator->swapEntry(fileOperator.get(), 0, 2), kMemErrNoSpace);
    EXPECT_EQ(fileOperator->swapEntry(consoleOperator.get(), 2, 0), kMemErrNoSpace) << "either way round";
    // A refused swap leaves the file entry and the undo list untouched.
    EXPECT_EQ(document.entrySize(0), int(large.size()));
    EXPECT_FALSE(document.hasUndo());

    api->setValue(kAutomixInfo, kAutomixFreeSize, 0, 1000000, api->localMarks(), 0);
    ASSERT_EQ(consoleOperator->swapEntry(fileOperator.get(), 0, 2), 0);
    EXPECT_EQ(consoleOperator->entrySize(2), int(large.size()));
    EXPECT_EQ(fileOperator->entrySize(0), int(slotBefore.size()));
}

TEST_F(AutomixOperatorTest, SwapInsideTheConsoleListRearrangesTheOrderAndSendsIt)
{
    putConsoleSlot(1, compressedBlob(1000, 1));
    putConsoleSlot(2, compressedBlob(3000, 2));
    const int first = consoleOperator->entrySize(1);
    ASSERT_EQ(consoleOperator->swapEntry(consoleOperator.get(), 1, 2), 0);
    EXPECT_EQ(consoleOperator->entrySize(2), first);
    // A swap within the console list goes out as one library block.
    EXPECT_EQ(api->count("sendLibraryBlock"), 1);
    // Waits for the console to receive the block before undoing.
    ASSERT_TRUE(LinkTest::waitUntil([&] { return !blocks.empty(); }));
    document.undoLast();
    EXPECT_EQ(consoleOperator->entrySize(1), first);
}

TEST_F(AutomixOperatorTest, StoreDuringAMultiEntryOperationDoesNothing)
{
    // Inside an operation the store answers 0 but records no undo and sends nothing, even once the
    // operation is discarded.
    consoleOperator->beginOperation();
    EXPECT_EQ(consoleOperator->store(0, 3), 0);
    consoleOperator->endOperation(CLibOperatorBasic::kDiscard);
    EXPECT_FALSE(document.hasUndo());
    EXPECT_EQ(api->count("sendLibraryOperation"), 0);

    // The same store outside an operation makes one undo step and one library operation.
    EXPECT_EQ(consoleOperator->store(0, 3), 0);
    EXPECT_EQ(document.undoCount(), 1);
    EXPECT_EQ(api->count("sendLibraryOperation"), 1);
}

TEST_F(AutomixOperatorTest, FileStoreWhoseFetchIsRefusedStoresNothingAndReportsNoError)
{
    // Every single-entry fetch now answers E_FAIL without running.
    api->libraryEntryAnswer = E_FAIL;
    EXPECT_EQ(fileOperator->store(0, 4), 0);
    EXPECT_FALSE(fileOperator->hasData(4));
    EXPECT_FALSE(document.hasUndo());
}

TEST_F(AutomixOperatorTest, FileTitleAndProtectEditTheHeader)
{
    const std::vector<uint8_t> blob = compressedBlob(500, 3);
    document.setEntry(1, blob.data(), int(blob.size()));
    ASSERT_EQ(fileOperator->setTitle(1, QStringLiteral("Encore")), 0);
    // Compared trimmed, so padding around the stored title does not matter.
    EXPECT_EQ(fileOperator->title(1).trimmed(), QStringLiteral("Encore"));
    ASSERT_EQ(fileOperator->setProtected(1, true), 0);
    EXPECT_TRUE(fileOperator->isProtected(1));
    // Undoing the last step clears the protect flag again.
    document.undoLast();
    EXPECT_FALSE(fileOperator->isProtected(1));
    // Slot 2 of the file holds no entry.
    EXPECT_EQ(fileOperator->setTitle(2, QStringLiteral("None")), kMemErrNoData);
}

// ---- Invalid file entries --------------------------------------------------------------------------------

class InvalidFileEntryTest : public ConsoleOperatorFixture {
protected:
    InvalidFileEntryTest()
    {
        makeOperators<CLibOperatorIntGen, CLibOperatorFileGen>(CLibOperatorBasic::kGateKind, CLibOperatorBasic::kGateKind);
        // A gate record with a damaged checksum, as a library file brings it.
        std::vector<uint8_t> image(size_t(consoleOperator->recordSize()));
        int length = 0;
        // Packs the current gate settings of entry 0 and cuts the buffer to the packed length.
        consoleOperator->packCurrent(0, image.data(), int(image.size()), length);
        image.resize(size_t(length));
        EXPECT_TRUE(CLibraryBase::isRecordValid(image)) << length;
        // Flipping one byte breaks the checksum without changing the length.
        image[10] ^= 0x5A;
        EXPECT_FALSE(CLibraryBase::isRecordValid(image)) << length;
        LibraryDiskData source;
        source.selectKind(CLibOperatorBasic::kGateKind);
        source.setEntry(0, image.data(), int(image.size()));
        // A record whose checksum is right but which is longer than a gate record of its version.
        image[10] ^= 0x5A;
        image.insert(image.end() - 2, 12, 0);
        CLibraryBase::updateRecordChecksum(image);
        source.setEntry(1, image.data(), int(image.size()));
        QByteArray file;
        QBuffer out(&file);
        out.open(QIODevice::WriteOnly);
        QDataStream writer(&out);
        // Written out and read back as a library file, so the document runs its own checks: entry
        // 0 fails them, entry 1 passes.
        source.write(writer);
        QBuffer in(&file);
        in.open(QIODevice::ReadOnly);
        QDataStream reader(&in);
        EXPECT_EQ(document.read(reader), 0);
        EXPECT_FALSE(document.isEntryValid(0));
        EXPECT_TRUE(document.isEntryValid(1)) << "its file checks pass";
        goOnline();
        // Online, with the set-up's traffic cleared, so the tests see only what they cause.
        api->callouts.clear();
    }
};

TEST_F(InvalidFileEntryTest, IsNeverWrittenToTheConsole)
{
    // Every path to the console refuses the damaged entry with kMemErrBadData.
    EXPECT_EQ(fileOperator->recall(CLibOperatorBasic::makeTarget(0, 1), 0, api->localMarks()), kMemErrBadData);
    EXPECT_EQ(consoleOperator->pasteEntries(fileOperator.get(), EntryList{0}, 8), kMemErrBadData);
    EXPECT_EQ(consoleOperator->swapEntry(fileOperator.get(), 0, 8), kMemErrBadData);
    EXPECT_EQ(consoleOperator->copyEntryToMany(fileOperator.get(), 0, EntryList{8, 9}), kMemErrBadData);
    EXPECT_FALSE(consoleOperator->hasData(8));
    EXPECT_FALSE(consoleOperator->hasData(9));
    EXPECT_TRUE(api->callouts.empty()) << "nothing sent, nothing synchronised";
    EXPECT_FALSE(document.hasUndo());
    EXPECT_TRUE(fileOperator->hasData(0)) << "the entry itself is kept";
    EXPECT_EQ(fileOperator->setTitle(0, QStringLiteral("Mended?")), kMemErrBadData)
        << "an edit would give it a good checksum";
}

TEST_F(InvalidFileEntryTest, EntryOfTheWrongLengthIsNeverWrittenToTheConsole)
{
    // The over-long entry passes the file checks but is refused for its size.
    EXPECT_EQ(fileOperator->recall(CLibOperatorBasic::makeTarget(0, 1), 1, api->localMarks()), kMemErrSize);
    EXPECT_EQ(consoleOperator->pasteEntries(fileOperator.get(), EntryList{1}, 8), kMemErrSize);
    EXPECT_FALSE(consoleOperator->hasData(8));
    EXPECT_TRUE(api->callouts.empty());
    EXPECT_FALSE(document.hasUndo());
}

} // namespace
