// The transmit thread: what a write sends and notifies, and from which thread; coalescing; held
// notifications; stopping and restarting; and the request queue of entries the console stored.
#include "support/link_thread_fixture.h"
#include "support/mem_api_fixture.h"

#include "link/memapi/mem_api.h"
#include "link/memapi/sync_selection.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/element_numbers.h"
#include "memory/tables/named_address_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace LinkTest;
using MemApiTest::kAll;
using MemApiTest::kBusFader;
using MemApiTest::kInputAUX;
using MemApiTest::kInputFader;
using MemApiTest::kLocal;
using MemApiTest::kNotify;
using MemApiTest::kTransmit;

namespace {

// A memory API that records the synchronisations it is asked for instead of running them.
class TaskMemAPI : public TMemAPI {
public:
    TaskMemAPI()
        : TMemAPI(nullptr)
    {
    }
    // The transmit thread calls the memory API's operations: it stops before the overrides go.
    ~TaskMemAPI() override { shutDown(); }

    struct Sync {
        bool toConsole;
        SyncSelection selection;
    };

    int synchronize(bool toConsole, SyncSelection* selection) override
    {
        syncs.push_back({toConsole, *selection});
        delete selection;
        return 0;
    }
    bool isSynchronizing() const override { return synchronizing; }

    std::vector<Sync> syncs;
    bool synchronizing = false;
    MemApiTest::FakeEntryStore scenes;

protected:
    TLibraryEntryStore* libraryEntryStore(int library) const override
    {
        return library == 0 ? const_cast<MemApiTest::FakeEntryStore*>(&scenes) : nullptr;
    }
};

class TransmitTest : public ::testing::Test {
protected:
    TransmitTest()
    {
        api->setMidiOutput(new LoggingOutput(log));
        // The transmit thread is created by the user-interface thread; its first scan may still be
        // running on a loaded machine, and would send what a test writes before the test wakes it.
        EXPECT_TRUE(waitUntil([&] { return api->hasMemAPITask(); }));
        EXPECT_TRUE(drain(*api));
    }

    // Lets the transmit thread finish a whole scan begun now (waking it for one), without running
    // the user-interface thread meanwhile.
    void letTheThreadFinish() { EXPECT_TRUE(finishTransmitScan(*api)); }

    Bytes change(int element, int parameter, int channel, int value) const
    {
        MemAddress address;
        api->elementAddress(element, parameter, &address);
        return Sysex::parameterChange(0, address.area, address.element, parameter, channel, value);
    }

    std::shared_ptr<SentLog> log = std::make_shared<SentLog>();
    std::unique_ptr<TaskMemAPI> api = std::make_unique<TaskMemAPI>();
    RecordingReceiver receiver;
};

TEST_F(TransmitTest, ThreadIsCreatedByTheUserInterfaceThread)
{
    EXPECT_TRUE(api->hasMemAPITask());
    TaskMemAPI fresh;
    EXPECT_FALSE(fresh.hasMemAPITask()) << "not before the user-interface thread runs";
    EXPECT_TRUE(waitUntil([&] { return fresh.hasMemAPITask(); }));
}

// A control's write takes its marks and tells the observers at once; the transmit thread sends it.
TEST_F(TransmitTest, WriteOnTheUserInterfaceThreadIsSentByTheTransmitThread)
{
    api->registerObserver(&receiver, TMemAPIBasic::makeObserverKey(kInputFader, 0, 5), nullptr);
    api->setValue(kInputFader, 0, 5, 823, kAll, 1);

    EXPECT_EQ(receiver.count(), 2) << "once by the scan, once more for the written address";
    EXPECT_FALSE(api->hasMarks(kInputFader, kNotify | kTransmit)) << "both marks consumed";
    ASSERT_TRUE(waitUntil([&] { return log->count() == 1; }));
    const auto sent = log->all();
    EXPECT_EQ(sent[0].bytes, (Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7}));
    EXPECT_NE(sent[0].thread, QThread::currentThread());

    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(log->count(), 1) << "the transmit thread finds nothing left";
}

// A port whose send holds its caller until the test opens it, as a MIDI port whose send blocks until
// the bytes are on the cable. A send still held after ten seconds goes through, so that a test that
// waits for the wrong thread fails instead of hanging.
class GatedOutput : public TMIDIProxyInOut {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        int entered = 0;
        SentLog log;

        void openUp()
        {
            {
                std::lock_guard<std::mutex> locker(mutex);
                open = true;
            }
            opened.notify_all();
        }
        int enteredCount()
        {
            std::lock_guard<std::mutex> locker(mutex);
            return entered;
        }
    };

    explicit GatedOutput(std::shared_ptr<Gate> gate)
        : m_gate(std::move(gate))
    {
    }

    int receiveMIDI(int length, const UINT8*) override { return length; }
    bool sendMIDI(int length, const UINT8* data) override
    {
        {
            std::unique_lock<std::mutex> locker(m_gate->mutex);
            ++m_gate->entered;
            m_gate->opened.wait_for(locker, std::chrono::seconds(10), [this] { return m_gate->open; });
        }
        QMutexLocker locker(&m_gate->log.mutex);
        m_gate->log.sent.push_back({Bytes(data, data + length), QThread::currentThread()});
        return true;
    }
    void selectedPort(QUuid* out, int) override { *out = QUuid(); }
    int selectPorts(const QUuid&, const QUuid&) override { return 0; }

private:
    std::shared_ptr<Gate> m_gate;
};

// While the port holds the transmit thread's send, the window's writes return and their observers are
// told. What waits for the port goes out in the order it was written, and a change still waiting when
// a newer write of the same value comes is dropped: that value goes out once, with the newest state.
TEST_F(TransmitTest, WritesOnTheUserInterfaceThreadReturnWhileThePortHoldsTheSend)
{
    auto gate = std::make_shared<GatedOutput::Gate>();
    api->setMidiOutput(new GatedOutput(gate));
    api->registerObserver(&receiver, TMemAPIBasic::makeObserverKey(kInputFader, 0, 5), nullptr);

    api->setValue(kInputFader, 0, 5, 100, kAll, 1);
    ASSERT_TRUE(waitUntil([&] { return gate->enteredCount() == 1; })) << "the transmit thread is sending";
    api->setValue(kInputFader, 0, 5, 200, kAll, 1);
    api->setValue(kInputAUX, 2, 5, 40, kAll, 1);
    api->setValue(kInputFader, 0, 5, 300, kAll, 1);
    api->setValue(kInputFader, 0, 6, 700, kAll, 1);
    EXPECT_EQ(gate->log.count(), 0) << "a write waited for the port";
    EXPECT_EQ(receiver.count(), 6) << "each write told its observer at once";
    EXPECT_EQ(api->getValue(kInputFader, 0, 5), 300);

    gate->openUp();
    ASSERT_TRUE(waitUntil([&] { return gate->log.count() == 4; }));
    EXPECT_EQ(gate->log.messages(), (std::vector<Bytes>{change(kInputFader, 0, 5, 100), change(kInputAUX, 2, 5, 40),
                                                         change(kInputFader, 0, 5, 300), change(kInputFader, 0, 6, 700)}))
        << "the 200 was dropped for the 300, which goes out where it was written";
    for (const SentLog::Message& message : gate->log.all()) {
        EXPECT_NE(message.thread, QThread::currentThread());
    }
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(gate->log.count(), 4);
}

// Positions of a panner dragged while the port holds a send: the pair on the line goes out, then only
// the newest pair, x before y, as written.
TEST_F(TransmitTest, PositionsWrittenWhileThePortHoldsTheSendGoOutAsTheNewestPairOnly)
{
    constexpr int kSurround = 36; // kInputSurround: kSurroundX 5, kSurroundY 6
    constexpr int kChannel = 3;
    auto gate = std::make_shared<GatedOutput::Gate>();
    api->setMidiOutput(new GatedOutput(gate));

    api->setValuesTogether(kSurround, kChannel, {{5, -1}, {6, 1}}, kAll, 1);
    ASSERT_TRUE(waitUntil([&] { return gate->enteredCount() == 1; })) << "the transmit thread is sending";
    for (int step = 1; step <= 40; ++step) {
        api->setValuesTogether(kSurround, kChannel, {{5, step}, {6, -step}}, kAll, 1);
    }
    EXPECT_EQ(gate->log.count(), 0) << "a write waited for the port";

    gate->openUp();
    ASSERT_TRUE(waitUntil([&] { return gate->log.count() == 3; }));
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(gate->log.messages(), (std::vector<Bytes>{change(kSurround, 5, kChannel, -1), change(kSurround, 5, kChannel, 40),
                                                         change(kSurround, 6, kChannel, -40)}));
}

// A message the window sends itself goes after the changes it wrote before.
TEST_F(TransmitTest, MessageSentOnTheUserInterfaceThreadFollowsTheChangesWrittenBefore)
{
    api->setValue(kInputFader, 0, 3, 640, kAll, 1);
    EXPECT_TRUE(api->sendParameterRequest(kInputAUX, 2, 3));
    const auto sent = log->messages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], change(kInputFader, 0, 3, 640));
    MemAddress address;
    api->elementAddress(kInputAUX, 2, &address);
    EXPECT_EQ(sent[1], Sysex::parameterRequest(0, address.area, address.element, 2, 3));
}

// Another thread's write is on its way when the call returns.
TEST_F(TransmitTest, WriteOnAnotherThreadIsSentBeforeItReturns)
{
    int sentOnReturn = -1;
    std::jthread([&] {
        api->setValue(kInputFader, 0, 9, 823, kAll, 1);
        sentOnReturn = log->count();
    }).join();
    EXPECT_EQ(sentOnReturn, 1);
    EXPECT_EQ(log->messages(), (std::vector<Bytes>{change(kInputFader, 0, 9, 823)}));
}

TEST_F(TransmitTest, WriteWithoutSendIsNotifiedButNotSent)
{
    api->registerObserver(&receiver, TMemAPIBasic::makeObserverKey(kInputFader, 0, 6), nullptr);
    api->setValue(kInputFader, 0, 6, 300, kLocal, 0);
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(log->count(), 0);
    EXPECT_GE(receiver.count(), 1);
}

TEST_F(TransmitTest, ValuesWrittenWhileHeldAreSentOnceWithTheLatestValue)
{
    api->registerObserver(&receiver, TMemAPIBasic::makeObserverKey(kInputFader, 0, 7), nullptr);
    api->beginHoldNotifications();
    api->setValue(kInputFader, 0, 7, 100, kLocal, 1);
    api->setValue(kInputFader, 0, 7, 200, kLocal, 1);
    EXPECT_EQ(log->count(), 0) << "not scanned by the writer";

    // The next wake-up sends it; the observer is not told while notifications are held, and the
    // notify mark is consumed all the same.
    api->wakeExistingMemAPITask();
    ASSERT_TRUE(waitUntil([&] { return log->count() == 1; }));
    EXPECT_EQ(log->messages()[0], change(kInputFader, 0, 7, 200));
    EXPECT_FALSE(api->testMark(kInputFader, 0, 7, kNotify, false));
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(log->count(), 1) << "the first value was not sent on its own";
    EXPECT_EQ(receiver.count(), 0);
    api->endHoldNotifications();
}

// Two coordinates of one position: neither the console nor an observer sees one without the other,
// and the observers run with the lock free.
TEST_F(TransmitTest, ValuesWrittenTogetherAreSentAndSeenTogether)
{
    constexpr int kSurround = 36; // kInputSurround: kSurroundX 5, kSurroundY 6
    constexpr int kChannel = 4;
    RecordingReceiver second;
    api->registerObserver(&receiver, TMemAPIBasic::makeObserverKey(kSurround, 5, kChannel), nullptr);
    api->registerObserver(&second, TMemAPIBasic::makeObserverKey(kSurround, 6, kChannel), nullptr);
    std::vector<int> seenY;
    std::atomic<bool> lockFree{false};
    receiver.onProcess = [&] {
        seenY.push_back(api->getValue(kSurround, 6, kChannel));
        std::jthread other([&] {
            api->lock();
            api->unlock();
            lockFree = true;
        });
        other.join();
    };

    EXPECT_EQ(api->setValuesTogether(kSurround, kChannel, {{5, -20}, {6, 10}}, kAll, 1), 0);

    ASSERT_TRUE(waitUntil([&] { return log->count() == 2; }));
    EXPECT_EQ(log->messages(), (std::vector<Bytes>{change(kSurround, 5, kChannel, -20), change(kSurround, 6, kChannel, 10)}))
        << "both sent, x first";
    ASSERT_FALSE(seenY.empty());
    EXPECT_THAT(seenY, ::testing::Each(10)) << "an observer of x saw the old y";
    EXPECT_TRUE(lockFree);
    EXPECT_GE(second.count(), 1);
    EXPECT_EQ(api->holdCount(), 0);
}

TEST_F(TransmitTest, ValuesWrittenTogetherWhileHeldWaitForTheNextWakeUp)
{
    constexpr int kSurround = 36;
    api->registerObserver(&receiver, TMemAPIBasic::makeObserverKey(kSurround, 5, 2), nullptr);
    api->beginHoldNotifications();
    api->setValuesTogether(kSurround, 2, {{5, 30}, {6, -30}}, kAll, 1);
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_EQ(log->count(), 0);
    EXPECT_EQ(receiver.count(), 0);
    EXPECT_EQ(api->holdCount(), 1) << "the caller's hold stays";
    api->endHoldNotifications();
    api->wakeExistingMemAPITask();
    ASSERT_TRUE(waitUntil([&] { return log->count() == 2; }));
}

TEST_F(TransmitTest, EveryTransmitMarkIsSentWhoeverSetIt)
{
    // A write with the transmit mark by an operation other than setValue (the effect model, library
    // operations): the thread finds it at its next wake-up.
    api->lock();
    api->mixerMemory()->element(kInputAUX)->setValueMarked(4, 2, 500, MarkMasks::kAll);
    api->unlock();
    api->wakeExistingMemAPITask();
    ASSERT_TRUE(waitUntil([&] { return log->count() == 1; }));
    EXPECT_EQ(log->messages()[0], change(kInputAUX, 2, 4, 500));
    EXPECT_NE(log->all()[0].thread, QThread::currentThread()) << "sent by the transmit thread";
}

// Marks left on many values of one element (in no particular order, one of them only for the
// observers) go out once each, parameters first and channels within them ascending, with the values
// stored when the scan took them; the element is left without marks.
TEST_F(TransmitTest, MarkedValuesOfOneElementGoOutOnceInParameterThenChannelOrder)
{
    struct Write {
        int channel;
        int parameter;
        int value;
        uint32_t marks;
    };
    const Write writes[] = {
        {7, 8, 40, MarkMasks::kAll}, {2, 2, 11, MarkMasks::kAll}, {9, 2, 12, MarkMasks::kAll},
        {0, 8, 30, MarkMasks::kAll}, {5, 5, 25, MarkMasks::kLocal}, {1, 2, 10, MarkMasks::kAll},
    };
    api->lock();
    for (const Write& write : writes) {
        api->mixerMemory()->element(kInputAUX)->setValueMarked(write.channel, write.parameter, write.value, write.marks);
    }
    api->unlock();
    api->wakeExistingMemAPITask();
    ASSERT_TRUE(waitUntil([&] { return log->count() >= 5; }));
    letTheThreadFinish();
    EXPECT_THAT(log->messages(),
                ::testing::ElementsAre(change(kInputAUX, 2, 1, 10), change(kInputAUX, 2, 2, 11),
                                       change(kInputAUX, 2, 9, 12), change(kInputAUX, 8, 0, 30),
                                       change(kInputAUX, 8, 7, 40)));
    EXPECT_FALSE(api->hasMarks(kInputAUX, kNotify | kTransmit));
}

TEST_F(TransmitTest, ElementsWithoutAWireAddressAreNeverSent)
{
    api->setValue(MemApiTest::kOstrlWindow, 0, 0, 2, kAll, 1);
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(log->count(), 0);
}

TEST_F(TransmitTest, TenChangesFromAWorkerCauseOneRefreshAndReachTheConsoleInOrder)
{
    api->registerObserver(&receiver, TMemAPIBasic::makeObserverKey(kInputFader, 0, 8), nullptr);
    std::jthread([this] {
        for (int value = 1; value <= 10; ++value) {
            api->setValue(kInputFader, 0, 8, value * 50, kAll, 1);
        }
    }).join();
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(receiver.count(), 1);
    const auto sent = log->messages();
    ASSERT_FALSE(sent.empty());
    EXPECT_LE(sent.size(), 10u);
    EXPECT_EQ(sent.back(), change(kInputFader, 0, 8, 500)) << "the last value goes out last";
}

TEST_F(TransmitTest, ConcurrentWritersLoseNoChange)
{
    constexpr int kWriters = 4;
    constexpr int kWrites = 200;
    std::vector<std::jthread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([this, writer] {
            for (int i = 1; i <= kWrites; ++i) {
                api->setValue(kInputFader, 0, writer, i, kAll, 1);
                api->setValue(kInputAUX, 2, writer, i % 100, kAll, 1);
            }
        });
    }
    for (std::jthread& writer : writers) {
        writer.join();
    }
    letTheThreadFinish();
    // The last message of every address carries its final value.
    const auto sent = log->messages();
    for (int writer = 0; writer < kWriters; ++writer) {
        const Bytes fader = change(kInputFader, 0, writer, kWrites);
        const Bytes aux = change(kInputAUX, 2, writer, kWrites % 100);
        EXPECT_NE(std::find(sent.begin(), sent.end(), fader), sent.end()) << writer;
        EXPECT_NE(std::find(sent.begin(), sent.end(), aux), sent.end()) << writer;
    }
    EXPECT_FALSE(api->hasMarks(kInputFader, kTransmit));
    EXPECT_FALSE(api->hasMarks(kInputAUX, kTransmit));
}

// ---- Stopping ----------------------------------------------------------------------------------------

TEST_F(TransmitTest, StoppedThreadIsCreatedAgainByTheNextWrite)
{
    api->stopMemAPITask();
    EXPECT_FALSE(api->hasMemAPITask());
    api->stopMemAPITask(); // without a thread: nothing
    api->setValue(kInputFader, 0, 9, 10, kAll, 1);
    EXPECT_FALSE(api->hasMemAPITask()) << "created on the user-interface thread";
    EXPECT_EQ(log->count(), 0) << "the marks wait for it";
    EXPECT_TRUE(waitUntil([&] { return api->hasMemAPITask(); }));
    EXPECT_TRUE(waitUntil([&] { return log->count() == 1; }));
}

TEST_F(TransmitTest, StopWhileHoldingTheLockDoesNotWaitForTheThread)
{
    // Keep the thread busy scanning while the lock is taken.
    api->lock();
    api->mixerMemory()->element(kInputFader)->markAll(MarkMasks::kTransmit);
    api->unlock();
    api->wakeExistingMemAPITask();

    api->lock();
    api->stopMemAPITask();
    EXPECT_FALSE(api->hasMemAPITask());
    api->unlock();
    // The stopped thread is joined without the lock: by the next stop, at the latest by shut-down.
    api->stopMemAPITask();
    api.reset();
    SUCCEED();
}

TEST_F(TransmitTest, ResetStopsTheThreadAndStartsANewOne)
{
    api->resetMemory();
    EXPECT_FALSE(api->hasMemAPITask());
    EXPECT_TRUE(waitUntil([&] { return api->hasMemAPITask(); }));
}

TEST_F(TransmitTest, ShutDownWhileWritersRun)
{
    std::atomic<int> written{0};
    std::jthread writer([&](const std::stop_token& stop) {
        for (int i = 0; !stop.stop_requested(); ++i) {
            api->setValue(kInputFader, 0, 1, i % 1000, kAll, 1);
            ++written;
        }
    });
    EXPECT_TRUE(waitUntil([&] { return written >= 100 && log->count() > 0; }));
    writer.request_stop();
    writer.join();
    api.reset();
    SUCCEED();
}

// ---- Received values -------------------------------------------------------------------------------

TEST_F(TransmitTest, ReceivedValueIsNotifiedAndNeverSent)
{
    api->registerObserver(&receiver, TMemAPIBasic::makeObserverKey(kInputFader, 0, 4), nullptr);
    std::jthread([this] { api->storeReceivedValue(kInputFader, 0, 4, 700, kAll & ~kTransmit); }).join();
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(receiver.count(), 1);
    EXPECT_EQ(receiver.calls()[0].thread, QThread::currentThread());
    EXPECT_EQ(log->count(), 0);
}

// The reader tells the observers of a received value itself; the thread's next scan, which any write
// starts, does not tell them again.
TEST_F(TransmitTest, ReceivedValueIsNotifiedOnceAlsoAfterTheThreadsNextScan)
{
    api->registerObserver(&receiver, TMemAPIBasic::makeObserverKey(kInputFader, 0, 4), nullptr);
    std::jthread([this] { api->storeReceivedValue(kInputFader, 0, 4, 700, kAll & ~kTransmit); }).join();
    ASSERT_TRUE(waitUntil([&] { return receiver.count() == 1; }));

    const int rounds = api->completedMemAPITaskRounds();
    api->wakeExistingMemAPITask();
    ASSERT_TRUE(waitUntil([&] { return api->completedMemAPITaskRounds() > rounds; }));
    // A notice of that round would be on its way before this marker.
    bool marker = false;
    QMetaObject::invokeMethod(qApp, [&marker] { marker = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return marker; }));
    EXPECT_EQ(receiver.count(), 1);
    EXPECT_FALSE(api->testMark(kInputFader, 0, 4, kNotify, false));
}

// A channel run read on another thread reaches the observer of each observed channel once, on the
// user-interface thread, reading the received value; the scene edit flag's observer hears of the
// edit once. The run's notify marks are taken with it, also those its values had before, so the
// thread's next scan tells nobody again, and nothing goes back to the console.
TEST_F(TransmitTest, ReceivedRunIsNotifiedOnceForEachObservedValue)
{
    constexpr int kChannels = 96;
    constexpr std::array<int, 4> kObserved = {0, 5, 47, 95};
    ASSERT_EQ(api->getValue(Elements::kBackupMemoryScene, Elements::kMemSceneEditFlag, 0), 0);
    std::vector<int32_t> levels(kChannels);
    for (int channel = 0; channel < kChannels; ++channel) {
        levels[size_t(channel)] = 100 + 3 * channel + (api->getValue(kInputFader, 0, channel) == 100 + 3 * channel ? 1 : 0);
    }
    std::array<RecordingReceiver, kObserved.size()> receivers;
    std::array<std::atomic<int>, kObserved.size()> shown{};
    for (size_t i = 0; i < kObserved.size(); ++i) {
        shown[i] = -1;
        receivers[i].onProcess = [this, &shown, i, channel = kObserved[i]] {
            shown[i] = api->getValue(kInputFader, 0, channel);
        };
        api->registerObserver(&receivers[i], TMemAPIBasic::makeObserverKey(kInputFader, 0, kObserved[i]), nullptr);
    }
    RecordingReceiver editFlag;
    api->registerObserver(&editFlag,
                          TMemAPIBasic::makeObserverKey(Elements::kBackupMemoryScene, Elements::kMemSceneEditFlag, 0),
                          nullptr);
    MemAddress address;
    ASSERT_TRUE(api->elementAddress(kInputFader, 0, &address));
    const Bytes run = Sysex::parameterRun(0, address.area, address.element, 0, Sysex::kRunAll, levels);
    api->lock();
    for (const int channel : {5, 60}) { // notices not sent yet: the transmit thread is not woken
        api->mixerMemory()->element(kInputFader)->markValue(channel, 0, kNotify);
    }
    api->unlock();
    std::jthread([this, &run] {
        EXPECT_EQ(api->receiveMessage(int(run.size()), run.data()), TMemAPI::kReceiveApplied);
    }).join();

    ASSERT_TRUE(waitUntil([&] {
        for (size_t i = 0; i < kObserved.size(); ++i) {
            if (shown[i] != levels[size_t(kObserved[i])]) {
                return false;
            }
        }
        return editFlag.count() == 1;
    }));
    const int rounds = api->completedMemAPITaskRounds();
    api->wakeExistingMemAPITask();
    ASSERT_TRUE(waitUntil([&] { return api->completedMemAPITaskRounds() > rounds; }));
    ASSERT_TRUE(flushPostedEvents());
    for (size_t i = 0; i < kObserved.size(); ++i) {
        EXPECT_EQ(receivers[i].count(), 1) << "channel " << kObserved[i];
        for (const RecordingReceiver::Call& call : receivers[i].calls()) {
            EXPECT_EQ(call.thread, QThread::currentThread());
        }
    }
    EXPECT_EQ(editFlag.count(), 1);
    for (int channel = 0; channel < kChannels; ++channel) {
        ASSERT_FALSE(api->testMark(kInputFader, 0, channel, kNotify, false)) << channel;
    }
    EXPECT_EQ(log->count(), 0);
}

// Received values a reader stored with the rules off while it held the lock wait for it; its next run
// tells them, in order, with the run's own values.
TEST_F(TransmitTest, ValuesStoredUnderTheReadersHoldAreToldWithItsNextRun)
{
    constexpr int kChannels = 96;
    std::vector<int32_t> levels(kChannels);
    for (int channel = 0; channel < kChannels; ++channel) {
        levels[size_t(channel)] = 200 + channel + (api->getValue(kInputFader, 0, channel) == 200 + channel ? 1 : 0);
    }
    const int bus = api->getValue(kBusFader, 0, 3) == 700 ? 701 : 700;
    RecordingReceiver fader;
    RecordingReceiver busFader;
    std::vector<int> order;
    fader.onProcess = [&order] { order.push_back(0); };
    busFader.onProcess = [&order] { order.push_back(1); };
    api->registerObserver(&fader, TMemAPIBasic::makeObserverKey(kInputFader, 0, 7), nullptr);
    api->registerObserver(&busFader, TMemAPIBasic::makeObserverKey(kBusFader, 0, 3), nullptr);
    MemAddress address;
    ASSERT_TRUE(api->elementAddress(kInputFader, 0, &address));
    const Bytes run = Sysex::parameterRun(0, address.area, address.element, 0, Sysex::kRunAll, levels);
    std::jthread([&] {
        api->lock();
        api->mixerMemory()->setRulesEnabled(false);
        api->storeReceivedValue(kBusFader, 0, 3, bus, kAll & ~kTransmit);
        EXPECT_EQ(api->receiveMessage(int(run.size()), run.data()), TMemAPI::kReceiveApplied);
        api->mixerMemory()->setRulesEnabled(true);
        api->unlock();
    }).join();

    ASSERT_TRUE(waitUntil([&] { return fader.count() == 1 && busFader.count() == 1; }));
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_EQ(order, (std::vector<int>{1, 0}));
    EXPECT_EQ(api->getValue(kBusFader, 0, 3), bus);
    EXPECT_EQ(api->getValue(kInputFader, 0, 7), levels[7]);
    EXPECT_FALSE(api->testMark(kBusFader, 0, 3, kNotify, false));
    EXPECT_FALSE(api->testMark(kInputFader, 0, 7, kNotify, false));
    EXPECT_EQ(log->count(), 0);
}

// A received run raises the scene edit flag once when it changed a scene value that counts as an
// edit; not when its values were stored already, when they are exempt (the GEQ flat switch, group
// levels), when they are no scene values, or while the memory suppresses the flag.
TEST_F(TransmitTest, ReceivedRunRaisesTheSceneEditFlagOnlyForAnEdit)
{
    constexpr int kAutomixSafeEffect = 200; // a setup element, one switch for each effect unit
    struct Case {
        const char* name;
        int element;
        int parameter;
        bool changed;
        bool suppressed;
        int flag;
    };
    const Case cases[] = {
        {"changed levels", kInputFader, 0, true, false, 1},
        {"levels as stored", kInputFader, 0, false, false, 0},
        {"changed levels while the flag is suppressed", kInputFader, 0, true, true, 0},
        {"changed GEQ flat switches", Elements::kGEQ, 3, true, false, 0},
        {"changed GEQ band gains", Elements::kGEQ, Elements::kGEQFirstGain, true, false, 1},
        {"changed input group levels", Elements::kInputGroup, 24, true, false, 0},
        {"changed input group memberships", Elements::kInputGroup, 0, true, false, 1},
        {"changed automix safe switches", kAutomixSafeEffect, 0, true, false, 0},
    };
    RecordingReceiver editFlag;
    api->registerObserver(&editFlag,
                          TMemAPIBasic::makeObserverKey(Elements::kBackupMemoryScene, Elements::kMemSceneEditFlag, 0),
                          nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        api->lock();
        CMixerMemory* memory = api->mixerMemory();
        memory->element(Elements::kBackupMemoryScene)->writeValue(0, Elements::kMemSceneEditFlag, 0, false);
        memory->setEditFlagSuppressed(c.suppressed);
        const int channels = memory->element(c.element)->channelCount();
        const int low = memory->element(c.element)->minValue(c.parameter, 0);
        const int high = memory->element(c.element)->maxValue(c.parameter, 0);
        std::vector<int32_t> values(static_cast<size_t>(channels));
        for (int channel = 0; channel < channels; ++channel) {
            const int stored = memory->element(c.element)->value(channel, c.parameter);
            values[size_t(channel)] = !c.changed ? stored : stored == high ? low : high;
        }
        api->unlock();
        ASSERT_TRUE(flushPostedEvents());
        const int toldBefore = editFlag.count();

        MemAddress address;
        ASSERT_TRUE(api->elementAddress(c.element, c.parameter, &address));
        const Bytes run = Sysex::parameterRun(0, address.area, address.element, address.param, Sysex::kRunAll, values);
        std::jthread([this, &run] { api->receiveMessage(int(run.size()), run.data()); }).join();
        ASSERT_TRUE(flushPostedEvents());

        api->lock();
        memory->setEditFlagSuppressed(false);
        for (int channel = 0; channel < channels; ++channel) {
            ASSERT_EQ(memory->element(c.element)->value(channel, c.parameter), values[size_t(channel)]) << channel;
        }
        EXPECT_EQ(api->getValue(Elements::kBackupMemoryScene, Elements::kMemSceneEditFlag, 0), c.flag);
        api->unlock();
        EXPECT_EQ(editFlag.count() - toldBefore, c.flag) << "the flag's observer hears of it once";
    }
}

// ---- The request queue -----------------------------------------------------------------------------

constexpr int kSceneLibrary = 0;
constexpr int kSceneLetter = 'm';

TEST_F(TransmitTest, StoresReportedOneAfterAnotherAreFetchedInOneSynchronisation)
{
    QTimer* timer = api->requestTimer();
    EXPECT_EQ(timer->interval(), 3000);
    api->noteRemoteStore(kSceneLibrary, 3);
    ASSERT_TRUE(waitUntil([&] { return timer->isActive(); })) << "started by the first report";

    // The clock moves on, so that a restart would show as more time remaining.
    const int started = timer->remainingTime();
    ASSERT_TRUE(pollUntil([&] { return timer->remainingTime() < started; }));
    const int remaining = timer->remainingTime();
    api->noteRemoteStore(kSceneLibrary, 4); // later
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_LE(timer->remainingTime(), remaining) << "later reports do not restart the timer";
    EXPECT_EQ(api->queuedSelectionCount(), 1);
    EXPECT_TRUE(api->syncs.empty());

    ASSERT_TRUE(expire(timer));
    ASSERT_EQ(api->syncs.size(), 1u);
    EXPECT_FALSE(api->syncs[0].toConsole) << "fetched from the console";
    EXPECT_TRUE(api->syncs[0].selection.isSelected(kSceneLetter, 3));
    EXPECT_TRUE(api->syncs[0].selection.isSelected(kSceneLetter, 4));
    EXPECT_EQ(api->queuedSelectionCount(), 0);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(TransmitTest, QueueWaitsWhileASynchronisationRuns)
{
    api->noteRemoteStore(kSceneLibrary, 5);
    ASSERT_TRUE(waitUntil([&] { return api->requestTimer()->isActive(); }));
    api->synchronizing = true;
    ASSERT_TRUE(expire(api->requestTimer()));
    EXPECT_TRUE(api->syncs.empty());
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_TRUE(api->requestTimer()->isActive()) << "tried again one interval later";

    api->synchronizing = false;
    ASSERT_TRUE(expire(api->requestTimer()));
    ASSERT_EQ(api->syncs.size(), 1u);
    EXPECT_TRUE(api->syncs[0].selection.isSelected(kSceneLetter, 5));
}

TEST_F(TransmitTest, OneSelectionPerExpiryNewestFirst)
{
    auto* older = new SyncSelection;
    (*older)['Q'].insert(1, true);
    api->queueSelection(older);
    auto* newer = new SyncSelection;
    (*newer)['G'].insert(2, true);
    api->queueSelection(newer);
    api->queueSelection(nullptr);
    ASSERT_TRUE(waitUntil([&] { return api->requestTimer()->isActive(); }));
    ASSERT_TRUE(expire(api->requestTimer()));
    ASSERT_EQ(api->syncs.size(), 1u);
    EXPECT_TRUE(api->syncs[0].selection.isSelected('G', 2));
    EXPECT_EQ(api->queuedSelectionCount(), 1) << "the older one waits for the next expiry";
}

TEST_F(TransmitTest, ResetDropsTheQueue)
{
    api->noteRemoteStore(kSceneLibrary, 6);
    ASSERT_TRUE(waitUntil([&] { return api->requestTimer()->isActive(); }));
    api->resetMemory();
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_EQ(api->queuedSelectionCount(), 0);
    EXPECT_FALSE(api->requestTimer()->isActive());
}

TEST_F(TransmitTest, AutomixStoreIsFetchedAtOnceOnTheUserInterfaceThread)
{
    std::jthread([this] { api->postFetchRemoteStore(TMemAPI::kAutomixLibrary, 7, false); }).join();
    EXPECT_TRUE(api->syncs.empty());
    ASSERT_TRUE(waitUntil([&] { return !api->syncs.empty(); }));
    ASSERT_EQ(api->syncs.size(), 1u);
    EXPECT_TRUE(api->syncs[0].selection.isSelected('a', 7));
}

// ---- With the console emulator ---------------------------------------------------------------------

class TransmitEmulatorTest : public ::testing::Test {
protected:
    TransmitEmulatorTest()
    {
        cable.connect(*api);
        EXPECT_TRUE(cable.drain(*api));
    }

    // A store of a scene entry that the console reports without its data (target 3FFF).
    static Bytes storeReport(int entry)
    {
        const std::array<uint8_t, 2> target{0x7F, 0x7F};
        return Sysex::libraryOperation(0, 0x1020, 0x20, Sysex::libraryNumberToConsole(kSceneLibrary, entry), target);
    }

    ConsoleCable cable;
    std::unique_ptr<TaskMemAPI> api = std::make_unique<TaskMemAPI>();
    RecordingReceiver receiver;
};

TEST_F(TransmitEmulatorTest, ValueSetOnTheUserInterfaceThreadReachesTheConsoleAsOneMessage)
{
    api->setValue(kInputFader, 0, 5, 823, kAll, 1);
    ASSERT_TRUE(waitUntil([&] { return cable.console.memory().element(kInputFader)->value(5, 0) == 823; }));
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(cable.atConsole,
              (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7}}));
}

TEST_F(TransmitEmulatorTest, TenChangesFromAWorkerCauseOneRefreshAndTheConsoleEndsWithTheLast)
{
    api->registerObserver(&receiver, TMemAPIBasic::makeObserverKey(kInputFader, 0, 8), nullptr);
    std::jthread([this] {
        for (int value = 1; value <= 10; ++value) {
            api->setValue(kInputFader, 0, 8, value * 50, kAll, 1);
        }
    }).join();
    // The transmit thread may still hold marks of the writes (the worker found the element claimed):
    // its scan ends before this thread's events run, so that every notice finds the one delivery
    // still waiting.
    ASSERT_TRUE(finishTransmitScan(*api));
    ASSERT_TRUE(waitUntil([&] { return cable.console.memory().element(kInputFader)->value(8, 0) == 500; }));
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(receiver.count(), 1);
}

TEST_F(TransmitEmulatorTest, TwoStoreReportsOneSecondApartCauseOneFetch)
{
    cable.sendFromConsole(storeReport(3));
    ASSERT_TRUE(waitUntil([&] { return api->requestTimer()->isActive(); }));
    // The clock moves on, so that a restart would show as more time remaining.
    const int started = api->requestTimer()->remainingTime();
    ASSERT_TRUE(pollUntil([&] { return api->requestTimer()->remainingTime() < started; }));
    const int remaining = api->requestTimer()->remainingTime();
    cable.sendFromConsole(storeReport(4)); // joins the waiting selection
    ASSERT_TRUE(cable.drain(*api));
    ASSERT_EQ(api->queuedSelectionCount(), 1);
    ASSERT_TRUE(api->syncs.empty());
    EXPECT_LE(api->requestTimer()->remainingTime(), remaining) << "not restarted by the second report";
    EXPECT_EQ(api->requestTimer()->interval(), 3000);

    ASSERT_TRUE(expire(api->requestTimer()));
    ASSERT_EQ(api->syncs.size(), 1u);
    EXPECT_FALSE(api->syncs[0].toConsole);
    EXPECT_EQ(api->syncs[0].selection, (SyncSelection{{kSceneLetter, {{3, true}, {4, true}}}}));
}

} // namespace
