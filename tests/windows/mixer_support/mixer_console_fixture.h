#pragma once

#include "link/memapi/mem_api.h"
#include "link/notifiers/meter_observer_proxy.h"
#include "link/notifiers/simple_notifier.h"

#include "link_thread_fixture.h"

#include <QString>

#include <functional>
#include <memory>

namespace MixerTest {

class MixerMemAPI : public TMemAPI {
public:
    MixerMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~MixerMemAPI() override { shutDown(); }
};

// A parameter of the memory by its named address.
struct Address {
    int element = -1;
    int parameter = -1;
    int channel = -1;
};

// The memory API with the console emulator at the other end of the cable: what the console
// changes arrives in the mirror, what the editor writes reaches the console.
class MixerConsoleFixture {
public:
    MixerConsoleFixture() { cable.connect(*api); }

    Address resolve(const QString& namedAddress, int index = 0)
    {
        CSimpleNotifier notifier;
        notifier.setNamedAddress(namedAddress);
        bindNotifier(api.get(), &notifier, index);
        return {notifier.elementIndex(), notifier.parameter(), notifier.channel()};
    }

    // A change made on the console's surface, waited for until the mirror holds it.
    bool consoleSets(const QString& namedAddress, int value, int index = 0)
    {
        const Address a = resolve(namedAddress, index);
        cable.console.setParameter(a.element, a.parameter, a.channel, value);
        return LinkTest::waitUntil([&] { return api->getValue(a.element, a.parameter, a.channel) == value; });
    }

    int consoleValue(const QString& namedAddress, int index = 0)
    {
        const Address a = resolve(namedAddress, index);
        return cable.console.memory().element(a.element)->value(a.channel, a.parameter);
    }

    int editorValue(const QString& namedAddress, int index = 0)
    {
        const Address a = resolve(namedAddress, index);
        return api->getValue(a.element, a.parameter, a.channel);
    }

    // The console sends a round of every requested meter and the hub shows what arrived, until the
    // condition holds; false after the time-out.
    bool streamMetersUntil(const std::function<bool()>& condition)
    {
        return LinkTest::waitUntil([&] {
            cable.console.meterTick();
            QCoreApplication::processEvents();
            api->meterHub()->updateMeter();
            return condition();
        });
    }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<MixerMemAPI> api = std::make_unique<MixerMemAPI>();
};

} // namespace MixerTest
