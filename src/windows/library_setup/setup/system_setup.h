#pragma once

#include "windows/library_setup/setup/setup_port_list.h"

#include <QDialog>
#include <QUuid>

class IMIDIPortAccessor;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TMemAPIBasic;

// The modal "System Setup" dialog: the MIDI input and output ports of the link, the console's device
// number and the editor's switches (channel and layer selection directions, confirmations, window
// control from the console), all editor settings, and the level-meter switch of the memory API.
//
// The controller creates it, hands it the memory API (postInitialize, once) and runs execute with the
// port accessor of the link; the dialog fills itself from the settings, runs modally and, on OK,
// writes every setting and switches the link to the chosen ports. Cancel changes nothing.
//
// Every port item of a chooser carries its own record index (itemData), so a port whose name is empty
// or whose text lacks its name can never shift the items against the records.
class SystemSetup : public QDialog {
    Q_OBJECT

public:
    // The item data of the chooser items that are no port record.
    static constexpr int kNotAssignedItem = -1;
    static constexpr int kUnavailableItem = -2;

    SystemSetup(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false, Qt::WindowFlags flags = {});
    ~SystemSetup() override;

    // Takes the memory API when none is kept yet; from then on Help asks for the help document
    // (helpRequested), which the controller opens.
    virtual void postInitialize(TMemAPIBasic& api);
    TMemAPIBasic* memoryAPI() const { return m_api; }

    // Fills the dialog from the settings, the link's ports and the accessor's port lists, without
    // showing it. execute does this first; tests and callers that run the dialog themselves use it
    // with apply.
    void load(IMIDIPortAccessor* accessor);
    // Writes the dialog's state: the settings, the meter switch and the link's ports.
    void apply();

    QLabel* textLabel2;
    QComboBox* combobox_inp_item;
    QLabel* textLabel2_2;
    QComboBox* combobox_iout_tem;
    QGroupBox* console_device_id;
    QButtonGroup* console_device_id_buttons;
    QRadioButton* radio[8];
    QGroupBox* ChannelSelect;
    QCheckBox* cs_pc2console;
    QCheckBox* cs_console2pc;
    QGroupBox* LayerSelect;
    QCheckBox* ls_pc2console;
    QCheckBox* ls_console2pc;
    QGroupBox* Confirmation;
    QCheckBox* confirmation_store;
    QCheckBox* confirmation_recall;
    QCheckBox* confirmation_patch;
    QGroupBox* ss_wc_group;
    QCheckBox* window_control_from_console;
    QGroupBox* ss_lm_group;
    QCheckBox* level_meter;
    QPushButton* buttonHelp;
    QPushButton* buttonOk;
    QPushButton* buttonCancel;

Q_SIGNALS:
    void helpRequested();

public Q_SLOTS:
    // Fills, runs and evaluates the dialog; without a memory API it only closes itself.
    virtual void execute(IMIDIPortAccessor* accessor);
    virtual void languageChange();

private:
    struct PortChoice {
        QUuid uuid;
        QString name;
    };
    // Which setting each check box shows and writes.
    struct SwitchRow {
        QCheckBox* box;
        int key;
    };

    void buildWidgets();
    QList<SwitchRow> switchRows() const;
    void fillChooser(QComboBox& chooser, const SetupPortList& ports, const QString& marker, const QUuid& current,
                     const QString& storedName);
    PortChoice chosenPort(const QComboBox& chooser, const SetupPortList& ports, const QUuid& current,
                          const QString& storedName) const;
    QUuid currentPort(bool output) const;

    TMemAPIBasic* m_api = nullptr;
    SetupPortList m_inputs;
    SetupPortList m_outputs;
    QUuid m_currentInput;
    QUuid m_currentOutput;
};
