/*
 * Drives openWindow through the workspace fixture. For every tool window kind, mode and prior
 * state, it checks whether a request opens, raises or closes a window, and it checks that locked
 * windows are found again by their unit and that additional layer views are never reused. It also
 * covers where new windows are placed in the workspace, the hidden setup dialog, the docked master
 * section, and the guards that refuse a request: blocked requests, another thread, no workspace
 * and the window limit. Windows that are closing but not yet deleted, the type-based finder, the
 * request notifier and the pure state and object-name helpers follow. Most checks come after
 * drain(), so that deferred deletions have happened before the controller's lists are read.
 */
#include "every_form.h"

#include "effects/frame/dedicated_editor_table.h"
#include "fake_shell_dialogs.h"
#include "link/effects_model/effect_elements.h"

#include <QDockWidget>
#include <QPointer>

#include <functional>
#include <thread>

namespace {

using namespace ShellTest;
using namespace WindowFactory;

// Where the window under test stands before the request: not open, open behind another window, or
// the active sub-window.
enum class Before { Absent, Inactive, Active };

const char* nameOf(Before before)
{
    switch (before) {
    case Before::Absent:
        return "absent";
    case Before::Inactive:
        return "inactive";
    case Before::Active:
        return "active";
    }
    // Reached only if before holds a value outside the three enumerators.
    return "";
}

// Adds to the workspace fixture the effect setup for unit 0, a competing window and a way to empty
// the workspace between cases.
class WindowFactoryTest : public WorkspaceTest {
protected:
    // The equaliser's editor stays open only while the unit it serves holds the equaliser.
    WindowFactoryTest() { api.setValue(EffectElements::kEffect, EffectElements::kEffectType, 0, 56, api.localMarks(), 0); }

    // A dedicated effect editor stays open only while the unit it serves (unit 0 here) holds its
    // effect: the unit is given the effect of the kind under test.
    void holdTheEffectOf(int kind)
    {
        // Kinds without a dedicated editor leave unit 0's effect as the constructor set it.
        if (const SDedicatedEditor* editor = DedicatedEditors::forKind(kind))
            api.setValue(EffectElements::kEffect, EffectElements::kEffectType, 0, editor->effectType, api.localMarks(), 0);
    }

    // Another window that takes the focus away from the window under test.
    QWidget* openOther(int kind)
    {
        // The competing window must be of another kind, or the request would just raise the window
        // under test. So the time display gives way to the equaliser curve, and every other kind
        // to the time display.
        if (kind == TimecodeCounter)
            return openWindow<GEQCurve>(nullptr, GEQEditor, -1, &api, nullptr, nullptr, nullptr);
        return openWindow<TimeDisplay>(nullptr, TimecodeCounter, -1, &api, nullptr, nullptr, nullptr);
    }

    // Deletes every sub-window and drains, so the deletions are complete before the next
    // combination reuses the fixture.
    void closeAll()
    {
        for (QMdiSubWindow* sub : workspace->subWindowList())
            delete sub;
        ASSERT_TRUE(drain());
    }
};

TEST_F(WindowFactoryTest, EveryKindOpensRaisesAndTogglesByItsStateAndMode)
{
    // Every tool window kind is run through all four modes and all three prior states, 12
    // combinations per kind.
    for (const KindRow& row : toolWindowKinds()) {
        for (int mode : {-1, 0, 1, 2}) {
            for (Before before : {Before::Absent, Before::Inactive, Before::Active}) {
                SCOPED_TRACE(testing::Message() << "kind " << row.kind << " mode " << mode << " " << nameOf(before));
                // Each combination starts from an empty workspace, with the kind's effect held on
                // unit 0, so earlier iterations leave nothing behind.
                closeAll();
                holdTheEffectOf(row.kind);
                QPointer<QWidget> existing;
                if (before != Before::Absent) {
                    existing = row.open(nullptr, -1, &api);
                    ASSERT_NE(existing, nullptr);
                }
                if (before == Before::Inactive) {
                    // Opening another window takes the activation, so the existing one stays open
                    // but inactive.
                    ASSERT_NE(openOther(row.kind), nullptr);
                    ASSERT_NE(activeSubWindow(), subWindowOf(existing));
                } else if (before == Before::Active) {
                    ASSERT_EQ(activeSubWindow(), subWindowOf(existing));
                }

                QPointer<QWidget> result = row.open(nullptr, mode, &api);
                ASSERT_TRUE(drain());
                // The rule the checks trace: only an active window with a mode other than -1 is
                // closed. For example, Active with mode 0 gives null, Active with mode -1 raises
                // it, and Inactive with mode 0 returns the existing window.
                const bool closes = before == Before::Active && mode != -1;
                if (closes) {
                    EXPECT_EQ(result, nullptr);
                    EXPECT_TRUE(existing.isNull());
                    // No editor of any type may remain registered after the toggle.
                    EXPECT_EQ(findWindow<QWidget>(controller().editorList()) == nullptr, true);
                    for (QMdiSubWindow* sub : workspace->subWindowList())
                        EXPECT_NE(sub->widget(), nullptr) << "an empty sub-window was left behind";
                    continue;
                }
                ASSERT_NE(result, nullptr);
                if (before != Before::Absent) {
                    // An existing window is reused, never replaced by a second one.
                    EXPECT_EQ(result, existing);
                }
                EXPECT_EQ(result->objectName(), editorWindowObjectName(row.kind));
                EXPECT_TRUE(controller().editorList().contains(result.data()));
                // Unlocked windows register only in editorList; slaveList is for windows locked to
                // a unit.
                EXPECT_TRUE(controller().slaveList().isEmpty());
                ASSERT_NE(subWindowOf(result), nullptr);
                EXPECT_TRUE(subWindowOf(result)->isVisible());
                EXPECT_EQ(activeSubWindow(), subWindowOf(result));
            }
        }
    }
}

TEST_F(WindowFactoryTest, ASecondRequestRaisesTheWindowInsteadOfOpeningAnother)
{
    auto* first = openWindow<PatchMatrixHelper>(nullptr, PatchEditor, -1, &api, nullptr, nullptr, nullptr);
    // Minimising the first window checks that the second request restores the frame as well as
    // returning the same widget.
    subWindowOf(first)->showMinimized();
    auto* second = openWindow<PatchMatrixHelper>(nullptr, PatchEditor, -1, &api, nullptr, nullptr, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(workspace->subWindowList().size(), 1);
    EXPECT_FALSE(subWindowOf(first)->isMinimized());
}

TEST_F(WindowFactoryTest, ALockedUnitEditorNamesItsUnitAndIsFoundAgainByIt)
{
    // Locked targets are passed bitwise inverted: ~3 locks the window to unit 3, which the title
    // shows as Unit 4.
    const int unit3 = ~3;
    const int unit5 = ~5;
    auto* editor = openWindow<Dravo>(&unit3, DravoEditor, -1, &api, nullptr, nullptr, nullptr);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Dravo [Unit 4] [Locked]"));
    EXPECT_EQ(editor->property("effectUnitId"), QVariant(3));
    // A locked editor goes into slaveList rather than editorList.
    EXPECT_EQ(controller().slaveList(), QWidgetList{editor});
    EXPECT_TRUE(controller().editorList().isEmpty());
    // No unit override is left set on the API once the editor is open.
    EXPECT_EQ(api.effectUnitOverride(), -1);

    EXPECT_EQ(openWindow<Dravo>(&unit3, DravoEditor, -1, &api, nullptr, nullptr, nullptr), editor);
    // Another unit gets a separate window, so locked windows are matched by their unit as well as
    // by their kind.
    auto* other = openWindow<Dravo>(&unit5, DravoEditor, -1, &api, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, editor);
    EXPECT_EQ(other->property("effectUnitId"), QVariant(5));
    EXPECT_EQ(controller().slaveList().size(), 2);
    // The plain lookup never returns a locked window.
    auto* plain = openWindow<Dravo>(nullptr, DravoEditor, -1, &api, nullptr, nullptr, nullptr);
    EXPECT_NE(plain, editor);
    EXPECT_NE(plain, other);
}

TEST_F(WindowFactoryTest, ALockedGenericEditorFollowsItsUnitWithoutAUnitCaption)
{
    const int unit2 = ~2;
    auto* editor = openWindow<genericEditor>(&unit2, GenericEffect, -1, &api, nullptr, nullptr, nullptr);
    ASSERT_NE(editor, nullptr);
    // Unlike the Dravo editor, the generic editor holds its unit itself, and its title carries
    // only the lock mark.
    EXPECT_TRUE(editor->isSlaveWindow());
    EXPECT_EQ(editor->unit(), 2);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Effect Editor [Locked]"));
    EXPECT_EQ(openWindow<genericEditor>(&unit2, GenericEffect, -1, &api, nullptr, nullptr, nullptr), editor);
}

TEST_F(WindowFactoryTest, AdditionalViewsAreWindowsOfTheirOwnOnTheirLayer)
{
    // ~3 asks for a view locked to layer 3.
    const int layer3 = ~3;
    auto* main = openWindow<MainMixerLayerWindow>(nullptr, MixerLayer, -1, &api, nullptr, nullptr, nullptr);
    auto* first = openWindow<MainMixerLayerWindow>(&layer3, MixerLayer, -1, &api, nullptr, nullptr, nullptr);
    // Two requests for the same layer give two windows, so additional views are never raised
    // again.
    auto* second = openWindow<MainMixerLayerWindow>(&layer3, MixerLayer, -1, &api, nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first, main);
    EXPECT_EQ(first->layer(), 3);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Layer [Locked]"));
    EXPECT_EQ(first->property("layerId"), QVariant(3));
    // The main layer window has no layerId property at all, which is how it differs from an
    // additional view.
    EXPECT_FALSE(main->property("layerId").isValid());
}

TEST_F(WindowFactoryTest, TheSelectedChannelWindowSelectsItsChannelAlsoWhenItExists)
{
    // The selected-channel window takes a plain channel number, not an inverted one.
    const int channel12 = 12;
    const int channel7 = 7;
    auto* window = openWindow<SelectedChannel>(&channel12, SelectedChannelWindow, -1, &api, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(api.selectedChannel(), 12);
    // Reusing the window still selects the newly asked channel, 7 instead of 12.
    EXPECT_EQ(openWindow<SelectedChannel>(&channel7, SelectedChannelWindow, -1, &api, nullptr, nullptr, nullptr),
              window);
    EXPECT_EQ(api.selectedChannel(), 7);
}

// A new window opens within the workspace's visible area, also beside a window already there: its
// top-left is never left of or above the workspace, and a window that fits ends inside it.
TEST_F(WindowFactoryTest, ANewWindowOpensInsideTheWorkspace)
{
    const struct {
        const char* name;
        QSize workspaceSize;
        bool layerFirst;
    } cases[] = {
        {"alone", {1000, 720}, false},
        {"beside the mixer layer", {1000, 720}, true},
        {"in a narrow workspace", {560, 400}, true},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty workspace at its own size.
        for (QMdiSubWindow* sub : workspace->subWindowList())
            delete sub;
        mainWindow.resize(c.workspaceSize);
        // Lets the resize reach the workspace before the new window is placed.
        QCoreApplication::processEvents();
        if (c.layerFirst) {
            ASSERT_NE(openWindow<MainMixerLayerWindow>(nullptr, MixerLayer, -1, &api, nullptr, nullptr, nullptr),
                      nullptr);
        }
        const int channel = 3;
        auto* window = openWindow<SelectedChannel>(&channel, SelectedChannelWindow, -1, &api, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr) << c.name;
        QCoreApplication::processEvents();
        const QRect frame = subWindowOf(window)->geometry();
        const QSize room = workspace->viewport()->size();
        EXPECT_GE(frame.left(), 0) << c.name;
        EXPECT_GE(frame.top(), 0) << c.name;
        // The right and bottom edges are checked only for a frame that fits in the viewport; a
        // larger frame is held only to the top-left rule.
        if (frame.width() <= room.width()) {
            EXPECT_LE(frame.right(), room.width() - 1) << c.name;
        }
        if (frame.height() <= room.height()) {
            EXPECT_LE(frame.bottom(), room.height() - 1) << c.name;
        }
    }
}

TEST_F(WindowFactoryTest, ASetupDialogIsReturnedHiddenRegisteredAndNamedKindZero)
{
    // The main window is passed as the parent, and the dialog comes back without being shown.
    auto* dialog = openWindow<SystemSetup>(nullptr, SetupDialog, -1, &api, &mainWindow, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    // The setup dialog is named with kind 0 under the same scheme that editorWindowObjectName
    // uses.
    EXPECT_EQ(dialog->objectName(), QStringLiteral("Calvan;0"));
    EXPECT_EQ(dialog->memoryAPI(), &api);
    EXPECT_TRUE(controller().editorList().contains(dialog));
    EXPECT_EQ(dialog->parentWidget(), &mainWindow);
    // Deleting the dialog removes it from editorList, so its registration lasts only as long as
    // the dialog does.
    delete dialog;
    EXPECT_TRUE(controller().editorList().isEmpty());
}

TEST_F(WindowFactoryTest, TheMasterSectionDocksAndAToggleAlwaysClosesIt)
{
    // The QPointers let the test see, after draining, that both the master section and its dock
    // were deleted.
    QPointer<StereoTool> master = openWindow<StereoTool>(nullptr, MasterSection, -1, &api, nullptr, nullptr, nullptr);
    ASSERT_NE(master, nullptr);
    QPointer<QDockWidget> dock = master->dockWindow();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(master->parentWidget(), dock.data());
    EXPECT_EQ(master->objectName(), QStringLiteral("Calvan;22"));
    EXPECT_TRUE(dock->isVisible());
    // Docked, the master section takes no sub-window of the workspace.
    EXPECT_TRUE(workspace->subWindowList().isEmpty());
    // Shown but not the active window: a toggle closes it all the same.
    EXPECT_EQ(openWindow<StereoTool>(nullptr, MasterSection, -1, &api, nullptr, nullptr, nullptr), master);
    EXPECT_EQ(openWindow<StereoTool>(nullptr, MasterSection, 0, &api, nullptr, nullptr, nullptr), nullptr);
    // Both deletions are deferred, so they show only after drain.
    ASSERT_TRUE(drain());
    EXPECT_TRUE(dock.isNull());
    EXPECT_TRUE(master.isNull());
    EXPECT_TRUE(controller().editorList().isEmpty());
}

TEST_F(WindowFactoryTest, AMasterSectionIsAPlainChildUntilTheOpenerNamesIt)
{
    // Built directly rather than through openWindow: even with window flags passed, the panel
    // stays a child widget and keeps its default object name.
    StereoTool tool(&mainWindow, "ignored", Qt::Tool | Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(tool.isWindow());
    EXPECT_EQ(tool.objectName(), QStringLiteral("StereoPanel"));
    // kill() on a panel that was never docked leaves it without a dock and with its parent
    // unchanged.
    tool.kill();
    EXPECT_EQ(tool.dockWindow(), nullptr);
    EXPECT_EQ(tool.parentWidget(), &mainWindow);
}

TEST_F(WindowFactoryTest, BlockedRequestsOpenNothingAndCloseNothing)
{
    auto* meter = openWindow<MeterWindowHelper>(nullptr, MeterWindow, -1, &api, nullptr, nullptr, nullptr);
    // Blocks are counted, so two blocks need two unblocks.
    controller().blockWindowRequests();
    controller().blockWindowRequests();
    EXPECT_EQ(openWindow<TimeDisplay>(nullptr, TimecodeCounter, -1, &api, nullptr, nullptr, nullptr), nullptr);
    // Even a toggle of the open meter is refused, and the meter stays open.
    EXPECT_EQ(openWindow<MeterWindowHelper>(nullptr, MeterWindow, 1, &api, nullptr, nullptr, nullptr), nullptr);
    ASSERT_TRUE(drain());
    EXPECT_EQ(controller().editorList(), QWidgetList{meter});
    EXPECT_EQ(workspace->subWindowList().size(), 1);
    controller().unblockWindowRequests();
    // One block still remains here, so requests are still refused.
    EXPECT_EQ(openWindow<TimeDisplay>(nullptr, TimecodeCounter, -1, &api, nullptr, nullptr, nullptr), nullptr);
    controller().unblockWindowRequests();
    // An unblock at zero leaves the count at 0, not below it.
    controller().unblockWindowRequests();
    EXPECT_EQ(controller().windowRequestBlockCount(), 0);
    EXPECT_NE(openWindow<TimeDisplay>(nullptr, TimecodeCounter, -1, &api, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowFactoryTest, CallsFromAnotherThreadAnswerNullAndLeaveTheListsClean)
{
    // Starts non-null, so the check below proves that openWindow really answered null.
    TimeDisplay* result = reinterpret_cast<TimeDisplay*>(1);
    std::jthread caller([&] {
        result = openWindow<TimeDisplay>(nullptr, TimecodeCounter, -1, &api, nullptr, nullptr, nullptr);
    });
    caller.join();
    EXPECT_EQ(result, nullptr);
    // Drained first, so anything the foreign-thread call posted has run before the lists are
    // checked.
    ASSERT_TRUE(drain());
    EXPECT_TRUE(controller().editorList().isEmpty());
    EXPECT_TRUE(workspace->subWindowList().isEmpty());
}

TEST_F(WindowFactoryTest, WithoutAWorkspaceNothingOpens)
{
    // With no workspace, the controller has nowhere to put a window.
    controller().setWorkspace(nullptr);
    EXPECT_EQ(openWindow<TimeDisplay>(nullptr, TimecodeCounter, -1, &api, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(controller().editorList().isEmpty());
}

TEST_F(WindowFactoryTest, TheWindowLimitRefusesWithoutDanglingEntriesOrEmptyFrames)
{
    FakeShellDialogs dialogs;
    controller().setDialogs(&dialogs);
    // The counter reports one above the limit, so the refusal happens without opening real
    // windows.
    controller().setDesktopWindowCounter([] { return NS_Utilities::kDesktopWindowLimit + 1; });
    EXPECT_EQ(openWindow<GEQCurve>(nullptr, GEQEditor, -1, &api, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(dialogs.warnings.size(), 1);
    // The refusal's caption is the API's main caption.
    EXPECT_EQ(dialogs.captions.value(0), api.mainCaption());
    EXPECT_TRUE(controller().editorList().isEmpty());
    EXPECT_TRUE(workspace->subWindowList().isEmpty());
    ASSERT_TRUE(drain());
    // Checked again after draining, so no empty frame turns up from deferred work.
    EXPECT_TRUE(workspace->subWindowList().isEmpty());
}

TEST_F(WindowFactoryTest, AWindowClosedByTheUserLeavesTheListsAndTheWorkspace)
{
    auto* window = openWindow<SurroundEditor>(nullptr, SurroundEditorWindow, -1, &api, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Closes the frame as a user would; the deletion comes only when the event loop runs, hence
    // the drain.
    subWindowOf(window)->close();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(controller().editorList().isEmpty());
    EXPECT_TRUE(workspace->subWindowList().isEmpty());
    // A window deleted on its own takes its frame with it.
    auto* deleted = openWindow<SurroundEditor>(nullptr, SurroundEditorWindow, -1, &api, nullptr, nullptr, nullptr);
    delete deleted;
    ASSERT_TRUE(drain());
    EXPECT_TRUE(workspace->subWindowList().isEmpty());
}

// A window whose close was accepted waits for its deletion; an open asked for before the event loop
// runs again (the console's Close and then Layer request, taken in one pass) gets a new window, and
// the closing one is not shown again.
TEST_F(WindowFactoryTest, AClosingWindowIsNeverFoundAgain)
{
    // Each case pairs an opener with its own way of closing: through the workspace's active
    // sub-window, through the frame, or through the dock.
    const struct {
        const char* name;
        Opener open;
        std::function<void(QWidget*)> close;
    } cases[] = {
        {"a layer window closed as the active window", opener<MainMixerLayerWindow>(MixerLayer),
         [this](QWidget*) { workspace->closeActiveSubWindow(); }},
        {"a patch editor closed by its frame", opener<PatchMatrixHelper>(PatchEditor),
         [](QWidget* window) { subWindowOf(window)->close(); }},
        {"the master section closed by its dock", opener<StereoTool>(MasterSection),
         [](QWidget* window) { dynamic_cast<StereoTool*>(window)->dockWindow()->close(); }},
    };
    for (const auto& c : cases) {
        for (const int mode : {-1, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << ", opened again with mode " << mode);
            // Mode -1 makes sure the first request opens the window.
            QPointer<QWidget> closing = c.open(nullptr, -1, &api);
            ASSERT_NE(closing, nullptr);
            ASSERT_TRUE(drain());
            c.close(closing);
            ASSERT_FALSE(closing.isNull()) << "deleted only when the event loop runs";
            // isClosing must already hold in the gap between the accepted close and the deletion.
            EXPECT_TRUE(isClosing(closing));
            // With mode 1 as well as with -1, a closing window is neither raised nor toggled; a
            // new window is made instead.
            QPointer<QWidget> opened = c.open(nullptr, mode, &api);
            ASSERT_NE(opened, nullptr);
            EXPECT_NE(opened, closing);
            ASSERT_TRUE(drain());
            EXPECT_TRUE(closing.isNull());
            ASSERT_FALSE(opened.isNull());
            EXPECT_TRUE(opened->isVisible());
            EXPECT_FALSE(isClosing(opened));
            // Only the new window stays registered once the closing one has been deleted.
            EXPECT_EQ(controller().editorList(), QWidgetList{opened.data()});
            closeAll();
            // The master section sits in a dock, not a sub-window, so closeAll does not reach it
            // and it is killed on its own.
            if (auto* master = dynamic_cast<StereoTool*>(opened.data()))
                master->kill();
            ASSERT_TRUE(drain());
        }
    }
}

TEST_F(WindowFactoryTest, TheFinderTellsShellsFromBareFormsByTheirType)
{
    // Both forms share one class name, as the final check shows, so the finder has to go by C++
    // type: a bare Library is not a LibraryHelper, while a LibraryHelper is found as a Library.
    Library bare;
    LibraryHelper shell;
    const QWidgetList list{&bare, &shell};
    EXPECT_EQ(findWindow<LibraryHelper>(QWidgetList{&bare}), nullptr);
    EXPECT_EQ(findWindow<LibraryHelper>(list), &shell);
    EXPECT_EQ(findWindow<Library>(QWidgetList{&shell}), &shell);
    EXPECT_STREQ(shell.metaObject()->className(), bare.metaObject()->className());
}

TEST_F(WindowFactoryTest, TheRequestNotifierIsMadeOncePerWindow)
{
    const QString address = QStringLiteral("00kOstrlWindow/kOstrlWinTime");
    // The address and the command name passed here give the window its request notifier.
    auto* window = openWindow<TimeDisplay>(nullptr, TimecodeCounter, -1, &api, nullptr, &address, "editor_mixer()");
    ASSERT_NE(window, nullptr);
    // The second open reuses the window, and the count below shows that it adds no second
    // notifier.
    EXPECT_EQ(openWindow<TimeDisplay>(nullptr, TimecodeCounter, -1, &api, nullptr, &address, "editor_mixer()"), window);
    const auto notifiers = window->findChildren<CSimpleNotifier*>(QStringLiteral("Ostrl Notifier Object"));
    ASSERT_EQ(notifiers.size(), 1);
    EXPECT_EQ(notifiers[0]->namedAddress(), address);
    EXPECT_EQ(controller().windowRequestBlockCount(), 0);
}

TEST(WindowStateTest, StatesAndActionsFollowTheToggleRule)
{
    EXPECT_EQ(windowState(-1, nullptr, nullptr), -1);
    EXPECT_EQ(windowState(0, nullptr, nullptr), 0);
    // windowAction cycles 0 to 1 to 2 and back to 0. Both -1 and 7 come back unchanged.
    const int actions[][2] = {{0, 1}, {1, 2}, {2, 0}, {-1, -1}, {7, 7}};
    for (const auto& row : actions)
        EXPECT_EQ(windowAction(row[0]), row[1]) << row[0];
}

TEST(EditorWindowKindTest, ObjectNamesCarryTheKind)
{
    EXPECT_EQ(editorWindowObjectName(23), QStringLiteral("Calvan;23"));
    EXPECT_EQ(editorWindowKindOfName(QStringLiteral("Calvan;23")), 23);
    // A suffix that is not a number, or a different prefix, gives -1.
    EXPECT_EQ(editorWindowKindOfName(QStringLiteral("Calvan;x")), -1);
    EXPECT_EQ(editorWindowKindOfName(QStringLiteral("Other;2")), -1);
    EXPECT_FALSE(isEditorWindowKind(21));
    EXPECT_FALSE(isEditorWindowKind(36));
    // A kind counts as an editor window kind exactly when it has a non-empty title, checked over
    // the whole range.
    for (int kind = 0; kind < kEditorWindowKindCount; ++kind)
        EXPECT_EQ(!editorWindowTitle(kind).isEmpty(), isEditorWindowKind(kind)) << kind;
}

} // namespace
