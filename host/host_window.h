#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <functional>

// The stand-in host's main window: the frame in which a plug-in's property page places its workspace,
// with a status bar that shows whether the plug-in reports its console online.
class THostWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kStatusInterval = 250;

    // consoleOnline is asked every kStatusInterval milliseconds.
    explicit THostWindow(std::function<bool()> consoleOnline, QWidget* parent = nullptr);

    bool showsOnline() const { return m_online; }

signals:
    void consoleOnlineChanged(bool online);

private:
    void updateStatus();

    std::function<bool()> m_consoleOnline;
    QLabel* m_status;
    QTimer m_timer;
    bool m_online = false;
};
