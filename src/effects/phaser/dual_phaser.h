#pragma once

#include "effects/phaser/phaser_form.h"

#include <array>

class CDialHighPrecision;
class CDialSwitch;
class CToggleControlImages;

// The editor of the dual phaser ("Dual Phaser", 530 x 210): LFO 1 and phaser A in the upper row,
// LFO 2 and phaser B in the lower one. Each LFO has a rate dial with an off (sync) position and a
// shape switch; each phaser a depth and a feedback dial and an on/off switch; phaser B chooses its
// sweep source and direction; the mode dial has four click positions.
class DualPhaser : public CPhaserForm {
    Q_OBJECT

public:
    explicit DualPhaser(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // Row 0: LFO 1 and phaser A; row 1: LFO 2 and phaser B.
    CDialSwitch* rateDial(int row) const { return m_rates[size_t(row)]; }
    CDialHighPrecision* depthDial(int row) const { return m_depths[size_t(row)]; }
    CDialHighPrecision* feedbackDial(int row) const { return m_feedbacks[size_t(row)]; }
    CIndicator* rateReadout(int row) const { return m_rateReadouts[size_t(row)]; }
    CIndicator* depthReadout(int row) const { return m_depthReadouts[size_t(row)]; }
    CIndicator* feedbackReadout(int row) const { return m_feedbackReadouts[size_t(row)]; }
    CDialHighPrecision* modeDial() const { return m_mode; }

protected:
    void initEditor() override;

private:
    void build();
    void buildRow(int row);

    std::array<CDialSwitch*, 2> m_rates{};
    std::array<CDialHighPrecision*, 2> m_depths{};
    std::array<CDialHighPrecision*, 2> m_feedbacks{};
    std::array<CIndicator*, 2> m_rateReadouts{};
    std::array<CIndicator*, 2> m_depthReadouts{};
    std::array<CIndicator*, 2> m_feedbackReadouts{};
    CDialHighPrecision* m_mode = nullptr;
};
