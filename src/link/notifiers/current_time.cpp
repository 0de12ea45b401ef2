/*
 * Follows the console's time stream. process() takes the five time bytes of each time message,
 * stores them and emits the packed value when they change; off the user-interface thread it posts
 * itself back through the memory API, so the renew check and lastAsked() are only touched there. A
 * repeat timer asks again after a tick with no message, and the renew check asks again once the
 * shared renew interval has passed. The clock, the renew interval and the last-asked time are
 * function-local statics shared by every object.
 */
#include "link/notifiers/current_time.h"

#include "hostsdk/app_server.h"
#include "link/memapi/mem_api_basic.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

constexpr int kTimeOffset = 6; // the five time bytes follow F0 43 1n 3E 06 22
constexpr uint8_t kEnd = 0xF7;

// Milliseconds since the first call; the timer starts once, on first use.
qint64 steadyClock()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

std::atomic<CCurrentTime::Clock>& sharedClock()
{
    static std::atomic<CCurrentTime::Clock> clock{&steadyClock};
    return clock;
}

qint64 now()
{
    return sharedClock().load(std::memory_order_relaxed)();
}

// When the stream was last asked for, by any CCurrentTime. Read and set on the user-interface thread
// only.
qint64& lastAsked()
{
    static qint64 at = 0;
    return at;
}

std::atomic<int>& sharedRenewInterval()
{
    static std::atomic<int> interval{CCurrentTime::kDefaultRenewInterval};
    return interval;
}

} // namespace

CCurrentTime::CCurrentTime(TMemAPIBasic* api, QObject* parent)
    : CSimpleNotifier(parent)
{
    TMemProxyBasic::setMemoryAPI(api, -1);
    // Construction counts as asking, so the first renewal waits a full interval from here.
    lastAsked() = now();
    if (api != nullptr) {
        api->requestCurrentTime(true, this);
    }
    m_repeatTimer = new QTimer(this);
    m_repeatTimer->setInterval(kDefaultRepeatInterval);
    connect(m_repeatTimer, &QTimer::timeout, this, &CCurrentTime::repeatRequest);
    m_repeatTimer->start();
}

CCurrentTime::~CCurrentTime()
{
    if (TMemAPIBasic* api = memoryAPI(); api != nullptr && !api->isClosing()) {
        api->unregisterObserver(this, TMemAPIBasic::kTimeObserverKey);
    }
}

std::array<uint8_t, 5> CCurrentTime::lastTime() const
{
    std::array<uint8_t, 5> time{};
    for (size_t i = 0; i < time.size(); ++i) {
        time[i] = m_last[i].load(std::memory_order_acquire);
    }
    return time;
}

void CCurrentTime::setRepeatInterval(int milliseconds)
{
    // Zero or negative intervals are ignored and the previous one stays.
    if (milliseconds > 0) {
        m_repeatTimer->setInterval(milliseconds);
    }
}

void CCurrentTime::setRenewInterval(int milliseconds)
{
    if (milliseconds > 0) {
        sharedRenewInterval().store(milliseconds, std::memory_order_relaxed);
    }
}

int CCurrentTime::renewInterval()
{
    return sharedRenewInterval().load(std::memory_order_relaxed);
}

void CCurrentTime::setClock(Clock clock)
{
    sharedClock().store(clock != nullptr ? clock : &steadyClock, std::memory_order_relaxed);
}

// The message is read up to its F7 only: five time bytes must stand before it.
void CCurrentTime::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    TMemAPIBasic* api = memoryAPI();
    if (data != nullptr && operation == procRefresh) {
        std::array<uint8_t, 5> time{};
        bool complete = true;
        // Stops at the first F7. If one of the five bytes is F7, nothing is stored, but the renew
        // step below still runs.
        for (size_t i = 0; i < time.size() && complete; ++i) {
            time[i] = data[kTimeOffset + i];
            complete = time[i] != kEnd;
        }
        if (complete) {
            if (time != lastTime()) {
                for (size_t i = 0; i < time.size(); ++i) {
                    m_last[i].store(time[i], std::memory_order_release);
                }
                // Bytes 00 01 02 03 04 give 0x01020304 (16909060); a non-zero mode byte gives 0.
                const int value = time[0] != 0 ? 0
                                               : int(uint32_t(time[1]) << 24 | uint32_t(time[2]) << 16
                                                     | uint32_t(time[3]) << 8 | uint32_t(time[4]));
                setCachedValue(value);
                emitValueChanged(value);
            }
            // Set even when the time is unchanged, so that the next repeat tick does not ask
            // again.
            m_received.store(true, std::memory_order_release);
        }
    }
    if (api == nullptr) {
        return;
    }
    if (!isGuiThread()) {
        api->postObserverEvent(this);
        return;
    }
    // With the default 8000 ms, a stream asked for at 0 is asked for again by the first message
    // handled after 8000.
    if (now() - lastAsked() > renewInterval()) {
        lastAsked() = now();
        api->requestCurrentTime(true, this);
    }
}

void CCurrentTime::repeatRequest()
{
    TMemAPIBasic* api = memoryAPI();
    // The exchange clears the flag on every tick. A tick after any message only resets it; a tick
    // after a silent interval asks again.
    if (!m_received.exchange(false, std::memory_order_acq_rel) && api != nullptr) {
        lastAsked() = now();
        api->requestCurrentTime(true, this);
    }
}

CCurrentTime* createCurrentTimeNotifier(TMemAPIBasic* api, QObject* receiver, const char* slot)
{
    auto* notifier = new CCurrentTime(api, receiver);
    if (slot != nullptr && receiver != nullptr) {
        QObject::connect(notifier, SIGNAL(valueChanged(int)), receiver, slot);
    }
    return notifier;
}
