#include "link/memapi/mem_api.h"

#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "memory/automix/automix_library.h"
#include "memory/tables/element_numbers.h"

#include <QTimer>

namespace {

constexpr int kSetupDIOParam = 162;
constexpr int kDIOWcMaster = 0;
constexpr int kBackupCurrentFs = 291;
constexpr int kCurrentFs = 0;

// The sampling-rate codes: 0 44.1 kHz, 1 48 kHz, 2 88.2 kHz, 3 96 kHz. A word-clock master that is
// not an internal rate of its own (1 is 48 kHz) counts as 48 kHz.
int samplingRateOfWordClockMaster(int master)
{
    return master == 0 || master == 2 || master == 3 ? master : 1;
}

} // namespace

// ---- The two flags ---------------------------------------------------------------------------------

void TMemAPIBasic::setOnline(bool on)
{
    if (m_userOnline.exchange(on) == on) {
        return;
    }
    if (!isClosing()) {
        emit onlineChanged(on);
    }
    updateOnlineState();
}

void TMemAPIBasic::updateOnlineState()
{
    if (isClosing()) {
        return;
    }
    emit onlineStateChanged(isConsoleOnline());
}

// ---- The heartbeat -----------------------------------------------------------------------------------

QTimer* TMemAPIBasic::offlineTimer()
{
    if (m_offlineTimer == nullptr) {
        m_offlineTimer = new QTimer(this);
        // Counted from the last heartbeat to the millisecond, not within a coarse timer's 5 %.
        m_offlineTimer->setTimerType(Qt::PreciseTimer);
        m_offlineTimer->setSingleShot(true);
        m_offlineTimer->setInterval(offlineInterval());
        connect(m_offlineTimer, &QTimer::timeout, this, &TMemAPIBasic::setHardOffline);
    }
    return m_offlineTimer;
}

void TMemAPIBasic::setOfflineInterval(int milliseconds)
{
    if (milliseconds > 0) {
        m_offlineInterval.store(milliseconds, std::memory_order_relaxed);
    }
}

// Runs on the user-interface thread, where the flags and the timer change: the heartbeat arrives on
// the MIDI input thread and is carried over. Every heartbeat restarts the timer; only the first of a
// run changes the state.
void TMemAPIBasic::setHardOnline()
{
    if (!isGuiThread()) {
        TMarshallEvent::post(this, &TMemAPIBasic::postedHardOnline);
        return;
    }
    offlineTimer()->stop();
    if (isClosing()) {
        return;
    }
    emit mixerOnline();
    offlineTimer()->start(offlineInterval());
    if (!hasHeartbeat()) {
        setHeartbeat(true);
        updateOnlineState();
    }
}

void TMemAPIBasic::setHardOffline()
{
    if (!isGuiThread()) {
        TMarshallEvent::post(this, &TMemAPIBasic::postedHardOffline);
        return;
    }
    if (hasHeartbeat()) {
        setHeartbeat(false);
        updateOnlineState();
    }
}

void TMemAPIBasic::postedHardOnline(TMemAPIBasic* api)
{
    api->setHardOnline();
}

void TMemAPIBasic::postedHardOffline(TMemAPIBasic* api)
{
    api->setHardOffline();
}

// ---- What the online state asks of the console ----------------------------------------------------

// Entering the online state asks the console for its automix state and its sampling rate; the
// answers arrive as parameter changes. While online, the automix store judges slot sizes by the
// console's sizes (also while closing).
void TMemAPI::updateOnlineState()
{
    TMemAPIBasic::updateOnlineState();
    const bool online = isConsoleOnline();
    if (!isClosing() && online) {
        requestAutomixInfo();
        requestSamplingRate();
    }
    if (CAutomixLibrary* automix = automixLibrary()) {
        automix->setUseConsoleSize(online);
    }
}

void TMemAPI::requestAutomixInfo()
{
    sendParameterRequest(Elements::kAutomixInfo, 0, 0);
}

void TMemAPI::requestSamplingRate()
{
    sendParameterRequest(kBackupCurrentFs, kCurrentFs, 0);
}

void TMemAPI::updateOfflineSamplingRate()
{
    if (isConsoleOnline()) {
        return;
    }
    const int rate = samplingRateOfWordClockMaster(getValue(kSetupDIOParam, kDIOWcMaster, 0));
    setValue(kBackupCurrentFs, kCurrentFs, 0, rate, localMarks(), 0);
}
