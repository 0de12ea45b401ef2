#pragma once

#include "platform/module_file_name.h"

#include <QString>

class QWidget;

namespace NS_Utilities {

class IShellDialogs;

// The full file name of a module (null: the program itself).
QString moduleFilePath(HMODULE module);

// Opens a document with the desktop's viewer; true when a viewer took it.
bool shellOpen(const QString& path, QWidget* parent, IShellDialogs* dialogs = nullptr);

// The help document lying next to a module's file: its full path.
QString helpDocumentPath(const QString& documentName, HMODULE module);

// Opens the help document next to the module with the desktop's viewer. A missing document, or one
// that no viewer takes, gives the warning "Failed to load "<path>" help document. ..." under the
// caption "Marvik Ostrel"; answers whether the document was opened.
bool openHelpDocument(QWidget* parent, const QString& documentName, HMODULE module, IShellDialogs* dialogs = nullptr);

} // namespace NS_Utilities
