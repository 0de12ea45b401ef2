#pragma once

#include <QtGlobal>

class QDialog;
class QString;
class QWidget;

// What a synchronisation started from inside the editor needs of the outside world: a monotonic clock
// for the progress dialog's show delay, a way to run a modal dialog and a way to show a warning. The
// memory API holds one (this default, which uses the steady clock, exec() and QMessageBox::warning);
// tests put in their own, so that no test waits for real time or for a user.
class TSyncUiService {
public:
    TSyncUiService() = default;
    virtual ~TSyncUiService();

    TSyncUiService(const TSyncUiService&) = delete;
    TSyncUiService& operator=(const TSyncUiService&) = delete;

    // Milliseconds on a clock that never goes back. Any thread.
    virtual qint64 nowMs() const;
    // Runs the dialog modally and answers its result (QDialog::Accepted when confirmed). The caller
    // holds no lock.
    virtual int execDialog(QDialog& dialog);
    // A warning box with one OK button.
    virtual void warning(QWidget* parent, const QString& caption, const QString& text);
};
