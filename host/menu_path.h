#pragma once

#include <QString>

class QMenuBar;

// Triggers a menu item of a window's menu bar by its path of texts, "Menu/Item" or
// "Menu/Submenu/Item", compared without the '&' of mnemonics. Each menu's aboutToShow() is emitted
// before its items are searched, so menus filled as they open have their items. Answers false with
// the reason when the path names no enabled item.
bool triggerMenuPath(QMenuBar& menuBar, const QString& path, QString* error);
