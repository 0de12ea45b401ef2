#pragma once

#include "ui_support/shell_dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers the shell's questions and file dialogs from queues and records what was asked.
class FakeShellDialogs : public NS_Utilities::IShellDialogs {
public:
    QList<EAnswer> answers;          // next question answers (kNo when empty)
    QStringList saveNames;           // next save dialog answers (cancelled when empty)
    QStringList openNames;           // next open dialog answers (cancelled when empty)
    QString filterChosen;            // the filter a file dialog selects, when not empty
    bool desktopOpens = true;

    QStringList questions;
    QList<bool> withCancel;          // whether each question offered Cancel
    QStringList warnings;
    QStringList criticals;
    QStringList captions;
    QStringList desktopOpened;
    int saveDialogs = 0;
    QString lastSaveStart;

    EAnswer question(QWidget*, const QString& caption, const QString& text, bool cancel) override
    {
        captions.append(caption);
        questions.append(text);
        withCancel.append(cancel);
        return answers.isEmpty() ? kNo : answers.takeFirst();
    }
    void warning(QWidget*, const QString& caption, const QString& text) override
    {
        captions.append(caption);
        warnings.append(text);
    }
    void critical(QWidget*, const QString& caption, const QString& text) override
    {
        captions.append(caption);
        criticals.append(text);
    }
    QString saveFileName(QWidget*, const QString&, const QString& start, const QString&, QString* filter) override
    {
        ++saveDialogs;
        lastSaveStart = start;
        if (!filterChosen.isEmpty() && filter != nullptr)
            *filter = filterChosen;
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&, QString* filter) override
    {
        if (!filterChosen.isEmpty() && filter != nullptr)
            *filter = filterChosen;
        return openNames.isEmpty() ? QString() : openNames.takeFirst();
    }
    bool openWithDesktop(const QString& path) override
    {
        desktopOpened.append(path);
        return desktopOpens;
    }
};
