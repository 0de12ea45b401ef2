// The stand-in host: loads the editor's plug-in module, registers it, creates the editor through its
// class factory, offers the built-in console emulator as the default MIDI port pair, connects the
// editor, activates its property page in the main window and shows whether the console is online.
#include "editor_host.h"
#include "emulator_ports.h"
#include "host_document.h"
#include "host_object.h"
#include "host_window.h"
#include "menu_path.h"
#include "page_frame.h"
#include "plugin_module.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMenuBar>
#include <QPixmap>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

namespace {

constexpr int kScreenshotTimeout = 10000;

void fail(const QString& message)
{
    std::fprintf(stderr, "ostrel_host: %s\n", qPrintable(message));
}

QString defaultModulePath()
{
    const QString fromEnvironment = qEnvironmentVariable("CALVAN_EDITOR_MODULE");
    return fromEnvironment.isEmpty() ? QStringLiteral(CALVAN_EDITOR_MODULE_PATH) : fromEnvironment;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ostrel"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in host for the Calvan editor plug-in."));
    parser.addHelpOption();
    const QCommandLineOption pluginOption(QStringLiteral("plugin"), QStringLiteral("The plug-in module to load."),
                                          QStringLiteral("file"), defaultModulePath());
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"),
        QStringLiteral("Save a PNG of the window once the console is online (or after 10 s) and exit."),
        QStringLiteral("file.png"));
    const QCommandLineOption documentOption(
        QStringLiteral("document"),
        QStringLiteral("The host document: the editor's state is loaded from it at start and saved at exit."),
        QStringLiteral("file"));
    const QCommandLineOption menuOption(
        QStringLiteral("menu"),
        QStringLiteral("Choose a menu item (\"Menu/Item\", repeatable, in order) once the console is online."),
        QStringLiteral("path"));
    const QCommandLineOption frameOption(
        QStringLiteral("frame"),
        QStringLiteral("Show the editor in a frame inside the main window, which the editor wraps, instead of in the "
                       "main window itself."));
    parser.addOptions({pluginOption, screenshotOption, documentOption, menuOption, frameOption});
    parser.process(app);

    TPluginModule module;
    if (!module.load(parser.value(pluginOption))) {
        fail(module.errorString());
        return 1;
    }
    if (FAILED(module.registerServer())) {
        fail(QStringLiteral("registering %1 failed").arg(module.path()));
        return 1;
    }

    THostObject host;
    TEmulatorPorts emulator(host);
    TEditorHost editor(module, host);
    if (FAILED(editor.createEditor()) || FAILED(editor.connect())) {
        fail(QStringLiteral("the editor could not be created and connected"));
        return 1;
    }

    // A document that cannot be read whole is never written back: the host stops before it shows
    // anything, so that no state of the editor can be saved over it.
    std::optional<THostDocument> document;
    if (const QString documentPath = parser.value(documentOption); !documentPath.isEmpty()) {
        document.emplace(documentPath);
        if (!document->load(editor)) {
            fail(document->errorString());
            return 1;
        }
    }

    THostWindow window([&editor] { return editor.consoleOnline(); });
    window.resize(1024, 768);
    QWidget* pageWindow = &window;
    if (parser.isSet(frameOption)) {
        pageWindow = new THostPageFrame([&editor](const QRect& area) { editor.movePage(area); });
        window.setCentralWidget(pageWindow);
    }
    window.show();
    if (FAILED(editor.showPage(pageWindow))) {
        fail(QStringLiteral("the editor's page could not be shown"));
        return 1;
    }

    int exitCode = 0;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        if (document && !document->save(editor)) {
            fail(document->errorString());
            exitCode = 1;
        }
        editor.close();
    });

    // Everything the screenshot's slots use lives until app.exec() returns.
    const QString screenshotPath = parser.value(screenshotOption);
    bool screenshotTaken = false;
    const auto saveScreenshot = [&] {
        QSaveFile file(screenshotPath);
        if (!file.open(QIODevice::WriteOnly) || !window.grab().save(&file, "PNG") || !file.commit()) {
            fail(QStringLiteral("the screenshot %1 could not be written: %2").arg(screenshotPath, file.errorString()));
            exitCode = 1;
        }
        app.quit();
    };
    // Work the editor left for later as zero-time timers (a docked window's layout, windows raised
    // after a restore) runs before a zero-time timer started after it: a few rounds of them let a slow
    // start finish before the picture is taken.
    std::function<void(int)> afterPendingWork = [&](int rounds) {
        if (rounds == 0) {
            saveScreenshot();
            return;
        }
        QTimer::singleShot(0, &window, [&afterPendingWork, rounds] { afterPendingWork(rounds - 1); });
    };
    const auto takeScreenshot = [&] {
        if (std::exchange(screenshotTaken, true))
            return;
        // Once more through the event loop, so that the status bar shows the last state.
        QTimer::singleShot(THostWindow::kStatusInterval * 2, &window, [&afterPendingWork] { afterPendingWork(3); });
    };
    const QStringList menuPaths = parser.values(menuOption);
    bool menusChosen = false;
    const auto chooseMenus = [&] {
        if (std::exchange(menusChosen, true))
            return;
        // In a frame the editor's menus are in the menu bar of the main window it made there.
        QMenuBar* menuBar = pageWindow == &window ? window.menuBar() : pageWindow->findChild<QMenuBar*>();
        for (const QString& path : menuPaths) {
            QString error = QStringLiteral("the editor's menu bar is missing");
            if (menuBar == nullptr || !triggerMenuPath(*menuBar, path, &error)) {
                fail(error);
                exitCode = 1;
            }
        }
    };
    QObject::connect(&window, &THostWindow::consoleOnlineChanged, &window, [&](bool online) {
        if (!online)
            return;
        chooseMenus();
        if (!screenshotPath.isEmpty())
            takeScreenshot();
    });
    if (!screenshotPath.isEmpty()) {
        QTimer::singleShot(kScreenshotTimeout, &window, takeScreenshot);
    }

    const int result = app.exec();
    return result != 0 ? result : exitCode;
}
