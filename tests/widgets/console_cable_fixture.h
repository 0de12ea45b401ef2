#pragma once

// A memory API with the console emulator on the other end of an in-process cable, for the tests of
// the controls that follow the console's streams (meters, time code) and switches: what the console
// sends reaches the memory API as it would from the MIDI input.
#include "link_thread_fixture.h"

#include "link/notifiers/meter_observer_proxy.h"
#include "link/sysex/sysex_protocol.h"

#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace ControlTest {

class CableMemAPI : public TMemAPI {
public:
    CableMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~CableMemAPI() override { shutDown(); }
};

// The meter setup's peak-hold switch.
constexpr int kSetupMeterSetup = 139;
constexpr int kMeterSetupPeakHold = 6;
// Meter kinds on the wire.
constexpr int kInputMeterKind = 0;

class CableFixture {
public:
    CableFixture()
    {
        cable.connect(*api);
        // The hub updates the meters when a test has sent them samples (sendInputMeters), never on
        // its timer: a timer's update between a sample and the check would take the sample early.
        QObject::disconnect(api->meterHub()->updateTimer(), &QTimer::timeout, api->meterHub(), nullptr);
    }

    // The console sends samples for channels first.. of an input meter parameter; they are shown at
    // the hub's update, which the test runs at once.
    void sendInputMeters(int parameter, int firstChannel, const std::vector<uint16_t>& samples)
    {
        cable.sendFromConsole(Sysex::meterData(0, kInputMeterKind, parameter, firstChannel, samples));
        // The cable delivers on its own time: wait for the message to be read.
        EXPECT_TRUE(drain());
        api->meterHub()->updateMeter();
    }
    // What the console sends is read on a reader thread of its own, as the MIDI input does.
    void readOnReaderThread()
    {
        QObject::disconnect(cable.pair.editorSide(), &TMidiEndpoint::received, api.get(), nullptr);
        QObject::connect(cable.pair.editorSide(), &TMidiEndpoint::received, api.get(), [this](const QByteArray& message) {
            std::jthread reader([&] {
                api->receiveMIDI(int(message.size()), reinterpret_cast<const UINT8*>(message.constData()));
            });
            reader.join();
        });
    }
    void setPeakHold(bool on)
    {
        // The hub hears of the setting through the value's notification, which may come from the
        // transmit thread: wait for it.
        api->setValue(kSetupMeterSetup, kMeterSetupPeakHold, 0, on ? 1 : 0, api->localMarks(), 0);
        EXPECT_TRUE(drain());
    }
    // Lets the memory API and the console finish what is under way (what the controls show among it).
    bool drain() { return cable.drain(*api); }

    LinkTest::ConsoleCable cable;
    std::unique_ptr<CableMemAPI> api = std::make_unique<CableMemAPI>();
};

} // namespace ControlTest
