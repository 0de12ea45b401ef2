// The memory API and its MIDI port link with the console emulator on the other end of an in-process
// port pair: what one side changes reaches the other, and nothing received is sent back.
#include "support/host_fakes.h"
#include "support/link_thread_fixture.h"
#include "support/protocol_fixture.h"

#include "emulator/console_emulator.h"
#include "emulator/midi_port_pair.h"
#include "link/notifiers/simple_notifier.h"
#include "link/port/input_output.h"
#include "memory/elements/element.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace HostFakes;
using ::testing::IsEmpty;

constexpr int kInputFader = 27;
constexpr int kInputEQ = 31;
constexpr int kOstrlWindow = 414;
constexpr int kBackupKeySelect = 264;
constexpr int kKeySelectLayer = 23;

using LinkTest::waitUntil;

// A session document of the memory API (host document or editor file) whose stored device number is
// replaced by device: the document is written with the stand-in number 13, whose variant and key (1)
// are then found and patched, as a file written elsewhere would carry them.
QByteArray documentWithDeviceNumber(TMemAPI& api, int mode, qint32 device)
{
    const int before = api.settings().deviceNumber();
    api.settings().setValue(TEditorSettings::DeviceId, 13);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        stream.setVersion(QDataStream::Qt_3_3);
        EXPECT_EQ(api.writeDocument(stream, mode), 0);
    }
    api.settings().setValue(TEditorSettings::DeviceId, before);
    const auto settingBytes = [](qint32 value) {
        QByteArray setting;
        QDataStream stream(&setting, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_3_3);
        stream << QVariant(int(value)) << qint32(TEditorSettings::DeviceId);
        return setting;
    };
    const QByteArray stored = settingBytes(13);
    const qsizetype at = bytes.indexOf(stored);
    EXPECT_GE(at, 0);
    EXPECT_EQ(bytes.indexOf(stored, at + 1), -1);
    return at < 0 ? bytes : bytes.replace(at, stored.size(), settingBytes(device));
}

int readDocument(TMemAPI& api, QByteArray bytes, int mode)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_3_3);
    return api.readDocument(stream, mode);
}

// The memory API with a scene library store (for the library blocks); otherwise the real one.
class EmulatedMemAPI : public TMemAPI {
public:
    EmulatedMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ProtocolTest::LibraryStore scenes;

protected:
    TLibraryEntryStore* libraryEntryStore(int library) const override
    {
        return library == 0 ? const_cast<ProtocolTest::LibraryStore*>(&scenes) : nullptr;
    }
};

class MemApiEmulatorTest : public ::testing::Test {
protected:
    MemApiEmulatorTest()
    {
        host.portList.ports[0] = {{1, portUuid(1), QStringLiteral("Console out")}};
        host.portList.ports[1] = {{2, portUuid(2), QStringLiteral("Console in")}};
        // The host sends an event's message, F0 put back in front, down the cable.
        sink.forward = [this](const MPEvent& event) {
            QByteArray message(1, char(0xF0));
            message.append(reinterpret_cast<const char*>(event.data), qsizetype(event.length));
            pair.editorSide()->send(message);
        };

        link = new TInputOutput(&owner, &sink);
        link->setMIDIReader(api.get());
        link->selectPorts(portUuid(1), portUuid(2));
        api->setMidiOutput(link);
        api->setPortAccessor(link);
        // Stands for the editor's event filter: what arrives on the input port goes to the link.
        QObject::connect(pair.editorSide(), &TMidiEndpoint::received, link, [this](const QByteArray& message) {
            link->receiveMIDI(int(message.size()), reinterpret_cast<const UINT8*>(message.constData()));
        });
    }

    ~MemApiEmulatorTest() override
    {
        // The transmit thread goes first: it must not call into the test's memory API while the
        // derived parts of that object are being destroyed.
        api->stopMemAPITask();
        api->setPortAccessor(nullptr);
        api->setMidiOutput(nullptr);
    }

    int consoleValue(int element, int parameter, int channel)
    {
        return console.memory().element(element)->value(channel, parameter);
    }

    FakeHost host;
    FakeOwner owner{&host};
    FakeSink sink;
    LinkTest::ConsoleCable cable;
    TMidiPortPair& pair = cable.pair;
    TConsoleEmulator& console = cable.console;
    std::vector<Bytes>& atConsole = cable.atConsole; // every message the console received
    std::unique_ptr<EmulatedMemAPI> api = std::make_unique<EmulatedMemAPI>();
    TInputOutput* link = nullptr; // owned by the memory API
};

TEST_F(MemApiEmulatorTest, ChangeSentByTheMemoryApiReachesTheConsoleMemory)
{
    ASSERT_NE(consoleValue(kInputFader, 0, 5), 823);
    EXPECT_TRUE(api->sendParameterChange(kInputFader, 0, 5, 823));
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kInputFader, 0, 5) == 823; }));
    EXPECT_EQ(atConsole.size(), 1u);
}

TEST_F(MemApiEmulatorTest, ChangeMadeAtTheConsoleReachesTheMirrorAndIsNotEchoed)
{
    ASSERT_EQ(console.setParameter(kInputFader, 0, 9, 500), 0);
    EXPECT_TRUE(waitUntil([&] { return api->getValue(kInputFader, 0, 9) == 500; }));
    EXPECT_FALSE(api->hasMarks(kInputFader, MemApiTest::kTransmit));
    // The transmit thread scans the element: it finds nothing to send.
    api->wakeMemAPITask(kInputFader, true);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_THAT(atConsole, IsEmpty()) << "nothing goes back to the console";

    // A write of the editor's own does go out through the same thread and link.
    api->setValue(kInputFader, 0, 9, 600, MemApiTest::kAll, 1);
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kInputFader, 0, 9) == 600; }));
    EXPECT_EQ(atConsole.size(), 1u);
}

TEST_F(MemApiEmulatorTest, RunsFromTheConsoleFillTheMirror)
{
    for (int parameter = 0; parameter < 16; ++parameter) {
        CElement* eq = console.memory().element(kInputEQ);
        eq->setValue(3, parameter, eq->maxValue(parameter, 3), 0);
    }
    for (int channel = 0; channel < 96; ++channel) {
        console.memory().element(kInputFader)->setValue(channel, 0, 10 * channel, 0);
    }
    ASSERT_TRUE(console.reportParameterRun(kInputEQ, 3));
    ASSERT_TRUE(console.reportChannelRun(kInputFader, 0));
    EXPECT_TRUE(waitUntil([&] { return api->getValue(kInputFader, 0, 95) == 950; }));
    for (int parameter = 0; parameter < 16; ++parameter) {
        EXPECT_EQ(api->getValue(kInputEQ, parameter, 3), consoleValue(kInputEQ, parameter, 3)) << parameter;
    }
    for (int channel = 0; channel < 96; ++channel) {
        ASSERT_EQ(api->getValue(kInputFader, 0, channel), 10 * channel) << channel;
    }
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_THAT(atConsole, IsEmpty());
}

TEST_F(MemApiEmulatorTest, DamagedMessagesFromTheConsoleChangeNothing)
{
    const int before = api->getValue(kInputFader, 0, 2);
    for (unsigned fault : {TFaultInjector::kWrongDevice, TFaultInjector::kTruncated, TFaultInjector::kMissingEnd}) {
        console.faults().setFaults(fault, 1);
        console.setParameter(kInputFader, 0, 2, 100 + int(fault));
    }
    CElement* eq = console.memory().element(kInputEQ);
    for (int parameter = 0; parameter < 16; ++parameter) {
        eq->setValue(1, parameter, eq->maxValue(parameter, 1), 0);
    }
    const int eqBefore = api->getValue(kInputEQ, 0, 1);
    ASSERT_NE(eqBefore, consoleValue(kInputEQ, 0, 1));
    console.faults().setTruncation(3);
    console.faults().setFaults(TFaultInjector::kTruncated, 1);
    ASSERT_TRUE(console.reportParameterRun(kInputEQ, 1)); // the last value loses three bytes

    console.setParameter(kInputFader, 0, 3, 321); // undamaged: it arrives after the damaged ones
    EXPECT_TRUE(waitUntil([&] { return api->getValue(kInputFader, 0, 3) == 321; }));
    EXPECT_EQ(api->getValue(kInputFader, 0, 2), before);
    EXPECT_EQ(api->getValue(kInputEQ, 0, 1), eqBefore);
}

TEST_F(MemApiEmulatorTest, RequestIsAnsweredIntoTheMirror)
{
    console.memory().element(kInputFader)->setValue(7, 0, 640, 0); // changed at the console, not reported
    EXPECT_TRUE(api->sendParameterRequest(kInputFader, 0, 7));
    EXPECT_TRUE(waitUntil([&] { return api->getValue(kInputFader, 0, 7) == 640; }));
}

TEST_F(MemApiEmulatorTest, OfflineNothingGoesOutAndNothingButHeartbeatsComesIn)
{
    api->setOnline(false);
    EXPECT_FALSE(api->sendParameterChange(kInputFader, 0, 5, 823));
    console.setParameter(kInputFader, 0, 6, 400);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_THAT(atConsole, IsEmpty());
    EXPECT_NE(api->getValue(kInputFader, 0, 6), 400);

    api->setOnline(true);
    EXPECT_TRUE(api->sendParameterChange(kInputFader, 0, 5, 823));
    EXPECT_TRUE(waitUntil([&] { return consoleValue(kInputFader, 0, 5) == 823; }));
}

TEST_F(MemApiEmulatorTest, WindowRequestArrivesAsAreaFive)
{
    ASSERT_EQ(console.setParameter(kOstrlWindow, 2, 0, 7), 0);
    EXPECT_TRUE(waitUntil([&] { return api->getValue(kOstrlWindow, 2, 0) == 7; }));
}

TEST_F(MemApiEmulatorTest, HeartbeatMakesTheConsolePresent)
{
    EXPECT_FALSE(api->hasHeartbeat());
    console.heartbeatTick();
    EXPECT_TRUE(waitUntil([&] { return api->hasHeartbeat(); }));
    EXPECT_TRUE(api->isConsoleOnline());
}

TEST_F(MemApiEmulatorTest, SceneDirectoryTravelsBothWays)
{
    // from the console: its directory replaces the editor's
    Bytes reversed;
    for (int entry = 100; entry >= 0; --entry) {
        reversed.push_back(uint8_t(entry >> 8));
        reversed.push_back(uint8_t(entry & 0xFF));
    }
    ASSERT_TRUE(console.setSceneDirectory(reversed));
    ASSERT_TRUE(console.sendLibraryBlock(0x00));
    EXPECT_TRUE(waitUntil([&] { return api->scenes.writtenOrder == reversed; }));

    // from the editor: the console takes the editor's
    Bytes identity;
    for (int entry = 0; entry <= 100; ++entry) {
        identity.push_back(uint8_t(entry >> 8));
        identity.push_back(uint8_t(entry & 0xFF));
    }
    api->scenes.order = identity;
    EXPECT_EQ(api->sendLibraryBlock(0), 0);
    EXPECT_TRUE(waitUntil([&] { return console.sceneDirectory() == identity; }));
}

// The console's layer selection moves the editor's current layer while key 5 is on, and the layer
// notifier (what the mixer windows follow) announces it; with key 5 off the editor keeps its layer.
TEST_F(MemApiEmulatorTest, TheEditorFollowsTheConsolesLayerWhileKeyFiveIsOn)
{
    CSimpleNotifier* notifier = api->layerNotifier();
    ASSERT_NE(notifier, nullptr);
    EXPECT_EQ(api->layerNotifier(), notifier) << "made once";
    std::vector<int> announced;
    QObject::connect(notifier, &CSimpleNotifier::valueChanged, [&](int layer) { announced.push_back(layer); });
    ASSERT_EQ(api->currentLayer(), 0);

    ASSERT_EQ(console.setParameter(kBackupKeySelect, kKeySelectLayer, 0, 5), 0);
    EXPECT_TRUE(waitUntil([&] { return api->currentLayer() == 5; }));
    EXPECT_EQ(api->getValue(kBackupKeySelect, kKeySelectLayer, 0), 5);
    EXPECT_EQ(announced, std::vector<int>{5});

    api->settings().setValue(TEditorSettings::LayerSelectConsoleToPc, 0);
    ASSERT_EQ(console.setParameter(kBackupKeySelect, kKeySelectLayer, 0, 7), 0);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(api->currentLayer(), 5);
    EXPECT_EQ(api->getValue(kBackupKeySelect, kKeySelectLayer, 0), 5);
    EXPECT_EQ(announced, std::vector<int>{5});
    EXPECT_THAT(atConsole, IsEmpty()) << "the followed layer is not sent back";

    // A reset brings the layer back to 0, and the same layer selected again is followed again.
    api->resetMemory();
    EXPECT_TRUE(waitUntil([&] { return api->layerNotifier()->cachedValue() == 0; }));
    EXPECT_EQ(api->currentLayer(), 0);
    api->settings().setValue(TEditorSettings::LayerSelectConsoleToPc, 1);
    ASSERT_EQ(console.setParameter(kBackupKeySelect, kKeySelectLayer, 0, 5), 0);
    EXPECT_TRUE(waitUntil([&] { return api->currentLayer() == 5; }));
    EXPECT_EQ(announced, (std::vector<int>{5, 0, 5}));
}

// The device number is 0-15 wherever it comes from. One outside would make the editor send as one
// device and drop every message of its console as another's: it is refused, the editor keeps the
// console's number, and the console's heartbeats are still taken.
TEST_F(MemApiEmulatorTest, DeviceNumbersOutsideZeroToFifteenAreRefusedFromEverySource)
{
    // The documents name the ports in use, so that loading them keeps the link as it is.
    api->settings().setValue(TEditorSettings::MidiInPortId, portUuid(1).toString());
    api->settings().setValue(TEditorSettings::MidiOutPortId, portUuid(2).toString());
    const QByteArray host16 = documentWithDeviceNumber(*api, TMemAPI::kDocumentHost, 16);
    const QByteArray editorFileMinus1 = documentWithDeviceNumber(*api, TMemAPI::kDocumentEditorFile, -1);
    int heartbeats = 0;
    QObject::connect(api.get(), &TMemAPIBasic::mixerOnline, [&] { ++heartbeats; });

    struct Case {
        const char* name;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"setValue 16", [&] { EXPECT_FALSE(api->settings().setValue(TEditorSettings::DeviceId, 16)); }},
        {"setValue -1", [&] { EXPECT_FALSE(api->settings().setValue(TEditorSettings::DeviceId, -1)); }},
        {"setValue text",
         [&] { EXPECT_FALSE(api->settings().setValue(TEditorSettings::DeviceId, QStringLiteral("one"))); }},
        {"host document 16", [&] { EXPECT_EQ(readDocument(*api, host16, TMemAPI::kDocumentHost), 0); }},
        {"editor file -1",
         [&] { EXPECT_EQ(readDocument(*api, editorFileMinus1, TMemAPI::kDocumentEditorFile), 0); }},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(api->settings().deviceNumber(), 0) << c.name;
        EXPECT_EQ(api->settings().value(TEditorSettings::DeviceId).toInt(), 0) << c.name;
        const int before = heartbeats;
        console.heartbeatTick();
        EXPECT_TRUE(waitUntil([&] { return heartbeats > before; })) << c.name;
    }

    // The highest number is taken, and the console answers on it once it uses it too.
    EXPECT_TRUE(api->settings().setValue(TEditorSettings::DeviceId, 15));
    EXPECT_EQ(api->settings().deviceNumber(), 15);
    ASSERT_TRUE(console.setDeviceNumber(15));
    const int before = heartbeats;
    console.heartbeatTick();
    EXPECT_TRUE(waitUntil([&] { return heartbeats > before; }));
}

} // namespace
