/*
 * Walks a slash-separated path through a menu bar's actions one level at a time and triggers the
 * item the last part names.
 */
#include "menu_path.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

QString plainText(const QString& text)
{
    QString plain = text;
    // Mnemonic markers are dropped on both sides, so "&File" in a path matches an item shown as
    // "F&ile".
    return plain.remove(QLatin1Char('&'));
}

QAction* findItem(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions) {
        if (!action->isSeparator() && plainText(action->text()) == text)
            return action;
    }
    return nullptr;
}

} // namespace

bool triggerMenuPath(QMenuBar& menuBar, const QString& path, QString* error)
{
    // Empty segments are skipped, so "File//Save/" names the same item as "File/Save".
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QList<QAction*> actions = menuBar.actions();
    for (int i = 0; i < parts.size(); ++i) {
        QAction* action = findItem(actions, plainText(parts[i]));
        if (action == nullptr || !action->isEnabled()) {
            if (error != nullptr)
                *error = QStringLiteral("the menu has no enabled item \"%1\"").arg(parts.mid(0, i + 1).join('/'));
            return false;
        }
        if (i == parts.size() - 1) {
            // A last part that opens a submenu is not triggered; it falls through to the failure
            // below.
            if (action->menu() != nullptr)
                break;
            action->trigger();
            return true;
        }
        QMenu* menu = action->menu();
        if (menu == nullptr)
            break;
        emit menu->aboutToShow();
        actions = menu->actions();
    }
    if (error != nullptr)
        *error = QStringLiteral("\"%1\" does not name a menu item").arg(path);
    return false;
}
