/*
 * Exercises the editor controller through the workspace fixture. The areas covered are console
 * window requests sent as system exclusive messages, the openers for editors, libraries and effect
 * units, the System Setup port choice, and the online and automix captions. Each test drives the
 * controller through commands() and then runs drain() before it checks the windows that the window
 * controller lists, because requests act on a later pass of the event loop. Tests that loop over
 * cases close all windows and drain between cases, so that each case starts with nothing open.
 */
#include "shell_fixture.h"

#include "effects/tape_deck/dravo.h"
#include "link/effects_model/effect_elements.h"
#include "link/memapi/editor_settings.h"
#include "link/port/input_output.h"
#include "link/support/host_fakes.h"
#include "link/sysex/sysex_protocol.h"
#include "memory/libraries/effect_library.h"
#include "memory/tables/element_numbers.h"
#include "shell/controller/editor_controller.h"
#include "shell/windows/main_mixer_layer_window.h"
#include "widgets/controls/displays/animation_player.h"
#include "widgets/controls/displays/movie_widget.h"
#include "windows/library_setup/setup/system_setup.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <thread>

namespace {

using namespace ShellTest;

// Parameter numbers the tests send as console window requests. receiveRequest puts each one into
// the parameter byte of its message.
constexpr int kOstrlWinPatch = 2;
constexpr int kOstrlWinLayer = 8;
constexpr int kOstrlWinClose = 10;
constexpr int kOstrlWinCloseAll = 11;

class ControllerTest : public WorkspaceTest {
protected:
    // Window control from the console is switched on here, so requests are acted on by default.
    // The test that checks the switch turns it off again itself.
    ControllerTest() { api.settings().setValue(TEditorSettings::WindowControlFromConsole, true); }

    // Several tests call this alone, with the result unused, so that the controller for api is
    // reached before anything is sent to it.
    TEditorController& commands() { return TEditorController::of(api); }

    // The console writes a window-request parameter (area 5, element 0, channel 0).
    void consoleRequest(int parameter, int value)
    {
        // An ASSERT inside this void helper returns only from the helper. The test goes on after a
        // failed drain, with the failure recorded.
        receiveRequest(parameter, value);
        ASSERT_TRUE(drain());
    }
    // The request arrives; what it asks for happens when the event loop next runs.
    void receiveRequest(int parameter, int value)
    {
        // Only the parameter byte at index 7 and the value byte at index 12 vary. Both are cut to
        // 8 bits, so a value of 300 would arrive as 44.
        const std::vector<UINT8> message = {0xF0, 0x43, 0x10, 0x3E, 0x06, 0x05, 0x01, UINT8(parameter), 0x00,
                                            0x00, 0x00, 0x00, UINT8(value), 0xF7};
        // receiveMessage takes the byte count and a pointer. The message here is always 14 bytes.
        api.receiveMessage(int(message.size()), message.data());
    }

    // Counts the editor list entries whose dynamic type is T, so openCount<QWidget>() counts every
    // editor window.
    template <class T>
    int openCount() const
    {
        int count = 0;
        // The const_cast is needed because this method is const but TWindowController::of takes a
        // non-const api.
        for (QWidget* window : TWindowController::of(const_cast<ShellMemAPI&>(api)).editorList())
            count += dynamic_cast<T*>(window) != nullptr ? 1 : 0;
        return count;
    }

    void setEffectType(int unit, int type)
    {
        // Writes the unit's effect type as a local change. The opener tests rely on it so that the
        // unit has a type whose editor can open.
        api.setValue(EffectElements::kEffect, EffectElements::kEffectType, unit, type, api.localMarks(), 0);
    }

    // Calls an opener slot of the controller that takes (open mode, unit), as a menu or button does.
    QWidget* openFixedUnit(const char* slot, int mode, int unit)
    {
        QWidget* window = nullptr;
        // A direct connection runs the slot at once, so its returned window can be read straight
        // into window.
        const bool invoked = QMetaObject::invokeMethod(&commands(), slot, Qt::DirectConnection,
                                                       Q_RETURN_ARG(QWidget*, window), Q_ARG(int, mode),
                                                       Q_ARG(int, unit));
        // If no slot of that name and signature exists, the failure is logged here and nullptr is
        // returned, so the caller's ASSERT_NE fails as well.
        EXPECT_TRUE(invoked) << "no slot " << slot << "(int,int)";
        return window;
    }
};

// The openers of the tape deck, the equaliser and the two compressors, with their effect types.
const struct FixedUnitOpener {
    // Slot name for openFixedUnit, called with (open mode, unit).
    const char* slot;
    // Effect type written to the unit before opening, so the opener has a matching editor.
    int type;
    // Class name that the opened window must inherit, checked with QObject::inherits.
    const char* className;
} kFixedUnitOpeners[] = {
    {"editor_dravo", 57, "Dravo"}, {"editor_veq", 56, "VeQ"}, {"editor_dbx160", 54, "DBX160"},
    {"editor_dbx160s", 55, "DBX160s"},
};

// ---- Console window requests ---------------------------------------------------------------------------

TEST_F(ControllerTest, ConsoleRequestOpensThePatchEditorAndTheSameRequestClosesIt)
{
    // Building the menu bar sets up the window request notifiers, as the notifier count test
    // shows. Without it a console request has nothing listening.
    commands().buildMenuBar(workspace, mainWindow.menuBar());
    // The first request opens the patch editor and makes it the active subwindow.
    consoleRequest(kOstrlWinPatch, 1);
    ASSERT_EQ(openCount<PatchMatrixHelper>(), 1) << "one request opens the window once";
    ASSERT_NE(activeSubWindow(), nullptr);
    EXPECT_NE(dynamic_cast<PatchMatrixHelper*>(activeSubWindow()->widget()), nullptr);

    // The same value sent again while the editor is active toggles it closed.
    consoleRequest(kOstrlWinPatch, 1);
    EXPECT_EQ(openCount<PatchMatrixHelper>(), 0) << "the same value again closes the active window";

    // A third identical request opens it again, so the toggle does not get stuck after a close.
    consoleRequest(kOstrlWinPatch, 1);
    EXPECT_EQ(openCount<PatchMatrixHelper>(), 1);
}

TEST_F(ControllerTest, ConsoleRequestsAreIgnoredWithoutWindowControlOrWhileAModalDialogIsOpen)
{
    commands().buildMenuBar(workspace, mainWindow.menuBar());
    api.settings().setValue(TEditorSettings::WindowControlFromConsole, false);
    // With the setting off the request is dropped, and nothing opens.
    consoleRequest(kOstrlWinPatch, 1);
    EXPECT_EQ(openCount<PatchMatrixHelper>(), 0) << "window control from the console is off";

    api.settings().setValue(TEditorSettings::WindowControlFromConsole, true);
    // Between this call and the next trackModalDialog call, requests are expected to be ignored as
    // they are while a modal dialog is open.
    api.trackModalDialog(false);
    consoleRequest(kOstrlWinPatch, 2);
    EXPECT_EQ(openCount<PatchMatrixHelper>(), 0) << "a modal dialog is open";
    api.trackModalDialog(true);

    // After the second trackModalDialog call the same kind of request opens the editor again.
    consoleRequest(kOstrlWinPatch, 3);
    EXPECT_EQ(openCount<PatchMatrixHelper>(), 1);
}

TEST_F(ControllerTest, BuildingTheMenuBarTwiceMakesNoFurtherNotifiersAndBindingOpensNothing)
{
    // A value is written to the request element before the menu bar binds to it.
    api.setValue(414, kOstrlWinPatch, 0, 5, api.localMarks(), 0);
    commands().buildMenuBar(workspace, mainWindow.menuBar());
    commands().buildMenuBar(workspace, mainWindow.menuBar());
    ASSERT_TRUE(drain());
    // A second build must not add notifiers, so the count stays at kWindowRequestCount rather than
    // doubling.
    EXPECT_EQ(commands().windowRequestNotifierCount(), TEditorController::kWindowRequestCount);
    // Binding reads the value already present, but does not act on it as a request.
    EXPECT_TRUE(controller().editorList().isEmpty()) << "the value read at binding is no request";
}

TEST_F(ControllerTest, CloseAllRequestClosesEveryEditorWindowAndTheMasterSection)
{
    commands().buildMenuBar(workspace, mainWindow.menuBar());
    // Four windows of different kinds are opened, so that the close-all request has both editor
    // and slave windows to remove.
    commands().editor_patch();
    commands().editor_stereo();
    commands().editor_mixer_additionalView();
    commands().editor_SceneLibrary();
    ASSERT_TRUE(drain());
    consoleRequest(kOstrlWinCloseAll, 1);
    EXPECT_TRUE(controller().editorList().isEmpty());
    // The slave list must be empty as well as the editor list.
    EXPECT_TRUE(controller().slaveList().isEmpty());
}

// The console's Close and Layer requests taken in one pass of the event loop: the layer window that
// is closing is not found again, and a new one opens in its place.
TEST_F(ControllerTest, CloseAndLayerRequestsInOnePassLeaveANewLayerWindowOpen)
{
    commands().buildMenuBar(workspace, mainWindow.menuBar());
    // A QPointer clears itself when the widget is deleted, which is how the closing is detected
    // later.
    QPointer<QWidget> closed = commands().editor_mixer();
    ASSERT_NE(closed, nullptr);
    ASSERT_TRUE(drain());
    // The Close request acts on the current subwindow, so the test first confirms that this is the
    // mixer window.
    ASSERT_EQ(workspace->currentSubWindow(), WindowFactory::subWindowOf(closed));
    // Both requests are received with no drain between them, so the event loop handles them in a
    // single pass.
    receiveRequest(kOstrlWinClose, 1);
    receiveRequest(kOstrlWinLayer, 1);
    ASSERT_TRUE(drain());
    EXPECT_TRUE(closed.isNull()) << "the window the Close request closed went";
    ASSERT_EQ(openCount<MainMixerLayerWindow>(), 1);
    QWidget* layer = controller().editorList().first();
    EXPECT_TRUE(layer->isVisible());
    // Only the new layer window's subwindow remains in the workspace; the closed window's
    // subwindow is gone.
    EXPECT_EQ(workspace->subWindowList(), QList<QMdiSubWindow*>{WindowFactory::subWindowOf(layer)});
}

// ---- Openers --------------------------------------------------------------------------------------------

// Every LIBRARY button of a window opens the library window on the tab of its own library, or
// brings it forward there.
TEST_F(ControllerTest, LibraryButtonsOpenTheLibraryWindowOnTheirTab)
{
    // Makes an opener that opens the patch editor and switches it to one page, so each page's
    // LIBRARY button becomes visible. It returns nullptr when the window is not a
    // PatchMatrixHelper, so the ASSERT_NE below catches that.
    const auto patchPage = [this](int page) {
        return [this, page] {
            auto* editor = dynamic_cast<PatchMatrixHelper*>(commands().editor_patch());
            if (editor != nullptr)
                editor->setViewState(page);
            return static_cast<QWidget*>(editor);
        };
    };
    // Each case gives a window label, its opener, the object name of its library button, and the
    // library tab the click must select. The input page and the insert-in button both expect tab
    // 5; the output, insert-out and direct-out buttons expect tab 6.
    const struct {
        const char* window;
        std::function<QWidget*()> open;
        const char* button;
        int tab;
    } cases[] = {
        {"GEQ editor", [this] { return commands().editor_geq(); }, "geq_libraryButton", 8},
        {"generic effect editor", [this] { return commands().editor_generic(); }, "ge_libraryButton", 7},
        {"patch editor, input page", patchPage(0), "cOnOffButton3", 5},
        {"patch editor, output page", patchPage(1), "cOnOffButton6", 6},
        {"patch editor, insert page in", patchPage(2), "io_open_inpatch_library", 5},
        {"patch editor, insert page out", patchPage(2), "io_open_outpatch_library", 6},
        {"patch editor, effect page", patchPage(3), "open_effect_library_button", 7},
        {"patch editor, direct out page", patchPage(4), "cOnOffButton9", 6},
        {"selected channel", [this] { return commands().editor_selectedChannel(); }, "cs_libraryButton", 1},
        {"selected channel gate", [this] { return commands().editor_selectedChannel(); }, "gate_libraryButton", 2},
        {"selected channel compressor", [this] { return commands().editor_selectedChannel(); }, "comp_libraryButton", 3},
        {"selected channel equaliser", [this] { return commands().editor_selectedChannel(); }, "eq_libraryButton", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // Each case runs twice: once with no library window open, and once with the library
        // already opened on its own tab. In the second run the click must switch the tab rather
        // than open a second library.
        for (const char* before : {"closed", "open on another tab"}) {
            SCOPED_TRACE(before);
            if (QByteArray(before) != "closed")
                commands().editor_SceneLibrary();
            QWidget* window = c.open();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(drain());
            auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isVisible());
            // The click lands at the button's centre, so it falls inside the button's rectangle.
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            ASSERT_TRUE(drain());
            auto* library = WindowFactory::findWindow<LibraryHelper>(controller().editorList());
            ASSERT_NE(library, nullptr);
            // After the click the library is also checked to be the current subwindow, so a click
            // that opened it behind other windows would fail.
            EXPECT_EQ(library->currentTab(), c.tab);
            EXPECT_EQ(workspace->currentSubWindow(), WindowFactory::subWindowOf(library));
            EXPECT_EQ(openCount<LibraryHelper>(), 1);
            // Closing everything here keeps the next run's "closed" starting state true.
            commands().doCloseAllWindows();
            ASSERT_TRUE(drain());
        }
    }
}

TEST_F(ControllerTest, CloseWithoutLibraryKeepsOnlyTheLibrary)
{
    commands().editor_patch();
    commands().editor_GEQLibrary();
    commands().editor_stereo();
    commands().editor_timecode();
    // Of the four open windows, which include the GEQ library, only the library window is expected
    // to remain.
    commands().window_closeWithoutLib();
    ASSERT_TRUE(drain());
    ASSERT_EQ(controller().editorList().size(), 1);
    EXPECT_NE(dynamic_cast<LibraryHelper*>(controller().editorList().first()), nullptr);
}

TEST_F(ControllerTest, LibraryKindsShareOneWindowSwitchedToTheirTab)
{
    // Each library opener returns the same window and sets its view state to the value expected
    // for that library kind.
    auto* scene = dynamic_cast<LibraryHelper*>(commands().editor_SceneLibrary());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(commands().editor_EqLibrary(), scene);
    EXPECT_EQ(scene->viewState(), 4);
    EXPECT_EQ(commands().editor_AutomixLibrary(), scene);
    EXPECT_EQ(scene->viewState(), 9);
    EXPECT_EQ(openCount<LibraryHelper>(), 1);
}

TEST_F(ControllerTest, EffectEditorFollowsTheUnitsEffectType)
{
    // The name field labels the case for SCOPED_TRACE output.
    struct Case {
        const char* name;
        int type;
        // Passed as openEffectEditor's first argument. With it set, type 10 opens nothing while
        // type 57 still opens its dedicated editor.
        bool dedicatedOnly;
        // Compared with the kind that editorWindowKindOfName derives from the window's object
        // name.
        int kind; // -1: nothing opens
    };
    const std::vector<Case> cases = {
        {"compressor", 52, false, SSCompEditor},
        {"hall reverb", 58, false, ReverbHallEditor},
        {"dual phaser", 67, false, DualPhaserEditor},
        {"a type without a dedicated editor has the generic one", 10, false, GenericEffect},
        {"a type without a dedicated editor after a recall opens nothing", 10, true, -1},
        {"a dedicated editor after a recall", 57, true, DravoEditor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses unit 2 and overwrites its type.
        setEffectType(2, c.type);
        // Only the low byte of the stored value is compared with the type. This confirms the write
        // took effect before the opener reads it.
        ASSERT_EQ(api.getValue(EffectElements::kEffect, EffectElements::kEffectType, 2) & 0xFF, c.type);
        QWidget* window = commands().openEffectEditor(c.dedicatedOnly, 2);
        if (c.kind < 0) {
            EXPECT_EQ(window, nullptr);
            continue;
        }
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(editorWindowKindOfName(window->objectName()), c.kind);
        commands().doCloseAllWindows();
        ASSERT_TRUE(drain());
    }
}

// The console recalling an effect entry into a unit brings up the unit's dedicated editor, if its
// recalled type has one, and empties the undo history.
TEST_F(ControllerTest, AnEffectRecallOnTheConsoleOpensTheUnitsDedicatedEditor)
{
    struct Case {
        const char* name;
        int type;
        int kind; // -1: nothing opens
    };
    const std::vector<Case> cases = {
        {"hall reverb", 58, ReverbHallEditor},
        {"a type without a dedicated editor", 10, -1},
    };
    constexpr int kEffectLibrary = 6;
    constexpr int kUnit = 3;
    commands();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The library entry whose recall sets the unit to the case's effect type.
        const int entry = CEffectLibrary::presetEntryForType(c.type);
        // The sub function is optional. The test stops if there is no recall sub function for this
        // library.
        const std::optional<uint8_t> sub = Sysex::librarySubFunction(Sysex::kFunctionRecall, kEffectLibrary);
        ASSERT_TRUE(sub.has_value());
        // The recall target bytes name unit kUnit as the place the entry goes.
        const UINT8 target[] = {0, kUnit};
        const std::vector<UINT8> message =
            Sysex::libraryOperation(0, Sysex::kFunctionRecall, *sub,
                                    Sysex::libraryNumberToConsole(kEffectLibrary, entry), target);
        api.receiveMessage(int(message.size()), message.data());
        ASSERT_TRUE(drain());
        // The unit's type matching the case after the drain shows that the recall was applied.
        ASSERT_EQ(api.getValue(EffectElements::kEffect, EffectElements::kEffectType, kUnit) & 0xFF, c.type);
        EXPECT_TRUE(api.undoList().isEmpty());
        // The active window is read before the branch. When nothing should open, no editor window
        // of any kind may exist.
        QWidget* active = activeSubWindow() != nullptr ? activeSubWindow()->widget() : nullptr;
        if (c.kind < 0) {
            EXPECT_EQ(openCount<QWidget>(), 0);
            continue;
        }
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(editorWindowKindOfName(active->objectName()), c.kind);
        // effectUnitId tells which unit the dedicated editor is fixed to.
        EXPECT_EQ(active->property("effectUnitId").toInt(), kUnit);
        commands().doCloseAllWindows();
        ASSERT_TRUE(drain());
    }
}

TEST_F(ControllerTest, EffectUnitsAreCappedAndNegativeUnitsFollowTheConsole)
{
    // The type is set on unit 7 because a request for unit 12 is capped to unit 7.
    setEffectType(7, 52);
    QWidget* capped = commands().openDedicatedEditor(SSCompEditor, 12);
    ASSERT_NE(capped, nullptr);
    EXPECT_EQ(capped->property("effectUnitId").toInt(), 7);
    EXPECT_EQ(controller().slaveList().size(), 1) << "a unit's editor is fixed to it";

    // An override of -1 leaves the current unit to the console. The check clamps a negative
    // current unit to 0.
    api.setEffectUnitOverride(-1);
    QWidget* current = commands().openDedicatedEditor(DravoEditor, -1);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->property("effectUnitId").toInt(), qMax(0, api.currentEffectUnit()));
}

// The openers of the tape deck, the equaliser and the two compressors take an open mode and a unit:
// a unit above 7 opens unit 7's editor, a negative one the console's current unit's, and a unit whose
// editor is open finds it again.
TEST_F(ControllerTest, TheDedicatedOpenersTakeAnOpenModeAndACappedUnit)
{
    constexpr int kCurrentUnit = 2;
    // The lambda is a short name for openFixedUnit.
    const auto open = [this](const char* slot, int mode, int unit) { return openFixedUnit(slot, mode, unit); };
    for (const auto& opener : kFixedUnitOpeners) {
        SCOPED_TRACE(opener.slot);
        setEffectType(7, opener.type);
        setEffectType(kCurrentUnit, opener.type);
        // Mode 1 with unit 12 must give unit 7's editor. Its title shows unit numbers counted from
        // one, so effectUnitId 7 appears as "[Unit 8]".
        QWidget* capped = open(opener.slot, 1, 12);
        ASSERT_NE(capped, nullptr);
        EXPECT_TRUE(capped->inherits(opener.className));
        EXPECT_EQ(capped->property("effectUnitId").toInt(), 7);
        EXPECT_TRUE(capped->windowTitle().contains(QStringLiteral("[Unit 8]"))) << capped->windowTitle().toStdString();
        // Mode -1 on the same unit returns the window that is already open instead of a new one.
        EXPECT_EQ(open(opener.slot, -1, 7), capped) << "the unit's editor is found again";

        // The override makes unit 2 the current unit, so unit -1 resolves to it. The override is
        // reset at once so that later cases follow the console again.
        api.setEffectUnitOverride(kCurrentUnit);
        QWidget* current = open(opener.slot, 1, -1);
        api.setEffectUnitOverride(-1);
        ASSERT_NE(current, nullptr);
        EXPECT_NE(current, capped);
        EXPECT_EQ(current->property("effectUnitId").toInt(), kCurrentUnit);
        EXPECT_EQ(controller().slaveList().size(), 2) << "each editor is fixed to its unit";
        commands().doCloseAllWindows();
        EXPECT_TRUE(drain());
    }
}

// Mode 1 toggles a unit's editor like any other window: it raises the editor when another window is
// the active one and closes it when it is the active one itself.
TEST_F(ControllerTest, TheDedicatedOpenersToggleTheEditorOfTheirUnit)
{
    // Two units get the same type, so that an editor exists that is not the active one.
    constexpr int kUnit = 3;
    constexpr int kOtherUnit = 4;
    for (const auto& opener : kFixedUnitOpeners) {
        SCOPED_TRACE(opener.slot);
        setEffectType(kUnit, opener.type);
        setEffectType(kOtherUnit, opener.type);
        QPointer<QWidget> editor = openFixedUnit(opener.slot, 1, kUnit);
        ASSERT_NE(editor, nullptr);
        QPointer<QWidget> other = openFixedUnit(opener.slot, 1, kOtherUnit);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(drain());
        // Opening the second unit's editor leaves it active, which makes the first editor
        // inactive.
        ASSERT_EQ(activeSubWindow(), WindowFactory::subWindowOf(other));

        EXPECT_EQ(openFixedUnit(opener.slot, 1, kUnit), editor) << "an inactive editor is raised";
        ASSERT_TRUE(drain());
        ASSERT_EQ(activeSubWindow(), WindowFactory::subWindowOf(editor));

        // A mode 1 request for the editor that is already active closes it and returns nullptr.
        EXPECT_EQ(openFixedUnit(opener.slot, 1, kUnit), nullptr) << "the active editor is closed";
        ASSERT_TRUE(drain());
        EXPECT_TRUE(editor.isNull());
        EXPECT_FALSE(other.isNull()) << "the other unit's editor stays";
        // Only the other unit's editor remains in the slave list.
        EXPECT_EQ(controller().slaveList(), QWidgetList{other.data()});
        commands().doCloseAllWindows();
        ASSERT_TRUE(drain());
    }
}

// The tape animations ship beside the editor's module (here the test program, which holds the
// controller): however the tape deck editor is opened, its animation looks for them in that folder,
// and the host's image server still serves them by file name when they are not there.
TEST_F(ControllerTest, TheTapeDeckEditorsAnimationLooksInTheModulesFolder)
{
    // The application directory with a trailing slash. Every animation path below is this prefix
    // followed by a file name.
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    EXPECT_EQ(TEditorController::tapeAnimationPath().toStdString(), folder.toStdString());
    constexpr int kUnit = 3;
    setEffectType(kUnit, 57);
    // Unit 3 becomes the console's current unit, so editor_dravo() with no unit argument opens on
    // it.
    api.setEffectUnitOverride(kUnit);
    const struct {
        const char* name;
        std::function<QWidget*()> open;
    } openers[] = {
        {"from the menu", [this] { return commands().editor_dravo(); }},
        {"for the unit's effect type", [this] { return commands().openEffectEditor(true, kUnit); }},
        {"by window kind", [this] { return commands().openWindowByKind(DravoEditor, nullptr, kUnit); }},
    };
    for (const auto& opener : openers) {
        SCOPED_TRACE(opener.name);
        auto* editor = dynamic_cast<Dravo*>(opener.open());
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->isHidden());
        CMovieWidget* movie = editor->tapeMovie();
        EXPECT_EQ(movie->pathPrefix().toStdString(), folder.toStdString());
        // The movie holds two players, and the index order matches the file names checked below.
        ASSERT_EQ(movie->players().size(), 2);
        EXPECT_EQ(movie->players()[0]->fileName().toStdString(), folder.toStdString() + "tapeAnimOld.mng");
        EXPECT_EQ(movie->players()[1]->fileName().toStdString(), folder.toStdString() + "tapeAnimNew.mng");
        ASSERT_NE(movie->currentPlayer(), nullptr);
        // A positive frame count shows that the current player actually loaded an animation.
        EXPECT_GT(movie->currentPlayer()->frameCount(), 0);
        commands().doCloseAllWindows();
        ASSERT_TRUE(drain());
    }
}

TEST_F(ControllerTest, OpeningByKindPlacesTheWindowAndSkipsUnusedKinds)
{
    // Kinds 21 and 0 open nothing, and a null frame is accepted.
    EXPECT_EQ(commands().openWindowByKind(21, nullptr, -1), nullptr);
    EXPECT_EQ(commands().openWindowByKind(0, nullptr, -1), nullptr);

    // QRect's two-point form includes both corners, so this frame is 400 wide (429 - 30 + 1) and
    // 300 high (339 - 40 + 1).
    const QRect frame(QPoint(30, 40), QPoint(429, 339));
    QWidget* patch = commands().openWindowByKind(PatchEditor, &frame, -1);
    ASSERT_NE(patch, nullptr);
    // The frame applies to the subwindow, the parent, not to the editor widget.
    EXPECT_EQ(patch->parentWidget()->geometry(), frame);

    QWidget* timecode = commands().openWindowByKind(TimecodeCounter, &frame, -1);
    ASSERT_NE(timecode, nullptr);
    EXPECT_EQ(timecode->parentWidget()->pos(), frame.topLeft());
    // A fixed-size window takes only the frame's position.
    EXPECT_NE(timecode->parentWidget()->size(), frame.size()) << "a fixed-size window keeps its size";

    // For MixerLayer the third argument is the layer number. Layer 4 opens a slave window on that
    // layer.
    auto* layer = qobject_cast<MainMixerLayerWindow*>(commands().openWindowByKind(MixerLayer, nullptr, 4));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isSlaveWindow());
    EXPECT_EQ(layer->layer(), 4);
    EXPECT_EQ(commands().openWindowByKind(MixerLayer, nullptr, 9), nullptr) << "layers are 0-8";
}

TEST_F(ControllerTest, AskingTheMemoryAPIForAChannelOpensOneSelectedChannelEditorOnIt)
{
    commands();
    // The request is queued, so the editor exists only after the drain.
    api.openSelectedChannel(5);
    ASSERT_TRUE(drain());
    ASSERT_EQ(openCount<SelectedChannel>(), 1);
    EXPECT_EQ(api.selectedChannel(), 5);

    // A second channel reuses the open editor and moves it to the new channel.
    api.openSelectedChannel(7);
    ASSERT_TRUE(drain());
    EXPECT_EQ(openCount<SelectedChannel>(), 1) << "the open editor comes forward";
    EXPECT_EQ(api.selectedChannel(), 7);

    // Channel 126 opens no editor, so the selection stays at 7.
    api.openSelectedChannel(126);
    ASSERT_TRUE(drain());
    EXPECT_EQ(api.selectedChannel(), 7) << "channels past the named ones have no editor";
}

TEST_F(ControllerTest, ReadingAConsoleFileOpensTheMixerWindowAfterwards)
{
    commands();
    QByteArray file;
    {
        QDataStream out(&file, QIODevice::WriteOnly);
        ASSERT_EQ(api.writeDocument(out, TMemAPIBasic::kDocumentConsoleFile), 0);
    }
    QDataStream in(file);
    ASSERT_EQ(api.readDocument(in, TMemAPIBasic::kDocumentConsoleFile), 0);
    EXPECT_EQ(openCount<MainMixerLayerWindow>(), 0) << "the window comes up once the read has returned";
    // qWaitFor processes events until the mixer window appears or the deadline passes.
    EXPECT_TRUE(QTest::qWaitFor([this] { return openCount<MainMixerLayerWindow>() == 1; }, TestWait::kDeadlineMilliseconds));
}

TEST_F(ControllerTest, AnAdditionalSelectedChannelViewKeepsTheChannelItWasOpenedOn)
{
    // For SelectedChannelWindow the third argument is the channel, here 12.
    auto* view = dynamic_cast<SelectedChannel*>(commands().openWindowByKind(SelectedChannelWindow, nullptr, 12));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(drain());
    EXPECT_TRUE(view->isLocalChannelMode());
    EXPECT_EQ(view->property("channelId"), QVariant(12)) << "its identity in the saved window states";

    // The main selected channel view is a separate window from the additional view opened on
    // channel 12.
    auto* main = dynamic_cast<SelectedChannel*>(commands().editor_selectedChannel());
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main, view);
    EXPECT_FALSE(main->isLocalChannelMode()) << "the main view follows the console";
}

TEST_F(ControllerTest, PreloadingBuildsOneUnboundStripOnTheUserInterfaceThreadAndLetsItGo)
{
    QPointer<QWidget> preloaded;
    // The preload is posted from another thread. join makes sure the post has happened before
    // events are processed here.
    std::jthread connecting([this] { TEditorController::postPreload(api); });
    connecting.join();
    // Processing events runs the posted call on this thread, which builds the strip.
    QCoreApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("preload object"))
            preloaded = widget;
    }
    ASSERT_FALSE(preloaded.isNull()) << "built by the posted call";
    // The strip has no parent, so it shows up among the top-level widgets.
    EXPECT_EQ(preloaded->parentWidget(), nullptr);
    // Delivering only the deferred delete events shows that deleteLater was already requested for
    // the strip.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preloaded.isNull()) << "handed to deferred deletion at once";
}

// ---- System Setup --------------------------------------------------------------------------------------

// The link as the editor object connects it to the host: the memory API's output and port accessor.
// It goes (releasing what it holds of the host) when this guard does, before the host.
class ConnectedLink {
public:
    // Members are set up in declaration order, so m_owner exists before m_link is given its
    // address.
    ConnectedLink(TMemAPIBasic& api, HostFakes::FakeHost& host)
        : m_api(api)
        , m_owner(&host)
        , m_link(new TInputOutput(&m_owner, nullptr))
    {
        // The same link serves as both the memory API's output and its port accessor.
        api.setMidiOutput(m_link);
        api.setPortAccessor(m_link);
    }
    ~ConnectedLink()
    {
        // Both are detached from the api here, before the guard's members are destroyed.
        m_api.setPortAccessor(nullptr);
        m_api.setMidiOutput(nullptr);
    }
    // Gives tests access to the link's port selections.
    TInputOutput& link() const { return *m_link; }

private:
    TMemAPIBasic& m_api;
    HostFakes::FakeOwner m_owner;
    TInputOutput* m_link;
};

// Returns the combo box texts in index order, or an empty list for an empty box.
QStringList chooserItems(const QComboBox& chooser)
{
    QStringList items;
    for (int i = 0; i < chooser.count(); ++i)
        items << chooser.itemText(i);
    return items;
}

// Ports the host offers only after the editor was connected are listed when the dialog opens, and
// choosing one acquires it.
TEST_F(ControllerTest, SystemSetupListsAndSelectsPortsTheHostAddedAfterTheConnect)
{
    using HostFakes::portUuid;
    HostFakes::FakeHost host;
    // Slot 0 holds input ports and slot 1 holds output ports, as the selection checks below bear
    // out.
    host.portList.ports[0] = {{3, portUuid(3), QStringLiteral("In A")}};
    host.portList.ports[1] = {{7, portUuid(7), QStringLiteral("Out A")}};
    ConnectedLink connected(api, host);
    // These ports are added after the connect, so only a fresh listing when the dialog opens can
    // show them.
    host.portList.ports[0].push_back({5, portUuid(5), QStringLiteral("In B")});
    host.portList.ports[1].push_back({9, portUuid(9), QStringLiteral("Out B")});

    QStringList inputs;
    QStringList outputs;
    // The zero timer fires once the dialog's event loop is running inside askUser2systemSetup. It
    // inspects the dialog, picks the new ports and presses OK. An ASSERT here returns only from
    // the lambda.
    QTimer::singleShot(0, &mainWindow, [&] {
        auto* dialog = mainWindow.findChild<SystemSetup*>();
        ASSERT_NE(dialog, nullptr);
        inputs = chooserItems(*dialog->combobox_inp_item);
        outputs = chooserItems(*dialog->combobox_iout_tem);
        dialog->combobox_inp_item->setCurrentIndex(dialog->combobox_inp_item->findText(QStringLiteral("In B")));
        dialog->combobox_iout_tem->setCurrentIndex(dialog->combobox_iout_tem->findText(QStringLiteral("Out B")));
        dialog->buttonOk->click();
    });
    commands().askUser2systemSetup();

    EXPECT_TRUE(inputs.contains(QStringLiteral("In B"))) << inputs.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(outputs.contains(QStringLiteral("Out B"))) << outputs.join(QLatin1Char('|')).toStdString();
    // selection(false) is the input, which should be port 5; selection(true) is the output, which
    // should be port 9. Both must be acquired, not just chosen.
    EXPECT_EQ(connected.link().selection(false).id, 5);
    EXPECT_TRUE(connected.link().selection(false).acquired);
    EXPECT_EQ(connected.link().selection(true).id, 9);
    EXPECT_TRUE(connected.link().selection(true).acquired);
    // The chosen input is stored in the settings by its uuid.
    EXPECT_EQ(api.settings().portId(false), portUuid(5));
    EXPECT_EQ(mainWindow.findChild<SystemSetup*>(), nullptr) << "the dialog is gone";
}

// ---- Online state and automix ---------------------------------------------------------------------------

TEST_F(ControllerTest, AutomixSuffixFollowsTheRunningStateOnce)
{
    const QString suffix = QStringLiteral(" - [Automix Is Running]");
    // With the status set to 0 and the console online, toggling adds the running suffix to the
    // base caption.
    api.setValue(Elements::kAutomixInfo, Elements::kAutomixSeqStatus, 0, 0, api.localMarks(), 0);
    api.setHardOnline();
    commands().toggleAutomixOnOffState();
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Ostrel") + suffix);
    commands().toggleAutomixOnOffState();
    // A second toggle with the state unchanged must not append the suffix again.
    EXPECT_EQ(mainWindow.windowTitle().count(suffix), 1) << "an unchanged state writes no caption";

    // Status 1 removes the suffix.
    api.setValue(Elements::kAutomixInfo, Elements::kAutomixSeqStatus, 0, 1, api.localMarks(), 0);
    commands().toggleAutomixOnOffState();
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Ostrel"));

    api.setValue(Elements::kAutomixInfo, Elements::kAutomixSeqStatus, 0, 0, api.localMarks(), 0);
    // Going offline hides the suffix even though the status is back at 0.
    commands().toggleOnlineState();
    EXPECT_FALSE(api.isUserOnline());
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Ostrel")) << "offline: automix is not shown";
}

TEST_F(ControllerTest, BlinkTimerIsMadeOnTheUserInterfaceThreadFromAHeartbeatHeardElsewhere)
{
    (void)commands();
    // The heartbeat comes from another thread. The test expects the blink timer to be created on
    // the user interface thread anyway.
    std::jthread midi([this] { api.setHardOnline(); });
    midi.join();
    ASSERT_TRUE(drain());
    QTimer* blink = nullptr;
    // The blink timer is the api's repeating child timer with the default blink interval.
    for (QTimer* timer : api.findChildren<QTimer*>()) {
        if (timer->interval() == TMemAPIBasic::kDefaultBlinkInterval && !timer->isSingleShot())
            blink = timer;
    }
    ASSERT_NE(blink, nullptr) << "the first heartbeat starts the blink timer";
    EXPECT_EQ(blink, api.blinkTimer());
    EXPECT_EQ(blink->thread(), QThread::currentThread());
    EXPECT_TRUE(blink->isActive());
}

TEST_F(ControllerTest, MainCaptionIsTheHostWindowsCaption)
{
    // The main caption is read from the host window's title.
    EXPECT_EQ(commands().mainCaption(), QStringLiteral("Ostrel"));
    mainWindow.setWindowTitle(QString());
    // With an empty title, a different fixed caption is returned.
    EXPECT_EQ(commands().mainCaption(), QStringLiteral("Calvan"));
}

} // namespace
