#pragma once

#include "link/notifiers/mem_proxy.h"
#include "link/notifiers/simple_notifier.h"
#include "widgets/controls/displays/posted_bytes_inbox.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

// The console's running time code (hours, minutes, seconds, frames) or, when the console sends a
// date, the date, in large digits drawn through an off-screen picture. While visible it subscribes to
// the console's time stream (renewed every 8 s while values arrive) and repaints at most
// updateFrequency / 4 times a second; a value that arrives within an interval is shown by the first
// check after it. It observes no parameter.
//
// Time values arrive on the MIDI reader thread; their bytes travel to the user-interface thread
// inside a posted event, so nothing of the display is written there.
//
// The console's frame setting decides whether the time code ends in a point. An invisible watcher of
// that setting, bound with the display's window, recomposes the text when it changes, so that the
// next repaint shows the change also while no time values arrive.
class CTimeDisplay : public QWidget, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(int updateFrequency READ updateFrequency WRITE setUpdateFrequency)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)

public:
    static constexpr int kDefaultUpdateFrequency = 20;
    // What a stored frequency of 0 or less reads as.
    static constexpr int kUnsetUpdateFrequency = 25;
    // The lowest frequency that gives a repaint interval; lower ones count as this.
    static constexpr int kLowestUpdateFrequency = 4;
    // The offset of the five time bytes in a time message.
    static constexpr int kTimeBytesOffset = 6;
    // The console's time-reference frame setting: 1 and 3 show a final point.
    static constexpr int kSetupTimeReference = 210;
    static constexpr int kTimeRefFrames = 4;

    explicit CTimeDisplay(QWidget* parent = nullptr, const char* name = nullptr);
    ~CTimeDisplay() override;

    // 25 for a stored value of 0 or less.
    int updateFrequency() const;
    // Milliseconds between repaints: 1000 / (frequency / 4), frequencies below 4 counting as 4.
    int repaintInterval() const;
    std::array<uint8_t, 5> timeValue() const { return m_time; }
    int newDataCount() const { return m_newData; }
    // The text the next paint draws.
    QString text() const { return m_text; }
    // The watcher of the console's frame setting.
    CSimpleNotifier* frameSettingWatcher() const { return m_frameWatcher; }
    bool isSubscribed() const { return m_subscribed; }
    int paintCount() const { return m_paints; }

    QSize sizeHint() const override;

    // The display registers no observer.
    void attach() override {}

    // The text of a time value: "%02d:%02d:%02d.%02d" (a final point with frame setting 1 or 3), or
    // for a date "%04d.%02d.%02d" with year = byte 2 + 128 x byte 1.
    static QString formatTime(const std::array<uint8_t, 5>& time, int frameSetting);

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    void setUpdateFrequency(int frequency) { m_updateFrequency = frequency; }
    // Repaints when the interval since the last repaint has passed and a new value waits.
    void updateIfNeeded();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void subscribe(bool on);
    void frameSettingChanged();
    void takeTime(const uint8_t* bytes);
    void afterValue();
    void renewWhenDue();
    void composeText();
    void computeSize() const;
    qint64 repaintStamp() const;
    void restartRepaintStamp();

    int m_updateFrequency = kDefaultUpdateFrequency;
    int m_newData = 0;
    std::array<uint8_t, 5> m_time{};
    // Posted time bytes are taken as the time, then shown.
    PostedBytesInbox m_inbox{this, 5, [this](const uint8_t* bytes) {
                                 takeTime(bytes);
                                 afterValue();
                             }};
    QString m_text;
    CSimpleNotifier* m_frameWatcher = nullptr;
    mutable QPixmap m_offscreen;
    mutable int m_dateOffset = 0;
    mutable int m_baseline = 0;
    mutable QSize m_size;
    qint64 m_renewalStart = 0;
    qint64 m_ownRepaintStamp = 0;
    bool m_subscribed = false;
    int m_paints = 0;
};
