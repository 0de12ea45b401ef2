#pragma once

class QString;
class QWidget;

// The yes/no questions that controls ask before a change ("Link GEQ?", "Change Patch?", "Change
// Surround Mode?"): a modal question box with Yes and No, No being the default and the Escape
// button. The default service shows a QMessageBox; tests install their own with setCurrent(), so
// that no test waits for a user. The caller keeps the memory API's modal-dialog count and holds no
// lock while it asks. User-interface thread.
class ConfirmationService {
public:
    ConfirmationService() = default;
    virtual ~ConfirmationService();

    ConfirmationService(const ConfirmationService&) = delete;
    ConfirmationService& operator=(const ConfirmationService&) = delete;

    // true when the user answers Yes.
    virtual bool confirm(QWidget* parent, const QString& caption, const QString& question);

    // The service in use: the one installed last, else the default.
    static ConfirmationService& current();
    // Installs a service (null restores the default) and answers the one it replaces. The caller
    // keeps ownership.
    static ConfirmationService* setCurrent(ConfirmationService* service);
};
