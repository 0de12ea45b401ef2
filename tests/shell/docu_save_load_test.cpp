/*
 * Drives TDocuSaveLoad through a test document and shell dialogs. The tests queue the dialogs'
 * answers and file names, then read back the questions, captions and error messages. TestDocument
 * records the file type and bytes of each write and read, and can swap the save file for one whose
 * every write fails. DocuSaveLoadTest gives each test a fresh temporary folder and document. The
 * tests cover the filter text and extensions, captions, saving and overwriting, failures on full
 * disks and locked folders, the save-changes question, opening, and the checks on a document
 * header.
 */
#include "ui_support/docu_save_load.h"

#include "fake_shell_dialogs.h"
#include "support/full_file_system.h"

#include "platform/hresult.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

#include <thread>

namespace {

using NS_Utilities::IShellDialogs;
using NS_Utilities::TDocuSaveLoad;

// A document of two file types whose contents are one text; its file type and the text it read are
// remembered.
class TestDocument : public TDocuSaveLoad {
public:
    TestDocument()
    {
        // The order of addFileType sets the type indexes: .QRX is 0 and .Q7X is 1, the numbers
        // that writeDocument and readDocument receive and applyFileTypeExtension returns.
        addFileType(QStringLiteral(".QRX"), QStringLiteral("Editor File"));
        addFileType(QStringLiteral(".Q7X"), QStringLiteral("Console File"));
        // dialogs is a member, so the object handed to setDialogs lives exactly as long as the
        // document.
        setDialogs(&dialogs);
    }

    QString documentType() const override { return QStringLiteral("Calvan"); }
    int newDocument() override { return 0; }
    // Writes contents raw, with no length prefix, so the saved file holds exactly those bytes for
    // contentsOf to compare; writeResult becomes the outcome of the write.
    int writeDocument(QDataStream& stream, int fileType) override
    {
        writtenType = fileType;
        stream.writeRawData(contents.constData(), static_cast<int>(contents.size()));
        return writeResult;
    }
    int readDocument(QDataStream& stream, int fileType) override
    {
        readType = fileType;
        // Takes every remaining byte from the device instead of decoding the stream, so read
        // equals the file on disk.
        read = stream.device()->readAll();
        return readResult;
    }
    void eraseDocument() override { ++erased; }
    QString applicationName() const override { return QStringLiteral("Calvan"); }

    FakeShellDialogs dialogs;
    QByteArray contents = "new contents";
    QByteArray read;
    // A non-zero value makes the document report failure; a writeResult of 7 is expected back from
    // saveDocument unchanged.
    int writeResult = 0;
    int readResult = 0;
    // Stays -1 until a write or read happens, so a test can tell that none did.
    int writtenType = -1;
    int readType = -1;
    // Counts eraseDocument calls: a successful open is expected to erase once, a cancelled or
    // failed one never.
    int erased = 0;
    bool failingDevice = false;

protected:
    std::unique_ptr<QSaveFile> createSaveFile(const QString& name) const override;
};

// A disk that takes the file but no byte of it.
class FullDiskFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;

protected:
    // Returning -1 for every write makes each write fail with no byte stored, as on a full disk.
    qint64 writeData(const char*, qint64) override { return -1; }
};

// Hands out the failing save file only while failingDevice is set; otherwise the base class
// supplies the save file.
std::unique_ptr<QSaveFile> TestDocument::createSaveFile(const QString& name) const
{
    if (failingDevice)
        return std::make_unique<FullDiskFile>(name);
    return TDocuSaveLoad::createSaveFile(name);
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a missing file compares equal to
    // empty contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from the helper; the calling test carries on after
    // a failed open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class DocuSaveLoadTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // Declared before document, so the document is destroyed first and the folder, with its files,
    // after it.
    QTemporaryDir dir;
    TestDocument document;
};

TEST_F(DocuSaveLoadTest, TheFilterListsEveryFileTypeInOrder)
{
    // Each type gives "Description( *.EXT)", joined by ";;" in addFileType order, and the first
    // extension is the default.
    EXPECT_EQ(document.fileDialogFilter(), QStringLiteral("Editor File( *.QRX);;Console File( *.Q7X)"));
    EXPECT_EQ(document.defaultFileExtension(), QStringLiteral(".QRX"));
    document.setFileTypeExtension(1, QStringLiteral(".Q8X"));
    // Index 2 is past the two types, so this call leaves the filter as it was; only index 1
    // changes .Q7X to .Q8X.
    document.setFileTypeExtension(2, QStringLiteral(".BAD"));
    EXPECT_EQ(document.fileDialogFilter(), QStringLiteral("Editor File( *.QRX);;Console File( *.Q8X)"));
}

TEST_F(DocuSaveLoadTest, FileNamesGetTheExtensionOfTheFilterChosen)
{
    struct Row {
        const char* name;
        const char* filter;
        const char* result;
        int type;
    };
    // The chosen filter decides the extension and the returned type, and an empty or unknown
    // filter falls back to type 0. An existing extension is replaced (show.QRX becomes show.Q7X,
    // show.txt becomes show.QRX), and a dot in a folder name, as in v1.2, is not taken for one.
    const Row rows[] = {
        {"Untitled", "Console File( *.Q7X)", "Untitled.Q7X", 1},
        {"Untitled", "", "Untitled.QRX", 0},
        {"show.QRX", "Console File( *.Q7X)", "show.Q7X", 1},
        {"show.txt", "Something else", "show.QRX", 0},
        {"/tmp/v1.2/show", "Editor File( *.QRX)", "/tmp/v1.2/show.QRX", 0},
    };
    for (const Row& row : rows) {
        QString name = QString::fromLatin1(row.name);
        EXPECT_EQ(document.applyFileTypeExtension(name, QString::fromLatin1(row.filter)), row.type) << row.name;
        EXPECT_EQ(name, QString::fromLatin1(row.result)) << row.name;
    }
}

TEST_F(DocuSaveLoadTest, CaptionsEndInTheSuffixOfTheirIndex)
{
    // The index picks the suffix after " - ": 2 gives Scene and 13 Automix, while 0 and 14 give
    // the bare name. The name is the application name without a host and the host's window title
    // with one.
    EXPECT_EQ(document.documentCaption(nullptr, 0), QStringLiteral("Calvan"));
    EXPECT_EQ(document.documentCaption(nullptr, 2), QStringLiteral("Calvan - Scene"));
    EXPECT_EQ(document.documentCaption(nullptr, 13), QStringLiteral("Calvan - Automix"));
    EXPECT_EQ(document.documentCaption(nullptr, 14), QStringLiteral("Calvan"));
    QWidget host;
    host.setWindowTitle(QStringLiteral("Ostrel"));
    EXPECT_EQ(document.documentCaption(&host, 1), QStringLiteral("Ostrel - Library"));
}

TEST_F(DocuSaveLoadTest, SavingANewDocumentAsksForANameAndWritesItsFileType)
{
    document.setModified(true);
    document.dialogs.filterChosen = QStringLiteral("Console File( *.Q7X)");
    document.dialogs.saveNames = {path(QStringLiteral("show"))};
    EXPECT_EQ(document.saveDocument(nullptr, 0), 0);
    // The save dialog starts at Untitled with the default extension, yet the file is written under
    // the returned name with the extension of the chosen filter, and that filter is kept as the
    // selected one.
    EXPECT_EQ(document.dialogs.lastSaveStart, QStringLiteral("Untitled.QRX"));
    EXPECT_EQ(document.writtenType, 1);
    EXPECT_EQ(contentsOf(path(QStringLiteral("show.Q7X"))), QByteArray("new contents"));
    EXPECT_EQ(document.fileName(), path(QStringLiteral("show.Q7X")));
    EXPECT_TRUE(document.hasFile());
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.selectedFilter(), QStringLiteral("Console File( *.Q7X)"));
}

TEST_F(DocuSaveLoadTest, ACancelledSaveDialogChangesNothing)
{
    document.setModified(true);
    // No save name is queued, so the save dialog counts as cancelled and nothing about the
    // document changes.
    EXPECT_EQ(document.saveDocument(nullptr, 0), E_ABORT);
    EXPECT_TRUE(document.isModified());
    EXPECT_FALSE(document.hasFile());
}

TEST_F(DocuSaveLoadTest, ARefusedOverwriteKeepsTheOldFile)
{
    writeFile(path(QStringLiteral("show.QRX")), "old contents");
    document.dialogs.saveNames = {path(QStringLiteral("show.QRX"))};
    // Answering No to the overwrite question aborts the save, and one "not saved" message naming
    // the file is still expected.
    document.dialogs.answers = {IShellDialogs::kNo};
    EXPECT_EQ(document.saveDocument(nullptr, 0), E_ABORT);
    ASSERT_EQ(document.dialogs.questions.size(), 1);
    EXPECT_EQ(document.dialogs.questions[0],
              QStringLiteral("A file called %1 already exists. Do you want to overwrite it?")
                  .arg(path(QStringLiteral("show.QRX"))));
    EXPECT_EQ(document.dialogs.criticals,
              QStringList{QStringLiteral("Document \"%1\" not saved.").arg(path(QStringLiteral("show.QRX")))});
    EXPECT_EQ(contentsOf(path(QStringLiteral("show.QRX"))), QByteArray("old contents"));
}

TEST_F(DocuSaveLoadTest, AnAcceptedOverwriteReplacesTheFileWhole)
{
    // The old file is longer than the new contents, so a file only overwritten in place would keep
    // a tail; the check proves it is replaced whole.
    writeFile(path(QStringLiteral("show.QRX")), "old contents that were longer");
    document.dialogs.saveNames = {path(QStringLiteral("show.QRX"))};
    document.dialogs.answers = {IShellDialogs::kYes};
    EXPECT_EQ(document.saveDocument(nullptr, 0), 0);
    EXPECT_EQ(contentsOf(path(QStringLiteral("show.QRX"))), QByteArray("new contents"));
}

TEST_F(DocuSaveLoadTest, AWriteThatFailsOnAFullDiskKeepsTheOldFile)
{
    const QString name = path(QStringLiteral("show.QRX"));
    writeFile(name, "old contents");
    document.setFileName(name);
    document.setModified(true);
    // Every write now fails. The old file must keep its bytes and no temporary file may remain
    // beside it. The document stays modified but no longer has a file, and one message starting
    // with "Could not write" must appear.
    document.failingDevice = true;
    EXPECT_EQ(document.saveDocument(nullptr, 0), E_FAIL);
    EXPECT_EQ(contentsOf(name), QByteArray("old contents"));
    EXPECT_TRUE(document.isModified());
    EXPECT_FALSE(document.hasFile());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("show.QRX")});
    ASSERT_EQ(document.dialogs.criticals.size(), 1);
    EXPECT_TRUE(document.dialogs.criticals[0].startsWith(QStringLiteral("Could not write '%1': ").arg(name)));
}

// Saves onto a real full disk. A document shorter than the file's write buffer reaches the disk only
// when the save finishes, a long one fails while it is written: either way the old file stays byte
// for byte, no temporary file is left and the message names the file and the reason.
TEST(DocuSaveLoadFullDiskTest, ASaveOntoAFullDiskKeepsTheOldFileAndSaysWhy)
{
    enum Command { kSave, kSaveAsOver, kSaveAsNew };
    struct Case {
        const char* name;
        Command command;
        qsizetype size;
    };
    // Long cases are 100 KiB. Only Save As over the file asks the overwrite question: Save keeps
    // its own name, and a new name needs no confirmation.
    const Case cases[] = {
        {"Save, short", kSave, 192},
        {"Save, long", kSave, 100 * 1024},
        {"Save As over the file, short", kSaveAsOver, 192},
        {"Save As over the file, long", kSaveAsOver, 100 * 1024},
        {"Save As under a new name, short", kSaveAsNew, 192},
    };
    const QByteArray old = "the session saved before, which must survive";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh file system, so one case's leftovers cannot spoil the next; if it
        // cannot be mounted, the whole test is skipped with the reason.
        FullFileSystem disk;
        if (!disk.mounted())
            GTEST_SKIP() << disk.reason();
        const QString name = disk.path(QStringLiteral("show.QRX"));
        const QString target = c.command == kSaveAsNew ? disk.path(QStringLiteral("other.QRX")) : name;
        writeFile(name, old);
        // The old file is written before the disk is filled, so it exists and must survive; the
        // listing taken next is what every case must end with.
        ASSERT_TRUE(disk.fill());
        const QStringList files = disk.files();

        TestDocument document;
        document.contents = QByteArray(c.size, 'n');
        document.setFileName(name);
        document.setModified(true);
        int result = 0;
        if (c.command == kSave) {
            result = document.saveDocument(nullptr, 0);
        } else {
            document.dialogs.saveNames = {target};
            document.dialogs.answers = {IShellDialogs::kYes};
            result = document.saveDocumentAs(nullptr, 0);
        }

        EXPECT_EQ(result, E_FAIL);
        EXPECT_EQ(contentsOf(name), old);
        EXPECT_EQ(disk.files(), files) << "no temporary file and no new file is left";
        EXPECT_EQ(document.dialogs.questions.size(), c.command == kSaveAsOver ? 1 : 0) << "the overwrite question";
        EXPECT_EQ(document.dialogs.criticals,
                  QStringList{QStringLiteral("Could not write '%1': No space left on device").arg(target)});
        EXPECT_TRUE(document.isModified());
    }
}

TEST_F(DocuSaveLoadTest, ADocumentThatFailsToWriteKeepsTheOldFile)
{
    const QString name = path(QStringLiteral("show.QRX"));
    writeFile(name, "old contents");
    document.setFileName(name);
    document.writeResult = 7;
    // A non-zero result from writeDocument is returned as it is, and the old file keeps its bytes.
    EXPECT_EQ(document.saveDocument(nullptr, 0), 7);
    EXPECT_EQ(contentsOf(name), QByteArray("old contents"));
    EXPECT_TRUE(document.isModified());
}

// Runs a save with the permissions of an ordinary user: the superuser, who writes into any folder,
// checks files as "nobody" on a thread of its own (the file-system user is per thread).
int saveAsOrdinaryUser(TestDocument& document)
{
    // Other users save on the calling thread; only the superuser needs a separate thread.
    if (geteuid() != 0)
        return document.saveDocument(nullptr, 0);
    int result = 0;
    std::jthread saver([&] {
        setfsuid(65534);
        result = document.saveDocument(nullptr, 0);
    });
    // result is captured by reference and read only after the join, when the saver thread has
    // finished writing it.
    saver.join();
    return result;
}

TEST_F(DocuSaveLoadTest, AReadOnlyFolderKeepsTheOldFileAndSaysSo)
{
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString name = folder + QStringLiteral("/show.QRX");
    writeFile(name, "old contents");
    const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    // The temporary folder keeps its owner write bit while the inner folder loses every write bit,
    // so the save cannot create a file there.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(folder, readable));
    document.setFileName(name);
    document.setModified(true);
    EXPECT_EQ(saveAsOrdinaryUser(document), E_FAIL);
    // Write access comes back before any check can return early, so QTemporaryDir can still delete
    // the folder at the end.
    QFile::setPermissions(folder, readable | QFile::WriteOwner);
    EXPECT_EQ(contentsOf(name), QByteArray("old contents"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("show.QRX")});
    EXPECT_TRUE(document.isModified());
    ASSERT_EQ(document.dialogs.criticals.size(), 1);
    EXPECT_TRUE(document.dialogs.criticals[0].startsWith(QStringLiteral("Could not open '%1' for writing: ").arg(name)));
}

TEST_F(DocuSaveLoadTest, AFolderThatCannotExistFailsWithAMessage)
{
    // A plain file stands where the folder would have to be, so the path cannot be created; that
    // file must keep its bytes.
    const QString blocker = path(QStringLiteral("plain-file"));
    writeFile(blocker, "not a folder");
    document.setFileName(blocker + QStringLiteral("/show.QRX"));
    document.setModified(true);
    EXPECT_EQ(document.saveDocument(nullptr, 0), E_FAIL);
    EXPECT_EQ(document.dialogs.criticals.size(), 1);
    EXPECT_EQ(contentsOf(blocker), QByteArray("not a folder"));
}

TEST_F(DocuSaveLoadTest, SaveAsThatIsCancelledKeepsTheFile)
{
    document.setFileName(path(QStringLiteral("show.QRX")));
    // With no save name queued, Save As counts as cancelled: the earlier name is kept and exactly
    // one save dialog was shown.
    EXPECT_EQ(document.saveDocumentAs(nullptr, 0), E_ABORT);
    EXPECT_TRUE(document.hasFile());
    EXPECT_EQ(document.dialogs.saveDialogs, 1);
}

TEST_F(DocuSaveLoadTest, AnUnmodifiedDocumentIsNotAskedAbout)
{
    // An unmodified document returns 0 and shows no question.
    EXPECT_EQ(document.querySaveChanges(nullptr, 0, false), 0);
    EXPECT_TRUE(document.dialogs.questions.isEmpty());
}

TEST_F(DocuSaveLoadTest, TheQuestionNamesTheFileAndNoDropsTheChanges)
{
    document.setFileName(path(QStringLiteral("show.QRX")));
    document.setModified(true);
    document.dialogs.answers = {IShellDialogs::kNo};
    // Index 3 puts Channel into the caption. Answering No returns 0, clears the modified flag and
    // drops the file name.
    EXPECT_EQ(document.querySaveChanges(nullptr, 3, false), 0);
    EXPECT_EQ(document.dialogs.questions,
              QStringList{QStringLiteral("Save changes to %1?").arg(path(QStringLiteral("show.QRX")))});
    EXPECT_EQ(document.dialogs.captions[0], QStringLiteral("Calvan - Channel"));
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(document.hasFile());
}

TEST_F(DocuSaveLoadTest, WithoutCancelAFailedSaveAsksAgain)
{
    document.setModified(true);
    // Yes, then the save dialog is cancelled; the question comes again and No ends it.
    document.dialogs.answers = {IShellDialogs::kYes, IShellDialogs::kNo};
    EXPECT_EQ(document.querySaveChanges(nullptr, 0, true), 0);
    EXPECT_EQ(document.dialogs.questions,
              (QStringList{QStringLiteral("Save changes?"), QStringLiteral("Save changes?")}));
    // No cleared the modified flag, so this call also returns 0.
    EXPECT_EQ(document.querySaveChanges(nullptr, 0, true), 0);
    document.setModified(true);
    document.dialogs.answers = {IShellDialogs::kCancel};
    // With false as the last argument, a Cancel answer returns E_ABORT.
    EXPECT_EQ(document.querySaveChanges(nullptr, 0, false), E_ABORT);
}

TEST_F(DocuSaveLoadTest, OpeningReadsTheChosenFileWithItsType)
{
    const QString name = path(QStringLiteral("console.Q7X"));
    writeFile(name, "console bytes");
    document.dialogs.openNames = {name};
    document.dialogs.filterChosen = QStringLiteral("Console File( *.Q7X)");
    // The type passed to readDocument comes from the chosen filter, Console File giving 1, and the
    // document is erased once.
    EXPECT_EQ(document.openDocument(nullptr, 0), 0);
    EXPECT_EQ(document.read, QByteArray("console bytes"));
    EXPECT_EQ(document.readType, 1);
    EXPECT_EQ(document.erased, 1);
    EXPECT_EQ(document.fileName(), name);
    EXPECT_TRUE(document.hasFile());
}

TEST_F(DocuSaveLoadTest, ACancelledOpenKeepsTheModifiedFlag)
{
    document.setModified(true);
    document.dialogs.answers = {IShellDialogs::kNo};
    // No drops the changes at the question, but no open name is queued, so the open is cancelled:
    // the modified flag survives and nothing is erased.
    EXPECT_EQ(document.openDocument(nullptr, 0), E_ABORT);
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.erased, 0);
}

TEST_F(DocuSaveLoadTest, AFileThatCannotBeReadIsReportedAndNothingErased)
{
    document.dialogs.openNames = {path(QStringLiteral("missing.QRX"))};
    // A file that cannot be opened gives E_ABORT rather than E_FAIL, with one "Could not open …
    // for reading" message and nothing erased.
    EXPECT_EQ(document.openDocument(nullptr, 0), E_ABORT);
    EXPECT_EQ(document.erased, 0);
    ASSERT_EQ(document.dialogs.criticals.size(), 1);
    EXPECT_TRUE(document.dialogs.criticals[0].startsWith(QStringLiteral("Could not open '%1' for reading: ")
                                                              .arg(path(QStringLiteral("missing.QRX")))));
}

// A file the document refuses is not adopted: the name, the file and the changes stay as they were
// before the question about the changes, or as its save left them, and the message names the file.
TEST_F(DocuSaveLoadTest, ARefusedFileKeepsTheDocumentsNameAndChanges)
{
    const QString name = path(QStringLiteral("show.QRX"));
    const QString refused = path(QStringLiteral("damaged.QRX"));
    writeFile(refused, "damaged");
    // readDocument returns E_FAIL in every case of this test.
    document.readResult = E_FAIL;

    struct Case {
        const char* name;
        IShellDialogs::EAnswer answer;
        bool modifiedAfter;
    };
    // With No the changes were dropped at the question yet stay flagged afterwards; with Yes they
    // were first saved to show.QRX, so the document ends unmodified.
    for (const Case& c : {Case{"changes dropped at the question", IShellDialogs::kNo, true},
                          Case{"changes saved at the question", IShellDialogs::kYes, false}}) {
        SCOPED_TRACE(c.name);
        document.setFileName(name);
        document.setModified(true);
        document.dialogs.criticals.clear();
        document.dialogs.answers = {c.answer};
        document.dialogs.openNames = {refused};
        EXPECT_EQ(document.openDocument(nullptr, 0), E_FAIL);
        EXPECT_EQ(document.fileName(), name);
        EXPECT_TRUE(document.hasFile());
        EXPECT_EQ(document.isModified(), c.modifiedAfter);
        EXPECT_EQ(document.dialogs.criticals,
                  QStringList{QStringLiteral("Could not read '%1': the file is damaged or not a document of this kind.")
                                  .arg(refused)});
        // The refused file itself is left untouched.
        EXPECT_EQ(contentsOf(refused), QByteArray("damaged"));
    }
}

TEST(DocumentHeaderTest, TheHeaderNamesTheApplicationAndItsMajorVersion)
{
    // Fields split at ";" and empty ones are dropped; the application is expected in the fourth
    // field, so a three-field header fails.
    const QVariant header(QStringLiteral("Version;1.00;Console;Calvan"));
    EXPECT_TRUE(TDocuSaveLoad::headerNamesApplication(QStringLiteral("Calvan"), header));
    EXPECT_FALSE(TDocuSaveLoad::headerNamesApplication(QStringLiteral("Other"), header));
    EXPECT_FALSE(TDocuSaveLoad::headerNamesApplication(QStringLiteral("Calvan"), QVariant(QStringLiteral("Version;1.00;Calvan"))));
    // Empty fields are dropped before counting.
    EXPECT_TRUE(TDocuSaveLoad::headerNamesApplication(QStringLiteral("Calvan"),
                                                      QVariant(QStringLiteral(";Version;;1.00;Console;Calvan"))));
    // Only the whole-number part of the version field is compared: 1.5 matches 1.00, 2.0 does not,
    // and a field that is not a number never matches.
    EXPECT_TRUE(TDocuSaveLoad::headerVersionMatches(1.5, header));
    EXPECT_FALSE(TDocuSaveLoad::headerVersionMatches(2.0, header));
    EXPECT_FALSE(TDocuSaveLoad::headerVersionMatches(1.0, QVariant(QStringLiteral("Version;x;Console;Calvan"))));
}

} // namespace
