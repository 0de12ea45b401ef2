// The file-side list's document: saving and opening library files through the shell's dialogs,
// closing, the question before the window closes, and files that cannot be read or written.
#include "shell/fake_shell_dialogs.h"
#include "support/full_file_system.h"

#include "windows/library_setup/library_document/library_list_document.h"
#include "windows/library_setup/operators/library_disk_data.h"

#include "link/memapi/mem_api.h"
#include "memory/libraries/library_base.h"

#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace library_list_document_test {

namespace {

// Library kind given to setLibraryKind. The tests below expect kind 2 to save with the ".Q7G"
// extension and to put " - Gate" at the end of the question's caption.
constexpr int kGateKind = 2;
// Second kind, used to check that switching kinds swaps in that kind's own file name; its files
// are expected to end in ".Q7Q".
constexpr int kEQKind = 4;

// TMemAPI whose destructor calls shutDown() before the base destructor runs. The fixture hands it
// to the list, and the question test reads its modalDialogCount().
class DocumentMemAPI : public TMemAPI {
public:
    DocumentMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~DocumentMemAPI() override { shutDown(); }
};

// A disk that takes the file but no byte of it.
class FullDiskFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;

protected:
    // Every write is refused with -1, so the list's save meets a failed write while the target
    // file on disk is never touched, as FailedWriteReportsFailureAndKeepsTheOldFile checks.
    qint64 writeData(const char*, qint64) override { return -1; }
};

// List document whose save file can be swapped for one that refuses every write, so only the write
// step of a save differs from the real list.
class TestListDocument : public CLibraryListDocument {
public:
    using CLibraryListDocument::CLibraryListDocument;
    bool fullDisk = false;

protected:
    // With fullDisk set, the save goes through FullDiskFile; otherwise the list's own
    // createSaveFile is used unchanged.
    std::unique_ptr<QSaveFile> createSaveFile(const QString& name) const override
    {
        if (fullDisk) {
            return std::make_unique<FullDiskFile>(name);
        }
        return CLibraryListDocument::createSaveFile(name);
    }
};

// Returns an empty array when the file cannot be opened, so a missing file and an empty file
// compare equal here.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LibraryListDocumentTest : public ::testing::Test {
protected:
    // Every test starts in file mode on the gate kind, with the list asking the fake dialogs for
    // file names and showing its messages through them.
    LibraryListDocumentTest()
    {
        list.setDialogs(&dialogs);
        list.setLibraryKind(kGateKind, CLibraryListDocument::kFileMode);
    }

    // Builds a 40-byte record and stores it at index. With seed 1, bytes 0..37 become 1, 2, ...,
    // 38; the values wrap modulo 256 for larger seeds. The loop stops two bytes short, so bytes 38
    // and 39 are still zero when updateRecordChecksum runs.
    void putRecord(int index, int seed)
    {
        std::vector<uint8_t> record(40);
        for (size_t i = 0; i + 2 < record.size(); ++i) {
            record[i] = uint8_t(seed + int(i));
        }
        CLibraryBase::updateRecordChecksum(record);
        document.setEntry(index, record.data(), int(record.size()));
    }
    QString path(const QString& name) const { return directory.filePath(name); }

    QTemporaryDir directory;
    FakeShellDialogs dialogs;
    DocumentMemAPI api;
    LibraryDiskData document;
    // Declared last, so it is built after, and destroyed before, the document and API whose
    // addresses it holds.
    TestListDocument list{&document, &api};
};

TEST_F(LibraryListDocumentTest, SaveGivesTheKindsExtensionAndOpenReadsItBack)
{
    putRecord(0, 1);
    putRecord(7, 2);
    EXPECT_TRUE(list.isModified());
    QSignalSpy titles(&list, &CLibraryListDocument::titleChange);
    // The name is given without an extension; the save adds ".Q7G" for the gate kind, giving
    // drums.Q7G as checked below.
    dialogs.saveNames = {path(QStringLiteral("drums"))};
    ASSERT_EQ(list.saveLibraryFile(nullptr), 0);
    const QString saved = path(QStringLiteral("drums.Q7G"));
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(list.isModified());
    EXPECT_TRUE(list.hasFile());
    EXPECT_EQ(document.displayName(), QStringLiteral("drums.Q7G"));
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.last()[0].toString(), QStringLiteral("drums.Q7G"));
    // The bytes of entry 7 are copied now because closing drops the document's entry data, and the
    // reopened file must match them.
    const std::vector<uint8_t> entry(document.entryData(7), document.entryData(7) + document.entrySize(7));

    list.closeLibraryFile(nullptr);
    EXPECT_EQ(document.displayName(), QStringLiteral("No File"));
    EXPECT_FALSE(document.hasEntryData(7));
    EXPECT_EQ(list.defaultFileExtension(), QStringLiteral(".Q7G")) << "the next save still names the kind";

    dialogs.openNames = {saved};
    ASSERT_EQ(list.openLibraryFile(nullptr), 0);
    EXPECT_EQ(std::vector<uint8_t>(document.entryData(7), document.entryData(7) + document.entrySize(7)), entry);
    EXPECT_EQ(document.displayName(), QStringLiteral("drums.Q7G"));
    EXPECT_FALSE(list.isModified());
}

TEST_F(LibraryListDocumentTest, EachKindKeepsItsOwnFileName)
{
    dialogs.saveNames = {path(QStringLiteral("gates"))};
    ASSERT_EQ(list.saveLibraryFile(nullptr), 0);
    // Switching to the EQ kind shows no file. Switching back to the gate kind shows gates.Q7G
    // again, so each kind holds its own file name.
    list.setLibraryKind(kEQKind, CLibraryListDocument::kFileMode);
    EXPECT_EQ(document.displayName(), QStringLiteral("No File"));
    EXPECT_FALSE(list.hasFile());
    EXPECT_EQ(list.defaultFileExtension(), QStringLiteral(".Q7Q"));
    list.setLibraryKind(kGateKind, CLibraryListDocument::kFileMode);
    EXPECT_EQ(document.displayName(), QStringLiteral("gates.Q7G"));
    EXPECT_TRUE(list.hasFile());
}

TEST_F(LibraryListDocumentTest, UnreadableFileIsReportedAndItsNameNotAdopted)
{
    struct BadFile {
        const char* name;
        QByteArray bytes;
    };
    putRecord(3, 5);
    dialogs.saveNames = {path(QStringLiteral("good"))};
    ASSERT_EQ(list.saveLibraryFile(nullptr), 0);
    const QByteArray good = contentsOf(path(QStringLiteral("good.Q7G")));
    // A second document set to the EQ kind, built alongside the unreadable-file cases.
    LibraryDiskData eqDocument;
    eqDocument.selectKind(kEQKind);

    // Three ways a file can fail to be a gate library: the valid file cut short by 3 bytes, plain
    // text, and the valid file with byte 10 replaced.
    const std::vector<BadFile> files = {
        {"cut.Q7G", good.left(good.size() - 3)},
        {"text.Q7G", QByteArray("just some text that is no library file")},
        {"eq.Q7G", good.left(10) + char(0x31) + good.mid(11)}, // the data type of the EQ library
    };
    for (const BadFile& bad : files) {
        const QString name = path(QString::fromLatin1(bad.name));
        {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bad.bytes);
        }
        // Cleared for each file, so the count of one message belongs to this file alone.
        dialogs.criticals.clear();
        dialogs.openNames = {name};
        EXPECT_NE(list.openLibraryFile(nullptr), 0) << bad.name;
        ASSERT_EQ(dialogs.criticals.size(), 1) << bad.name;
        EXPECT_TRUE(dialogs.criticals[0].startsWith(QStringLiteral("Could not read"))) << bad.name;
        EXPECT_EQ(document.displayName(), QStringLiteral("No File")) << bad.name;
        EXPECT_FALSE(list.hasFile()) << bad.name;

        // The next save asks for a name instead of writing over the refused file.
        const int dialogsBefore = dialogs.saveDialogs;
        // With no name queued, the fake dialog yields none and the save fails. The check is that
        // the list asked for a name rather than writing over the refused file.
        dialogs.saveNames.clear();
        EXPECT_NE(list.saveLibraryFile(nullptr), 0);
        EXPECT_EQ(dialogs.saveDialogs, dialogsBefore + 1) << bad.name;
        EXPECT_EQ(contentsOf(name), bad.bytes) << bad.name;
    }
}

TEST_F(LibraryListDocumentTest, FailedWriteReportsFailureAndKeepsTheOldFile)
{
    putRecord(0, 1);
    dialogs.saveNames = {path(QStringLiteral("kept"))};
    ASSERT_EQ(list.saveLibraryFile(nullptr), 0);
    const QString saved = path(QStringLiteral("kept.Q7G"));
    const QByteArray old = contentsOf(saved);

    putRecord(1, 2);
    // The second save reuses kept.Q7G without a dialog; only its write fails.
    list.fullDisk = true;
    EXPECT_NE(list.saveLibraryFile(nullptr), 0);
    EXPECT_EQ(contentsOf(saved), old);
    EXPECT_TRUE(list.isModified()) << "the changes are not announced as saved";
}

// A library file saved onto a real full disk: one message with the file system's reason, the old
// file byte for byte and nothing beside it.
TEST_F(LibraryListDocumentTest, SavingOntoAFullDiskKeepsTheOldFileAndSaysWhyOnce)
{
    // Needs a real file system that can be filled; where none is mounted, the test is skipped with
    // the reason it gives.
    FullFileSystem disk;
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.reason();
    }
    putRecord(0, 1);
    dialogs.saveNames = {disk.path(QStringLiteral("kept"))};
    ASSERT_EQ(list.saveLibraryFile(nullptr), 0);
    const QString saved = disk.path(QStringLiteral("kept.Q7G"));
    const QByteArray old = contentsOf(saved);
    ASSERT_TRUE(disk.fill());
    // Snapshot of the disk's files after filling, so that a leftover temporary file from the
    // failed save would show up as a difference.
    const QStringList files = disk.files();

    putRecord(1, 2);
    EXPECT_NE(list.saveLibraryFile(nullptr), 0);
    EXPECT_EQ(contentsOf(saved), old);
    EXPECT_EQ(disk.files(), files);
    EXPECT_EQ(dialogs.criticals,
              QStringList{QStringLiteral("Could not write '%1': No space left on device").arg(saved)});
    EXPECT_TRUE(list.isModified()) << "the changes are not announced as saved";
}

// Opened from the Library window, a file of 1 GiB (sparse) that is no library file is refused with the
// reason, as any other file that is not one.
TEST_F(LibraryListDocumentTest, AHugeFileIsRefusedWithItsReason)
{
    const QString name = path(QStringLiteral("huge.Q7G"));
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing to 1 << 30 = 1073741824 bytes gives a 1 GiB file of zero bytes without writing
        // them.
        ASSERT_TRUE(file.resize(qint64(1) << 30));
    }
    dialogs.openNames = {name};
    EXPECT_NE(list.openLibraryFile(nullptr), 0);
    EXPECT_EQ(dialogs.criticals,
              QStringList{QStringLiteral("Could not read '%1': The file is not a library file.").arg(name)});
    EXPECT_EQ(document.displayName(), QStringLiteral("No File"));
}

TEST_F(LibraryListDocumentTest, QuestionBeforeClosingCarriesTheKindAndCountsAsModal)
{
    putRecord(0, 1);
    int modalDuringQuestion = -1;
    // Records the API's modal dialog count at the moment the question is shown, then answers as
    // the plain fake does.
    struct CountingDialogs : FakeShellDialogs {
        DocumentMemAPI* api = nullptr;
        int* seen = nullptr;
        EAnswer question(QWidget* parent, const QString& caption, const QString& text, bool withCancel) override
        {
            *seen = api->modalDialogCount();
            return FakeShellDialogs::question(parent, caption, text, withCancel);
        }
    } counting;
    counting.api = &api;
    counting.seen = &modalDuringQuestion;
    // The single queued answer is Cancel, so querySaveLibrary returns true, meaning the window
    // stays open.
    counting.answers = {NS_Utilities::IShellDialogs::kCancel};
    list.setDialogs(&counting);

    EXPECT_TRUE(list.querySaveLibrary(nullptr, false)) << "Cancel keeps the window open";
    ASSERT_EQ(counting.captions.size(), 1);
    EXPECT_TRUE(counting.captions[0].endsWith(QStringLiteral(" - Gate")));
    EXPECT_EQ(counting.questions[0], QStringLiteral("Save changes?"));
    // One modal dialog is counted while the question is open, and the count is back to 0
    // afterwards.
    EXPECT_EQ(modalDuringQuestion, 1);
    EXPECT_EQ(api.modalDialogCount(), 0);

    // In console mode no question is asked: the count of questions stays at 1.
    list.setLibraryKind(kGateKind, CLibraryListDocument::kConsoleMode);
    EXPECT_FALSE(list.querySaveLibrary(nullptr, false)) << "console mode answers at once";
    EXPECT_EQ(counting.questions.size(), 1);
}

} // namespace

} // namespace library_list_document_test
