/*
 * Builds the Synchronize dialog by hand. The constructor creates every widget and layout, sets
 * their texts, sizes the window, wires the buttons and the tab order, and finally freezes the
 * size. The widget pointers are public so that the caller can read the choices after exec(). The
 * radio buttons report the direction through the ids of their button group.
 */
#include "link/sync/synchronization.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Turns the old-style constructor's Latin-1 name into an object name.
QString nameOf(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

synchronization::synchronization(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A null name leaves the object named after the class.
    setObjectName(name != nullptr ? nameOf(name) : QStringLiteral("synchronization"));
    setModal(modal);
    buildWidgets();
    // Texts are set before sizing, so minimumSizeHint counts them.
    languageChange();
    // The designed size is a floor; longer translated texts can only enlarge it.
    resize(QSize(kDesignedWidth, kDesignedHeight).expandedTo(minimumSizeHint()));
    connect(ok_item, &QPushButton::clicked, this, &QDialog::accept);
    // OK accepts and Cancel rejects, which decides what exec() answers; Cancel also calls close().
    connect(cancel_item, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel_item, &QPushButton::clicked, this, &QWidget::close);
    // Tab moves from the check box to the first direction button, then to Cancel, then to OK.
    setTabOrder(allLibs_item, console2pc_item);
    setTabOrder(console2pc_item, cancel_item);
    setTabOrder(cancel_item, ok_item);
    // Must come last, because init() freezes whatever size the resize above chose.
    init();
}

synchronization::~synchronization() = default;

void synchronization::buildWidgets()
{
    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("synchronizationLayout"));
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(6);

    frame4 = new QFrame(this);
    frame4->setObjectName(QStringLiteral("frame4"));
    frame4->setFrameShape(QFrame::NoFrame);
    frame4->setFrameShadow(QFrame::Raised);
    auto* frameLayout = new QHBoxLayout(frame4);
    frameLayout->setObjectName(QStringLiteral("frame4Layout"));
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);

    allLibs_item = new QCheckBox(frame4);
    allLibs_item->setObjectName(QStringLiteral("allLibs_item"));
    allLibs_item->setChecked(true);
    frameLayout->addWidget(allLibs_item);

    direction_item = new QGroupBox(frame4);
    direction_item->setObjectName(QStringLiteral("direction_item"));
    auto* directionLayout = new QHBoxLayout(direction_item);
    directionLayout->setContentsMargins(11, 11, 11, 11);
    directionLayout->setSpacing(6);
    directionLayout->setAlignment(Qt::AlignTop);
    // Parented to the group box; it keeps the two radio buttons exclusive and gives each an id.
    direction_buttons = new QButtonGroup(direction_item);
    console2pc_item = new QRadioButton(direction_item);
    console2pc_item->setObjectName(QStringLiteral("console2pc_item"));
    console2pc_item->setChecked(true);
    pc2console_item = new QRadioButton(direction_item);
    pc2console_item->setObjectName(QStringLiteral("pc2console_item"));
    // The ids are kConsoleToPc and kPcToConsole, so checkedId() gives the direction directly.
    direction_buttons->addButton(console2pc_item, kConsoleToPc);
    direction_buttons->addButton(pc2console_item, kPcToConsole);
    directionLayout->addWidget(console2pc_item);
    directionLayout->addWidget(pc2console_item);
    frameLayout->addWidget(direction_item);
    // The frame spans both columns of row 0; OK and Cancel share row 1.
    layout->addWidget(frame4, 0, 0, 1, 2);

    ok_item = new QPushButton(this);
    ok_item->setObjectName(QStringLiteral("ok_item"));
    ok_item->setDefault(true);
    layout->addWidget(ok_item, 1, 0);
    cancel_item = new QPushButton(this);
    cancel_item->setObjectName(QStringLiteral("cancel_item"));
    layout->addWidget(cancel_item, 1, 1);
}

void synchronization::languageChange()
{
    setWindowTitle(tr("Synchronize"));
    allLibs_item->setText(tr("All Libs"));
    direction_item->setTitle(tr("Direction"));
    console2pc_item->setText(tr("Console -> PC"));
    pc2console_item->setText(tr("PC -> Console"));
    ok_item->setText(tr("OK"));
    cancel_item->setText(tr("Cancel"));
}

void synchronization::postInitialize(TMemAPIBasic&)
{
}

void synchronization::init()
{
    // After this the user cannot resize the dialog.
    setFixedSize(size());
}
