#pragma once

#include <QString>

class QWidget;

namespace NS_Utilities {

// The object name of the cover child that coverEditorWindow places over a window.
inline const QString kCoverWidgetName = QStringLiteral("1976_disabled_widget_name_1965");

// Covers an editor window that must not be used (the console is offline) with a washed-out picture
// of itself, or takes the cover away:
// - close: the cover is deleted first; with cover also set the window is deleted later, without
//   cover the window is shown;
// - cover: the cover (made when missing) shows the washed-out window over its whole area and every
//   other direct child widget is hidden; a cover already shown stays as it is (no new grab);
// - neither: the cover is hidden and every other direct child widget shown.
// Nothing without a window. User-interface thread.
void coverEditorWindow(bool cover, QWidget* window, bool close);

} // namespace NS_Utilities
