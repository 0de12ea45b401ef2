// The editor against the console emulator as the emulator starts, idle: no automix sequence plays.
// As soon as the console is online and has answered the editor's automix question, the caption names
// no automix, the session is saved and a channel is copied and pasted, and the pasted value reaches
// the console; nothing but the console's own answer tells the editor that automix is stopped.
#include "shell_fixture.h"

#include "fake_shell_dialogs.h"
#include "link_thread_fixture.h"
#include "link/notifiers/mem_proxy.h"
#include "memory/tables/element_numbers.h"
#include "menu_path.h"
#include "shell/controller/editor_controller.h"
#include "shell/document/editor_session.h"
#include "shell/event_filter/channel_context_menu.h"
#include "windows/mixer/channel_strip.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

namespace idle_console_test {

namespace {

using namespace ShellTest;
using LinkTest::waitUntil;

constexpr int kInputFader = 27;
constexpr int kBlinkInterval = 20;

class IdleConsoleTest : public WorkspaceTest {
protected:
    IdleConsoleTest()
    {
        cable.connect(api);
        api.setBlinkInterval(kBlinkInterval);
        commands().buildMenuBar(workspace, mainWindow.menuBar());
        session().setDialogs(&dialogs);
        controller().setDialogs(&dialogs);
        commands().contextMenu().setMenuRunner([this](QMenu& menu, const QPoint&) { return itemOf(menu); });
    }
    ~IdleConsoleTest() override
    {
        session().setDialogs(nullptr);
        // The cable goes before the memory API that sends down it.
        api.stopMemAPITask();
        api.setMidiOutput(nullptr);
    }

    TEditorController& commands() { return TEditorController::of(api); }
    TEditorSession& session() { return TEditorSession::of(api); }

    void trigger(const char* path)
    {
        QString error;
        EXPECT_TRUE(triggerMenuPath(*mainWindow.menuBar(), QString::fromLatin1(path), &error)) << qPrintable(error);
        ASSERT_TRUE(drain());
    }

    QAction* itemOf(QMenu& menu) const
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == choose)
                return action;
        }
        return nullptr;
    }

    // A right click on a bound control of a strip, answered with the channel menu's item.
    void channelMenu(int position, const QString& item)
    {
        auto* strip = workspace->findChild<ChannelStrip*>(QStringLiteral("ChannelStrip%1").arg(position));
        ASSERT_NE(strip, nullptr);
        QWidget* control = nullptr;
        for (QWidget* child : strip->findChildren<QWidget*>()) {
            auto* proxy = dynamic_cast<TMemProxy*>(child);
            if (control == nullptr && proxy != nullptr && proxy->isFilterInstalled() && !child->inherits("StateDisplayWidget"))
                control = child;
        }
        ASSERT_NE(control, nullptr);
        choose = item;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(control, &event);
        ASSERT_TRUE(drain());
    }

    int consoleValue(int element, int parameter, int channel)
    {
        return cable.console.memory().element(element)->value(channel, parameter);
    }

    LinkTest::ConsoleCable cable;
    FakeShellDialogs dialogs;
    QTemporaryDir directory;
    QString choose;
};

TEST_F(IdleConsoleTest, SessionAndChannelCopyWorkAsSoonAsTheConsoleIsOnline)
{
    trigger("Windows/Layer/Main View");
    ASSERT_NE(workspace->findChild<ChannelStrip*>(QStringLiteral("ChannelStrip1")), nullptr);
    cable.console.heartbeatTick();
    ASSERT_TRUE(waitUntil([this] { return api.isConsoleOnline(); }));
    // The editor asks for the automix state on going online; the console's answer says stopped.
    ASSERT_TRUE(waitUntil([this] {
        return (api.getValue(Elements::kAutomixInfo, Elements::kAutomixSeqStatus, 0) & 1) == 1;
    })) << "the idle console's automix state";
    ASSERT_TRUE(waitUntil([this] { return !commands().isAutomixRunning(); }));
    EXPECT_FALSE(mainWindow.windowTitle().contains(QStringLiteral("Automix")));

    const QString path = directory.filePath(QStringLiteral("idle.QRX"));
    dialogs.saveNames = {path};
    trigger("File/Save Session");
    EXPECT_TRUE(QFileInfo::exists(path));

    api.setValue(kInputFader, 0, 0, 612, api.allMarks(), 0);
    channelMenu(0, QStringLiteral("Copy"));
    channelMenu(1, QStringLiteral("Paste"));
    EXPECT_EQ(api.getValue(kInputFader, 0, 1), 612);
    EXPECT_TRUE(waitUntil([this] { return consoleValue(kInputFader, 0, 1) == 612; })) << "the pasted fader reaches the console";
    EXPECT_TRUE(dialogs.warnings.isEmpty()) << qPrintable(dialogs.warnings.join(QLatin1Char('\n')));
    EXPECT_EQ(consoleValue(Elements::kAutomixInfo, Elements::kAutomixSeqStatus, 0), 1)
        << "nothing but the console's own state";
}

} // namespace

} // namespace idle_console_test
