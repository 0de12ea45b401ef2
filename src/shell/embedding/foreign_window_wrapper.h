#pragma once

#include <QMainWindow>
#include <QPointer>

class IForeignWindow;

// The editor's main window inside a host window: it becomes the host window's child (a widget of
// this process) or stays a parentless window at the host window's size (another toolkit's window),
// fills it, passes its key presses on to the host window, and keeps the host's caption and its own
// equal. The host's title is read back cut to kTitleLength characters, as the host's own title
// buffer holds no more.
class CForeignWindowWrapper : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kTitleLength = 127;

    CForeignWindowWrapper(IForeignWindow* host, int width, int height);
    ~CForeignWindowWrapper() override;

    // Attaches to a host window (null detaches: a parentless window). A negative size keeps the
    // current width or height.
    void setForeignParent(IForeignWindow* host, int width, int height);
    IForeignWindow* foreignParent() const { return m_host; }

    // Sets the caption here and in the host window.
    void setForeignCaption(const QString& caption);
    // The host window's title (read back first); "?Calvan" when it is empty.
    QString foreignCaption();

public Q_SLOTS:
    void updateForeignWindowTitle();
    void reloadForeignWindowTitle();

Q_SIGNALS:
    void aboutToClose();
    void createdEditor(QObject* editor);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    IForeignWindow* m_host = nullptr;
};

// The editor's main window around a widget: the first main window from the widget up its parents
// (the widget itself included), the host's own or a wrapper; null when there is none.
QMainWindow* mainWindowAbove(QWidget* widget);

// The wrapper that is the editor's main window around a widget; null when that main window is the
// host's own (or there is none).
CForeignWindowWrapper* foreignWindowWrapperAbove(QWidget* widget);
