// The stand-in host: loads the editor's plug-in module, registers it, creates the editor through its
// class factory, offers the built-in console emulator as the default MIDI port pair, connects the
// editor, activates its property page in the main window and shows whether the console is online.
#include "editor_host.h"
#include "emulator_ports.h"
#include "host_object.h"
#include "host_window.h"
#include "plugin_module.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>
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
    parser.addOptions({pluginOption, screenshotOption, documentOption});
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

    const QString documentPath = parser.value(documentOption);
    if (!documentPath.isEmpty() && QFileInfo::exists(documentPath)) {
        QFile file(documentPath);
        if (!file.open(QIODevice::ReadOnly) || FAILED(editor.loadDocument(file.readAll())))
            fail(QStringLiteral("the document %1 could not be loaded").arg(documentPath));
    }

    THostWindow window([&editor] { return editor.consoleOnline(); });
    window.resize(1024, 768);
    window.show();
    if (FAILED(editor.showPage(&window))) {
        fail(QStringLiteral("the editor's page could not be shown"));
        return 1;
    }

    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        if (!documentPath.isEmpty()) {
            QByteArray document;
            QSaveFile file(documentPath);
            if (FAILED(editor.saveDocument(&document)) || !file.open(QIODevice::WriteOnly)
                || file.write(document) != document.size() || !file.commit())
                fail(QStringLiteral("the document %1 could not be saved").arg(documentPath));
        }
        editor.close();
    });

    const QString screenshotPath = parser.value(screenshotOption);
    int exitCode = 0;
    if (!screenshotPath.isEmpty()) {
        bool taken = false;
        auto takeScreenshot = [&] {
            if (std::exchange(taken, true))
                return;
            // Once more through the event loop, so that the status bar shows the last state.
            QTimer::singleShot(THostWindow::kStatusInterval * 2, &window, [&] {
                if (!window.grab().save(screenshotPath, "PNG")) {
                    fail(QStringLiteral("the screenshot %1 could not be written").arg(screenshotPath));
                    exitCode = 1;
                }
                app.quit();
            });
        };
        QObject::connect(&window, &THostWindow::consoleOnlineChanged, &window, [&](bool online) {
            if (online)
                takeScreenshot();
        });
        QTimer::singleShot(kScreenshotTimeout, &window, takeScreenshot);
    }

    const int result = app.exec();
    return result != 0 ? result : exitCode;
}
