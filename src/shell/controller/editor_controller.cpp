/*
 * Opens and manages the editor windows of one memory API: there is one controller per window
 * controller, found or created by of() and owned by it as a QObject child. Each opener goes
 * through open<T>, which passes a window kind, a mode and an optional id to WindowFactory, adding
 * a request address and slot for windows that report their state to the console. Effect editors
 * pick a dedicated editor from the unit's effect type or fall back to the generic one. openByKind
 * and openWindowByKind open any kind by number and place it in a saved frame. The controller also
 * follows Automix playback to mark the main caption and block operations, and runs the setup,
 * about, help, pairing and channel-menu dialogs.
 */
#include "shell/controller/editor_controller.h"

#include "effects/frame/dedicated_editor_table.h"
#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"
#include "link/memapi/mem_api_basic.h"
#include "link/effects_model/effect_elements.h"
#include "link/port/input_output.h"
#include "memory/tables/element_numbers.h"
#include "platform/module_file_name.h"
#include "shell/embedding/foreign_window_wrapper.h"
#include "shell/event_filter/channel_context_menu.h"
#include "shell/event_filter/pairing_command.h"
#include "shell/factory/shell_startup.h"
#include "shell/factory/window_factory.h"
#include "ui_support/shell_dialogs.h"
#include "ui_support/utilities_guards.h"
#include "ui_support/utilities_help.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/controls/displays/movie_widget.h"
#include "widgets/host_fonts.h"
#include "windows/library_setup/setup/about.h"
#include "windows/mixer/channel_strip.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPixmapCache>
#include <QTimer>

#include <memory>

namespace {

// Appended to the main caption while Automix plays and removed when it stops; it is passed through
// tr() before use.
const QString kAutomixSuffix = QStringLiteral(" - [Automix Is Running]");
// Every generic editor, also one fixed to a unit, reports its state into the console's request for
// the effect editor.
constexpr const char* kEffectRequest = "kOstrlWinEffect";

// A single function-local restorer, constructed on first use and shared by every controller in the
// module; setLayoutRestorer replaces it.
TEditorController::LayoutRestorer& layoutRestorer()
{
    static TEditorController::LayoutRestorer restorer;
    return restorer;
}

// The module the editor is linked into: the plug-in, or a program that links it in.
HMODULE ownModule()
{
    // The address of a function defined in this file lies inside this module, so the handle found
    // from it is the editor's own module.
    return moduleHandleFromAddress(reinterpret_cast<const void*>(&layoutRestorer));
}

} // namespace

// Parented to the window controller, which therefore owns and deletes this controller.
TEditorController::TEditorController(TMemAPIBasic& api, TWindowController& windows)
    : QObject(&windows)
    , m_api(api)
    , m_windows(windows)
{
    setObjectName(QStringLiteral("Calvan Editor Controller"));
    // The blink timer is made on the first heartbeat, which the memory API delivers on the
    // user-interface thread whatever thread heard it.
    connect(&api, &TMemAPIBasic::mixerOnline, this, &TEditorController::hookBlinkTimer);
    connect(&api, &TMemAPIBasic::onlineStateChanged, this, &TEditorController::toggleAutomixOnOffState);
    // Channel strips and the channel menu ask for the selected-channel editor through the memory API.
    connect(&api, &TMemAPIBasic::selectedChannelRequested, this, &TEditorController::openSelectedChannel);
    // Registers as the API's editor shell; the destructor clears this only while the API still
    // points here, so a newer shell is left in place.
    api.setEditorShell(this);
}

TEditorController::~TEditorController()
{
    if (m_api.editorShell() == this)
        m_api.setEditorShell(nullptr);
}

// Looks only at direct children of the window controller, so each window controller gets at most
// one editor controller when all of them are created here.
TEditorController& TEditorController::of(TMemAPIBasic& api)
{
    TWindowController& windows = TWindowController::of(api);
    if (auto* controller = windows.findChild<TEditorController*>(QString(), Qt::FindDirectChildrenOnly))
        return *controller;
    return *new TEditorController(api, windows);
}

// ---- Activation ----------------------------------------------------------------------------------------

void TEditorController::setLayoutRestorer(LayoutRestorer restorer)
{
    layoutRestorer() = std::move(restorer);
}

void TEditorController::activate(TMemAPIBasic& api, QMdiArea* workspace)
{
    // The forms name the host's fonts; their stand-ins must be known before the first window opens.
    HostFonts::installHostFontSubstitutes();
    TEditorController& controller = of(api);
    // A changed workspace resets m_automixRunning, so the next state check treats playback as new
    // and writes the suffix into the new window's caption.
    if (controller.m_windows.workspace() != workspace) {
        controller.m_windows.setWorkspace(workspace);
        controller.m_automixRunning = false;
    }
    if (workspace != nullptr) {
        if (QMainWindow* mainWindow = mainWindowAbove(workspace))
            controller.buildMenuBar(workspace, mainWindow->menuBar());
    }
    const LayoutRestorer& restore = layoutRestorer();
    // The layout restorer gets the first chance; when it answers true the default attachWorkspace
    // is skipped.
    if (restore && restore(api, workspace))
        return;
    NS_Shell::attachWorkspace(api, workspace);
}

// The strip needs no memory API; the application object runs the call on the user-interface thread.
void TEditorController::postPreload(TMemAPIBasic&)
{
    // Queued on the application object, so the strip is built on the user-interface thread even
    // when this is called from elsewhere; it is deleted again by the event loop and nothing keeps
    // it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            auto* strip = new ChannelStrip(nullptr, "preload object");
            strip->deleteLater();
        },
        Qt::QueuedConnection);
}

// ---- Openers ---------------------------------------------------------------------------------------------

template <class T>
T* TEditorController::open(int kind, int mode, const int* id, const char* requestKey, const char* requestSlot)
{
    // Without a request key the window opens with no request address and no slot.
    if (requestKey == nullptr)
        return WindowFactory::openWindow<T>(id, kind, mode, &m_api, nullptr, nullptr, nullptr);
    // The address joins a fixed prefix and the key: "kOstrlWinLayer" gives
    // "00kOstrlWindow/kOstrlWinLayer".
    const QString address = QStringLiteral("00kOstrlWindow/") + QLatin1String(requestKey);
    return WindowFactory::openWindow<T>(id, kind, mode, &m_api, nullptr, &address, requestSlot);
}

QWidget* TEditorController::editor_mixer(int mode)
{
    return open<MainMixerLayerWindow>(MixerLayer, mode, nullptr, "kOstrlWinLayer", SLOT(editor_mixer(int)));
}

QWidget* TEditorController::editor_mixer_additionalView()
{
    // m_kindArgument is set only while openByKind runs; otherwise the layer comes from the layer
    // notifier, and -1 when there is none.
    int layer = m_kindArgument;
    if (layer < 0) {
        CSimpleNotifier* notifier = m_api.layerNotifier();
        layer = notifier != nullptr ? notifier->value() : -1;
    }
    if (layer < 0 || layer >= kLayerCount)
        return nullptr;
    // The bitwise complement makes the id negative: layer 0 gives -1, layer 2 gives -3.
    const int id = ~layer;
    return open<MainMixerLayerWindow>(MixerLayer, -1, &id);
}

QWidget* TEditorController::editor_selectedChannel(int mode)
{
    return open<SelectedChannel>(SelectedChannelWindow, mode, nullptr, "kOstrlWinSelCh",
                                 SLOT(editor_selectedChannel(int)));
}

QWidget* TEditorController::editor_selectedChannel_additionalView()
{
    // A layer or channel outside its range opens nothing and answers null.
    const int channel = m_kindArgument >= 0 ? m_kindArgument : m_api.selectedChannel();
    if (channel < 0 || channel >= kChannelCount)
        return nullptr;
    const int id = ~channel;
    return open<SelectedChannel>(SelectedChannelWindow, -1, &id);
}

QWidget* TEditorController::openSelectedChannel(int channel)
{
    return open<SelectedChannel>(SelectedChannelWindow, -1, &channel);
}

QWidget* TEditorController::editor_stereo(int mode)
{
    return open<StereoTool>(MasterSection, mode, nullptr, "kOstrlWinMasterSection", SLOT(editor_stereo(int)));
}

QWidget* TEditorController::editor_patch(int mode)
{
    PatchMatrixHelper* window =
        open<PatchMatrixHelper>(PatchEditor, mode, nullptr, "kOstrlWinPatch", SLOT(editor_patch(int)));
    // The patch window is reset to view state 0 each time it is opened.
    if (window != nullptr)
        window->setViewState(0);
    return window;
}

QWidget* TEditorController::editor_surround(int mode)
{
    return open<SurroundEditor>(SurroundEditorWindow, mode, nullptr, "kOstrlWinSurround", SLOT(editor_surround(int)));
}

QWidget* TEditorController::editor_timecode(int mode)
{
    TimeDisplay* window =
        open<TimeDisplay>(TimecodeCounter, mode, nullptr, "kOstrlWinTime", SLOT(editor_timecode(int)));
    // The last timecode window opened is kept in m_timeDisplay; a failed open leaves the earlier
    // one.
    if (window != nullptr)
        m_timeDisplay = window;
    return window;
}

QWidget* TEditorController::editor_geq(int mode)
{
    return open<GEQCurve>(GEQEditor, mode, nullptr, "kOstrlWinGEQ", SLOT(editor_geq(int)));
}

QWidget* TEditorController::editor_meterWindow(int mode)
{
    return open<MeterWindowHelper>(MeterWindow, mode, nullptr, "kOstrlWinMeter", SLOT(editor_meterWindow(int)));
}

// The library window is one window; each kind switches it to its own tab (kind - 1).
QWidget* TEditorController::openLibrary(int kind, int mode)
{
    // Only the scene library passes a request key and slot; every other library tab opens the same
    // window without them.
    LibraryHelper* window = kind == SceneLibrary
        ? open<LibraryHelper>(kind, mode, nullptr, "kOstrlWinLibrary", SLOT(editor_SceneLibrary(int)))
        : open<LibraryHelper>(kind, mode, nullptr);
    // The view state is the kind's offset from SceneLibrary, so SceneLibrary itself selects tab 0.
    if (window != nullptr)
        window->setViewState(kind - SceneLibrary);
    return window;
}

QWidget* TEditorController::openLibraryWindow(ELibraryTab tab, int mode)
{
    // The tab's number is added to SceneLibrary, so the tab enumeration must follow the order of
    // the library kinds.
    return openLibrary(SceneLibrary + static_cast<int>(tab), mode);
}

QWidget* TEditorController::editor_SceneLibrary(int mode)
{
    return openLibrary(SceneLibrary, mode);
}

QWidget* TEditorController::editor_ChannelLibrary() { return openLibrary(ChannelLibrary, -1); }
QWidget* TEditorController::editor_GateLibrary() { return openLibrary(GateLibrary, -1); }
QWidget* TEditorController::editor_CompLibrary() { return openLibrary(CompLibrary, -1); }
QWidget* TEditorController::editor_EqLibrary() { return openLibrary(EqLibrary, -1); }
QWidget* TEditorController::editor_InPatchLibrary() { return openLibrary(InPatchLibrary, -1); }
QWidget* TEditorController::editor_OutPatchLibrary() { return openLibrary(OutPatchLibrary, -1); }
QWidget* TEditorController::editor_EffectLibrary() { return openLibrary(EffectLibrary, -1); }
QWidget* TEditorController::editor_GEQLibrary() { return openLibrary(GEQLibrary, -1); }
QWidget* TEditorController::editor_AutomixLibrary() { return openLibrary(AutomixLibrary, -1); }

// ---- Effect editors -------------------------------------------------------------------------------------

int TEditorController::effectUnit(int unit) const
{
    // A negative unit means the console's current effect unit, read under the API lock.
    if (unit < 0) {
        m_api.lock();
        unit = m_api.currentEffectUnit();
        m_api.unlock();
    }
    // Any result is clamped into 0..kUnitCount - 1, so an over-large unit opens the last unit.
    return qBound(0, unit, kUnitCount - 1);
}

QWidget* TEditorController::openDedicatedEditor(int kind, int unit, int mode)
{
    // The dedicated editor's id is the complemented unit, as for the additional mixer and channel
    // views.
    const int id = ~effectUnit(unit);
    QWidget* window = nullptr;
    switch (kind) {
    case DravoEditor: window = open<Dravo>(kind, mode, &id); break;
    case VeqEditor: window = open<VeqHelper>(kind, mode, &id); break;
    case Dbx160Editor: window = open<DBX160>(kind, mode, &id); break;
    case Dbx160sEditor: window = open<DBX160s>(kind, mode, &id); break;
    case SSCompEditor: window = open<SSComp>(kind, mode, &id); break;
    case SSCompSingleEditor: window = open<SSCompSingle>(kind, mode, &id); break;
    case ReverbHallEditor: window = open<ReverbHallHelper>(kind, mode, &id); break;
    case ReverbRoomEditor: window = open<ReverbRoomHelper>(kind, mode, &id); break;
    case ReverbPlateEditor: window = open<ReverbPlateHelper>(kind, mode, &id); break;
    case RoomEREditor: window = open<RoomER>(kind, mode, &id); break;
    case AutoDopplerEditor: window = open<AutoDoppler>(kind, mode, &id); break;
    case FieldRotationEditor: window = open<FieldRotation>(kind, mode, &id); break;
    case Zarn40Editor: window = open<Zarn40>(kind, mode, &id); break;
    case VintagePhaserEditor: window = open<VintagePhaser>(kind, mode, &id); break;
    case DualPhaserEditor: window = open<DualPhaser>(kind, mode, &id); break;
    // A kind without a dedicated editor leaves window null, and null is what the caller gets back.
    default: break;
    }
    // Only the Dravo editor gets the tape animation prefix and is shown here.
    if (window != nullptr && kind == DravoEditor) {
        handOverTapeAnimationPath(*static_cast<Dravo*>(window));
        window->show();
    }
    // The first refresh: a window whose unit holds another type by now is deleted later.
    DedicatedEditors::afterOpening(kind, window);
    return window;
}

// The tape animations ship in the folder of the editor's module. The prefix is the folder's local
// path, so that an animation file installed there is found; one that is not there is served by the
// host's image server under its file name. A module that cannot be named leaves the animation's own
// prefix.
QString TEditorController::tapeAnimationPath()
{
    const QString module = moduleFileName(ownModule());
    // The folder path keeps a trailing slash so a file name can be appended directly: a module at
    // dir/editor.so gives "dir/".
    return module.isEmpty() ? QString() : QFileInfo(module).absolutePath() + QLatin1Char('/');
}

void TEditorController::handOverTapeAnimationPath(Dravo& editor)
{
    const QString path = tapeAnimationPath();
    // An empty path leaves the animation's own prefix untouched.
    if (!path.isEmpty())
        editor.tapeMovie()->setPathPrefix(path);
}

QWidget* TEditorController::editor_dravo(int mode, int unit)
{
    return openDedicatedEditor(DravoEditor, unit, mode);
}

QWidget* TEditorController::editor_veq(int mode, int unit)
{
    return openDedicatedEditor(VeqEditor, unit, mode);
}

QWidget* TEditorController::editor_dbx160(int mode, int unit)
{
    return openDedicatedEditor(Dbx160Editor, unit, mode);
}

QWidget* TEditorController::editor_dbx160s(int mode, int unit)
{
    return openDedicatedEditor(Dbx160sEditor, unit, mode);
}

QWidget* TEditorController::editor_sscomp() { return openDedicatedEditor(SSCompEditor, -1); }
QWidget* TEditorController::editor_sscomps() { return openDedicatedEditor(SSCompSingleEditor, -1); }
QWidget* TEditorController::editor_reverb_hall() { return openDedicatedEditor(ReverbHallEditor, -1); }
QWidget* TEditorController::editor_reverb_room() { return openDedicatedEditor(ReverbRoomEditor, -1); }
QWidget* TEditorController::editor_reverb_plate() { return openDedicatedEditor(ReverbPlateEditor, -1); }

QWidget* TEditorController::editor_generic(int mode, int unit)
{
    // With a mode the main generic editor opens in that mode and ignores unit.
    if (mode != -1)
        return open<genericEditor>(GenericEffect, mode, nullptr, kEffectRequest, SLOT(editor_generic(int)));
    if (unit >= 0) {
        // A fixed-unit editor clamps the unit to the last one and complements it, so its id is
        // always negative.
        const int id = ~qMin(unit, kUnitCount - 1);
        return open<genericEditor>(GenericEffect, -1, &id, kEffectRequest, SLOT(editor_generic(int)));
    }
    // The main editor follows the console; without a current unit it opens without one, never as a
    // window fixed to a unit.
    const int current = m_api.currentEffectUnit();
    // The main editor passes the current unit uncomplemented, telling it apart from a window fixed
    // to a unit.
    return open<genericEditor>(GenericEffect, -1, current >= 0 ? &current : nullptr, kEffectRequest,
                               SLOT(editor_generic(int)));
}

QWidget* TEditorController::openEffectEditor(bool dedicatedOnly, int unit)
{
    // Off the user-interface thread the call is posted to it and answers null at once; the
    // QPointer drops the call when the controller is gone before it runs.
    if (!isGuiThread()) {
        QPointer<TEditorController> self(this);
        TMarshallEvent::post(this, [self, dedicatedOnly, unit] {
            if (self)
                self->openEffectEditor(dedicatedOnly, unit);
        });
        return nullptr;
    }
    m_api.lock();
    unit = effectUnit(unit);
    // Only the low byte of the effect-type element names the effect type.
    const int type = m_api.getValue(EffectElements::kEffect, EffectElements::kEffectType, unit) & 0xFF;
    m_api.unlock();
    // A type with a dedicated editor row opens that editor; any other opens the generic editor
    // unless dedicatedOnly asks for nothing.
    if (const SDedicatedEditor* row = DedicatedEditors::forEffectType(type))
        return openDedicatedEditor(row->kind, unit);
    return dedicatedOnly ? nullptr : editor_generic(-1, unit);
}

void TEditorController::refreshAllWindows()
{
    QMdiArea* workspace = m_windows.workspace();
    if (workspace == nullptr)
        return;
    // One refresh covers the workspace; the loop below refreshes only editors that are top-level
    // or outside the workspace.
    m_api.applyToMemoryProxies(TMemAPIBasic::kProxyRefresh, workspace, -1);
    workspace->update();
    for (QWidget* window : m_windows.editorList()) {
        if (window->parentWidget() == nullptr || !workspace->isAncestorOf(window)) {
            m_api.applyToMemoryProxies(TMemAPIBasic::kProxyRefresh, window, -1);
            window->update();
        }
    }
}

// ---- Opening by kind ------------------------------------------------------------------------------------

QWidget* TEditorController::openByKind(int kind, int id)
{
    // Library kinds and dedicated-editor kinds take their own paths and ignore m_kindArgument.
    if (kind >= SceneLibrary && kind <= AutomixLibrary)
        return openLibrary(kind, -1);
    if ((kind >= DravoEditor && kind <= ReverbPlateEditor) || (kind >= RoomEREditor && kind <= DualPhaserEditor))
        return openDedicatedEditor(kind, id);
    // m_kindArgument carries id to the additional-view openers, which take no argument, and is
    // reset to -1 after the switch.
    m_kindArgument = id;
    QWidget* window = nullptr;
    switch (kind) {
    case GenericEffect: window = editor_generic(-1, id); break;
    case MasterSection: window = editor_stereo(); break;
    // A negative id opens the main window of the kind; a non-negative one opens an additional view
    // of that layer or channel.
    case MixerLayer: window = id < 0 ? editor_mixer() : editor_mixer_additionalView(); break;
    case SelectedChannelWindow:
        window = id < 0 ? editor_selectedChannel() : editor_selectedChannel_additionalView();
        break;
    case PatchEditor: window = editor_patch(); break;
    case SurroundEditorWindow: window = editor_surround(); break;
    case TimecodeCounter: window = editor_timecode(); break;
    case GEQEditor: window = editor_geq(); break;
    case MeterWindow: window = editor_meterWindow(); break;
    default: break;
    }
    m_kindArgument = -1;
    return window;
}

QWidget* TEditorController::openWindowByKind(int kind, const QRect* frame, int id)
{
    // Ids above the last effect unit are clamped to it, except for mixer layers and channels,
    // whose ids are layer and channel numbers.
    const int unit = id >= 0 && id > kUnitCount - 1 && kind != MixerLayer && kind != SelectedChannelWindow
        ? kUnitCount - 1
        : id;
    // processEvents may delete the new window; the QPointer then reads null and no geometry is
    // applied.
    QPointer<QWidget> window = openByKind(kind, unit);
    QCoreApplication::processEvents();
    // The master section is never placed in a frame.
    if (window.isNull() || frame == nullptr || kind == MasterSection)
        return window.data();
    window->updateGeometry();
    // A window inside a workspace is moved through its sub-window frame rather than its own
    // widget.
    QWidget* outer = window->parentWidget() != nullptr ? window->parentWidget() : window.data();
    // These kinds keep their own size and are only moved to the frame's corner.
    const bool fixedSize = kind == VeqEditor || kind == SelectedChannelWindow || kind == TimecodeCounter;
    if (!fixedSize)
        outer->resize(frame->width(), frame->height());
    outer->move(frame->topLeft());
    return window.data();
}

// ---- Window management ----------------------------------------------------------------------------------

void TEditorController::doTile()
{
    QMdiArea* workspace = m_windows.workspace();
    // When closeActivePopup answers false nothing happens.
    if (workspace == nullptr || !NS_Utilities::closeActivePopup())
        return;
    CAppServer::PrepareForBusyAction(nullptr);
    workspace->tileSubWindows();
}

void TEditorController::doCascade()
{
    QMdiArea* workspace = m_windows.workspace();
    if (workspace == nullptr || !NS_Utilities::closeActivePopup())
        return;
    CAppServer::PrepareForBusyAction(nullptr);
    workspace->cascadeSubWindows();
}

void TEditorController::doCloseWindow()
{
    QMdiArea* workspace = m_windows.workspace();
    if (workspace == nullptr || !NS_Utilities::closeActivePopup())
        return;
    workspace->closeActiveSubWindow();
    workspace->setFocus();
}

void TEditorController::closeWindows(bool keepLibrary, bool alsoDelete)
{
    (void)alsoDelete; // every workspace window is deleted on close
    if (m_windows.workspace() == nullptr || !NS_Utilities::closeActivePopup())
        return;
    CAppServer::PrepareForBusyAction(nullptr);
    // The master section is ended with kill() before the slave and editor windows are closed.
    if (auto* master = WindowFactory::findWindow<StereoTool>(m_windows.editorList()))
        master->kill();
    for (QWidget* window : m_windows.slaveList())
        WindowFactory::closeWindow(window);
    for (QWidget* window : m_windows.editorList()) {
        // With keepLibrary the library window stays open; every other editor is closed.
        if (!(keepLibrary && WindowFactory::findWindow<LibraryHelper>({window}) != nullptr))
            WindowFactory::closeWindow(window);
    }
}

// ---- Online state and automix --------------------------------------------------------------------------

void TEditorController::toggleOnlineState()
{
    m_api.setOnline(!m_api.isUserOnline());
}

void TEditorController::hookBlinkTimer()
{
    // Connects to the blink timer once; while the API has no timer yet, a later heartbeat tries
    // again.
    if (m_blinkHooked)
        return;
    if (QTimer* timer = m_api.blinkTimer()) {
        m_blinkHooked = true;
        connect(timer, &QTimer::timeout, this, &TEditorController::toggleAutomixOnOffState);
    }
}

void TEditorController::toggleAutomixOnOffState()
{
    // Playback counts as running when the console is online and bit 0 of the sequence status is
    // clear.
    const bool running = m_api.isConsoleOnline()
        && (m_api.getValue(Elements::kAutomixInfo, Elements::kAutomixSeqStatus, 0) & 1) == 0;
    // Only a change of state touches the caption, so repeated heartbeats do not append the suffix
    // twice.
    if (running == m_automixRunning)
        return;
    m_automixRunning = running;
    QMdiArea* workspace = m_windows.workspace();
    if (workspace == nullptr)
        return;
    // A wrapper keeps the host window's caption: it is read from and written to the host window.
    CForeignWindowWrapper* wrapper = foreignWindowWrapperAbove(workspace);
    QWidget* top = workspace->window();
    QString caption = wrapper != nullptr ? wrapper->foreignCaption() : top->windowTitle();
    // An empty caption is left empty rather than given only the suffix.
    if (caption.isEmpty())
        return;
    const QString suffix = tr(kAutomixSuffix.toUtf8().constData());
    if (running)
        caption += suffix;
    else
        caption.remove(suffix);
    if (wrapper != nullptr)
        wrapper->setForeignCaption(caption);
    else
        top->setWindowTitle(caption);
}

QString TEditorController::mainCaption() const
{
    QMdiArea* workspace = m_windows.workspace();
    QString caption;
    if (CForeignWindowWrapper* wrapper = foreignWindowWrapperAbove(workspace))
        caption = wrapper->foreignCaption();
    else if (workspace != nullptr)
        caption = workspace->window()->windowTitle();
    // Without a workspace or with an empty caption, the name "Calvan" is answered.
    return caption.isEmpty() ? QStringLiteral("Calvan") : caption;
}

QWidget* TEditorController::dialogParent() const
{
    QMdiArea* workspace = m_windows.workspace();
    return workspace != nullptr ? workspace->parentWidget() : nullptr;
}

bool TEditorController::checkAutomixIdle()
{
    // Answers true when the operation may go on; it warns only on the user-interface thread and
    // answers false on any thread while playback runs.
    if (!m_automixRunning || !m_api.isUserOnline())
        return true;
    if (isGuiThread()) {
        // The window controller's dialogs are used when set, otherwise the standard shell dialogs.
        NS_Utilities::IShellDialogs& dialogs =
            m_windows.dialogs() != nullptr ? *m_windows.dialogs() : NS_Utilities::standardShellDialogs();
        m_api.trackModalDialog(false);
        dialogs.warning(activeWindow(), mainCaption(),
                        tr("This operation is not allowed during Automix Playback.\n\nPlease wait until the "
                           "Automix is done."));
        m_api.trackModalDialog(true);
    }
    return false;
}

// ---- Dialogs and pass-through commands ------------------------------------------------------------------

void TEditorController::askUser2systemSetup()
{
    QMdiArea* workspace = m_windows.workspace();
    QWidget* parent = workspace != nullptr ? workspace->parentWidget() : nullptr;
    // The unique_ptr deletes the dialog when this method returns.
    std::unique_ptr<SystemSetup> dialog(
        WindowFactory::openWindow<SystemSetup>(nullptr, SetupDialog, -1, &m_api, parent, nullptr, nullptr));
    if (!dialog)
        return;
    connect(dialog.get(), &SystemSetup::helpRequested, this, &TEditorController::doHelp);
    // The host's ports may have changed since the link read them: the dialog lists them as they are
    // now. The selections stay as they are until the dialog's OK selects ports again.
    IMIDIPortAccessor* accessor = m_api.portAccessor();
    // Only an accessor that is a TInputOutput has its port lists refreshed; any other is handed to
    // the dialog as it is.
    if (auto* link = dynamic_cast<TInputOutput*>(accessor))
        link->refreshPortLists();
    m_api.trackModalDialog(false);
    dialog->execute(accessor);
    m_api.trackModalDialog(true);
}

void TEditorController::askUser2consoleSetup()
{
    QMdiArea* workspace = m_windows.workspace();
    QWidget* parent = workspace != nullptr ? workspace->parentWidget() : nullptr;
    std::unique_ptr<consoleSetup> dialog(
        WindowFactory::openWindow<consoleSetup>(nullptr, SetupDialog, -1, &m_api, parent, nullptr, nullptr));
    if (!dialog)
        return;
    m_api.trackModalDialog(false);
    dialog->exec();
    m_api.trackModalDialog(true);
}

void TEditorController::doAbout()
{
    // The pixmap cache is emptied before the About dialog loads its picture.
    QPixmapCache::clear();
    QMdiArea* workspace = m_windows.workspace();
    About about(workspace != nullptr ? workspace->parentWidget() : nullptr, nullptr, true,
                Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    about.fill(NS_Utilities::loadPixmap(QStringLiteral("calvan_32_256.png")), QStringLiteral("Calvan"),
               QStringLiteral("V2.1.3"));
    m_api.trackModalDialog(false);
    about.exec();
    m_api.trackModalDialog(true);
}

void TEditorController::doHelp()
{
    NS_Utilities::openHelpDocument(activeWindow(), QStringLiteral("OST_CLVN.pdf"), ownModule(), m_windows.dialogs());
}

void TEditorController::doUndo()
{
    m_api.doUndo();
}

void TEditorController::doRedo()
{
    m_api.doRedo();
}

void TEditorController::askUser2sync()
{
    m_api.askUser2sync();
}

void TEditorController::doPairingDialog(int channel, QWidget* parent)
{
    // The pairing command runs on this stack and is destroyed when the dialog returns.
    TPairingCommand pairing(m_api, mainCaption());
    m_api.trackModalDialog(false);
    pairing.run(channel, parent);
    m_api.trackModalDialog(true);
}

TChannelContextMenu& TEditorController::contextMenu()
{
    // Built on first use; its services capture this, and the menu is owned by this controller, so
    // it never outlives them.
    if (!m_contextMenu) {
        TChannelContextMenu::Services services{
            [this] { return checkAutomixIdle(); },
            [this](int channel) { openSelectedChannel(channel); },
            [this](ChannelGroup* group, QMenu& menu) { populateViewMenu(group, menu); },
            [this] { return mainCaption(); },
        };
        m_contextMenu = std::make_unique<TChannelContextMenu>(m_api, std::move(services), m_windows.dialogs());
    }
    return *m_contextMenu;
}

bool TEditorController::channelContextMenu(QObject* watched, QContextMenuEvent* event)
{
    // The dialogs are handed over again on every event, as the window controller's dialogs may
    // have been replaced since the menu was built.
    contextMenu().setDialogs(m_windows.dialogs());
    m_api.trackModalDialog(false);
    const bool consumed = contextMenu().handle(watched, event);
    m_api.trackModalDialog(true);
    return consumed;
}

void TEditorController::windowStateEvent(QObject* watched, QEvent* event)
{
    TWindowStateNotifier::report(m_windows, watched, event);
}

void TEditorController::sessionCommand(ESessionCommand command)
{
    // Without a session command handler the command is dropped.
    if (m_sessionCommand)
        m_sessionCommand(command);
}

QWidget* TEditorController::activeWindow() const
{
    QMdiArea* workspace = m_windows.workspace();
    // Answers the widget inside the active sub-window, or null without a workspace or an active
    // sub-window.
    QMdiSubWindow* sub = workspace != nullptr ? workspace->currentSubWindow() : nullptr;
    return sub != nullptr ? sub->widget() : nullptr;
}
