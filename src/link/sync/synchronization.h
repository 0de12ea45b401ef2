#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The "Synchronize" dialog: asks for the direction of a synchronisation and whether all data (every
// library entry too) or only the current data moves. exec() answers QDialog::Accepted for OK.
//
// After exec the caller reads allLibs_item (on: all data) and direction_item, whose checked id tells
// the direction: 0 "Console -> PC", 1 "PC -> Console". It opens with "All Libs" on and "Console -> PC"
// checked.
class synchronization : public QDialog {
    Q_OBJECT

public:
    static constexpr int kConsoleToPc = 0;
    static constexpr int kPcToConsole = 1;

    synchronization(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags flags = {});
    ~synchronization() override;

    QCheckBox* allLibs_item;
    QGroupBox* direction_box;
    QButtonGroup* direction_item;
    QRadioButton* console2pc_item;
    QRadioButton* pc2console_item;
    QPushButton* ok_item;
    QPushButton* cancel_item;
};
