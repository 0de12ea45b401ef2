#pragma once

#include "effects/compressor/ss_comp_editor.h"

// The editor of the modelled vintage compressor's stereo version ("Tezla48s", 530 x 200): one
// compressor for both sides; one meter choice switches the left and the right meter together.
class SSCompSingle : public CSSCompEditor {
    Q_OBJECT

public:
    explicit SSCompSingle(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

public Q_SLOTS:
    void VU10MeterChanged() { chooseMeter(0, CSSCompPanel::kPush10); }
    void VU20MeterChanged() { chooseMeter(0, CSSCompPanel::kPush20); }
    void VUGRMeterChanged() { chooseMeter(0, CSSCompPanel::kGainReduction); }
    void VUMeterOff() { chooseMeter(0, CSSCompPanel::kOff); }
};
