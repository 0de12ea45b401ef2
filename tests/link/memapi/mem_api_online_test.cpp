// The online state: the user's switch and the console's heartbeat, the offline timer, the signals,
// the requests sent on entering the online state, and the sampling rate shown while out of it.
#include "support/link_thread_fixture.h"

#include "link/memapi/mem_api.h"
#include "link/sysex/sysex_protocol.h"

#include "memory/elements/element.h"

#include <gtest/gtest.h>

#include <thread>

using namespace LinkTest;

namespace {

// Element and parameter indices for the word-clock master and the current sampling rate, named
// here for this file.
constexpr int kSetupDIOParam = 162;
constexpr int kDIOWcMaster = 0;
constexpr int kBackupCurrentFs = 291;
constexpr int kCurrentFs = 0;

// The two requests the editor must send, in this order, when it enters the online state. The tests
// compare them byte for byte.
const Bytes kAutomixInfoRequest{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04, 0x56, 0x00, 0x00, 0xF7};
const Bytes kSamplingRateRequest{0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04, 0x24, 0x00, 0x00, 0xF7};

// Records the online signals with the thread each came on.
class OnlineSignals {
public:
    explicit OnlineSignals(TMemAPI& api)
    {
        // Connected without a context object, so each lambda runs on the thread that emits the
        // signal. That lets threads show which thread delivered mixerOnline.
        QObject::connect(&api, &TMemAPIBasic::mixerOnline, [this] {
            ++mixerOnline;
            threads.push_back(QThread::currentThread());
        });
        QObject::connect(&api, &TMemAPIBasic::onlineChanged, [this](bool on) { onlineChanged.push_back(on); });
        QObject::connect(&api, &TMemAPIBasic::onlineStateChanged, [this](bool on) { stateChanged.push_back(on); });
    }

    int mixerOnline = 0;
    std::vector<QThread*> threads;
    std::vector<bool> onlineChanged;
    std::vector<bool> stateChanged;
};

class OnlineStateTest : public ::testing::Test {
protected:
    OnlineStateTest()
    {
        // The output logs into the shared SentLog. Draining afterwards lets each test start with
        // nothing left over from construction.
        api->setMidiOutput(new LoggingOutput(log));
        EXPECT_TRUE(drain(*api));
    }

    // The declaration order matters: log must exist before the constructor hands it to the output,
    // and seen connects to *api, so it must come after api.
    std::shared_ptr<SentLog> log = std::make_shared<SentLog>();
    std::unique_ptr<TMemAPI> api = std::make_unique<TMemAPI>(nullptr);
    OnlineSignals seen{*api};
};

TEST_F(OnlineStateTest, WaitsForTheConsoleAtFirst)
{
    EXPECT_TRUE(api->isUserOnline());
    EXPECT_FALSE(api->hasHeartbeat());
    EXPECT_FALSE(api->isConsoleOnline());
    EXPECT_EQ(api->offlineInterval(), 10000);
}

TEST_F(OnlineStateTest, HeartbeatsBringTheEditorOnlineOnceAndRestartTheOfflineTimer)
{
    api->setHardOnline();
    QTimer* timer = api->offlineTimer();
    ASSERT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 10000);
    // Three more heartbeats follow the first. Each waits until the remaining time has visibly
    // dropped, so the restart shows as an increase.
    for (int beat = 0; beat < 3; ++beat) {
        // The clock moves on, so that the restart shows as more time remaining.
        const int started = timer->remainingTime();
        ASSERT_TRUE(pollUntil([&] { return timer->remainingTime() < started; }));
        const int before = timer->remainingTime();
        api->setHardOnline();
        EXPECT_GT(timer->remainingTime(), before) << "every heartbeat restarts the timer";
    }
    // Four heartbeats in all, the first plus three, and each emits mixerOnline. onlineStateChanged
    // is emitted only on entering the online state.
    EXPECT_EQ(seen.mixerOnline, 4) << "one per heartbeat";
    EXPECT_EQ(seen.stateChanged, std::vector<bool>{true}) << "online once, at the first";
    EXPECT_TRUE(api->isConsoleOnline());

    // 10000 ms after the last heartbeat.
    ASSERT_TRUE(expire(timer));
    EXPECT_EQ(seen.stateChanged, (std::vector<bool>{true, false}));
    EXPECT_FALSE(api->hasHeartbeat());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(OnlineStateTest, EnteringTheOnlineStateAsksForAutomixStateAndSamplingRate)
{
    api->setHardOnline();
    EXPECT_EQ(log->messages(), (std::vector<Bytes>{kAutomixInfoRequest, kSamplingRateRequest}));
    api->setHardOnline();
    // Only the step into the online state sends the requests. The second heartbeat adds nothing to
    // the two already logged.
    EXPECT_EQ(log->count(), 2) << "a heartbeat while online asks nothing";
}

TEST_F(OnlineStateTest, HeartbeatFromTheMidiThreadIsHandledOnTheUserInterfaceThread)
{
    // A heartbeat from another thread is posted to the user-interface thread, so the state has not
    // changed yet when the worker returns.
    std::jthread([this] { api->setHardOnline(); }).join();
    EXPECT_FALSE(api->hasHeartbeat()) << "carried to the user-interface thread";
    EXPECT_TRUE(waitUntil([&] { return api->hasHeartbeat(); }));
    ASSERT_EQ(seen.threads.size(), 1u);
    EXPECT_EQ(seen.threads[0], QThread::currentThread());

    std::jthread([this] { api->setHardOffline(); }).join();
    EXPECT_TRUE(waitUntil([&] { return !api->hasHeartbeat(); }));
    // Pending posted events are delivered first, so the offline state change is checked after it
    // has been handled.
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_EQ(seen.stateChanged, (std::vector<bool>{true, false}));
}

TEST_F(OnlineStateTest, UserSwitchWhileHeartbeatsContinue)
{
    api->setHardOnline();
    log->clear();
    api->setOnline(false);
    // Switching the user off while heartbeats continue leaves the online state with false.
    EXPECT_EQ(seen.onlineChanged, std::vector<bool>{false});
    EXPECT_EQ(seen.stateChanged, (std::vector<bool>{true, false}));
    api->setHardOnline();
    // A heartbeat while the user is offline changes no state and sends nothing.
    EXPECT_EQ(seen.stateChanged.size(), 2u) << "the heartbeat flag is already set";
    EXPECT_TRUE(api->hasHeartbeat());
    EXPECT_EQ(log->count(), 0) << "nothing goes out while the user is offline";

    api->setOnline(true);
    EXPECT_EQ(seen.onlineChanged, (std::vector<bool>{false, true}));
    // With the heartbeat already present, switching the user on enters the online state at once
    // and sends the two requests again.
    EXPECT_EQ(seen.stateChanged, (std::vector<bool>{true, false, true})) << "online at once";
    EXPECT_EQ(log->messages(), (std::vector<Bytes>{kAutomixInfoRequest, kSamplingRateRequest}));

    api->setOnline(true);
    EXPECT_EQ(seen.onlineChanged.size(), 2u) << "no change, no signal";
}

TEST_F(OnlineStateTest, OfflineIntervalIsInjectable)
{
    api->setOfflineInterval(40);
    // An interval of 0 is ignored, so the 40 set before stays. The timeout then really fires after
    // 40 ms.
    api->setOfflineInterval(0); // ignored
    api->setHardOnline();
    EXPECT_EQ(api->offlineTimer()->interval(), 40);
    EXPECT_TRUE(waitUntil([&] { return !api->hasHeartbeat(); }));
}

TEST_F(OnlineStateTest, OfflineSamplingRateFollowsTheWordClockMaster)
{
    struct Case {
        int master;
        int rate;
    };
    // Masters 0, 2 and 3 become the same rate, and 1, 5 and 32 all become 1.
    const Case cases[] = {{0, 0}, {2, 2}, {3, 3}, {1, 1}, {5, 1}, {32, 1}};
    for (const Case& c : cases) {
        // Written with the local marks, so the write stays in the mirror.
        api->setValue(kSetupDIOParam, kDIOWcMaster, 0, c.master, api->localMarks(), 0);
        api->updateOfflineSamplingRate();
        EXPECT_EQ(api->getValue(kBackupCurrentFs, kCurrentFs, 0), c.rate) << c.master;
    }
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(log->count(), 0) << "written, never sent";

    api->setHardOnline();
    api->setValue(kSetupDIOParam, kDIOWcMaster, 0, 3, api->localMarks(), 0);
    api->updateOfflineSamplingRate();
    // Once online, updateOfflineSamplingRate leaves the rate at the 1 left by the last case.
    EXPECT_EQ(api->getValue(kBackupCurrentFs, kCurrentFs, 0), 1) << "online, the console's value stands";
}

// ---- With the console emulator ---------------------------------------------------------------------

class OnlineEmulatorTest : public ::testing::Test {
protected:
    OnlineEmulatorTest()
    {
        // The cable joins the memory API to the console emulator. Draining afterwards clears what
        // the connection itself exchanged.
        cable.connect(*api);
        EXPECT_TRUE(cable.drain(*api));
    }

    ConsoleCable cable;
    std::unique_ptr<TMemAPI> api = std::make_unique<TMemAPI>(nullptr);
    OnlineSignals seen{*api};
};

TEST_F(OnlineEmulatorTest, ConsoleHeartbeatsBringTheEditorOnlineAndItsAnswersFillTheMirror)
{
    // The console's sampling rate is set to 3, so the value 3 in the mirror can only come from the
    // console's answer.
    cable.console.memory().element(kBackupCurrentFs)->setValue(0, kCurrentFs, 3, 0);
    for (int beat = 0; beat < 5; ++beat) {
        cable.console.heartbeatTick();
        ASSERT_TRUE(waitUntil([&] { return seen.mixerOnline == beat + 1; }));
    }
    EXPECT_EQ(seen.stateChanged, std::vector<bool>{true});
    EXPECT_TRUE(waitUntil([&] { return api->getValue(kBackupCurrentFs, kCurrentFs, 0) == 3; }))
        << "the console answered the sampling-rate request";
    // Only messages that begin with this prefix are compared, so other traffic on the cable does
    // not count.
    EXPECT_EQ(cable.receivedStartingWith({0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04}),
              (std::vector<Bytes>{kAutomixInfoRequest, kSamplingRateRequest}));

    // The console goes quiet: 10000 ms after its last heartbeat the editor is offline.
    ASSERT_TRUE(expire(api->offlineTimer()));
    EXPECT_EQ(seen.stateChanged, (std::vector<bool>{true, false}));
}

TEST_F(OnlineEmulatorTest, HeartbeatIsHandledWhileTheUserIsOffline)
{
    api->setOnline(false);
    cable.console.heartbeatTick();
    ASSERT_TRUE(waitUntil([&] { return api->hasHeartbeat(); }));
    // The heartbeat is taken while the user is offline, but without the user's switch the console
    // does not count as online.
    EXPECT_FALSE(api->isConsoleOnline());
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_TRUE(cable.atConsole.empty()) << "no requests while offline";
}

} // namespace
