#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class TMemAPIBasic;

// The pairing dialog: copy the left channel's settings to the right one ("%1 -> %2"), the right to
// the left ("%2 -> %1"), or reset both; the caller puts the two channel names in for %1 and %2 and
// sets the caption. result() tells the choice after an accepted run.
class SelectedEffectUnit : public QDialog {
    Q_OBJECT

public:
    enum EChoice : int {
        kNone = 0,
        kLeftToRight = 1,
        kRightToLeft = 2,
        kResetBoth = 3,
    };

    SelectedEffectUnit(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags flags = {});
    ~SelectedEffectUnit() override;

    int result() const { return m_result; }

    QGroupBox* groupBox1;
    QPushButton* left2right_button;
    QPushButton* right2left_button;
    QPushButton* resetBoth_button;
    QPushButton* cancel_button;

public Q_SLOTS:
    virtual void postInitialize(TMemAPIBasic& api);
    virtual void setLeft2Right();
    virtual void setRight2Left();
    virtual void setResetBoth();
    virtual void languageChange();

private:
    void init();
    void choose(EChoice choice);

    TMemAPIBasic* m_api = nullptr;
    int m_result = kNone;
};
