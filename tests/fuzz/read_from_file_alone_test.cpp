// What a console file, an editor file or a host document leaves in the editor depends on the file
// alone: the same whole mirror (every region the fuzz targets compare, the scene's status flags and
// the plug-in cards included) whether the file is read into a fresh editor, read twice, or read after
// another file; and a damaged file is refused with the mirror as it was.
#include "fuzz_memory_api.h"

#include "link/memapi/mem_api.h"
#include "memory/tables/element_numbers.h"
#include "platform/hresult.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace {

using FuzzSupport::MirrorSnapshot;
using FuzzSupport::readDocument;
using FuzzSupport::sessionState;

using Elements::kPlugin;
constexpr int kPluginKnobData1 = Elements::kPluginFirstKnobData;
constexpr int kSetupPluginUDFKnob = 149;
constexpr int kPluginKnobMin = 16;

// An editor of its own for each reading, with nothing connected.
class FreshEditor : public FuzzSupport::FuzzMemAPI {
public:
    ~FreshEditor() override { shutDown(); }
};

std::unique_ptr<FreshEditor> freshEditor()
{
    FuzzSupport::memoryApi(); // the application the memory API needs
    return std::make_unique<FreshEditor>();
}

QByteArray corpusFile(const char* target, const char* name)
{
    QFile file(QStringLiteral(CALVAN_FUZZ_CORPUS_DIR "/%1/%2").arg(QString::fromLatin1(target), QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << target << "/" << name;
    return file.readAll();
}

// The fuzz inputs of the document target carry the mode in their first byte.
QByteArray documentBody(const QByteArray& input)
{
    return input.mid(1);
}

// ---- Damaged files ---------------------------------------------------------------------------------

struct RefusedCase {
    const char* target;
    const char* name;
    int mode;
};

// Each holds the "User Define Plugins" block number 0 twice, with other bytes.
const RefusedCase kBlockHeldTwice[] = {
    {"console_file", "console_file-bounds-block-twice", TMemAPI::kDocumentConsoleFile},
    {"document", "document-bounds-block-twice-1", TMemAPI::kDocumentHost},
    {"document", "document-bounds-block-twice-2", TMemAPI::kDocumentHost},
};

TEST(ReadFromFileAloneTest, AContainerHoldingABlockTwiceIsRefusedAndChangesNothing)
{
    const QByteArray defaults = documentBody(corpusFile("document", "document-B-default-ranges"));
    for (const RefusedCase& found : kBlockHeldTwice) {
        SCOPED_TRACE(found.name);
        QByteArray input = corpusFile(found.target, found.name);
        if (found.mode != TMemAPI::kDocumentConsoleFile) {
            input = documentBody(input);
        }
        // Once into a fresh editor, once over a file read before.
        for (const bool afterAFile : {false, true}) {
            const auto editor = freshEditor();
            if (afterAFile) {
                ASSERT_EQ(readDocument(*editor, defaults, TMemAPI::kDocumentEditorFile), 0);
            }
            MirrorSnapshot mirror;
            mirror.take(*editor);
            const QByteArray session = sessionState(*editor);
            EXPECT_EQ(readDocument(*editor, input, found.mode), E_FAIL);
            EXPECT_TRUE(mirror.unchanged(*editor));
            EXPECT_EQ(sessionState(*editor), session);
        }
    }
}

// ---- B after A ----------------------------------------------------------------------------------------

// A: a fresh editor's file after knob 1 of plug-in bank 0 was widened from 3..86 to 0..86. B: a
// fresh editor's file; its current scene holds that knob of unit 0 at 0, below B's own bound.
struct ReadFiles {
    QByteArray a;
    QByteArray b;
};

// The two files as the reader of the mode takes them: the editor files as they are, the others
// written by an editor that read the editor file.
ReadFiles filesFor(int mode)
{
    ReadFiles files{documentBody(corpusFile("document", "document-A-widened-knob-range")),
                    documentBody(corpusFile("document", "document-B-default-ranges"))};
    if (mode == TMemAPI::kDocumentEditorFile) {
        return files;
    }
    for (QByteArray* file : {&files.a, &files.b}) {
        const auto editor = freshEditor();
        EXPECT_EQ(readDocument(*editor, *file, TMemAPI::kDocumentEditorFile), 0);
        *file = FuzzSupport::writeDocument(*editor, mode);
        EXPECT_FALSE(file->isEmpty());
    }
    return files;
}

struct Reading {
    const char* name;
    bool readAFirst;
    int readsOfB;
};

const Reading kReadings[] = {
    {"B into a fresh editor", false, 1},
    {"B twice", false, 2},
    {"B after A", true, 1},
    {"B twice after A", true, 2},
};

TEST(ReadFromFileAloneTest, TheWholeMirrorAfterAReadIsTheFilesWhateverWasReadBefore)
{
    const int modes[] = {TMemAPI::kDocumentConsoleFile, TMemAPI::kDocumentEditorFile, TMemAPI::kDocumentHost};
    for (const int mode : modes) {
        SCOPED_TRACE(mode);
        const ReadFiles files = filesFor(mode);
        MirrorSnapshot alone;
        QByteArray aloneSession;
        for (const Reading& reading : kReadings) {
            SCOPED_TRACE(reading.name);
            const auto editor = freshEditor();
            if (reading.readAFirst) {
                ASSERT_EQ(readDocument(*editor, files.a, mode), 0);
                ASSERT_EQ(editor->getValue(kSetupPluginUDFKnob, kPluginKnobMin, 0), 0) << "A's widened bound";
            }
            for (int read = 0; read < reading.readsOfB; ++read) {
                ASSERT_EQ(readDocument(*editor, files.b, mode), 0);
            }
            EXPECT_EQ(editor->getValue(kSetupPluginUDFKnob, kPluginKnobMin, 0), 3) << "B's bound";
            EXPECT_EQ(editor->getValue(kPlugin, kPluginKnobData1, 0), 0) << "the knob as B holds it";
            EXPECT_EQ(editor->getValue(Elements::kBackupMemoryScene, Elements::kMemSceneEditFlag, 0), 0)
                << "B's current scene, unedited";
            if (&reading == &kReadings[0]) {
                alone.take(*editor);
                aloneSession = sessionState(*editor);
                continue;
            }
            EXPECT_TRUE(alone.unchanged(*editor)) << "the same whole mirror as B read alone";
            EXPECT_EQ(sessionState(*editor), aloneSession);
        }
    }
}

} // namespace
