// What a console file, an editor file or a host document leaves in the editor depends on the file
// alone: the same whole mirror (every region the fuzz targets compare, the scene's status flags and
// the plug-in cards included) whether the file is read into a fresh editor, read twice, or read after
// another file; and a damaged file is refused with the mirror as it was.
#include "fuzz_memory_api.h"

#include "link/memapi/mem_api.h"
#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/rules/rule_elements.h"
#include "memory/tables/element_numbers.h"
#include "platform/hresult.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// ---- Values that the change rules tie to others ---------------------------------------------------------

namespace rules = RuleElements;

// The mode that byte 0 of a document fuzz input names (fuzz/reader_fuzz.h).
int modeOf(const QByteArray& input)
{
    constexpr int kModes[] = {TMemAPI::kDocumentHost, TMemAPI::kDocumentEditorFile, TMemAPI::kDocumentBody,
                              TMemAPI::kDocumentHost};
    return kModes[input.at(0) & 0x03];
}

// Found by fuzzing: an editor file whose surround bus assignments hold roles more than once (the 3.1
// and 5.1 formats role 0 on every bus, the 6.1 format 6 6 1 0 0 0 0). Each read into the same editor
// turned every assignment round by one place. The read makes each one whole: a bus keeps its role
// unless an earlier bus holds it, and the others take the roles left, lowest first.
constexpr const char* kRepeatedRoles = "document-surround-bus-assignment-no-permutation";

struct Assignment {
    int param;
    std::vector<int> roles;
};
const Assignment kWholeAssignments[] = {
    {rules::kSurr31BusAssign, {0, 1, 2, 3}},
    {rules::kSurr51BusAssign, {0, 1, 2, 3, 4, 5}},
    {rules::kSurr61BusAssign, {6, 2, 1, 0, 3, 4, 5}},
};

// What the editor read before the file: nothing, the file itself, or another document of the corpus.
struct ReadBefore {
    const char* name;
    const char* document;
};
const ReadBefore kReadsBefore[] = {
    {"into a fresh editor", nullptr},
    {"twice", kRepeatedRoles},
    {"after a fresh editor's file", "editor_file"},
    {"after a host document", "host_document"},
    {"after a mirror alone", "tagged_mirror"},
    {"after a file with other knob bounds", "document-A-widened-knob-range"},
};

TEST(ReadFromFileAloneTest, ABusAssignmentThatIsNoPermutationIsMadeWholeWhateverWasReadBefore)
{
    const QByteArray input = corpusFile("document", kRepeatedRoles);
    ASSERT_EQ(modeOf(input), TMemAPI::kDocumentEditorFile);
    MirrorSnapshot alone;
    QByteArray aloneSession;
    for (const ReadBefore& before : kReadsBefore) {
        SCOPED_TRACE(before.name);
        const auto editor = freshEditor();
        if (before.document != nullptr) {
            const QByteArray document = corpusFile("document", before.document);
            ASSERT_EQ(readDocument(*editor, documentBody(document), modeOf(document)), 0);
        }
        ASSERT_EQ(readDocument(*editor, documentBody(input), TMemAPI::kDocumentEditorFile), 0);
        for (const Assignment& assignment : kWholeAssignments) {
            for (size_t bus = 0; bus < assignment.roles.size(); ++bus) {
                const int role = editor->getValue(rules::kSetupSurrBusAssign, assignment.param, int(bus));
                EXPECT_EQ(role, assignment.roles[bus]) << "format " << assignment.param << ", bus " << bus;
            }
        }
        if (before.document == nullptr) {
            alone.take(*editor);
            aloneSession = sessionState(*editor);
            continue;
        }
        EXPECT_TRUE(alone.unchanged(*editor)) << "the same whole mirror as the file read alone";
        EXPECT_EQ(sessionState(*editor), aloneSession);
    }
}

// One value of the mirror: element, channel, parameter, value.
struct Held {
    int element;
    int channel;
    int param;
    int value;
};

// A file holding values that a change rule ties to other values, and a file read before it whose
// values the rule would work from if it ran on the values as they are read. Both are written by
// editors whose mirrors held the values as the console sends them (without the editor's rules); held
// is what the file leaves, however it is read.
struct TiedValuesCase {
    const char* name;
    std::vector<Held> before;
    std::vector<Held> file;
    Held held;
};

const std::vector<TiedValuesCase>& tiedValuesCases()
{
    static const std::vector<TiedValuesCase> cases = {
        {"the solo safe of inputs that the file does not pair",
         {{rules::kInputPair, 0, rules::kPair, 1}, {rules::kInputPair, 1, rules::kPair, 1},
          {rules::kSetupSoloChOn, 0, rules::kSoloChSafe, 1}, {rules::kSetupSoloChOn, 1, rules::kSoloChSafe, 1}},
         {{rules::kSetupSoloChOn, 0, rules::kSoloChSafe, 1}},
         {rules::kSetupSoloChOn, 0, rules::kSoloChSafe, 1}},
        {"the global recall safe of buses that the file does not pair",
         {{rules::kBusPair, 2, rules::kPair, 1}, {rules::kBusPair, 3, rules::kPair, 1},
          {rules::kGlobalRecallSafeBus, 2, 0, 1}, {rules::kGlobalRecallSafeBus, 3, 0, 1}},
         {{rules::kGlobalRecallSafeBus, 2, 0, 1}},
         {rules::kGlobalRecallSafeBus, 2, 0, 1}},
        {"the fade time of AUX that the file does not pair",
         {{rules::kAUXPair, 4, rules::kPair, 1}, {rules::kAUXPair, 5, rules::kPair, 1},
          {rules::kGlobalAUXFadeTime, 4, 0, 50}, {rules::kGlobalAUXFadeTime, 5, 0, 50}},
         {{rules::kGlobalAUXFadeTime, 4, 0, 50}, {rules::kGlobalAUXFadeTime, 5, 0, 20}},
         {rules::kGlobalAUXFadeTime, 4, 0, 50}},
        {"a user-layer strip holding a code that no channel answers to",
         {{rules::kUserAssignableLayer, 0, 3, 40}},
         {{rules::kUserAssignableLayer, 0, 3, 122}},
         {rules::kUserAssignableLayer, 0, 3, 0}},
        {"an SPL 85 reference of 1",
         {{rules::kSetupSurrMonitor, 0, rules::kSurrMonitorSPL85, 1},
          {rules::kSetupSurrMonitor, 0, rules::kMonitorSurrSPL85Level, 100}},
         {{rules::kSetupSurrMonitor, 0, rules::kSurrMonitorSPL85, 1},
          {rules::kSetupSurrMonitor, 0, rules::kMonitorSurrSPL85Level, 1}},
         {rules::kSetupSurrMonitor, 0, rules::kMonitorSurrSPL85Level, 1}},
        {"a snap to SPL 85 without SPL 85",
         {{rules::kSetupSurrMonitor, 0, rules::kSnapToSPL85, 1}},
         {{rules::kSetupSurrMonitor, 0, rules::kSnapToSPL85, 1}},
         {rules::kSetupSurrMonitor, 0, rules::kSnapToSPL85, 1}},
        {"an AUX following surround beyond the file's surround mode",
         {{rules::kSceneSurroundMode, 0, rules::kSurroundMode, 1}},
         {{rules::kSceneSurroundMode, 0, rules::kSurroundMode, 1}, {rules::kAUXPair, 4, rules::kPairFS, 1}},
         {rules::kAUXPair, 4, rules::kPairFS, 0}},
    };
    return cases;
}

// An editor file of a fresh editor whose mirror holds the values.
QByteArray editorFileHolding(const std::vector<Held>& values)
{
    const auto editor = freshEditor();
    for (const Held& v : values) {
        const int result = editor->mixerMemory()->element(v.element)->writeValue(v.channel, v.param, v.value, false);
        EXPECT_TRUE(result == kMemOk || result == kMemNoChange) << v.element << "/" << v.param << "/" << v.channel;
    }
    const QByteArray file = FuzzSupport::writeDocument(*editor, TMemAPI::kDocumentEditorFile);
    EXPECT_FALSE(file.isEmpty());
    return file;
}

TEST(ReadFromFileAloneTest, ValuesThatRulesTieToOthersAreTheFilesWhateverWasReadBefore)
{
    constexpr int kMode = TMemAPI::kDocumentEditorFile;
    for (const TiedValuesCase& c : tiedValuesCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray file = editorFileHolding(c.file);
        const QByteArray before = editorFileHolding(c.before);

        const auto alone = freshEditor();
        ASSERT_EQ(readDocument(*alone, file, kMode), 0);
        const auto twice = freshEditor();
        ASSERT_EQ(readDocument(*twice, file, kMode), 0);
        ASSERT_EQ(readDocument(*twice, file, kMode), 0);
        const auto afterOther = freshEditor();
        ASSERT_EQ(readDocument(*afterOther, before, kMode), 0);
        ASSERT_EQ(readDocument(*afterOther, file, kMode), 0);

        MirrorSnapshot mirror;
        mirror.take(*alone);
        for (FreshEditor* editor : {alone.get(), twice.get(), afterOther.get()}) {
            EXPECT_EQ(editor->getValue(c.held.element, c.held.param, c.held.channel), c.held.value);
        }
        EXPECT_TRUE(mirror.unchanged(*twice)) << "read twice";
        EXPECT_TRUE(mirror.unchanged(*afterOther)) << "read after the other file";
    }
}

} // namespace
