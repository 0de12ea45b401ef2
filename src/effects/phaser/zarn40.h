#pragma once

#include "effects/phaser/phaser_form.h"

class CDialHighPrecision;
class CDialSwitch;
class COnOffButtonImages;

// The editor of the modelled single phaser ("Zarn40", 200 x 250): the mode dial with its four click
// positions and its picture read-out, the speed dial with its off (sync) position and its read-out,
// and the bypass foot switch.
class Zarn40 : public CPhaserForm {
    Q_OBJECT

public:
    explicit Zarn40(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    CDialHighPrecision* modeDial() const { return m_mode; }
    CDialSwitch* speedDial() const { return m_speed; }
    CIndicator* modeReadout() const { return m_modeReadout; }
    CIndicator* speedReadout() const { return m_speedReadout; }
    COnOffButtonImages* footSwitch() const { return m_foot; }

protected:
    void initEditor() override;

private:
    void build();

    COnOffButtonImages* m_foot = nullptr;
    CDialSwitch* m_speed = nullptr;
    CIndicator* m_speedReadout = nullptr;
    CDialHighPrecision* m_mode = nullptr;
    CIndicator* m_modeReadout = nullptr;
};
