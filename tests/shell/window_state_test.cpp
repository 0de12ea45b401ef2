// The editor windows' state in the console's window-request addresses: each window opened for a
// console request gets one state notifier on its request address, and its focus, show and hide go
// there without opening or closing any window through the menu bar's request notifiers.
#include "shell_fixture.h"

#include "link/memapi/editor_settings.h"
#include "shell/controller/editor_controller.h"
#include "shell/factory/window_state_notifier.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

namespace {

using namespace ShellTest;

// The numeric form of the patch editor's request address, read with getValue to see what its state
// notifier wrote.
constexpr int kOstrlWindow = 414;
constexpr int kOstrlWinPatch = 2;
// The object name by which state notifiers are found among a window's children.
const QString kNotifierName = QStringLiteral("Ostrl Notifier Object");

class WindowStateReportTest : public WorkspaceTest {
protected:
    // Every test here runs with window control from the console turned on.
    WindowStateReportTest() { api.settings().setValue(TEditorSettings::WindowControlFromConsole, true); }

    // The editor commands for the same api as controller().
    TEditorController& commands() { return TEditorController::of(api); }

    static QList<CSimpleNotifier*> stateNotifiers(QWidget* window)
    {
        return window->findChildren<CSimpleNotifier*>(kNotifierName);
    }
};

TEST_F(WindowStateReportTest, EachWindowOpenedForAConsoleRequestGetsOneStateNotifierOnItsAddress)
{
    const struct {
        const char* what;
        std::function<QWidget*()> open;
        QString address; // empty: the window gets none
    } cases[] = {
        {"mixer", [&] { return commands().editor_mixer(); }, "00kOstrlWindow/kOstrlWinLayer"},
        {"patch editor", [&] { return commands().editor_patch(); }, "00kOstrlWindow/kOstrlWinPatch"},
        {"time display", [&] { return commands().editor_timecode(); }, "00kOstrlWindow/kOstrlWinTime"},
        {"master section", [&] { return commands().editor_stereo(); }, "00kOstrlWindow/kOstrlWinMasterSection"},
        {"selected channel", [&] { return commands().editor_selectedChannel(); }, "00kOstrlWindow/kOstrlWinSelCh"},
        {"scene library", [&] { return commands().editor_SceneLibrary(); }, "00kOstrlWindow/kOstrlWinLibrary"},
        {"generic effect editor", [&] { return commands().editor_generic(); }, "00kOstrlWindow/kOstrlWinEffect"},
        {"library opened for another tab", [&] { return commands().editor_EqLibrary(); }, QString()},
    };
    for (const auto& c : cases) {
        // Each window comes from its console command, as a user request would open it.
        QPointer<QWidget> window = c.open();
        ASSERT_FALSE(window.isNull()) << c.what;
        // The second open must return the same window, and the notifier count below shows it adds
        // nothing.
        EXPECT_EQ(c.open(), window) << c.what << ": opened again, the same window";
        const QList<CSimpleNotifier*> notifiers = stateNotifiers(window);
        if (c.address.isEmpty()) {
            EXPECT_TRUE(notifiers.isEmpty()) << c.what;
        } else {
            ASSERT_EQ(notifiers.size(), 1) << c.what << ": one notifier however often it is opened";
            EXPECT_EQ(notifiers[0]->parent(), window.data()) << c.what;
            EXPECT_EQ(notifiers[0]->namedAddress(), c.address) << c.what;
            // The state goes to channel 0 of the address.
            EXPECT_EQ(notifiers[0]->channel(), 0) << c.what;
        }
        EXPECT_EQ(controller().windowRequestBlockCount(), 0) << c.what;
        // Closing everything and draining lets each case start with the previous window deleted.
        commands().window_closeAll(0);
        ASSERT_TRUE(drain());
        EXPECT_TRUE(window.isNull()) << c.what;
    }
}

TEST_F(WindowStateReportTest, AdditionalViewsReportNothing)
{
    // Additional views get no notifier, so each request address keeps a single reporter.
    QWidget* layerView = commands().editor_mixer_additionalView();
    ASSERT_NE(layerView, nullptr);
    EXPECT_TRUE(stateNotifiers(layerView).isEmpty()) << "only the main view answers the console's request";
    QWidget* channelView = commands().editor_selectedChannel_additionalView();
    ASSERT_NE(channelView, nullptr);
    EXPECT_TRUE(stateNotifiers(channelView).isEmpty());
}

TEST_F(WindowStateReportTest, FocusShowAndHideGoIntoTheRequestAddressAndToggleNoWindow)
{
    // The menu bar's notifiers hear every write of the request addresses; a write that reached them
    // unblocked would toggle the patch editor.
    commands().buildMenuBar(workspace, mainWindow.menuBar());
    QPointer<QWidget> patch = commands().editor_patch();
    ASSERT_FALSE(patch.isNull());
    QMdiSubWindow* frame = WindowFactory::subWindowOf(patch);
    ASSERT_NE(frame, nullptr);
    // Drained so the work posted while opening is done before the steps are measured.
    ASSERT_TRUE(drain());

    // Focus gives 2, shown without focus gives 1, and hidden gives 0; each step starts from the
    // state the one before left.
    const struct {
        const char* what;
        std::function<void()> act;
        int state;
    } steps[] = {
        {"the window takes the focus", [&] { patch->setFocus(); }, 2},
        {"focus leaves the window", [&] { patch->clearFocus(); }, 1},
        {"the window is hidden", [&] { frame->hide(); }, 0},
        {"the window is shown again", [&] { frame->show(); }, 1},
    };
    for (const auto& step : steps) {
        step.act();
        // The value is already written right after the act, before any draining.
        EXPECT_EQ(api.getValue(kOstrlWindow, kOstrlWinPatch, 0), step.state) << step.what;
        ASSERT_TRUE(drain());
        ASSERT_FALSE(patch.isNull()) << step.what << ": the patch editor was closed";
        EXPECT_EQ(controller().editorList(), QWidgetList{patch.data()}) << step.what << ": a window was opened";
        EXPECT_EQ(controller().windowRequestBlockCount(), 0) << step.what;
        // The value is unchanged after draining, so nothing delivered later overwrote or toggled
        // it.
        EXPECT_EQ(api.getValue(kOstrlWindow, kOstrlWinPatch, 0), step.state) << step.what;
    }
}

TEST_F(WindowStateReportTest, AReportWhileTheTransmitThreadIsDownTogglesNothingWhenItComesBack)
{
    // The thread, started again, takes what is marked for it and announces it to the menu bar's
    // notifiers, by then with window requests no longer blocked.
    commands().buildMenuBar(workspace, mainWindow.menuBar());
    QPointer<QWidget> patch = commands().editor_patch();
    ASSERT_FALSE(patch.isNull());
    QMdiSubWindow* frame = WindowFactory::subWindowOf(patch);
    ASSERT_TRUE(drain());
    // With the transmit task stopped, the hide's write of 0 is left marked for it.
    api.stopMemAPITask();
    ASSERT_FALSE(api.hasMemAPITask());

    frame->hide();
    ASSERT_EQ(api.getValue(kOstrlWindow, kOstrlWinPatch, 0), 0);
    // Waits until the task is running again and has completed a round, by which time the pending
    // value has been announced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.hasMemAPITask() && api.completedMemAPITaskRounds() > 0; }));
    ASSERT_TRUE(drain());
    ASSERT_FALSE(patch.isNull()) << "the late announcement closed the patch editor";
    EXPECT_FALSE(frame->isVisible()) << "the late announcement raised the patch editor";
    EXPECT_EQ(api.getValue(kOstrlWindow, kOstrlWinPatch, 0), 0);
}

TEST_F(WindowStateReportTest, OnlyTheWatchedObjectsOwnNotifierReportsAndOnlyForTheFourEvents)
{
    QWidget window;
    QWidget child(&window);
    TWindowStateNotifier::install(&window, controller(), QStringLiteral("00kOstrlWindow/kOstrlWinPatch"));
    // Starts from 5, a value no report writes, so any change proves a report took place.
    api.setValue(kOstrlWindow, kOstrlWinPatch, 0, 5, api.localMarks(), 0);

    QEvent show(QEvent::Show);
    // The child has no notifier of its own, and its show must not be reported for the window.
    TWindowStateNotifier::report(controller(), &child, &show);
    EXPECT_EQ(api.getValue(kOstrlWindow, kOstrlWinPatch, 0), 5) << "a child of the window reports nothing";
    QEvent resize(QEvent::Resize);
    // Resize is not one of the reported events.
    TWindowStateNotifier::report(controller(), &window, &resize);
    EXPECT_EQ(api.getValue(kOstrlWindow, kOstrlWinPatch, 0), 5) << "other events report nothing";
    TWindowStateNotifier::report(controller(), &window, &show);
    // A show of the watched window writes 1.
    EXPECT_EQ(api.getValue(kOstrlWindow, kOstrlWinPatch, 0), 1);

    // A second install, even with another address, still leaves the window with a single notifier.
    TWindowStateNotifier::install(&window, controller(), QStringLiteral("00kOstrlWindow/kOstrlWinTime"));
    EXPECT_EQ(stateNotifiers(&window).size(), 1) << "a window keeps its one notifier";
}

} // namespace
