#pragma once

#include "link/observers/observer_proxy.h"

#include <QMap>
#include <QMutex>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class CMeterObserverElement;
class CSimpleNotifier;
class QTimer;
class TMemAPI;

// The meter hub. The console sends level meters only on request and only for a few seconds after
// each request, so the hub counts the widgets' subscriptions per request code, requests every
// subscribed code again at the request interval, distributes incoming meter data into its slots
// and has every slot pass its level and peak to its widgets once per update interval.
//
// Slots: 952, one per meter (slot = base + stride x parameter + channel of the meter's kind), each
// made on first use. Request codes: kind << 24 | parameter << 16 | first channel << 8 | count; input
// meters are requested in blocks of 24 channels.
//
// Threads. Meter data arrive on the MIDI input thread (notify) and are accumulated under each slot's
// own mutex; the hub's flags are atomic there. Subscriptions, timers, signals and widget calls run on
// the user-interface thread (calls from elsewhere are carried there). The hub's mutex guards only the
// subscription counts and the suspend counter, and nothing is sent or emitted while it is held.
class TMeterObserverProxy : public TObserverProxy {
    Q_OBJECT

public:
    static constexpr int kSlotCount = 952;
    static constexpr int kKindCount = 7;
    static constexpr int kDefaultRequestInterval = 8000;
    static constexpr int kDefaultUpdateInterval = 100;
    static constexpr int kDefaultPointChangeDelay = 200;

    // The meter elements (global element numbers) and their parameters that the hub serves.
    static constexpr int kMeterInputRaw = 369;
    static constexpr int kMeterBusRaw = 372;
    static constexpr int kMeterAUXRaw = 375;
    static constexpr int kMeterMatrixRaw = 378;
    static constexpr int kMeterStereoRaw = 381;
    static constexpr int kMeterEffectRaw = 386;

    explicit TMeterObserverProxy(TMemAPI* api);
    ~TMeterObserverProxy() override;

    // ---- Widgets ------------------------------------------------------------------------------

    // Subscribes (on) or unsubscribes one widget to the meter of (element, parameter, channel). A meter
    // the hub has no slot for is ignored.
    void subscribe(bool on, TMemProxyBasic* widget, int element, int parameter, int channel);
    // The slot of a meter, made on first use (and marked changed when it exists); null for a meter
    // the hub has no slot for.
    CMeterObserverElement* meterElement(int element, int parameter, int channel);
    // The slot if it was made.
    CMeterObserverElement* existingMeterElement(int slot) const;

    // 0-951, or -1 for a meter the hub has no slot for.
    static int meterSlot(int element, int parameter, int channel);
    // The request code of a meter; 0 for a meter the hub has no slot for.
    static quint32 meterRequestCode(int element, int parameter, int channel);

    int subscriberCount() const { return m_subscribers.load(std::memory_order_acquire); }
    // Subscribers per request code.
    QMap<quint32, int> subscriptions() const;

    // ---- Meter data ---------------------------------------------------------------------------

    // A meter data message (F0 first, read up to its F7), from the MIDI reader. Ignored unless
    // metering runs, or when its kind, parameter or first channel is outside the kind's meters; the
    // samples fill the kind's slots from the first channel on and stop at F7 or at the kind's last
    // meter.
    void notify(const UINT8* message) override;

    // ---- Switches -----------------------------------------------------------------------------

    // The level-meter switch of the system setup: stopping sends the stop request and resets every
    // slot; starting requests the subscribed meters.
    bool isActive() const { return m_active.load(std::memory_order_acquire); }
    void setActive(bool on);
    // Nested pause of the bulk transfer and of editor-file reading and writing: the first sends the
    // stop request, the last one's resume requests again. Any thread.
    void suspendMetering();
    void resumeMetering();
    bool isSuspended() const;
    // Active, not suspended and subscribed.
    bool isRunning() const;

    // ---- Timers (user-interface thread) ---------------------------------------------------------

    QTimer* requestTimer() const { return m_requestTimer; }
    QTimer* updateTimer() const { return m_updateTimer; }
    QTimer* pointChangeTimer() const { return m_pointTimer; }
    // Intervals in milliseconds (above 0).
    void setRequestInterval(int milliseconds);
    void setUpdateInterval(int milliseconds);
    void setPointChangeDelay(int milliseconds);

    // The setup values the slots follow.
    int peakHoldSetting() const;
    int inputPointSetting() const;
    int outputPointSetting() const;

Q_SIGNALS:
    void peakHoldChanged(int value);
    void inpPointChanged(int value);
    void outPointChanged(int value);
    void meterReset();
    void meterUpdate();

public Q_SLOTS:
    // Requests every subscribed code (ascending) and arms the request timer, while metering runs.
    void postMeterRequest();
    void handlePeakHoldChanged(int value);
    void handleMeterPointChanged(int value);
    void handleResetMeter();
    void changeMeterPoint();
    // One update cycle: while subscribed, every slot passes its window on, and the next cycle
    // follows after the update interval. From another thread the cycle is carried over once.
    void updateMeter();
    void postMeterStopRequest();

private:
    static void bindSetupNotifiers(TMeterObserverProxy* hub);
    void requestCode(quint32 code);
    void sendRequest(quint32 code);

private Q_SLOTS:
    // Queued by name from other threads.
    void armRequestTimer();

private:
    CSimpleNotifier* makeSetupNotifier(const char* namedAddress);
    int setupValue(int parameter) const;

    TMemAPI* const m_api;
    CSimpleNotifier* m_peakHoldNotifier = nullptr;
    CSimpleNotifier* m_inputPointNotifier = nullptr;
    CSimpleNotifier* m_outputPointNotifier = nullptr;
    std::array<std::atomic<CMeterObserverElement*>, kSlotCount> m_slots{};
    mutable QMutex m_mutex;
    QMap<quint32, int> m_subscriptions; // guarded by m_mutex
    int m_suspendCount = 0;             // guarded by m_mutex
    std::atomic<bool> m_active{true};
    std::atomic<bool> m_suspended{false};
    std::atomic<int> m_subscribers{0};
    std::atomic<bool> m_updatePosted{false};
    QTimer* m_requestTimer = nullptr;
    QTimer* m_updateTimer = nullptr;
    QTimer* m_pointTimer = nullptr;
    int m_requestInterval = kDefaultRequestInterval;
};
