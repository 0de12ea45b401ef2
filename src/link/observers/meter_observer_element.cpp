/*
 * Gathers two-byte meter samples between display updates. A normal meter keeps the highest level,
 * and also the highest peak while peak hold is on; a reduction meter keeps the lowest level.
 * updateMeter takes the gathered level and peak as four bytes under the mutex, resets the level
 * and emits trigger after the lock is released. Every member that touches state takes m_mutex,
 * except clearLevels, whose callers already hold it.
 */
#include "link/observers/meter_observer_element.h"

#include <QMutexLocker>

#include <array>

CMeterObserverElement::CMeterObserverElement(EMeterKind kind, QObject* parent)
    : m_reduction(kind == kReductionMeter)
{
    setParent(parent);
    m_level = emptyLevel();
}

CMeterObserverElement::~CMeterObserverElement() = default;

void CMeterObserverElement::accumulate(uint8_t high, uint8_t low)
{
    // The high byte comes first: 0x12, 0x34 give 0x1234 = 4660.
    const uint16_t sample = uint16_t(high << 8 | low);
    QMutexLocker locker(&m_mutex);
    if (!m_reduction) {
        // The first sample after a reset is always taken, whatever emptyLevel holds.
        if (!m_hasSample || sample > m_level) {
            m_level = sample;
            m_changed = true;
        }
        if (m_peakHold != 0 && sample > m_peak) {
            m_peak = sample;
            m_changed = true;
        }
    } else if (!m_hasSample || sample < m_level) {
        m_level = sample;
        m_changed = true;
    }
    m_hasSample = true;
}

void CMeterObserverElement::notify(const UINT8* data)
{
    if (data != nullptr) {
        accumulate(data[0], data[1]);
    }
}

void CMeterObserverElement::markChanged()
{
    QMutexLocker locker(&m_mutex);
    m_changed = true;
}

uint16_t CMeterObserverElement::level() const
{
    QMutexLocker locker(&m_mutex);
    return m_level;
}

uint16_t CMeterObserverElement::peak() const
{
    QMutexLocker locker(&m_mutex);
    return m_peak;
}

int CMeterObserverElement::meterPoint() const
{
    QMutexLocker locker(&m_mutex);
    return m_meterPoint;
}

bool CMeterObserverElement::peakHoldEnabled() const
{
    QMutexLocker locker(&m_mutex);
    return m_peakHold != 0;
}

void CMeterObserverElement::clearLevels()
{
    // Callers hold m_mutex.
    m_level = emptyLevel();
    m_peak = 0;
    m_hasSample = false;
    m_changed = true;
}

void CMeterObserverElement::peakHoldChange(int value)
{
    QMutexLocker locker(&m_mutex);
    m_peakHold = value;
    // Switching peak hold off drops the held peak, so 0 is sent until hold is back on.
    if (value == 0) {
        m_peak = 0;
    }
    m_changed = true;
}

void CMeterObserverElement::positionChange(int value)
{
    QMutexLocker locker(&m_mutex);
    // A new meter point discards levels gathered at the old one.
    if (value != m_meterPoint) {
        m_meterPoint = value;
        clearLevels();
    }
    m_changed = true;
}

void CMeterObserverElement::resetMeter()
{
    QMutexLocker locker(&m_mutex);
    clearLevels();
}

// A slot that received nothing since the last update sends nothing.
void CMeterObserverElement::updateMeter()
{
    std::array<UINT8, 4> bytes{};
    {
        QMutexLocker locker(&m_mutex);
        if (!m_changed) {
            return;
        }
        // Sent in the same high-then-low byte order as samples arrive. The peak is not reset here,
        // so it is held across updates until peak hold goes off or levels are cleared.
        bytes = {UINT8(m_level >> 8), UINT8(m_level & 0xFF), UINT8(m_peak >> 8), UINT8(m_peak & 0xFF)};
        m_level = emptyLevel();
        m_changed = false;
        m_hasSample = false;
    }
    emit trigger(bytes.data(), 0, 0);
}
