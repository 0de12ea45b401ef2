// A console (or a faulty cable) that floods the editor with damaged system-exclusive messages at the
// MIDI wire rate, while the editor shows its usual windows. The messages come on a thread of their own
// through the host's input port, as the host's MIDI thread delivers them; the user-interface thread
// meanwhile runs a 1 ms timer. Reports the longest gap between two of its ticks (the longest time the
// user-interface thread was held) before the flood and during it, the longest single event during the
// flood and the receiver class of that event, and the most processor time one event of the editor's
// took, before the flood and during it. A frame is 16.7 ms: no message may hold the thread longer.
//
// The damaged messages are the console's own messages (parameter changes and runs, meter and time
// data, library blocks and operations, dump blocks, heartbeats) with bytes changed, cut or added, and
// messages of random bytes behind the console's header, from a fixed seed. A damaged message that the
// editor's own reader still takes (a parameter change or window request, a library operation, meter
// data, a heartbeat that happen to read as well-formed) is no longer malformed: each one is checked
// against a memory API of its own first and drawn again. A run takes as long as the
// wire needs (the default of 1,500 messages about 20 s): run it on its own, on an idle machine.
#include "editor_host.h"
#include "emulator_ports.h"
#include "host_object.h"
#include "menu_path.h"
#include "plugin_module.h"

#include "link/memapi/mem_api.h"
#include "link/sysex/sysex_protocol.h"
#include "platform/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kDevice = 0;
constexpr int kWireBytesPerSecond = 3125; // 31,250 bit/s, ten bit times per byte

// The windows a user keeps open while working.
const char* const kWindows[] = {
    "Windows/Master",
    "Windows/Layer/Main View",
    "Windows/Selected Channel/Main View",
    "Windows/Library/Scene",
    "Windows/Library/Automix",
    "Windows/Effect Editor/Generic Editor",
    "Windows/Meter",
    "Windows/Timecode Counter",
    "Windows/Tile",
};

// Measures every event the user-interface thread delivers, and remembers the longest: by the clock,
// and by the thread's own processor time (which a loaded machine does not stretch). The emulator lives
// on the user-interface thread as the console's stand-in; the longest event of the editor's own
// leaves the emulator's events out.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!measuring) {
            return QApplication::notify(receiver, event);
        }
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuStart = threadCpuTime();
        const int type = event->type();
        const char* className = receiver->metaObject()->className();
        const QObject* owner = receiver->parent();
        const char* ownerClassName = owner != nullptr ? owner->metaObject()->className() : "";
        const bool emulator = isEmulator(className) || isEmulator(ownerClassName);
        const bool result = QApplication::notify(receiver, event);
        const qint64 elapsed = clock.nsecsElapsed();
        const qint64 cpu = threadCpuTime() - cpuStart;
        if (elapsed > longestEvent) {
            longestEvent = elapsed;
            longestEventType = type;
            longestEventReceiver = QByteArray(className) + (*ownerClassName != 0 ? " in " : "") + ownerClassName;
        }
        if (!emulator && cpu > longestEditorEventCpu) {
            longestEditorEventCpu = cpu;
            longestEditorEventReceiver =
                QByteArray(className) + (*ownerClassName != 0 ? " in " : "") + ownerClassName;
        }
        return result;
    }

    void reset()
    {
        longestEvent = 0;
        longestEditorEventCpu = 0;
    }

    bool measuring = false;
    qint64 longestEvent = 0;
    int longestEventType = 0;
    QByteArray longestEventReceiver;
    qint64 longestEditorEventCpu = 0;
    QByteArray longestEditorEventReceiver;

    static qint64 threadCpuTime()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

private:
    static bool isEmulator(const char* className)
    {
        return qstrncmp(className, "TConsoleEmulator", 16) == 0 || qstrcmp(className, "TMidiPortPair") == 0;
    }
};

// The console's messages, whole, to be damaged.
std::vector<Sysex::Bytes> consoleMessages()
{
    std::vector<Sysex::Bytes> messages;
    messages.push_back(Sysex::parameterChange(kDevice, 1, 27, 0, 3, 700));
    messages.push_back(Sysex::parameterChange(kDevice, 2, 5, 1, 0, 40));
    const std::vector<int32_t> run(24, 512);
    messages.push_back(Sysex::parameterRun(kDevice, 1, 27, 0, Sysex::kRunAll, run));
    const std::vector<uint16_t> samples(24, 4000);
    messages.push_back(Sysex::meterData(kDevice, 0, 0, 0, samples));
    const std::array<uint8_t, Sysex::kTimeDataLength> time = {0, 1, 2, 3, 4};
    messages.push_back(Sysex::timeData(kDevice, time));
    std::vector<uint8_t> directory(Sysex::kSceneDirectorySize);
    for (size_t i = 0; i + 1 < directory.size(); i += 2) {
        directory[i + 1] = uint8_t(i / 2);
    }
    messages.push_back(Sysex::libraryBlock(kDevice, Sysex::kLibraryBlockSceneDirectory, directory));
    const std::vector<uint8_t> title(Sysex::kTitleLength, 'A');
    messages.push_back(Sysex::libraryOperation(kDevice, Sysex::kFunctionTitle, 0x40, 3, title));
    messages.push_back(Sysex::libraryOperation(kDevice, Sysex::kFunctionRecall, 0x00, 3, std::vector<uint8_t>{0, 0}));
    messages.push_back(Sysex::libraryOperation(kDevice, Sysex::kFunctionStore, 0x20, 3, std::vector<uint8_t>{0, 0}));
    const std::vector<uint8_t> block(64, 0x11);
    messages.push_back(Sysex::bulkDump(kDevice, 'S', 1, 0, 0, block));
    messages.push_back(Sysex::heartbeat(kDevice));
    return messages;
}

// One damaged message: a console message with some bytes behind its header changed, cut or added, or
// random bytes behind the header. Always F0 ... F7 with 7-bit bytes between, so that it passes the
// port's framing and reaches the reader.
Sysex::Bytes damagedMessage(std::mt19937& random, const std::vector<Sysex::Bytes>& messages)
{
    auto byte = [&random] { return uint8_t(random() & 0x7F); };
    Sysex::Bytes message;
    if (random() % 4 == 0) {
        message = {0xF0, 0x43, Sysex::statusByte(Sysex::kClassData, kDevice), 0x3E};
        const int length = 1 + int(random() % 60);
        for (int i = 0; i < length; ++i) {
            message.push_back(byte());
        }
        message.push_back(Sysex::kEnd);
        return message;
    }
    message = messages[random() % messages.size()];
    message.pop_back(); // F7
    const int changes = 1 + int(random() % 3);
    for (int i = 0; i < changes && message.size() > 4; ++i) {
        message[4 + random() % (message.size() - 4)] = byte();
    }
    switch (random() % 4) {
    case 0:
        if (message.size() > 5) {
            message.resize(5 + random() % (message.size() - 5));
        }
        break;
    case 1:
        for (int i = int(random() % 16); i > 0; --i) {
            message.push_back(byte());
        }
        break;
    default: break;
    }
    message.push_back(Sysex::kEnd);
    return message;
}

// The editor's reader, on a memory API of its own, that tells a damaged message it would take from one
// it refuses. Meter and time data and dump blocks have no receiver here, and reach one in the editor.
class MessageClassifier : public TMemAPI {
public:
    MessageClassifier()
        : TMemAPI(nullptr)
    {
    }
    ~MessageClassifier() override { shutDown(); }

    bool refuses(const Sysex::Bytes& message)
    {
        switch (receiveMessage(int(message.size()), message.data())) {
        case kReceiveMalformed:
        case kReceiveOtherDevice:
        case kReceiveBadChecksum:
        case kReceiveBadAddress:
        case kReceiveUnknown: return true;
        default: return false;
        }
    }
};

// Damaged messages that the editor refuses, with the number of those drawn again because the reader
// took them.
std::vector<Sysex::Bytes> refusedMessages(int count, int* redrawn)
{
    const std::vector<Sysex::Bytes> messages = consoleMessages();
    MessageClassifier classifier;
    std::mt19937 random(20261215);
    std::vector<Sysex::Bytes> refused;
    *redrawn = 0;
    while (int(refused.size()) < count) {
        Sysex::Bytes message = damagedMessage(random, messages);
        if (classifier.refuses(message)) {
            refused.push_back(std::move(message));
        } else {
            ++*redrawn;
        }
    }
    return refused;
}

// The longest gap between two ticks of a 1 ms timer on the user-interface thread while the event
// loop runs until done() holds: by the clock, and the most processor time the thread used between two
// ticks (on a loaded machine the clock also counts the time the thread waited for a core).
struct Gap {
    qint64 wall = 0;
    qint64 cpu = 0;
};

Gap longestGapUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 lastCpu = TimedApplication::threadCpuTime();
    Gap longest;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 nowCpu = TimedApplication::threadCpuTime();
        longest.wall = std::max(longest.wall, now - last);
        longest.cpu = std::max(longest.cpu, nowCpu - lastCpu);
        last = now;
        lastCpu = nowCpu;
    });
    ticker.start(1);
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return longest;
}

bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void BM_DamagedMessageFloodAtWireRate(benchmark::State& state)
{
    auto* app = static_cast<TimedApplication*>(QCoreApplication::instance());
    QTemporaryDir registryDir;
    qputenv(kRegistryFileVariable, registryDir.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
    TPluginModule module;
    if (!module.load(QStringLiteral(CALVAN_EDITOR_MODULE_PATH))) {
        state.SkipWithError("the editor module did not load");
        return;
    }
    {
        THostObject host;
        TEmulatorPorts ports(host);
        TEditorHost editor(module, host);
        QMainWindow window;
        window.resize(1280, 1024);
        window.show();
        if (FAILED(editor.createEditor()) || FAILED(editor.connect()) || FAILED(editor.showPage(&window))
            || !waitFor([&] { return editor.consoleOnline(); }, 10000)) {
            state.SkipWithError("the editor did not come online");
            return;
        }
        for (const char* path : kWindows) {
            QString error;
            if (!triggerMenuPath(*window.menuBar(), QString::fromLatin1(path), &error)) {
                state.SkipWithError(qPrintable(error));
                return;
            }
        }
        int redrawn = 0;
        const std::vector<Sysex::Bytes> messages = refusedMessages(int(state.range(0)), &redrawn);
        for (auto _ : state) {
            // The windows settle and show their first readings, then a quiet second is measured.
            waitFor([] { return false; }, 2000);
            app->measuring = true;
            app->reset();
            QElapsedTimer quietClock;
            quietClock.start();
            const Gap quiet = longestGapUntil([&] { return quietClock.elapsed() >= 1000; });
            const qint64 quietEvent = app->longestEvent;
            const QByteArray quietEventReceiver = app->longestEventReceiver;
            const qint64 quietEditorCpu = app->longestEditorEventCpu;

            app->reset();
            std::atomic<bool> done{false};
            std::atomic<qint64> wireBytes{0};
            QElapsedTimer floodClock;
            floodClock.start();
            std::thread console([&] {
                auto due = std::chrono::steady_clock::now();
                for (const Sysex::Bytes& message : messages) {
                    due += std::chrono::microseconds(message.size() * 1000000 / kWireBytesPerSecond);
                    std::this_thread::sleep_until(due);
                    host.deliver(TEmulatorPorts::kInputPortId,
                                 QByteArray(reinterpret_cast<const char*>(message.data()), qsizetype(message.size())));
                    wireBytes += qint64(message.size());
                }
                done = true;
            });
            const Gap flood = longestGapUntil([&] { return done.load(); });
            console.join();
            // What the flood left queued is part of it.
            QElapsedTimer afterClock;
            afterClock.start();
            const Gap after = longestGapUntil([&] { return afterClock.elapsed() >= 500; });
            app->measuring = false;
            state.SetIterationTime(double(floodClock.nsecsElapsed()) / 1e9);
            state.counters["quiet_stall_ms"] = double(quiet.wall) / 1e6;
            state.counters["longest_stall_ms"] = double(std::max(flood.wall, after.wall)) / 1e6;
            state.counters["quiet_stall_cpu_ms"] = double(quiet.cpu) / 1e6;
            state.counters["longest_stall_cpu_ms"] = double(std::max(flood.cpu, after.cpu)) / 1e6;
            state.counters["quiet_event_ms"] = double(quietEvent) / 1e6;
            state.counters["longest_event_ms"] = double(app->longestEvent) / 1e6;
            state.counters["quiet_editor_event_cpu_ms"] = double(quietEditorCpu) / 1e6;
            state.counters["editor_event_cpu_ms"] = double(app->longestEditorEventCpu) / 1e6;
            state.counters["messages"] = double(messages.size());
            state.counters["redrawn_accepted"] = redrawn;
            state.counters["wire_bytes"] = double(wireBytes.load());
            state.SetLabel(QStringLiteral("longest event: type %1 to %2 (quiet: to %3); the editor's: to %4")
                               .arg(app->longestEventType)
                               .arg(QString::fromLatin1(app->longestEventReceiver))
                               .arg(QString::fromLatin1(quietEventReceiver))
                               .arg(QString::fromLatin1(app->longestEditorEventReceiver))
                               .toStdString());
        }
        editor.close();
    }
    qunsetenv(kRegistryFileVariable);
}
BENCHMARK(BM_DamagedMessageFloodAtWireRate)->Arg(1500)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("calvan.*.debug=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
