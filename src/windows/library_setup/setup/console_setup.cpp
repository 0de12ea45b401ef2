/*
 * Builds the Console Setup dialog and moves its values between the controls and console memory
 * through TMemAPIBasic. The radio groups number their buttons 0, 1, ... in member order, so a
 * stored value maps straight to a button id and back. The copy check boxes come from a row table
 * whose channels address the setup-preference element. handle_ok and the copy-choice slots do
 * nothing until postInitialize has handed over the memory API.
 */
#include "windows/library_setup/setup/console_setup.h"

#include "link/memapi/mem_api_basic.h"
#include "memory/tables/element_numbers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>

namespace {

constexpr int kConsoleSetupWidth = 500;
constexpr int kConsoleSetupHeight = 285;

// The console-wide settings the dialog edits: element, parameter (0 for all three), channel.
constexpr int kSceneSurroundModeElement = 19;
constexpr int kScenePairModeElement = 4;
constexpr int kSettingParameter = 0;
// The channels of the two pair-mode blocks: the first for inputs 1-48, the second for 49-96.
constexpr int kFirstBlockPair = 0;
constexpr int kSecondBlockPair = 1;
// The number of surround radio buttons, ids 0-3; a stored value outside that range checks none of
// them.
constexpr int kSurroundModes = 4;

// One copy check box: its object name, its untranslated text (translated in languageChange) and
// its channel in the setup-preference element.
struct CopyChoiceRow {
    const char* name;
    const char* text;
    int channel;
};

// The rows are read from an included table, and the static_assert ties its length to kCopyChoices,
// so copyChoice and the table can be indexed with the same i.
constexpr CopyChoiceRow kCopyChoiceRows[] = {
#include "windows/library_setup/setup/console_setup_rows.inc"
};
static_assert(std::size(kCopyChoiceRows) == consoleSetup::kCopyChoices);

// Every setting uses parameter 0; the value is returned as the memory API gives it, with no range
// check here.
int readSetting(TMemAPIBasic& api, int element, int channel)
{
    return api.getValue(element, kSettingParameter, channel);
}

void writeSetting(TMemAPIBasic& api, int element, int channel, int value)
{
    // Every mark is passed, so the write is not limited to a subset of marks.
    api.setValue(element, kSettingParameter, channel, value, TMemAPIBasic::kAllMarks, 1);
}

} // namespace

consoleSetup::consoleSetup(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("consoleSetup"));
    setModal(modal);
    buildWidgets();
    languageChange();
    resize(QSize(kConsoleSetupWidth, kConsoleSetupHeight).expandedTo(minimumSizeHint()));
    // Qt calls the slots of one signal in the order they were connected, so the dialog is rejected
    // or accepted before handle_cancel or handle_ok runs.
    connect(cancel_item, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel_item, &QPushButton::clicked, this, &consoleSetup::handle_cancel);
    connect(ok_item, &QPushButton::clicked, this, &QDialog::accept);
    connect(ok_item, &QPushButton::clicked, this, &consoleSetup::handle_ok);
    // copyChoice[0] is ALL; the seven single choices share one slot that recomputes ALL from all
    // of them.
    connect(copyChoice[0], &QCheckBox::clicked, this, &consoleSetup::cs_ch_copy_all_clicked);
    for (int i = 1; i < kCopyChoices; ++i)
        connect(copyChoice[i], &QCheckBox::clicked, this, &consoleSetup::cs_ch_copy_else_clicked);
    setTabOrder(cancel_item, ok_item);
    init();
}

consoleSetup::~consoleSetup() = default;

void consoleSetup::init()
{
    // Leaves the dialog without a memory API, so postInitialize can take one.
    m_api = nullptr;
}

// The group's buttons get ids from 0 in list order, and each created button is written back
// through its pointer into the member field. The list must not be empty, because its first entry
// is dereferenced below.
QGroupBox* consoleSetup::radioGroup(const char* name, QButtonGroup*& buttons,
                                    std::initializer_list<QRadioButton**> members)
{
    auto* group = new QGroupBox(frame4);
    group->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(6);
    layout->setAlignment(Qt::AlignTop);
    buttons = new QButtonGroup(group);
    int id = 0;
    for (QRadioButton** member : members) {
        *member = new QRadioButton(group);
        buttons->addButton(*member, id++);
        layout->addWidget(*member);
    }
    (*members.begin())[0]->setChecked(true);
    return group;
}

void consoleSetup::buildWidgets()
{
    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("consoleSetupLayout"));
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(6);

    frame4 = new QFrame(this);
    frame4->setObjectName(QStringLiteral("frame4"));
    frame4->setFrameShape(QFrame::NoFrame);
    frame4->setFrameShadow(QFrame::Raised);
    auto* frameLayout = new QGridLayout(frame4);
    frameLayout->setObjectName(QStringLiteral("frame4Layout"));
    frameLayout->setContentsMargins(11, 11, 11, 11);
    frameLayout->setSpacing(6);

    cs_surround_item = radioGroup("cs_surround_item", cs_surround_buttons,
                                  {&cs_radio_0, &cs_radio_1, &cs_radio_2, &cs_radio_3});
    cs_pair_item = radioGroup("cs_pair_item", cs_pair_buttons, {&cs_pair_Hor, &cs_pair_Ver});
    cs_pair_calvan = radioGroup("cs_pair_calvan", cs_pair_calvan_buttons, {&cs_pair_Hor_2, &cs_pair_Ver_2});
    // radioGroup does not name its buttons, so they are named here; the two arrays must list the
    // buttons in the same order.
    const char* radioNames[] = {"cs_radio_0", "cs_radio_1", "cs_radio_2", "cs_radio_3", "cs_pair_Hor",
                                "cs_pair_Ver", "cs_pair_Hor_2", "cs_pair_Ver_2"};
    QRadioButton* radios[] = {cs_radio_0, cs_radio_1, cs_radio_2, cs_radio_3, cs_pair_Hor, cs_pair_Ver,
                              cs_pair_Hor_2, cs_pair_Ver_2};
    for (std::size_t i = 0; i < std::size(radios); ++i)
        radios[i]->setObjectName(QString::fromLatin1(radioNames[i]));

    cs_ch_copy = new QGroupBox(frame4);
    cs_ch_copy->setObjectName(QStringLiteral("cs_ch_copy"));
    auto* copyLayout = new QHBoxLayout(cs_ch_copy);
    copyLayout->setContentsMargins(11, 11, 11, 11);
    copyLayout->setSpacing(6);
    copyLayout->setAlignment(Qt::AlignTop);
    for (int i = 0; i < kCopyChoices; ++i) {
        copyChoice[i] = new QCheckBox(cs_ch_copy);
        copyChoice[i]->setObjectName(QString::fromLatin1(kCopyChoiceRows[i].name));
        // The check boxes cannot take keyboard focus, so tabbing skips them.
        copyChoice[i]->setFocusPolicy(Qt::NoFocus);
        copyLayout->addWidget(copyChoice[i]);
    }

    frameLayout->addWidget(cs_surround_item, 0, 0);
    frameLayout->addWidget(cs_pair_item, 1, 0);
    frameLayout->addWidget(cs_pair_calvan, 2, 0);
    frameLayout->addWidget(cs_ch_copy, 3, 0);
    layout->addWidget(frame4, 0, 0);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("layout3"));
    buttons->setSpacing(6);
    // The expanding spacer pushes OK and Cancel to the right edge.
    buttons->addItem(new QSpacerItem(96, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ok_item = new QPushButton(this);
    ok_item->setObjectName(QStringLiteral("ok_item"));
    ok_item->setDefault(true);
    cancel_item = new QPushButton(this);
    cancel_item->setObjectName(QStringLiteral("cancel_item"));
    buttons->addWidget(ok_item);
    buttons->addWidget(cancel_item);
    layout->addLayout(buttons, 1, 0);
}

void consoleSetup::languageChange()
{
    setWindowTitle(tr("Console Setup"));
    cs_surround_item->setTitle(tr("Surround Mode:"));
    cs_radio_0->setText(tr("Stereo"));
    cs_radio_1->setText(tr("3-1"));
    cs_radio_2->setText(tr("5.1"));
    cs_radio_3->setText(tr("6.1"));
    cs_pair_item->setTitle(tr("Pair Mode (1-48)"));
    cs_pair_Hor->setText(tr("Horizontal"));
    cs_pair_Ver->setText(tr("Vertical"));
    cs_pair_calvan->setTitle(tr("Pair Mode (49-96)"));
    cs_pair_Hor_2->setText(tr("Horizontal"));
    cs_pair_Ver_2->setText(tr("Vertical"));
    cs_ch_copy->setTitle(tr("Channel Copy Parameter"));
    for (int i = 0; i < kCopyChoices; ++i)
        copyChoice[i]->setText(QCoreApplication::translate("consoleSetup", kCopyChoiceRows[i].text));
    ok_item->setText(tr("OK"));
    cancel_item->setText(tr("Cancel"));
}

// The values are read once, here: a change made on the console while the dialog is open is
// overwritten by OK.
void consoleSetup::postInitialize(TMemAPIBasic& api)
{
    // A second call returns at once, so the controls are loaded only by the first call.
    if (m_api != nullptr)
        return;
    m_api = &api;
    int surround = 0;
    int firstPair = 0;
    int secondPair = 0;
    // Each value starts at 0 and is replaced by the reading below.
    int flags[kCopyChoices] = {};
    // One consistent reading: the values are taken together under the memory API's lock.
    api.lock();
    surround = readSetting(api, kSceneSurroundModeElement, 0);
    firstPair = readSetting(api, kScenePairModeElement, kFirstBlockPair);
    secondPair = readSetting(api, kScenePairModeElement, kSecondBlockPair);
    for (int i = 0; i < kCopyChoices; ++i)
        flags[i] = readSetting(api, Elements::kSetupPreference, kCopyChoiceRows[i].channel);
    api.unlock();
    // A stored 2 checks button id 2 (5.1). For a stored 7, exclusivity is switched off for a
    // moment because an exclusive group does not let its checked button be cleared; afterwards no
    // button is checked, and checkedId returns -1.
    if (surround >= 0 && surround < kSurroundModes) {
        cs_surround_buttons->button(surround)->setChecked(true);
    } else {
        cs_surround_buttons->setExclusive(false);
        for (QAbstractButton* button : cs_surround_buttons->buttons())
            button->setChecked(false);
        cs_surround_buttons->setExclusive(true);
    }
    (firstPair == 1 ? cs_pair_Ver : cs_pair_Hor)->setChecked(true);
    (secondPair == 1 ? cs_pair_Ver_2 : cs_pair_Hor_2)->setChecked(true);
    cs_pair_item->setTitle(tr("Pair Mode (1-48)"));

    // A stored ALL wins: with flags {1, 1, 0, ...} only ALL is shown checked, and Fader is shown
    // cleared. With every flag 0, no box is checked, not even ALL.
    const bool all = flags[0] == 1;
    copyChoice[0]->setChecked(all);
    for (int i = 1; i < kCopyChoices; ++i)
        copyChoice[i]->setChecked(!all && flags[i] == 1);
}

// Writes nothing; the reject connected before it has already closed the dialog.
void consoleSetup::handle_cancel()
{
}

// All eleven values are written, in this order, also those that did not change. A surround mode
// that matched no button stays as it is.
void consoleSetup::handle_ok()
{
    // Without a memory API, OK closes the dialog without writing anything.
    if (m_api == nullptr)
        return;
    if (cs_surround_buttons->checkedId() >= 0)
        writeSetting(*m_api, kSceneSurroundModeElement, 0, cs_surround_buttons->checkedId());
    // The pair ids match the reading: 0 is Horizontal, 1 is Vertical.
    writeSetting(*m_api, kScenePairModeElement, kFirstBlockPair, cs_pair_buttons->checkedId());
    writeSetting(*m_api, kScenePairModeElement, kSecondBlockPair, cs_pair_calvan_buttons->checkedId());
    for (int i = 0; i < kCopyChoices; ++i)
        writeSetting(*m_api, Elements::kSetupPreference, kCopyChoiceRows[i].channel, copyChoice[i]->isChecked() ? 1 : 0);
}

// The click has already toggled ALL, so clicking a checked ALL would clear it; setChecked(true)
// checks it again, and all single choices are then cleared.
void consoleSetup::cs_ch_copy_all_clicked()
{
    // Before postInitialize a click only toggles the clicked box; the exclusion rule is not
    // applied.
    if (m_api == nullptr)
        return;
    copyChoice[0]->setChecked(true);
    for (int i = 1; i < kCopyChoices; ++i)
        copyChoice[i]->setChecked(false);
}

void consoleSetup::cs_ch_copy_else_clicked()
{
    if (m_api == nullptr)
        return;
    // ALL is derived from the state of all seven single boxes, not only from the one that was
    // clicked: it ends up checked exactly when none of them is.
    bool any = false;
    for (int i = 1; i < kCopyChoices; ++i)
        any |= copyChoice[i]->isChecked();
    copyChoice[0]->setChecked(!any);
}
