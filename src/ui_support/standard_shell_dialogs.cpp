/*
 * Implements the dialogs service with the toolkit's widgets. Each method forwards to QMessageBox,
 * QFileDialog or QDesktopServices. Only question builds its box by hand, to control which buttons
 * it has and which of them are the default and escape buttons.
 */
#include "ui_support/standard_shell_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPushButton>
#include <QMessageBox>
#include <QUrl>

namespace NS_Utilities {

IShellDialogs& standardShellDialogs()
{
    // A function-local static built on the first call and shared by every caller.
    static TStandardShellDialogs dialogs;
    return dialogs;
}

IShellDialogs::EAnswer TStandardShellDialogs::question(QWidget* parent, const QString& caption, const QString& text,
                                                       bool withCancel)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    QPushButton* cancel = withCancel ? box.addButton(QMessageBox::Cancel) : nullptr;
    box.setDefaultButton(yes);
    // Escape and the window's close button both answer through the escape button: Cancel when
    // present, else No.
    box.setEscapeButton(cancel != nullptr ? cancel : no);
    box.exec();
    if (box.clickedButton() == yes)
        return kYes;
    // Without Cancel, any answer other than Yes counts as No.
    if (box.clickedButton() == no || cancel == nullptr)
        return kNo;
    return kCancel;
}

void TStandardShellDialogs::warning(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox::warning(parent, caption, text);
}

void TStandardShellDialogs::critical(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox::critical(parent, caption, text);
}

QString TStandardShellDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& start,
                                            const QString& filter, QString* selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, start, filter, selectedFilter);
}

QString TStandardShellDialogs::openFileName(QWidget* parent, const QString& caption, const QString& start,
                                            const QString& filter, QString* selectedFilter)
{
    return QFileDialog::getOpenFileName(parent, caption, start, filter, selectedFilter);
}

bool TStandardShellDialogs::openWithDesktop(const QString& path)
{
    // The local path becomes a file URL for the desktop's viewer.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace NS_Utilities
