/*
 * Checks the menu bar that the editor controller builds into the test window. A recursive snapshot
 * flattens every menu into path lines, so one list comparison covers order, texts, shortcuts, and
 * enabled and checked states. Each test calls buildMenuBar before it reaches the Synchronization
 * or View menu through syncMenu or viewMenu. Those two menus are refreshed by emitting
 * aboutToShow, as opening them would, before their items are read.
 */
#include "shell_fixture.h"

#include "shell/controller/editor_controller.h"
#include "shell/windows/channel_group.h"

#include <QMenuBar>

namespace {

using namespace ShellTest;

// One line per entry: "Menu/Item [shortcut]" with " (off)" for a disabled and " (on)" for a checked
// item; submenus are followed into.
void snapshot(const QMenu& menu, const QString& path, QStringList& lines)
{
    for (QAction* action : menu.actions()) {
        // Separators have no text, so they get a fixed "---" line that keeps their place in the
        // compared order.
        if (action->isSeparator()) {
            lines.append(path + QStringLiteral("/---"));
            continue;
        }
        QString line = path + QLatin1Char('/') + action->text();
        // QKeySequence::toString gives the portable text form, for example "Ctrl+N".
        if (!action->shortcut().isEmpty())
            line += QStringLiteral(" [%1]").arg(action->shortcut().toString());
        if (!action->isEnabled())
            line += QStringLiteral(" (off)");
        if (action->isCheckable() && action->isChecked())
            line += QStringLiteral(" (on)");
        lines.append(line);
        // The full line, flags and shortcut included, becomes the path of the submenu's items.
        // "&Windows/Layer" has neither, so its child reads "&Windows/Layer/Main View [Ctrl+2]".
        if (action->menu() != nullptr)
            snapshot(*action->menu(), line, lines);
    }
}

QStringList snapshot(const QMenuBar& bar)
{
    QStringList lines;
    // Top-level menus are listed by their text alone, with no shortcut or state markers, and that
    // text starts the paths of their items.
    for (QAction* action : bar.actions()) {
        lines.append(action->text());
        if (action->menu() != nullptr)
            snapshot(*action->menu(), action->text(), lines);
    }
    return lines;
}

class MenuBarTest : public WorkspaceTest {
protected:
    // Both accessors go through the fixture's api and main window, so every test builds into and
    // reads the same bar.
    TEditorController& commands() { return TEditorController::of(api); }
    QMenuBar& bar() { return *mainWindow.menuBar(); }
};

TEST_F(MenuBarTest, MenuBarOrderTextsAndShortcuts)
{
    commands().buildMenuBar(workspace, &bar());
    const QStringList expected = {
        "&File",
        "&File/&New Session [Ctrl+N]",
        "&File/&Open Session... [Ctrl+O]",
        "&File/&Save Session [Ctrl+S]",
        "&File/Save Session As...",
        "&File/---",
        "&File/System Setup...",
        "&File/Console Setup...",
        "&Edit",
        "&Edit/Undo [Ctrl+Z]",
        "&Edit/Redo [Ctrl+Y]",
        "&Windows",
        "&Windows/Close [Ctrl+W]",
        "&Windows/Close All [Ctrl+Alt+W]",
        "&Windows/---",
        "&Windows/Tile [Ctrl+T]",
        "&Windows/Cascade [Ctrl+Alt+T]",
        "&Windows/---",
        "&Windows/Master [Ctrl+1]",
        "&Windows/Layer",
        "&Windows/Layer/Main View [Ctrl+2]",
        "&Windows/Layer/---",
        "&Windows/Layer/Additional View",
        "&Windows/Selected Channel",
        "&Windows/Selected Channel/Main View [Ctrl+3]",
        "&Windows/Selected Channel/---",
        "&Windows/Selected Channel/Additional View",
        "&Windows/Library",
        "&Windows/Library/Scene [Ctrl+4]",
        "&Windows/Library/Channel",
        "&Windows/Library/Gate",
        "&Windows/Library/Compressor",
        "&Windows/Library/Equalizer",
        "&Windows/Library/Input Patch",
        "&Windows/Library/Output Patch",
        "&Windows/Library/Effect",
        "&Windows/Library/GEQ",
        "&Windows/Library/Automix",
        "&Windows/Patch Editor [Ctrl+5]",
        "&Windows/Surround Editor [Ctrl+6]",
        "&Windows/Timecode Counter [Ctrl+7]",
        "&Windows/Effect Editor",
        "&Windows/Effect Editor/Generic Editor [Ctrl+8]",
        "&Windows/Effect Editor/---",
    };
    const QStringList lines = snapshot(bar());
    // The eight effect-unit entries between the fixed head and tail have names this test does not
    // pin. They are only counted and checked by their "N - " prefix, with N running 1 to 8. For
    // example, unit 0 must start with "&Windows/Effect Editor/1 - ".
    ASSERT_GE(lines.size(), expected.size() + 8);
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    for (int unit = 0; unit < 8; ++unit)
        EXPECT_TRUE(lines[expected.size() + unit].startsWith(QStringLiteral("&Windows/Effect Editor/%1 - ").arg(unit + 1)))
            << lines[expected.size() + unit].toStdString();
    const QStringList tail = {
        "&Windows/Meter [Ctrl+9]",
        "&Windows/GEQ Editor [Ctrl+0]",
        "&Synchronization",
        "&Synchronization/Re-Synchronize... (off)",
        "&Synchronization/Offline Edit",
        "&View",
        "Help",
        "Help/Manual [F1]",
        "Help/---",
        "Help/&About Calvan Editor",
    };
    // Everything after those eight lines must match the tail exactly, so an extra or missing item
    // after the effect units fails here.
    EXPECT_EQ(lines.mid(expected.size() + 8), tail);
}

TEST_F(MenuBarTest, RebuildingReplacesTheMenusAndKeepsTheHostsOwn)
{
    // A menu the host added before the build must survive both builds.
    bar().addMenu(QStringLiteral("Host"));
    commands().buildMenuBar(workspace, &bar());
    const QStringList first = snapshot(bar());
    commands().buildMenuBar(workspace, &bar());
    // An equal snapshot after the second build shows that rebuilding neither duplicates nor
    // reorders the editor's menus. The snapshot starts with the "Host" line.
    EXPECT_EQ(snapshot(bar()), first);
    // There are seven top-level actions: the host's menu plus the six editor menus File, Edit,
    // Windows, Synchronization, View and Help.
    EXPECT_EQ(bar().actions().size(), 7);
}

TEST_F(MenuBarTest, SynchronizationMenuFollowsTheOnlineState)
{
    commands().buildMenuBar(workspace, &bar());
    struct Case {
        const char* name;
        bool userOnline;
        bool heartbeat;
        bool resyncEnabled;
    };
    // Re-Synchronize is enabled only in the first case, where the user has switched online and the
    // console's heartbeat is heard. Missing either one disables it.
    const std::vector<Case> cases = {
        {"online with heartbeat", true, true, true},
        {"no heartbeat", true, false, false},
        {"switched off by the user, console heard", false, true, false},
        {"switched off, console not heard", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches are set before each refresh, so every case starts from its own state and
        // not from the previous case's.
        api.setOnline(c.userOnline);
        if (c.heartbeat)
            api.setHardOnline();
        else
            api.setHardOffline();
        emit commands().syncMenu()->aboutToShow();
        const QList<QAction*> items = commands().syncMenu()->actions();
        // There are exactly two items: Re-Synchronize at index 0 and Offline Edit at index 1.
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->isEnabled(), c.resyncEnabled);
        EXPECT_EQ(items[1]->isChecked(), !c.userOnline) << "checked exactly while the user is offline";
    }
    api.setOnline(true);
    // Triggering Offline Edit while online must flip the user switch to offline.
    commands().syncMenu()->actions()[1]->trigger();
    EXPECT_FALSE(api.isUserOnline()) << "choosing Offline Edit toggles the switch";
}

TEST_F(MenuBarTest, ViewMenuListsTheActiveLayerWindowsSections)
{
    commands().buildMenuBar(workspace, &bar());
    // With the patch editor as the active layer window, the View menu has ten items: the first is
    // "Show Source in Layer" and the last is disabled.
    commands().editor_patch();
    emit commands().viewMenu()->aboutToShow();
    QList<QAction*> items = commands().viewMenu()->actions();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Show Source in Layer"));
    EXPECT_FALSE(items[9]->isEnabled());

    // Opening the mixer makes it the active layer window, so the next refresh lists one item per
    // section of its channel group.
    auto* mixer = qobject_cast<MainMixerLayerWindow*>(commands().editor_mixer());
    ASSERT_NE(mixer, nullptr);
    ChannelGroup* group = mixer->channelGroup();
    ASSERT_NE(group, nullptr);
    emit commands().viewMenu()->aboutToShow();
    items = commands().viewMenu()->actions();
    // The item count follows the group's sectionCount, and the first item's check mark must mirror
    // whether section 0 is shown.
    ASSERT_EQ(items.size(), group->sectionCount());
    ASSERT_GT(items.size(), 0);
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_EQ(items[0]->isChecked(), group->isSectionShown(0));
    EXPECT_FALSE(items[0]->text().contains(QLatin1Char('_')));

    // Reading the state before triggering lets the test hold whichever way section 0 starts.
    const bool before = group->isSectionShown(0);
    items[0]->trigger();
    EXPECT_EQ(group->isSectionShown(0), !before) << "the item shows or collapses the section";
}

} // namespace
