/*
 * Default implementations of the UI hooks: a steady-clock reading in milliseconds, a blocking
 * modal run of a dialog and a warning box with one button.
 */
#include "link/sync/sync_ui_service.h"

#include <QDialog>
#include <QMessageBox>

#include <chrono>

TSyncUiService::~TSyncUiService() = default;

qint64 TSyncUiService::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int TSyncUiService::execDialog(QDialog& dialog)
{
    return dialog.exec();
}

void TSyncUiService::warning(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox::warning(parent, caption, text, QMessageBox::Ok);
}
