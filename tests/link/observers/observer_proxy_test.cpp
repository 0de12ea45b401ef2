// Observer hubs: keys, delivery on the notifying or the user-interface thread, coalescing of bursts
// from other threads, registration, and the refresh events the memory API carries to the
// user-interface thread.
#include "support/link_thread_fixture.h"
#include "support/mem_api_fixture.h"

#include "link/memapi/mem_api.h"
#include "link/observers/observer_proxy.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace LinkTest;
using MemApiTest::kInputAUX;
using MemApiTest::kInputFader;
using MemApiTest::kLocal;

namespace {

// Each test here checks its results at a known point: every worker std::jthread is joined before
// results are counted, and flushPostedEvents then runs what the user-interface thread has queued.
// Hubs built with the default mode collect notifications from other threads into one posted
// delivery, while kDirectDelivery hubs call their receivers on the thread that notifies. The
// registration fixture starts each test from a drained memory API and shares one fader address
// among its tests. RecordingReceiver keeps the thread, operation and data of every call it gets,
// so the order, the count and the thread of each delivery can all be checked.
TEST(ObserverKeyTest, PacksElementChannelAndParameter)
{
    // The fields run parameter then channel, but the key puts element in the top twelve bits,
    // channel in the next eight and parameter in the low twelve; {27,0,5} gives 27 = 0x1B shifted
    // to 0x01B00000, plus 5 << 12 = 0x5000, which is 0x01B05000.
    struct Case {
        int element;
        int parameter;
        int channel;
        quint32 key;
    };
    const Case cases[] = {
        {0, 0, 0, 0x00000000},
        {27, 0, 5, 0x01B05000},
        {414, 4095, 233, 0x19EE9FFF},
        {264, 24, 0, 0x10800018},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TMemAPIBasic::makeObserverKey(c.element, c.parameter, c.channel), c.key)
            << c.element << " " << c.parameter << " " << c.channel;
    }
    // No element index reaches the top twelve bits of the reserved keys.
    EXPECT_LT(TMemAPIBasic::makeObserverKey(414, 4095, 255) >> 20, TMemAPIBasic::kMeterObserverKey >> 20);
    EXPECT_LT(TMemAPIBasic::makeObserverKey(414, 4095, 255) >> 20, TMemAPIBasic::kTimeObserverKey >> 20);
}

// ---- Hub delivery ----------------------------------------------------------------------------------

class HubDeliveryTest : public ::testing::Test {
protected:
    // Both hubs feed the same receiver; the direct hub's DirectConnection runs the lambda on
    // whichever thread emits trigger, so the receiver's recorded thread shows where each delivery
    // really ran.
    HubDeliveryTest()
    {
        QObject::connect(&hub, &TObserverProxy::trigger, &receiver,
                         [this](const UINT8* data, int operation, UInt32 extra) {
                             receiver.process(data, operation, extra);
                         });
        QObject::connect(&direct, &TObserverProxy::trigger, &receiver,
                         [this](const UINT8* data, int operation, UInt32 extra) {
                             receiver.process(data, operation, extra);
                         },
                         Qt::DirectConnection);
    }

    TObserverProxy hub;
    TObserverProxy direct{TObserverProxy::kDirectDelivery};
    RecordingReceiver receiver{2};
};

TEST_F(HubDeliveryTest, BurstFromAnotherThreadIsDeliveredOnceOnTheUserInterfaceThread)
{
    // Ten notifications made while the user-interface thread is idle must collapse into one posted
    // delivery.
    std::jthread([this] {
        for (int i = 0; i < 10; ++i) {
            hub.notify(nullptr);
        }
    }).join();
    EXPECT_EQ(receiver.count(), 0) << "not before the user-interface thread runs";
    EXPECT_TRUE(hub.isPending());

    // Flushing delivers once with operation 0 and clears the pending mark, so the single
    // notification at 89 posts a fresh delivery instead of being swallowed.
    ASSERT_TRUE(flushPostedEvents());
    ASSERT_EQ(receiver.count(), 1);
    EXPECT_EQ(receiver.calls()[0].thread, QThread::currentThread());
    EXPECT_EQ(receiver.calls()[0].operation, 0);
    EXPECT_FALSE(hub.isPending());

    std::jthread([this] { hub.notify(nullptr); }).join();
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_EQ(receiver.count(), 2) << "the next burst is delivered again";
}

TEST_F(HubDeliveryTest, DeferredDeliveryCarriesTheFirstTwoBytes)
{
    // Three bytes are passed, but the deferred path keeps only the first two, so 0x56 never
    // reaches the receiver.
    const UINT8 data[] = {0x12, 0x34, 0x56};
    std::jthread([&] { hub.notify(data); }).join();
    ASSERT_TRUE(flushPostedEvents());
    ASSERT_EQ(receiver.count(), 1);
    EXPECT_EQ(receiver.calls()[0].data, (Bytes{0x12, 0x34}));
}

TEST_F(HubDeliveryTest, NotificationOnTheUserInterfaceThreadIsDeliveredAtOnceAndThePendingOneLater)
{
    // A delivery is left pending here; the notify on the user-interface thread runs at once with
    // the caller's full data and clears the mark, yet the delivery already posted still arrives,
    // which gives two calls in all.
    std::jthread([this] { hub.notify(nullptr); }).join();
    const UINT8 data[] = {0x01, 0x02};
    hub.notify(data);
    ASSERT_EQ(receiver.count(), 1) << "delivered at once";
    EXPECT_EQ(receiver.calls()[0].data, (Bytes{0x01, 0x02})) << "with the caller's data";
    EXPECT_FALSE(hub.isPending());

    ASSERT_TRUE(flushPostedEvents());
    EXPECT_EQ(receiver.count(), 2) << "the deferred delivery still arrives";
}

TEST_F(HubDeliveryTest, DirectHubDeliversEveryCallOnTheNotifyingThread)
{
    // Filled in inside the worker so that each recorded call can be matched to the thread that
    // notified.
    QThread* notifier = nullptr;
    const UINT8 data[] = {0xAB, 0xCD};
    std::jthread([&] {
        notifier = QThread::currentThread();
        for (int i = 0; i < 3; ++i) {
            direct.notify(data);
        }
    }).join();
    const auto calls = receiver.calls();
    ASSERT_EQ(calls.size(), 3u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.thread, notifier);
        EXPECT_EQ(call.data, (Bytes{0xAB, 0xCD}));
    }
    // The flush proves that the direct hub posted nothing of its own.
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_EQ(receiver.count(), 3) << "nothing deferred";
}

TEST_F(HubDeliveryTest, PendingDeliveryOfADestroyedHubIsDropped)
{
    // The hub is destroyed while its delivery is still queued; the flush must drop that delivery
    // rather than call the receiver through a dead hub.
    auto doomed = std::make_unique<TObserverProxy>();
    QObject::connect(doomed.get(), &TObserverProxy::trigger, &receiver,
                     [this](const UINT8* data, int operation, UInt32 extra) {
                         receiver.process(data, operation, extra);
                     });
    std::jthread([&] { doomed->notify(nullptr); }).join();
    doomed.reset();
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_EQ(receiver.count(), 0);
}

// Hubs that come due together share one delivery round: each delivers once, in the order it came
// due, and a hub destroyed meanwhile takes only its own delivery with it.
TEST(HubQueueTest, HubsDueTogetherDeliverOnceEachInTheOrderTheyCameDue)
{
    constexpr int kHubs = 40;
    constexpr int kDoomed = 17;
    std::vector<std::unique_ptr<TObserverProxy>> hubs;
    std::vector<int> delivered;
    for (int index = 0; index < kHubs; ++index) {
        hubs.push_back(std::make_unique<TObserverProxy>());
        // The hub itself is the context object, so its connection goes away with it and a
        // destroyed hub cannot append its index.
        QObject::connect(hubs.back().get(), &TObserverProxy::trigger, hubs.back().get(),
                         [&delivered, index](const UINT8*, int, UInt32) { delivered.push_back(index); });
    }
    std::jthread([&hubs] {
        // Notifying in descending order makes due order differ from creation order; the expected
        // list 39, 38 … 0 without 17 shows that delivery follows due order and that only hub 17's
        // delivery is lost.
        for (int index = kHubs - 1; index >= 0; --index) {
            hubs[size_t(index)]->notify(nullptr);
        }
        for (const auto& hub : hubs) {
            hub->notify(nullptr); // already due: nothing more
        }
    }).join();
    hubs[kDoomed].reset();
    ASSERT_TRUE(flushPostedEvents());
    std::vector<int> expected;
    for (int index = kHubs - 1; index >= 0; --index) {
        if (index != kDoomed) {
            expected.push_back(index);
        }
    }
    EXPECT_EQ(delivered, expected);
}

// Hubs told together from another thread deliver as if told one by one: the deferred ones once each,
// in the order given, also when one of them was due already or is destroyed before its turn; a
// direct hub among them is called at once on the notifying thread.
TEST(HubQueueTest, HubsToldTogetherDeliverOnceEachInTheGivenOrder)
{
    // Hub 4 is notified on its own first, so it leads the deliveries and notifyAll does not queue
    // it again; hub 9 is direct and gets one call per notifyAll; hub 21 is destroyed before the
    // flush.
    constexpr int kHubs = 30;
    constexpr int kAlreadyDue = 4;
    constexpr int kDirect = 9;
    constexpr int kDoomed = 21;
    std::vector<std::unique_ptr<TObserverProxy>> hubs;
    std::vector<int> delivered;
    std::vector<std::pair<int, Qt::HANDLE>> directCalls;
    for (int index = 0; index < kHubs; ++index) {
        if (index == kDirect) {
            hubs.push_back(std::make_unique<TObserverProxy>(TObserverProxy::kDirectDelivery));
            QObject::connect(
                hubs.back().get(), &TObserverProxy::trigger, hubs.back().get(),
                [&directCalls, index](const UINT8*, int, UInt32) {
                    directCalls.emplace_back(index, QThread::currentThreadId());
                },
                Qt::DirectConnection);
            continue;
        }
        hubs.push_back(std::make_unique<TObserverProxy>());
        QObject::connect(hubs.back().get(), &TObserverProxy::trigger, hubs.back().get(),
                         [&delivered, index](const UINT8*, int, UInt32) { delivered.push_back(index); });
    }
    std::vector<TObserverProxy*> told;
    // The told list runs from 29 down to 0, so the expected order is the reverse of creation
    // order.
    for (int index = kHubs - 1; index >= 0; --index) {
        told.push_back(hubs[size_t(index)].get());
    }
    Qt::HANDLE notifier = nullptr;
    std::jthread([&] {
        notifier = QThread::currentThreadId();
        hubs[kAlreadyDue]->notify(nullptr);
        TObserverProxy::notifyAll(told);
        TObserverProxy::notifyAll(told); // all due already: nothing more
    }).join();
    hubs[kDoomed].reset();
    ASSERT_TRUE(flushPostedEvents());
    std::vector<int> expected = {kAlreadyDue};
    for (int index = kHubs - 1; index >= 0; --index) {
        if (index != kDoomed && index != kDirect && index != kAlreadyDue) {
            expected.push_back(index);
        }
    }
    EXPECT_EQ(delivered, expected);
    // Direct hubs do not collect notifications, so two notifyAll calls give two calls to hub 9,
    // both on the notifying thread.
    const std::vector<std::pair<int, Qt::HANDLE>> expectedDirect = {{kDirect, notifier}, {kDirect, notifier}};
    EXPECT_EQ(directCalls, expectedDirect);
}

// ---- Registration ----------------------------------------------------------------------------------

class ObserverRegistrationTest : public ::testing::Test {
protected:
    // Draining the fresh memory API first means no work from its construction can show up in later
    // counts.
    ObserverRegistrationTest() { EXPECT_TRUE(drain(*api)); }

    const quint32 key = TMemAPIBasic::makeObserverKey(kInputFader, 0, 3);
    std::unique_ptr<TMemAPI> api = std::make_unique<TMemAPI>(nullptr);
    RecordingReceiver first;
    RecordingReceiver second;
};

TEST_F(ObserverRegistrationTest, ReceiversOfOneAddressShareItsHub)
{
    EXPECT_EQ(api->findObserver(key), nullptr);
    // The first registration creates the hub for the key, and the second finds that same hub and
    // joins it.
    api->registerObserver(&first, key, nullptr);
    TObserverProxy* hub = api->findObserver(key);
    ASSERT_NE(hub, nullptr);
    api->registerObserver(&second, key, nullptr);
    EXPECT_EQ(api->findObserver(key), hub) << "one hub per address";

    // Notifying on the user-interface thread delivers at once, so both receivers count without a
    // flush; true means a hub exists for the address.
    EXPECT_TRUE(api->notifyObservers(kInputFader, 0, 3));
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(second.count(), 1);

    // Removing one receiver keeps the hub alive for the other, and first gets nothing more.
    api->unregisterObserver(&first, key);
    EXPECT_EQ(api->findObserver(key), hub) << "the hub stays";
    EXPECT_TRUE(api->notifyObservers(kInputFader, 0, 3));
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(second.count(), 2);
}

TEST_F(ObserverRegistrationTest, RegisteringAgainDoesNotDoubleTheDelivery)
{
    api->registerObserver(&first, key, nullptr);
    // Registering the same receiver twice makes no second connection, so one notification still
    // counts once.
    api->registerObserver(&first, key, nullptr);
    api->notifyObservers(kInputFader, 0, 3);
    EXPECT_EQ(first.count(), 1);
}

TEST_F(ObserverRegistrationTest, AddressWithoutAHubIsNotNotified)
{
    // Channel 4 was never registered, so no hub exists and the call reports false.
    EXPECT_FALSE(api->notifyObservers(kInputFader, 0, 4));
}

// Look-ups answer "no hub" without the dictionary for most addresses; no registered address may be
// missed by that, whichever channels and parameters of its element other addresses use.
TEST_F(ObserverRegistrationTest, ExactlyTheRegisteredAddressesHaveHubs)
{
    struct Address {
        int element;
        int parameter;
        int channel;
    };
    const Address registered[] = {
        {kInputFader, 0, 3}, {kInputFader, 1, 40}, {kInputFader, 0, 95}, {kInputAUX, 7, 3}, {414, 4095, 255},
    };
    std::vector<std::unique_ptr<RecordingReceiver>> receivers;
    for (const Address& a : registered) {
        receivers.push_back(std::make_unique<RecordingReceiver>());
        api->registerObserver(receivers.back().get(), TMemAPIBasic::makeObserverKey(a.element, a.parameter, a.channel),
                              nullptr);
    }
    const auto isRegistered = [&](int element, int parameter, int channel) {
        return std::any_of(std::begin(registered), std::end(registered), [&](const Address& a) {
            return a.element == element && a.parameter == parameter && a.channel == channel;
        });
    };
    // Every combination of the elements, parameters and channels in use, and their neighbours.
    for (const int element : {kInputFader, kInputAUX, kInputFader + 1, 414}) {
        for (const int parameter : {0, 1, 2, 7, 4095}) {
            for (const int channel : {0, 3, 4, 40, 95, 255}) {
                EXPECT_EQ(api->notifyObservers(element, parameter, channel), isRegistered(element, parameter, channel))
                    << element << " " << parameter << " " << channel;
            }
        }
    }
    // Each registered address appears exactly once in the sweep, so each receiver stands at one
    // call.
    for (size_t i = 0; i < receivers.size(); ++i) {
        EXPECT_EQ(receivers[i]->count(), 1) << i;
    }

    // Told together, each registered address of the element once.
    std::vector<TMemAPIBasic::ValueAddress> run;
    // The run covers parameters 0 and 1 on channels 0 to 95 of kInputFader; receivers 0 to 2, at
    // (0,3), (1,40) and (0,95), gain one call each, while receiver 3, on kInputAUX, stays at one.
    for (int channel = 0; channel < 96; ++channel) {
        run.push_back({0, channel});
        run.push_back({1, channel});
    }
    api->notifyObservers(kInputFader, run);
    EXPECT_EQ(receivers[0]->count(), 2);
    EXPECT_EQ(receivers[1]->count(), 2);
    EXPECT_EQ(receivers[2]->count(), 2);
    EXPECT_EQ(receivers[3]->count(), 1);
}

TEST_F(ObserverRegistrationTest, HeldNotificationsReachNoHub)
{
    api->registerObserver(&first, key, nullptr);
    // While notifications are held, the call still reports that the hub exists, but nothing is
    // delivered; the notification inside the deferred section also leaves the count at zero even
    // after draining.
    api->beginHoldNotifications();
    EXPECT_TRUE(api->notifyObservers(kInputFader, 0, 3)) << "the hub exists";
    api->endHoldNotifications();
    api->beginDeferredNotification();
    api->notifyObservers(kInputFader, 0, 3);
    api->endDeferredNotification();
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(first.count(), 0);
}

TEST_F(ObserverRegistrationTest, DestroyedReceiverIsNoLongerCalled)
{
    auto doomed = std::make_unique<RecordingReceiver>();
    api->registerObserver(doomed.get(), key, nullptr);
    api->registerObserver(&first, key, nullptr);
    // The receiver is destroyed while still registered; the next notify must skip it and still
    // reach first.
    doomed.reset();
    api->notifyObservers(kInputFader, 0, 3);
    EXPECT_EQ(first.count(), 1);
}

TEST_F(ObserverRegistrationTest, MeterKeyHubIsTakenOutNotDeleted)
{
    TObserverProxy meterHub;
    // The meter hub belongs to the caller and is passed in as the third argument; unregistering
    // only takes it out of lookup, because deleting a stack object would be invalid.
    api->registerObserver(nullptr, TMemAPIBasic::kMeterObserverKey, &meterHub);
    EXPECT_EQ(api->findObserver(TMemAPIBasic::kMeterObserverKey), &meterHub);
    api->unregisterObserver(nullptr, TMemAPIBasic::kMeterObserverKey);
    EXPECT_EQ(api->findObserver(TMemAPIBasic::kMeterObserverKey), nullptr);
    // Registered again, it is left to its owner at shut-down.
    api->registerObserver(nullptr, TMemAPIBasic::kMeterObserverKey, &meterHub);
    // Destroying the memory API while the meter hub is registered must leave the hub alive;
    // calling isPending on it afterwards depends on that.
    api.reset();
    EXPECT_FALSE(meterHub.isPending()) << "still alive";
}

TEST_F(ObserverRegistrationTest, DataHubGetsTheMessage)
{
    RecordingReceiver timeReceiver(3);
    // The time hub delivers directly, and notifyObserverHub passes its whole message, so all three
    // bytes are recorded; the meter key has no hub here and reports false.
    api->registerObserver(&timeReceiver, TMemAPIBasic::kTimeObserverKey, nullptr, TObserverProxy::kDirectDelivery);
    const UINT8 message[] = {0xF0, 0x43, 0x10};
    EXPECT_TRUE(api->notifyObserverHub(TMemAPIBasic::kTimeObserverKey, message));
    EXPECT_FALSE(api->notifyObserverHub(TMemAPIBasic::kMeterObserverKey, message)) << "no meter hub";
    ASSERT_EQ(timeReceiver.count(), 1);
    EXPECT_EQ(timeReceiver.calls()[0].data, (Bytes{0xF0, 0x43, 0x10}));
}

TEST_F(ObserverRegistrationTest, HubMadeOnAnotherThreadDeliversOnTheUserInterfaceThread)
{
    // The hub is created on a worker thread, yet its delivery still comes out on the
    // user-interface thread when the queue is flushed.
    std::jthread([this] { api->registerObserver(&first, key, nullptr); }).join();
    std::jthread([this] { api->notifyObservers(kInputFader, 0, 3); }).join();
    ASSERT_TRUE(flushPostedEvents());
    ASSERT_EQ(first.count(), 1);
    EXPECT_EQ(first.calls()[0].thread, QThread::currentThread());
}

// ---- Refresh events --------------------------------------------------------------------------------

TEST_F(ObserverRegistrationTest, OneRefreshEventPerProxyInFlight)
{
    // Five refresh posts leave one event in flight, tracked by pendingRefresh; the flush delivers
    // a single call with operation 0 and no data, and brings the counter back to 0 so that the
    // post at 399 goes out again.
    std::jthread([this] {
        for (int i = 0; i < 5; ++i) {
            api->postObserverEvent(&first);
        }
    }).join();
    EXPECT_EQ(first.pendingRefresh(), 1);
    ASSERT_TRUE(flushPostedEvents());
    ASSERT_EQ(first.count(), 1);
    EXPECT_EQ(first.calls()[0].operation, 0);
    EXPECT_EQ(first.calls()[0].thread, QThread::currentThread());
    EXPECT_TRUE(first.calls()[0].data.empty());
    EXPECT_EQ(first.pendingRefresh(), 0);

    api->postObserverEvent(&first);
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_EQ(first.count(), 2) << "the next one goes out again";
}

TEST_F(ObserverRegistrationTest, RefreshOfADestroyedProxyIsDropped)
{
    auto doomed = std::make_unique<RecordingReceiver>();
    // The receiver is destroyed while its refresh is queued; the flush must finish without calling
    // it.
    api->postObserverEvent(doomed.get());
    doomed.reset();
    EXPECT_TRUE(flushPostedEvents());
}

TEST_F(ObserverRegistrationTest, RefreshDroppedWithItsMemoryApiGivesTheCounterBack)
{
    // When the memory API is destroyed with a refresh in flight, the event is dropped and the
    // counter is given back, so later posts to this receiver are not held back.
    api->postObserverEvent(&first);
    EXPECT_EQ(first.pendingRefresh(), 1);
    api.reset();
    ASSERT_TRUE(flushPostedEvents());
    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(first.pendingRefresh(), 0);
}

// A receiver that reads the memory from its process() while the MIDI thread holds the memory API
// lock and notifies: hubs never emit under their own mutex, so neither side waits for the other.
TEST_F(ObserverRegistrationTest, NotifyingUnderTheMemoryApiLockWhileReceiversReadTheMemory)
{
    api->registerObserver(&first, key, nullptr);
    // Each delivery reads through the memory API while the worker is locking and notifying in a
    // loop; because deliveries are collected, only at least one call can be relied on.
    first.onProcess = [this] { api->getValue(kInputFader, 0, 3); };
    std::atomic<bool> done{false};
    std::jthread midi([&] {
        for (int i = 0; i < 2000; ++i) {
            api->lock();
            api->notifyObserverHub(key, nullptr);
            api->notifyObservers(kInputFader, 0, 3);
            api->unlock();
        }
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done.load(); }, 20000));
    midi.join();
    ASSERT_TRUE(drain(*api));
    EXPECT_GE(first.count(), 1);
}

TEST_F(ObserverRegistrationTest, ValueWrittenFromAWorkerReachesItsObserverOnTheUserInterfaceThread)
{
    api->registerObserver(&first, key, nullptr);
    // Ten writes from the worker collapse into one refresh, and the last one leaves 10 × 10 = 100.
    std::jthread([this] {
        for (int value = 1; value <= 10; ++value) {
            api->setValue(kInputFader, 0, 3, value * 10, kLocal, 0);
        }
    }).join();
    // The transmit thread may still be telling the hub of a mark it took first; the user-interface
    // thread does not run meanwhile.
    ASSERT_TRUE(finishTransmitScan(*api));
    ASSERT_TRUE(flushPostedEvents());
    ASSERT_EQ(first.count(), 1) << "ten changes, one refresh";
    EXPECT_EQ(first.calls()[0].thread, QThread::currentThread());
    EXPECT_EQ(api->getValue(kInputFader, 0, 3), 100);
}

} // namespace
