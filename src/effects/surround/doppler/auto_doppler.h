#pragma once

#include "effects/surround/doppler/atdp_mem_proxy.h"
#include "effects/surround/surround_effect_editor.h"

#include <QString>
#include <QTimer>

class CAutoDopplerField;
class CPitchGraph;

// The dedicated editor of the auto-doppler effect (effect type 63, fixed 828 x 334): the field on
// which the source's path is drawn and edited, with its zoom fader and fit button; the pitch graph;
// speed (in a unit chosen in the small combo box), fade time, distance and air absorption as value
// fields and faders; the Doppler and auto-mute switches, the playback mode and the auto start; the
// start, transit and end times with their capture buttons, the trigger switch and the console's
// current time; and the surround panel with the divergence dials.
//
// The window reads and writes the times through its own parameter proxy bound to its unit. Time
// words arrive from the console as two 14-bit halves, one notification each: the fields show each
// half as it comes, but the trajectory is only recomputed from a coalesced refresh that re-reads the
// words and runs only for a run of 0 to two minutes, so that a half-updated word never starts a long
// walk. The chosen speed unit belongs to the window alone (every window starts with km/h).
class AutoDoppler : public CSurroundEffectEditor {
    Q_OBJECT

public:
    static constexpr int kEffectType = 63;
    static constexpr int kWidth = 828;
    static constexpr int kHeight = 334;
    static constexpr unsigned kFlags = 0xC03000;

    explicit AutoDoppler(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~AutoDoppler() override;

    CAutoDopplerField* field() const;
    CPitchGraph* pitchGraph() const;
    AutoDopplerHelpers::CATDPMemProxy& binding() { return m_binding; }

    // 30, 25 or 24 by the console's frame-rate code; 30 without a memory API.
    int framesPerSecond() const;
    bool isBusy() const { return m_busy; }
    // Graphics refreshes (field time code and pitch graph) run so far; for watching the coalescing.
    int graphicsRefreshCount() const { return m_graphicsRefreshes; }
    bool graphicsRefreshPending() const { return m_graphicsTimer.isActive(); }

    // The SPEED field's texts: index 0-127 to the speed in a unit, and a typed speed to the index of
    // the nearest speed (a number exactly between two gives the higher one; 0 or less gives 0).
    static bool speedTextKmh(QString& text, int index);
    static bool speedValueKmh(QString& text, int& index);
    static bool speedTextMs(QString& text, int index);
    static bool speedValueMs(QString& text, int& index);
    static bool speedTextMph(QString& text, int index);
    static bool speedValueMph(QString& text, int& index);

public Q_SLOTS:
    void comboChanged();
    void currentTimeChanged(int value);
    void updateStartTimeOrTrigger();
    void startTimeOrTriggerChanged();
    void updateTransitTime();
    void transitTimeChanged();
    void updateEndTime();
    void endTimeChanged();
    void timeRefFramesChanged();
    void captureStartTime();
    void captureTransitTime();
    void captureEndTime();
    void surroundModeChanged();
    void automationChanged();
    void callPitchGraph();
    void callAutodopplerField();
    void callSetSpeed();
    void reset2DefaultsStartTime();
    void reset2DefaultsTransitTime();
    void reset2DefaultsEndTime();
    void languageChange() override;

protected:
    void initEditor() override;
    void setUpForUnit() override;
    void refreshWhileWorking() override;

private:
    enum class TimeRow { Start, Transit, End };
    enum class RefreshLimit { BelowTwoMinutes, UpToTwoMinutes };

    void connectForm();
    void watch(const QString& address, int channel, const char* slot);
    void watchTimes();

    // Time code (auto_doppler_time_code.cpp).
    int composedTime(TimeRow row) const;
    int currentTicks() const;
    void showTime(TimeRow row, int ticks);
    void setStartWord(int word);
    void setTransitWord(int word);
    void setEndWord(int word);
    void applyStart(int start, bool typed);
    void applyTransit(int transit, bool typed);
    void applyEnd(int end, bool typed);
    void refreshGraphics();
    void requestGraphicsRefresh(RefreshLimit limit);
    void runRequestedGraphicsRefresh();

    AutoDopplerHelpers::CATDPMemProxy m_binding;
    int m_currentHours = 0;
    int m_currentMinutes = 0;
    int m_currentSeconds = 0;
    int m_currentFrames = 0;
    bool m_busy = false;
    bool m_refreshUpToTwoMinutes = false;
    int m_graphicsRefreshes = 0;
    QTimer m_graphicsTimer;
};
