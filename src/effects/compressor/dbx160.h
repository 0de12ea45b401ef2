#pragma once

#include "effects/compressor/tezla31_editor.h"

// The editor of the modelled two-channel compressor ("Tezla31", 530 x 120): channel 1 above,
// channel 2 below, and the stereo link, whose button and lamp each channel shows.
class DBX160 : public CTezla31Editor {
    Q_OBJECT

public:
    explicit DBX160(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

public Q_SLOTS:
    void kneeButtonPushed() { advanceKnee(0); }
    void kneeButton2Pushed() { advanceKnee(1); }
    void updateKneeDisplay(int value) { writeKnee(0, value); }
    void updateKneeDisplay2(int value) { writeKnee(1, value); }
    // Shows the link parameter again on both lamps; the lamps follow it through their bindings.
    void linkButtonPushed();

protected:
    void initEditor() override;
};
