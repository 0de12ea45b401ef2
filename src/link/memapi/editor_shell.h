#pragma once

#include <QString>

class QContextMenuEvent;
class QEvent;
class QObject;
class QWidget;

// The tabs of the library window, in their order: a window that opens the library window names the
// tab it wants shown.
enum class ELibraryTab : int {
    Scene,
    Channel,
    Gate,
    Comp,
    Eq,
    InPatch,
    OutPatch,
    Effect,
    GEQ,
    Automix,
};

// What the memory API asks of the editor's controller, which lives above it: the caption of message
// boxes, the parent of modal dialogs, the automix guard, and the windows that the console's library
// operations or a console file's load call up or change. The controller registers itself with its
// memory API (TMemAPIBasic::setEditorShell) and takes itself out again before it goes.
class IEditorShell {
public:
    virtual ~IEditorShell() = default;

    // The host window's caption; "Calvan" without a workspace or when it is empty.
    virtual QString mainCaption() const = 0;
    // The workspace's parent widget; null without a workspace.
    virtual QWidget* dialogParent() const = 0;
    // False, after telling the user, while the console plays automix and the user's online switch is
    // on; true otherwise.
    virtual bool checkAutomixIdle() = 0;
    // The console recalled an effect library entry into a unit: its dedicated editor comes up (no
    // generic one). User-interface thread.
    virtual void openDedicatedEffectEditor(int unit) = 0;
    // The console changed what no bound object follows by itself (library contents, directories):
    // every bound object of the workspace reloads and every window repaints. User-interface thread.
    virtual void refreshAllWindows() = 0;
    // Opens (or raises) the mixer window, as after a console file was read. User-interface thread.
    virtual void openMixerWindow() = 0;
    // Opens the library window on a tab: mode -1 opens it or brings it forward, any other value
    // toggles it. Answers the window, or null when none is open afterwards. User-interface thread.
    virtual QWidget* openLibraryWindow(ELibraryTab tab, int mode)
    {
        (void)tab;
        (void)mode;
        return nullptr;
    }
    // A context menu asked for over an editor window or a bound control: the channel context menu.
    // True when the event is consumed. User-interface thread.
    virtual bool channelContextMenu(QObject* watched, QContextMenuEvent* event)
    {
        (void)watched;
        (void)event;
        return false;
    }
    // A focus-in, focus-out, show or hide event of an editor window (a watched object that is no
    // bound control): the window reports its state through its window-request notifier. The event
    // goes on whatever happens here. User-interface thread.
    virtual void windowStateEvent(QObject* watched, QEvent* event)
    {
        (void)watched;
        (void)event;
    }
};
