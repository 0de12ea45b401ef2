// Library files: the bytes the library document writes for a kind's table, pinned by hand from the
// file layout; reading them back for every kind; and files that are cut short, of another kind or
// not library files at all, refused with nothing changed.
#include "windows/library_setup/operators/library_disk_data.h"

#include "memory/libraries/library_base.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace library_file_test {

namespace {

// Library kind numbers, matching the kind the byte tables name and the kinds standardKinds lists.
constexpr int kGateKind = 2;
constexpr int kEQKind = 4;
constexpr int kEffectKind = 6;
constexpr int kAutomixKind = 11;

// Each int is cut to one char, so the tables can be written as hex byte values.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values) {
        bytes.append(char(value));
    }
    return bytes;
}

// Writes into an in-memory buffer; the document's return code goes to result when a pointer is
// given.
QByteArray writeFile(LibraryDiskData& document, int* result = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    const int written = document.write(stream);
    if (result != nullptr) {
        *result = written;
    }
    return bytes;
}

// bytes is taken by value because QBuffer needs a modifiable array to point at.
int readFile(LibraryDiskData& document, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    return document.read(stream);
}

// A record of the given length that passes the checksum rule, its bytes counting up from seed.
std::vector<uint8_t> validRecord(int length, int seed)
{
    // The last two bytes are left for updateRecordChecksum; for length 40 and seed 3, bytes 0 to
    // 37 hold 3 to 40.
    std::vector<uint8_t> record(static_cast<size_t>(length));
    for (size_t i = 0; i + 2 < record.size(); ++i) {
        record[i] = uint8_t(seed + int(i));
    }
    CLibraryBase::updateRecordChecksum(record);
    return record;
}

std::vector<uint8_t> automixBlob(int length, int seed)
{
    // Filled with the seed, then the tag and its terminating zero (9 bytes) are copied in from
    // offset 4.
    std::vector<uint8_t> blob(static_cast<size_t>(length), static_cast<uint8_t>(seed));
    const char tag[] = "AmxFile ";
    std::copy(tag, tag + 9, blob.begin() + 4);
    return blob;
}

// An item without data gives an empty vector, so empty and missing items compare equal.
std::vector<uint8_t> itemBytes(const LibraryDiskData& document, int index)
{
    if (!document.hasEntryData(index)) {
        return {};
    }
    return {document.entryData(index), document.entryData(index) + document.entrySize(index)};
}

// ---- Bytes ----------------------------------------------------------------------------------------------

TEST(LibraryFileBytes, NewDocumentWritesTheTwentyFourByteEmptyFile)
{
    LibraryDiskData document;
    document.selectKind(kGateKind);
    int result = -1;
    EXPECT_EQ(writeFile(document, &result),
              bytesOf({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08,     // file record, length 8
                       0x01, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00,     // version 1.0, gate, no blocks
                       0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})); // empty index
    // Writing an empty table succeeds with 0.
    EXPECT_EQ(result, 0);
}

TEST(LibraryFileBytes, OddLengthGateEntryIsPaddedAndFlagged)
{
    LibraryDiskData document;
    document.selectKind(kGateKind);
    const uint8_t entry[] = {0xAA, 0xBB, 0xCC};
    // The 3-byte entry at index 0 is written as console entry 5, with one zero byte of padding and
    // the odd flag.
    document.setEntry(0, entry, 3);
    EXPECT_EQ(writeFile(document),
              bytesOf({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08,
                       0x01, 0x00, 0x32, 0x00, 0x00, 0x01, 0x00, 0x00,   // one block
                       0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08,
                       0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20,   // entry 5 at offset 32
                       0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04,   // data, odd, length 4
                       0xAA, 0xBB, 0xCC, 0x00}));
}

TEST(LibraryFileBytes, BlockOutsideTheTableIsSkipped)
{
    // Three blocks; the third names entry 200, which lies outside the gate table.
    const QByteArray file = bytesOf({
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08,
        0x01, 0x00, 0x32, 0x00, 0x00, 0x03, 0x00, 0x00,
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18,
        0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30,   // entry 5 at 48
        0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3A,   // entry 6 at 58
        0x00, 0xC8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44,   // entry 200 at 68
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x11, 0x12,
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x21, 0x22,
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x31, 0x32,
    });
    LibraryDiskData document;
    document.selectKind(kGateKind);
    // The read still succeeds; the outside block is dropped.
    ASSERT_EQ(readFile(document, file), 0);
    EXPECT_EQ(itemBytes(document, 0), (std::vector<uint8_t>{0x11, 0x12}));
    EXPECT_EQ(itemBytes(document, 1), (std::vector<uint8_t>{0x21, 0x22}));
    // Items 0 and 1 hold entries 5 and 6; every other item stays empty.
    for (int index = 2; index < document.itemCount(); ++index) {
        EXPECT_FALSE(document.hasEntryData(index)) << index;
    }
    // The short entry is kept, but it fails validation.
    EXPECT_FALSE(document.isEntryValid(0)) << "two bytes are no gate record";
}

// ---- Round trips -----------------------------------------------------------------------------------------

TEST(LibraryFileRoundTrip, EveryKindReadsBackWhatItWrote)
{
    // standardKinds gives each kind with its item count.
    for (const auto& [kind, count] : LibraryDiskData::standardKinds()) {
        LibraryDiskData written;
        written.selectKind(kind);
        ASSERT_EQ(written.itemCount(), count);
        // The first, middle and last items are filled.
        const std::vector<int> indexes = {0, count / 2, count - 1};
        for (int index : indexes) {
            const std::vector<uint8_t> entry =
                kind == kAutomixKind ? automixBlob(1100 + index, index) : validRecord(40 + 2 * index, index);
            written.setEntry(index, entry.data(), int(entry.size()));
        }
        int result = -1;
        const QByteArray file = writeFile(written, &result);
        ASSERT_EQ(result, 0) << kind;

        LibraryDiskData read;
        read.selectKind(kind);
        ASSERT_EQ(readFile(read, file), 0) << kind;
        for (int index = 0; index < count; ++index) {
            EXPECT_EQ(itemBytes(read, index), itemBytes(written, index)) << kind << " " << index;
            // Every written entry reads back valid, and every empty one reads back invalid.
            EXPECT_EQ(read.isEntryValid(index), written.hasEntryData(index)) << kind << " " << index;
        }
    }
}

TEST(LibraryFileRoundTrip, EffectFilesKeepEveryUserEntryOfTheConsole)
{
    LibraryDiskData written;
    written.selectKind(kEffectKind);
    // Effect files hold 76 items.
    ASSERT_EQ(written.itemCount(), 76) << "console entries 53-128";
    for (int index = 0; index < 76; ++index) {
        const std::vector<uint8_t> entry = validRecord(30, index);
        written.setEntry(index, entry.data(), int(entry.size()));
    }
    const QByteArray file = writeFile(written);
    LibraryDiskData read;
    read.selectKind(kEffectKind);
    ASSERT_EQ(readFile(read, file), 0);
    for (int index = 0; index < 76; ++index) {
        EXPECT_EQ(itemBytes(read, index), itemBytes(written, index)) << index;
    }
}

TEST(LibraryFileRoundTrip, AFileWithFewerEntriesStillReads)
{
    // A document whose effect kind has only 61 items writes a shorter file.
    LibraryDiskData shorter({{kEffectKind, 61}});
    for (int index = 0; index < 61; ++index) {
        const std::vector<uint8_t> entry = validRecord(30, index);
        shorter.setEntry(index, entry.data(), int(entry.size()));
    }
    const QByteArray file = writeFile(shorter);
    LibraryDiskData read;
    read.selectKind(kEffectKind);
    ASSERT_EQ(readFile(read, file), 0);
    EXPECT_EQ(itemBytes(read, 60), itemBytes(shorter, 60));
    // Items beyond the shorter file stay empty.
    EXPECT_FALSE(read.hasEntryData(61));
}

// ---- Bad files --------------------------------------------------------------------------------------------

class BadLibraryFileTest : public ::testing::Test {
protected:
    // Entry 9 is added only after the good file is written, so a refused read that replaced the
    // table would lose it.
    BadLibraryFileTest()
    {
        document.selectKind(kGateKind);
        const std::vector<uint8_t> entry = validRecord(60, 7);
        document.setEntry(3, entry.data(), int(entry.size()));
        goodFile = writeFile(document);
        before = itemBytes(document, 3);
        document.setEntry(9, entry.data(), int(entry.size()));
    }
    // The good read of entry 3 is unchanged, entry 9 survives, and the refusal left an error text.
    void expectUnchanged()
    {
        EXPECT_EQ(itemBytes(document, 3), before);
        EXPECT_TRUE(document.hasEntryData(9)) << "the table is as it was";
        EXPECT_FALSE(document.lastError().isEmpty());
    }

    LibraryDiskData document;
    QByteArray goodFile;
    std::vector<uint8_t> before;
};

TEST_F(BadLibraryFileTest, TruncatedFileIsRefused)
{
    // Cuts of 1, 10 and size − 24 bytes; the last leaves only the first 24 bytes.
    for (qsizetype cut : {qsizetype(1), qsizetype(10), goodFile.size() - 24}) {
        EXPECT_EQ(readFile(document, goodFile.left(goodFile.size() - cut)), LibraryDiskData::kFileNotLibrary) << cut;
        expectUnchanged();
    }
}

TEST_F(BadLibraryFileTest, FileOfAnotherKindIsRefused)
{
    // Read as an EQ table, the gate file is refused, and the EQ table stays empty.
    document.selectKind(kEQKind);
    EXPECT_EQ(readFile(document, goodFile), LibraryDiskData::kFileWrongKind);
    for (int index = 0; index < document.itemCount(); ++index) {
        EXPECT_FALSE(document.hasEntryData(index));
    }
    // Switching back to gates shows the gate table was not touched either.
    document.selectKind(kGateKind);
    expectUnchanged();
}

TEST_F(BadLibraryFileTest, UndecodableFileIsRefused)
{
    EXPECT_EQ(readFile(document, QByteArray("not a library file at all, just text")), LibraryDiskData::kFileNotLibrary);
    expectUnchanged();
}

// A file on disk whose size says 1 GiB (sparse), read through a device that counts what is taken
// from it.
class CountingFile : public QFile {
public:
    using QFile::QFile;
    // Counts only bytes actually read; error returns add nothing.
    qint64 bytesTaken = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 got = QFile::readData(data, maxSize);
        bytesTaken += std::max<qint64>(got, 0);
        return got;
    }
};

// A huge file is refused from its first bytes, before anything like its size is allocated or read:
// one that does not start as a library file, and one that does but is larger than any library.
TEST_F(BadLibraryFileTest, AHugeFileIsRefusedFromItsFirstBytes)
{
    QTemporaryDir directory;
    struct Case {
        const char* name;
        QByteArray head;
        const char* error;
    };
    // An empty head, then the first 24 bytes of the good file, each padded to 1 GiB by the resize.
    const Case cases[] = {
        {"no library file", QByteArray(), "The file is not a library file."},
        {"the head of a library file", goodFile.left(24), "The file is too large for a library file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingFile file(directory.filePath(QStringLiteral("huge.Q7G")));
        // Unbuffered, so readData sees only what the reader asks for, without any read-ahead.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered));
        ASSERT_EQ(file.write(c.head), c.head.size());
        ASSERT_TRUE(file.resize(qint64(1) << 30));
        ASSERT_TRUE(file.seek(0));
        QDataStream stream(&file);
        // Both cases return kFileNotLibrary; only the error text tells them apart.
        EXPECT_EQ(document.read(stream), LibraryDiskData::kFileNotLibrary);
        EXPECT_EQ(document.lastError(), QLatin1String(c.error));
        // At most 24 bytes are taken, however large the file.
        EXPECT_LE(file.bytesTaken, 24);
        expectUnchanged();
    }
}

TEST_F(BadLibraryFileTest, EntriesFailingTheirChecksAreKeptButMarkedInvalid)
{
    std::vector<uint8_t> damaged = validRecord(60, 9);
    // Flipping one byte breaks the checksum.
    damaged[10] ^= 0xFF;
    // 61 bytes is an odd length.
    const std::vector<uint8_t> oddLength = validRecord(61, 3);
    // Removes the fixture's entries so only the two bad ones are written.
    document.eraseCurrentKind();
    document.setEntry(0, damaged.data(), int(damaged.size()));
    document.setEntry(1, oddLength.data(), int(oddLength.size()));
    const QByteArray file = writeFile(document);
    LibraryDiskData read;
    read.selectKind(kGateKind);
    ASSERT_EQ(readFile(read, file), 0);
    EXPECT_TRUE(read.hasEntryData(0));
    EXPECT_FALSE(read.isEntryValid(0)) << "bad checksum";
    EXPECT_FALSE(read.isEntryValid(1)) << "wrong length";
    EXPECT_EQ(itemBytes(read, 0), damaged) << "nothing read is lost";
    // Invalid entries are written back byte for byte, so the file is unchanged.
    EXPECT_EQ(writeFile(read), file) << "and it is written back as it was";
}

TEST(LibraryFileAutomix, ShortAutomixHeaderIsMarkedInvalid)
{
    LibraryDiskData document;
    document.selectKind(kAutomixKind);
    // The 200-byte blob is too short to be valid; the 1500-byte one is valid.
    const std::vector<uint8_t> shortBlob = automixBlob(200, 1);
    const std::vector<uint8_t> wholeBlob = automixBlob(1500, 2);
    document.setEntry(0, shortBlob.data(), int(shortBlob.size()));
    document.setEntry(1, wholeBlob.data(), int(wholeBlob.size()));
    LibraryDiskData read;
    read.selectKind(kAutomixKind);
    ASSERT_EQ(readFile(read, writeFile(document)), 0);
    EXPECT_FALSE(read.isEntryValid(0));
    EXPECT_TRUE(read.isEntryValid(1));
    EXPECT_FALSE(read.hasEntryData(2));
    // Item 2 has no data, yet it reports 1024 bytes.
    EXPECT_EQ(read.entrySize(2), 1024) << "an empty automix item keeps a header placeholder";
}

TEST(LibraryFileNames, DisplayNameAndPerKindFileNames)
{
    LibraryDiskData document;
    // With no file name set, the display name is "No File".
    EXPECT_EQ(document.displayName(), QStringLiteral("No File"));
    document.setFileName(QStringLiteral("C:/libs/drums.lib"));
    EXPECT_EQ(document.displayName(), QStringLiteral("drums.lib"));
    document.selectKind(kGateKind);
    // Each kind keeps its own file name; the gate kind has none yet.
    EXPECT_EQ(document.displayName(), QStringLiteral("No File"));
    document.selectKind(0);
    // Returning to kind 0 finds the name set earlier, so it was held for that kind.
    EXPECT_EQ(document.fileName(), QStringLiteral("C:/libs/drums.lib"));
    EXPECT_EQ(LibraryDiskData::fileExtensionOfKind(kGateKind), QStringLiteral(".Q7G"));
    EXPECT_EQ(LibraryDiskData::fileExtensionOfKind(kAutomixKind), QStringLiteral(".Q7A"));
}

} // namespace

} // namespace library_file_test
