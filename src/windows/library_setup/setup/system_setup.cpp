/*
 * Builds the System Setup dialog and carries its values between the controls and the editor
 * settings and MIDI link of the memory API. execute is the entry point: without postInitialize it
 * only closes the dialog; otherwise load fills the controls and both port choosers, exec runs the
 * dialog, apply writes back only on OK, and the port lists are cleared so the next execute
 * rebuilds them. Each chooser item carries data: either a record index into its port list or one
 * of the kNotAssignedItem and kUnavailableItem markers, which chosenPort turns back into a port.
 * The port in use is taken from the MIDI link first and from the stored settings second.
 */
#include "windows/library_setup/setup/system_setup.h"

#include "link/memapi/editor_settings.h"
#include "link/memapi/mem_api_basic.h"
#include "link/memapi/midi_proxy_in_out.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kSystemSetupWidth = 501;
constexpr int kSystemSetupHeight = 410;
// The device-ID buttons have ids 0-7 and are labelled 1-8, so a stored DeviceId of 0 shows as "1".
constexpr int kDeviceButtons = 8;

QGroupBox* titledGroup(QWidget* parent, const char* name)
{
    auto* group = new QGroupBox(parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

// The group must already have a layout, since the box is added to group->layout(); makeGroup gives
// each group a QVBoxLayout before any box is added.
QCheckBox* checkBox(QGroupBox* group, const char* name)
{
    auto* box = new QCheckBox(group);
    box->setObjectName(QString::fromLatin1(name));
    group->layout()->addWidget(box);
    return box;
}

// The name is taken as a copy and every occurrence of the marker is removed from it; for example,
// "<[Inp]>Desk" with the "<[Inp]>" marker gives "Desk".
QString withoutMarker(QString name, const QString& marker)
{
    return name.remove(marker);
}

} // namespace

SystemSetup::SystemSetup(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("SystemSetup"));
    setModal(modal);
    setSizeGripEnabled(true);
    buildWidgets();
    languageChange();
    resize(QSize(kSystemSetupWidth, kSystemSetupHeight).expandedTo(minimumSizeHint()));
    connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Until postInitialize sets the memory API, execute only closes the dialog.
    m_api = nullptr;
}

SystemSetup::~SystemSetup() = default;

void SystemSetup::buildWidgets()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(6);

    textLabel2 = new QLabel(this);
    textLabel2->setObjectName(QStringLiteral("textLabel2"));
    combobox_inp_item = new QComboBox(this);
    combobox_inp_item->setObjectName(QStringLiteral("combobox_inp_item"));
    textLabel2_2 = new QLabel(this);
    textLabel2_2->setObjectName(QStringLiteral("textLabel2_2"));
    combobox_iout_tem = new QComboBox(this);
    combobox_iout_tem->setObjectName(QStringLiteral("combobox_iout_tem"));
    grid->addWidget(textLabel2, 0, 0);
    grid->addWidget(combobox_inp_item, 0, 1, 1, 3);
    grid->addWidget(textLabel2_2, 1, 0);
    grid->addWidget(combobox_iout_tem, 1, 1, 1, 3);

    console_device_id = titledGroup(this, "console_device_id");
    auto* deviceLayout = new QHBoxLayout(console_device_id);
    console_device_id_buttons = new QButtonGroup(console_device_id);
    for (int i = 0; i < kDeviceButtons; ++i) {
        radio[i] = new QRadioButton(console_device_id);
        radio[i]->setObjectName(QStringLiteral("radio_%1").arg(i + 1));
        console_device_id_buttons->addButton(radio[i], i);
        deviceLayout->addWidget(radio[i]);
    }
    radio[0]->setChecked(true);
    grid->addWidget(console_device_id, 2, 0, 1, 4);

    // Each switch group gets a vertical layout here, so checkBox can add its boxes to it.
    auto makeGroup = [this](const char* groupName) {
        QGroupBox* group = titledGroup(this, groupName);
        new QVBoxLayout(group);
        return group;
    };
    ChannelSelect = makeGroup("ChannelSelect");
    cs_pc2console = checkBox(ChannelSelect, "cs_pc2console");
    cs_console2pc = checkBox(ChannelSelect, "cs_console2pc");
    LayerSelect = makeGroup("LayerSelect");
    ls_pc2console = checkBox(LayerSelect, "ls_pc2console");
    ls_console2pc = checkBox(LayerSelect, "ls_console2pc");
    Confirmation = makeGroup("Confirmation");
    confirmation_store = checkBox(Confirmation, "confirmation_store");
    confirmation_recall = checkBox(Confirmation, "confirmation_recall");
    confirmation_patch = checkBox(Confirmation, "confirmation_patch");
    ss_wc_group = makeGroup("ss_wc_group");
    window_control_from_console = checkBox(ss_wc_group, "window_control_from_console");
    ss_lm_group = makeGroup("ss_lm_group");
    level_meter = checkBox(ss_lm_group, "level_meter");

    grid->addWidget(ChannelSelect, 3, 0, 2, 1);
    grid->addWidget(LayerSelect, 5, 0, 2, 1);
    grid->addWidget(Confirmation, 3, 1, 2, 3);
    grid->addWidget(ss_wc_group, 5, 1, 1, 3);
    grid->addWidget(ss_lm_group, 6, 1, 1, 3);

    buttonHelp = new QPushButton(this);
    buttonHelp->setObjectName(QStringLiteral("buttonHelp"));
    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    // With autoDefault set, the focused push button reacts to Enter; OK is the default when no
    // push button has focus.
    for (QPushButton* button : {buttonHelp, buttonOk, buttonCancel})
        button->setAutoDefault(true);
    buttonOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(buttonHelp);
    buttons->addStretch();
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    grid->addLayout(buttons, 7, 0, 1, 4);
}

void SystemSetup::languageChange()
{
    setWindowTitle(tr("System Setup"));
    textLabel2->setText(tr("Input port"));
    textLabel2_2->setText(tr("Output port"));
    console_device_id->setTitle(tr("Console Device ID"));
    for (int i = 0; i < kDeviceButtons; ++i)
        radio[i]->setText(QString::number(i + 1));
    ChannelSelect->setTitle(tr("Channel Select"));
    cs_pc2console->setText(tr("PC -> Console"));
    cs_console2pc->setText(tr("Console -> PC"));
    LayerSelect->setTitle(tr("Layer Select"));
    ls_pc2console->setText(tr("PC -> Console"));
    ls_console2pc->setText(tr("Console -> PC"));
    Confirmation->setTitle(tr("Confirmation"));
    confirmation_store->setText(tr("Store Confirmation"));
    confirmation_recall->setText(tr("Recall Confirmation"));
    confirmation_patch->setText(tr("Patch Confirmation"));
    ss_wc_group->setTitle(tr("Window Control From Console"));
    window_control_from_console->setText(tr("Enable"));
    ss_lm_group->setTitle(tr("Level Meter"));
    level_meter->setText(tr("Enable"));
    buttonHelp->setText(tr("&Help"));
    // Help answers F1; the OK and Cancel shortcuts are cleared, so only their & mnemonics remain.
    buttonHelp->setShortcut(QKeySequence(Qt::Key_F1));
    buttonOk->setText(tr("&OK"));
    buttonOk->setShortcut(QKeySequence());
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence());
}

void SystemSetup::postInitialize(TMemAPIBasic& api)
{
    if (m_api != nullptr)
        return;
    m_api = &api;
    // Help is connected only here, so before postInitialize clicking it does not emit
    // helpRequested.
    connect(buttonHelp, &QPushButton::clicked, this, &SystemSetup::helpRequested);
}

// Pairs each switch box with its settings key so that load and apply walk the same list. The level
// meter is not in it, because it goes through the metering calls instead.
QList<SystemSetup::SwitchRow> SystemSetup::switchRows() const
{
    return {
        {cs_pc2console, TEditorSettings::ChannelSelectPcToConsole},
        {cs_console2pc, TEditorSettings::ChannelSelectConsoleToPc},
        {ls_pc2console, TEditorSettings::LayerSelectPcToConsole},
        {ls_console2pc, TEditorSettings::LayerSelectConsoleToPc},
        {confirmation_patch, TEditorSettings::PatchConfirmation},
        {confirmation_store, TEditorSettings::StoreConfirmation},
        {confirmation_recall, TEditorSettings::RecallConfirmation},
        {window_control_from_console, TEditorSettings::WindowControlFromConsole},
    };
}

void SystemSetup::execute(IMIDIPortAccessor* accessor)
{
    if (m_api == nullptr) {
        // Without a memory API, the dialog is closed without being shown.
        close();
        return;
    }
    load(accessor);
    // exec blocks until OK or Cancel; Cancel leaves the settings and the port selection untouched.
    if (exec() == QDialog::Accepted)
        apply();
    // build does nothing while a list still holds records, so the lists are emptied here to let
    // the next execute read the ports afresh.
    m_inputs.clear();
    m_outputs.clear();
}

// Asks the MIDI link for the port selected in the given direction (1 for output, 0 for input).
// With no link or no selection the identifier stays null, and the stored port id is used instead.
QUuid SystemSetup::currentPort(bool output) const
{
    QUuid port;
    if (TMIDIProxyInOut* link = m_api->midiOutput())
        link->selectedPort(&port, output ? 1 : 0);
    return port.isNull() ? m_api->settings().portId(output) : port;
}

void SystemSetup::load(IMIDIPortAccessor* accessor)
{
    if (m_api == nullptr)
        return;
    const TEditorSettings& settings = m_api->settings();
    // button() returns null for an id outside 0-7, so an out-of-range stored id leaves the current
    // check as it is (button 1 the first time).
    if (QAbstractButton* button = console_device_id_buttons->button(settings.value(TEditorSettings::DeviceId).toInt()))
        button->setChecked(true);
    for (const SwitchRow& row : switchRows())
        row.box->setChecked(settings.value(row.key).toInt() != 0);
    level_meter->setChecked(m_api->meteringEnabled());

    m_inputs.build(accessor, false);
    m_outputs.build(accessor, true);
    // The ports in use are kept for apply, so that a port missing from the list can be written
    // back unchanged.
    m_currentInput = currentPort(false);
    m_currentOutput = currentPort(true);
    fillChooser(*combobox_inp_item, m_inputs, QStringLiteral("<[Inp]>"), m_currentInput,
                settings.value(TEditorSettings::MidiInPortName).toString());
    fillChooser(*combobox_iout_tem, m_outputs, QStringLiteral("<[Out]>"), m_currentOutput,
                settings.value(TEditorSettings::MidiOutPortName).toString());
}

// A port whose name is empty once the marker is gone is listed under its identifier, so that every
// record has its own item.
void SystemSetup::fillChooser(QComboBox& chooser, const SetupPortList& ports, const QString& marker,
                              const QUuid& current, const QString& storedName)
{
    // "Not Assigned" is always the first item and stays selected unless a port below matches.
    chooser.clear();
    chooser.addItem(tr("Not Assigned"), kNotAssignedItem);
    chooser.setCurrentIndex(0);
    bool matched = false;
    for (int i = 0; i < ports.count(); ++i) {
        const SetupPortList::Record& record = ports.records().at(i);
        QString shown = withoutMarker(record.name, marker);
        if (shown.isEmpty())
            shown = record.uuid.toString();
        chooser.addItem(shown, i);
        // Only the first record with the current identifier is selected; later duplicates are only
        // listed.
        if (!matched && record.uuid == current) {
            chooser.setCurrentIndex(chooser.count() - 1);
            matched = true;
        }
    }
    // A port in use that is not among the listed ports, for example one no longer reported by the
    // host, gets an extra selected item labelled with its stored name, or with its identifier when
    // no name is stored. A null current port leaves "Not Assigned" selected.
    if (!matched && !current.isNull()) {
        chooser.addItem(QStringLiteral("N/A - ") + (!storedName.isEmpty() ? storedName : current.toString()),
                        kUnavailableItem);
        chooser.setCurrentIndex(chooser.count() - 1);
    }
}

SystemSetup::PortChoice SystemSetup::chosenPort(const QComboBox& chooser, const SetupPortList& ports,
                                                const QUuid& current, const QString& storedName) const
{
    const int record = chooser.currentData().toInt();
    // The unavailable item keeps the port in use and its stored name, as they were.
    if (record == kUnavailableItem)
        return {current, storedName};
    // Data that is neither the unavailable marker nor a valid record index gives an empty choice:
    // a null identifier and an empty name.
    if (record < 0 || record >= ports.count())
        return {};
    const SetupPortList::Record& port = ports.records().at(record);
    return {port.uuid, port.name};
}

void SystemSetup::apply()
{
    if (m_api == nullptr)
        return;
    TEditorSettings& settings = m_api->settings();
    // The checked button's id, 0-7, is stored as the device ID, matching how load reads it.
    settings.setValue(TEditorSettings::DeviceId, console_device_id_buttons->checkedId());
    for (const SwitchRow& row : switchRows())
        settings.setValue(row.key, row.box->isChecked() ? 1 : 0);
    m_api->setMeteringEnabled(level_meter->isChecked());

    const PortChoice input = chosenPort(*combobox_inp_item, m_inputs, m_currentInput,
                                        settings.value(TEditorSettings::MidiInPortName).toString());
    const PortChoice output = chosenPort(*combobox_iout_tem, m_outputs, m_currentOutput,
                                         settings.value(TEditorSettings::MidiOutPortName).toString());
    settings.setValue(TEditorSettings::MidiInPortId, input.uuid.toString());
    settings.setValue(TEditorSettings::MidiInPortName, input.name);
    settings.setValue(TEditorSettings::MidiOutPortId, output.uuid.toString());
    settings.setValue(TEditorSettings::MidiOutPortName, output.name);
    // The link gets both ports only after the settings hold them.
    if (TMIDIProxyInOut* link = m_api->midiOutput())
        link->selectPorts(input.uuid, output.uuid);
}
