#include "widgets/confirmation_service.h"

#include <QMessageBox>

namespace {

// Returns a reference to a function-local static pointer, so setCurrent can write through it and
// current() can read it. The pointer starts out null.
ConfirmationService*& installed()
{
    static ConfirmationService* service = nullptr;
    return service;
}

} // namespace

ConfirmationService::~ConfirmationService() = default;

bool ConfirmationService::confirm(QWidget* parent, const QString& caption, const QString& question)
{
    QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

ConfirmationService& ConfirmationService::current()
{
    // The default service is built on first use and serves whenever no service is installed.
    static ConfirmationService standard;
    ConfirmationService* service = installed();
    return service != nullptr ? *service : standard;
}

ConfirmationService* ConfirmationService::setCurrent(ConfirmationService* service)
{
    // Returning the replaced service lets a test put back whatever was installed before it.
    ConfirmationService* previous = installed();
    installed() = service;
    return previous;
}
