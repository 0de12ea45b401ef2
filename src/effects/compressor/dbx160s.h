#pragma once

#include "effects/compressor/tezla31_editor.h"

// The editor of the stereo form of the modelled compressor ("Tezla31s", 530 x 60): one channel with
// a gain-reduction meter and a left and a right level meter.
class DBX160s : public CTezla31Editor {
    Q_OBJECT

public:
    explicit DBX160s(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

public Q_SLOTS:
    void kneeButtonPushed() { advanceKnee(0); }
    void updateKneeDisplay(int value) { writeKnee(0, value); }
};
