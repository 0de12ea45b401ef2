#pragma once

#include "effects/phaser/phaser_form.h"

#include <array>

class CDialHighPrecision;
class CDialSwitch;
class COnOffButtonImages;
class CToggleControlImages;

// The editor of the vintage phaser ("Vintage Phaser", 330 x 250): speed, manual, depth, feedback and
// colour dials with read-outs, the mode switch, the four-position stage dial and the bypass foot
// switch. The colour knob looks active only where the console uses it: mode on with stage 1 or 2,
// or mode off with stage 3; elsewhere it shows its disabled pictures but stays bound and usable.
class VintagePhaser : public CPhaserForm {
    Q_OBJECT

public:
    explicit VintagePhaser(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // Whether the colour knob is active for a mode switch state and a stage.
    static bool colourActive(bool modeOn, int stage);

    CDialSwitch* speedDial() const { return m_speed; }
    // 0 manual, 1 depth, 2 feedback, 3 colour.
    CDialHighPrecision* levelDial(int index) const { return m_levels[size_t(index)]; }
    CIndicator* levelReadout(int index) const { return m_levelReadouts[size_t(index)]; }
    CIndicator* speedReadout() const { return m_speedReadout; }
    CDialHighPrecision* stageDial() const { return m_stage; }
    CToggleControlImages* modeSwitch() const { return m_mode; }
    COnOffButtonImages* footSwitch() const { return m_foot; }

public Q_SLOTS:
    // Gives the colour knob and its read-out the active or the disabled pictures.
    void ChageColorDialImage();

protected:
    void initEditor() override;

private:
    void build();

    CToggleControlImages* m_mode = nullptr;
    CDialSwitch* m_speed = nullptr;
    std::array<CDialHighPrecision*, 4> m_levels{};
    CDialHighPrecision* m_stage = nullptr;
    CIndicator* m_speedReadout = nullptr;
    std::array<CIndicator*, 4> m_levelReadouts{};
    COnOffButtonImages* m_foot = nullptr;
};
