#pragma once

#include "link/notifiers/simple_notifier.h"

#include <array>
#include <atomic>
#include <cstdint>

class QTimer;

// Follows the console's time stream. Its value is the time code as one big-endian 32-bit number
// (hours, minutes, seconds, frames), or 0 while the console reports another time mode.
//
// The stream's messages reach process() directly on the MIDI input thread (through the direct time
// hub): receivers of valueChanged(int) must only store the value there. The stream is asked for
// again when nothing arrived for a second (every second, while it stays away), and renewed after
// the renew interval while it flows, so that the console keeps sending.
//
// All objects share one measure of the time since the stream was last asked for.
class CCurrentTime : public CSimpleNotifier {
    Q_OBJECT

public:
    static constexpr int kDefaultRepeatInterval = 1000;
    static constexpr int kDefaultRenewInterval = 8000;

    // Asks for the stream at once (registering this object with the time hub) and starts the
    // repeat timer.
    CCurrentTime(TMemAPIBasic* api, QObject* parent);
    ~CCurrentTime() override;

    // Nothing to register: requestCurrentTime registers this object with the time hub.
    void attach() override {}

    // The five time bytes last received (mode first).
    std::array<uint8_t, 5> lastTime() const;
    bool hasReceived() const { return m_received.load(std::memory_order_acquire); }

    QTimer* repeatTimer() const { return m_repeatTimer; }
    // Intervals in milliseconds (above 0); the renew interval is shared by all objects.
    void setRepeatInterval(int milliseconds);
    static void setRenewInterval(int milliseconds);
    static int renewInterval();
    // The clock the renew interval is measured on, in milliseconds that never go back; null
    // restores the steady clock. Tests set the time themselves instead of waiting for it.
    using Clock = qint64 (*)();
    static void setClock(Clock clock);

public Q_SLOTS:
    // With the data of a time message (F0 first) and procRefresh: takes the five time bytes when
    // they changed. On the user-interface thread it also renews the stream when it is due; off it, it
    // has that step carried there.
    void process(const UINT8* data, int operation, UInt32 extra) override;

private:
    void repeatRequest();

    QTimer* m_repeatTimer = nullptr;
    std::atomic<bool> m_received{false};
    std::array<std::atomic<uint8_t>, 5> m_last{};
};

// A new CCurrentTime with its valueChanged(int) connected to slot (a SLOT() text) when one is given.
CCurrentTime* createCurrentTimeNotifier(TMemAPIBasic* api, QObject* receiver, const char* slot);
