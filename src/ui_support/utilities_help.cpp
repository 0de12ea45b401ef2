#include "ui_support/utilities_help.h"

#include "ui_support/shell_dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace NS_Utilities {

namespace {

IShellDialogs& dialogsOr(IShellDialogs* dialogs)
{
    return dialogs != nullptr ? *dialogs : standardShellDialogs();
}

} // namespace

QString moduleFilePath(HMODULE module)
{
    return moduleFileName(module);
}

bool shellOpen(const QString& path, QWidget* parent, IShellDialogs* dialogs)
{
    (void)parent;
    return dialogsOr(dialogs).openWithDesktop(path);
}

QString helpDocumentPath(const QString& documentName, HMODULE module)
{
    return QFileInfo(moduleFilePath(module)).absoluteDir().filePath(documentName);
}

bool openHelpDocument(QWidget* parent, const QString& documentName, HMODULE module, IShellDialogs* dialogs)
{
    const QString path = helpDocumentPath(documentName, module);
    // A document that is not there is reported at once: a desktop viewer would only fail later
    // and elsewhere, leaving the user without an answer.
    if (QFileInfo::exists(path) && shellOpen(path, parent, dialogs))
        return true;
    dialogsOr(dialogs).warning(
        parent, QStringLiteral("Marvik Ostrel"),
        QStringLiteral("Failed to load \"%1\" help document.\n\nPlease try re-installing the package.\n").arg(path));
    return false;
}

} // namespace NS_Utilities
