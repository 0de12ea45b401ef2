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

#include "link/support/mem_api_drain.h"

#include <QCoreApplication>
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

using TestWait::waitUntil;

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
        QObject::connect(&ports->console(), &TConsoleEmulator::messageHandled, &ports->console(),
                         [this] { ++handledAtConsole; });
    }

    ~EditorTest() override
    {
        editor.close();
        ports.reset();
        // Marshalled records hold the editor object for a while after their caller returned; once
        // they are gone no object of the module may be alive.
        // Their lifetime is a few seconds: the deadline lies beyond it.
        EXPECT_TRUE(waitUntil([] { return module().canUnloadNow() == S_OK; }, 2 * TestWait::kDeadlineMilliseconds))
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

    // Waits until what was on the cable has arrived: every message sent towards the console handled
    // there, then every message the console had sent by then handed to the plug-ins' filters.
    bool cableDrained()
    {
        const qint64 toConsole = ports->messagesToConsole();
        if (!waitUntil([&] { return handledAtConsole >= toConsole; }))
            return false;
        const qint64 fromConsole = ports->messagesFromConsole();
        return waitUntil([&] { return host.deliveredCount() >= fromConsole; });
    }

    // Lets the editor and the console finish what is under way: the editor's memory API sends what
    // it has to, the cable delivers both ways, and what arrived is notified.
    bool drain()
    {
        TMemAPIBasic* api = memAPI();
        return (api == nullptr || LinkTest::drain(*api)) && cableDrained()
               && (api == nullptr || LinkTest::drain(*api));
    }

    QTemporaryDir registryDir;
    THostObject host;
    std::unique_ptr<TEmulatorPorts> ports = std::make_unique<TEmulatorPorts>(host);
    TEditorHost editor{module(), host};
    qint64 handledAtConsole = 0; // messages the console handled
};

} // namespace E2E
