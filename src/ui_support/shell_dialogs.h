#pragma once

#include <QString>

class QWidget;

namespace NS_Utilities {

// The modal questions, message boxes and file dialogs of the shell's shared utilities, behind one
// interface so that tests answer them without a person. standardShellDialogs() is the toolkit's.
class IShellDialogs {
public:
    enum EAnswer : int {
        kYes = 0,
        kNo = 1,
        kCancel = 2,
    };

    virtual ~IShellDialogs() = default;

    // Yes (the default button) and No, plus Cancel (the escape button) when withCancel is set;
    // without Cancel, No is the escape button.
    virtual EAnswer question(QWidget* parent, const QString& caption, const QString& text, bool withCancel) = 0;
    virtual void warning(QWidget* parent, const QString& caption, const QString& text) = 0;
    virtual void critical(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The chosen file name, empty when the dialog was cancelled; selectedFilter in and out.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& start,
                                 const QString& filter, QString* selectedFilter) = 0;
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& start,
                                 const QString& filter, QString* selectedFilter) = 0;
    // Opens a document with the desktop's viewer; false when no viewer took it.
    virtual bool openWithDesktop(const QString& path) = 0;
};

// QMessageBox, QFileDialog and QDesktopServices. User-interface thread.
IShellDialogs& standardShellDialogs();

} // namespace NS_Utilities
