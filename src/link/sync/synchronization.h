#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TMemAPIBasic;

// The "Synchronize" dialog: asks for the direction of a synchronisation and whether all data (every
// library entry too) or only the current data moves. exec() answers QDialog::Accepted for OK.
//
// After exec the caller reads allLibs_item (on: all data) and direction_buttons, whose checked id
// tells the direction: 0 "Console -> PC", 1 "PC -> Console". It opens with "All Libs" on and
// "Console -> PC" checked.
//
// The form: "All Libs" and the "Direction" group side by side in a raised frame, the two direction
// buttons in one row, OK and Cancel in the row below; its size is fixed at construction, at least
// 313 x 114.
class synchronization : public QDialog {
    Q_OBJECT

public:
    static constexpr int kConsoleToPc = 0;
    static constexpr int kPcToConsole = 1;
    static constexpr int kDesignedWidth = 313;
    static constexpr int kDesignedHeight = 114;

    synchronization(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags flags = {});
    ~synchronization() override;

    // The dialog reads nothing from the memory API.
    void postInitialize(TMemAPIBasic& api);

    QFrame* frame4;
    QCheckBox* allLibs_item;
    QGroupBox* direction_item;
    QButtonGroup* direction_buttons;
    QRadioButton* console2pc_item;
    QRadioButton* pc2console_item;
    QPushButton* ok_item;
    QPushButton* cancel_item;

public Q_SLOTS:
    virtual void languageChange();

private:
    void buildWidgets();
    // Fixes the size the constructor chose.
    void init();
};
