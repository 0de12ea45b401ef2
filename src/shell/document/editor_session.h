#pragma once

#include "shell/controller/editor_controller.h"
#include "shell/document/editor_ui_state.h"
#include "shell/document/editor_document.h"

#include <QObject>

#include <atomic>

class Library;
class QMdiArea;
class TMemAPIBasic;

namespace NS_Utilities {
class IShellDialogs;
}

// The editor's session: the document behind the File menu (new, open, save, save as) with its saved
// window states. One per memory API, kept with its window controller beside the controller; of()
// finds or makes it. Made, it takes over from the controller the File menu's session commands and
// the restoring of the saved layout when a workspace is activated, reopens windows through the
// controller's opening by kind, captures the open windows before a session is written and reopens
// those of a session that was read.
//
// Commands run on the user-interface thread. The document's questions and file dialogs go through
// its dialogs service (setDialogs), the automix warning through the window controller's.
class TEditorSession : public QObject {
    Q_OBJECT

public:
    // After a new session, the mixer layer window opens this many milliseconds later.
    static constexpr int kMixerOpenDelay = 50;

    static TEditorSession& of(TMemAPIBasic& api);
    // The session of a memory API, null when none was made.
    static TEditorSession* find(TMemAPIBasic& api);
    // The property page's activation of a new workspace with the session in place: the saved window
    // layout comes back when there is one, else the main mixer layer window opens.
    static void activate(TMemAPIBasic& api, QMdiArea* workspace);
    // The page goes: the open windows are captured, so that the next activation and the host's
    // document bring them back, and the library file is offered for saving.
    static void deactivate(TMemAPIBasic& api);

    TEditorUIState& uiState() { return m_uiState; }
    TEditorDocument& document() { return m_document; }
    // The questions and file dialogs of the document; null restores the toolkit's.
    void setDialogs(NS_Utilities::IShellDialogs* dialogs) { m_document.setDialogs(dialogs); }

    // How many untitled sessions this process has named so far ("Untitled 1", "Untitled 2", ...).
    static int untitledCount();

public Q_SLOTS:
    // "New Session": when the automix guard allows and the user does not cancel the question about
    // the current session's changes, an empty untitled session, and the mixer layer window opens.
    // The console's window requests wait meanwhile (modal-dialog counter).
    void doNewSession();
    // "Open Session...", "Save Session", "Save Session As...": the document's dialogs, when the
    // automix guard allows; the document's result code (E_ABORT when refused or cancelled).
    int openSession();
    int saveSession();
    int saveSessionAs();
    // Asks to save the changes of the current session (Cancel, or a save that fails, stops: false);
    // then erases it and names the new one "Untitled " and the next number, without a file; true.
    bool newUntitledSession();
    // Empties the session: the windows closed, the transmit thread stopped, the document's flags and
    // reserved variants cleared, the undo history emptied, the mirror back to its factory state and
    // the meters reset. The settings stay. The user's online switch is off meanwhile and back as it
    // was afterwards.
    void eraseDocument();
    // Lays the workspace's windows out anew: its scroll bars are switched off and on again.
    void refreshWorkspace();
    // Captures the open windows into the saved window states.
    void updateUIState() { m_uiState.capture(); }
    // Reopens the windows of the saved window states (closing the open ones first); false when none
    // are saved.
    bool restoreWindowLayout() { return m_uiState.restoreWindowLayout(); }
    // When the Library window is open, asks to save its modified library file (no Cancel: the
    // property page is going).
    void askSaveLibraryFile();

private:
    TEditorSession(TMemAPIBasic& api, TEditorController& controller);
    void runCommand(TEditorController::ESessionCommand command);
    void updateOfflineSamplingRate();
    // The Library window's list is redrawn after session changes (when it is open).
    void redrawLibList();
    // The open Library window; null when there is none.
    Library* libraryWindow() const;

    TMemAPIBasic& m_api;
    TEditorController& m_controller;
    TEditorDocument m_document;
    TEditorUIState m_uiState;
    // The Library window stays open through a new session whose library file question was cancelled.
    bool m_keepLibraryWindow = false;
};
