#include "link/sync/synchronization.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

synchronization::synchronization(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setModal(modal);
    setWindowTitle(tr("Synchronize"));

    direction_box = new QGroupBox(tr("Direction"), this);
    direction_item = new QButtonGroup(direction_box);
    console2pc_item = new QRadioButton(tr("Console -> PC"), direction_box);
    pc2console_item = new QRadioButton(tr("PC -> Console"), direction_box);
    direction_item->addButton(console2pc_item, kConsoleToPc);
    direction_item->addButton(pc2console_item, kPcToConsole);
    console2pc_item->setChecked(true);
    auto* directionLayout = new QVBoxLayout(direction_box);
    directionLayout->addWidget(console2pc_item);
    directionLayout->addWidget(pc2console_item);

    allLibs_item = new QCheckBox(tr("All Libs"), this);
    allLibs_item->setChecked(true);

    ok_item = new QPushButton(tr("OK"), this);
    ok_item->setDefault(true);
    cancel_item = new QPushButton(tr("Cancel"), this);
    connect(ok_item, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_item, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_item);
    buttons->addWidget(cancel_item);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(direction_box);
    layout->addWidget(allLibs_item);
    layout->addLayout(buttons);
}

synchronization::~synchronization() = default;
