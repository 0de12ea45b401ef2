/*
 * Builds a dialog with a title and a Close button that rejects it, sets its modality, and keeps
 * the first memory API it is given.
 */
#include "shell/windows/placeholder_dialog.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

TPlaceholderDialog::TPlaceholderDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags,
                                       const QString& title)
    : QDialog(parent, flags)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, which closes the dialog through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TPlaceholderDialog::postInitialize(TMemAPIBasic& api)
{
    // Later calls keep the first API.
    if (m_api == nullptr)
        m_api = &api;
}
