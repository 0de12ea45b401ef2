// The editor's session behind the File menu: save, new and open bring the windows back with their ids
// and view states; new sessions are numbered for the whole process; a cancelled question or the
// automix guard changes nothing; erasing empties the session but keeps the settings; the memory API
// answers with the controller's caption, dialog parent and automix guard.
#include "shell_fixture.h"

#include "fake_shell_dialogs.h"
#include "link/effects_model/effect_elements.h"
#include "link/memapi/editor_settings.h"
#include "memory/tables/element_numbers.h"
#include "platform/hresult.h"
#include "shell/controller/editor_controller.h"
#include "shell/document/editor_session.h"
#include "shell/windows/view_state_shell.h"
#include "shell/windows/window_forms.h"
#include "windows/library_setup/library_document/library_list_document.h"
#include "windows/library_setup/library_list/library_list.h"
#include "windows/library_setup/library_window/library_panel.h"
#include "support/full_file_system.h"
#include "support/screenshot.h"

#include <QBuffer>
#include <QDataStream>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>

namespace {

using namespace ShellTest;
using namespace WindowFactory;

// A probe of the mirror: tests write 700 at index 3 of this element and then check whether that
// value survives.
constexpr int kInputFader = 27;
// Milliseconds that QTest::qWaitFor polls before waitFor gives up.
constexpr int kWaitTimeout = 5000;

class EditorSessionTest : public WorkspaceTest {
protected:
    // Both the session and the controller ask the fake, so no real modal dialog opens; several
    // tests check that api.modalDialogCount() stays 0.
    EditorSessionTest()
    {
        session().setDialogs(&dialogs);
        controller().setDialogs(&dialogs);
    }

    // The session is reached through api and not owned by the fixture, so its pointer to the fake
    // is cleared before the fake is destroyed.
    ~EditorSessionTest() override { session().setDialogs(nullptr); }

    // Looked up through api on each call instead of kept in a member.
    TEditorSession& session() { return TEditorSession::of(api); }
    TEditorController& commands() { return TEditorController::of(api); }

    QString sessionPath(const QString& name) const { return directory.filePath(name + QStringLiteral(".QRX")); }

    // QMdiArea::StackingOrder lists the bottom window first and the topmost last, so windows
    // opened earlier come earlier in the result.
    template <class T>
    QList<T*> open() const
    {
        QList<T*> found;
        for (QMdiSubWindow* sub : workspace->subWindowList(QMdiArea::StackingOrder))
            if (auto* window = dynamic_cast<T*>(sub->widget()))
                found.append(window);
        return found;
    }

    // Waits for the posted closing and reopening of a restored layout (or any other posted work).
    static bool waitFor(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(condition, kWaitTimeout);
    }

    bool noWindowOpen()
    {
        // Posted closes run first, so windows that are closing no longer count.
        settle();
        return workspace->subWindowList().isEmpty() && controller().editorList().isEmpty();
    }

    // The console plays automix and the user is online: the caption shows it.
    void startAutomix()
    {
        // The sequence status is set and the user goes hard online before the toggle; the assert
        // ends the test at once if automix did not start.
        api.setValue(Elements::kAutomixInfo, Elements::kAutomixSeqStatus, 0, 0, api.localMarks(), 0);
        api.setHardOnline();
        commands().toggleAutomixOnOffState();
        ASSERT_TRUE(commands().isAutomixRunning());
    }

    FakeShellDialogs dialogs;
    QTemporaryDir directory;
};

TEST_F(EditorSessionTest, SaveNewOpenReopensTheWindowsWithTheirIdsAndStates)
{
    const QRect libraryFrame(20, 30, 420, 300);
    // Opened with id -1, so it is tied to nothing; the mixer layer opened below with id 3 comes
    // back with layerId 3.
    auto* library = dynamic_cast<LibraryHelper*>(commands().openWindowByKind(GEQLibrary, &libraryFrame, -1));
    ASSERT_NE(library, nullptr);
    // The dedicated editor for unit 5 needs unit 5 to hold effect type 56; without it the editor
    // would not stay open.
    api.setValue(EffectElements::kEffect, EffectElements::kEffectType, 5, 56, api.localMarks(), 0);
    auto* veq = dynamic_cast<VeqHelper*>(commands().openDedicatedEditor(VeqEditor, 5));
    ASSERT_NE(veq, nullptr);
    // View state 1 is chosen so that the reopened editor can be told apart from a default one.
    veq->setViewState(1);
    const QRect additionalFrame(0, 340, 330, 260);
    const QRect mainFrame(340, 240, 330, 300);
    // The additional view is opened before the main view, so it is lower in stacking order and
    // comes first in open() after the reopen.
    ASSERT_NE(commands().openWindowByKind(MixerLayer, &additionalFrame, 3), nullptr);
    ASSERT_NE(commands().openWindowByKind(MixerLayer, &mainFrame, -1), nullptr);
    auto* master = dynamic_cast<StereoTool*>(commands().editor_stereo());
    ASSERT_NE(master, nullptr);
    // Posted layout work must finish before the frame and the dock width are recorded, or the
    // comparisons after the reopen would use values that were still changing.
    settle();
    const QRect savedLibraryFrame = subWindowOf(library)->geometry();
    const int dockWidth = master->dockWindow()->width();
    const Screenshot before = Screenshot::of(mainWindow, QStringLiteral("session_file_saved"));
    ASSERT_TRUE(before.saved());

    const QString path = sessionPath(QStringLiteral("windows"));
    dialogs.saveNames = {path};
    // The document is untitled, so saveSession asks for a name and takes the one queued in
    // saveNames.
    ASSERT_EQ(session().saveSession(), 0);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(session().document().fileName(), path);

    // QPointer becomes null when its window is deleted, which is how the loop below sees that the
    // new session closed each one; value(0) gives null if no main mixer layer is open.
    const QList<QPointer<QWidget>> saved = {library, veq, master, open<MainMixerLayerWindow>().value(0)};
    session().doNewSession();
    settle();
    for (const QPointer<QWidget>& window : saved)
        EXPECT_TRUE(window.isNull()) << "the new session closed the windows";
    // The new session's own mixer layer window is opened later than the closes, so the test polls
    // for it.
    ASSERT_TRUE(waitFor([this] { return open<MainMixerLayerWindow>().size() == 1; }))
        << "the new session's mixer layer window";

    dialogs.openNames = {path};
    // Opening reads the file and then reopens the saved windows through posted work, so the test
    // waits until every saved kind is back.
    ASSERT_EQ(session().openSession(), 0);
    ASSERT_TRUE(waitFor([this] {
        return open<MainMixerLayerWindow>().size() == 2 && open<VeqHelper>().size() == 1
            && findWindow<StereoTool>(controller().editorList()) != nullptr;
    }));
    settle();

    const QList<MainMixerLayerWindow*> layers = open<MainMixerLayerWindow>();
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(layers[0]->property("layerId"), QVariant(3)) << "the additional view, fixed to its layer";
    EXPECT_FALSE(layers[1]->property("layerId").isValid()) << "the main view";
    EXPECT_EQ(subWindowOf(layers[0])->geometry(), additionalFrame);
    EXPECT_EQ(subWindowOf(layers[1])->geometry(), mainFrame);
    const QList<LibraryHelper*> libraries = open<LibraryHelper>();
    ASSERT_EQ(libraries.size(), 1);
    // A library opened by kind GEQLibrary shows the tab at offset GEQLibrary - SceneLibrary, and
    // that offset must survive the save and reopen.
    EXPECT_EQ(libraries[0]->viewState(), GEQLibrary - SceneLibrary) << "the GEQ tab";
    EXPECT_EQ(subWindowOf(libraries[0])->geometry(), savedLibraryFrame);
    const QList<VeqHelper*> editors = open<VeqHelper>();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(editors[0]->property("effectUnitId"), QVariant(5));
    EXPECT_EQ(editors[0]->viewState(), 1) << "the graph section stays open";
    auto* docked = findWindow<StereoTool>(controller().editorList());
    ASSERT_NE(docked, nullptr) << "the docked master section";
    // The master section lives in a dock, so its width is compared instead of a subwindow frame.
    EXPECT_EQ(docked->dockWindow()->width(), dockWidth);
    EXPECT_EQ(session().document().fileName(), path);
    EXPECT_TRUE(session().document().hasFile());

    const Screenshot after = Screenshot::of(mainWindow, QStringLiteral("session_file_reopened"));
    ASSERT_TRUE(after.saved());
    // The frame is in workspace viewport coordinates and the screenshot is of the main window, so
    // the frame is moved by the viewport's offset within the main window.
    const QRect libraryArea = savedLibraryFrame.translated(workspace->viewport()->mapTo(&mainWindow, QPoint(0, 0)));
    // More than four distinct colours means a window is drawn there, not an empty background.
    EXPECT_GT(after.distinctColours(libraryArea), 4) << "the library window is back in its place";
}

TEST_F(EditorSessionTest, NewSessionsAreNumberedForTheWholeProcessAlsoWithAnOpenBetween)
{
    // The counter belongs to the whole process and earlier tests may have raised it, so names are
    // checked against the value read here: if it reads 7, the next new session is Untitled 8, the
    // one after the open is Untitled 9, and the counter ends at 9.
    const int counted = TEditorSession::untitledCount();
    session().doNewSession();
    EXPECT_EQ(session().document().fileName(), QStringLiteral("Untitled %1").arg(counted + 1));
    EXPECT_FALSE(session().document().hasFile());
    EXPECT_FALSE(session().document().isModified());

    const QString path = sessionPath(QStringLiteral("between"));
    dialogs.saveNames = {path};
    ASSERT_EQ(session().saveSessionAs(), 0);
    // Save As proposes the untitled name with .QRX added as the starting name.
    EXPECT_EQ(dialogs.lastSaveStart, QStringLiteral("Untitled %1.QRX").arg(counted + 1));
    dialogs.openNames = {path};
    ASSERT_EQ(session().openSession(), 0);
    // Opening a file sets the document name but leaves the counter alone, as the second new
    // session shows.
    EXPECT_EQ(session().document().fileName(), path);

    session().doNewSession();
    EXPECT_EQ(session().document().fileName(), QStringLiteral("Untitled %1").arg(counted + 2));
    EXPECT_EQ(TEditorSession::untitledCount(), counted + 2);
}

TEST_F(EditorSessionTest, CancelOrAFailedSaveAtTheQuestionMakesNoNewSession)
{
    // Opening the patch window gives the session a window to keep or close.
    ASSERT_NE(commands().editor_patch(), nullptr);
    session().doNewSession();
    ASSERT_TRUE(waitFor([this] { return open<MainMixerLayerWindow>().size() == 1; }));
    const QString name = session().document().fileName();
    const int counted = TEditorSession::untitledCount();
    // Writing with all marks makes the session modified, so the next new session has to ask first.
    api.setValue(kInputFader, 0, 3, 700, api.allMarks(), 0);
    ASSERT_TRUE(session().document().isModified());

    struct Case {
        const char* name;
        NS_Utilities::IShellDialogs::EAnswer answer;
    };
    // Yes with a save dialog that is cancelled leaves the changes unsaved as well.
    for (const Case& c : {Case{"cancel", FakeShellDialogs::kCancel}, Case{"save cancelled", FakeShellDialogs::kYes}}) {
        SCOPED_TRACE(c.name);
        dialogs.questions.clear();
        // Only one answer is queued, and saveNames is left empty; with Yes, the save that starts
        // therefore ends at its dialog without a name.
        dialogs.answers = {c.answer};
        session().doNewSession();
        settle();
        // Exactly one question, naming the current session, and nothing after it.
        EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Save changes to %1?").arg(name)});
        EXPECT_EQ(session().document().fileName(), name);
        // An unchanged counter shows that no new session was started.
        EXPECT_EQ(TEditorSession::untitledCount(), counted);
        EXPECT_EQ(api.getValue(kInputFader, 0, 3), 700) << "the mirror is kept";
        EXPECT_TRUE(session().document().isModified());
        EXPECT_EQ(open<MainMixerLayerWindow>().size(), 1) << "the windows stay open";
        EXPECT_EQ(api.modalDialogCount(), 0);
    }

    // No discards the changes: the new session starts, takes the next number and resets the
    // mirror.
    dialogs.answers = {FakeShellDialogs::kNo};
    session().doNewSession();
    EXPECT_EQ(TEditorSession::untitledCount(), counted + 1) << "No drops the changes";
    EXPECT_NE(api.getValue(kInputFader, 0, 3), 700);
}

TEST_F(EditorSessionTest, AutomixGuardRefusesSessionCommandsWhileAutomixPlaysOnline)
{
    ASSERT_NE(commands().editor_patch(), nullptr);
    const int counted = TEditorSession::untitledCount();
    const QString name = session().document().fileName();
    api.setValue(kInputFader, 0, 3, 700, api.allMarks(), 0);
    startAutomix();
    // Read after automix started, so the caption is the one the host window shows during playback.
    const QString caption = mainWindow.windowTitle();
    const QString warning = QStringLiteral(
        "This operation is not allowed during Automix Playback.\n\nPlease wait until the Automix is done.");

    // Goes through the controller's command, which the guard stops before any save question is
    // asked.
    commands().doNewSession();
    settle();
    EXPECT_EQ(dialogs.warnings, QStringList{warning});
    EXPECT_EQ(dialogs.captions, QStringList{caption}) << "the host window's caption";
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(TEditorSession::untitledCount(), counted);
    EXPECT_EQ(session().document().fileName(), name);
    EXPECT_EQ(api.getValue(kInputFader, 0, 3), 700);
    EXPECT_EQ(workspace->subWindowList().size(), 1) << "the window stays open";
    EXPECT_EQ(api.modalDialogCount(), 0);

    dialogs.openNames = {sessionPath(QStringLiteral("never"))};
    dialogs.saveNames = {sessionPath(QStringLiteral("never"))};
    // Each refused command adds one warning, so together with the controller's new session there
    // are four; the queued open name is still unused and no save dialog was shown.
    EXPECT_EQ(session().openSession(), E_ABORT);
    EXPECT_EQ(session().saveSession(), E_ABORT);
    EXPECT_EQ(session().saveSessionAs(), E_ABORT);
    EXPECT_EQ(dialogs.warnings.size(), 4);
    EXPECT_EQ(dialogs.openNames.size(), 1) << "no file dialog";
    EXPECT_EQ(dialogs.saveDialogs, 0);
    // The memory API's answer comes from the controller, which reports automix as not idle while
    // it plays online.
    EXPECT_FALSE(api.checkAutomixIdle()) << "the memory API asks the controller";

    // Going offline makes automix count as idle, although the sequence status set earlier is not
    // changed.
    commands().toggleOnlineState();
    EXPECT_TRUE(api.checkAutomixIdle()) << "offline nothing plays";
    EXPECT_EQ(dialogs.warnings.size(), 5);
}

TEST_F(EditorSessionTest, EraseEmptiesUndoAndTheMirrorButKeepsTheSettings)
{
    ASSERT_NE(commands().editor_patch(), nullptr);
    // Read before any change, so the erase can be checked to bring this value back.
    const int factory = api.getValue(kInputFader, 0, 3);
    // The written value always differs from the factory one: 700 unless the factory value is 700,
    // in which case 600.
    api.setValue(kInputFader, 0, 3, factory == 700 ? 600 : 700, api.allMarks(), 0);
    auto* snapshot = new QBuffer;
    snapshot->setData(QByteArray(8, '\x01'));
    // A snapshot is pushed so that the erase has an undo list to empty.
    api.pushUndoSnapshot(snapshot, true, true, false);
    ASSERT_FALSE(api.undoList().isEmpty());
    // Settings written here must survive the erase, which resets only the session.
    api.settings().setValue(TEditorSettings::DeviceId, 5);
    // Sound mode 1 shows up after the erase as the surround mode flag.
    api.settings().setValue(TEditorSettings::SoundMode, 1);
    api.setReservedSessionVariant(0, QStringLiteral("kept until erased"));
    // A file name is given so that hasFile would stay true if the erase kept the name.
    session().document().setFileName(sessionPath(QStringLiteral("erased")));

    session().eraseDocument();

    EXPECT_TRUE(api.undoList().isEmpty());
    EXPECT_TRUE(api.redoList().isEmpty());
    EXPECT_EQ(api.getValue(kInputFader, 0, 3), factory) << "the mirror is back to its factory state";
    EXPECT_FALSE(api.reservedSessionVariant(0).isValid());
    EXPECT_FALSE(session().document().isModified());
    EXPECT_FALSE(session().document().hasFile());
    EXPECT_TRUE(noWindowOpen());
    // The erase may take the user offline while it works, but it must end with the online switch
    // as it was.
    EXPECT_TRUE(api.isUserOnline()) << "the user's switch is back as it was";
    EXPECT_EQ(api.settings().value(TEditorSettings::DeviceId).toInt(), 5);
    EXPECT_EQ(api.settings().deviceNumber(), 5);
    EXPECT_TRUE(api.settings().flag(TEditorSettings::kFlagSurroundMode));
    // The erase must not replace the controller that runs the command.
    EXPECT_EQ(&TEditorController::of(api), &commands()) << "the controller running the command stays";
    EXPECT_NE(api.ownedObject(), nullptr);
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A damaged session or console file is refused with a message naming it; the current session keeps
// its mirror, its name, its modified flag and its windows (none is closed and reopened).
TEST_F(EditorSessionTest, ADamagedSessionIsRefusedAndTheCurrentSessionStays)
{
    auto* patch = commands().editor_patch();
    ASSERT_NE(patch, nullptr);
    const QString path = sessionPath(QStringLiteral("show"));
    dialogs.saveNames = {path};
    // A real saved session is the base from which the damaged variants are made.
    ASSERT_EQ(session().saveSessionAs(), 0);
    const QByteArray saved = fileContents(path);
    QByteArray console;
    {
        // The stream and buffer are scoped so that the console bytes are complete before they are
        // copied.
        QBuffer buffer(&console);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        ASSERT_EQ(api.writeDocument(stream, TMemAPIBasic::kDocumentConsoleFile), 0);
    }
    // The change is made after both saves, so a refused open must leave the session modified with
    // this value.
    api.setValue(kInputFader, 0, 3, 700, api.allMarks(), 0);
    ASSERT_TRUE(session().document().isModified());

    QByteArray version2 = saved;
    const QByteArray version = QByteArray::fromHex("0031002e0030");
    // The search must succeed, or the replace below would be given index -1.
    ASSERT_GE(version2.indexOf(version), 0);
    // The first two bytes of the sequence found are overwritten, which gives the case listed as a
    // session of version 2.
    version2.replace(version2.indexOf(version), 2, QByteArray::fromHex("0032"));
    QByteArray otherType = console;
    otherType[10] = char(0x32); // the data type of a gate library file
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
    };
    // Each damage is tried on both file kinds: cut to 100 bytes, cut in half, the wrong kind for
    // the extension, and a changed header.
    const Case cases[] = {
        {"session cut to 100 bytes", "cut.QRX", saved.left(100)},
        {"session cut in half", "half.QRX", saved.left(saved.size() / 2)},
        {"session of version 2", "future.QRX", version2},
        {"console file taken for a session", "console.QRX", console},
        {"console file cut to 100 bytes", "cut.Q7X", console.left(100)},
        {"console file cut in half", "half.Q7X", console.left(console.size() / 2)},
        {"session taken for a console file", "session.Q7X", saved},
        {"console file of another data type", "other.Q7X", otherType},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.name);
        const QString file = directory.filePath(QString::fromLatin1(bad.file));
        putFile(file, bad.bytes);
        dialogs.criticals.clear();
        // The session is modified, so opening asks to save first; No lets the open go on to read
        // the bad file.
        dialogs.answers = {FakeShellDialogs::kNo};
        dialogs.openNames = {file};
        // The filter follows the extension, so a .Q7X name is read as a console file and any other
        // name as a session.
        dialogs.filterChosen = file.endsWith(QStringLiteral(".Q7X")) ? QStringLiteral("Console File( *.Q7X)")
                                                                      : QStringLiteral("Editor File( *.QRX)");
        EXPECT_NE(session().openSession(), 0);
        ASSERT_EQ(dialogs.criticals.size(), 1);
        // Only the start of the message is fixed; the reason after the colon depends on the
        // damage.
        EXPECT_TRUE(dialogs.criticals[0].startsWith(QStringLiteral("Could not read '%1': ").arg(file)))
            << qPrintable(dialogs.criticals[0]);
        // The refused file must not become the document's name.
        EXPECT_EQ(session().document().fileName(), path);
        EXPECT_TRUE(session().document().hasFile());
        EXPECT_TRUE(session().document().isModified());
        EXPECT_EQ(api.getValue(kInputFader, 0, 3), 700) << "the mirror is kept";
        // A restore of the window layout would be posted; once a marker posted after it has run, the
        // window it would have closed is still there.
        bool markerRan = false;
        QMetaObject::invokeMethod(workspace, [&markerRan] { markerRan = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(waitFor([&markerRan] { return markerRan; }));
        ASSERT_NE(subWindowOf(patch), nullptr);
        EXPECT_TRUE(subWindowOf(patch)->isVisible()) << "the window stays open";
        EXPECT_EQ(open<PatchMatrixHelper>().size(), 1);
    }
}

// Save As over an existing session on a full disk: after the overwrite question the user is told why
// the save failed, and the old session is there byte for byte, with nothing beside it.
TEST_F(EditorSessionTest, SaveSessionAsOntoAFullDiskKeepsTheOldSessionAndSaysWhy)
{
    FullFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    // The session lies on the full file system, so the overwrite cannot write new bytes.
    const QString path = disk.path(QStringLiteral("show.QRX"));
    const QByteArray old = "an older session, which must survive";
    putFile(path, old);
    // The old session is written before the disk is filled, so it is the only data at risk.
    ASSERT_TRUE(disk.fill());
    // Listed after filling, so any file the failed save leaves behind shows up as a difference.
    const QStringList files = disk.files();
    // A change makes the session modified, so the check after the failed save is meaningful.
    api.setValue(kInputFader, 0, 3, 700, api.allMarks(), 0);

    dialogs.saveNames = {path};
    // Yes answers the overwrite question, which is asked before the write fails.
    dialogs.answers = {FakeShellDialogs::kYes};
    EXPECT_EQ(session().saveSessionAs(), E_FAIL);
    EXPECT_EQ(dialogs.questions.size(), 1) << "the overwrite question";
    EXPECT_EQ(dialogs.criticals, QStringList{QStringLiteral("Could not write '%1': No space left on device").arg(path)});
    EXPECT_EQ(fileContents(path), old);
    // An unchanged listing means no partly written file is left beside the old session.
    EXPECT_EQ(disk.files(), files);
    EXPECT_TRUE(session().document().isModified());
}

// Without a session, so that nothing refers to the controller that goes.
class EditorShellTest : public WorkspaceTest {
protected:
    TEditorController& commands() { return TEditorController::of(api); }
};

TEST_F(EditorShellTest, TheMemoryApiAnswersWithTheControllersCaptionAndDialogParent)
{
    // A memory API with no controller falls back to its own caption and no dialog parent, and
    // reports automix as idle.
    ShellMemAPI other;
    EXPECT_EQ(other.mainCaption(), QStringLiteral("Calvan")) << "without a controller";
    EXPECT_EQ(other.dialogParent(), nullptr);
    EXPECT_TRUE(other.checkAutomixIdle());

    (void)commands();
    // With the controller in place, the caption and the dialog parent come from it.
    EXPECT_EQ(api.mainCaption(), QStringLiteral("Ostrel"));
    EXPECT_EQ(api.dialogParent(), workspace->parentWidget());
    EXPECT_EQ(api.editorShell(), &commands());

    // Deleting the controller takes it out of api, so the memory API falls back to its own
    // answers.
    delete &commands();
    EXPECT_EQ(api.editorShell(), nullptr) << "the controller took itself out";
    EXPECT_EQ(api.mainCaption(), QStringLiteral("Calvan"));
}

TEST_F(EditorSessionTest, ActivationRestoresTheSessionsWindowsInsteadOfTheMixer)
{
    ASSERT_NE(commands().editor_patch(), nullptr);
    // The layout is recorded while the patch window is open, so activation has a layout to bring
    // back.
    session().updateUIState();
    commands().doCloseAllWindows();
    ASSERT_TRUE(noWindowOpen());

    // Activation reopens the recorded windows through posted work, so the test polls for them.
    TEditorSession::activate(api, workspace);
    ASSERT_TRUE(waitFor([this] { return open<PatchMatrixHelper>().size() == 1; }));
    settle();
    EXPECT_TRUE(open<MainMixerLayerWindow>().isEmpty()) << "the saved layout, not the mixer";
}

// Taking the page down keeps the windows that were open, for the next activation.
TEST_F(EditorSessionTest, DeactivationKeepsTheOpenWindowsForTheNextActivation)
{
    ASSERT_NE(commands().editor_patch(), nullptr);
    // Deactivation records the open windows before they are closed below.
    TEditorSession::deactivate(api);
    commands().doCloseAllWindows();
    ASSERT_TRUE(noWindowOpen());

    TEditorSession::activate(api, workspace);
    ASSERT_TRUE(waitFor([this] { return open<PatchMatrixHelper>().size() == 1; }));
}

// ---- The Library window's file ----------------------------------------------------------------------------

class LibraryFileSessionTest : public EditorSessionTest {
protected:
    // Opens the Library window with its file side modified; its questions go to the fake dialogs.
    Library* openModifiedLibrary()
    {
        // Gives null when the window opened is not a Library.
        auto* library = dynamic_cast<Library*>(commands().editor_SceneLibrary());
        if (library == nullptr)
            return nullptr;
        library->setDialogs(&dialogs);
        // Only the file side is marked modified, so closing the window asks the library's own
        // question, not the session's.
        library->filePanel()->list()->document()->setModified(true);
        return library;
    }
};

TEST_F(LibraryFileSessionTest, ANewSessionKeepsTheLibraryWindowWhenItsFileQuestionIsCancelled)
{
    ASSERT_NE(commands().editor_patch(), nullptr);
    ASSERT_NE(openModifiedLibrary(), nullptr);
    // Cancel at the library's question must stop the new session, leaving the library open.
    dialogs.answers = {FakeShellDialogs::kCancel};
    session().doNewSession();
    settle();
    // withCancel records for each question whether Cancel was offered; it is offered once here.
    ASSERT_EQ(dialogs.withCancel, QList<bool>{true}) << "the library file's question; the session is unchanged";
    EXPECT_EQ(open<LibraryHelper>().size(), 1) << "the library stays open";
    // The library is kept, but the patch window opened earlier is not.
    EXPECT_TRUE(open<PatchMatrixHelper>().isEmpty());

    // The library is marked modified again so that the next new session asks once more.
    ASSERT_NE(openModifiedLibrary(), nullptr);
    dialogs.withCancel.clear();
    dialogs.answers = {FakeShellDialogs::kNo};
    session().doNewSession();
    settle();
    EXPECT_EQ(dialogs.withCancel.size(), 1);
    // Once the question is answered, the new session goes on and closes every window.
    EXPECT_TRUE(open<LibraryHelper>().isEmpty()) << "answered: every window closes";
}

TEST_F(LibraryFileSessionTest, DeactivationAsksAboutAModifiedLibraryFileWithoutCancel)
{
    ASSERT_NE(openModifiedLibrary(), nullptr);
    dialogs.answers = {FakeShellDialogs::kNo};
    TEditorSession::deactivate(api);
    // The page is going away, so the question is asked without a Cancel button.
    EXPECT_EQ(dialogs.withCancel, QList<bool>{false}) << "the page is going: no Cancel";
}

} // namespace
