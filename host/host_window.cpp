/*
 * A main window with a Quit menu and a permanent status label; a timer polls the console callback,
 * updating the label and emitting consoleOnlineChanged when the answer changes.
 */
#include "host_window.h"

#include <QMenuBar>
#include <QStatusBar>

THostWindow::THostWindow(std::function<bool()> consoleOnline, QWidget* parent)
    : QMainWindow(parent)
    , m_consoleOnline(std::move(consoleOnline))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("OstrelMainWindow"));
    setWindowTitle(QStringLiteral("Ostrel - Calvan"));
    QMenu* hostMenu = menuBar()->addMenu(QStringLiteral("&Ostrel"));
    hostMenu->addAction(QStringLiteral("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    m_status->setObjectName(QStringLiteral("consoleStatus"));
    statusBar()->addPermanentWidget(m_status);
    updateStatus();
    connect(&m_timer, &QTimer::timeout, this, &THostWindow::updateStatus);
    m_timer.start(kStatusInterval);
}

void THostWindow::updateStatus()
{
    // An empty callback reads as offline rather than being called.
    const bool online = m_consoleOnline && m_consoleOnline();
    m_status->setText(online ? QStringLiteral("Calvan console: online") : QStringLiteral("Calvan console: offline"));
    // m_online starts false, so a console already online at start emits true on the first poll.
    if (online != m_online) {
        m_online = online;
        emit consoleOnlineChanged(online);
    }
}
