/*
 * Builds the pairing dialog in code. A group box holds the two copy buttons and Reset Both down
 * the left column, with Cancel at the bottom right. Each choice button stores its EChoice and
 * accepts the dialog. Cancel rejects it, leaving the choice at kNone. The caller fills in the %1
 * and %2 placeholders in the button texts.
 */
#include "shell/event_filter/selected_effect_unit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
constexpr int kDesignedWidth = 287;
constexpr int kDesignedHeight = 137;
} // namespace

SelectedEffectUnit::SelectedEffectUnit(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // Without a name, the object is named after the class.
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("SelectedEffectUnit"));
    setModal(modal);
    setFont(QFont(QStringLiteral("Ostrel Dot Font 3"), 8));

    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("SelectedEffectUnitLayout"));
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(6);
    groupBox1 = new QGroupBox(this);
    groupBox1->setObjectName(QStringLiteral("groupBox1"));
    auto* column = new QVBoxLayout(groupBox1);
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(6);
    auto* inner = new QGridLayout;
    inner->setAlignment(Qt::AlignTop);
    column->addLayout(inner);
    auto button = [this](const char* name) {
        auto* b = new QPushButton(groupBox1);
        b->setObjectName(QString::fromLatin1(name));
        // With no auto-default button, Enter does not click the focused button, so no pairing
        // choice is made by accident.
        b->setAutoDefault(false);
        return b;
    };
    left2right_button = button("left2right_button");
    right2left_button = button("right2left_button");
    resetBoth_button = button("resetBoth_button");
    cancel_button = button("cancel_button");
    inner->addWidget(left2right_button, 0, 0);
    inner->addWidget(right2left_button, 1, 0);
    inner->addWidget(resetBoth_button, 2, 0);
    inner->addWidget(cancel_button, 2, 2);
    // The expanding spacer in column 1, spanning rows 1 and 2, pushes Cancel to the right edge.
    inner->addItem(new QSpacerItem(71, 19, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1, 2, 1);
    layout->addWidget(groupBox1, 0, 0);

    // The texts are set before sizing so that the size hint counts them. resize then takes at
    // least the designed 287 x 137.
    languageChange();
    resize(QSize(kDesignedWidth, kDesignedHeight).expandedTo(minimumSizeHint()));
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(left2right_button, &QPushButton::clicked, this, &SelectedEffectUnit::setLeft2Right);
    connect(right2left_button, &QPushButton::clicked, this, &SelectedEffectUnit::setRight2Left);
    connect(resetBoth_button, &QPushButton::clicked, this, &SelectedEffectUnit::setResetBoth);
    init();
}

SelectedEffectUnit::~SelectedEffectUnit() = default;

void SelectedEffectUnit::init()
{
    m_api = nullptr;
    m_result = kNone;
    // The size reached during construction is fixed here, and the dialog cannot be resized after
    // that.
    setFixedSize(size());
}

void SelectedEffectUnit::postInitialize(TMemAPIBasic& api)
{
    m_api = &api;
}

void SelectedEffectUnit::choose(EChoice choice)
{
    // The choice is stored before accept, so result() is already set when the modal run returns
    // Accepted.
    m_result = choice;
    accept();
}

void SelectedEffectUnit::setLeft2Right()
{
    choose(kLeftToRight);
}

void SelectedEffectUnit::setRight2Left()
{
    choose(kRightToLeft);
}

void SelectedEffectUnit::setResetBoth()
{
    choose(kResetBoth);
}

void SelectedEffectUnit::languageChange()
{
    setWindowTitle(tr("Pairing"));
    groupBox1->setTitle(tr("Choose a pairing mode"));
    cancel_button->setText(tr("Cancel"));
    resetBoth_button->setText(tr("Reset Both"));
    // The right-to-left text swaps the placeholders, so one arg(left, right) call makes it read
    // right -> left.
    right2left_button->setText(tr("%2 -> %1"));
    left2right_button->setText(tr("%1 -> %2"));
}
