#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TMemAPIBasic;

// The modal "Console Setup" dialog: the console's surround mode, the pair modes of input channels
// 1-48 and 49-96, and the channel-copy choices (ALL, or any of Fader, ON, PAN, SURR, AUX, AUX ON,
// EQ). It reads the values once, in postInitialize, and on OK writes all eleven of them, changed or
// not, with every mark and sending. Cancel writes nothing.
//
// ALL and the single choices exclude each other: clicking ALL clears the others, checking a single
// choice clears ALL, and clearing the last single choice checks ALL again.
class consoleSetup : public QDialog {
    Q_OBJECT

public:
    static constexpr int kCopyChoices = 8;

    consoleSetup(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false, Qt::WindowFlags flags = {});
    ~consoleSetup() override;

    // Takes the memory API once and loads the controls from it.
    virtual void postInitialize(TMemAPIBasic& api);
    TMemAPIBasic* memoryAPI() const { return m_api; }

    QFrame* frame4;
    QGroupBox* cs_surround_item;
    QButtonGroup* cs_surround_buttons;
    QRadioButton* cs_radio_0;
    QRadioButton* cs_radio_1;
    QRadioButton* cs_radio_2;
    QRadioButton* cs_radio_3;
    QGroupBox* cs_pair_item;
    QButtonGroup* cs_pair_buttons;
    QRadioButton* cs_pair_Hor;
    QRadioButton* cs_pair_Ver;
    QGroupBox* cs_pair_calvan;
    QButtonGroup* cs_pair_calvan_buttons;
    QRadioButton* cs_pair_Hor_2;
    QRadioButton* cs_pair_Ver_2;
    QGroupBox* cs_ch_copy;
    // In the order ALL, Fader, ON, PAN, SURR, AUX, AUX ON, EQ.
    QCheckBox* copyChoice[kCopyChoices];
    QPushButton* ok_item;
    QPushButton* cancel_item;

public Q_SLOTS:
    virtual void handle_cancel();
    virtual void handle_ok();
    virtual void cs_ch_copy_all_clicked();
    virtual void cs_ch_copy_else_clicked();
    virtual void languageChange();

private:
    void buildWidgets();
    QGroupBox* radioGroup(const char* name, QButtonGroup*& buttons, std::initializer_list<QRadioButton**> members);
    void init();

    TMemAPIBasic* m_api = nullptr;
};
