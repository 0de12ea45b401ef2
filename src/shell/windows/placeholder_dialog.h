#pragma once

#include <QDialog>

class TMemAPIBasic;

// The stand-in of a setup dialog whose form is not built yet: a modal dialog with a title and a
// Close button that takes the memory API in its second-stage set-up.
class TPlaceholderDialog : public QDialog {
    Q_OBJECT

public:
    TPlaceholderDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags, const QString& title);

    virtual void postInitialize(TMemAPIBasic& api);
    TMemAPIBasic* memoryAPI() const { return m_api; }

private:
    TMemAPIBasic* m_api = nullptr;
};

// One distinct dialog class per setup dialog.
template <int Id>
class TPlaceholderDialogForm : public TPlaceholderDialog {
public:
    TPlaceholderDialogForm(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags flags = {})
        : TPlaceholderDialog(parent, name, modal, flags,
                             Id == 0 ? QStringLiteral("System Setup") : QStringLiteral("Console Setup"))
    {
    }
};
