#pragma once

#include "link/observers/observer_proxy.h"

#include <QMutex>

#include <cstdint>

// One meter slot of the meter hub: it accumulates the samples of one meter over a window (the
// highest, or for a gain-reduction meter the lowest) and passes level and peak to its widgets once
// per window. Samples are 14-bit numbers sent as two 7-bit bytes, high first.
//
// Samples arrive on the MIDI input thread (accumulate, notify); windows end on the user-interface
// thread (updateMeter). The slot's mutex guards its state and is never held while it emits.
class CMeterObserverElement : public TObserverProxy {
    Q_OBJECT

public:
    enum EMeterKind : int {
        kLevelMeter,     // keeps the highest sample of a window, and the peak with peak hold
        kReductionMeter, // keeps the lowest sample of a window; no peak
    };

    // 63, 127: no gain reduction.
    static constexpr uint16_t kEmptyReductionLevel = 0x3F7F;

    explicit CMeterObserverElement(EMeterKind kind, QObject* parent = nullptr);
    ~CMeterObserverElement() override;

    bool isReduction() const { return m_reduction; }

    // Takes one sample (high byte, low byte) into the current window.
    void accumulate(uint8_t high, uint8_t low);
    // The two sample bytes at data.
    void notify(const UINT8* data) override;
    // Something is to be sent at the next update.
    void markChanged();

    // Level and peak as sent: high byte << 8 | low byte.
    uint16_t level() const;
    uint16_t peak() const;
    int meterPoint() const;
    bool peakHoldEnabled() const;

public Q_SLOTS:
    // v = 0 turns peak hold off and clears the peak.
    void peakHoldChange(int value);
    // A changed metering point clears the levels.
    void positionChange(int value);
    void resetMeter();
    // Ends the window: when something changed, emits trigger with level high, level low, peak high,
    // peak low, and starts an empty window.
    void updateMeter();

private:
    uint16_t emptyLevel() const { return m_reduction ? kEmptyReductionLevel : 0; }
    void clearLevels(); // under m_mutex

    const bool m_reduction;
    mutable QMutex m_mutex;
    uint16_t m_level = 0;     // guarded by m_mutex
    uint16_t m_peak = 0;      // guarded by m_mutex
    int m_peakHold = 0;       // guarded by m_mutex
    int m_meterPoint = -1;    // guarded by m_mutex
    bool m_changed = true;    // guarded by m_mutex
    bool m_hasSample = false; // guarded by m_mutex
};
