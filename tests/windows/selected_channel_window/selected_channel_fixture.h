#pragma once

#include "link/memapi/mem_api.h"
#include "link/notifiers/mem_proxy.h"
#include "widgets/controls/hardware_widget.h"
#include "windows/selected_channel/window/named_parameter.h"
#include "windows/selected_channel/window/selected_channel.h"

#include "link_thread_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace SelectedChannelTest {

using LinkTest::ConsoleCable;
using LinkTest::waitUntil;

constexpr int kInput = 5;
constexpr int kBus = 96;
constexpr int kAux = 104;
constexpr int kMatrix = 117;
constexpr int kStereo = 124;
constexpr int kRemote = 130;

class WindowMemAPI : public TMemAPI {
public:
    WindowMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~WindowMemAPI() override { shutDown(); }
};

// What reached the console: every parameter the editor sent, in order.
struct ConsoleWrite {
    int element;
    int parameter;
    int channel;
    int value;
};

// The window set up as the window factory sets it up (bound, then postInitialize), with the console
// emulator at the other end of the cable.
class SelectedChannelFixture : public ::testing::Test {
protected:
    SelectedChannelFixture()
    {
        cable.connect(*api);
        QObject::connect(&cable.console, &TConsoleEmulator::parameterReceived,
                         [this](int element, int parameter, int channel, int value) {
                             writes.push_back({element, parameter, channel, value});
                         });
    }

    // Opens the window; in local mode the tracker keeps the channel given.
    void open(int channel, bool local = false)
    {
        window = std::make_unique<SelectedChannel>();
        window->setDebounceInterval(1000 * 60);
        tracker()->setLocalMode(local);
        api->bindMemoryProxies(window.get(), channel);
        window->postInitialize(*api);
        ASSERT_TRUE(cable.drain(*api));
    }
    // Shows a channel at once: the change is made and its debounce interval cut short.
    void show(int channel)
    {
        window->handleChannelChange(channel);
        if (window->timer()->isActive()) {
            ASSERT_TRUE(LinkTest::expire(window->timer()));
        }
        ASSERT_EQ(window->windowChannel(), channel);
        ASSERT_TRUE(cable.drain(*api));
    }

    CHardwareWidget* tracker() const { return window->formWidget<CHardwareWidget>(QStringLiteral("HARDWARE")); }
    QWidget* widget(const char* name) const { return window->formWidget(QString::fromLatin1(name)); }
    template <class T>
    T* widget(const char* name) const
    {
        return window->formWidget<T>(QString::fromLatin1(name));
    }
    template <class T>
    T* child(const QString& name) const
    {
        return window->findChild<T*>(name);
    }
    NamedParameter parameter(const char* element, const char* name = nullptr) const
    {
        return NamedParameter(*api, element, name);
    }
    // The editor's memory changes as the console would change it, and the window is told.
    void consoleSets(const NamedParameter& target, int channel, int value)
    {
        ASSERT_TRUE(target.isValid());
        cable.console.setParameter(target.element(), target.parameter(), channel, value);
        ASSERT_TRUE(cable.console.reportParameter(target.element(), target.parameter(), channel));
        ASSERT_TRUE(waitUntil([&] { return target.read(*api, channel) == value; }));
        ASSERT_TRUE(cable.drain(*api));
    }
    bool consoleReceived(const NamedParameter& target, int channel, int value) const
    {
        for (const ConsoleWrite& write : writes) {
            if (write.element == target.element() && write.parameter == target.parameter() && write.channel == channel
                && write.value == value)
                return true;
        }
        return false;
    }

    ConsoleCable cable;
    std::unique_ptr<WindowMemAPI> api = std::make_unique<WindowMemAPI>();
    std::unique_ptr<SelectedChannel> window;
    std::vector<ConsoleWrite> writes;
};

} // namespace SelectedChannelTest
