#pragma once

#include <QWidget>

class CSimpleNotifier;
class CTimeDisplay;
class QGridLayout;
class TMemAPIBasic;

// The "Timecode Counter" window: the console's time code (or date) in large green digits on black,
// in a window of fixed size that stays on top. The display subscribes to the console's time stream
// while it is shown; the window repaints it when the console's time-reference frame setting
// changes, because that setting decides whether the time code ends with a point.
class TimeDisplay : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesignedWidth = 418;
    static constexpr int kDesignedHeight = 78;
    static constexpr int kDigitPoints = 60;

    explicit TimeDisplay(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // Watches the frame setting (bound at once). Later calls do nothing.
    virtual void postInitialize(TMemAPIBasic& api);

    CTimeDisplay* display() const { return m_display; }
    CSimpleNotifier* frameWatcher() const { return m_frameWatcher; }

public Q_SLOTS:
    virtual void handleRefFramesChange(int value);
    virtual void languageChange();

private:
    void init();

    QGridLayout* m_layout = nullptr;
    CTimeDisplay* m_display = nullptr;
    CSimpleNotifier* m_frameWatcher = nullptr;
};
