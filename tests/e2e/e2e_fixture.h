#pragma once

// A test host around the real plug-in module: a temporary registry, the host object with the
// emulator's port pair, and the module loaded once for the whole run (a Qt plug-in module stays
// loaded until the application ends).
#include "editor_host.h"
#include "emulator_ports.h"
#include "host_object.h"
#include "plugin_module.h"

#include "emulator/console_emulator.h"
#include "link/memapi/mem_api_basic.h"
#include "memory/elements/element.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace E2E {

inline constexpr CLSID kEditorClass{0x1D5EB89C, 0x9707, 0x4CC5, {0xB6, 0xBC, 0xA6, 0x2D, 0x3C, 0x30, 0xEC, 0x2F}};
inline constexpr CLSID kPageClass{0x69850143, 0xCA6C, 0x473A, {0x95, 0xD0, 0xC2, 0xF5, 0xB6, 0xC0, 0xAF, 0x1A}};

inline constexpr int kInputFader = 27;
inline constexpr int kAllMarks = 0xFFF;

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMilliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

inline void settle(int milliseconds = 200)
{
    waitUntil([] { return false; }, milliseconds);
}

// The module, loaded on first use and kept.
inline TPluginModule& module()
{
    static TPluginModule* loaded = [] {
        auto* m = new TPluginModule;
        if (!m->load(QStringLiteral(CALVAN_EDITOR_MODULE_PATH)))
            ADD_FAILURE() << qPrintable(m->errorString());
        return m;
    }();
    return *loaded;
}

class EditorTest : public ::testing::Test {
protected:
    EditorTest()
    {
        qputenv(kRegistryFileVariable, registryDir.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
        ports->console().setHeartbeatInterval(50);
    }

    ~EditorTest() override
    {
        editor.close();
        ports.reset();
        // Marshalled records hold the editor object for a while after their caller returned; once
        // they are gone no object of the module may be alive.
        EXPECT_TRUE(waitUntil([] { return module().canUnloadNow() == S_OK; }, 5000))
            << "an editor object or page outlived its test";
        qunsetenv(kRegistryFileVariable);
    }

    // The editor's memory API, seen through the module's inspection export.
    TMemAPIBasic* memAPI() const
    {
        auto function = module().memoryApiFunction();
        return function && editor.editor() ? static_cast<TMemAPIBasic*>(function(editor.editor())) : nullptr;
    }

    int consoleValue(int element, int parameter, int channel)
    {
        return ports->console().memory().element(element)->value(channel, parameter);
    }

    QTemporaryDir registryDir;
    THostObject host;
    std::unique_ptr<TEmulatorPorts> ports = std::make_unique<TEmulatorPorts>(host);
    TEditorHost editor{module(), host};
};

} // namespace E2E
