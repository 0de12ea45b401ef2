// The notifiers: a single bound value with signals, a run of channels, the console's time stream,
// and names stored one character per parameter.
#include "support/link_thread_fixture.h"
#include "support/mem_api_fixture.h"

#include "link/memapi/mem_api.h"
#include "link/notifiers/current_time.h"
#include "link/notifiers/name_observer.h"
#include "link/notifiers/proxy_notifier.h"
#include "link/notifiers/simple_notifier.h"
#include "link/notifiers/simple_notifier_range.h"
#include "link/sysex/sysex_protocol.h"
#include "link/texts/param_value_record.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

using namespace LinkTest;
using MemApiTest::kAll;
using MemApiTest::kInputFader;
using MemApiTest::kLocal;

namespace {

// The element number for the name tests. NameMemAPI records writes and runs its read hook only for
// this element.
constexpr int kInputChannelName = 108;

// The values a notifier announced, with the notifier that announced them.
struct Announcements {
    // Used before binding, so the announcement from a notifier's first refresh is also caught.
    void follow(CSimpleNotifier* notifier)
    {
        // A functor connected without a context object is a direct connection, so the lambda runs
        // on whichever thread emits. The recorded thread is therefore the emitter's thread.
        QObject::connect(notifier, &CSimpleNotifier::valueChanged, [this](int value) {
            values.push_back(value);
            threads.push_back(QThread::currentThread());
        });
        QObject::connect(notifier, &CSimpleNotifier::valueChangedObj,
                         [this](int, CSimpleNotifier* from) { senders.push_back(from); });
    }
    // values and threads grow together, one entry per valueChanged. senders gets one entry per
    // valueChangedObj.
    std::vector<int> values;
    std::vector<QThread*> threads;
    std::vector<CSimpleNotifier*> senders;
};

class NotifierTest : public ::testing::Test {
protected:
    NotifierTest()
    {
        // The console output is replaced by a logger sharing the log, so tests count what was
        // sent. Channel 5 is set to 200 before any notifier exists, so a notifier bound to it
        // first reads 200.
        api->setMidiOutput(new LoggingOutput(log));
        EXPECT_TRUE(drain(*api));
        api->setValue(kInputFader, 0, 5, 200, kLocal, 0);
    }

    CSimpleNotifier* faderNotifier(int index)
    {
        // The notifier is created with channel -1 and takes its channel from bindNotifier, after
        // follow() has connected the recorders.
        CSimpleNotifier* notifier = createNotifier(api.get(), &owner, QStringLiteral("FEkInputFader"), -1, nullptr);
        announced.follow(notifier);
        bindNotifier(api.get(), notifier, index);
        return notifier;
    }

    // Members are destroyed in reverse order. owner, and with it every notifier parented to it,
    // goes before api and log.
    std::shared_ptr<SentLog> log = std::make_shared<SentLog>();
    std::unique_ptr<TMemAPI> api = std::make_unique<TMemAPI>(nullptr);
    QObject owner;
    Announcements announced;
};

TEST_F(NotifierTest, BoundNotifierFollowsItsAddress)
{
    CSimpleNotifier* notifier = faderNotifier(5);
    EXPECT_EQ(notifier->parent(), &owner);
    EXPECT_TRUE(notifier->isActive());
    EXPECT_EQ(notifier->channel(), 5);
    EXPECT_EQ(announced.values, std::vector<int>{200}) << "the first refresh replaces the unknown value";
    EXPECT_EQ(announced.senders, std::vector<CSimpleNotifier*>{notifier});

    api->setValue(kInputFader, 0, 5, 300, kLocal, 0);
    EXPECT_EQ(announced.values, (std::vector<int>{200, 300}));
    api->setValue(kInputFader, 0, 6, 400, kLocal, 0);
    EXPECT_EQ(announced.values.size(), 2u) << "another channel";

    // Ten writes from a foreign thread. After drain(), the last announcement must have come on the
    // test thread, with the final value 509.
    std::jthread([this] {
        for (int value = 500; value < 510; ++value) {
            api->setValue(kInputFader, 0, 5, value, kLocal, 0);
        }
    }).join();
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(announced.values.back(), 509);
    EXPECT_EQ(announced.threads.back(), QThread::currentThread());
    EXPECT_EQ(notifier->value(), 509);
    // Neither binding nor refreshes produce console output; only setValue and the reset below do.
    EXPECT_EQ(log->count(), 0) << "a refresh never writes back";
}

TEST_F(NotifierTest, SetValueWritesAndSendsAChangedValueOnly)
{
    CSimpleNotifier* notifier = faderNotifier(5);
    // 700 differs from the cached 200. The value is written to memory, announced, and sent once.
    notifier->setValue(700);
    EXPECT_EQ(api->getValue(kInputFader, 0, 5), 700);
    EXPECT_EQ(announced.values, (std::vector<int>{200, 700}));
    // The send happens asynchronously, so the log is polled rather than checked at once.
    EXPECT_TRUE(waitUntil([&] { return log->count() == 1; })) << "sent to the console";

    // Equal to the cached value, so the call returns without writing, sending or announcing.
    notifier->setValue(700);
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(log->count(), 1) << "the cached value: nothing written";
    EXPECT_EQ(announced.values.size(), 2u) << "and nothing announced";
}

TEST_F(NotifierTest, UnboundNotifierKeepsItsValueToItself)
{
    // Never bound: setValue only changes the notifier's own value. A reload has no address to
    // read, so 10 survives it.
    CSimpleNotifier* notifier = createNotifier(api.get(), &owner, QStringLiteral("FEkInputFader"), -1, nullptr);
    EXPECT_EQ(notifier->cachedValue(), CSimpleNotifier::kUnknownValue);
    notifier->setValue(10);
    EXPECT_EQ(notifier->value(), 10);
    EXPECT_EQ(log->count(), 0);
    notifier->reloadMemoryAPIValues();
    EXPECT_EQ(notifier->value(), 10);
}

TEST_F(NotifierTest, UnknownNamesBindNothing)
{
    // The name is not found: the notifier stays inactive and keeps kUnknownValue.
    CSimpleNotifier* notifier = createNotifier(api.get(), &owner, QStringLiteral("FEkNoSuchElement"), 5, nullptr);
    EXPECT_FALSE(notifier->isActive());
    EXPECT_EQ(notifier->cachedValue(), CSimpleNotifier::kUnknownValue);
}

TEST_F(NotifierTest, SetDefaultWritesTheDefault)
{
    CSimpleNotifier* notifier = faderNotifier(5);
    // Writes the memory API's default for the bound address. One message reaches the console.
    notifier->resetToDefault(0);
    EXPECT_EQ(api->getValue(kInputFader, 0, 5), api->defaultValue(kInputFader, 0, 5));
    EXPECT_TRUE(waitUntil([&] { return log->count() == 1; }));
}

TEST_F(NotifierTest, StoreAndRestoreGoThroughParameterValueRecords)
{
    CSimpleNotifier* notifier = faderNotifier(5);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // One ParamValueRecord of kSize bytes, carrying the bound element, channel and current
        // value.
        notifier->storeValue(&out, 0);
    }
    ASSERT_EQ(bytes.size(), ParamValueRecord::kSize);
    QDataStream in(bytes);
    ParamValueRecord stored;
    ASSERT_TRUE(stored.read(&in));
    EXPECT_EQ(stored.element, kInputFader);
    EXPECT_EQ(stored.area, 1);
    EXPECT_EQ(stored.channel, 5);
    EXPECT_EQ(stored.value, 200);

    // parameter and value go into the record. expected is the value of channel 5 afterwards. Cases
    // run in order, so the second expects the 650 left by the first.
    struct Case {
        int parameter;
        int value;
        int expected;
    };
    const Case cases[] = {
        {0, 650, 650}, // the bound parameter: restored
        {1, 100, 650}, // another parameter: kept, nothing written
    };
    for (const Case& c : cases) {
        // Cleared each round, so the count reflects only this restore.
        log->clear();
        ParamValueRecord record;
        record.element = int16_t(kInputFader);
        record.parameter = uint8_t(c.parameter);
        record.area = 1;
        // The record names channel 9, yet the value lands on the notifier's own channel 5.
        record.channel = 9;
        record.value = c.value;
        QByteArray recordBytes;
        {
            QDataStream out(&recordBytes, QIODevice::WriteOnly);
            record.write(&out);
        }
        QDataStream restore(recordBytes);
        notifier->restoreValue(&restore, 0);
        EXPECT_EQ(api->getValue(kInputFader, 0, 5), c.expected) << c.parameter;
        ASSERT_TRUE(drain(*api));
        EXPECT_EQ(log->count(), c.parameter == 0 ? 1 : 0) << c.parameter;
    }

    // The read finds no record, so memory and log stay untouched.
    QByteArray empty;
    QDataStream nothing(empty);
    notifier->restoreValue(&nothing, 0);
    EXPECT_EQ(api->getValue(kInputFader, 0, 5), 650) << "a stream with no record changes nothing";
}

TEST_F(NotifierTest, RangeFollowsARunOfChannels)
{
    // Counts process() calls and passes each one on to the range's own handling.
    struct Counting : CSimpleNotifierRange {
        using CSimpleNotifierRange::CSimpleNotifierRange;
        void process(const UINT8* data, int operation, UInt32 extra) override
        {
            ++calls;
            CSimpleNotifierRange::process(data, operation, extra);
        }
        int calls = 0;
    };
    auto* notifier = new Counting(&owner);
    notifier->setNamedAddress(QStringLiteral("FEkInputFader"));
    // Four channels bound from channel 2 give observers on channels 2 through 5 and none on 6.
    notifier->setChannelCount(4);
    bindNotifier(api.get(), notifier, 2);
    for (int channel = 2; channel <= 5; ++channel) {
        EXPECT_NE(api->findObserver(TMemAPIBasic::makeObserverKey(kInputFader, 0, channel)), nullptr) << channel;
    }
    EXPECT_EQ(api->findObserver(TMemAPIBasic::makeObserverKey(kInputFader, 0, 6)), nullptr);

    notifier->calls = 0;
    api->setValue(kInputFader, 0, 4, 333, kLocal, 0);
    // At least one call is expected, since a single write may reach the range more than once.
    EXPECT_GE(notifier->calls, 1) << "a change of any channel of the run reaches it";

    // After detach(), a write inside the former run reaches nothing and the range is inactive.
    notifier->detach();
    notifier->calls = 0;
    api->setValue(kInputFader, 0, 3, 334, kLocal, 0);
    EXPECT_EQ(notifier->calls, 0);
    EXPECT_FALSE(notifier->isActive());
}

TEST_F(NotifierTest, ProxyNotifierIsNamedByItsOwner)
{
    // Lives on the stack but is parented to owner. findChild locates it by the given name, and its
    // destruction removes it from owner first.
    CProxyNotifier notifier(&owner, QStringLiteral("levels"), 8);
    EXPECT_EQ(notifier.objectName(), QStringLiteral("levels"));
    EXPECT_EQ(notifier.channelCount(), 8);
    EXPECT_EQ(owner.findChild<CProxyNotifier*>(QStringLiteral("levels")), &notifier);
}

// ---- The time stream --------------------------------------------------------------------------------

class TimeMemAPI : public TMemAPI {
public:
    TimeMemAPI()
        : TMemAPI(nullptr)
    {
    }
    // shutDown runs before requests and the override go away. During base destruction, virtual
    // calls no longer reach this class.
    ~TimeMemAPI() override { shutDown(); }
    // Records each request and then forwards it, so the tests see every ask or cancel the notifier
    // makes.
    void requestCurrentTime(bool on, TMemProxyBasic* receiver) override
    {
        requests.push_back({on, receiver});
        TMemAPI::requestCurrentTime(on, receiver);
    }
    std::vector<std::pair<bool, TMemProxyBasic*>> requests;
};

class CurrentTimeTest : public ::testing::Test {
protected:
    // The cable is connected and drained first. The clock is installed before the notifier is
    // created, so every renewal check reads clockNow.
    CurrentTimeTest()
    {
        cable.connect(*api);
        EXPECT_TRUE(cable.drain(*api));
        CCurrentTime::setClock([] { return clockNow; });
        time = createCurrentTimeNotifier(api.get(), &owner, nullptr);
        announced.follow(time);
    }
    // The interval and clock are static and shared across tests, so they are put back here.
    ~CurrentTimeTest() override
    {
        CCurrentTime::setRenewInterval(CCurrentTime::kDefaultRenewInterval);
        CCurrentTime::setClock(nullptr);
    }

    // The time the stream's renewal is measured on; tests move it on.
    inline static qint64 clockNow = 0;

    // Builds a time message from the five bytes given, with 0 as the first argument.
    static Bytes timeMessage(std::array<uint8_t, 5> bytes) { return Sysex::timeData(0, bytes); }

    ConsoleCable cable;
    std::unique_ptr<TimeMemAPI> api = std::make_unique<TimeMemAPI>();
    QObject owner;
    CCurrentTime* time = nullptr;
    Announcements announced;
};

TEST_F(CurrentTimeTest, AsksForTheStreamAtOnce)
{
    // Creating the notifier asks once with on set and itself as receiver. It also starts a
    // repeating 1000 ms timer.
    ASSERT_EQ(api->requests.size(), 1u);
    EXPECT_TRUE(api->requests[0].first);
    EXPECT_EQ(api->requests[0].second, time);
    EXPECT_EQ(api->findObserver(TMemAPIBasic::kTimeObserverKey)->isDirect(), true);
    EXPECT_TRUE(time->repeatTimer()->isActive());
    EXPECT_EQ(time->repeatTimer()->interval(), 1000);
    EXPECT_TRUE(waitUntil([&] { return cable.console.isTimeStreamRunning(); }));
}

TEST_F(CurrentTimeTest, TimeBytesBecomeOneValue)
{
    struct Case {
        std::array<uint8_t, 5> bytes;
        int value;
        bool announced;
    };
    // Cases run in order. With first byte 0x00, the next four bytes are packed high first: 01 02
    // 03 04 gives 0x01020304. Repeating the same bytes gives no announcement. First byte 0x01
    // yields 0. 17 3B 3B 1D gives 0x173B3B1D.
    const Case cases[] = {
        {{0x00, 0x01, 0x02, 0x03, 0x04}, 0x01020304, true},
        {{0x00, 0x01, 0x02, 0x03, 0x04}, 0x01020304, false}, // the same bytes again
        {{0x01, 0x00, 0x00, 0x00, 0x00}, 0, true},           // another time mode
        {{0x00, 0x17, 0x3B, 0x3B, 0x1D}, 0x173B3B1D, true},
    };
    for (const Case& c : cases) {
        const size_t before = announced.values.size();
        const Bytes message = timeMessage(c.bytes);
        time->process(message.data(), procRefresh, 0);
        EXPECT_EQ(time->cachedValue(), c.value);
        EXPECT_EQ(announced.values.size(), before + (c.announced ? 1 : 0));
    }
    EXPECT_TRUE(time->hasReceived());
}

TEST_F(CurrentTimeTest, MessageCutShortIsIgnored)
{
    // Shorter than a full time message. process() must reject it: nothing is announced and
    // hasReceived stays false.
    const Bytes cut{0xF0, 0x43, 0x10, 0x3E, 0x06, 0x22, 0x00, 0x01, 0xF7, 0xF7, 0xF7};
    time->process(cut.data(), procRefresh, 0);
    EXPECT_TRUE(announced.values.empty());
    EXPECT_FALSE(time->hasReceived());
}

TEST_F(CurrentTimeTest, StreamThatStopsIsAskedForEverySecond)
{
    // Each timer expiry asks again only if nothing arrived since the previous expiry.
    api->requests.clear();
    ASSERT_TRUE(expire(time->repeatTimer()));
    EXPECT_EQ(api->requests.size(), 1u) << "nothing arrived: asked again";

    // Bytes 00 00 00 01 02 give 0x0102. This arrival spares the next expiry its request; the
    // expiry after that finds nothing new and asks again.
    const Bytes message = timeMessage({0x00, 0x00, 0x00, 0x01, 0x02});
    time->process(message.data(), procRefresh, 0);
    ASSERT_TRUE(expire(time->repeatTimer()));
    EXPECT_EQ(api->requests.size(), 1u) << "it flows";
    ASSERT_TRUE(expire(time->repeatTimer()));
    EXPECT_EQ(api->requests.size(), 2u) << "it stopped";
    EXPECT_EQ(time->cachedValue(), 0x0102) << "the last value stays";
}

TEST_F(CurrentTimeTest, FlowingStreamIsRenewed)
{
    // Renewal is due once the clock has moved more than 50 past the last request. At clockNow + 0
    // it is not due; at +51 it is, and the request resets the reference.
    CCurrentTime::setRenewInterval(50);
    api->requests.clear();
    time->reloadMemoryAPIValues();
    EXPECT_TRUE(api->requests.empty()) << "not yet due";
    clockNow += 51;
    time->reloadMemoryAPIValues();
    EXPECT_EQ(api->requests.size(), 1u) << "renewed on the user-interface thread";
    time->reloadMemoryAPIValues();
    EXPECT_EQ(api->requests.size(), 1u) << "the clock was restarted";
}

TEST_F(CurrentTimeTest, ConsoleTimeCodeArrivesOnTheMidiThreadAndIsRefreshedOnTheUserInterfaceThread)
{
    ASSERT_TRUE(waitUntil([&] { return cable.console.isTimeStreamRunning(); }));
    cable.console.timeTick();
    cable.console.timeTick();
    ASSERT_TRUE(waitUntil([&] { return time->hasReceived() && !announced.values.empty(); }));
    ASSERT_TRUE(cable.drain(*api));
    const size_t before = announced.values.size();

    // The reader runs on the MIDI thread: the value is announced there, the refresh follows here.
    const Bytes message = timeMessage({0x00, 0x01, 0x01, 0x01, 0x01});
    // The announcement runs on this foreign thread through the direct observer and direct
    // connection. It leaves one pending refresh for the user-interface thread to clear.
    QThread* midi = nullptr;
    std::jthread([&] {
        midi = QThread::currentThread();
        api->receiveMIDI(int(message.size()), message.data());
    }).join();
    ASSERT_EQ(announced.values.size(), before + 1);
    EXPECT_EQ(announced.values.back(), 0x01010101);
    EXPECT_EQ(announced.threads.back(), midi);
    EXPECT_EQ(time->pendingRefresh(), 1);
    EXPECT_TRUE(waitUntil([&] { return time->pendingRefresh() == 0; }));
}

// ---- Names --------------------------------------------------------------------------------------------

class NameMemAPI : public TMemAPI {
public:
    NameMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~NameMemAPI() override { shutDown(); }
    // Records (parameter, value) for name writes only, then stores the value as usual.
    int setValue(int element, int parameter, int channel, int value, int marks, int send) override
    {
        if (element == kInputChannelName) {
            written.push_back({parameter, value});
        }
        return TMemAPI::setValue(element, parameter, channel, value, marks, send);
    }
    int getValue(int element, int parameter, int channel, int ignored = 0) const override
    {
        // Runs the hook before the base read, which is where the memory API's lock is taken.
        if (onNameRead && element == kInputChannelName) {
            onNameRead();
        }
        return TMemAPI::getValue(element, parameter, channel, ignored);
    }
    std::vector<std::pair<int, int>> written;
    // Runs on every read of a name character, before the memory API's lock is taken.
    std::function<void()> onNameRead;
};

class NameObserverTest : public ::testing::Test {
protected:
    NameObserverTest()
    {
        // The first drain settles the memory. The second runs the reload that binding posts;
        // clearing changes afterwards lets tests see only their own announcements.
        EXPECT_TRUE(drain(*api));
        QObject::connect(&names, &TNameObserver::nameChange,
                         [this](bool shortName, const QString& name) { changes.push_back({shortName, name}); });
        bindNotifier(api.get(), &names, 3);
        EXPECT_TRUE(drain(*api));
        changes.clear();
    }

    std::unique_ptr<NameMemAPI> api = std::make_unique<NameMemAPI>();
    // Parameters 0 to 19: per the tests, 0 to 3 hold the short name and 4 to 19 the long one.
    TNameObserver names{nullptr, QStringLiteral("FEkInputChannelName"), 0, 19};
    std::vector<std::pair<bool, QString>> changes;
};

TEST_F(NameObserverTest, ShortNameIsWrittenBlankPadded)
{
    // "AB" is padded to the four short-name slots: A, B, blank, blank.
    names.setShortName(QStringLiteral("AB"));
    EXPECT_EQ(api->written, (std::vector<std::pair<int, int>>{{0, 'A'}, {1, 'B'}, {2, ' '}, {3, ' '}}));
    EXPECT_EQ(changes, (std::vector<std::pair<bool, QString>>{{true, QStringLiteral("AB")}}));
    EXPECT_EQ(names.getName(true), QStringLiteral("AB"));
    EXPECT_EQ(api->getValue(kInputChannelName, 1, 3), 'B');

    // The same name again: no writes.
    names.setShortName(QStringLiteral("AB"));
    EXPECT_EQ(api->written.size(), 4u) << "unchanged: nothing written";
}

TEST_F(NameObserverTest, LongNameFollowsTheShortOne)
{
    // "Vocals" is 6 characters plus 10 blanks, 16 writes on parameters 4 through 19.
    names.setLongName(QStringLiteral("Vocals"));
    ASSERT_EQ(api->written.size(), 16u);
    EXPECT_EQ(api->written.front(), (std::pair<int, int>{4, 'V'}));
    EXPECT_EQ(api->written.back(), (std::pair<int, int>{19, ' '}));
    EXPECT_EQ(names.getName(), QStringLiteral("Vocals"));
}

TEST_F(NameObserverTest, CharactersBeyondLatin1AreWrittenAsZero)
{
    // U+20AC has no Latin-1 form and becomes 0. U+00E9 is stored as int8_t(0xE9), which is -23.
    names.setShortName(QString(QChar(0x20AC)) + QChar(0xE9));
    ASSERT_GE(api->written.size(), 2u);
    EXPECT_EQ(api->written[0].second, 0);
    EXPECT_EQ(api->written[1].second, int8_t(0xE9)) << "Latin-1 as a signed byte";
}

TEST_F(NameObserverTest, ObserverWithoutAShortNameIgnoresIt)
{
    // Covers parameters 4 to 15 only. setShortName neither writes nor announces.
    TNameObserver longOnly(nullptr, QStringLiteral("FEkInputChannelName/kChannelNameLong1"), 4, 15);
    bindNotifier(api.get(), &longOnly, 3);
    api->written.clear();
    std::vector<bool> seen;
    QObject::connect(&longOnly, &TNameObserver::nameChange, [&](bool shortName, const QString&) { seen.push_back(shortName); });
    longOnly.setShortName(QStringLiteral("AB"));
    EXPECT_TRUE(api->written.empty());
    EXPECT_TRUE(seen.empty());
}

TEST_F(NameObserverTest, NameWrittenCharacterByCharacterIsReloadedAFewTimesAtMost)
{
    // Sixteen characters fill the long name exactly, so no padding appears in the final
    // announcement.
    const QString name = QStringLiteral("Kick drum inside");
    std::jthread([&] {
        for (int i = 0; i < name.size(); ++i) {
            // One write per character. The reloads these post are merged so that only a few
            // announcements result, and each reload reports both names.
            api->setValue(kInputChannelName, 4 + i, 3, name.at(i).unicode(), kAll, 0);
        }
    }).join();
    ASSERT_TRUE(drain(*api));
    ASSERT_FALSE(changes.empty());
    EXPECT_LE(changes.size(), 4u) << "one reload gives the short and the long name";
    EXPECT_EQ(changes.back(), (std::pair<bool, QString>{false, name}));
    EXPECT_EQ(names.pendingCount(), 0);
}

// The memory API notifies under its lock, so the observer's mutex is taken after that lock: a reload
// must not hold the mutex while it reads the memory, or a notification on the MIDI thread and the
// reload on the user-interface thread wait for each other. While the reload posted by a name change
// reads the name, another thread takes the observer's mutex (as a notification does).
TEST_F(NameObserverTest, ReloadReadsTheMemoryWithoutHoldingTheObserverMutex)
{
    std::atomic<bool> armed{false};
    std::vector<bool> mutexFree;
    std::promise<void> taken;
    std::jthread other;
    // The hook acts only on the user-interface thread and only once, because exchange(false)
    // disarms it. It starts a thread that takes the observer's mutex through pendingCount(), then
    // waits up to ten seconds for it. A reload still holding the mutex would make the wait time
    // out and record false.
    api->onNameRead = [&] {
        if (QThread::currentThread() != QCoreApplication::instance()->thread() || !armed.exchange(false)) {
            return;
        }
        other = std::jthread([&] {
            (void)names.pendingCount();
            taken.set_value();
        });
        mutexFree.push_back(taken.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready);
    };
    armed = true;
    // The write on a worker thread posts the reload. drain() then runs that reload on the
    // user-interface thread, where the armed hook fires during the name read.
    std::jthread([&] { api->setValue(kInputChannelName, 4, 3, 'G', kAll, 0); }).join();
    const bool drained = drain(*api);
    if (other.joinable()) {
        other.join(); // a mutex the reload held is let go once it has read the name
    }
    api->onNameRead = nullptr;
    ASSERT_TRUE(drained);
    ASSERT_EQ(mutexFree.size(), 1u) << "the change was reloaded";
    EXPECT_TRUE(mutexFree.front()) << "the observer's mutex was held while the memory was read";
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back().second.startsWith(QLatin1Char('G')));
}

TEST_F(NameObserverTest, NameSetHereReachesOtherObserversOfTheSameName)
{
    // A second observer of the same name on channel 3. It sees the long name as stored: "Bass"
    // followed by 12 blanks.
    TNameObserver other(nullptr, QStringLiteral("FEkInputChannelName"), 0, 19);
    std::vector<QString> seen;
    QObject::connect(&other, &TNameObserver::nameChange, [&](bool shortName, const QString& name) {
        if (!shortName) {
            seen.push_back(name);
        }
    });
    bindNotifier(api.get(), &other, 3);
    seen.clear();
    // Writes through names. The change reaches other only through the memory API's notifications,
    // so drain() is needed before checking.
    names.setLongName(QStringLiteral("Bass"));
    ASSERT_TRUE(drain(*api));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), QStringLiteral("Bass            "));
}

} // namespace
