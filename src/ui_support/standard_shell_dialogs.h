#pragma once

#include "ui_support/shell_dialogs.h"

namespace NS_Utilities {

// The toolkit's question and message boxes, file dialogs (symbolic links resolved) and the
// desktop's document viewer.
class TStandardShellDialogs : public IShellDialogs {
public:
    EAnswer question(QWidget* parent, const QString& caption, const QString& text, bool withCancel) override;
    void warning(QWidget* parent, const QString& caption, const QString& text) override;
    void critical(QWidget* parent, const QString& caption, const QString& text) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                         QString* selectedFilter) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                         QString* selectedFilter) override;
    bool openWithDesktop(const QString& path) override;
};

} // namespace NS_Utilities
