// The editor document: the console file (the mirror's chunk container alone), the tagged mirror inside
// a session, and the session document of editor files and the host.
#include "support/link_thread_fixture.h"

#include "link/bulk/bulk_accessors.h"
#include "link/bulk/bulk_types.h"
#include "link/memapi/mem_api.h"
#include "link/memapi/midi_proxy_in_out.h"

#include "memory/elements/mixer_memory.h"
#include "memory/records/vek_data_decoder.h"
#include "memory/records/vek_data_encoder.h"
#include "memory/tables/element_numbers.h"
#include "platform/hresult.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int kEQType = 0x31;
constexpr int kSetupType = 0x50;
constexpr int kCardType = 0xF0;
constexpr int kUndoNumber = 8192;
constexpr int kFirstUserEQ = 41;

using LinkTest::waitUntil;

// A memory API that counts the mixer window requests a console file's load schedules.
class DocumentApi : public TMemAPI {
public:
    DocumentApi()
        : TMemAPI(nullptr)
    {
    }
    ~DocumentApi() override { shutDown(); }
    void editor_mixer() override { ++mixerRequests; }
    int mixerRequests = 0;
};

QByteArray write(TMemAPI& api, int mode)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_3_3);
    EXPECT_EQ(api.writeDocument(stream, mode), 0);
    return bytes;
}

int read(TMemAPI& api, const QByteArray& bytes, int mode)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_3_3);
    return api.readDocument(stream, mode);
}

BulkItem& itemOf(TMemAPI& api, char letter)
{
    return api.bulkItems(false).at(letter);
}

// Stores EQ preset 1 as user entry `entry` through the bulk accessor, as a received dump would.
void storeUserEQ(TMemAPI& api, int entry)
{
    TGetSetDataInterface& eq = *itemOf(api, 'Q').accessor;
    const int size = eq.dataSize(false, 1, kFirstUserEQ);
    ASSERT_GT(size, 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    int length = size;
    ASSERT_GE(eq.getData(false, 1, 0, bytes.data(), &length, kFirstUserEQ, false), 0);
    ASSERT_GE(eq.setData(false, entry, 0, bytes.data(), length, false), 0);
}

bool userEQUsed(TMemAPI& api, int entry)
{
    return itemOf(api, 'Q').accessor->dataSize(false, entry, kFirstUserEQ) > 0;
}

// The blocks of a container as (data type, number) pairs.
std::set<std::pair<int, int>> blocksOf(const QByteArray& container)
{
    std::set<std::pair<int, int>> blocks;
    CVekDataDecoder decoder;
    if (!decoder.open(reinterpret_cast<const uint8_t*>(container.constData()), uint32_t(container.size()), 0)) {
        return blocks;
    }
    int type = 0;
    int number = 0;
    uint32_t size = 0;
    while (decoder.next(type, number, size) != nullptr) {
        blocks.insert({type, number});
    }
    return blocks;
}

// A mirror that differs from the factory state: a user EQ entry and a plug-in card block.
class ConsoleFileTest : public ::testing::Test {
protected:
    ConsoleFileTest()
    {
        storeUserEQ(source, 50);
        source.setPluginCardBlock(1, {0x01, 0x02, 0x03, 0x7F});
        saved = write(source, TMemAPI::kDocumentConsoleFile);
    }

    DocumentApi source;
    QByteArray saved;
};

} // namespace

// ---- The console file ------------------------------------------------------------------------------------

TEST_F(ConsoleFileTest, SavedLoadedAndSavedAgainIsByteIdentical)
{
    DocumentApi fresh;
    ASSERT_FALSE(userEQUsed(fresh, 50));
    EXPECT_EQ(read(fresh, saved, TMemAPI::kDocumentConsoleFile), 0);
    EXPECT_TRUE(userEQUsed(fresh, 50));
    EXPECT_EQ(fresh.pluginCardBlock(1), (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x7F}));
    EXPECT_EQ(write(fresh, TMemAPI::kDocumentConsoleFile), saved);
}

// A load recalls the file's current scene as the console recalls a scene: while the fader groups are
// linked groups (master enable off), every channel's group level is taken again from its fader. That
// is the one kind of value a load recomputes: the file saved after the load is the saved one with the
// group levels following the faders, and it loads and saves unchanged from then on.
TEST(ConsoleFileGroupLevelTest, ALoadTakesTheGroupLevelsFromTheFadersAndChangesNothingElse)
{
    constexpr int kInputFader = 27;
    constexpr int kInputGroup = 37;
    constexpr int kInGroupLevel = 24;
    constexpr int kBusFader = 42;
    constexpr int kBusOutGroup = 50;
    constexpr int kBusGroupLevel = 16;
    constexpr int kAllMarks = 0xFFF;
    DocumentApi source;
    source.setValue(kInputFader, 0, 3, 600, kAllMarks, 0);
    source.setValue(kBusFader, 0, 2, 700, kAllMarks, 0);
    ASSERT_EQ(source.getValue(kInputGroup, kInGroupLevel, 3), 0) << "a fader move leaves the group level";
    ASSERT_EQ(source.getValue(kBusOutGroup, kBusGroupLevel, 2), 1023);
    const QByteArray saved = write(source, TMemAPI::kDocumentConsoleFile);

    DocumentApi loaded;
    ASSERT_EQ(read(loaded, saved, TMemAPI::kDocumentConsoleFile), 0);
    EXPECT_EQ(loaded.getValue(kInputFader, 0, 3), 600);
    EXPECT_EQ(loaded.getValue(kInputGroup, kInGroupLevel, 3), 600);
    EXPECT_EQ(loaded.getValue(kBusOutGroup, kBusGroupLevel, 2), 700);
    const QByteArray resaved = write(loaded, TMemAPI::kDocumentConsoleFile);

    // The source with its group levels where a load puts them gives the same bytes.
    source.storeReceivedValue(kInputGroup, kInGroupLevel, 3, 600, 0);
    source.storeReceivedValue(kBusOutGroup, kBusGroupLevel, 2, 700, 0);
    EXPECT_EQ(resaved, write(source, TMemAPI::kDocumentConsoleFile));

    DocumentApi again;
    ASSERT_EQ(read(again, resaved, TMemAPI::kDocumentConsoleFile), 0);
    EXPECT_EQ(write(again, TMemAPI::kDocumentConsoleFile), resaved);
}

// Knob 2 of plug-in unit 0 (on bank 0) and its bounds, channel 1 of the user-defined plug-in knobs.
using Elements::kBackupMemoryScene;
using Elements::kMemSceneEditFlag;
using Elements::kPlugin;
constexpr int kPluginKnobData2 = Elements::kPluginFirstKnobData + 1;
constexpr int kSetupPluginUDFKnob = 149;
constexpr int kPluginKnobMin = 16;
constexpr int kPluginKnobMax = 17;
constexpr int kAllMarks = TMemAPI::kAllMarks;
constexpr int kUserPluginType = 0x42;

// Bounds the knob by low..86 and stores the knob at 0 as the reader stores what the console sends:
// without the editor's rules.
void boundKnobAtZero(TMemAPI& api, int low)
{
    api.setValue(kSetupPluginUDFKnob, kPluginKnobMax, 1, 86, kAllMarks, 0);
    api.setValue(kSetupPluginUDFKnob, kPluginKnobMin, 1, low, kAllMarks, 0);
    api.mixerMemory()->setRulesEnabled(false);
    api.storeReceivedValue(kPlugin, kPluginKnobData2, 0, 0, 0);
    api.mixerMemory()->setRulesEnabled(true);
    ASSERT_EQ(api.getValue(kSetupPluginUDFKnob, kPluginKnobMin, 1), low);
    ASSERT_EQ(api.getValue(kPlugin, kPluginKnobData2, 0), 0);
}

// The blocks of one data type of a container, as a container of their own.
QByteArray containerOfType(const QByteArray& container, int dataType)
{
    CVekDataDecoder decoder;
    CVekDataEncoder encoder;
    EXPECT_TRUE(decoder.open(reinterpret_cast<const uint8_t*>(container.constData()), uint32_t(container.size()), 0));
    EXPECT_TRUE(encoder.begin(0, 0));
    int type = 0;
    int number = 0;
    uint32_t size = 0;
    while (const uint8_t* block = decoder.next(type, number, size)) {
        if (type == dataType) {
            encoder.addBlock(type, number, block, size);
        }
    }
    uint32_t length = 0;
    const uint8_t* bytes = encoder.finish(length);
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
}

// What the editor holds after reading a document is what the document holds, whatever was read
// before. The plug-in knobs' bounds (in "User Define Plugins") clamp the current scene's knob values
// when they change; a document whose bounds differ from the editor's must not clamp its own knobs.
// Document B holds knob 2 of plug-in unit 0 at 0, below its bounds 3..86 (the console sends what it
// holds); document A bounds that knob by 0..86.
TEST(DocumentReadOrderTest, TheMirrorAfterAReadDependsOnTheDocumentAlone)
{
    const int modes[] = {TMemAPI::kDocumentConsoleFile, TMemAPI::kDocumentEditorFile, TMemAPI::kDocumentHost};
    for (const int mode : modes) {
        SCOPED_TRACE(mode);
        DocumentApi sourceA;
        boundKnobAtZero(sourceA, 0);
        const QByteArray a = write(sourceA, mode);
        DocumentApi sourceB;
        boundKnobAtZero(sourceB, 3);
        const QByteArray b = write(sourceB, mode);

        DocumentApi alone;
        ASSERT_EQ(read(alone, b, mode), 0);
        DocumentApi twice;
        ASSERT_EQ(read(twice, b, mode), 0);
        ASSERT_EQ(read(twice, b, mode), 0);
        DocumentApi afterA;
        ASSERT_EQ(read(afterA, a, mode), 0);
        ASSERT_EQ(read(afterA, b, mode), 0);

        for (DocumentApi* api : {&alone, &twice, &afterA}) {
            EXPECT_EQ(api->getValue(kPlugin, kPluginKnobData2, 0), 0) << "the knob as the document holds it";
            EXPECT_EQ(api->getValue(kSetupPluginUDFKnob, kPluginKnobMin, 1), 3);
        }
        const QByteArray mirror = alone.mirrorContainer();
        EXPECT_EQ(twice.mirrorContainer(), mirror);
        EXPECT_EQ(afterA.mirrorContainer(), mirror);
    }
}

// A file stores the current scene without the scene's edit flag. A read that takes the file's current
// scene leaves it unedited, however the scene before it was edited and whatever the change rules did on
// the way; a read without a current scene leaves the flag as it was, also where the file's knob bounds
// clamp a knob of the current scene.
TEST(DocumentReadOrderTest, TheScenesEditFlagAfterAReadIsTheFilesNotTheEditors)
{
    DocumentApi source;
    boundKnobAtZero(source, 3);
    const QByteArray whole = write(source, TMemAPI::kDocumentConsoleFile);
    const QByteArray boundsOnly = containerOfType(whole, kUserPluginType);
    ASSERT_EQ(blocksOf(boundsOnly).size(), 8u);

    struct Case {
        const char* name;
        const QByteArray& file;
        int flagBefore;
        int flagAfter;
        int knobAfter;
    };
    const Case cases[] = {
        {"whole file over an edited scene", whole, 1, 0, 0},
        {"whole file over an unedited scene", whole, 0, 0, 0},
        {"bounds alone over an edited scene", boundsOnly, 1, 1, 3},
        {"bounds alone over an unedited scene", boundsOnly, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentApi target;
        boundKnobAtZero(target, 0);
        target.setValue(kBackupMemoryScene, kMemSceneEditFlag, 0, c.flagBefore, kAllMarks, 0);
        ASSERT_EQ(target.getValue(kBackupMemoryScene, kMemSceneEditFlag, 0), c.flagBefore);

        ASSERT_EQ(read(target, c.file, TMemAPI::kDocumentConsoleFile), 0);
        EXPECT_EQ(target.getValue(kSetupPluginUDFKnob, kPluginKnobMin, 1), 3) << "the file's bound";
        EXPECT_EQ(target.getValue(kPlugin, kPluginKnobData2, 0), c.knobAfter);
        EXPECT_EQ(target.getValue(kBackupMemoryScene, kMemSceneEditFlag, 0), c.flagAfter);
    }
}

// A container that holds one block twice is not one a writer makes: it is refused whole.
TEST(ConsoleFileBlocksTest, ABlockHeldTwiceIsRefusedAndTheMirrorStays)
{
    DocumentApi source;
    const QByteArray whole = write(source, TMemAPI::kDocumentConsoleFile);
    const QByteArray bounds = containerOfType(whole, kUserPluginType);
    std::vector<uint8_t> block(static_cast<size_t>(itemOf(source, 'I').accessor->dataSize(false, 0, 0)));
    int length = int(block.size());
    ASSERT_GE(itemOf(source, 'I').accessor->getData(false, 0, 0, block.data(), &length, 0, false), 0);

    CVekDataEncoder encoder;
    ASSERT_TRUE(encoder.begin(0, 0));
    ASSERT_GT(encoder.addBlock(kUserPluginType, 0, block.data(), uint32_t(length)), 0u);
    ASSERT_GT(encoder.addBlock(kUserPluginType, 0, block.data(), uint32_t(length)), 0u);
    uint32_t size = 0;
    const uint8_t* bytes = encoder.finish(size);
    const QByteArray twice(reinterpret_cast<const char*>(bytes), qsizetype(size));

    DocumentApi target;
    boundKnobAtZero(target, 0);
    const QByteArray before = target.mirrorContainer();
    EXPECT_EQ(read(target, twice, TMemAPI::kDocumentConsoleFile), E_FAIL);
    EXPECT_EQ(target.mirrorContainer(), before);
    EXPECT_EQ(read(target, bounds, TMemAPI::kDocumentConsoleFile), 0) << "each block once";
}

TEST_F(ConsoleFileTest, HoldsTheContainerAloneWithStoredBlocksOnly)
{
    // A root file record first: no version header, no settings.
    const QByteArray root = QByteArray::fromHex("0100000000000008" "0100" "00" "80");
    EXPECT_TRUE(saved.startsWith(root)) << saved.left(12).toHex().toStdString();

    const std::set<std::pair<int, int>> blocks = blocksOf(saved);
    EXPECT_TRUE(blocks.count({kSetupType, 256})) << "the setup collection's single block";
    EXPECT_TRUE(blocks.count({kEQType, 50})) << "the stored user entry";
    EXPECT_TRUE(blocks.count({kCardType, 5})) << "plug-in card 1 as record id 5";
    EXPECT_FALSE(blocks.count({kCardType, 4})) << "empty cards are left out";
    for (const auto& [type, number] : blocks) {
        EXPECT_NE(number, kUndoNumber) << "undo entries are never written, type " << type;
        EXPECT_LT(number, 8448) << "nor single-channel current data, type " << type;
    }
}

TEST_F(ConsoleFileTest, LoadingOpensTheMixerWindowLater)
{
    DocumentApi fresh;
    EXPECT_EQ(read(fresh, saved, TMemAPI::kDocumentConsoleFile), 0);
    EXPECT_EQ(fresh.mixerRequests, 0);
    EXPECT_TRUE(waitUntil([&] { return fresh.mixerRequests == 1; }));
}

TEST_F(ConsoleFileTest, TruncatedOrForeignFilesAreRefusedAndTheMirrorStays)
{
    QByteArray trailing = saved;
    trailing.append("\0\0\0\0", 4);
    QByteArray badIndex = saved;
    badIndex[16] = 9; // the root's index record turned into an unknown record type
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"one byte", saved.left(1)},
        {"the root's prologue only", saved.left(24)},
        {"half", saved.left(saved.size() / 2)},
        {"one byte short", saved.left(saved.size() - 1)},
        {"trailing bytes", trailing},
        {"a broken record", badIndex},
        {"text", QByteArrayLiteral("Version;1.00;Console;Calvan and some more text of another program")},
        {"an editor file", write(source, TMemAPI::kDocumentEditorFile)},
    };
    DocumentApi target;
    storeUserEQ(target, 60);
    const QByteArray before = write(target, TMemAPI::kDocumentConsoleFile);
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read(target, bytes, TMemAPI::kDocumentConsoleFile), E_FAIL);
        EXPECT_FALSE(userEQUsed(target, 50));
        EXPECT_EQ(write(target, TMemAPI::kDocumentConsoleFile), before);
    }
    // A good file loaded after them opens the window after the same delay: once it has, a window
    // of theirs would have been opened too.
    DocumentApi good;
    EXPECT_EQ(read(good, saved, TMemAPI::kDocumentConsoleFile), 0);
    ASSERT_TRUE(waitUntil([&] { return good.mixerRequests == 1; }));
    EXPECT_EQ(target.mixerRequests, 0);
}

// Blocks of a valid container that no data type takes, or that their accessor refuses, are skipped.
TEST(ConsoleFileBlocksTest, RefusedBlocksAreSkippedTheRestLoads)
{
    DocumentApi source;
    storeUserEQ(source, 50);
    TGetSetDataInterface& eq = *itemOf(source, 'Q').accessor;
    std::vector<uint8_t> entry(static_cast<size_t>(eq.dataSize(false, 50, kFirstUserEQ)));
    int length = int(entry.size());
    ASSERT_GE(eq.getData(false, 50, 0, entry.data(), &length, kFirstUserEQ, false), 0);

    CVekDataEncoder encoder;
    ASSERT_TRUE(encoder.begin(0, 0));
    const uint8_t shortBlock[10] = {};
    ASSERT_GT(encoder.addBlock(kEQType, 45, shortBlock, sizeof shortBlock), 0u);
    ASSERT_GT(encoder.addBlock(kEQType, 52, entry.data(), uint32_t(length)), 0u);
    uint32_t size = 0;
    const uint8_t* bytes = encoder.finish(size);

    DocumentApi target;
    EXPECT_EQ(read(target, QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)),
                   TMemAPI::kDocumentConsoleFile),
              0);
    EXPECT_FALSE(userEQUsed(target, 45));
    EXPECT_TRUE(userEQUsed(target, 52));
}

// ---- The tagged mirror -----------------------------------------------------------------------------------

TEST_F(ConsoleFileTest, TheTaggedBodyIsTheContainerBehindItsTag)
{
    const QByteArray body = write(source, TMemAPI::kDocumentBody);
    // A Qt 3 string variant (type 3) with 20 UTF-16 characters, then the container's length and bytes.
    QByteArray expected = QByteArray::fromHex("00000003" "00000028");
    for (const char c : QByteArrayLiteral("Calvan - Binary Data")) {
        expected.append('\0').append(c);
    }
    const quint32 length = quint32(saved.size());
    expected.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    expected.append(saved);
    EXPECT_EQ(body.toHex().left(200), expected.toHex().left(200));
    EXPECT_EQ(body, expected);
}

TEST_F(ConsoleFileTest, TheTaggedBodyLoadsWhateverItsTagAndAnEmptyOneLoadsNothing)
{
    QByteArray otherTag;
    {
        QDataStream stream(&otherTag, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_3_3);
        stream << QVariant(QStringLiteral("Something else")) << quint32(saved.size());
        stream.writeRawData(saved.constData(), int(saved.size()));
    }
    DocumentApi fresh;
    EXPECT_EQ(read(fresh, otherTag, TMemAPI::kDocumentBody), 0);
    EXPECT_TRUE(userEQUsed(fresh, 50));

    QByteArray empty;
    {
        QDataStream stream(&empty, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_3_3);
        stream << QVariant(QStringLiteral("Calvan - Binary Data")) << quint32(0);
    }
    DocumentApi untouched;
    const QByteArray before = write(untouched, TMemAPI::kDocumentConsoleFile);
    EXPECT_EQ(read(untouched, empty, TMemAPI::kDocumentBody), 0);
    EXPECT_EQ(write(untouched, TMemAPI::kDocumentConsoleFile), before);
}

TEST_F(ConsoleFileTest, ATaggedBodyLongerThanItsStreamIsRefused)
{
    QByteArray body = write(source, TMemAPI::kDocumentBody);
    body.chop(1);
    DocumentApi fresh;
    EXPECT_EQ(read(fresh, body, TMemAPI::kDocumentBody), E_FAIL);
    EXPECT_FALSE(userEQUsed(fresh, 50));
}

// ---- The session document ------------------------------------------------------------------------------

TEST(SessionDocumentTest, AFreshSessionStartsWithItsHeaderAndNoSettings)
{
    DocumentApi api;
    const QByteArray session = write(api, TMemAPI::kDocumentEditorFile);
    QDataStream stream(session);
    stream.setVersion(QDataStream::Qt_3_3);
    QVariant header, reserved1, reserved2, count;
    stream >> header >> reserved1 >> reserved2 >> count;
    EXPECT_EQ(header.toString(), QStringLiteral("Version;1.00;Console;Calvan"));
    EXPECT_FALSE(reserved1.isValid());
    EXPECT_FALSE(reserved2.isValid());
    EXPECT_EQ(count.toInt(), 0);
    qint32 unit = -1, channel = -1;
    stream >> unit >> channel;
    EXPECT_EQ(unit, api.currentEffectUnit());
    EXPECT_EQ(channel, api.selectedChannel());
    QVariant marker[4];
    for (QVariant& variant : marker) {
        stream >> variant;
        EXPECT_FALSE(variant.isValid());
    }
    QVariant tag;
    stream >> tag;
    EXPECT_EQ(tag.toString(), QStringLiteral("Calvan - Binary Data"));
    EXPECT_EQ(stream.status(), QDataStream::Ok);
}

TEST(SessionDocumentTest, TheHostDocumentRoundTripsByteIdentical)
{
    DocumentApi source;
    storeUserEQ(source, 55);
    source.setPluginCardBlock(2, {9, 8, 7});
    source.settings().setValue(TEditorSettings::PatchConfirmation, 1);
    QByteArray windows;
    {
        QDataStream stream(&windows, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_3_3);
        stream << QVariant(QStringLiteral("23")) << QVariant(QRect(10, 20, 300, 200)) << QVariant(3) << QVariant();
        stream << QVariant() << QVariant() << QVariant() << QVariant();
    }
    source.setWindowStates(windows);
    const QByteArray saved = write(source, TMemAPI::kDocumentHost);

    DocumentApi fresh;
    EXPECT_EQ(read(fresh, saved, TMemAPI::kDocumentHost), 0);
    EXPECT_TRUE(userEQUsed(fresh, 55));
    EXPECT_EQ(fresh.pluginCardBlock(2), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(fresh.settings().value(TEditorSettings::PatchConfirmation).toInt(), 1);
    EXPECT_EQ(fresh.windowStates(), windows);
    EXPECT_EQ(write(fresh, TMemAPI::kDocumentHost), saved);
}

// A session file keeps the ports the user has now; the host document brings back its own.
TEST(SessionDocumentTest, PortsComeFromTheHostDocumentOnly)
{
    const QString savedPort = QUuid::createUuid().toString();
    const QString currentPort = QUuid::createUuid().toString();
    DocumentApi source;
    source.settings().setValue(TEditorSettings::MidiInPortId, savedPort);
    const QByteArray saved = write(source, TMemAPI::kDocumentEditorFile);

    for (const int mode : {int(TMemAPI::kDocumentEditorFile), int(TMemAPI::kDocumentHost)}) {
        SCOPED_TRACE(mode);
        DocumentApi target;
        target.settings().setValue(TEditorSettings::MidiInPortId, currentPort);
        EXPECT_EQ(read(target, saved, mode), 0);
        EXPECT_EQ(target.settings().value(TEditorSettings::MidiInPortId).toString(),
                  mode == TMemAPI::kDocumentHost ? savedPort : currentPort);
    }
}

// The link the memory API talks through, with ports of its own; it records the ports selected.
class PortRecordingOutput : public TMIDIProxyInOut {
public:
    int receiveMIDI(int length, const UINT8*) override { return length; }
    bool sendMIDI(int, const UINT8*) override { return true; }
    void selectedPort(QUuid* out, int direction) override { *out = direction == 0 ? input : output; }
    int selectPorts(const QUuid& in, const QUuid& out) override
    {
        input = in;
        output = out;
        ++selections;
        return 0;
    }
    QUuid input = QUuid::createUuid();
    QUuid output = QUuid::createUuid();
    int selections = 0;
};

// A host document that names no ports (none was ever chosen) leaves the ports in use; one that
// names a port selects it.
TEST(SessionDocumentTest, AHostDocumentWithoutPortsKeepsThePortsInUse)
{
    const QUuid savedOutput = QUuid::createUuid();
    DocumentApi withoutPorts;
    DocumentApi withOutput;
    withOutput.settings().setValue(TEditorSettings::MidiOutPortId, savedOutput.toString());
    const QByteArray documents[] = {write(withoutPorts, TMemAPI::kDocumentHost),
                                    write(withOutput, TMemAPI::kDocumentHost)};

    for (const QByteArray& document : documents) {
        DocumentApi target;
        auto* link = new PortRecordingOutput;
        const QUuid inputInUse = link->input;
        const QUuid outputInUse = link->output;
        target.setMidiOutput(link);
        EXPECT_EQ(read(target, document, TMemAPI::kDocumentHost), 0);
        EXPECT_EQ(link->selections, 1);
        EXPECT_EQ(link->input, inputInUse);
        EXPECT_EQ(link->output, &document == &documents[0] ? outputInUse : savedOutput);
        target.setMidiOutput(nullptr);
    }
}

TEST(SessionDocumentTest, OnlyVersionOneHeadersAreRead)
{
    DocumentApi source;
    source.settings().setValue(TEditorSettings::RecallConfirmation, 1);
    const QByteArray saved = write(source, TMemAPI::kDocumentEditorFile);
    QVariant header;
    {
        QDataStream stream(saved);
        stream.setVersion(QDataStream::Qt_3_3);
        stream >> header;
    }
    const qsizetype headerSize = [&] {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_3_3);
        stream << header;
        return bytes.size();
    }();
    struct Case {
        const char* header;
        bool accepted;
    };
    const Case cases[] = {
        {"Version;1.00;Console;Calvan", true},
        {"Version;1.50;Console;Calvan", true},
        {"Version;1.00;Console;Another", true},
        {"Version;2.00;Console;Calvan", false},
        {"Version;0.90;Console;Calvan", false},
        {"Version;x;Console;Calvan", false},
        {"Version;1.00;Console", false},
        {"Version;;1.00;;Console", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        QByteArray document;
        {
            QDataStream stream(&document, QIODevice::WriteOnly);
            stream.setVersion(QDataStream::Qt_3_3);
            stream << QVariant(QString::fromLatin1(c.header));
        }
        document.append(saved.mid(headerSize));
        DocumentApi target;
        EXPECT_EQ(read(target, document, TMemAPI::kDocumentEditorFile) == 0, c.accepted);
        EXPECT_EQ(target.settings().value(TEditorSettings::RecallConfirmation).toInt(), c.accepted ? 1 : 0);
    }
}

TEST(SessionDocumentTest, ATruncatedSessionChangesNothing)
{
    DocumentApi source;
    storeUserEQ(source, 57);
    source.settings().setValue(TEditorSettings::StoreConfirmation, 0);
    source.setPluginCardBlock(0, {1, 2});
    const QByteArray saved = write(source, TMemAPI::kDocumentHost);

    for (const qsizetype cut : {qsizetype(10), saved.size() / 3, saved.size() / 2, saved.size() - 30, saved.size() - 1}) {
        SCOPED_TRACE(cut);
        DocumentApi target;
        const QByteArray before = write(target, TMemAPI::kDocumentHost);
        EXPECT_EQ(read(target, saved.left(cut), TMemAPI::kDocumentHost), E_FAIL);
        EXPECT_FALSE(userEQUsed(target, 57));
        EXPECT_EQ(target.settings().value(TEditorSettings::StoreConfirmation).toInt(), 1);
        EXPECT_TRUE(target.pluginCardBlock(0).empty());
        EXPECT_EQ(write(target, TMemAPI::kDocumentHost), before);
    }
}

TEST(SessionDocumentTest, UnknownModesFail)
{
    DocumentApi api;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::ReadWrite);
    EXPECT_EQ(api.writeDocument(stream, 3), E_FAIL);
    EXPECT_EQ(api.readDocument(stream, -2), E_FAIL);
}

// ---- Files -----------------------------------------------------------------------------------------------

TEST(DocumentFileTest, SavesReplaceTheFileOnlyWhenComplete)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mixer.Q7X"));
    DocumentApi source;
    storeUserEQ(source, 58);
    ASSERT_EQ(source.saveDocumentFile(path, TMemAPI::kDocumentConsoleFile), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    EXPECT_EQ(saved, write(source, TMemAPI::kDocumentConsoleFile));

    // A save that fails leaves the old file as it was.
    EXPECT_EQ(source.saveDocumentFile(path, 7), E_FAIL);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    file.close();
    EXPECT_EQ(dir.path(), QFileInfo(path).absolutePath());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("mixer.Q7X")});

    DocumentApi target;
    EXPECT_EQ(target.loadDocumentFile(path, TMemAPI::kDocumentConsoleFile), 0);
    EXPECT_TRUE(userEQUsed(target, 58));
    EXPECT_EQ(target.loadDocumentFile(dir.filePath(QStringLiteral("missing.Q7X")), TMemAPI::kDocumentConsoleFile),
              E_FAIL);
}
