// The memory API's construction, reset and shut-down, the objects it owns, its online switch, its
// lock and the user-interface thread it shares with the application server.
#include "support/mem_api_fixture.h"
#include "support/event_wait.h"

#include "hostsdk/app_server.h"
#include "link/memapi/editor_settings.h"
#include "link/memapi/midi_proxy_in_out.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"

#include <QFile>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace MemApiTest;

namespace {

// A MIDI output that counts its destructions.
class CountedOutput : public TMIDIProxyInOut {
public:
    // The counter is held by reference, so it must outlive the output; each test keeps its
    // counters outside the memory API's scope so that they can still be read after the memory API
    // is gone.
    explicit CountedOutput(int& destroyed)
        : m_destroyed(destroyed)
    {
    }
    // Each destruction adds one, so the tests can compare the count with 0 or 1 to see whether the
    // memory API deleted this output, and when.
    ~CountedOutput() override { ++m_destroyed; }

    // The stubs do nothing observable: receiveMIDI reports the whole length as taken, sendMIDI
    // reports success, selectedPort yields a null QUuid and selectPorts returns 0. None of them
    // touches the counter.
    int receiveMIDI(int length, const UINT8*) override { return length; }
    bool sendMIDI(int, const UINT8*) override { return true; }
    void selectedPort(QUuid* out, int) override { *out = QUuid(); }
    int selectPorts(const QUuid&, const QUuid&) override { return 0; }

private:
    int& m_destroyed;
};

// Walks element indices 0 to elementCount() - 1 and stops at the first element that carries any of
// the kAll marks. With no elements it returns false.
bool anyElementMarked(const TMemAPI& api)
{
    for (int element = 0; element < api.elementCount(); ++element) {
        if (api.hasMarks(element, kAll)) {
            return true;
        }
    }
    return false;
}

// A memory API built with a null parent starts with the user's switch on but no heartbeat, so the
// console counts as offline. It has no MIDI output and no port accessor, and nothing is modified
// or marked.
TEST(MemApiLifecycleTest, ConstructionState)
{
    TMemAPI api(nullptr);
    EXPECT_EQ(api.objectName(), QStringLiteral("Calvan"));
    EXPECT_EQ(api.sysexInterval(), 200);
    EXPECT_EQ(api.effectUnitOverride(), -1);
    EXPECT_TRUE(api.isUserOnline());
    EXPECT_FALSE(api.hasHeartbeat());
    EXPECT_FALSE(api.isConsoleOnline());
    // 0x1F has exactly its five low bits set, one for each of the five keys the message names as
    // on.
    EXPECT_EQ(api.settings().flags(), 0x1F) << "keys 2, 3, 4, 5 and 11 on, key 12 off";
    EXPECT_EQ(api.settings().deviceNumber(), 0);
    EXPECT_EQ(api.currentLayer(), 0);
    EXPECT_EQ(api.deferralCount(), 0);
    EXPECT_EQ(api.holdCount(), 0);
    EXPECT_FALSE(api.isClosing());
    EXPECT_FALSE(api.isDocumentModified());
    EXPECT_FALSE(anyElementMarked(api)) << "the factory state carries no marks";
    // With 415 elements the valid indices run from 0 to 414. The limits tests use 415 as the first
    // index past the end.
    EXPECT_EQ(api.elementCount(), 415);
    EXPECT_EQ(api.consoleFileExtension(), QStringLiteral(".Q7X"));
    EXPECT_EQ(api.midiOutput(), nullptr);
    EXPECT_EQ(api.portAccessor(), nullptr);
}

// Each memory API keeps its own mirror and its own marks, so a write in one is neither seen nor
// marked in the other.
TEST(MemApiLifecycleTest, TwoMemoryApisKeepTheirOwnMirrors)
{
    auto first = std::make_unique<TMemAPI>(nullptr);
    TMemAPI second(nullptr);
    first->setValue(kInputFader, 0, 2, 444, kLocal, 1);
    EXPECT_EQ(second.getValue(kInputFader, 0, 2), 0);
    EXPECT_FALSE(second.hasMarks(kInputFader, kAll));

    // Writes 6 into the second API's key-select word for the effect unit at channel 0.
    // currentEffectUnit() later reads that word back.
    second.setValue(kBackupKeySelect, kKeySelectEffUnit, 0, 6, kAll, 1);
    // Destroying the first API while the second still lives must leave the second's named
    // addresses working. The check after this line reads them through the second API.
    first.reset();
    EXPECT_EQ(second.currentEffectUnit(), 6) << "the named addresses stay open for the other";
}

TEST(MemApiLifecycleTest, SysexIntervalAcceptsOnlyItsRange)
{
    TMemAPI api(nullptr);
    struct Case {
        int given;
        int kept;
    };
    // Each case shows the accepted range 0 to 300. For example, 301 and then -1 are both ignored
    // and leave the 300 from before, and 100000 is ignored and leaves 150.
    const Case cases[] = {{0, 0}, {300, 300}, {301, 300}, {-1, 300}, {150, 150}, {100000, 150}};
    for (const Case& c : cases) {
        api.setSysexInterval(c.given);
        EXPECT_EQ(api.sysexInterval(), c.kept) << c.given;
    }
}

TEST(MemApiLifecycleTest, ResetRestoresTheFactoryStateWithoutMarks)
{
    TMemAPI api(nullptr);
    const int factory = api.getValue(kInputFader, 0, 3);
    // Adding 100 changes the value and marks the element with kAll. The internal layer is moved to
    // 7 so that the reset has a layer to bring back to 0.
    api.setValue(kInputFader, 0, 3, factory + 100, kAll, 1);
    api.setInternalLayer(7);
    // ASSERT rather than EXPECT: without marks here, the later check that none remain would prove
    // nothing.
    ASSERT_TRUE(anyElementMarked(api));

    api.resetMemory();
    EXPECT_EQ(api.getValue(kInputFader, 0, 3), factory);
    EXPECT_FALSE(anyElementMarked(api));
    EXPECT_EQ(api.currentLayer(), 0);
    EXPECT_EQ(api.deferralCount(), 0);
}

TEST(MemApiLifecycleTest, MidiOutputIsOwnedUntilReplaced)
{
    int destroyedA = 0;
    int destroyedB = 0;
    int destroyedC = 0;
    {
        TMemAPI api(nullptr);
        auto* a = new CountedOutput(destroyedA);
        // Passing the same pointer a second time must keep the output alive. Only a different
        // pointer, or nullptr, deletes the output it replaces.
        api.setMidiOutput(a);
        api.setMidiOutput(a);
        EXPECT_EQ(destroyedA, 0) << "the same output is kept";
        EXPECT_EQ(api.midiOutput(), a);

        api.setMidiOutput(new CountedOutput(destroyedB));
        EXPECT_EQ(destroyedA, 1);
        api.setMidiOutput(nullptr);
        EXPECT_EQ(destroyedB, 1) << "clearing destroys too";
        EXPECT_EQ(api.midiOutput(), nullptr);

        // This output is left in place so that the memory API's destructor is what deletes it.
        api.setMidiOutput(new CountedOutput(destroyedC));
    }
    EXPECT_EQ(destroyedC, 1) << "shut-down destroys the output";
    // A and B still count 1, so shut-down did not delete the outputs that had already been
    // replaced a second time.
    EXPECT_EQ(destroyedA, 1);
    EXPECT_EQ(destroyedB, 1);
}

TEST(MemApiLifecycleTest, OwnedObjectIsDestroyedWithTheMemoryApi)
{
    // QPointer becomes null when its QObject is destroyed, so isNull() shows whether the memory
    // API deleted the object. The objects are created without a parent.
    QPointer<QObject> first = new QObject;
    QPointer<QObject> second = new QObject;
    QPointer<QObject> third = new QObject;
    {
        TMemAPI api(nullptr);
        api.setOwnedObject(first);
        // Setting the same object twice keeps it alive, just as with the MIDI output.
        api.setOwnedObject(first);
        EXPECT_FALSE(first.isNull());
        api.setOwnedObject(second);
        EXPECT_TRUE(first.isNull()) << "a different object replaces it";
        api.deleteOwnedObject();
        EXPECT_TRUE(second.isNull());
        EXPECT_EQ(api.ownedObject(), nullptr);
        // The third object is left owned so that the check after the scope shows the memory API's
        // destructor deletes it.
        api.setOwnedObject(third);
    }
    EXPECT_TRUE(third.isNull());
}

TEST(MemApiLifecycleTest, OnlineSwitchAnnouncesChangesOnly)
{
    TMemAPI api(nullptr);
    std::vector<bool> changed;
    std::vector<bool> state;
    // The lambdas are connected without a context object, so they run directly and synchronously
    // inside each emit.
    QObject::connect(&api, &TMemAPIBasic::onlineChanged, [&](bool on) { changed.push_back(on); });
    QObject::connect(&api, &TMemAPIBasic::onlineStateChanged, [&](bool on) { state.push_back(on); });

    // The user's switch starts on, so switching it on emits nothing.
    api.setOnline(true);
    EXPECT_TRUE(changed.empty()) << "already on";
    api.setOnline(false);
    // A second identical call changes nothing and emits nothing, which is why changed holds only
    // two entries.
    api.setOnline(false);
    api.setOnline(true);
    EXPECT_EQ(changed, (std::vector<bool>{false, true}));
    // onlineStateChanged is emitted on each change of the switch and carries the combined state.
    // Without a heartbeat that state is false even after switching back on.
    EXPECT_EQ(state, (std::vector<bool>{false, false})) << "no heartbeat: never online";
    EXPECT_TRUE(api.isUserOnline());
}

TEST(MemApiLifecycleTest, UserInterfaceThreadIsTheApplicationServers)
{
    CAppServer& server = CAppServer::Instance();
    server.release();
    // The use count read after release() is the baseline. A live memory API must raise it by
    // exactly one, and destroying the API must bring it back to the baseline.
    const int base = server.useCount();
    {
        TMemAPI api(nullptr);
        EXPECT_EQ(server.useCount(), base + 1) << "the memory API holds the server";
        // The user-interface thread is the thread that constructed the memory API, here the test's
        // own thread.
        EXPECT_EQ(server.guiThread(), QThread::currentThread());
        EXPECT_TRUE(isGuiThread());
        bool workerIsGui = true;
        // The temporary jthread is joined at once. workerIsGui starts as true, so a worker that
        // did not run its body would also fail the check.
        std::jthread([&] { workerIsGui = isGuiThread(); }).join();
        EXPECT_FALSE(workerIsGui);
    }
    EXPECT_EQ(server.useCount(), base) << "and gives it back";
}

// Whether the kernel has the thread of this process asleep (waiting, not running or ready).
static bool threadIsAsleep(pid_t thread)
{
    // If the stat file cannot be opened, for example because the thread has already exited, the
    // function reports not asleep and the caller keeps polling.
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "tid (name) state …": the name may hold spaces and parentheses, the state follows the last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // close + 2 skips the ')' and the space after it. The bound keeps a short line from being read
    // past its end, and only the state letter 'S' counts as asleep.
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) == 'S';
}

TEST(MemApiLifecycleTest, LockIsRecursiveAndKeepsOtherThreadsOut)
{
    TMemAPI api(nullptr);
    // The same thread takes the lock twice and then a third time inside setValue without blocking,
    // which shows the lock is recursive.
    api.lock();
    api.lock();
    api.setValue(kInputFader, 0, 1, 600, kLocal, 0); // takes the lock a third time
    std::atomic<pid_t> writerId{0};
    std::atomic<bool> written{false};
    std::jthread writer([&] {
        // The kernel thread id is published before the write is tried, so the poll can inspect the
        // writer. A value of 0 means the writer has not started yet.
        writerId = gettid();
        api.setValue(kInputFader, 0, 1, 601, kLocal, 0);
        written = true;
    });
    // The writer either writes, which a sound lock does not let it, or goes to sleep in the lock:
    // nothing else in its way sleeps while this thread holds no other lock.
    EXPECT_TRUE(TestWait::pollUntil([&] { return written.load() || (writerId != 0 && threadIsAsleep(writerId)); }));
    // If the poll ended because written became true, this check fails, because the writer got in
    // while this thread held the lock.
    EXPECT_FALSE(written.load()) << "the writer waits for the lock";
    EXPECT_EQ(api.getValue(kInputFader, 0, 1), 600);
    // Two unlocks balance the two explicit locks. setValue released its own hold when it returned,
    // so after these the writer can go on.
    api.unlock();
    api.unlock();
    // Joining waits until the blocked write has finished, so the value read afterwards is the
    // writer's 601.
    writer.join();
    EXPECT_TRUE(written.load());
    EXPECT_EQ(api.getValue(kInputFader, 0, 1), 601);
}

TEST(MemApiLifecycleTest, ChecksumAndLibraryNumberingSpeakTheProtocol)
{
    TMemAPI api(nullptr);
    const UINT8 bytes[] = {0x01, 0x02, 0x03};
    EXPECT_EQ(api.checksum(bytes, 3), 0x7A);
    // Null data or a zero length gives 0 instead of a checksum.
    EXPECT_EQ(api.checksum(nullptr, 3), 0);
    EXPECT_EQ(api.checksum(bytes, 0), 0);
    // For library 0 the editor's entry 1 is the console's 0, and the console's 0 comes back as 1.
    // The protocol tests rely on the same shift.
    EXPECT_EQ(api.libraryNumberToConsole(0, 1), 0);
    EXPECT_EQ(api.libraryNumberFromConsole(0, 0), 1);
    EXPECT_EQ(api.libraryNumberToConsole(3, 0), 8192);
    EXPECT_EQ(api.libraryTargetCode(4, 1, 6), 134);
    int kind = -1;
    int index = -1;
    // splitLibraryTargetCode takes 134 apart again into the kind 1 and index 6 that
    // libraryTargetCode(4, 1, 6) built.
    EXPECT_TRUE(api.splitLibraryTargetCode(4, 134, &kind, &index));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(index, 6);
    // Library 12 lies outside 0 to 11 and is refused. The null out-pointers are accepted on that
    // path.
    EXPECT_FALSE(api.splitLibraryTargetCode(12, 134, nullptr, nullptr));
    EXPECT_EQ(api.libraryLetter(11), 'a');
    EXPECT_EQ(api.currentDataEntryNumber(2, 1, 3, false), 256 + 128 + 3);
}

TEST(MemApiLifecycleTest, SettingsCacheFollowsStoredValues)
{
    TEditorSettings settings;
    int modified = 0;
    // The handler counts every call that reports the settings as modified.
    settings.setModifiedHandler([&] { ++modified; });
    EXPECT_EQ(settings.value(TEditorSettings::StoreConfirmation).toInt(), 1) << "the default";
    // A key without a default yields an invalid QVariant rather than 0.
    EXPECT_FALSE(settings.value(TEditorSettings::MidiInPortName).isValid()) << "no default";

    settings.setValue(TEditorSettings::ChannelSelectPcToConsole, 0);
    EXPECT_FALSE(settings.flag(TEditorSettings::kFlagChannelSelectPcToConsole));
    EXPECT_EQ(modified, 1);
    // Writing the value already stored does not call the handler again.
    settings.setValue(TEditorSettings::ChannelSelectPcToConsole, 0);
    EXPECT_EQ(modified, 1) << "unchanged";

    settings.setValue(TEditorSettings::SoundMode, 0x100);
    // 0x100 has nothing in its low 8 bits, so the surround flag stays off. That write still counts
    // as a modification, which brings the count to 2.
    EXPECT_FALSE(settings.flag(TEditorSettings::kFlagSurroundMode)) << "only the low 8 bits count";
    settings.setValue(TEditorSettings::SoundMode, 1);
    EXPECT_TRUE(settings.flag(TEditorSettings::kFlagSurroundMode));

    // Between beginLoading and endLoading, writes still update the cached flags and the device
    // number but do not call the handler. The count stays at 3: one for the channel-select write
    // and two for the two SoundMode writes.
    settings.beginLoading();
    settings.setValue(TEditorSettings::DeviceId, 5);
    settings.setValue(TEditorSettings::WindowControlFromConsole, 0);
    settings.endLoading();
    EXPECT_EQ(settings.deviceNumber(), 5);
    EXPECT_FALSE(settings.flag(TEditorSettings::kFlagWindowControlFromConsole));
    EXPECT_EQ(modified, 3) << "a load does not modify the document";
    // An extra endLoading leaves the depth at 0 instead of taking it below zero.
    settings.endLoading();
    EXPECT_EQ(settings.loadingDepth(), 0);
}

TEST(MemApiLifecycleTest, SettingsChangeModifiesTheMemoryApisDocument)
{
    TMemAPI api(nullptr);
    // A change in the memory API's own settings marks the memory API's document as modified.
    api.settings().setValue(TEditorSettings::PatchConfirmation, 1);
    EXPECT_TRUE(api.isDocumentModified());
}

} // namespace
