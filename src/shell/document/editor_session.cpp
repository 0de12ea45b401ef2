#include "shell/document/editor_session.h"

#include "hostsdk/app_server.h"
#include "link/memapi/mem_api.h"
#include "link/notifiers/meter_observer_proxy.h"
#include "platform/hresult.h"
#include "shell/factory/window_controller.h"
#include "shell/factory/window_factory.h"
#include "shell/windows/view_state_shell.h"
#include "shell/windows/window_forms.h"

#include <QMdiArea>
#include <QTimer>

namespace {

// The sessions named "Untitled " so far, counted for the whole process.
std::atomic<int> untitledCounter{0};

bool restoreLayoutOf(TMemAPIBasic& api, QMdiArea*)
{
    TEditorSession* session = TEditorSession::find(api);
    return session != nullptr && session->restoreWindowLayout();
}

// Raises the modal-dialog counter for its lifetime: the console's window requests are not taken
// while a session command asks the user.
class ModalDialogScope {
public:
    explicit ModalDialogScope(TMemAPIBasic& api)
        : m_api(api)
    {
        m_api.trackModalDialog(false);
    }
    ~ModalDialogScope() { m_api.trackModalDialog(true); }
    ModalDialogScope(const ModalDialogScope&) = delete;
    ModalDialogScope& operator=(const ModalDialogScope&) = delete;

private:
    TMemAPIBasic& m_api;
};

} // namespace

TEditorSession::TEditorSession(TMemAPIBasic& api, TEditorController& controller)
    : QObject(&controller.windows())
    , m_api(api)
    , m_controller(controller)
    , m_document(api)
{
    setObjectName(QStringLiteral("Calvan Editor Session"));
    m_uiState.setController(&api);
    m_uiState.setOpener(
        [&controller](int kind, const QRect& frame, int id) { return controller.openWindowByKind(kind, &frame, id); });
    m_uiState.setCloser([&controller] { controller.doCloseAllWindows(); });
    controller.setSessionCommandHandler([this](TEditorController::ESessionCommand command) { runCommand(command); });
    // Both signals may come from a host thread: capture does nothing there, and the restore is posted
    // to the user-interface thread.
    connect(&api, &TMemAPIBasic::sessionAboutToBeWritten, this, &TEditorSession::updateUIState, Qt::DirectConnection);
    connect(&api, &TMemAPIBasic::sessionRead, this, &TEditorSession::restoreWindowLayout, Qt::DirectConnection);
    TEditorController::setLayoutRestorer(&restoreLayoutOf);
}

TEditorSession* TEditorSession::find(TMemAPIBasic& api)
{
    return TWindowController::of(api).findChild<TEditorSession*>(QString(), Qt::FindDirectChildrenOnly);
}

TEditorSession& TEditorSession::of(TMemAPIBasic& api)
{
    if (TEditorSession* session = find(api))
        return *session;
    return *new TEditorSession(api, TEditorController::of(api));
}

void TEditorSession::activate(TMemAPIBasic& api, QMdiArea* workspace)
{
    of(api);
    TEditorController::activate(api, workspace);
}

void TEditorSession::deactivate(TMemAPIBasic& api)
{
    if (TEditorSession* session = find(api)) {
        session->updateUIState();
        session->askSaveLibraryFile();
    }
}

int TEditorSession::untitledCount()
{
    return untitledCounter.load();
}

void TEditorSession::runCommand(TEditorController::ESessionCommand command)
{
    switch (command) {
    case TEditorController::kNewSession: doNewSession(); break;
    case TEditorController::kOpenSession: openSession(); break;
    case TEditorController::kSaveSession: saveSession(); break;
    case TEditorController::kSaveSessionAs: saveSessionAs(); break;
    }
}

// ---- Commands -------------------------------------------------------------------------------------------

void TEditorSession::doNewSession()
{
    ModalDialogScope modal(m_api);
    if (m_api.checkAutomixIdle() && newUntitledSession()) {
        refreshWorkspace();
        updateOfflineSamplingRate();
        QTimer::singleShot(kMixerOpenDelay, &m_controller,
                           [controller = &m_controller] { controller->editor_mixer(); });
    }
    redrawLibList();
}

int TEditorSession::openSession()
{
    ModalDialogScope modal(m_api);
    int result = E_ABORT;
    if (m_api.checkAutomixIdle()) {
        result = m_document.openDocument(m_controller.activeWindow(), 0);
        if (result == 0)
            refreshWorkspace();
        redrawLibList();
    }
    updateOfflineSamplingRate();
    return result;
}

int TEditorSession::saveSession()
{
    ModalDialogScope modal(m_api);
    return m_api.checkAutomixIdle() ? m_document.saveDocument(m_controller.activeWindow(), 0) : E_ABORT;
}

int TEditorSession::saveSessionAs()
{
    ModalDialogScope modal(m_api);
    return m_api.checkAutomixIdle() ? m_document.saveDocumentAs(m_controller.activeWindow(), 0) : E_ABORT;
}

// The Library window stays open through the new session when the user cancels the question about
// its library file; every other window closes.
bool TEditorSession::newUntitledSession()
{
    Library* library = libraryWindow();
    m_keepLibraryWindow = library != nullptr && library->queryCloseLibrary(false);
    // Anything but 0 leaves the changes unsaved: the user cancelled, or the save failed.
    if (m_document.querySaveChanges(m_controller.activeWindow(), 0, false) != 0)
        return false;
    eraseDocument();
    const int number = ++untitledCounter;
    m_document.setFileName(tr("Untitled ") + QString::number(number));
    m_document.setHasFile(false);
    return true;
}

// The windows are closed, but the window controller that keeps them (the object the memory API keeps
// for the controller) stays: it also holds the workspace, the controller and this session, which
// are running this command.
void TEditorSession::eraseDocument()
{
    CAppServer::PrepareForBusyAction(nullptr);
    const bool wasOnline = m_api.isUserOnline();
    m_api.setOnline(false);
    if (m_keepLibraryWindow)
        m_controller.window_closeWithoutLib();
    else
        m_controller.doCloseAllWindows();
    m_keepLibraryWindow = false;
    CAppServer::PrepareForBusyAction(nullptr);
    m_api.stopMemAPITask();
    m_document.setModified(false);
    m_document.setHasFile(false);
    m_api.clearDocumentModified();
    m_api.setReservedSessionVariant(0, QVariant());
    m_api.setReservedSessionVariant(1, QVariant());
    // Neither announces anything under the lock: both take it themselves where they need it.
    m_api.killUndo();
    m_api.resetMemory();
    if (auto* full = dynamic_cast<TMemAPI*>(&m_api)) {
        if (TMeterObserverProxy* meters = full->meterHub())
            meters->handleResetMeter();
    }
    m_api.setOnline(wasOnline);
}

void TEditorSession::refreshWorkspace()
{
    QMdiArea* workspace = m_controller.windows().workspace();
    if (workspace == nullptr)
        return;
    const Qt::ScrollBarPolicy horizontal = workspace->horizontalScrollBarPolicy();
    const Qt::ScrollBarPolicy vertical = workspace->verticalScrollBarPolicy();
    if (horizontal == Qt::ScrollBarAlwaysOff && vertical == Qt::ScrollBarAlwaysOff)
        return;
    workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    workspace->setHorizontalScrollBarPolicy(horizontal);
    workspace->setVerticalScrollBarPolicy(vertical);
}

void TEditorSession::updateOfflineSamplingRate()
{
    if (auto* full = dynamic_cast<TMemAPI*>(&m_api))
        full->updateOfflineSamplingRate();
}

// ---- The Library window ---------------------------------------------------------------------------------

Library* TEditorSession::libraryWindow() const
{
    return WindowFactory::findWindow<LibraryHelper>(TWindowController::of(m_api).editorList());
}

void TEditorSession::askSaveLibraryFile()
{
    if (Library* library = libraryWindow())
        library->queryCloseLibrary(true);
}

void TEditorSession::redrawLibList()
{
    if (Library* library = libraryWindow())
        library->redrawLibList();
}
