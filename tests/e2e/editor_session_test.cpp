// The editor connected to the built-in console through the host: values travel both ways, a
// disconnect (from any thread) stops the traffic and gives the ports back, a reconnect restores it,
// and the editor's part of the host document survives a save and a load.
#include "e2e_fixture.h"

#include "hostsdk/plugin_sdk.h"
#include "memory_stream.h"
#include "platform/persist_stream.h"
#include "platform/task_memory.h"

#include <QtEndian>

#include <atomic>
#include <thread>

namespace {

using namespace E2E;

class EditorSessionTest : public EditorTest {
protected:
    void connectEditor()
    {
        ASSERT_EQ(editor.createEditor(), S_OK);
        ASSERT_EQ(editor.connect(), S_OK);
        ASSERT_NE(memAPI(), nullptr);
    }

    // A value changed in the editor reaches the console's memory.
    bool editorToConsole(int channel, int value)
    {
        memAPI()->setValue(kInputFader, 0, channel, value, kAllMarks, 1);
        return waitUntil([&] { return consoleValue(kInputFader, 0, channel) == value; });
    }

    // A value changed at the console reaches the editor's mirror.
    bool consoleToEditor(int channel, int value)
    {
        ports->console().setParameter(kInputFader, 0, channel, value);
        return waitUntil([&] { return memAPI()->getValue(kInputFader, 0, channel) == value; });
    }

    template <class Interface>
    Interface* query(REFIID iid)
    {
        void* object = nullptr;
        EXPECT_EQ(editor.editor()->QueryInterface(iid, &object), S_OK);
        return static_cast<Interface*>(object);
    }
};

TEST_F(EditorSessionTest, ConnectedEditorExchangesValuesWithTheConsole)
{
    connectEditor();
    // The editor holds the host's default ports and listens for the host's notifications.
    EXPECT_EQ(host.grants(), (std::map<QUuid, int>{{TEmulatorPorts::kInputPortUuid, 1},
                                                   {TEmulatorPorts::kOutputPortUuid, 1}}));
    EXPECT_EQ(host.adviseCount(), 1);
    EXPECT_TRUE(waitUntil([&] { return editor.consoleOnline(); })) << "the console's heartbeat arrives";

    EXPECT_TRUE(editorToConsole(5, 823));
    EXPECT_TRUE(consoleToEditor(9, 500));
    // What came from the console is not sent back to it.
    const int sent = host.sentCount();
    ASSERT_TRUE(drain());
    EXPECT_EQ(host.sentCount(), sent);
}

TEST_F(EditorSessionTest, ConnectKeepsOnlyTheFilterFlagOfTheHost)
{
    ASSERT_EQ(editor.createEditor(), S_OK);
    DWORD flags = 0xFFFF;
    ASSERT_EQ(editor.editor()->MPConnect(host.unknown(), &host, nullptr, 0, &flags), S_OK);
    EXPECT_EQ(flags, 0x40u);
    flags = 0x3;
    // A second connect without a disconnect disconnects first: the ports are held once.
    ASSERT_EQ(editor.editor()->MPConnect(host.unknown(), &host, nullptr, 0, &flags), S_OK);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(host.grants().size(), 2u);
    EXPECT_EQ(host.adviseCount(), 1);
    EXPECT_EQ(editor.editor()->MPDisconnect(), S_OK);
    EXPECT_TRUE(host.grants().empty());
    EXPECT_EQ(host.adviseCount(), 0);
}

TEST_F(EditorSessionTest, DisconnectFromAWorkerThreadRunsOnTheUserInterfaceThreadAndReconnectRestoresMidi)
{
    connectEditor();
    ASSERT_TRUE(editorToConsole(3, 700));

    // The worker's call returns once the user-interface thread ran the disconnect.
    std::atomic<bool> returned{false};
    std::atomic<HRESULT> result{E_FAIL};
    std::atomic<bool> portsHeldAtReturn{true};
    std::jthread worker([&] {
        result = editor.editor()->MPDisconnect();
        portsHeldAtReturn = !host.grants().empty();
        returned = true;
    });
    EXPECT_TRUE(waitUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(result.load(), S_OK);
    EXPECT_FALSE(portsHeldAtReturn.load()) << "the ports went before the call returned";
    EXPECT_EQ(host.adviseCount(), 0);

    // The host still hands events to the filter: the disconnected editor takes none and sends none.
    const int sent = host.sentCount();
    ports->console().setParameter(kInputFader, 0, 4, 111);
    memAPI()->setValue(kInputFader, 0, 6, 222, kAllMarks, 1);
    ASSERT_TRUE(drain());
    EXPECT_NE(memAPI()->getValue(kInputFader, 0, 4), 111);
    EXPECT_NE(consoleValue(kInputFader, 0, 6), 222);
    EXPECT_EQ(host.sentCount(), sent);

    // Connecting again selects the ports again: MIDI flows both ways.
    DWORD flags = kMPFlagFilterEvents;
    ASSERT_EQ(editor.editor()->MPConnect(host.unknown(), &host, nullptr, 0, &flags), S_OK);
    EXPECT_EQ(host.grants().size(), 2u);
    EXPECT_TRUE(editorToConsole(7, 640));
    EXPECT_TRUE(consoleToEditor(8, 320));
}

TEST_F(EditorSessionTest, PortConfigurationChangeFollowsTheHostsLists)
{
    connectEditor();
    auto* sink = query<IMPNotificationSink>(IID_IMPNotificationSink);
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->MPNotify(&MPNOTIFY_PortConfigurationChanged), S_OK) << "refreshed on this thread";

    // The output port disappears; the host notifies through its connection point and the editor
    // gives the port up.
    host.removePort(TEmulatorPorts::kOutputPortId);
    EXPECT_EQ(host.grants(), (std::map<QUuid, int>{{TEmulatorPorts::kInputPortUuid, 1}}));

    // From another thread the refresh is posted and S_FALSE answered at once.
    std::atomic<HRESULT> result{S_OK};
    std::jthread worker([&] { result = sink->MPNotify(&MPNOTIFY_PortConfigurationChanged); });
    worker.join();
    EXPECT_EQ(result.load(), S_FALSE);
    EXPECT_TRUE(drain());
    sink->Release();
}

TEST_F(EditorSessionTest, PersistStreamRoundTripsTheEditorsPartOfTheHostDocument)
{
    connectEditor();
    memAPI()->settings().setValue(TEditorSettings::DeviceId, 5);
    EXPECT_TRUE(memAPI()->isDocumentModified());

    QByteArray saved;
    ASSERT_EQ(editor.saveDocument(&saved), S_OK);
    ASSERT_GE(saved.size(), 4);
    EXPECT_EQ(qFromBigEndian<quint32>(saved.constData()), quint32(saved.size() - 4))
        << "a big-endian length, then the document";
    EXPECT_FALSE(memAPI()->isDocumentModified()) << "saving with clearDirty";

    memAPI()->settings().setValue(TEditorSettings::DeviceId, 9);
    ASSERT_EQ(editor.loadDocument(saved), S_OK);
    EXPECT_EQ(memAPI()->settings().value(TEditorSettings::DeviceId).toInt(), 5);
    QByteArray again;
    ASSERT_EQ(editor.saveDocument(&again), S_OK);
    EXPECT_EQ(again, saved);

    auto* persist = query<IPersistStream>(IID_IPersistStream);
    ULARGE_INTEGER size;
    EXPECT_EQ(persist->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, 0x1000000u);
    persist->Release();
}

TEST_F(EditorSessionTest, DamagedHostDocumentsLoadNothing)
{
    connectEditor();
    memAPI()->settings().setValue(TEditorSettings::DeviceId, 3);
    QByteArray saved;
    ASSERT_EQ(editor.saveDocument(&saved), S_OK);
    memAPI()->settings().setValue(TEditorSettings::DeviceId, 4);

    QByteArray hugeLength = saved;
    qToBigEndian<quint32>(0xFFFFFFF0u, hugeLength.data());
    QByteArray emptyDocument(4, '\0');
    struct Case {
        const char* name;
        QByteArray document;
        HRESULT expected;
    };
    const Case cases[] = {
        {"no length", QByteArray(), S_FALSE},
        {"length cut short", saved.left(2), S_FALSE},
        {"document cut short", saved.left(saved.size() - 1), S_FALSE},
        {"length beyond the largest document", hugeLength, E_FAIL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor.loadDocument(c.document), c.expected) << c.name;
        EXPECT_EQ(memAPI()->settings().value(TEditorSettings::DeviceId).toInt(), 4) << c.name;
    }
    editor.loadDocument(emptyDocument);
    EXPECT_EQ(memAPI()->settings().value(TEditorSettings::DeviceId).toInt(), 4);
}

TEST_F(EditorSessionTest, ServicesFormatNumbersAndReportCapabilities)
{
    connectEditor();
    auto* services = query<IMPServices>(IID_IMPServices);
    LPOLESTR text = nullptr;
    ASSERT_EQ(services->MPFormatNumber(-1234, &text), S_OK);
    EXPECT_EQ(fromOleString(text), QStringLiteral("-1234"));
    CoTaskMemFree(text);

    DWORD a = 7, c = 7, e = 7;
    BYTE offline = 7;
    LPOLESTR choices = nullptr;
    ASSERT_EQ(services->MPGetCapabilities(&a, &choices, &c, &offline, &e), S_OK);
    EXPECT_EQ(std::tuple(a, c, e), std::tuple(1u, 0u, 0u));
    EXPECT_EQ(fromOleString(choices), QStringLiteral("All;Current"));
    CoTaskMemFree(choices);

    LPOLESTR first = nullptr;
    LPOLESTR second = nullptr;
    ASSERT_EQ(services->MPGetPictureURLs(&first, &second), S_OK);
    EXPECT_TRUE(fromOleString(first).startsWith(QStringLiteral("file:///")));
    EXPECT_TRUE(fromOleString(first).endsWith(QStringLiteral("/calvan_01.png")));
    EXPECT_TRUE(fromOleString(second).endsWith(QStringLiteral("/calvan_02.png")));
    CoTaskMemFree(first);
    CoTaskMemFree(second);
    EXPECT_EQ(services->MPGetPictureURLs(nullptr, nullptr), S_OK);

    EXPECT_EQ(services->MPCancelSynchronize(), E_ABORT);
    services->Release();
}

// The host's synchronisation, cancelled by the host while it runs, ends at once with E_ABORT in both
// directions, as the cancel itself does. The editor's own requests also reach the console, and a cancel
// that comes before the run has begun is not kept (the in-process console then completes the run with
// S_OK at once): such an attempt is made again.
TEST_F(EditorSessionTest, HostCancelsItsSynchronisationDuringAWait)
{
    connectEditor();
    TConsoleEmulator& console = ports->console();
    console.setAnswering(false);
    auto* services = query<IMPServices>(IID_IMPServices);
    for (const BYTE toConsole : {BYTE(1), BYTE(0)}) {
        SCOPED_TRACE(int(toConsole));
        HRESULT result = S_OK;
        for (int attempt = 0; attempt < 10 && result == S_OK; ++attempt) {
            const int unanswered = console.unansweredRequests();
            std::atomic<bool> done{false};
            std::jthread hostThread([&] {
                result = services->MPSynchronize(toConsole, nullptr, 0);
                done.store(true);
            });
            waitUntil([&] { return done.load() || console.unansweredRequests() > unanswered; }, 10000);
            bool finished = done.load();
            for (int cancel = 0; cancel < 50 && !finished; ++cancel) {
                EXPECT_EQ(services->MPCancelSynchronize(), E_ABORT);
                finished = waitUntil([&] { return done.load(); }, 100);
            }
            hostThread.join();
            ASSERT_TRUE(finished);
        }
        EXPECT_EQ(result, E_ABORT);
    }
    services->Release();
}

} // namespace
