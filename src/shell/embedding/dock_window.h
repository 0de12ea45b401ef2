#pragma once

#include <QDockWidget>

// The dock window "Stereo Dock Window" that holds the master section at the side of the host's main
// window. Only the user's close deletes it, with the master section inside: hiding or minimising the
// host's window, and the hiding a dock-layout restore does on the way, keep it.
class CDockWindow : public QDockWidget {
    Q_OBJECT

public:
    CDockWindow();
    ~CDockWindow() override;

    // Whether a close was accepted: the dock and the master section in it are about to go.
    bool isClosing() const { return m_closing; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closing = false;
};
