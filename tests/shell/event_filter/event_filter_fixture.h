#pragma once

// A memory API whose channel paste can be made to fail, a host main window with the editor's
// workspace, and the controller with fake dialogs and a context-menu runner that records the menu
// and picks an item by its text.
#include "fake_shell_dialogs.h"
#include "link/memapi/mem_api.h"
#include "link/support/mem_api_drain.h"
#include "shell/controller/editor_controller.h"
#include "shell/event_filter/channel_context_menu.h"
#include "shell/factory/window_controller.h"
#include "shell/factory/window_factory.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace EventFilterTest {

class FilterMemAPI : public TMemAPI {
public:
    FilterMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~FilterMemAPI() override { shutDown(); }

    int pasteChannel(int channel) override
    {
        pasted.push_back(channel);
        return pasteCode ? *pasteCode : TMemAPI::pasteChannel(channel);
    }

    int setPair(int pairElement, int channelA, int channelB, bool on) override
    {
        pairs.push_back({pairElement, channelA, channelB, on});
        return TMemAPI::setPair(pairElement, channelA, channelB, on);
    }

    struct PairCall {
        int element;
        int source;
        int destination;
        bool resetBoth;
        bool operator==(const PairCall&) const = default;
    };

    std::optional<int> pasteCode;
    std::vector<int> pasted;
    std::vector<PairCall> pairs;
};

// One entry of a recorded menu: its text, enabled and checked, and its submenu's entries.
struct MenuEntry {
    QString text;
    bool enabled = true;
    bool checked = false;
    QStringList submenu;
};

class ContextMenuFixture : public ::testing::Test {
protected:
    ContextMenuFixture()
    {
        mainWindow.setWindowTitle(QStringLiteral("Ostrel"));
        mainWindow.resize(1000, 720);
        workspace = new QMdiArea(&mainWindow);
        workspace->setObjectName(QStringLiteral("Calvan"));
        mainWindow.setCentralWidget(workspace);
        mainWindow.show();
        TWindowController::of(api).setWorkspace(workspace);
        TWindowController::of(api).setDialogs(&dialogs);
        commands().contextMenu().setMenuRunner([this](QMenu& menu, const QPoint&) { return run(menu); });
    }

    ~ContextMenuFixture() override
    {
        for (QMdiSubWindow* sub : workspace->subWindowList())
            delete sub;
        EXPECT_TRUE(drain());
    }

    TEditorController& commands() { return TEditorController::of(api); }

    // Lets the memory API finish what is under way and the event loop deliver what was posted to
    // it, deferred deletions included (closed windows go).
    bool drain()
    {
        const bool drained = LinkTest::drain(api);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return drained && LinkTest::flushPostedEvents();
    }

    // Records the menu and answers the item whose text is `choose` (a submenu's item as
    // "Menu/Item"), or none.
    QAction* run(QMenu& menu)
    {
        ++menusShown;
        entries.clear();
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator()) {
                entries.push_back({QStringLiteral("-"), true, false, {}});
                continue;
            }
            MenuEntry entry{action->text(), action->isEnabled(), action->isChecked(), {}};
            if (QMenu* sub = action->menu()) {
                for (QAction* item : sub->actions()) {
                    entry.submenu << item->text() + (item->isChecked() ? QStringLiteral(" *") : QString());
                    if (action->text() + QLatin1Char('/') + item->text() == choose)
                        chosen = item;
                }
            }
            if (action->text() == choose)
                chosen = action;
            entries.push_back(entry);
        }
        // A submenu item is triggered by the menu itself; the runner answers it like QMenu::exec.
        if (chosen != nullptr && chosen->menu() == nullptr && chosen->parent() != &menu)
            chosen->trigger();
        return chosen;
    }

    QStringList texts() const
    {
        QStringList all;
        for (const MenuEntry& entry : entries)
            all << entry.text;
        return all;
    }
    const MenuEntry* entry(const QString& text) const
    {
        for (const MenuEntry& e : entries) {
            if (e.text == text)
                return &e;
        }
        return nullptr;
    }

    // Sends a context-menu event to a widget through the memory API's filter, as Qt would.
    bool rightClick(QWidget* widget)
    {
        if (widget == nullptr) {
            ADD_FAILURE() << "no widget to click";
            return false;
        }
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        return api.eventFilter(widget, &event);
    }

    FilterMemAPI api;
    FakeShellDialogs dialogs;
    QMainWindow mainWindow;
    QMdiArea* workspace = nullptr;
    QString choose;
    std::vector<MenuEntry> entries;
    int menusShown = 0;
};

} // namespace EventFilterTest
