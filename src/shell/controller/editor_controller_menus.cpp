// The controller's menu bar, the menus filled as they open, and the console's window-request
// notifiers.
#include "shell/controller/editor_controller.h"

#include "link/memapi/mem_api.h"
#include "link/notifiers/simple_notifier.h"
#include "shell/controller/ostrl_notifier.h"
#include "shell/factory/window_factory.h"
#include "shell/windows/channel_group.h"
#include "windows/mixer/channel_strip.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include <array>

namespace {

// Row kinds that buildMenuBar walks in order: a menu row opens a new top-level menu, a submenu row
// sends the following items into a submenu of that menu until the end-submenu row, and the effect
// row adds the submenu that is refilled each time it opens.
enum EMenuRow : int { kMenu, kSyncMenu, kViewMenu, kItem, kSeparator, kSubmenu, kEndSubmenu, kEffectMenu };

// The text goes through tr() only when translated is set; slot is a SLOT()-style string connected
// by name to the item's triggered(), and shortcut is parsed by QKeySequence.
struct MenuRow {
    EMenuRow kind;
    const char* text;
    const char* shortcut;
    bool translated;
    const char* slot;
};

const MenuRow kMenuRows[] = {
#include "shell/controller/menu_bar_rows.inc"
};

struct WindowRequestRow {
    const char* key;
    const char* slot;
};

// Each row names the kOstrlWindow parameter key a notifier binds to and the slot that receives its
// valueChanged(int).
const WindowRequestRow kWindowRequestRows[] = {
#include "shell/controller/window_request_rows.inc"
};

// Shown, all disabled, when the active window is no main mixer layer window with a channel group.
const char* const kFixedViewItems[] = {
    "Show Source in Layer", "Show Phase in Layer", "Show Insert in Layer", "Show Gate in Layer",
    "Show Comp in Layer",   "Show Eq in Layer",    "Show Delay in Layer",  "Show AUX1-4 in Layer",
    "Show AUX5-8 in Layer", "Show AUX9-12 in Layer",
};

// Marks the menus this controller puts into a bar, so a later build can find and remove exactly
// those.
const QString kMenuObjectPrefix = QStringLiteral("Calvan Menu ");

} // namespace

// ---- The window-request notifiers ------------------------------------------------------------------------

// Bound with window requests blocked: binding reads the parameter once, and that first reading is no
// request of the console.
void TEditorController::buildWindowRequestNotifiers()
{
    // Notifiers are made once per controller; later menu-bar builds reuse them.
    if (m_notifiersBuilt)
        return;
    m_notifiersBuilt = true;
    for (const WindowRequestRow& row : kWindowRequestRows) {
        auto* notifier = new COstrlNotifier(this);
        notifier->setNamedAddress(QStringLiteral("00kOstrlWindow/") + QLatin1String(row.key));
        m_windows.blockWindowRequests();
        bindNotifier(&m_api, notifier, 0);
        m_windows.unblockWindowRequests();
        connect(notifier, SIGNAL(valueChanged(int)), this, row.slot);
    }
}

int TEditorController::windowRequestNotifierCount() const
{
    // Counts only direct children of this type, which is how buildWindowRequestNotifiers parents
    // them.
    return static_cast<int>(findChildren<COstrlNotifier*>(QString(), Qt::FindDirectChildrenOnly).size());
}

// ---- The menu bar ----------------------------------------------------------------------------------------

void TEditorController::buildMenuBar(QWidget* popupParent, QMenuBar* menuBar)
{
    buildWindowRequestNotifiers();
    if (menuBar == nullptr)
        return;
    // A rebuilt bar replaces the menus this controller put there before.
    for (QAction* action : menuBar->actions()) {
        // Menus without the prefix belong to the host and stay; deleteLater lets a menu that is
        // still in use finish before it goes.
        QMenu* menu = action->menu();
        if (menu != nullptr && menu->objectName().startsWith(kMenuObjectPrefix)) {
            menuBar->removeAction(action);
            menu->deleteLater();
        }
    }
    // menu is the current top-level menu; target is where items and separators go, either that
    // menu or its open submenu.
    QMenu* menu = nullptr;
    QMenu* target = nullptr;
    for (const MenuRow& row : kMenuRows) {
        const QString text = row.translated ? tr(row.text) : QString::fromLatin1(row.text);
        switch (row.kind) {
        case kMenu:
        case kSyncMenu:
        case kViewMenu:
            menu = new QMenu(text, popupParent);
            menu->setObjectName(kMenuObjectPrefix + text);
            menuBar->addMenu(menu);
            target = menu;
            if (row.kind == kSyncMenu) {
                m_syncMenu = menu;
                connect(menu, &QMenu::aboutToShow, this, &TEditorController::syncMenuActivated);
            } else if (row.kind == kViewMenu) {
                m_viewMenu = menu;
                connect(menu, &QMenu::aboutToShow, this, &TEditorController::viewMenuActivated);
            }
            break;
        case kSubmenu:
            target = menu->addMenu(text);
            break;
        case kEndSubmenu:
            target = menu;
            break;
        case kEffectMenu:
            // Filled at once so its items, including the Ctrl+8 shortcut, exist before the menu is
            // first opened.
            m_effectMenu = menu->addMenu(text);
            effectMenuActivated();
            connect(m_effectMenu.data(), &QMenu::aboutToShow, this, &TEditorController::effectMenuActivated);
            break;
        case kSeparator:
            target->addSeparator();
            break;
        case kItem: {
            QAction* action = target->addAction(text);
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            connect(action, SIGNAL(triggered()), this, row.slot);
            if (target == m_syncMenu)
                (target->actions().size() == 1 ? m_reSynchronizeItem : m_offlineEditItem) = action;
            break;
        }
        }
    }
    // Sets the sync items' enabled and checked states before the menu is first shown.
    syncMenuActivated();
}

// ---- Menus filled as they open ---------------------------------------------------------------------------

void TEditorController::effectMenuActivated()
{
    QMenu* menu = m_effectMenu.data();
    if (menu == nullptr)
        return;
    // Rebuilt on each opening, so the unit items follow the effect types loaded at that moment.
    menu->clear();
    QAction* generic = menu->addAction(tr("Generic Editor"));
    generic->setShortcut(QKeySequence(QStringLiteral("Ctrl+8")));
    connect(generic, &QAction::triggered, this, [this] { editor_generic(); });
    menu->addSeparator();
    // Without a TMemAPI the names stay empty and an item reads just "1 - ".
    auto* api = dynamic_cast<TMemAPI*>(&m_api);
    using UnitSlot = void (TEditorController::*)();
    const std::array<UnitSlot, kUnitCount> unitSlots = {
        &TEditorController::editor_open_unit1, &TEditorController::editor_open_unit2,
        &TEditorController::editor_open_unit3, &TEditorController::editor_open_unit4,
        &TEditorController::editor_open_unit5, &TEditorController::editor_open_unit6,
        &TEditorController::editor_open_unit7, &TEditorController::editor_open_unit8,
    };
    for (int unit = 0; unit < kUnitCount; ++unit) {
        // Zero-filled so the name is terminated; simplified() trims padding, so unit 0 with a
        // padded name shows as "1 - " followed by the trimmed name.
        std::array<char, 13> name{};
        if (api != nullptr)
            api->getEffectTypeName(unit, name);
        const QString effect = QString::fromLatin1(name.data()).simplified();
        QAction* item = menu->addAction(QStringLiteral("%1 - %2").arg(unit + 1).arg(effect));
        connect(item, &QAction::triggered, this, unitSlots[static_cast<size_t>(unit)]);
    }
}

void TEditorController::syncMenuActivated()
{
    // Enabled only while the user is online, the console's heartbeat is present and no sync dialog
    // is open.
    if (m_reSynchronizeItem)
        m_reSynchronizeItem->setEnabled(m_api.isUserOnline() && m_api.hasHeartbeat()
                                        && m_api.syncDialogCount() <= 0);
    if (m_offlineEditItem) {
        m_offlineEditItem->setCheckable(true);
        m_offlineEditItem->setChecked(!m_api.isUserOnline());
    }
}

ChannelGroup* TEditorController::activeChannelGroup() const
{
    auto* mixer = qobject_cast<MainMixerLayerWindow*>(activeWindow());
    // The group is found by its object name among the mixer window's descendants.
    return mixer != nullptr ? mixer->findChild<ChannelGroup*>(QStringLiteral("ChGroup Unique Name")) : nullptr;
}

void TEditorController::viewMenuActivated()
{
    if (m_viewMenu)
        populateViewMenu(activeChannelGroup(), *m_viewMenu);
}

void TEditorController::populateViewMenu(ChannelGroup* group, QMenu& menu)
{
    menu.clear();
    if (group == nullptr) {
        for (const char* text : kFixedViewItems)
            menu.addAction(QString::fromLatin1(text))->setEnabled(false);
        return;
    }
    // The lock is held only while the names and shown states are read; the menu's actions are made
    // after unlocking.
    m_api.lock();
    const int count = group->sectionCount();
    QList<bool> shown;
    QStringList names;
    for (int section = 0; section < count; ++section) {
        names.append(group->sectionName(section));
        shown.append(group->isSectionShown(section));
    }
    m_api.unlock();
    for (int section = 0; section < count; ++section) {
        QString text = QStringLiteral("Show %1 in Layer").arg(names[section]);
        // Underscores in section names are shown as hyphens, so a name "AUX_1" becomes "Show AUX-1
        // in Layer".
        text.replace(QLatin1Char('_'), QLatin1Char('-'));
        QAction* item = menu.addAction(text);
        item->setCheckable(true);
        item->setChecked(shown[section]);
        // The section index is captured by value, so each item keeps its own section after the
        // loop.
        connect(item, &QAction::triggered, this, [this, section] { changeLayer(section); });
    }
}

void TEditorController::changeLayer(int section)
{
    // A negative section, or no active mixer layer window, does nothing.
    ChannelGroup* group = section >= 0 ? activeChannelGroup() : nullptr;
    if (group == nullptr)
        return;
    // The group's current state is read once and the same flag goes to every strip in it, so all
    // strips of the layer agree.
    const bool shown = group->isSectionShown(section);
    for (ChannelStrip* strip : group->findChildren<ChannelStrip*>())
        strip->collapseLayer(section, shown);
}
