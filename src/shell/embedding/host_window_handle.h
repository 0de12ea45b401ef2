#pragma once

#include "shell/embedding/foreign_window.h"

#include <QObject>

class QMainWindow;
class QWindow;

// A host window named by its native handle (the toolkit's window id, which is what a host hands the
// property page). The handle names a widget of this process (a host built with the same toolkit), a
// native window of this process that is no widget (another toolkit's window), or nothing this process
// knows. Every question is answered afresh from the handle, so a window that the host has deleted
// meanwhile is no longer found instead of being used after its end.
//
// The title of a widget host is the title of the window the widget sits in: a frame inside the host's
// main window shows its caption there. User-interface thread.
class CHostWindowHandle : public QObject, public IForeignWindow {
    Q_OBJECT

public:
    explicit CHostWindowHandle(quintptr handle);
    ~CHostWindowHandle() override;

    quintptr handle() const { return m_handle; }

    QWidget* widget() const override;
    QString title() const override;
    void setTitle(const QString& title) override;
    // A copy of the key press is posted to the host window; none to a window this process does not
    // know.
    void postKey(const QKeyEvent& event) override;

    // The editor's main window inside the host window of handle: a wrapper of width x height around a
    // handle object that it owns.
    static QMainWindow* wrap(quintptr handle, int width, int height);
    // Takes a wrapper made by wrap out of its host window: hidden and parentless, at its size. Any
    // other window is left as it is.
    static void detach(QMainWindow* window);

private:
    QWindow* nativeWindow() const;

    const quintptr m_handle;
};
