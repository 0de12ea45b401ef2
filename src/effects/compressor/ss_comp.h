#pragma once

#include "effects/compressor/ss_comp_editor.h"

// The editor of the modelled vintage compressor's two-channel version ("Tezla48", 530 x 400):
// channel 1 in the upper panel, channel 2 in the lower one, each with its own meter choice.
class SSComp : public CSSCompEditor {
    Q_OBJECT

public:
    explicit SSComp(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

public Q_SLOTS:
    void VU10Meter1Changed() { chooseMeter(0, CSSCompPanel::kPush10); }
    void VU10Meter2Changed() { chooseMeter(1, CSSCompPanel::kPush10); }
    void VU20Meter1Changed() { chooseMeter(0, CSSCompPanel::kPush20); }
    void VU20Meter2Changed() { chooseMeter(1, CSSCompPanel::kPush20); }
    void VUGRMeter1Changed() { chooseMeter(0, CSSCompPanel::kGainReduction); }
    void VUGRMeter2Changed() { chooseMeter(1, CSSCompPanel::kGainReduction); }
    void VUMeter1Off() { chooseMeter(0, CSSCompPanel::kOff); }
    void VUMeter2Off() { chooseMeter(1, CSSCompPanel::kOff); }
};
