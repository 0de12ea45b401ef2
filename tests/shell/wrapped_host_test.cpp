// The controller with its workspace in the wrapper around a host frame: the caption of its messages
// and the automix indication are the host window's, read and written through the wrapper.
#include "shell_fixture.h"

#include "memory/tables/element_numbers.h"
#include "shell/controller/editor_controller.h"
#include "shell/embedding/foreign_window_wrapper.h"
#include "shell/embedding/host_window_handle.h"

namespace {

using namespace ShellTest;

// Each test gets a visible host main window whose central frame is wrapped by a foreign-window
// wrapper. The controller's workspace is an MDI area inside that wrapper, so the controller reads
// and writes captions through the wrapper and the host window.
class WrappedHostTest : public WorkspaceTest {
protected:
    WrappedHostTest()
    {
        hostWindow.setWindowTitle(QStringLiteral("Ostrel - Session"));
        auto* frame = new QWidget;
        hostWindow.setCentralWidget(frame);
        hostWindow.resize(800, 600);
        hostWindow.show();
        // wrap() takes the frame's native window id, which winId() creates on demand, and the
        // frame's current size. The cast gives null when the result is not a
        // CForeignWindowWrapper, and each test asserts on that.
        wrapper = qobject_cast<CForeignWindowWrapper*>(
            CHostWindowHandle::wrap(static_cast<quintptr>(frame->winId()), frame->width(), frame->height()));
        auto* wrapped = new QMdiArea;
        wrapper->setCentralWidget(wrapped);
        wrapper->show();
        controller().setWorkspace(wrapped);
    }

    TEditorController& commands() { return TEditorController::of(api); }

    void setAutomixPlaying(bool playing)
    {
        // The sequence status is written to local memory as 0 for playing and 1 for stopped. The
        // toggle that follows is what makes the controller take up the new state and rewrite the
        // title.
        api.setValue(Elements::kAutomixInfo, Elements::kAutomixSeqStatus, 0, playing ? 0 : 1, api.localMarks(), 0);
        commands().toggleAutomixOnOffState();
    }

    QMainWindow hostWindow;
    CForeignWindowWrapper* wrapper = nullptr;
};

TEST_F(WrappedHostTest, MessagesAreCaptionedWithTheHostWindowsTitle)
{
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(commands().mainCaption(), QStringLiteral("Ostrel - Session"));
    hostWindow.setWindowTitle(QStringLiteral("Ostrel - Other"));
    EXPECT_EQ(commands().mainCaption(), QStringLiteral("Ostrel - Other")) << "read from the host window each time";
    hostWindow.setWindowTitle(QString());
    // With an empty host title, mainCaption() falls back to a fixed caption instead of returning
    // the empty string.
    EXPECT_EQ(commands().mainCaption(), QStringLiteral("?Calvan"));
}

TEST_F(WrappedHostTest, TheAutomixIndicationIsShownInTheHostWindowsTitle)
{
    ASSERT_NE(wrapper, nullptr);
    const QString running = QStringLiteral("Ostrel - Session - [Automix Is Running]");
    // The editor is put hard online before automix is toggled, and only then is the running suffix
    // expected.
    api.setHardOnline();
    setAutomixPlaying(true);
    EXPECT_EQ(hostWindow.windowTitle(), running);
    EXPECT_EQ(wrapper->windowTitle(), running) << "the two captions stay equal";
    EXPECT_EQ(commands().mainCaption(), running);

    // Stopping removes only the suffix, so both titles return to the host title set in the
    // fixture.
    setAutomixPlaying(false);
    EXPECT_EQ(hostWindow.windowTitle(), QStringLiteral("Ostrel - Session"));
    EXPECT_EQ(wrapper->windowTitle(), QStringLiteral("Ostrel - Session"));
}

} // namespace
