// The editor as a user meets it: the real plug-in module loaded by a stand-in host, its page in a
// host main window shown offscreen, the console emulator on a thread of its own behind the host's
// default port pair. Each benchmark drives the window with the real event (a click on a layer key,
// a whole-mix recall sent by the console, a menu item) and stops when the main window's backing store
// is flushed (the end of a repaint round) with the new values on screen. The time column is the mean;
// the counters give the median and the 90th percentile, the paints and flushes per event.
//
// - BM_LayerSwitchOnScreen: a click on the master section's "1-24" or "25-48" key until all 24 faders
//   of the layer window show the other layer's channels; "paints" and "flushes" count the pause
//   between clicks too, "switch paints" and "switch flushes" the switch alone.
// - BM_LayerRepaint: one full repaint of the layer window. With CALVAN_LAYER_PICTURE set to a file
//   name prefix, it saves what the window shows after the last repaint ("<prefix>-screen.png", the
//   flushed backing store) and the window's own rendering ("<prefix>-grab.png"), to compare builds;
//   the console then sends no meter levels, so that the pictures of two runs show the same.
// - BM_WholeMixRecallOnScreen: the console recalls a whole mix (every parameter of the inputs' level,
//   on, pan, dynamics, EQ, delay and sends) with the layer, the selected channel and the meter window
//   open, until every visible control whose value the recall changes shows it; the "faders"
//   counters are when the 24 faders of the layer showed theirs.
// - BM_FaderDragWithBlockingPort: a fader drag with a port whose send blocks for the wire time, each
//   pointer move's handling on the user-interface thread.
// - BM_FirstOpen/<window>: the first open of a window in the process, from the menu item until the
//   window is painted. Pictures and forms are cached for the process, so only a run of one such
//   benchmark alone (--benchmark_filter) measures a first open; repeat the run for a distribution.
#include "editor_host.h"
#include "emulator_ports.h"
#include "host_object.h"
#include "menu_path.h"
#include "plugin_module.h"
#include "whole_mix.h"

#include "emulator/console_emulator.h"
#include "emulator/midi_endpoint.h"
#include "platform/registry.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStrips = 24;
constexpr int kTimeout = 10000;
constexpr int kClickInterval = 250;

double secondsSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// The application, watching every repaint round of a top-level window: a round ends when the window's
// update request has been handled, which paints the dirty region and flushes the backing store.
class ScreenApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool flush = type == QEvent::UpdateRequest && receiver->isWidgetType()
            && static_cast<QWidget*>(receiver)->isWindow();
        if (type == QEvent::Paint) {
            ++paints;
            for (auto* widget = static_cast<QWidget*>(receiver); widget != nullptr; widget = widget->parentWidget()) {
                if (auto* frame = qobject_cast<QMdiSubWindow*>(widget)) {
                    paintedFrames.insert(frame);
                    break;
                }
            }
        }
        const bool result = QApplication::notify(receiver, event);
        if (flush) {
            ++flushes;
            if (onFlush)
                onFlush();
        }
        return result;
    }

    std::function<void()> onFlush;
    // The workspace frames in which something was painted.
    QSet<QMdiSubWindow*> paintedFrames;
    long long paints = 0;
    long long flushes = 0;
};

ScreenApplication* screen()
{
    return static_cast<ScreenApplication*>(QCoreApplication::instance());
}

// A point in time: the wall clock and the processor time of this (the user-interface) thread.
struct Mark {
    Clock::time_point wall;
    double cpu;

    static Mark now()
    {
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        return {Clock::now(), double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9};
    }
};

// What an event took, in seconds: on the wall clock, and of the user-interface thread's processor
// time (what the load of a shared machine changes least).
struct Elapsed {
    double wall = -1;
    double cpu = -1;

    bool ok() const { return wall >= 0; }
    static Elapsed between(const Mark& start, const Mark& end)
    {
        return {secondsSince(start.wall, end.wall), end.cpu - start.cpu};
    }
};

// Runs the event loop until a flush after which done() holds; answers the time from start to that
// flush, not ok() after the time-out.
Elapsed untilFlushedWith(const std::function<bool()>& done, const Mark& start, int timeout = kTimeout)
{
    QEventLoop loop;
    Elapsed elapsed;
    screen()->onFlush = [&] {
        const Mark flushed = Mark::now();
        if (!elapsed.ok() && done()) {
            elapsed = Elapsed::between(start, flushed);
            loop.quit();
        }
    };
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
    screen()->onFlush = nullptr;
    return elapsed;
}

void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& condition, int timeout = kTimeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout)
            return false;
        runFor(5);
    }
    return true;
}

// The module, loaded once for the process: the one built beside this program, or the one named by
// CALVAN_EDITOR_MODULE (to compare builds).
TPluginModule& module()
{
    static TPluginModule* loaded = [] {
        auto* m = new TPluginModule;
        const QString path = qEnvironmentVariable("CALVAN_EDITOR_MODULE", QStringLiteral(CALVAN_EDITOR_MODULE_PATH));
        if (!m->load(path))
            std::fprintf(stderr, "%s\n", qPrintable(m->errorString()));
        return m;
    }();
    return *loaded;
}

// The host with the editor connected, its page active in a shown main window and the console online.
// The emulator and its end of the cable live on a thread of their own.
class Session {
public:
    Session()
    {
        qputenv(kRegistryFileVariable, m_registryDir.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
        m_consoleThread.setObjectName(QStringLiteral("Console"));
        m_consoleThread.start();
        m_consoleContext.moveToThread(&m_consoleThread);
        onConsole([this] { m_ports = std::make_unique<TEmulatorPorts>(m_host); });
        m_editor = std::make_unique<TEditorHost>(module(), m_host);
        m_ok = SUCCEEDED(m_editor->createEditor()) && SUCCEEDED(m_editor->connect());
        m_window.resize(1920, 1080);
        m_window.show();
        m_ok = m_ok && SUCCEEDED(m_editor->showPage(&m_window))
            && waitFor([this] { return m_editor->consoleOnline(); });
    }

    ~Session()
    {
        m_editor->close();
        m_editor.reset();
        onConsole([this] { m_ports.reset(); });
        m_consoleThread.quit();
        m_consoleThread.wait();
        qunsetenv(kRegistryFileVariable);
    }

    bool ok() const { return m_ok; }
    QMainWindow& window() { return m_window; }

    // Runs a job on the console's thread and waits for it.
    void onConsole(const std::function<void()>& job)
    {
        QMetaObject::invokeMethod(&m_consoleContext, job, Qt::BlockingQueuedConnection);
    }
    // Starts a job on the console's thread.
    void postToConsole(const std::function<void()>& job) { QMetaObject::invokeMethod(&m_consoleContext, job); }
    TConsoleEmulator& console() { return m_ports->console(); }
    TEmulatorPorts& ports() { return *m_ports; }

    bool chooseMenu(const QString& path)
    {
        QString error;
        if (!triggerMenuPath(*m_window.menuBar(), path, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        return true;
    }

    QMdiArea* workspace() const { return m_window.findChild<QMdiArea*>(); }
    QList<QWidget*> editorWindows() const
    {
        QList<QWidget*> windows;
        if (QMdiArea* area = workspace()) {
            for (QMdiSubWindow* frame : area->subWindowList()) {
                if (frame->widget() != nullptr)
                    windows.append(frame->widget());
            }
        }
        return windows;
    }

    // The faders of the strips of the first layer window, in strip order.
    QList<QPointer<QWidget>> layerFaders() const
    {
        QList<QPointer<QWidget>> faders;
        for (QWidget* window : editorWindows()) {
            if (qstrcmp(window->metaObject()->className(), "MainMixerLayerWindow") != 0)
                continue;
            for (int strip = 0; strip < kStrips; ++strip) {
                auto* stripWidget = window->findChild<QWidget*>(QStringLiteral("ChannelStrip%1").arg(strip));
                faders.append(stripWidget != nullptr ? stripWidget->findChild<QWidget*>(QStringLiteral("fader"))
                                                     : nullptr);
            }
            break;
        }
        return faders;
    }

    // The whole mix recalled at the console until the editor's windows have settled on it.
    void recallAndSettle(int mix)
    {
        onConsole([this, mix] { WholeMix::recallAtConsole(console(), mix); });
        runFor(600);
    }

private:
    QTemporaryDir m_registryDir;
    THostObject m_host;
    QThread m_consoleThread;
    QObject m_consoleContext;
    std::unique_ptr<TEmulatorPorts> m_ports;
    std::unique_ptr<TEditorHost> m_editor;
    QMainWindow m_window;
    bool m_ok = false;
};

std::vector<int> valuesOf(const QList<QPointer<QWidget>>& widgets)
{
    std::vector<int> values;
    for (const QPointer<QWidget>& widget : widgets)
        values.push_back(widget.isNull() ? -1 : widget->property("value").toInt());
    return values;
}

bool showing(const QList<QPointer<QWidget>>& widgets, const std::vector<int>& values)
{
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        if (widgets[i].isNull() || widgets[i]->property("value").toInt() != values[size_t(i)])
            return false;
    }
    return true;
}

// Every visible bound control with a value under the main window.
QList<QPointer<QWidget>> visibleControls(QWidget& root)
{
    QList<QPointer<QWidget>> controls;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->metaObject()->indexOfProperty("namedAddress") >= 0
            && widget->metaObject()->indexOfProperty("value") >= 0)
            controls.append(widget);
    }
    return controls;
}

// The samples' median and 90th percentile on the wall clock, and the median of the user-interface
// thread's processor time (in milliseconds), as counters: the time column is the wall clock's mean.
class Samples {
public:
    void add(const Elapsed& elapsed)
    {
        m_wall.push_back(elapsed.wall * 1e3);
        m_cpu.push_back(elapsed.cpu * 1e3);
    }
    void report(benchmark::State& state, const std::string& prefix = {})
    {
        if (m_wall.empty())
            return;
        state.counters[prefix + "median ms"] = percentile(m_wall, 0.5);
        state.counters[prefix + "p90 ms"] = percentile(m_wall, 0.9);
        state.counters[prefix + "ui cpu median ms"] = percentile(m_cpu, 0.5);
    }

private:
    static double percentile(std::vector<double> samples, double fraction)
    {
        std::sort(samples.begin(), samples.end());
        return samples[std::min(samples.size() - 1, size_t(fraction * double(samples.size())))];
    }

    std::vector<double> m_wall;
    std::vector<double> m_cpu;
};

void countRounds(benchmark::State& state, long long paints, long long flushes)
{
    const double iterations = double(state.iterations());
    state.counters["paints"] = double(screen()->paints - paints) / iterations;
    state.counters["flushes"] = double(screen()->flushes - flushes) / iterations;
}

void BM_LayerSwitchOnScreen(benchmark::State& state)
{
    Session session;
    if (!session.ok() || !session.chooseMenu(QStringLiteral("Windows/Master"))
        || !session.chooseMenu(QStringLiteral("Windows/Layer/Main View"))) {
        state.SkipWithError("the editor did not open");
        return;
    }
    session.recallAndSettle(0);
    auto* dock = session.window().findChild<QDockWidget*>(QStringLiteral("Stereo Dock Window"));
    QWidget* keys[2] = {dock != nullptr ? dock->findChild<QWidget*>(QStringLiteral("layer1")) : nullptr,
                        dock != nullptr ? dock->findChild<QWidget*>(QStringLiteral("layer2")) : nullptr};
    const QList<QPointer<QWidget>> faders = session.layerFaders();
    if (keys[0] == nullptr || keys[1] == nullptr || faders.size() != kStrips) {
        state.SkipWithError("no layer keys or layer window");
        return;
    }
    // What each layer shows, settled.
    std::vector<int> shown[2];
    for (int layer : {1, 0}) {
        QTest::mouseClick(keys[layer], Qt::LeftButton);
        runFor(500);
        shown[layer] = valuesOf(faders);
    }
    if (shown[0] == shown[1]) {
        state.SkipWithError("the layers show the same faders");
        return;
    }
    const long long paints = screen()->paints;
    const long long flushes = screen()->flushes;
    long long switchPaints = 0;
    long long switchFlushes = 0;
    int layer = 1;
    Samples samples;
    for (auto _ : state) {
        const long long paintsBefore = screen()->paints;
        const long long flushesBefore = screen()->flushes;
        const Mark start = Mark::now();
        QTest::mouseClick(keys[layer], Qt::LeftButton);
        const Elapsed elapsed = untilFlushedWith([&] { return showing(faders, shown[layer]); }, start);
        if (!elapsed.ok()) {
            state.SkipWithError("the layer did not change on screen");
            return;
        }
        switchPaints += screen()->paints - paintsBefore;
        switchFlushes += screen()->flushes - flushesBefore;
        state.SetIterationTime(elapsed.wall);
        samples.add(elapsed);
        layer = 1 - layer;
        state.PauseTiming();
        runFor(kClickInterval); // a key takes a new click only after its click delay
        state.ResumeTiming();
    }
    countRounds(state, paints, flushes);
    // Those of the switch alone, from the click until the faders were on screen.
    state.counters["switch paints"] = double(switchPaints) / double(state.iterations());
    state.counters["switch flushes"] = double(switchFlushes) / double(state.iterations());
    samples.report(state);
}
BENCHMARK(BM_LayerSwitchOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The pictures BM_LayerRepaint saves when asked to (see above).
void savePictures(QMainWindow& window, QWidget& layerWindow)
{
    const QString prefix = qEnvironmentVariable("CALVAN_LAYER_PICTURE");
    if (prefix.isEmpty())
        return;
    const QRect shown(layerWindow.mapTo(&window, QPoint(0, 0)), layerWindow.size());
    const QImage screenImage = window.screen()->grabWindow(window.winId()).toImage().copy(shown);
    if (!screenImage.save(prefix + QStringLiteral("-screen.png"))
        || !layerWindow.grab().toImage().save(prefix + QStringLiteral("-grab.png")))
        std::fprintf(stderr, "the layer window's pictures were not saved at %s\n", qPrintable(prefix));
}

void BM_LayerRepaint(benchmark::State& state)
{
    Session session;
    if (!session.ok() || !session.chooseMenu(QStringLiteral("Windows/Layer/Main View"))) {
        state.SkipWithError("the editor did not open");
        return;
    }
    // Pictures to compare show no meter levels: the console sends none.
    if (!qEnvironmentVariableIsEmpty("CALVAN_LAYER_PICTURE"))
        session.onConsole([&session] { session.console().setMeterInterval(0); });
    session.recallAndSettle(0);
    QWidget* layerWindow = nullptr;
    for (QWidget* window : session.editorWindows()) {
        if (qstrcmp(window->metaObject()->className(), "MainMixerLayerWindow") == 0)
            layerWindow = window;
    }
    if (layerWindow == nullptr) {
        state.SkipWithError("no layer window");
        return;
    }
    // Every widget of the window marked dirty: an update of a widget repaints the children it lies
    // under only where they let it show through.
    const QList<QWidget*> widgets = layerWindow->findChildren<QWidget*>();
    const long long paints = screen()->paints;
    const long long flushes = screen()->flushes;
    Samples samples;
    for (auto _ : state) {
        for (QWidget* widget : widgets)
            widget->update();
        const Elapsed elapsed = untilFlushedWith([] { return true; }, Mark::now());
        if (!elapsed.ok()) {
            state.SkipWithError("the window was not repainted");
            return;
        }
        state.SetIterationTime(elapsed.wall);
        samples.add(elapsed);
    }
    countRounds(state, paints, flushes);
    samples.report(state);
    savePictures(session.window(), *layerWindow);
}
BENCHMARK(BM_LayerRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WholeMixRecallOnScreen(benchmark::State& state)
{
    Session session;
    for (const char* path : {"Windows/Master", "Windows/Layer/Main View", "Windows/Selected Channel/Main View",
                             "Windows/Meter"}) {
        if (!session.ok() || !session.chooseMenu(QString::fromLatin1(path))) {
            state.SkipWithError("the editor did not open");
            return;
        }
    }
    // What every visible control shows after each mix; the controls a recall changes are those that
    // differ between the mixes and show the same after the same mix twice.
    const QList<QPointer<QWidget>> controls = visibleControls(session.window());
    std::vector<int> settled[3];
    for (int round : {0, 1, 2}) {
        session.recallAndSettle(round == 1 ? 0 : 1);
        settled[round] = valuesOf(controls);
    }
    QList<QPointer<QWidget>> changed;
    std::vector<int> shown[2];
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const size_t at = size_t(i);
        if (settled[0][at] == settled[2][at] && settled[0][at] != settled[1][at]) {
            changed.append(controls[i]);
            shown[0].push_back(settled[1][at]);
            shown[1].push_back(settled[0][at]);
        }
    }
    const QList<QPointer<QWidget>> faders = session.layerFaders();
    std::vector<int> faderValues[2];
    for (int mix : {0, 1}) {
        session.recallAndSettle(mix);
        faderValues[mix] = valuesOf(faders);
    }
    if (changed.isEmpty() || faderValues[0] == faderValues[1]) {
        state.SkipWithError("the recall changes nothing on screen");
        return;
    }
    const long long paints = screen()->paints;
    const long long flushes = screen()->flushes;
    Samples samples;
    Samples fadersSamples;
    int mix = 0;
    for (auto _ : state) {
        Elapsed fadersShown;
        const Mark start = Mark::now();
        session.postToConsole([&session, mix] { WholeMix::recallAtConsole(session.console(), mix); });
        const Elapsed elapsed = untilFlushedWith(
            [&] {
                if (!fadersShown.ok() && showing(faders, faderValues[mix]))
                    fadersShown = Elapsed::between(start, Mark::now());
                return showing(changed, shown[mix]);
            },
            start);
        if (!elapsed.ok()) {
            state.SkipWithError("the recall did not reach the screen");
            return;
        }
        state.SetIterationTime(elapsed.wall);
        samples.add(elapsed);
        fadersSamples.add(fadersShown);
        mix = 1 - mix;
        state.PauseTiming();
        runFor(50); // the console's next recall comes later than the screen's last repaint
        state.ResumeTiming();
    }
    countRounds(state, paints, flushes);
    state.counters["controls"] = double(changed.size());
    samples.report(state);
    fadersSamples.report(state, "faders ");
}
BENCHMARK(BM_WholeMixRecallOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A drag of the first strip's fader over 300 pointer moves, 8 ms apart, with a port whose send holds
// its caller for the wire time: each move's handling on the user-interface thread (the event's
// delivery to the fader until it returns). The time column is the mean; median, p99 and max per move.
void BM_FaderDragWithBlockingPort(benchmark::State& state)
{
    constexpr int kMoves = 300;
    constexpr int kMoveInterval = 8;
    Session session;
    if (!session.ok() || !session.chooseMenu(QStringLiteral("Windows/Layer/Main View"))) {
        state.SkipWithError("the editor did not open");
        return;
    }
    session.recallAndSettle(0);
    const QList<QPointer<QWidget>> faders = session.layerFaders();
    if (faders.isEmpty() || faders[0].isNull()) {
        state.SkipWithError("no layer window");
        return;
    }
    session.ports().setWireRate(TMidiEndpoint::kMidiBitsPerSecond);
    QWidget* fader = faders[0];
    const int top = fader->height() / 8;
    const int bottom = fader->height() - top;
    const int x = fader->width() / 2;
    std::vector<double> moves;
    const qint64 sentBefore = session.ports().messagesToConsole();
    for (auto _ : state) {
        const auto send = [fader](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, fader->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::MiddleButton,
                              buttons, Qt::NoModifier);
            QApplication::sendEvent(fader, &event);
        };
        send(QEvent::MouseButtonPress, QPoint(x, bottom), Qt::MiddleButton);
        double total = 0;
        for (int move = 1; move <= kMoves; ++move) {
            const int phase = move % 100;
            const int y = bottom - (bottom - top) * (phase <= 50 ? phase : 100 - phase) / 50;
            const Mark start = Mark::now();
            send(QEvent::MouseMove, QPoint(x, y), Qt::MiddleButton);
            const double handled = Elapsed::between(start, Mark::now()).wall;
            moves.push_back(handled * 1e3);
            total += handled;
            runFor(kMoveInterval);
        }
        send(QEvent::MouseButtonRelease, QPoint(x, bottom), Qt::NoButton);
        state.SetIterationTime(total / kMoves);
    }
    session.ports().setWireRate(0);
    std::sort(moves.begin(), moves.end());
    const auto at = [&moves](double fraction) { return moves[std::min(moves.size() - 1, size_t(fraction * double(moves.size())))]; };
    state.counters["median ms"] = at(0.5);
    state.counters["p99 ms"] = at(0.99);
    state.counters["max ms"] = moves.back();
    state.counters["sent per drag"] = double(session.ports().messagesToConsole() - sentBefore) / double(state.iterations());
}
BENCHMARK(BM_FaderDragWithBlockingPort)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The first open of a window by its menu item, until the new window has been painted and flushed.
void firstOpen(benchmark::State& state, const char* menuPath, const std::vector<const char*>& before)
{
    Session session;
    if (!session.ok()) {
        state.SkipWithError("the editor did not open");
        return;
    }
    for (const char* path : before) {
        if (!session.chooseMenu(QString::fromLatin1(path))) {
            state.SkipWithError("the editor did not open its first windows");
            return;
        }
    }
    runFor(300);
    for (auto _ : state) {
        const QList<QMdiSubWindow*> open = session.workspace()->subWindowList();
        screen()->paintedFrames.clear();
        const Mark start = Mark::now();
        if (!session.chooseMenu(QString::fromLatin1(menuPath))) {
            state.SkipWithError("no such menu item");
            return;
        }
        const Elapsed elapsed = untilFlushedWith(
            [&] {
                for (QMdiSubWindow* frame : session.workspace()->subWindowList()) {
                    if (!open.contains(frame) && screen()->paintedFrames.contains(frame))
                        return true;
                }
                return false;
            },
            start);
        if (!elapsed.ok()) {
            state.SkipWithError("the window was not painted");
            return;
        }
        state.SetIterationTime(elapsed.wall);
        state.counters["ui cpu ms"] = elapsed.cpu * 1e3;
    }
}

void BM_FirstOpen_SelectedChannel(benchmark::State& state)
{
    firstOpen(state, "Windows/Selected Channel/Main View", {"Windows/Master"});
}
BENCHMARK(BM_FirstOpen_SelectedChannel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstOpen_AdditionalLayerView(benchmark::State& state)
{
    firstOpen(state, "Windows/Layer/Additional View", {"Windows/Master", "Windows/Layer/Main View"});
}
BENCHMARK(BM_FirstOpen_AdditionalLayerView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstOpen_PatchEditor(benchmark::State& state)
{
    firstOpen(state, "Windows/Patch Editor", {"Windows/Master"});
}
BENCHMARK(BM_FirstOpen_PatchEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ScreenApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!module().isLoaded())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
