#pragma once

// The window factory: one generic opener that opens, finds, raises, toggles and closes every editor
// window, instantiated once per window class. Every editor window is named "Calvan;<kind>",
// registered with the controller (ordinary or slave), bound to its channel or unit, set up with the
// memory API and shown in the workspace (a QMdiArea: each tool window sits in its own sub-window,
// closed through it; an empty sub-window is never left behind).
//
// Window id: absent (null) for the ordinary window; zero or more for the ordinary window bound to
// that number (for the selected-channel window, a channel that becomes the console's selection);
// negative for the complement of a unit, layer or channel n: a locked (slave) window for n.
// Mode: -1 opens the window or brings it forward; any other value toggles it (create when absent,
// raise when inactive, close when active).
//
// Calls off the user-interface thread, while window requests are blocked or before the controller
// has a workspace answer null and change nothing. The memory API's lock is taken only around the
// block counter and the effect-unit override, never across widget creation or a dialog.
#include "hostsdk/app_server.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "shell/factory/window_controller.h"
#include "shell/factory/window_state_notifier.h"
#include "ui_support/utilities.h"
#include "shell/windows/main_mixer_layer_window.h"
#include "shell/windows/stereo_tool.h"
#include "shell/windows/view_state_shell.h"
#include "shell/windows/window_forms.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <QVariant>

#include <type_traits>

namespace WindowFactory {

// What windowAction answers.
enum EWindowAction : int {
    kActionClose = 0,
    kActionCreate = 1,
    kActionRaise = 2,
};

// The flags of a tool window (titled, system menu, minimise and maximise) and of a setup dialog.
Qt::WindowFlags toolWindowFlags();
Qt::WindowFlags dialogFlags();

// -1 for mode -1; else 0 without a window, 2 for the active window, 1 otherwise. Active is the
// workspace's current sub-window; for a window outside the workspace (the docked master section)
// it is QWidget::isActiveWindow().
int windowState(int mode, QWidget* window, QMdiArea* workspace);
// 0 -> 1 (create), 1 -> 2 (raise), 2 -> 0 (close); every other value unchanged.
int windowAction(int state);

// The sub-window of the workspace that holds a window; null for a window outside it.
QMdiSubWindow* subWindowOf(QWidget* window);
// Puts a new tool window into the workspace in a sub-window of its own that goes with the window.
void addToWorkspace(QWidget* window, QMdiArea& workspace);
// Keeps a newly opened window's sub-window inside the workspace's visible area: the workspace's
// placement may put a window wider or taller than the free room left of or above it. A window larger
// than the area keeps its top-left at the area's top-left; one that fits ends inside it.
void keepInsideWorkspace(QWidget* window);
// Closes a window: through its sub-window in the workspace, the dock window of the master section,
// else the window itself.
void closeWindow(QWidget* window);
// Whether a window's close was accepted and it only waits for its deletion: its sub-window has left
// the workspace, or the master section's dock window was closed. Such a window is never found again.
bool isClosing(QWidget* window);
// Shows a window, restores it from minimised or maximised, makes it the active one and focuses it.
void showWindow(QWidget* window);
// The first window of the list whose class is T or derives from it (a dynamic type test), leaving
// out the windows that are closing.
template <class T>
T* findWindow(const QWidgetList& list)
{
    for (QWidget* window : list) {
        auto* found = dynamic_cast<T*>(window);
        if (found != nullptr && !isClosing(window))
            return found;
    }
    return nullptr;
}

template <class T>
constexpr bool isDialogClass = std::is_base_of_v<QDialog, T>;
template <class T>
constexpr bool isStereoPanelClass = std::is_base_of_v<StereoPanel, T>;
template <class T>
constexpr bool isLayerWindowClass = std::is_base_of_v<MainMixerLayerWindow, T>;
template <class T>
constexpr bool isGenericEditorClass = std::is_base_of_v<genericEditor, T>;
template <class T>
constexpr bool isSelectedChannelClass = std::is_base_of_v<SelectedChannel, T>;

// Creates one window of class T under parent (the workspace when null): setup dialogs modal with
// the dialog flags, tool windows with the tool-window flags in a sub-window of the workspace, the
// master section as a plain child. Null when it cannot be made.
template <class T>
T* createWindow(TWindowController& controller, QWidget* parent, bool slave)
{
    (void)slave;
    QMdiArea* workspace = controller.workspace();
    QWidget* owner = parent != nullptr ? parent : workspace;
    if constexpr (isDialogClass<T>) {
        return new T(owner, nullptr, true, dialogFlags());
    } else if constexpr (isStereoPanelClass<T>) {
        return new T(owner, nullptr, toolWindowFlags());
    } else {
        if (parent != nullptr && parent != workspace)
            return new T(parent, nullptr, toolWindowFlags() | Qt::Window);
        auto* window = new T(nullptr, nullptr, {});
        if (workspace != nullptr)
            addToWorkspace(window, *workspace);
        return window;
    }
}

// The opener. Answers the window open afterwards, or null (refused, closed, not made, or refused by
// the window limit). A window opened with both the console's request address of its kind and the
// request slot gets its state notifier on that address (TWindowStateNotifier).
template <class T>
T* openWindow(const int* id, int kind, int mode, TMemAPIBasic* api, QWidget* parent,
              const QString* requestAddress, const char* requestSlot)
{
    if (api == nullptr || !NS_Utilities::isGuiThread())
        return nullptr;
    TWindowController& controller = TWindowController::of(*api);
    QMdiArea* workspace = controller.workspace();
    if (controller.windowRequestBlockCount() > 0 || workspace == nullptr)
        return nullptr;

    const bool locked = id != nullptr && *id < 0;
    const int n = locked ? ~*id : 0;
    T* window = locked ? nullptr : findWindow<T>(controller.editorList());
    // A locked request finds the effect editor of its unit, which a toggle then raises or closes
    // like any other window.
    if (locked) {
        auto unitMatches = [n](QWidget* candidate) {
            const QVariant unit = candidate->property("effectUnitId");
            return dynamic_cast<T*>(candidate) != nullptr && !isClosing(candidate) && unit.isValid()
                && unit.toInt() == n;
        };
        for (const QWidgetList& list : {controller.editorList(), controller.slaveList()}) {
            for (QWidget* candidate : list) {
                if (window == nullptr && unitMatches(candidate))
                    window = dynamic_cast<T*>(candidate);
            }
        }
    }

    int action = windowAction(windowState(mode, window, workspace));
    if constexpr (isStereoPanelClass<T>) {
        if (action == kActionRaise)
            action = kActionClose;
    }
    if (action == kActionClose) {
        if (window != nullptr && NS_Utilities::closeActivePopup())
            closeWindow(window);
        return nullptr;
    }

    const bool created = window == nullptr;
    if (created) {
        CAppServer::PrepareForBusyAction(nullptr);
        window = createWindow<T>(controller, parent, locked);
        if (window == nullptr)
            return nullptr;
        if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        const int bindIndex = locked ? n : (id != nullptr ? *id : 0);
        if constexpr (!isGenericEditorClass<T>) {
            if (locked && window->property("effectUnitId").isValid())
                window->setWindowTitle(window->windowTitle() + QStringLiteral(" [Unit %1]").arg(n + 1));
        }
        if constexpr (isSelectedChannelClass<T>) {
            if (locked)
                window->setLocalChannelMode(true);
        }
        if constexpr (!isLayerWindowClass<T>)
            api->bindMemoryProxies(window, bindIndex);
        if constexpr (isLayerWindowClass<T> || isGenericEditorClass<T>) {
            if (locked)
                window->setSlaveWindow(true);
        }
        if (locked)
            api->setEffectUnitOverride(n);
        window->postInitialize(*api);
        if (locked)
            api->setEffectUnitOverride(-1);
        if constexpr (isGenericEditorClass<T>) {
            if (locked)
                window->handle_unitChange(n);
        }
        controller.registerEditor(window, locked);
        window->installEventFilter(api);
        window->setObjectName(editorWindowObjectName(isDialogClass<T> ? 0 : kind));
        QPointer<QMdiSubWindow> sub = subWindowOf(window);
        QWidget* admitted = NS_Utilities::checkWindowLimit(window, api->mainCaption(), controller.dialogs(),
                                                           controller.desktopWindowCount());
        controller.forceSurroundModeChange();
        if (admitted == nullptr) {
            delete sub.data();
            return nullptr;
        }
    }

    if constexpr (isSelectedChannelClass<T>) {
        if (id != nullptr && *id >= 0)
            api->selectChannel(*id);
    }
    if constexpr (isLayerWindowClass<T>) {
        if (window->isSlaveWindow())
            window->setLayer(n);
    }
    if constexpr (!isDialogClass<T>) {
        showWindow(window);
        if constexpr (isLayerWindowClass<T>) {
            if (created)
                window->fitToWorkspace();
        }
        if (created)
            keepInsideWorkspace(window);
    }
    if (requestAddress != nullptr && requestSlot != nullptr)
        TWindowStateNotifier::install(window, controller, *requestAddress);
    return window;
}

} // namespace WindowFactory
