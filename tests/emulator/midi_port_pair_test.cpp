#include "emulator_test_support.h"

#include "emulator/midi_port_pair.h"
#include "memory/elements/element.h"
#include "support/thread_guard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <atomic>

#include <chrono>
#include <memory>
#include <thread>

namespace midi_port_pair_test {

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using EmulatorTest::Bytes;
using EmulatorTest::toQByteArray;

struct Listener {
    explicit Listener(TMidiEndpoint* endpoint)
    {
        QObject::connect(endpoint, &TMidiEndpoint::received,
                         [this](const QByteArray& message) { received.push_back(EmulatorTest::toBytes(message)); });
    }
    std::vector<Bytes> received;
};

TEST(MidiPortPair, DeliversLaterAndInOrder)
{
    TMidiPortPair pair;
    ASSERT_EQ(pair.editorSide()->peer(), pair.consoleSide());
    ASSERT_EQ(pair.consoleSide()->peer(), pair.editorSide());
    Listener console(pair.consoleSide());
    Listener editor(pair.editorSide());

    for (uint8_t i = 0; i < 20; ++i) {
        pair.editorSide()->send(toQByteArray({0xF0, i, 0xF7}));
    }
    pair.consoleSide()->send(toQByteArray({0xF0, 0x43, 0xF7}));
    EXPECT_THAT(console.received, IsEmpty()) << "nothing arrives before the event loop runs";
    EXPECT_EQ(pair.editorSide()->sentCount(), 20);

    ASSERT_TRUE(EmulatorTest::waitUntil([&] { return console.received.size() == 20 && editor.received.size() == 1; }));
    for (uint8_t i = 0; i < 20; ++i) {
        EXPECT_EQ(console.received[i], (Bytes{0xF0, i, 0xF7}));
    }
    EXPECT_THAT(editor.received, ElementsAre(Bytes{0xF0, 0x43, 0xF7}));
}

TEST(MidiPortPair, WireTimeIsTenBitTimesPerByte)
{
    using std::chrono::microseconds;
    EXPECT_EQ(TMidiEndpoint::wireTime(14, TMidiEndpoint::kMidiBitsPerSecond), microseconds(4480));
    EXPECT_EQ(TMidiEndpoint::wireTime(1, TMidiEndpoint::kMidiBitsPerSecond), microseconds(320));
    EXPECT_EQ(TMidiEndpoint::wireTime(0, TMidiEndpoint::kMidiBitsPerSecond), microseconds(0));
    EXPECT_EQ(TMidiEndpoint::wireTime(100, 0), microseconds(0));
}

// At wire rate a send returns once its message is on the other side, and two senders share the line
// one message after the other. Only lower bounds are checked: a loaded machine may take longer.
TEST(MidiPortPair, AtWireRateASenderIsHeldForItsMessagesWireTime)
{
    TMidiPortPair pair;
    constexpr int kRate = 20000; // 100 bytes: 50 ms
    pair.setWireRate(kRate);
    EXPECT_EQ(pair.editorSide()->wireRate(), kRate);
    EXPECT_EQ(pair.consoleSide()->wireRate(), kRate);
    Listener console(pair.consoleSide());
    const QByteArray first(100, 0x11);
    const QByteArray second(100, 0x22);
    const auto wire = TMidiEndpoint::wireTime(100, kRate);

    const auto start = std::chrono::steady_clock::now();
    std::jthread other([&] { pair.editorSide()->send(second); });
    pair.editorSide()->send(first);
    const auto firstReturned = std::chrono::steady_clock::now();
    other.join();
    const auto bothReturned = std::chrono::steady_clock::now();

    EXPECT_GE(firstReturned - start, wire);
    EXPECT_GE(bothReturned - start, 2 * wire) << "the second message waited for the line";
    ASSERT_TRUE(EmulatorTest::waitUntil([&] { return console.received.size() == 2; }));
    EXPECT_THAT(console.received,
                ::testing::UnorderedElementsAre(EmulatorTest::toBytes(first), EmulatorTest::toBytes(second)));

    pair.setWireRate(0);
    EXPECT_EQ(pair.editorSide()->wireRate(), 0);
    EXPECT_EQ(pair.consoleSide()->wireRate(), 0);
}

TEST(MidiPortPair, PassesDamagedMessagesAsTheyAre)
{
    TMidiPortPair pair;
    Listener console(pair.consoleSide());
    pair.editorSide()->send(toQByteArray({0xF0, 0x43, 0x10}));
    pair.editorSide()->send(QByteArray());
    ASSERT_TRUE(EmulatorTest::waitUntil([&] { return console.received.size() == 2; }));
    EXPECT_THAT(console.received, ElementsAre(Bytes{0xF0, 0x43, 0x10}, Bytes{}));
}

TEST(MidiPortPair, AMessageOnItsWayToADeletedEndIsDropped)
{
    auto pair = std::make_unique<TMidiPortPair>();
    TMidiEndpoint* editor = pair->editorSide();
    editor->send(toQByteArray({0xF0, 0x01, 0xF7}));
    pair.reset(); // both ends go; the queued delivery must not touch them
    EXPECT_TRUE(EmulatorTest::flushPostedEvents());
}

TEST(MidiPortPair, AnEndWithoutAPeerSendsNothing)
{
    TMidiEndpoint lonely;
    lonely.send(toQByteArray({0xF0, 0xF7}));
    EXPECT_EQ(lonely.sentCount(), 0);
    EXPECT_EQ(lonely.peer(), nullptr);
}

TEST(MidiPortPair, TheEmulatorAnswersThroughThePair)
{
    TMidiPortPair pair;
    TConsoleEmulator emulator;
    emulator.setHeartbeatInterval(0);
    emulator.memory().element(27)->setValue(5, 0, 823, 0);
    pair.attachConsole(&emulator);
    pair.attachConsole(&emulator); // once is enough: no doubled answers
    Listener editor(pair.editorSide());
    std::vector<TConsoleEmulator::EReceiveResult> results;
    QObject::connect(&emulator, &TConsoleEmulator::messageHandled,
                     [&](const QByteArray&, TConsoleEmulator::EReceiveResult result) { results.push_back(result); });

    // kInputFader channel 5, then a change of channel 6, then the request for channel 6
    pair.editorSide()->send(toQByteArray({0xF0, 0x43, 0x30, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0xF7}));
    pair.editorSide()->send(
        toQByteArray({0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x06, 0x00, 0x00, 0x00, 0x2A, 0xF7}));
    pair.editorSide()->send(toQByteArray({0xF0, 0x43, 0x30, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x06, 0xF7}));
    ASSERT_TRUE(EmulatorTest::waitUntil([&] { return editor.received.size() == 2; }));
    EXPECT_THAT(editor.received,
                ElementsAre(Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0x00, 0x00, 0x06, 0x37, 0xF7},
                            Bytes{0xF0, 0x43, 0x10, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x06, 0x00, 0x00, 0x00, 0x2A, 0xF7}));
    EXPECT_THAT(results, ElementsAre(TConsoleEmulator::kAnswered, TConsoleEmulator::kApplied, TConsoleEmulator::kAnswered));

    pair.detachConsole(&emulator);
    pair.editorSide()->send(toQByteArray({0xF0, 0x43, 0x30, 0x3E, 0x7F, 0x01, 0x1C, 0x00, 0x05, 0xF7}));
    emulator.heartbeatTick();
    ASSERT_TRUE(EmulatorTest::flushPostedEvents());
    EXPECT_EQ(results.size(), 3u);
    EXPECT_EQ(editor.received.size(), 2u);
}

// Qt's queued calls hand their arguments from thread to thread under Qt's own locks, which the thread
// sanitizer cannot see in an uninstrumented Qt: it reports every such hand-over as a race. The
// emulator shares nothing across threads by other means, so the sanitizer build skips this test.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

TEST(MidiPortPair, TheEmulatorMayRunOnItsOwnThread)
{
    if (kThreadSanitizer) {
        GTEST_SKIP() << "queued hand-over between threads is invisible to the thread sanitizer";
    }
    TMidiPortPair pair;
    QThread thread;
    auto* emulator = new TConsoleEmulator;
    emulator->setHeartbeatInterval(5);
    emulator->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, emulator, &QObject::deleteLater);
    pair.attachConsole(emulator);
    Listener editor(pair.editorSide());
    thread.start();
    // However the test ends, the emulator stops and its thread ends (deleting it) before the
    // listener and the thread go.
    const TestThreads::ScopeExit endThread([&] {
        QMetaObject::invokeMethod(emulator, &TConsoleEmulator::stop, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    });
    QMetaObject::invokeMethod(emulator, &TConsoleEmulator::start, Qt::QueuedConnection);

    pair.editorSide()->send(toQByteArray({0xF0, 0x43, 0x30, 0x3E, 0x06, 0x04, 0x24, 0x00, 0x00, 0xF7}));
    const Bytes beat = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x7F, 0xF7};
    const Bytes answer = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x04, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xF7};
    auto count = [&](const Bytes& message) { return std::count(editor.received.begin(), editor.received.end(), message); };
    EXPECT_TRUE(EmulatorTest::waitUntil([&] { return count(beat) >= 3 && count(answer) == 1; }));
}

// The built-in console as the host runs it: the emulator on one thread, the cable on another at the
// MIDI wire rate, and the meter requests of a window full of meters (far more than the cable carries
// at the meter interval). The streams keep within their share of the cable, so a heartbeat never
// waits behind more than a few meter messages and the editor never misses one.
TEST(MidiPortPair, OnACableHeartbeatsNeverQueueBehindMeterData)
{
    if (kThreadSanitizer) {
        GTEST_SKIP() << "queued hand-over between threads is invisible to the thread sanitizer";
    }
    QThread cableThread;
    auto* pair = new TMidiPortPair;
    pair->setWireRate(TMidiEndpoint::kMidiBitsPerSecond);
    TConsoleEmulator emulator;
    emulator.setHeartbeatInterval(200);
    emulator.setStreamLifetime(0);
    pair->attachConsole(&emulator);
    pair->moveToThread(&cableThread);
    std::atomic<qint64> receivedBytes{0};
    std::atomic<int> receivedHeartbeats{0};
    const QByteArray beat = toQByteArray(Sysex::heartbeat(0));
    QObject::connect(pair->editorSide(), &TMidiEndpoint::received, pair->editorSide(),
                     [&](const QByteArray& message) {
                         receivedBytes += message.size();
                         if (message == beat) {
                             ++receivedHeartbeats;
                         }
                     }, Qt::DirectConnection);
    qint64 sentBytes = 0;
    qint64 longestQueueBeforeHeartbeat = 0;
    QObject::connect(&emulator, &TConsoleEmulator::messageSent, [&](const QByteArray& message) {
        if (message == beat) {
            longestQueueBeforeHeartbeat = std::max(longestQueueBeforeHeartbeat, sentBytes - receivedBytes.load());
        }
        sentBytes += message.size();
    });
    cableThread.start();
    // However the test ends, the emulator stops and the cable is deleted on its thread, which then
    // ends, before anything its deliveries use goes.
    const TestThreads::ScopeExit endCableThread([&] {
        emulator.stop();
        QMetaObject::invokeMethod(pair, [pair] { delete pair; }, Qt::BlockingQueuedConnection);
        cableThread.quit();
        cableThread.wait();
    });
    // Every input meter (pre and post fader, 96 channels in fours of 24), the buses and the stereo
    // meters: 10 messages and 542 bytes a tick, 10,840 bytes a second at the default interval.
    for (int param = 0; param < 2; ++param) {
        for (int first = 0; first < 96; first += 24) {
            EXPECT_EQ(emulator.handleMessage(Sysex::meterRequest(0, 0, param, first, 24)), TConsoleEmulator::kStreamChanged);
        }
    }
    EXPECT_EQ(emulator.handleMessage(Sysex::meterRequest(0, 1, 0, 0, 8)), TConsoleEmulator::kStreamChanged);
    EXPECT_EQ(emulator.handleMessage(Sysex::meterRequest(0, 4, 0, 0, 2)), TConsoleEmulator::kStreamChanged);
    EXPECT_EQ(emulator.handleMessage(Sysex::timeStreamRequest(0, true)), TConsoleEmulator::kStreamChanged);
    emulator.start();

    EXPECT_TRUE(EmulatorTest::waitUntil([&] { return receivedHeartbeats.load() >= 12; }, 30000));
    // A second of the cable is 3,125 bytes.
    EXPECT_LT(longestQueueBeforeHeartbeat, TConsoleEmulator::kCableBytesPerSecond / 4);
}

} // namespace

} // namespace midi_port_pair_test
