/*
 * Checks TEditorDocument over a ShellMemAPI with fake dialogs. The file filter lists the editor
 * file before the console file, and documentMode maps filter index 0 and 1 to the editor and
 * console modes. Saving through the dialog writes the same bytes the memory API writes itself for
 * that mode, and adds the type's extension. The document's modified flag follows the memory API's
 * flag, and a save clears both.
 */
#include "shell/document/editor_document.h"

#include "fake_shell_dialogs.h"
#include "shell_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace editor_document_test {

namespace {

using ShellTest::ShellMemAPI;

// Gives an empty array when the file cannot be opened, so a missing save shows up as a byte
// mismatch instead of an error.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class EditorDocumentTest : public ::testing::Test {
protected:
    // The document asks the fake for names and filters, so saveDocumentAs takes them from
    // dialogs.saveNames and dialogs.filterChosen.
    EditorDocumentTest() { document.setDialogs(&dialogs); }

    QTemporaryDir dir;
    ShellMemAPI api;
    FakeShellDialogs dialogs;
    // Declared after api and dialogs, so both are constructed before the document that takes api.
    TEditorDocument document{api};
};

TEST_F(EditorDocumentTest, TheEditorFileComesFirstThenTheConsoleFile)
{
    EXPECT_EQ(document.fileDialogFilter(),
              QStringLiteral("Editor File( *.QRX);;Console File( *%1)").arg(api.consoleFileExtension()));
    EXPECT_EQ(document.defaultFileExtension(), QStringLiteral(".QRX"));
    EXPECT_EQ(TEditorDocument::documentMode(0), TMemAPIBasic::kDocumentEditorFile);
    EXPECT_EQ(TEditorDocument::documentMode(1), TMemAPIBasic::kDocumentConsoleFile);
}

TEST_F(EditorDocumentTest, EachFileTypeIsSavedInItsMode)
{
    for (int type : {TEditorDocument::kEditorFileType, TEditorDocument::kConsoleFileType}) {
        SCOPED_TRACE(type);
        // The reference is written straight by the memory API in the mode for this type, and the
        // document's save must match it byte for byte.
        const QString reference = dir.filePath(QStringLiteral("reference%1").arg(type));
        ASSERT_EQ(api.saveDocumentFile(reference, TEditorDocument::documentMode(type)), 0);
        dialogs.filterChosen = type == 0 ? QStringLiteral("Editor File( *.QRX)")
                                         : QStringLiteral("Console File( *%1)").arg(api.consoleFileExtension());
        // The name has no extension; the endsWith check below shows that the save adds the one
        // belonging to the chosen filter.
        dialogs.saveNames = {dir.filePath(QStringLiteral("show%1").arg(type))};
        ASSERT_EQ(document.saveDocumentAs(nullptr, 0), 0);
        EXPECT_EQ(contentsOf(document.fileName()), contentsOf(reference));
        EXPECT_TRUE(document.fileName().endsWith(type == 0 ? QStringLiteral(".QRX") : api.consoleFileExtension()));
    }
}

TEST_F(EditorDocumentTest, AChangedMirrorMakesTheDocumentModifiedUntilSaved)
{
    // Marking the memory API alone is enough for the document to report a change.
    api.markDocumentModified();
    EXPECT_TRUE(document.isModified());
    dialogs.saveNames = {dir.filePath(QStringLiteral("show"))};
    ASSERT_EQ(document.saveDocument(nullptr, 0), 0);
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(api.isDocumentModified());
}

} // namespace

} // namespace editor_document_test
