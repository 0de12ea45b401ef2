#pragma once

#include "link/memapi/editor_shell.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class ChannelGroup;
class Dravo;
class TChannelContextMenu;
class QMainWindow;
class QMdiArea;
class QMenuBar;
class QWidget;
class TMemAPIBasic;
class TWindowController;

// The editor's commands: the window openers behind the menu bar and the console's window requests,
// opening by window kind (restored windows) and by effect type, close, tile and cascade, the user's
// online switch, the automix indication in the host window's caption, and the menu bar itself with
// the twelve notifiers through which the console asks for windows. One per memory API, kept by its
// window controller; of() finds or makes it.
//
// Every opener is a thin call into the window factory and answers the window or null (refused: no
// workspace, requests blocked, not the user-interface thread, or a layer, channel or unit out of
// range). Window slots run on the user-interface thread; openEffectEditor called elsewhere is carried
// there. The console's requests reach the openers through the menu bar's notifiers only, never
// through the windows, so each request toggles its window once.
//
// It is the memory API's editor shell (caption, dialog parent, automix guard) from construction until
// it goes.
class TEditorController : public QObject, public IEditorShell {
    Q_OBJECT

public:
    ~TEditorController() override;

    static constexpr int kUnitCount = 8;
    static constexpr int kLayerCount = 9;
    static constexpr int kChannelCount = 126;
    static constexpr int kWindowRequestCount = 12;

    static TEditorController& of(TMemAPIBasic& api);

    TMemAPIBasic& memoryAPI() const { return m_api; }
    TWindowController& windows() const { return m_windows; }

    // The property page's activation: the controller takes the workspace, fills the menu bar of the
    // host's main window, and either the saved window layout is restored (the layout restorer) or
    // the main mixer layer window comes up. User-interface thread.
    static void activate(TMemAPIBasic& api, QMdiArea* workspace);
    // Restores the saved window layout of a new workspace; answers whether it restored one. Without
    // a restorer (or when it restores none) the main mixer layer window opens.
    using LayoutRestorer = std::function<bool(TMemAPIBasic&, QMdiArea*)>;
    static void setLayoutRestorer(LayoutRestorer restorer);

    // Opens a window of a kind (1-35, not 21) as a saved window state asks: id is the unit of an
    // effect editor (capped at 7), the layer of an additional mixer view or the channel of an
    // additional Selected Channel view; negative for the window that follows the console. With a
    // frame, the window's workspace frame takes its position, and its size unless the kind has a
    // fixed size (13, 24, 27); the master section (22) stays where its dock puts it.
    QWidget* openWindowByKind(int kind, const QRect* frame, int id);
    // Opens the editor that suits the effect type of a unit (negative: the console's current unit;
    // above 7: unit 7); with dedicatedOnly, a type without a dedicated editor opens nothing.
    QWidget* openEffectEditor(bool dedicatedOnly, int unit);
    // The dedicated editor of a kind (12-20, 30-35) fixed to a unit, and the generic editor: fixed
    // to a unit of 0 or more, else the main one following the console.
    QWidget* openDedicatedEditor(int kind, int unit, int mode = -1);
    QWidget* editor_generic(int mode, int unit);
    // Closes every window in the slave list, then every editor window (but the library window with
    // keepLibrary) and the master section; nothing without a workspace or while a popup stays open.
    void closeWindows(bool keepLibrary, bool alsoDelete);

    // The caption of message boxes: the caption of the workspace's top-level window, "Calvan"
    // without one or when it is empty.
    QString mainCaption() const override;
    // The workspace's parent widget; null without a workspace.
    QWidget* dialogParent() const override;
    // While the caption shows automix running and the user's online switch is on: on the
    // user-interface thread a warning box (the window limit's dialogs service, parent the active
    // window, caption mainCaption()) with the modal-dialog counter raised around it; false. Else true.
    bool checkAutomixIdle() override;
    void openDedicatedEffectEditor(int unit) override { openEffectEditor(true, unit); }
    // Reloads every bound object of the workspace's windows and of the master section and repaints
    // them; nothing without a workspace.
    void refreshAllWindows() override;
    void openMixerWindow() override { editor_mixer(); }
    QWidget* openLibraryWindow(ELibraryTab tab, int mode) override;
    // The channel context menu of the editor's windows and bound controls.
    bool channelContextMenu(QObject* watched, QContextMenuEvent* event) override;
    // An editor window's focus, show or hide: its state goes into its window-request address.
    void windowStateEvent(QObject* watched, QEvent* event) override;
    TChannelContextMenu& contextMenu();
    // The widget of the workspace's active window; null without one.
    QWidget* activeWindow() const;
    bool isAutomixRunning() const { return m_automixRunning; }

    // The folder the tape deck editor's animation files ship in: the folder of the editor's module,
    // with a trailing "/"; empty when the module cannot be named.
    static QString tapeAnimationPath();

    // The menu bar of the host's main window: File, Edit, Windows, Synchronization, View and Help.
    // The first call also makes the console's window-request notifiers. Menus built before into the
    // same bar are replaced, not duplicated.
    void buildMenuBar(QWidget* popupParent, QMenuBar* menuBar);
    int windowRequestNotifierCount() const;
    QMenu* effectMenu() const { return m_effectMenu.data(); }
    QMenu* syncMenu() const { return m_syncMenu.data(); }
    QMenu* viewMenu() const { return m_viewMenu.data(); }
    // Fills a menu with the "Show ... in Layer" items of a channel group's sections (checked while
    // shown); without a group, ten disabled fixed items.
    void populateViewMenu(ChannelGroup* group, QMenu& menu);

    // Builds one channel strip, unbound and without parent, soon after the host connected the
    // editor, and lets it go: its pictures are then in the picture cache when the first layer opens.
    // Posted to the user-interface thread; nothing is locked while the strip is built.
    static void postPreload(TMemAPIBasic& api);

    // The File menu's session commands belong to the editor document; it takes them here.
    enum ESessionCommand : int { kNewSession, kOpenSession, kSaveSession, kSaveSessionAs };
    using SessionCommandHandler = std::function<void(ESessionCommand)>;
    void setSessionCommandHandler(SessionCommandHandler handler) { m_sessionCommand = std::move(handler); }

public Q_SLOTS:
    QWidget* editor_mixer(int mode);
    QWidget* editor_mixer() { return editor_mixer(-1); }
    QWidget* editor_mixer_additionalView();
    QWidget* editor_selectedChannel(int mode);
    QWidget* editor_selectedChannel() { return editor_selectedChannel(-1); }
    QWidget* editor_selectedChannel_additionalView();
    QWidget* openSelectedChannel(int channel);
    QWidget* editor_stereo(int mode);
    QWidget* editor_stereo() { return editor_stereo(-1); }
    QWidget* editor_patch(int mode);
    QWidget* editor_patch() { return editor_patch(-1); }
    QWidget* editor_surround(int mode);
    QWidget* editor_surround() { return editor_surround(-1); }
    QWidget* editor_timecode(int mode);
    QWidget* editor_timecode() { return editor_timecode(-1); }
    QWidget* editor_geq(int mode);
    QWidget* editor_geq() { return editor_geq(-1); }
    QWidget* editor_meterWindow(int mode);
    QWidget* editor_meterWindow() { return editor_meterWindow(-1); }
    QWidget* editor_SceneLibrary(int mode);
    QWidget* editor_SceneLibrary() { return editor_SceneLibrary(-1); }
    QWidget* editor_ChannelLibrary();
    QWidget* editor_GateLibrary();
    QWidget* editor_CompLibrary();
    QWidget* editor_EqLibrary();
    QWidget* editor_InPatchLibrary();
    QWidget* editor_OutPatchLibrary();
    QWidget* editor_EffectLibrary();
    QWidget* editor_GEQLibrary();
    QWidget* editor_AutomixLibrary();
    QWidget* editor_generic(int mode) { return editor_generic(mode, -1); }
    QWidget* editor_generic() { return editor_generic(-1, -1); }
    // The dedicated editors, each refreshed after opening. The tape deck, the equaliser and the two
    // compressors take an open mode (as the other openers) and a unit: a negative unit is the
    // console's current effect unit, one above 7 is unit 7. Without arguments: mode -1 for the
    // current unit.
    QWidget* editor_dravo(int mode, int unit);
    QWidget* editor_dravo() { return editor_dravo(-1, -1); }
    QWidget* editor_veq(int mode, int unit);
    QWidget* editor_veq() { return editor_veq(-1, -1); }
    QWidget* editor_dbx160(int mode, int unit);
    QWidget* editor_dbx160() { return editor_dbx160(-1, -1); }
    QWidget* editor_dbx160s(int mode, int unit);
    QWidget* editor_dbx160s() { return editor_dbx160s(-1, -1); }
    QWidget* editor_sscomp();
    QWidget* editor_sscomps();
    QWidget* editor_reverb_hall();
    QWidget* editor_reverb_room();
    QWidget* editor_reverb_plate();
    void editor_open_unit1() { openEffectEditor(false, 0); }
    void editor_open_unit2() { openEffectEditor(false, 1); }
    void editor_open_unit3() { openEffectEditor(false, 2); }
    void editor_open_unit4() { openEffectEditor(false, 3); }
    void editor_open_unit5() { openEffectEditor(false, 4); }
    void editor_open_unit6() { openEffectEditor(false, 5); }
    void editor_open_unit7() { openEffectEditor(false, 6); }
    void editor_open_unit8() { openEffectEditor(false, 7); }
    void editor_history() {}

    void doTile();
    void doCascade();
    void doCloseWindow();
    void window_close(int) { doCloseWindow(); }
    void doCloseAllWindows() { closeWindows(false, true); }
    void window_closeAll(int) { doCloseAllWindows(); }
    void window_closeWithoutLib() { closeWindows(true, true); }

    void toggleOnlineState();
    // Shows " - [Automix Is Running]" in the host window's caption while the console is online and
    // its automix sequence runs; removes it when it stops. Run by every blink tick and online change.
    void toggleAutomixOnOffState();

    void askUser2systemSetup();
    void askUser2consoleSetup();
    void doAbout();
    void doHelp();
    void doNewSession() { sessionCommand(kNewSession); }
    void openSession() { sessionCommand(kOpenSession); }
    void saveSession() { sessionCommand(kSaveSession); }
    void saveSessionAs() { sessionCommand(kSaveSessionAs); }
    void doUndo();
    void doRedo();
    void askUser2sync();
    // Pairs the channel with its neighbour, or breaks their pair (the Selected Channel window's
    // pairing buttons).
    void doPairingDialog(int channel, QWidget* parent);

    void effectMenuActivated();
    void syncMenuActivated();
    void viewMenuActivated();
    // Shows or collapses one section in every strip of the active mixer layer window.
    void changeLayer(int section);

private:
    explicit TEditorController(TMemAPIBasic& api, TWindowController& windows);
    // Opens through the factory; a window with a console window request gets its parameter key of
    // kOstrlWindow and the slot that serves the request (the window reports its state there).
    template <class T>
    T* open(int kind, int mode, const int* id, const char* requestKey = nullptr, const char* requestSlot = nullptr);
    QWidget* openLibrary(int kind, int mode);
    int effectUnit(int unit) const;
    static void handOverTapeAnimationPath(Dravo& editor);
    QWidget* openByKind(int kind, int id);
    void hookBlinkTimer();
    void buildWindowRequestNotifiers();
    ChannelGroup* activeChannelGroup() const;
    void sessionCommand(ESessionCommand command);

    TMemAPIBasic& m_api;
    TWindowController& m_windows;
    std::atomic<bool> m_automixRunning{false}; // written on the user-interface thread, read by the guard anywhere
    bool m_blinkHooked = false;
    bool m_notifiersBuilt = false;
    int m_kindArgument = -1; // the layer or channel openWindowByKind hands an additional view
    QPointer<QMenu> m_effectMenu;
    QPointer<QMenu> m_syncMenu;
    QPointer<QMenu> m_viewMenu;
    QPointer<QAction> m_reSynchronizeItem;
    QPointer<QAction> m_offlineEditItem;
    QPointer<QWidget> m_timeDisplay;
    SessionCommandHandler m_sessionCommand;
    std::unique_ptr<TChannelContextMenu> m_contextMenu;
};
