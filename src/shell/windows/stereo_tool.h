#pragma once

#include "link/memapi/mem_api_basic.h"
#include "shell/windows/persist_private_data.h"
#include "shell/windows/window_forms.h"

#include <QByteArray>
#include <QPointer>

#include <QDockWidget>
class QMainWindow;

// The master section of the mixer: its form built as a plain child widget (whatever flags it is
// given), moved by its set-up into a dock window of the host's main window. Closing the dock window
// deletes it and the master section with it.
class StereoTool : public StereoPanel, public IPersistPrivateData {
    Q_OBJECT

public:
    // Parent only: the name and the flags are ignored.
    explicit StereoTool(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~StereoTool() override;

    // The size of the form's frame "m_container", which holds every control.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Takes the memory API once and moves the master section into a new dock window of the nearest
    // main window above its parent (it stays where it is without one).
    void postInitialize(TMemAPIBasic& api) override;

    QDockWidget* dockWindow() const { return m_dock.data(); }
    ESoundSelector soundMode() const { return m_soundMode; }

    // The private state is the dock layout of the host's main window.
    int savePrivateData(QVariant& data) override;
    int loadPrivateData(const QVariant& data) override;
    // Applies the loaded dock layout; false without a dock window or a layout.
    bool applyLayout();

public Q_SLOTS:
    void setSoundMode(ESoundSelector mode);
    // Deletes the dock window when there is one, and with it the master section.
    void kill();

private:
    void dockInto(QMainWindow& mainWindow);

    TMemAPIBasic* m_api = nullptr;
    QPointer<QDockWidget> m_dock;
    QMainWindow* m_mainWindow = nullptr;
    QByteArray m_layout;
    ESoundSelector m_soundMode = kSoundStereo;
};
